// The introduction's landing at the cave (scene 3): the glider lands, the
// hero gets control for the first time, and if he lingers he remarks twice
// on the cave and walks in by himself.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc37 : public Location {
public:
    Loc37(GameContext& ctx, int scene, int fromScene);
    ~Loc37() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    AnimLayer* landing = nullptr;
    AnimLayer* pointing = nullptr;
    Layer* gliderLayer = nullptr;
    std::unique_ptr<Event> remarkTimer;
    std::unique_ptr<Event> ambienceTimer;
    std::unique_ptr<AudioBuffer> sfxGlider;
    std::unique_ptr<AudioBuffer> sfxBird;
    std::unique_ptr<AudioBuffer> sfxBird2;
    std::unique_ptr<AudioBuffer> sfxBird3;
    std::unique_ptr<AudioBuffer> sfxChirp;
    bool busy = false;

    void onEvent(Event& event, int reason);
    void land();
    void commentGlider();
    void remark();
    void ambience();
    void intoCave();
};

}  // namespace qzt
