// The sewer under the town: ten tunnels from 47 to 56, the ladder up to the
// canal, the crank in 52 whose rope lifts the grid towards 53 and the clearing.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Layer;

class Loc07 : public Location {
public:
    Loc07(GameContext& ctx, int scene, int fromScene);
    ~Loc07() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void showScene();
    void enter();
    void ladderDown();
    void piratePeekIn();
    void door(int event);
    void climbUp();
    void gridDoor52();
    void gridDoor53();
    void crank();
    void gridOpens();
    void ropeTearsOff();
    void idleCrank();
    void pushSack();
    void fixRope();
    void bubble();

    bool gridClosed() { return flag(flagSewerGridClosed) != 0; }

    Layer* crankLayer = nullptr;
    Layer* gridLayer = nullptr;
    Layer* ropeLayer = nullptr;
    AnimLayer* ropeTears = nullptr;
    Layer* sackLayer = nullptr;
    AnimLayer* piratePeek = nullptr;
    std::unique_ptr<Event> bubbleEvent;

    std::unique_ptr<AudioBuffer> sfxBubble;
    std::unique_ptr<AudioBuffer> sfxWinding;
    std::unique_ptr<AudioBuffer> sfxGridDrops;
    std::unique_ptr<AudioBuffer> sfxRubberband;
    std::unique_ptr<AudioBuffer> sfxFixBelt;
    std::unique_ptr<AudioBuffer> sfxDangerStrings;
    std::unique_ptr<AudioBuffer> sfxPianoStroke;
};

}  // namespace qzt
