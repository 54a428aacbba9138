// The dwarves' mine (location 21, scenes 71 to 80): a maze of passages from
// the dwarves' gate, the shovel and the pick-axe, the hot stone in the wall of
// 80 and the steam-driven drill machine on its rails between 73, 76 and 79,
// which bores through rubble and rock into the crystal cave.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Layer;

class Loc21 : public Location {
public:
    Loc21(GameContext& context, int scene, int fromScene);
    ~Loc21() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void takeObjects();
    void setUpScene();
    void enter();
    void showSchutt(int stage);
    void addDrillCues(AnimLayer* anim);

    bool passage(int event);
    bool remark(int event);
    void toCrystalCave();
    void actAt(int x, int y, int dir, AnimLayer* film, std::string_view line);
    void hideHero();
    void showHero();
    void takeShovel();
    void takePickAxe();
    void wall80();
    void hackStone();
    void touchStone();
    void digStone();
    void ambience();

    // The drill machine.
    void setStone73();
    void lever73();
    void throwPoints();
    void takeTinder();
    void driveLever(bool atScene79);
    void drillLever(bool atScene79);
    void placeGrip(int x, int y, int z, int zoom);
    // A drill site's stage and rubble flags: s 0 is 76, 1 is 79.
    int32_t& siteStage(bool atScene79);
    int32_t& siteRubble(bool atScene79);

    // 71
    AnimLayer* rodTakesShovel = nullptr;
    Layer* shovel = nullptr;
    // 72
    AnimLayer* rodFeelsWall = nullptr;
    // 73
    AnimLayer* rodUsesGloom = nullptr;
    AnimLayer* drill73 = nullptr;
    Layer* lever73Layer = nullptr;
    // 73, 76, 79
    AnimLayer* rodGreif = nullptr;
    AnimLayer* smallSteam = nullptr;
    // 74
    AnimLayer* pointsLever = nullptr;
    AnimLayer* rodUsesPoints = nullptr;
    AnimLayer* rodLooksAtPoints = nullptr;
    // 76
    Layer* tinder = nullptr;
    AnimLayer* rodPickUp = nullptr;
    // 76, 79
    AnimLayer* drillLeaves = nullptr;
    AnimLayer* drillDrills = nullptr;
    AnimLayer* schutt = nullptr;
    AnimLayer* schutt2 = nullptr;
    // 80
    AnimLayer* rodHacks = nullptr;
    Layer* gloomOnFloor = nullptr;
    AnimLayer* rodTakesPickAxe = nullptr;
    AnimLayer* rodTakesStone = nullptr;
    AnimLayer* rodTriesTake = nullptr;
    Layer* pickAxe = nullptr;

    std::unique_ptr<AudioBuffer> sfxWinding;
    std::unique_ptr<AudioBuffer> sfxDrill;
    std::unique_ptr<AudioBuffer> sfxDoorOpened;
    std::unique_ptr<AudioBuffer> sfxDragonWings;
    std::unique_ptr<AudioBuffer> sfxExplosion;
    std::unique_ptr<AudioBuffer> sfxDrip;
    std::unique_ptr<AudioBuffer> sfxWaterSplash;
    std::unique_ptr<AudioBuffer> sfxHack;
    std::unique_ptr<AudioBuffer> sfxSizzle;
    std::unique_ptr<Event> dripTimer;

    // The hero looked at the wall of 80 during this visit.
    bool wallLooked = false;
};

}  // namespace qzt
