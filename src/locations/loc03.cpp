// The bridge: guards chatting on a timer, the confrontation that drives them
// off for good, the hero's glider home, the pub door and the pirate ship
// over the town after the pub fight.
#include "locations/loc03.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <initializer_list>
#include <utility>

namespace qzt {

namespace {

// Runs scene 12 from the arrival to the exits. The constructor reads the guards flag and the scene
// he comes from to decide what to load; start shows the guards, plays the arrival through enter
// and then binds the clickable areas. From there onEvent takes over: clicks, timers and finished
// animations come in as event numbers. The guards' timer and flagBridgeGuardsGone tie the handlers
// together: a remark stops the timer and restarts it while the flag is 0, and confrontGuards sets
// the flag. A handler returns at once when its wait on a film fails.
constexpr int kScene = 12;
constexpr int kFromFlightMap = 8;
constexpr int kFromPub = 13;
constexpr int kFromStrangerTable = 15;

// Numbering starts at 1 because 0 is what playRange and tweenTo get here when nothing has to
// follow; onEvent has no case for it.
enum : int {
    kEventBridge = 1,
    kEventSign = 2,
    kEventPub = 3,
    kEventPlant = 4,
    kEventHeroGlider = 5,
    kEventSword = 6,
    kEventCompanionGlider = 7,
    kEventGuard1 = 8,
    kEventGuard2 = 9,
    kEventChatter = 10,
    kEventChatterDone = 11,
    kEventCompanionBoards = 12,
    kEventCompanionTakesOff = 13,
    kEventAmbience = 14,
};

// The guards stand on this strip of the bridge; walks go round it.
constexpr int kGuardsX0 = 407, kGuardsY0 = 296, kGuardsX1 = 538, kGuardsY1 = 341;

// secondGuard picks the layer that speaks: guard2 when true, guard1 when false.
struct ChatterLine {
    bool secondGuard;
    const char* key;
};
constexpr ChatterLine kChatter[] = {
    {false, "012_RA1_01"}, {true, "012_RA2_01"}, {false, "012_RA1_02"}, {true, "012_RA2_02"}};
// Has to equal the number of entries in kChatter: chatter draws 1 to this value and reads the
// entry one below the draw.
constexpr int kChatterLines = 4;
// A generator stuck on one value (a seed of 0) would draw the same line for
// ever; a working one never comes near this many equal draws in a row.
constexpr int kMaxChatterRedraws = 100;

// The line the guards said last, 1 to 4: kept for the whole run of the
// program, across visits, and never saved.
int g_lastGuardLine = 0;

// Marks every cue slot of the animation as free, so the step sounds no longer hang on its frames.
// Accepts null, as the guard and companion layers are null on a visit without guards.
void clearCues(AnimLayer* anim) {
    if (!anim) return;
    for (AnimCue& cue : anim->cues) cue.kind = kCueFree;
}

}  // namespace

// The guards flag is read once here. With the guards gone, their layers, sounds and timer stay
// null for the whole visit, so the code that uses them has to check for null.
Loc03::Loc03(GameContext& context, int, int fromScene) : Location(context, 3, kScene, fromScene) {
    getViewObjects();
    const bool guards = flag(flagBridgeGuardsGone) == 0;
    if (from == kFromStrangerTable) pirateShip = loadOwnedAnim("S12_PirateShip");
    // Coming from the pub fight, the attack music is loaded first; pirateShipArrives changes to
    // the normal piece after the film.
    roomReverb(playMusic(from == kFromStrangerTable ? "Loc09_RuverevedoAttack" : "Loc01_Ruverevedo"), kReverbCity);
    gliderPassing = loadSfx("Sfx_Glider_PassingBy");
    if (guards) guardChatterEvent = std::make_unique<Event>();
    scene.load("S12", guards ? 1 : 0);
    getViewObjects();

    flyAway = loadOwnedAnim("S12_Wegflug");
    arrival = obj("S12_Anflug");
    heroGlider = scene.getObject("S12_RodGlider");
    if (guards) {
        guard1Run = obj("S12_Rab1Run");
        guard1 = obj("S12_Rab1Talk");
        guard2 = obj("S12_Rab2");
        companionInGlider = obj("S12_SabInGlider");
        companionSword = obj("S12_SabSword");
        companionGlider = scene.getObject("S12_SabGlider");
        companionWalk = obj("SabWalk");
        guard2Laugh = loadSfx("012_RA2_04");
        stepLeft = loadSfx("Gen_StepLeft");
        stepRight = loadSfx("Gen_StepRight");
    }

    ambienceEvent = std::make_unique<Event>();
    bird = loadSfx("Sfx_Bird");
    bird3 = loadSfx("Sfx_Bird3");
    gliderPassing3 = loadSfx("Sfx_Glider_PassingBy3");
    wind2 = loadSfx("Sfx_Wind2");
    workHack2 = loadSfxVol("Sfx_Work_Hack2", 70);
    if (guards) {
        swordPushShort = loadSfx("Sfx_SwordPushShort");
        swordPull = loadSfx("Sfx_SwordPull");
    }

    bridgeArea = scene.getArea("S12_Bridge");
    signArea = scene.getArea("S12_Schild");
    pubArea = scene.getArea("S12_To13");
    plantArea = scene.getArea("S12_Pflanze");
}

Loc03::~Loc03() {
    shutdown();
    // The scene, and with it every cue that names them, is gone by now.
    release(stepLeft, stepRight);
}

void Loc03::start() {
    setEventProc(&Loc03::onEvent);
    scene.disableAll();
    if (scene.background) scene.background->enable();

    if (flag(flagBridgeGuardsGone) == 0 && from != kFromStrangerTable) {
        // A click while a guard speaks is meant for the guards, not the line.
        scene.globalClickOn = false;
        // The casts give the braced list a single element type: companionGlider is a plain Layer
        // pointer, the other three are AnimLayer pointers, and a mixed list would not compile.
        for (Layer* layer : {static_cast<Layer*>(guard1), static_cast<Layer*>(guard2),
                             static_cast<Layer*>(companionSword), companionGlider})
            if (layer) layer->enable();
        setLayerEvent(companionSword, kEventSword);
        setLayerEvent(companionGlider, kEventCompanionGlider);
        setLayerEvent(guard1, kEventGuard1);
        setLayerEvent(guard2, kEventGuard2);
        // confrontGuards lifts this block again with the same four constants.
        if (hero) hero->blockRect(kGuardsX0, kGuardsY0, kGuardsX1, kGuardsY1);
        // The first chatter is armed with 4 and 9, the later ones in restartGuardTimer with 2 and
        // 5.
        armAmbience(guardChatterEvent.get(), 4, 9, kEventChatter, 333);
    }

    // A failed wait leaves the rest undone: the location is being left.
    if (!enter()) return;

    // Bound after enter has returned, so the hero's glider, the sign, the door and the plant have
    // no events while the arrival still plays.
    setLayerEvent(heroGlider, kEventHeroGlider);
    bindArea(bridgeArea, kEventBridge);
    bindArea(signArea, kEventSign);
    bindArea(pubArea, kEventPub);
    bindArea(plantArea, kEventPlant);
    armAmbience(ambienceEvent.get(), 3, 6, kEventAmbience);
    scene.inputEnabled = true;
}

void Loc03::destroyLocal() {
    // The step sounds stay until the destructor (see there).
    release(pirateShip, flyAway, guardChatterEvent, ambienceEvent, gliderPassing, guard2Laugh, bird, bird3,
            gliderPassing3, wind2, workHack2, swordPushShort, swordPull);
}

// Returns false when a film of the arrival was cut off, which makes start stop there. A restored
// game plays no film and starts no walk, whatever scene he came from.
bool Loc03::enter() {
    if (restored) {
        if (music) music->fadeIn(80, 2000);
        if (hero) hero->show(scene.inputEnabled);
        if (heroGlider) heroGlider->enable();
        return true;
    }
    switch (from) {
    case kFromStrangerTable:
        return pirateShipArrives();
    case kFromPub:
        if (music) music->fadeIn(80, 2000);
        if (heroGlider) heroGlider->enable();
        landHero(634, 270, kDirLeft, 568, 280);
        return true;
    case kFromFlightMap:
        if (music) music->fadeIn(80, 2000);
        // The engine sound starts at 90 and sinks to 35 over 2000 while the landing film runs.
        if (gliderPassing) {
            gliderPassing->setFreq(90);
            gliderPassing->play();
            gliderPassing->fadeFreq(35, 2000);
        }
        if (!playEnd(arrival, kPlayHide)) return false;
        // The parked glider appears after the landing film has hidden itself, so the two are not
        // on screen together.
        if (heroGlider) heroGlider->enable();
        landHero(635, 334, kDirLeft, 581, 311);
        return true;
    default:
        return true;
    }
}

// Plays the ship film in three pieces, 0 to 58, 59 to 94 and 95 to the end, so that a voice can
// start at each cut. The voices are not waited for and run over the pictures. A failed wait
// returns before the flag is set, the music changes and the hero lands.
bool Loc03::pirateShipArrives() {
    if (music) music->play();
    if (pirateShip) {
        AnimLayer* ship = pirateShip.get();
        scene.setModal(ship);
        if (!playWait(ship, kPlayStay, 0, 58)) return false;
        sayLineNoWait(nullptr, "012_GA1_01", 0, -1, -1);
        if (!playWait(ship, kPlayStay, 59, 94)) return false;
        sayLineNoWait(nullptr, "012_GA2_01", 0, -1, -1);
        if (!playWait(ship, kPlayHide, 95, -1)) return false;
    }
    // Without the film the story must still have seen the ship.
    flag(flagPirateShipSeen) = 1;
    if (AudioStream* stream = playMusic("Loc01_Ruverevedo")) {
        stream->setReverbMix(0.1f);
        stream->fadeIn(80, 2000);
    }
    if (heroGlider) heroGlider->enable();
    landHero(238, 294, kDirRight, 315, 348);
    return true;
}

// Puts the hero down at the first point and sends him on to the second as if the player had
// clicked there. Nothing here waits for that walk.
void Loc03::landHero(int x, int y, int dir, int toX, int toY) {
    if (!hero) return;
    hero->setPosition(x, y, false);
    hero->setDirection(dir);
    hero->walkToClick(toX, toY);
}

void Loc03::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventBridge:
        remark(129, 291, kDirUpLeft, "012_ROD_03");
        break;
    case kEventSign:
        remark(505, 279, kDirUp, "012_ROD_01");
        break;
    case kEventPub:
        // The same spot, (634, 270), is where enter puts him when he comes back out of the pub. If
        // the walk does not arrive, the guards' timer is left running.
        if (!walk(634, 270, kDirRight)) return;
        stopGuardTimer();
        changeScene(13, 2);
        break;
    case kEventPlant:
        remark(554, 291, kDirUp, "012_ROD_02");
        break;
    case kEventHeroGlider:
        flyHome();
        break;
    // A click on the sword or on either guard starts the same confrontation.
    case kEventSword:
    case kEventGuard1:
    case kEventGuard2:
        confrontGuards();
        break;
    case kEventCompanionGlider: {
        stopGuardTimer();
        const bool second = random(1, 2) == 2;
        walkAndComment(415, 264, kDirUp, second ? "012_ROD_05" : "012_ROD_04");
        restartGuardTimer();
        break;
    }
    case kEventChatter:
        chatter();
        break;
    case kEventChatterDone:
        guardAreas(true);
        restartGuardTimer();
        break;
    case kEventCompanionBoards:
        companionBoards();
        break;
    case kEventCompanionTakesOff:
        companionLeaves();
        break;
    case kEventAmbience:
        ambience();
        break;
    default:
        break;
    }
}

// Keeps the guards' timer stopped during the call, so no new chatter comes due in the middle of
// it. The restart does nothing once the guards are gone.
void Loc03::remark(int x, int y, int dir, const char* key) {
    stopGuardTimer();
    walkAndComment(x, y, dir, key);
    restartGuardTimer();
}

void Loc03::flyHome() {
    stopGuardTimer();
    if (!walk(635, 334, kDirRight)) return;
    scene.inputEnabled = false;
    // The parked glider goes, and its clickable area with it, because the film from here on shows
    // the glider itself.
    if (heroGlider) {
        heroGlider->disable();
        heroGlider->deactivateArea();
    }
    AnimLayer* film = flyAway.get();
    scene.setModal(film);
    if (!playWait(film, kPlayStay, 0, 30)) return;
    if (gliderPassing) {
        gliderPassing->setFreq(20);
        gliderPassing->play();
        gliderPassing->fadeFreq(30, 1500);
    }
    if (!playWait(film, kPlayStay, 31, 68)) return;
    if (gliderPassing) gliderPassing->fadeFreq(60, 1000);
    // The last frame stays on screen until the scene changes; hiding the film would bare the
    // bridge without a glider.
    if (!playWait(film, kPlayStay, 69, -1)) return;
    changeScene(7, 1);
}

// Picks a line other than the last one and lets its guard speak without waiting for the end.
// g_lastGuardLine starts at 0, which no draw can equal, so the first chatter may be any of the
// four.
void Loc03::chatter() {
    int n = random(1, kChatterLines);
    // The first draw and up to 99 redraws are random; after that the next line in the table is
    // taken. If the last line was 4, that gives 4 % 4 + 1 = 1, which differs from it and ends the
    // loop.
    for (int draws = 1; n == g_lastGuardLine; ++draws)
        n = draws < kMaxChatterRedraws ? random(1, kChatterLines) : n % kChatterLines + 1;
    g_lastGuardLine = n;
    const ChatterLine& line = kChatter[n - 1];
    speak(textFile(), line.key, line.secondGuard ? guard2 : guard1, kPlayRewind, 0, 4, kEventChatterDone);
    if (n == 2 && guard1) guard1->playRangeNoEvent(kPlayRewind, 5, -1);
    // Event 11, the line's end, turns them on again and re-arms the timer.
    guardAreas(false);
}

bool Loc03::guardLine(AnimLayer* guard, const char* key) { return sayLine(guard, key, kPlayRewind, 0, 4); }

// Runs the whole scene in one go, from the argument through the flight to the sword. An early
// return leaves flagBridgeGuardsGone at 0, so the guards are loaded again on the next visit.
void Loc03::confrontGuards() {
    stopGuardTimer();
    if (!walk(497, 347, kDirUpLeft)) return;
    scene.inputEnabled = false;
    // Has to come before the walk to (478, 338) further down: that point lies inside the blocked
    // strip, which spans 407 to 538 and 296 to 341.
    if (hero) hero->unblockRect(kGuardsX0, kGuardsY0, kGuardsX1, kGuardsY1);

    // The lines run on whatever their waits return.
    heroSay("012_ROD_06");
    guardLine(guard1, "012_RA1_03");
    guardLine(guard2, "012_RA2_03");
    guardLine(guard1, "012_RA1_04");
    if (guard2Laugh) guard2Laugh->play();
    // The second guard keeps laughing in a loop under the first one's next line. He is stopped and
    // set back to frame 0 before he speaks again.
    if (guard2) guard2->playRange(kPlayLoop, 0, 0, 4);
    guardLine(guard1, "012_RA1_05");
    if (guard2) {
        guard2->stop(0);
        guard2->showFrame(0);
    }
    guardLine(guard1, "012_RA1_06");
    guardLine(guard2, "012_RA2_05");

    // They run off.
    hideLayer(guard1);
    // The cue frames lie inside the running loops, 4 to 8 for the first guard and 8 to 14 for the
    // second, so each round of a loop gives one left and one right step.
    soundAt(guard1Run, 4, stepRight.get());
    soundAt(guard1Run, 6, stepLeft.get());
    soundAt(guard2, 8, stepLeft.get());
    soundAt(guard2, 11, stepRight.get());
    if (!playWait(guard1Run, kPlayStay, 0, 3)) return;
    if (guard1Run) {
        guard1Run->playRangeNoEvent(kPlayLoop, 4, 8);
        // Not waited for. The wait on the second guard's move below covers both, and then both
        // layers are hidden.
        guard1Run->tweenTo(625, 215, 0, 0, 0, 0, 0, 15, 0);
    }
    if (!playWait(guard2, kPlayStay, 5, 7)) return;
    if (hero) hero->walkTo(478, 338, 0, kDirUpRight);
    if (guard2) guard2->playRange(kPlayLoop, 0, 8, 14);
    if (!moveWait(guard2, 615, 240, 15)) return;
    hideLayer(guard1Run);
    hideLayer(guard2);
    clearCues(guard1Run);
    clearCues(guard2);

    // The companion's sword.
    heroSay("012_ROD_07");
    sayLineNoWait(nullptr, "012_SAB_01", kPlayRewind, -1, -1);
    AnimLayer* sword = companionSword;
    if (!playWait(sword, kPlayStay, 0, 8)) return;
    if (swordPull) swordPull->play();
    if (!playWait(sword, kPlayStay, 9, 30)) return;
    // The sword film is run backwards from here, 29 to 18 and then 17 to 0, to put away what
    // frames 0 to 30 drew. The push sound falls on the cut.
    if (!playWait(sword, kPlayStay, 29, 18)) return;
    if (swordPushShort) swordPushShort->play();
    if (!playWait(sword, kPlayStay, 17, 0)) return;
    hideLayer(sword);

    // She walks to her glider on her own; events 12 and 13 take it from there.
    if (companionWalk) {
        for (const auto& [frame, sound] : {std::pair{49, stepLeft.get()}, std::pair{55, stepRight.get()},
                                           std::pair{61, stepLeft.get()}, std::pair{67, stepRight.get()}})
            soundAt(companionWalk, frame, sound);
        companionWalk->enable();
        companionWalk->playRange(kPlayLoop, 0, 48, 59);
        // The end of this move raises event 12. Input comes back on right after, so the player can
        // act while she is still walking.
        companionWalk->tweenTo(411, 177, 164, 52, 0, 0, 0, 52, kEventCompanionBoards);
    }
    scene.inputEnabled = true;
    turn(kDirDown);
    sayLineNoWait(hero, "012_ROD_08", kPlayRewind, -1, -1);
    // From here on restartGuardTimer does nothing, and the constructor no longer loads the guards.
    flag(flagBridgeGuardsGone) = 1;
}

// Swaps the walking figure and the empty glider for one film with her inside. Frames 0 to 57 are
// the boarding; their end raises event 13, which plays the rest and hides it.
void Loc03::companionBoards() {
    hideLayer(companionWalk);
    clearCues(companionWalk);
    hideLayer(companionGlider);
    if (companionInGlider) companionInGlider->enable();
    if (gliderPassing) {
        gliderPassing->setFreq(20);
        gliderPassing->play();
    }
    if (companionInGlider) companionInGlider->playRange(kPlayStay, kEventCompanionTakesOff, 0, 57);
}

void Loc03::companionLeaves() {
    if (gliderPassing) gliderPassing->fadeFreq(50, 2000);
    if (companionInGlider) companionInGlider->playRange(kPlayHide, 0, 58, -1);
}

void Loc03::ambience() {
    const int r = random(1, 9);
    struct Row {
        int lastRoll;
        AudioBuffer* sound;
        bool drawVolume;
    };
    // Each row takes the rolls above the previous row's limit up to its own: 1, 2, 3 to 4, 5 to 7
    // and 8 to 9. A roll of 6 passes the limits 1, 2 and 4 and stops at 7, the wind, which gets 0
    // instead of a drawn volume.
    const Row rows[] = {{1, bird.get(), true},
                        {2, bird3.get(), true},
                        {4, gliderPassing3.get(), true},
                        {7, wind2.get(), false},
                        {9, workHack2.get(), true}};
    for (const Row& row : rows) {
        if (r > row.lastRoll) continue;
        // Only a sound that exists draws its volume.
        if (row.sound) playAmbience(row.sound, row.drawVolume ? random(50, 100) : 0);
        break;
    }
    // Arms the next sound even when the chosen one failed to load; otherwise one missing sound
    // would end the ambience.
    armAmbience(ambienceEvent.get(), 3, 6, kEventAmbience);
}

void Loc03::guardAreas(bool on) {
    setActive(guard1, on);
    setActive(guard2, on);
    setActive(companionSword, on);
}

// Needs both checks: the timer exists if the guards were there when the scene was built, and the
// flag may have changed since.
void Loc03::restartGuardTimer() {
    if (guardChatterEvent && flag(flagBridgeGuardsGone) == 0) armAmbience(guardChatterEvent.get(), 2, 5, kEventChatter);
}

void Loc03::stopGuardTimer() { stopTimer(guardChatterEvent.get()); }

}  // namespace qzt
