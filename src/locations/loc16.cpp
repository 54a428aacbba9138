// The dragon's clearing. Whatever scene is asked for it builds scene 58
// ("S58": variant 1 by day, 2 at night). The dragon is one animation that
// holds its talk frames and every pose; the posture it reached lives in the
// layer, and every move goes through pose(), which also keeps its idle tick.
#include "locations/loc16.h"

#include "data/data_paths.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Handed to the base class in place of the constructor's own scene argument, which is left unnamed
// and unread.
constexpr int kScene = 58;
constexpr unsigned kVariantDay = 1;
constexpr unsigned kVariantNight = 2;

constexpr int kFromIsland = 93;
constexpr int kFromSkeleton = 59;

constexpr int kEvToClearing = 1;
constexpr int kEvToSkeleton = 2;
constexpr int kEvDragon = 3;
constexpr int kEvHut = 4;
constexpr int kEvHand = 5;
constexpr int kEvIdle = 6;
constexpr int kEvAmbience = 7;

// pose() types.
constexpr int kPosePlay = 1;
// Types 1 and 2 take an index into the pose tables as their argument. Types 3 and 4 take a target
// posture and have moveIndex() find the index.
constexpr int kPosePlayWait = 2;
constexpr int kPoseMove = 3;
constexpr int kPoseMoveWait = 4;
constexpr int kPoseTick = 5;
constexpr int kPoseRearm = 6;

// Speaker mode that leaves the dragon's first talk frame shown after a line.
constexpr int kDragonLineMode = kPlayRewind;

constexpr int kHutItem = 4;
constexpr int kHandItem = 3;
constexpr int kHelmetItem = 5;

// The sky strip the hero may cross only on his way to the skeleton.
constexpr int kSkyX0 = 0, kSkyY0 = 0, kSkyX1 = 639, kSkyY1 = 262;
// Where the dragon takes the hero on its back.
constexpr int kTakeOffX = 427, kTakeOffY = 286;

struct PirateStep {
    int sound;  // index into the burn's sounds
    // A negative end marks the last step, which burnPirate() plays with kPlayHide where the others
    // use kPlayStay.
    int from, to;
};
// Each range played in kPlayStay after its sound, the last in kPlayHide.
constexpr PirateStep kPirateSteps[] = {{0, 0, 19}, {1, 20, 31}, {1, 32, 40}, {2, 41, 49}, {1, 50, 87}, {3, 88, -1}};

}  // namespace

// A raised dragon can only come down, so `arg` counts only at rest: posture 0 with arg 4 gives 7,
// while posture 3 with arg 4 gives 6, the way back from 3. Reaching one posture from another
// therefore takes two moves, the first with arg 0.
int Loc16::moveIndex(int posture, int arg) {
    if (posture != 0) return posture > 0 && posture < 6 ? 2 * posture : 0;
    return arg >= 1 && arg <= 5 ? 2 * arg - 1 : 0;
}

// Only postures 1 and 2 belong to idling. From rest the draw picks the way into one of them, and
// the next tick finds that posture and picks the way back: 0 with r = 2 gives 3, then posture 2
// gives 4.
int Loc16::idleIndex(int posture, int r) {
    switch (posture) {
    case 0:
        return r == 1 ? 1 : 3;
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 0;
    }
}

Loc16::Loc16(GameContext& context, int, int fromScene) : Location(context, 16, kScene, fromScene) {
    getViewObjects();
    night = flag(flagNight) != 0;
    unsigned mask = kVariantDay;
    // The films are loaded by circumstance, so their pointers stay null otherwise and the code
    // that plays them has to test for that. The landing needs night and an arrival from scene 93,
    // the burning needs day and the pending flag.
    if (night) {
        if (flag(flagWellSolved)) takeOffAnim = loadOwnedAnim("S58_DragonTakeOff");
        mask = kVariantNight;
        if (from == kFromIsland) landingAnim = loadOwnedAnim("S58_DragonLanding");
    } else if (flag(flagPirateBurnPending)) {
        pirateBurn = loadOwnedAnim("S58_PirateBurn");
    }
    scene.load("S58", mask);
    getViewObjects();

    hutLayer = scene.getObject("S58_Hut");
    handLayer = scene.getObject("S58_Hand");
    // Day and night have separate dragon layers, but the rest of the class uses this one pointer
    // and the same frame tables for both.
    dragonLayer = obj(night ? "S58_DragonTalk_nd" : "S58_DragonTalk");
    heroAttack = obj("S58_RodAngriff");
    heroLooksSky = obj("S58_RodLooksSky");
    heroPickUp = obj("S58_RodPickUp");
    heroSitDown = obj("S58_RodSitDown");
    toClearingArea = scene.getArea("S58_To57");
    toSkeletonArea = scene.getArea("S58_To59");
    // Both events must exist before start() arms timers on them.
    idleEvent = std::make_unique<Event>();
    ambienceEvent = std::make_unique<Event>();

    // Only the sounds for the present time of day are loaded; ambience() chooses by the same
    // `night` value and so asks for loaded ones.
    if (night) {
        if (hero) hero->setColor(-52, -11, 43);
        scene.createBackground(scene.paths->findFile("S58_Back_nd", "BMP"));
        owl = loadSfx("Sfx_Owl");
        thunder = loadSfx("Sfx_Thunder");
        thunder2 = loadSfx("Sfx_Thunder2");
    } else {
        bird = loadSfx("Sfx_Bird");
        bird2 = loadSfx("Sfx_Bird2");
        bird3 = loadSfx("Sfx_Bird3");
        chirp = loadSfx("Sfx_Chirp");
    }
    woosh = loadSfx("Sfx_Woosh");
    clothes = loadSfxVol("Sfx_Clothes_Scratched", 70);
    wings = loadSfx("Sfx_DragonWings2");
    dangerStrings = loadSfx("Sfx_DangerStrings");
    dangerStringsHigh = loadSfx("Sfx_DangerStringsHigh");
    knockWet = loadSfx("Sfx_Knock_Wet");
    noseBroken = loadSfxVol("Sfx_Nose_BeingBroken", 70);
    dragonFire = loadSfx("Sfx_DragonFire");

    playMusic("Loc16_DragonsLair");
    musicReverb(kReverbForest);
}

// While this destructor runs the object is still a Loc16, so virtual calls reach its
// destroyLocal(). In the base destructor they no longer would.
Loc16::~Loc16() { shutdown(); }

// Everything is switched off first and then built up from the flags. The entry scene runs before
// the areas are bound, so the exits and the dragon cannot be used until it has ended.
void Loc16::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc16::onEvent);
    armAmbience(ambienceEvent.get(), 5, 15, kEvAmbience);

    if (dragonLayer) dragonLayer->enable();
    // The two item flags stay set until pickUp() clears them, so an item left lying is there again
    // on the next visit.
    if (flag(flagItemInHand) && handLayer) {
        handLayer->enable();
        setLayerEvent(handLayer, kEvHand);
    }
    if (flag(flagItemInHut) && hutLayer) {
        hutLayer->enable();
        setLayerEvent(hutLayer, kEvHut);
    }

    // A restored game has no arrival to play, so the hero is merely shown.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kFromIsland) {
        land();
    } else if (from == kFromSkeleton) {
        if (hero) {
            hero->setPosition(500, 218, false);
            hero->setDirection(kDirDown);
        }
        scene.inputEnabled = false;
        // burnPirate() clears this flag at its end, so later arrivals from the skeleton take the
        // plain walk.
        if (flag(flagPirateBurnPending)) {
            burnPirate();
        } else {
            // Cut short, the entry ends here: no areas, no idle tick.
            if (!walk(480, 315, kDirDownLeft)) return;
            scene.inputEnabled = true;
        }
    } else {
        greet();
    }

    // The strip is open only between the dragon's permission and the escape from the skull;
    // flagSkullLeft closes it again although flagDragonLetsPass stays set. It is blocked after the
    // entry because a hero coming from the skeleton starts at (500, 218), inside the strip.
    if (!(flag(flagDragonLetsPass) && flag(flagSkullLeft) == 0)) blockSky(true);
    bindArea(toClearingArea, kEvToClearing);
    bindArea(toSkeletonArea, kEvToSkeleton);
    area("S58_Dragon", kEvDragon);
    // The first idle tick comes after 10 to 20 units of 100 ms, so within one to two seconds.
    if (dragonLayer) armIdle(10, 20, 100);
    scene.inputEnabled = true;
}

// Only what this class owns is released. The raw layer and area pointers were looked up in the
// scene and are not freed here.
void Loc16::destroyLocal() {
    release(pirateBurn, takeOffAnim, landingAnim, idleEvent, ambienceEvent, bird, bird2, bird3, chirp, owl, thunder,
            thunder2, woosh, clothes, wings, dangerStrings, dangerStringsHigh, knockWet, noseBroken, dragonFire);
}

void Loc16::onEvent(Event& event, int) {
    switch (event.type) {
    case kEvToClearing:
        // The scene changes only if the walk succeeds; a walk that is cut short leaves the hero in
        // this clearing.
        if (walk(16, 300, kDirLeft)) changeScene(57, 15);
        break;
    case kEvToSkeleton:
        toSkeleton();
        break;
    case kEvDragon:
        talkToDragon();
        break;
    case kEvHut:
        // The first pair of coordinates is where the hero stands, the second where the pick-up
        // animation is placed.
        pickUp(hutLayer, 277, 350, 248, 246, flagItemInHut, kHutItem);
        break;
    case kEvHand:
        pickUp(handLayer, 311, 347, 282, 243, flagItemInHand, kHandItem);
        break;
    case kEvIdle:
        pose(kPoseTick, 0);
        break;
    case kEvAmbience:
        ambience();
        break;
    default:
        break;
    }
}

// Both directions must pass the same rectangle, hence the shared constants.
void Loc16::blockSky(bool on) {
    if (!hero) return;
    if (on) hero->blockRect(kSkyX0, kSkyY0, kSkyX1, kSkyY1);
    else hero->unblockRect(kSkyX0, kSkyY0, kSkyX1, kSkyY1);
}

// Indices come from a type's argument or the layer's posture; only 1 to 10
// name a pose.
void Loc16::playIndex(int index, bool waited) {
    if (index < 1 || index >= kPoses) return;
    // The posture reached is recorded before the animation has run. A move asked for meanwhile is
    // thus worked out from the destination: after index 5 has started the posture is already 3,
    // and moveIndex() answers 6.
    dragonLayer->pose = index;
    dragonLayer->posture = kPose[size_t(index)];
    if (!waited) {
        // Returns at once while the frames run on. The way down may be a reversed range, as with
        // index 2, which goes from frame 90 to 85.
        dragonLayer->playRangeNoEvent(kPlayStay, kFrom[size_t(index)], kTo[size_t(index)]);
        return;
    }
    // Input is off while waiting and then gets its former value back, so a waited pose inside a
    // scripted scene does not switch input on too early.
    const bool input = scene.inputEnabled;
    scene.inputEnabled = false;
    playRange(dragonLayer, kPlayStay, kFrom[size_t(index)], kTo[size_t(index)]);
    scene.inputEnabled = input;
}

// Types 1 to 4 stop the idle tick and leave it stopped. Whoever uses them must start it again,
// through kPoseRearm or through dragonSay(), or the dragon stops idling.
void Loc16::pose(int type, int arg) {
    if (!dragonLayer) return;
    switch (type) {
    case kPosePlay:
        disarmIdle();
        // With 0 this type merely stops the tick; the waiting variant below still waits for a
        // running animation.
        if (arg == 0) return;
        waitAnimEnd();
        playIndex(arg, false);
        break;
    case kPosePlayWait:
        disarmIdle();
        waitAnimEnd();
        if (arg != 0) playIndex(arg, true);
        break;
    case kPoseMove: {
        // The tick is stopped before the wait, so that it cannot begin another pose between
        // choosing the index and playing it.
        disarmIdle();
        const int index = moveIndex(dragonLayer->posture, arg);
        if (index == 0) return;
        waitAnimEnd();
        playIndex(index, false);
        break;
    }
    case kPoseMoveWait: {
        disarmIdle();
        const int index = moveIndex(dragonLayer->posture, arg);
        // Waits even when there is nothing to play. Callers rely on this: after an unwaited way
        // down the posture is already 0, and pose(kPoseMoveWait, 0) then just waits until he is
        // down.
        waitAnimEnd();
        if (index != 0) playIndex(index, true);
        break;
    }
    case kPoseTick: {
        // Busy with a line or a pose, he is left alone and the tick tries again after 30 to 60
        // units of 100 ms.
        if (dragonLayer->playing) {
            armIdle(30, 60, 100);
            return;
        }
        const int posture = dragonLayer->posture;
        // Raised for a talk, he waits for the next line to re-arm the tick.
        if (posture < 0 || posture > 2) return;
        // The draw is needed only at rest, where there are two ways to go; from posture 1 or 2
        // there is just the way back.
        const int index = idleIndex(posture, posture == 0 ? random(1, 2) : 0);
        playIndex(index, false);
        armIdle(5, 7, 1000);
        break;
    }
    case kPoseRearm:
        armIdle(10, 20, 100);
        break;
    default:
        break;
    }
}

void Loc16::waitAnimEnd() { awaitAnimEnd(dragonLayer); }

void Loc16::disarmIdle() { stopTimer(idleEvent.get()); }

// Shares the ambience timer's helper but has its own event and event type, so the two timers run
// independently.
void Loc16::armIdle(int lo, int hi, uint32_t unitMs) { armAmbience(idleEvent.get(), lo, hi, kEvIdle, unitMs); }

// Before the hero speaks the dragon lowers himself from any pose, without
// waiting for the way down.
void Loc16::backToRest() {
    if (!dragonLayer) return;
    const int posture = dragonLayer->posture;
    disarmIdle();
    // At rest there is nothing to lower, and this returns without waiting. From posture 4, for
    // example, index 8 is played, frames 118 to 129.
    if (posture < 1 || posture > 5) return;
    waitAnimEnd();
    playIndex(2 * posture, false);
}

// The dragon is brought fully down first because frames 0 to 8 are his talk frames at rest. The
// moves stop the idle tick, so it is armed again after the line.
void Loc16::dragonSay(std::string_view key) {
    pose(kPoseMoveWait, 0);
    sayLine(dragonLayer, key, kDragonLineMode, 0, 8);
    if (dragonLayer) armIdle(10, 20, 100);
}

// A line spoken raised into a posture, with that posture's talk frames.
void Loc16::dragonLine(std::string_view key, int fromFrame, int toFrame) {
    // Neither moves the dragon nor arms the tick. The caller must have raised him into the posture
    // the frames belong to: 73 to 77 follow posture 3, 110 to 118 posture 4 and 139 to 148 posture
    // 5.
    sayLine(dragonLayer, key, kDragonLineMode, fromFrame, toFrame);
}

// The dragon begins to lower himself while the hero speaks; dragonSay() in the callback then waits
// for the rest of the way down.
void Loc16::exchange(std::string_view heroKey, std::string_view dragonKey) {
    backToRest();
    Location::exchange(heroKey, [&] {
        dragonSay(dragonKey);
        return true;
    });
}

// The number is padded to two digits and shared by both speakers, so 8 gives 058_ROD_08 and
// 058_DRA_08.
void Loc16::exchangeN(int n) { exchange(formatKey("058_ROD_%02d", n), formatKey("058_DRA_%02d", n)); }

// From the island on the dragon's back; the film exists only at night, and
// by day the hero is placed and walks on all the same.
void Loc16::land() {
    scene.inputEnabled = false;
    if (landingAnim) {
        scene.setModal(landingAnim.get());
        // The film is split after frame 33 so that the clothes sound starts with frame 34.
        playRange(landingAnim.get(), kPlayStay, 0, 33);
        if (clothes) clothes->play();
        playRange(landingAnim.get(), kPlayHide, 34, -1);
    }
    if (hero) {
        hero->setPosition(kTakeOffX, kTakeOffY, false);
        hero->setDirection(kDirUp);
    }
    walk(285, 320, kDirRight);
    // Without an inventory the helmet counts as missing. The two exchanges are spoken once, since
    // flagPath39To99 is both their result and the mark that they are done.
    const bool helmet = scene.inventory && scene.inventory->has(kHelmetItem);
    if (!helmet && flag(flagMegophiasTask) && flag(flagPath39To99) == 0) {
        exchange("058_ROD_05", "058_DRA_05");
        exchange("058_ROD_06", "058_DRA_06");
        flag(flagPath39To99) = 1;
    }
    scene.inputEnabled = true;
}

// The pirate who followed the hero out of the skull; he leaves two items.
void Loc16::burnPirate() {
    walk(349, 312, kDirUpRight);
    dragonSay("058_DRA_03");
    if (dangerStringsHigh) dangerStringsHigh->play();
    heroSay("058_ROD_03");
    if (pirateBurn) {
        scene.setModal(pirateBurn.get());
        AudioBuffer* const sounds[] = {dangerStrings.get(), knockWet.get(), noseBroken.get(), dragonFire.get()};
        // The table pairs a sound with the frames that follow it: {2, 41, 49} starts noseBroken
        // and plays frames 41 to 49. A sound that failed to load is skipped and its frames still
        // run.
        for (const PirateStep& step : kPirateSteps) {
            if (AudioBuffer* sound = sounds[step.sound]) sound->play();
            playRange(pirateBurn.get(), step.to < 0 ? kPlayHide : kPlayStay, step.from, step.to);
        }
    }
    // start() looked at the item flags before this scene ran, so the layers have to be switched on
    // here as well. This happens even without the film, as at night.
    flag(flagItemInHand) = 1;
    if (handLayer) {
        handLayer->enable();
        setLayerEvent(handLayer, kEvHand);
    }
    flag(flagItemInHut) = 1;
    if (hutLayer) {
        hutLayer->enable();
        setLayerEvent(hutLayer, kEvHut);
    }
    if (hero) {
        hero->setPosition(349, 312, false);
        hero->setDirection(kDirLeft);
    }
    walk(376, 317, kDirUp);
    exchange("058_ROD_04", "058_DRA_04");
    // Cleared only after the closing exchange, so until then the burning still counts as due.
    flag(flagPirateBurnPending) = 0;
    scene.inputEnabled = true;
}

void Loc16::greet() {
    if (hero) {
        hero->setPosition(16, 300, false);
        hero->setDirection(kDirRight);
    }
    if (!flag(flagDragonGreeting)) {
        // Once greeted, the hero strolls in without being waited for, and start() goes straight on
        // to bind the areas.
        if (hero) hero->walkTo(192, 293, 0, kDirRight);
        return;
    }
    scene.inputEnabled = false;
    walk(192, 293, kDirRight);
    dragonSay("058_DRA_01");
    exchange("058_ROD_01", "058_DRA_02");
    flag(flagDragonGreeting) = 0;
    scene.inputEnabled = true;
}

// Three answers: after the skull has been left the dragon just talks, with his permission the hero
// goes through, and before it he is sent back.
void Loc16::toSkeleton() {
    if (flag(flagSkullLeft)) {
        dragonSay("058_DRA_34");
        heroSay("058_ROD_35");
        return;
    }
    if (flag(flagDragonLetsPass)) {
        if (walk(500, 218, kDirUp)) changeScene(59, 17);
        return;
    }
    // He rises and sends the hero back.
    pose(kPoseMove, 0);
    // This spot lies below the blocked strip, which ends at y = 262, so the hero can reach it
    // without permission.
    if (!walk(513, 283, kDirLeft)) return;
    // He must be at rest before the next call, because moveIndex() ignores the target 3 for a
    // raised dragon and would only bring him down.
    pose(kPoseMoveWait, 0);
    pose(kPoseMoveWait, 3);
    dragonLine("058_DRA_33", 73, 77);
    // The hero is not waited for, so he walks back while the dragon lowers himself.
    if (hero) hero->walkTo(458, 312, 0, kDirUpLeft);
    pose(kPoseMove, 0);
    pose(kPoseRearm, 0);
}

void Loc16::pickUp(Layer* layer, int x, int y, int pickX, int pickY, int flagIndex, int item) {
    if (!walk(x, y, kDirUp)) return;
    if (hero) hero->hide(scene.inputEnabled);
    // Both items share this one animation, so it is moved to the right place before it plays.
    if (heroPickUp) heroPickUp->setPos(pickX, pickY);
    playRange(heroPickUp, kPlayStay, 0, 9);
    // The item vanishes between the two halves, after frame 9. Clearing the flag below keeps
    // start() from showing it again.
    if (layer && layer->visible) layer->disable();
    playRange(heroPickUp, kPlayHide, 10, -1);
    flag(flagIndex) = 0;
    if (scene.inventory) scene.inventory->add(item);
    if (hero) hero->show(scene.inputEnabled);
}

void Loc16::talkToDragon() {
    // Back from the island at night he stands by the dragon already.
    const bool besideDragon = night && flag(flagWellSolved) && flag(flagFirstLanding93) == 0;
    // The approach ends at (285, 320), away from the take-off spot, so skipping it lets
    // talkPhase3() still find the hero there.
    if (!besideDragon && !walk(285, 320, kDirRight)) return;
    if (flag(flagSkullLeft) == 0) talkPhase1();
    else if (flag(flagWellSolved) == 0) talkPhase2();
    else talkPhase3();
}

// `n` refers to the flag itself, so changing it changes the stored count of talks at once.
void Loc16::talkPhase1() {
    int32_t& n = flag(flagDragonTalk1);
    if (n == 1) {
        scene.inputEnabled = false;
        heroSay("058_ROD_07");
        if (hero) hero->hide(scene.inputEnabled);
        playRange(heroAttack, kPlayStay, 0, 4);
        if (woosh) woosh->play();
        // The attack holds at frame 10 while the dragon answers; the remaining frames run after
        // his line.
        playRange(heroAttack, kPlayStay, 5, 10);
        dragonSay("058_DRA_07");
        playRange(heroAttack, kPlayHide, 11, -1);
        if (hero) hero->show(scene.inputEnabled);
        n = 2;
        scene.inputEnabled = true;
        return;
    }
    if (n == 9) {
        scene.inputEnabled = false;
        backToRest();
        heroSay("058_ROD_15");
        pose(kPoseMoveWait, 0);
        pose(kPoseMoveWait, 4);
        dragonLine("058_DRA_15", 110, 118);
        backToRest();
        // Permission is given and the strip opened before the walk, whose goal (500, 218) lies
        // inside it.
        flag(flagDragonLetsPass) = 1;
        blockSky(false);
        walk(500, 218, kDirUp);
        scene.inputEnabled = true;
        changeScene(59, 17);
    } else {
        exchangeN(offsetBy(n, 6));
    }
    // The ninth talk passes here too, even after the scene change, and moves on to 10. The count
    // stops at 11, so that talk repeats.
    if (n < 11) ++n;
}

void Loc16::talkPhase2() {
    // By day there is one fixed exchange and the count stays put; the story of the well goes on
    // only at night.
    if (!night) {
        exchange("058_ROD_18", "058_DRA_18");
        return;
    }
    int32_t& m = flag(flagDragonTalk2);
    switch (m) {
    case 1:
        // Lowered without waiting while the hero speaks; the next move waits until he is down, so
        // that posture 5 can follow.
        pose(kPoseMove, 0);
        heroSay("058_ROD_19");
        pose(kPoseMoveWait, 0);
        pose(kPoseMoveWait, 5);
        dragonLine("058_DRA_19", 139, 148);
        pose(kPoseMove, 0);
        pose(kPoseRearm, 0);
        break;
    case 4:
        lookAtSky();
        break;
    case 6:
        exchange("058_ROD_24", "058_DRA_24");
        // This talk repeats, but it lifts the well's stage only from 1 to 2 and leaves any other
        // stage alone.
        if (flag(flagWellStage) == 1) flag(flagWellStage) = 2;
        break;
    case 2:
    case 3:
    case 5:
        exchangeN(m + 18);
        break;
    default:
        break;
    }
    if (m <= 5) ++m;
}

void Loc16::lookAtSky() {
    scene.inputEnabled = false;
    turn(kDirUpRight);
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(heroLooksSky, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    heroSay("058_ROD_22");
    walk(352, 341, kDirUpRight);
    if (hero) hero->hide(scene.inputEnabled);
    // The hero stays seated on frame 10 while the dragon speaks and gets up with frame 11.
    playRange(heroSitDown, kPlayStay, 0, 10);
    dragonSay("058_DRA_22");
    playRange(heroSitDown, kPlayHide, 11, -1);
    if (hero) hero->show(scene.inputEnabled);
    scene.inputEnabled = true;
}

void Loc16::talkPhase3() {
    int32_t& s = flag(flagDragonTalk3);
    switch (s) {
    case 1:
    case 2:
    case 3:
        exchangeN(s + 24);
        ++s;
        break;
    case 4:
        exchange("058_ROD_28", "058_DRA_28");
        heroSay("058_ROD_29");
        ++s;
        break;
    case 5:
        scene.inputEnabled = false;
        walk(kTakeOffX, kTakeOffY, kDirUp);
        dragonSay("058_DRA_30");
        exchange("058_ROD_30", "058_DRA_31");
        // Set before the flight, so on a later visit the dragon skips the farewell and goes by
        // where the hero stands.
        s = 6;
        takeOff();
        scene.inputEnabled = true;
        break;
    case 6: {
        // The box reaches 9 units to either side of the take-off spot (427, 286), so the hero need
        // not stand exactly on it.
        const bool atTakeOff = hero && hero->footX >= 418 && hero->footX <= 436 && hero->footY >= 277 &&
                               hero->footY <= 295;
        if (atTakeOff) {
            takeOff();
        } else {
            exchange("058_ROD_32", "058_DRA_32");
            if (hero) hero->walkTo(kTakeOffX, kTakeOffY, 0, kDirUp);
        }
        break;
    }
    default:
        break;
    }
}

// The film exists only at night; by day the hero leaves for the island
// without it.
void Loc16::takeOff() {
    scene.inputEnabled = false;
    // The dragon must have come to rest before the hero walks up and the film takes over.
    pose(kPoseMoveWait, 0);
    walk(kTakeOffX, kTakeOffY, kDirUp);
    if (hero) hero->hide(scene.inputEnabled);
    if (takeOffAnim) {
        AnimLayer* film = takeOffAnim.get();
        scene.setModal(film);
        playRange(film, kPlayStay, 0, 7);
        if (clothes) clothes->play();
        // The cuts in the film time the sounds: clothes at frame 8, wings at frames 68 and 88.
        playRange(film, kPlayStay, 8, 67);
        if (wings) wings->play();
        playRange(film, kPlayStay, 68, 87);
        if (wings) wings->play();
        playRange(film, kPlayHide, 88, -1);
    }
    changeScene(93, 26);
    scene.inputEnabled = true;
}

void Loc16::ambience() {
    // The owl fills two of the four night slots beside the two thunders. The timer is armed anew
    // after each sound, since nothing else here keeps it going.
    if (night)
        playPickedAmbience({owl.get(), owl.get(), thunder.get(), thunder2.get()}, AmbienceVolume::Loaded);
    else
        playPickedAmbience({bird.get(), bird2.get(), bird3.get(), chirp.get()}, AmbienceVolume::Drawn);
    armAmbience(ambienceEvent.get(), 5, 10, kEvAmbience);
}

}  // namespace qzt
