// The dragon island: the beach where the dragon lands (scene 93), with the
// hut, the sea and the forest, and the pit with the banner by the sea (98).
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>

namespace qzt {

class Loc26 : public Location {
public:
    Loc26(GameContext& context, int scene, int fromScene);
    ~Loc26() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    // The beach and the pit; a scene of neither loads nothing.
    static const SceneRoom<Loc26> kRooms[];

    void onEvent93(Event& event, int reason);
    void onEvent98(Event& event, int reason);

    void loadBeach();
    void loadPit();
    void startBeach();
    void startPit();
    void showDragon();
    void placeAndWalk(int x, int y, int dir, int x2, int y2, int dir2);
    void dragon();
    void banner();
    void ambience(bool beach);

    // Scene 93.
    std::array<AnimLayer*, 3> sea93 = {};
    AnimLayer* takeoff = nullptr;
    AnimLayer* breath = nullptr;  // the dragon resting on the beach, also his talk frames
    AnimLayer* landing = nullptr;
    Area* hutArea = nullptr;
    Area* seaArea = nullptr;
    Area* forestArea = nullptr;
    Area* to98Area = nullptr;
    Area* dragonArea = nullptr;
    std::unique_ptr<Event> breathEvent;
    std::unique_ptr<AudioBuffer> wings;

    // Scene 98.
    AnimLayer* pickUp = nullptr;
    AnimLayer* flag98 = nullptr;
    std::array<AnimLayer*, 2> sea98 = {};
    Area* to93Area = nullptr;
    Area* pitArea = nullptr;

    std::unique_ptr<Event> ambienceEvent;
    std::unique_ptr<AudioBuffer> seagull;
    std::unique_ptr<AudioBuffer> wind;
    std::unique_ptr<AudioBuffer> wind2;
    std::unique_ptr<AudioBuffer> ocean;
};

}  // namespace qzt
