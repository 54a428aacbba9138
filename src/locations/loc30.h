// The prison cell of the pirate city (scene 34): the hero wakes there with
// the companion and without his things, looks out of the window and escapes
// through a grid under the straw into a shaft.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc30 : public Location {
public:
    Loc30(GameContext& context, int scene, int fromScene);
    ~Loc30() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    void arrive();
    void knock();
    void straw();
    void escape();
    void talkJasper();
    void firstChain();
    void secondChain();
    void companionUp();

    void jasSay(std::string_view key);
    void companionComment(std::string_view key);
    void pair(std::string_view heroKey, std::string_view companionKey);
    void companionFrame0();

    OwnedAnim reinCam;
    std::unique_ptr<AudioBuffer> winding;
    std::unique_ptr<AudioBuffer> tock;
    std::unique_ptr<AudioBuffer> boxPushed;
    std::unique_ptr<AudioBuffer> clothes;
    std::unique_ptr<AudioBuffer> knockWet;
    AnimLayer* jasUp = nullptr;
    AnimLayer* jasTalk = nullptr;
    AnimLayer* rodKnock = nullptr;
    Layer* strawHeap = nullptr;
    Layer* sun = nullptr;
};

}  // namespace qzt
