// Location 10: the forest, eight clearings joined by paths (scenes 37 to 44)
// by day and by night, the glider parked at 37, scene 66, the chase of the
// glider through the wood that ends at 37 with the companion following, and
// the errands of the clearings: the girl with the rope and the teddy, the
// companion in the tree and the fire, the mushroom and the slug.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc10 : public Location {
public:
    Loc10(GameContext& context, int scene, int fromScene);
    ~Loc10() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void takeObjects();
    void loadSounds();
    void armScene();
    void enter();
    void restoreCompanion();
    void leave37(int exit);
    void leave38(int exit);
    void takePath(int exit);
    void refuse(AnimLayer* pointing, const char* line, int x, int y, int dir, int backX, int backY, int backDir,
                bool hideCompanion);
    void landGlider();
    void parkGlider();
    void bobTick();
    void departGlider();
    void chase();
    void returnFromChase();
    void arriveTogether();
    void ambience();
    void bush(Layer* layer, int x0, int y0, int x1, int y1);

    // The girl at 38 and the teddy at 41.
    void armGirl();
    void girlClicked();
    void girlTalk(const char* heroKey, const char* girlKey, int nextStage);
    void girlToRest();
    void girlIdle();
    void girlStep();
    void resumeGirl();
    void stealRope();
    void offerTeddy();
    void teddy();
    // The tree, the roots and the fire at 40.
    void armTree();
    void treeClicked();
    void jasminTree();
    void callDown();
    void lookAtRoots();
    void layStraw();
    void takeStraw();
    void lightFire();
    void killFire();
    void takeNecklace();
    // The mushroom at 39, the slug and the leaf at 44.
    void pickMushroom();
    void feedSlug();
    void takeLeaf();

    // Scene 37: the falls after the chase, the companion's stand-in, the glider.
    AnimLayer* rodFallDown = nullptr;
    AnimLayer* jasFallDown = nullptr;
    AnimLayer* jasPointN = nullptr;
    AnimLayer* gliderArrives = nullptr;
    Layer* glider = nullptr;
    AnimLayer* gliderLeaves = nullptr;
    std::unique_ptr<Event> bobEvent;
    // Scene 38: the girl and the rope (the errands), the companion's stand-in.
    AnimLayer* rodOffersTeddy = nullptr;
    AnimLayer* girlTalks = nullptr;
    AnimLayer* girlJumps = nullptr;
    AnimLayer* rodStealsRope = nullptr;
    AnimLayer* jasPointsNW = nullptr;
    std::unique_ptr<Event> girlEvent;
    // The bushes that close a path at 38, 39 and 42.
    Layer* busch = nullptr;
    Layer* buschClone = nullptr;
    // Scene 39: the mushroom.
    Layer* pilz39 = nullptr;
    AnimLayer* rodPickUp = nullptr;
    // Scene 40: the tree, the roots and the fire.
    AnimLayer* rodClimbsTree = nullptr;
    AnimLayer* rodDropsStraw = nullptr;
    AnimLayer* rodKillsFire = nullptr;
    AnimLayer* rodLooksRoots = nullptr;
    AnimLayer* rodSetsFire = nullptr;
    AnimLayer* rodTakesStraw = nullptr;
    AnimLayer* rodWatchesNecklace = nullptr;
    AnimLayer* rodTakesNecklace = nullptr;
    AnimLayer* necklaceIsDropped = nullptr;
    AnimLayer* fireStarts = nullptr;
    AnimLayer* fireLoops = nullptr;
    AnimLayer* fireStops = nullptr;
    AnimLayer* branch = nullptr;
    Layer* necklace = nullptr;
    Layer* straw = nullptr;
    std::unique_ptr<Event> callEvent;
    // Scene 41: the teddy.
    AnimLayer* rodTakesTeddy = nullptr;
    // Scene 44: the leaf and the slug.
    AnimLayer* rodTakesLeaf = nullptr;
    AnimLayer* slugExplodes = nullptr;
    Layer* leaf = nullptr;
    // Scene 66: the chase film.
    OwnedAnim chaseAnim;
    std::unique_ptr<Event> ambienceEvent;

    std::unique_ptr<AudioBuffer> gliderPassingBy;
    std::unique_ptr<AudioBuffer> knockWet;
    std::unique_ptr<AudioBuffer> stepSoft;
    std::unique_ptr<AudioBuffer> clothesScratched;
    std::unique_ptr<AudioBuffer> matchBeingLit;
    std::unique_ptr<AudioBuffer> fire;
    std::unique_ptr<AudioBuffer> explosion;
    std::unique_ptr<AudioBuffer> eat;
    std::unique_ptr<AudioBuffer> gliderFlying;
    // Night: owl, owl, thunder, thunder 2; day: the five birds and the fly.
    std::unique_ptr<AudioBuffer> owl;
    std::unique_ptr<AudioBuffer> thunder;
    std::unique_ptr<AudioBuffer> thunder2;
    std::unique_ptr<AudioBuffer> bird;
    std::unique_ptr<AudioBuffer> bird2;
    std::unique_ptr<AudioBuffer> bird3;
    std::unique_ptr<AudioBuffer> chirp;
    std::unique_ptr<AudioBuffer> fly2;

    int bobBaseX = 0;
    int bobBaseY = 0;
    double bobPhase = 0;
};

}  // namespace qzt
