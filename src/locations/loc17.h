// The skeleton with the scavenger birds (location 17, scene 59) and the
// giant skull with the bush before its ear (scene 60): the birds fly in and
// settle back, the bush is pulled away, and after the jaws were opened from
// inside the hero climbs out, the spray drives the birds off and the dragon's
// burning of the pirate becomes due.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>

namespace qzt {

class Loc17 : public Location {
public:
    Loc17(GameContext& context, int scene, int fromScene);
    ~Loc17() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

    static constexpr int kBirds = 7;

private:
    // The skeleton and the skull; a scene of neither loads nothing.
    static const SceneRoom<Loc17> kRooms[];

    void onEvent(Event& event, int reason);

    void load59();
    void load60();
    void start59();
    void start60();
    void showForeground60();
    void loadBirds(bool withHomes);
    void birdsFlyIn();
    void birdStep(int event);
    void birdsSettle();
    void leaveForDragon();
    void mouth();
    void ear();
    void bush();
    void pullBushAway();
    void climbOut();
    void ambience();

    std::array<AnimLayer*, kBirds> birdLayers{};
    std::array<int, kBirds> birdHomeX{};
    std::array<int, kBirds> birdHomeY{};
    // Scene 60.
    AnimLayer* bushGone = nullptr;
    AnimLayer* spray = nullptr;
    Layer* bushLayer = nullptr;
    Layer* leafLeft = nullptr;
    Layer* leafRight = nullptr;
    Layer* light = nullptr;
    Area* earArea = nullptr;
    OwnedAnim climbOutAnim;
    OwnedAnim tryOpenWithBush;
    OwnedAnim tryOpenWithoutBush;
    std::unique_ptr<Event> ambienceEvent;

    std::unique_ptr<AudioBuffer> smacking, bursting, ooh, tableHit, knockWet;
    std::unique_ptr<AudioBuffer> bird, bird2, bird3, chirp;
};

}  // namespace qzt
