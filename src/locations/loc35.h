// The introduction's flight: the hero on his glider (scene 1), made of
// full-screen animations, a timed monologue and item 27, whose use ends the
// flight early. Played as location 35, known to the game as location 1.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc35 : public Location {
public:
    Loc35(GameContext& ctx, int scene, int fromScene);
    ~Loc35() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    AnimLayer* backLoop = nullptr;
    AnimLayer* back2 = nullptr;
    AnimLayer* backToCloseup = nullptr;
    AnimLayer* closeupToBack = nullptr;
    AnimLayer* checksItems = nullptr;
    AnimLayer* signAnim = nullptr;
    AnimLayer* drawsBlaster = nullptr;
    AnimLayer* onGlider = nullptr;
    AnimLayer* toCloseup = nullptr;
    std::unique_ptr<Event> monologueTimer;
    // Raises the end of a pass whose animation is missing.
    std::unique_ptr<Event> passTimer;
    std::unique_ptr<AudioBuffer> sfxGliderFlying;
    std::unique_ptr<AudioBuffer> sfxSignFlyingBy;
    std::unique_ptr<AudioBuffer> sfxDoorOpened;
    int timerStage = 1;
    int nextStage = 1;

    void onEvent(Event& event, int reason);
    void monologue();
    void passEnded();
    void pass(AnimLayer* anim);
    void closeUp();
    void ending();
    // Once item 27 was used, the stage stays at the ending.
    void setNext(int stage);
    void said(std::string_view key);
};

}  // namespace qzt
