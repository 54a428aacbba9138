// The clearing by the gorge (scene 57), by day and by night: the canal comes
// out here, the glider lands and leaves, a pirate peeks once over the edge
// and at night the money sack may lie in the grass.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc15 : public Location {
public:
    Loc15(GameContext& context, int scene, int fromScene);
    ~Loc15() override;

    void start() override;
    // Every number builds the clearing (570 to 572 set a flag first), so a
    // save may name any scene.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    void bobGliderHandler(Event& event, int reason);

    void land();
    void piratePeek();
    void intoCanal();
    void lookIntoGorge();
    void board();
    void pickUpSack();
    void ambience();
    void bobGlider();

    bool night = false;
    AnimLayer* canalIn = nullptr;
    AnimLayer* canalOut = nullptr;
    // By day.
    Layer* glider = nullptr;
    Layer* gliderIn = nullptr;
    AnimLayer* gliderOut = nullptr;
    AnimLayer* dismount = nullptr;
    AnimLayer* lookDown = nullptr;
    AnimLayer* pirate = nullptr;
    // By night.
    AnimLayer* pickUp = nullptr;
    Layer* sack = nullptr;

    std::unique_ptr<Event> ambienceEvent;
    int bobState = 0;

    std::unique_ptr<AudioBuffer> bird, bird2, bird3, chirp, dangerStrings, gliderPassing;
    std::unique_ptr<AudioBuffer> owl, thunder, thunder2;
    std::unique_ptr<AudioBuffer> clothes;
};

}  // namespace qzt
