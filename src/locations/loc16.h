// The dragon's clearing (location 16, scene 58): the dragon that bars the
// way to the skeleton until its ninth talk, burns the pirate who followed the
// hero out of the skull, tells of the well at night and, once the well is
// solved, flies the hero to the island.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Loc16 : public Location {
public:
    Loc16(GameContext& context, int scene, int fromScene);
    ~Loc16() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

    // The dragon's poses: index 2k-1 takes him from rest into posture k,
    // index 2k back to rest; index 0 is never played.
    static constexpr int kPoses = 11;
    static constexpr std::array<int, kPoses> kFrom = {0, 85, 90, 129, 132, 48, 77, 86, 118, 129, 139};
    static constexpr std::array<int, kPoses> kTo = {0, 90, 85, 132, 129, 73, 86, 110, 129, 139, 129};
    static constexpr std::array<int, kPoses> kPose = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
    // The index that pose types 3 and 4 play from a posture towards `arg`; 0 for none.
    static int moveIndex(int posture, int arg);
    // The idle tick's index for a posture and its draw r (1 or 2); 0 for none.
    static int idleIndex(int posture, int r);

private:
    void onEvent(Event& event, int reason);

    void blockSky(bool on);
    void pose(int type, int arg);
    void playIndex(int index, bool waited);
    void waitAnimEnd();
    void disarmIdle();
    void armIdle(int lo, int hi, uint32_t unitMs);
    void backToRest();
    void dragonSay(std::string_view key);
    void dragonLine(std::string_view key, int fromFrame, int toFrame);
    void exchange(std::string_view heroKey, std::string_view dragonKey);
    void exchangeN(int n);

    void land();
    void burnPirate();
    void greet();
    void toSkeleton();
    void pickUp(Layer* layer, int x, int y, int pickX, int pickY, int flagIndex, int item);
    void talkToDragon();
    void talkPhase1();
    void talkPhase2();
    void talkPhase3();
    void lookAtSky();
    void takeOff();
    void ambience();

    bool night = false;
    OwnedAnim pirateBurn;
    OwnedAnim takeOffAnim;
    OwnedAnim landingAnim;
    Layer* hutLayer = nullptr;
    Layer* handLayer = nullptr;
    AnimLayer* dragonLayer = nullptr;
    AnimLayer* heroAttack = nullptr;
    AnimLayer* heroLooksSky = nullptr;
    AnimLayer* heroPickUp = nullptr;
    AnimLayer* heroSitDown = nullptr;
    Area* toClearingArea = nullptr;
    Area* toSkeletonArea = nullptr;
    std::unique_ptr<Event> idleEvent;
    std::unique_ptr<Event> ambienceEvent;

    std::unique_ptr<AudioBuffer> bird, bird2, bird3, chirp;
    std::unique_ptr<AudioBuffer> owl, thunder, thunder2;
    std::unique_ptr<AudioBuffer> woosh, clothes, wings, dangerStrings, dangerStringsHigh, knockWet, noseBroken,
        dragonFire;
};

}  // namespace qzt
