// The dwarves' gate. Scenes 68 and 101 share the description "S68" (101
// swaps in the night picture); scene 69 is the gate, whose story lives in
// the flags 92 to 103. Only the objects of the scene being built are taken.
// In the gate's scripts only walks end a script; the other waits run on, so
// an interrupted dialogue still writes its flags.
#include "locations/loc19.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/scene.h"

#include <iterator>

namespace qzt {

namespace {

constexpr int kApproach = 68;
constexpr int kGate = 69;
constexpr int kApproachAtNight = 101;

// The scene numbers serve two ways: as targets for changeScene and as values of from, by which
// start68 and start69 choose the entrance.
constexpr int kForestLocation = 10;
constexpr int kForestScene = 38;
constexpr int kLibraryLocation = 20;
constexpr int kLibraryScene = 70;
constexpr int kMineLocation = 21;
constexpr int kMineScene = 71;

// Scenes 68 and 101.
constexpr int kEventWayBack = 10;
constexpr int kEventWayUp = 11;
// Scene 69.
constexpr int kEventMine = 1;
constexpr int kEventLibraryDoor = 2;
constexpr int kEventWayBack69 = 3;
constexpr int kEventSecondDwarf = 4;
constexpr int kEventGuard = 5;
constexpr int kEventCompanion = 7;
constexpr int kEventNewcomer = 8;
// All three rooms use this number for the timer, but each event procedure answers it with its own
// sounds and interval.
constexpr int kEventAmbience = 1000;

// Close-up types.
constexpr int kCloseupNewcomer = 0;
constexpr int kCloseupCompanion = 1;
constexpr int kCloseupGuard = 2;

// flagJasPosition.
constexpr int kJasBesideNewcomer = 1;
constexpr int kJasTalking = 2;
// Set once both have left the door, by reception and again by farewell; start69 then puts neither
// figure there.
constexpr int kJasAway = -1;

constexpr const char* kMusicDay = "Loc19_Esragoth";
constexpr const char* kMusicNight = "Loc10_ForestInDarkness";

// The lines of the scripts run with the talker's frames 0 to 8.
constexpr int kTalkFrom = 0;
// Figures whose talking frames lie elsewhere in their film pass their own range, such as 12 to 16
// for the second dwarf.
constexpr int kTalkTo = 8;

}  // namespace

// One table drives three things: the constructor loads a room by it, start enters the room by it,
// and scenes takes its list of numbers from the first column. A new room therefore needs just a
// row here.
constexpr SceneRoom<Loc19> Loc19::kRooms[] = {
    {kApproach, &Loc19::load68, &Loc19::start68},
    {kGate, &Loc19::load69, &Loc19::start69},
    {kApproachAtNight, &Loc19::load101, &Loc19::start101},
};

Loc19::Loc19(GameContext& context, int scene, int fromScene) : Location(context, 19, scene, fromScene) {
    getViewObjects();
    // Another number is reachable only from the command line: nothing is loaded.
    loadRoom(kRooms);
    // Made whatever the scene number is, because start arms it even when no room matched.
    ambienceTimer = std::make_unique<Event>();
    musicReverb(kReverbCity);
}

Loc19::~Loc19() {
    shutdown();
    destroyLocal();
}

// Only what this class owns is released; the figures, still layers and areas are plain pointers
// taken from the loaded scene.
void Loc19::destroyLocal() {
    release(wacheStaunt, stepLeft, stepRight, doorOpens, doorCloses, bird3, bird2, bird, chirp, thunder, thunder2,
            ambienceTimer);
}

// The rooms by day draw from the four bird sounds and the night room from the two thunders; the
// whole set is loaded for each.
void Loc19::loadAmbience() {
    bird3 = loadSfx("Sfx_Bird3");
    bird2 = loadSfx("Sfx_Bird2");
    bird = loadSfx("Sfx_Bird");
    chirp = loadSfx("Sfx_Chirp");
    thunder = loadSfx("Sfx_Thunder");
    thunder2 = loadSfx("Sfx_Thunder2");
}

void Loc19::loadGate() {
    wacheStaunt = loadOwnedAnim("S69_WacheStaunt");
    jasLauf = obj("S69_JasLauf");
    jasWalkKette = obj("S69_JasWalkKette");
    ramBoese = obj("S69_RamBoese");
    ramWalk = obj("S69_RamWalk");
    ramRun = obj("S69_RamRun");
    rodStarrt = obj("S69_RodStarrt");
    rodZeig = obj("S69_RodZeig");
    thaTalk = obj("S69_ThaTalk");
    thaWalk = obj("S69_ThaWalk");
    tuer = obj("S69_Tuer");
    umarm = obj("S69_Umarm");
    wache = obj("S69_Wache");
    zwerg1 = obj("S69_Zwerg1");
    ramBack = scene.getObject("S69_RamBack");
    ramTalkCloseup = obj("S69_RamTalkCloseup");
    jasBack = scene.getObject("S69_JasBack");
    jasTalkCloseup = obj("S69_JasTalkCloseup");
    jasTalk = obj("S69_JasTalk");
    ramBackTalk = obj("S69_RamBackTalk");
    ramTalkAnim = obj("S69_RamTalkAnim");
    wacheStauntBack = scene.getObject("S69_WacheStauntBack");
    wacheTalk = obj("S69_WacheTalk");
    toMine = scene.getArea("S69_To71");
    toLibrary = scene.getArea("S69_To70");
    toApproach = scene.getArea("S69_To68");

    stepLeft = loadSfxVol("Gen_StepLeft", 90);
    stepRight = loadSfxVol("Gen_StepRight", 90);
    doorOpens = loadSfx("Sfx_Door_Creaking_Medium");
    doorCloses = loadSfx("Sfx_Door_Creaking_Medium1");
    loadAmbience();

    // The steps of the walk cycles, in the order the game adds them: by
    // animation, right and left in turn, not sorted by frame.
    AudioBuffer* const left = stepLeft.get();
    AudioBuffer* const right = stepRight.get();
    // The frames match the ranges the scripts loop. The farewell loops ramWalk over 24 to 35,
    // which takes in the cues at 27 and 33; jasReturns loops jasWalkKette over 84 to 95, which
    // takes in 89 and 95. Changing a range in a script means checking its cues here.
    const struct {
        AnimLayer* anim;
        int frame;
        AudioBuffer* sound;
    } cues[] = {
        {ramRun, 1, left},        {ramRun, 7, right},       {umarm, 7, right},        {zwerg1, 3, right},
        {zwerg1, 8, left},        {jasLauf, 4, right},      {jasLauf, 10, left},      {jasWalkKette, 89, right},
        {jasWalkKette, 95, left}, {jasWalkKette, 77, right}, {jasWalkKette, 83, left}, {ramWalk, 88, right},
        {ramWalk, 93, left},      {ramWalk, 77, right},     {ramWalk, 82, left},      {ramWalk, 27, right},
        {ramWalk, 33, left},      {thaWalk, 1, right},      {thaWalk, 4, left},       {thaWalk, 12, right},
        {thaWalk, 19, left},      {thaWalk, 26, right},     {thaWalk, 11, left},
    };
    for (const auto& cue : cues) soundAt(cue.anim, cue.frame, cue.sound);
}

void Loc19::load68() {
    scene.load("S68", 0);
    getViewObjects();
    loadAmbience();
    wayBackArea = scene.getArea("S68_To67");
    wayUpArea = scene.getArea("S68_To69");
    playMusic(kMusicDay);
}

void Loc19::load101() {
    scene.load("S68", 0);
    getViewObjects();
    // This has to follow the load, which brings the day picture; without paths that picture stays.
    if (scene.paths) scene.createBackground(scene.paths->findFile("S68_Back_nd", "BMP"));
    loadAmbience();
    wayBackArea = scene.getArea("S68_To67");
    // The way up has an area of its own at night, while the way back shares the one used by day.
    wayUpArea = scene.getArea("S101_To69");
    playMusic(kMusicNight);
}

void Loc19::load69() {
    scene.load("S69", 0);
    getViewObjects();
    loadGate();
    playMusic(kMusicDay);
}

std::span<const int> Loc19::scenes() {
    // The array is static, so the returned span stays valid after the function ends.
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

void Loc19::start() {
    // Everything is hidden first, and the room's own start then shows just the figures the flags
    // call for.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    // Another scene gets no procedure: the timer reaches no script.
    enterRoom(kRooms);
    // This arms the first sound alone; afterwards each room's handler arms the next with its own
    // range, 5 to 15 at night instead of 2 to 10.
    armAmbience(ambienceTimer.get(), 2, 10, kEventAmbience);
}

// ---- Scene 68, the approach by day ----

void Loc19::start68() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc19::onEvent68);
    const bool follows = flag(flagJasFollows) != 0;
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
        // In a restored room she needs both a scene he came from and the flag that she follows;
        // the hero is shown in any case.
        if (from != 0 && follows && companion) companion->show(scene.inputEnabled);
    } else if (from == kGate) {
        arriveActor(hero, 554, 273, kDirLeft, 266, 325, kDirLeft);
    } else if (from == kForestScene) {
        arriveActor(hero, 4, 331, kDirRight, 266, 325, kDirRight);
        // She comes in beside him, 19 pixels higher, and stops to his right, at x 339 against his
        // 266. Coming from the gate he enters alone.
        if (follows) arriveActor(companion, 4, 312, kDirRight, 339, 318, kDirUpRight);
    }
    // Any other origin leaves both hidden, with input on all the same.
    scene.inputEnabled = true;
    bindArea(wayBackArea, kEventWayBack);
    bindArea(wayUpArea, kEventWayUp);
    scene.inputEnabled = true;
}

void Loc19::onEvent68(Event& event, int) {
    switch (event.type) {
    case kEventWayBack: wayBack68(); return;
    case kEventWayUp: wayUp68(); return;
    case kEventAmbience: ambient(2, 10, {bird.get(), bird2.get(), bird3.get(), chirp.get()}); return;
    default: return;
    }
}

// While she follows she will not go back into the forest: her line runs on
// while he turns round.
void Loc19::wayBack68() {
    if (flag(flagJasFollows)) {
        // The result of this walk is not tested: even when it is cut short she objects and he
        // turns back, so with her along the forest cannot be reached from here.
        walk(4, 331, kDirLeft);
        sayLineNoWait(nullptr, "068_JAS_01", 0, -1, -1);
        walk(266, 325, kDirRight);
        return;
    }
    if (walk(4, 331, kDirLeft)) changeScene(kForestScene, kForestLocation);
}

void Loc19::wayUp68() {
    // Until he reaches this first point the way up can still be broken off. Beyond it input is off
    // and the scene changes whatever the second walk returns.
    if (!walk(435, 299, kDirRight)) return;
    // Her walk is not waited for, so the two go up together.
    if (flag(flagJasFollows) && companion) companion->walkToClick(554, 268);
    scene.inputEnabled = false;
    walk(554, 273, kDirRight);
    // The location stays the same; start69 finds 68 in from and brings him in from the right.
    changeScene(kGate, location);
}

// ---- Scene 101, the approach at night ----

void Loc19::start101() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc19::onEvent101);
    if (hero) {
        hero->show(scene.inputEnabled);
        // The blocked rectangle starts at x 360, to the right of the spot at x 257 where he stops
        // and remarks on the way up, so at night his walks end before the path.
        hero->blockRect(360, 200, 630, 345);
    }
    scene.inputEnabled = false;
    // The walk in and the first remark belong to a fresh arrival; a restored room goes straight to
    // the bindings.
    if (!restored) {
        if (hero) {
            hero->setPosition(7, 292, false);
            hero->setDirection(kDirDownRight);
        }
        walk(257, 312, kDirRight);
        say(hero, "101_ROD_01", kTalkFrom, kTalkTo);
    }
    scene.inputEnabled = true;
    bindArea(wayBackArea, kEventWayBack);
    bindArea(wayUpArea, kEventWayUp);
}

void Loc19::onEvent101(Event& event, int) {
    switch (event.type) {
    case kEventWayBack:
        if (walk(7, 292, kDirLeft)) changeScene(kForestScene, kForestLocation);
        return;
    // By night the way up leads to a remark only; no scene change hangs on it.
    case kEventWayUp: walkAndComment(257, 312, kDirRight, "101_ROD_02"); return;
    case kEventAmbience: ambient(5, 15, {thunder.get(), thunder2.get()}); return;
    default: return;
    }
}

// ---- Scene 69, the gate ----

void Loc19::start69() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc19::onEvent69);
    if (tuer) tuer->enable();
    if (wache) wache->enable();

    // Figures at the door are layers that do not outlast the room, so each visit rebuilds the
    // group from the flag the scripts left behind.
    switch (flag(flagJasPosition)) {
    case kJasTalking:
        // She stands here until the newcomer's second talk, which hides her and raises the stage
        // to 3; from then on only he is put back.
        if (flag(flagRamTalkStage) <= 2) enableAt(jasTalk, 410, 188, 47, 82);
        enableAt(ramBackTalk, 425, 214, 42, 82);
        setActive(ramBackTalk, true);
        break;
    case kJasBesideNewcomer:
        enableAt(jasWalkKette, 179, 163, 43, 106);
        // Frame 12 is the standing pose in which jasReturns leaves her after the walk in, and
        // place, figure and blocked rectangle repeat that script's ending as well.
        if (jasWalkKette) jasWalkKette->seekFrame(12);
        enableAt(ramTalkAnim, 225, 205, 65, 90);
        setActive(jasWalkKette, true);
        if (hero) hero->blockRect(183, 302, 276, 321);
        break;
    default: break;
    }

    if (restored) {
        if (hero) {
            hero->show(scene.inputEnabled);
            // The rectangle covers x 292 to 332 and y 226 to 293, and the point where he steps out
            // of the library, 316, 277, lies inside it. So the block is left out when he came from
            // there, here as in the library branch below.
            if (from != kLibraryScene) hero->blockRect(292, 226, 332, 293);
        }
        // She appears as a walking actor only while no layer figure stands for her at the door,
        // which is what kJasAway says.
        if (companion && flag(flagEsragothArrival) && flag(flagJasPosition) == kJasAway)
            companion->show(scene.inputEnabled);
        // This puts the second dwarf where firstArrival left him, at the end of his walk in and on
        // frame 12. The reception clears the flag before it sends the hero to the library.
        if (zwerg1 && flag(flagDwarfTalkOpen)) {
            enableAt(zwerg1, 36, 210, 67, 100);
            zwerg1->showFrame(12);
        }
    } else if (from == kMineScene) {
        if (hero) {
            hero->show(scene.inputEnabled);
            hero->setPosition(39, 298, false);
            hero->setDirection(kDirDownRight);
        }
        walk(78, 311, kDirDownRight);
        if (hero) hero->blockRect(292, 226, 332, 293);
    } else if (from == kLibraryScene) {
        // Out of the library: the door opens and shuts around his walk.
        if (hero) hero->show(scene.inputEnabled);
        scene.inputEnabled = false;
        if (hero) {
            hero->setPosition(316, 277, false);
            hero->setDirection(kDirDown);
        }
        if (doorOpens) doorOpens->play();
        // The door film runs forward to open and stays on its last picture; after he is out,
        // frames 10 to 0 run backward to shut it.
        playEnd(tuer, kPlayStay);
        walk(332, 312, kDirDown);
        if (doorCloses) doorCloses->play();
        playRange(tuer, kPlayStay, 10, 0);
        if (wache) wache->enable();
        scene.inputEnabled = true;
    } else if (from == kApproach) {
        if (hero) {
            hero->show(scene.inputEnabled);
            hero->setPosition(631, 244, false);
            hero->setDirection(kDirLeft);
        }
        // firstArrival clears this flag at once, so the greeting plays on the first visit and
        // later ones take the short walk.
        if (flag(flagJasFollows)) {
            firstArrival();
        } else {
            walk(558, 260, kDirLeft);
            if (hero) hero->blockRect(292, 226, 332, 293);
        }
    }

    bindArea(toMine, kEventMine);
    bindArea(toLibrary, kEventLibraryDoor);
    bindArea(toApproach, kEventWayBack69);
    setLayerEvent(companion, kEventCompanion);
    // She is either the actor or the chained layer, so both send the same event and companionTalk
    // serves them alike.
    setLayerEvent(jasWalkKette, kEventCompanion);
    setLayerEvent(ramBackTalk, kEventNewcomer);
    setLayerEvent(zwerg1, kEventSecondDwarf);
    setLayerEvent(wache, kEventGuard);
    // At stage 1 the guard cannot be clicked; the newcomer's first talk switches him on as it
    // moves to stage 2.
    setActive(wache, flag(flagRamTalkStage) != 1);
    // Both exits follow saved flags, so a way opened by a script is open again on the next visit.
    // The mine's area can be active while intoMine still refuses the passage.
    if (toLibrary) toLibrary->active = flag(flagLibraryOpen) != 0;
    if (toMine) toMine->active = flag(flagMineExitOpen) != 0;

    scene.inputEnabled = true;
    if (hero) hero->blockRect(492, 260, 509, 267);
}

void Loc19::onEvent69(Event& event, int) {
    switch (event.type) {
    case kEventMine: intoMine(); return;
    case kEventLibraryDoor: libraryDoor(); return;
    case kEventWayBack69: wayBack69(); return;
    case kEventSecondDwarf: secondDwarf(); return;
    case kEventGuard: guard(); return;
    case kEventCompanion: companionTalk(); return;
    case kEventNewcomer: newcomer(); return;
    case kEventAmbience: ambient(2, 10, {bird.get(), bird2.get(), bird3.get(), chirp.get()}); return;
    default: return;
    }
}

// She comes up with him; the guard and the second dwarf greet them.
void Loc19::firstArrival() {
    // Both flags are written before the first wait. The second one holds him at the gate, since
    // wayBack69 does nothing more while it is set.
    flag(flagJasFollows) = 0;
    flag(flagEsragothArrival) = 1;
    if (companion) {
        companion->show(scene.inputEnabled);
        companion->setPosition(631, 244, false);
        companion->setDirection(kDirLeft);
        // She is sent off without a wait, so both walk in side by side, she to x 536 and he to
        // 558.
        companion->walkToClick(536, 264);
    }
    walk(558, 260, kDirLeft);
    sayLineNoWait(nullptr, "069_ZW2_01", 0, -1, -1);
    // The guard's movement runs while his first line is still being spoken, because that line was
    // started without waiting.
    playRange(wache, kPlayStay, 0, 18);
    sayNoActor("069_JAS_01");
    say(wache, "069_ZW2_02", 24, 30);
    sayNoActor("069_JAS_02");
    say(hero, "069_ROD_02", kTalkFrom, kTalkTo);
    if (wache) wache->playRangeNoEvent(kPlayStay, 18, 0);
    if (zwerg1) {
        // The dwarf starts left of the picture at x -13 and loops his walking frames 0 to 11 until
        // moveWait has brought him to 36; frame 12 then stands him still, and 12 to 16 are his
        // talking frames.
        placeAt(zwerg1, -13, 210, 67, 100);
        zwerg1->playRangeNoEvent(kPlayLoop, 0, 11);
    }
    moveWait(zwerg1, 36, 210, 67, 100, 12);
    if (zwerg1) zwerg1->showFrame(12);
    say(zwerg1, "069_ZW1_02", 12, 16);
    setActive(companion, true);
    // From here on secondDwarf answers clicks.
    flag(flagDwarfTalkOpen) = 1;
    if (hero) hero->blockRect(292, 226, 332, 293);
}

void Loc19::intoMine() {
    // The order of the tests matters: once she is in the tree the way is free, whatever the other
    // flag holds. Before that a value of 1 plays her return once, and otherwise he only makes a
    // remark.
    if (flag(flagJasInTree)) {
        if (walk(17, 276, kDirLeft)) changeScene(kMineScene, kMineLocation);
        return;
    }
    if (flag(flagRamJasScene) == 1) {
        jasReturns();
        return;
    }
    if (walk(117, 316, kDirLeft)) say(hero, "069_ROD_24", 0, 4);
}

// After the library the newcomer brings her back, chained.
void Loc19::jasReturns() {
    scene.inputEnabled = false;
    if (hero) hero->walkTo(274, 333, 0, kDirUpLeft);
    if (jasWalkKette) jasWalkKette->enable();
    if (ramWalk) ramWalk->enable();
    // Both start outside the left edge. Her tween is not waited for, but it has the same length of
    // 40 as the newcomer's moveWait, so they arrive together and the single wait covers both.
    placeAt(ramWalk, -78, 250, 17, 118);
    placeAt(jasWalkKette, -90, 174, 17, 130);
    if (ramWalk) ramWalk->playRangeNoEvent(kPlayLoop, 0, 7);
    if (jasWalkKette) {
        jasWalkKette->playRangeNoEvent(kPlayLoop, 84, 95);
        jasWalkKette->tweenTo(179, 163, 43, 106, 0, 0, 0, 40, 0);
    }
    moveWait(ramWalk, 225, 206, 65, 90, 40);
    if (ramWalk) {
        ramWalk->stop(0);
        ramWalk->seekFrame(0);
    }
    if (jasWalkKette) {
        jasWalkKette->stop(0);
        jasWalkKette->seekFrame(12);
    }
    // The hero and the walking figure are hidden before the close-ups, which bring back just what
    // was visible when they began. The talking figure then takes the newcomer's place almost to
    // the pixel, at 225, 205.
    if (hero) hero->hide(scene.inputEnabled);
    if (ramWalk) ramWalk->disable();

    closeup("069_RAM_23", kCloseupNewcomer, 0, 0, false);
    closeup("069_JAS_23", kCloseupCompanion, 1000, 500, true);
    enableAt(ramTalkAnim, 225, 205, 65, 90);
    setActive(jasWalkKette, true);

    // A film of the hero stands in for the hidden actor until it is removed again; the half second
    // between its two parts holds frame 6.
    placeAt(rodStarrt, 243, 172, 24, 102);
    playRange(rodStarrt, kPlayStay, 0, 6);
    delay(500);
    playRange(rodStarrt, kPlayStay, 7, -1);
    hideLayer(rodStarrt);
    closeup("069_JAS_20", kCloseupCompanion, 1000, 500, true);

    // These flags carry the result: the position lets start69 rebuild the pair, flagJasTalkOpen
    // lets companionTalk go beyond small talk, and the 2 keeps intoMine from playing this again.
    flag(flagJasPosition) = kJasBesideNewcomer;
    if (hero) {
        hero->show(scene.inputEnabled);
        hero->blockRect(183, 302, 276, 321);
    }
    scene.inputEnabled = true;
    flag(flagJasTalkOpen) = 1;
    flag(flagRamJasScene) = 2;
}

// Open only after the reception; it leaves with input off.
void Loc19::libraryDoor() {
    if (!flag(flagLibraryOpen)) return;
    if (!walk(367, 311, kDirUpLeft)) return;
    // Only the walk to the door can be broken off; from here the door opens and he leaves even if
    // the walk through it is cut short.
    scene.inputEnabled = false;
    if (doorOpens) doorOpens->play();
    playEnd(tuer, kPlayStay);
    walk(316, 277, kDirUp);
    changeScene(kLibraryScene, kLibraryLocation);
}

void Loc19::wayBack69() {
    // Four cases in order: until she lets him pass he is called back, while the arrival is still
    // going on nothing happens, the first free attempt brings the reception, and after that he
    // really leaves.
    if (!flag(flagJasLetsPass)) {
        if (!walk(575, 262, kDirRight)) return;
        // The line moves her figure's mouth when she stands at the door as a layer; otherwise it
        // is spoken without one.
        if (flag(flagJasPosition) == kJasTalking) say(jasTalk, "069_JAS_03", kTalkFrom, kTalkTo);
        else sayNoActor("069_JAS_03");
        walk(530, 285, kDirLeft);
        return;
    }
    if (flag(flagEsragothArrival)) return;
    if (!flag(flagLibraryOpen)) {
        reception();
        return;
    }
    if (walk(631, 244, kDirRight)) changeScene(kApproach, location);
}

// The wizard steps out of the door and takes the hero into his library.
void Loc19::reception() {
    scene.inputEnabled = false;
    say(hero, "069_ROD_04", kTalkFrom, kTalkTo);
    sayNoActor("069_THA_04");
    if (hero) hero->walkTo(367, 311, 0, kDirUpLeft);
    // The wizard is placed before the door film runs, so he is there as it opens. His walking
    // figure gives way to the talking one for his line and then plays on from frame 11 to 25.
    enableAt(thaWalk, 288, 196, 93, 65);
    if (doorOpens) doorOpens->play();
    playEnd(tuer, kPlayStay);
    closeup("069_ZW2_04", kCloseupGuard, 0, 0, true);
    say(hero, "069_ROD_05", kTalkFrom, kTalkTo);
    hideLayer(thaWalk);
    say(thaTalk, "069_THA_05", kTalkFrom, kTalkTo);
    hideLayer(thaTalk);
    playRange(thaWalk, kPlayStay, 11, 25);
    // Written before the scene changes, so that on coming back start69 leaves the door usable, the
    // door group away and the second dwarf's talk closed.
    flag(flagLibraryOpen) = 1;
    if (toLibrary) toLibrary->active = true;
    flag(flagDwarfTalkOpen) = 0;
    flag(flagJasPosition) = kJasAway;
    // This lifts the block which the newcomer's second talk laid around the spot where he stands.
    if (hero) hero->unblockRect(418, 312, 475, 336);
    scene.inputEnabled = true;
    changeScene(kLibraryScene, kLibraryLocation);
}

void Loc19::secondDwarf() {
    if (!flag(flagDwarfTalkOpen)) return;
    if (!walk(146, 309, kDirLeft)) return;
    // The first talk brings the newcomer, and ramArrives sets the stage to 2; later clicks get the
    // same short exchange each time.
    if (flag(flagDwarfTalkStage) == 1) {
        ramArrives();
        return;
    }
    say(hero, "069_ROD_08", kTalkFrom, kTalkTo);
    say(zwerg1, "069_ZW1_08", 12, 16);
}

// The newcomer runs in and embraces her; then both stand at the door.
void Loc19::ramArrives() {
    scene.inputEnabled = false;
    say(hero, "069_ROD_06", kTalkFrom, kTalkTo);
    say(zwerg1, "069_ZW1_06", 12, 16);
    if (companion) companion->walkTo(424, 311, 0, kDirDownLeft);
    if (ramRun) {
        // He starts outside the left edge at x -97 and loops his run while moveWait carries him to
        // the door at 359; the looping film would not end by itself, so it is hidden after the
        // move.
        placeAt(ramRun, -97, 264, 1, 118);
        ramRun->start(kPlayLoop);
    }
    moveWait(ramRun, 359, 223, 1, 97, 30);
    hideLayer(ramRun);
    // The actor disappears before the embrace film starts, and two separate layers stand in the
    // place of that film afterwards.
    if (companion) companion->hide(scene.inputEnabled);
    placeAt(umarm, 396, 160, 47, 82);
    playEnd(umarm, kPlayHide);
    hideLayer(umarm);
    if (hero) hero->walkTo(346, 317, 0, kDirRight);
    enableAt(jasTalk, 410, 188, 47, 82);
    enableAt(ramBackTalk, 425, 214, 42, 82);
    setActive(ramBackTalk, true);
    sayNoActor("069_RAM_06");
    delay(1000);
    // The newcomer's lines share this pattern: frames 0 to 10 turn him round, 10 to 12 are his
    // talking mouth, and 10 down to 0 turn him back.
    playRange(ramBackTalk, kPlayStay, 0, 10);
    say(ramBackTalk, "069_RAM_07", 10, 12);
    playRange(ramBackTalk, kPlayStay, 10, 0);
    // The position is saved for start69, and the rectangle around the pair keeps the hero from
    // walking through them.
    flag(flagJasPosition) = kJasTalking;
    if (hero) hero->blockRect(375, 302, 475, 336);
    scene.inputEnabled = true;
    flag(flagDwarfTalkStage) = 2;
}

void Loc19::guard() {
    if (!walk(467, 292, kDirUpRight)) return;
    say(hero, "069_ROD_14", kTalkFrom, kTalkTo);
    say(wache, "069_ZW2_14", 0, 2);
}

void Loc19::companionTalk() {
    // Before her return there is only small talk, and that ends too once she has let him pass.
    if (!flag(flagJasTalkOpen)) {
        if (!flag(flagJasLetsPass)) {
            say(hero, "069_ROD_16", kTalkFrom, kTalkTo);
            say(companion, "069_JAS_16", kTalkFrom, kTalkTo);
        }
        return;
    }
    if (!walk(274, 333, kDirUpLeft)) return;
    // The stage is a reference into the flags, so assigning to it saves the progress. It runs 1,
    // 2, 3, 4, one talk for each click, and the fourth is the farewell.
    int32_t& stage = flag(flagJasTalkStage69);
    switch (stage) {
    case 1:
        scene.inputEnabled = false;
        // The actor gives way to a pointing film of him, which plays forward, holds during the
        // line and runs back from frame 5 to 0, hiding itself at the end; then the actor returns.
        if (hero) hero->hide(scene.inputEnabled);
        placeAt(rodZeig, 230, 171, 1, 103);
        playEnd(rodZeig, kPlayStay);
        sayNoActor("069_ROD_17");
        playRange(rodZeig, kPlayHide, 5, 0);
        if (hero) hero->show(scene.inputEnabled);
        playRange(ramTalkAnim, kPlayStay, 6, 13);
        closeup("069_JAS_17", kCloseupCompanion, 0, 500, true);
        if (ramTalkAnim) ramTalkAnim->showFrame(0);
        setActive(jasWalkKette, true);
        scene.inputEnabled = true;
        stage = 2;
        return;
    case 2:
    case 3:
        scene.inputEnabled = false;
        // Stages 2 and 3 share one script and differ only in their lines; the stage is raised
        // after both lines, because it picks them.
        sayNoActor(stage == 2 ? "069_ROD_18" : "069_ROD_19");
        closeup(stage == 2 ? "069_JAS_18" : "069_JAS_19", kCloseupCompanion, 0, 500, true);
        setActive(jasWalkKette, true);
        scene.inputEnabled = true;
        stage = stage + 1;
        return;
    case 4: farewell(); return;
    default: return;
    }
}

// She runs off to wait in the forest; the newcomer goes, the wizard closes
// the door behind him, and the way into the mine is free.
void Loc19::farewell() {
    scene.inputEnabled = false;
    sayNoActor("069_ROD_21");
    playRange(ramTalkAnim, kPlayStay, 6, 13);
    say(ramTalkAnim, "069_RAM_21", 14, 18);
    playRange(ramTalkAnim, kPlayStay, 13, 6);
    enableAt(thaWalk, 288, 196, 93, 65);
    if (doorOpens) doorOpens->play();
    // Unlike the other door scenes this one does not wait for the film, so the door swings open
    // while the wizard is already speaking.
    if (tuer) tuer->playEndEvent(kPlayStay, 0);
    sayNoActor("069_THA_21");
    sayNoActor("069_JAS_21");
    playRange(ramTalkAnim, kPlayStay, 6, 13);
    say(ramTalkAnim, "069_RAM_22", 14, 18);
    playRange(ramTalkAnim, kPlayStay, 13, 6);

    // The chained figure is swapped for the running one at nearly the same place, x 178 instead of
    // 179, so the change hardly shows before she runs off to the right.
    hideLayer(jasWalkKette);
    if (jasLauf) {
        placeAt(jasLauf, 178, 178, 36, 102);
        jasLauf->fps = 20;
        jasLauf->needsRedraw = true;
        jasLauf->start(kPlayLoop);
    }
    moveWait(jasLauf, 593, 174, 157, 70, 35);
    hideLayer(jasLauf);

    delay(500);
    hideLayer(ramTalkAnim);
    if (ramWalk) {
        ramWalk->enable();
        // He sets off from frame 28, inside the loop of 24 to 35, and is carried out past the left
        // edge to x -69.
        ramWalk->seekFrame(28);
        placeAt(ramWalk, 211, 209, 48, 96);
        ramWalk->playRangeNoEvent(kPlayLoop, 24, 35);
    }
    moveWait(ramWalk, -69, 245, 12, 118, 40);
    hideLayer(ramWalk);

    // The order closes the scene: the wizard goes in first, then the door runs backward from 10 to
    // 0, and only behind the shut door is his layer hidden.
    playRange(thaWalk, kPlayStay, 11, 25);
    if (doorCloses) doorCloses->play();
    playRange(tuer, kPlayStay, 10, 0);
    hideLayer(thaWalk);
    faceAndSay("069_ROD_22");

    // This flag is the first thing intoMine tests, so the next click there leads on. With the
    // position set to away, start69 no longer puts the pair up and this talk cannot start again.
    flag(flagJasInTree) = 1;
    flag(flagEsragothArrival) = 0;
    flag(flagJasPosition) = kJasAway;
    // Undoes the block laid by jasReturns, or by start69 when the room was entered again in
    // between.
    if (hero) hero->unblockRect(183, 302, 276, 321);
    scene.inputEnabled = true;
}

// The stage decides what a click brings: 1 is the greeting, 2 sends her off, 3 is a close-up talk,
// and 4 is a last talk that repeats for as long as he stands there. A walk broken off at the start
// leaves the stage as it was.
void Loc19::newcomer() {
    int32_t& stage = flag(flagRamTalkStage);
    switch (stage) {
    case 1:
        if (!walk(346, 317, kDirDownRight)) return;
        scene.inputEnabled = false;
        say(hero, "069_ROD_09", kTalkFrom, kTalkTo);
        playRange(ramBackTalk, kPlayStay, 0, 10);
        say(ramBackTalk, "069_RAM_09", 10, 12);
        say(hero, "069_ROD_10", kTalkFrom, kTalkTo);
        playRange(ramBackTalk, kPlayStay, 10, 0);
        setActive(ramBackTalk, true);
        stage = 2;
        // Stage 1 was what kept the guard from being clicked, so he is released together with the
        // change of stage.
        setActive(wache, true);
        scene.inputEnabled = true;
        return;
    case 2:
        // She leaves him to the newcomer; her walk-off may be cut short,
        // the stage moves on all the same.
        if (!walk(346, 317, kDirDownRight)) return;
        scene.inputEnabled = false;
        say(hero, "069_ROD_11", kTalkFrom, kTalkTo);
        playRange(ramBackTalk, kPlayStay, 0, 10);
        say(ramBackTalk, "069_RAM_11", 10, 12);
        playRange(ramBackTalk, kPlayStay, 10, 0);
        say(jasTalk, "069_JAS_11", kTalkFrom, kTalkTo);
        // Her standing layer is exchanged for the actor, because she has to walk now; the starting
        // point 424, 311 is where she walked to before the embrace.
        hideLayer(jasTalk);
        if (companion) {
            companion->show(scene.inputEnabled);
            companion->setPosition(424, 311, false);
            companion->setDirection(kDirDownLeft);
        }
        if (hero) {
            // With her gone the blocked area shrinks: it now starts at x 418 instead of 375 and at
            // y 312 instead of 302, which leaves the newcomer's side covered.
            hero->unblockRect(375, 302, 475, 336);
            hero->blockRect(418, 312, 475, 336);
        }
        walkActor(companion, 4, 348, kDirDownLeft);
        setActive(companion, false);
        if (companion) companion->hide(scene.inputEnabled);
        // Clearing the one flag and setting the other together lets wayBack69 go past its first
        // two tests, so the next attempt to leave brings the reception.
        flag(flagEsragothArrival) = 0;
        flag(flagJasLetsPass) = 1;
        setActive(ramBackTalk, true);
        stage = 3;
        scene.inputEnabled = true;
        return;
    case 3:
    case 4:
        if (!walk(370, 317, kDirDownRight)) return;
        scene.inputEnabled = false;
        say(hero, stage == 3 ? "069_ROD_12" : "069_ROD_13", kTalkFrom, kTalkTo);
        closeup(stage == 3 ? "069_RAM_12" : "069_RAM_13", kCloseupNewcomer, 0, 0, true);
        setActive(ramBackTalk, true);
        // The stage also picked both lines above, so it moves on after them; a 4 stays a 4.
        stage = 4;
        scene.inputEnabled = true;
        return;
    default: return;
    }
}

// ---- Shared by the scenes ----

bool Loc19::say(AnimLayer* anim, std::string_view key, int fromFrame, int toFrame) {
    return sayLine(anim, key, kPlayRewind, fromFrame, toFrame);
}

bool Loc19::sayNoActor(std::string_view key) { return sayLine(nullptr, key, 0, -1, -1); }

// One sound at a random place and volume, then the next expiry. The draws
// come in the game's order: index, volume, place, interval.
void Loc19::ambient(int lo, int hi, std::initializer_list<AudioBuffer*> sounds) {
    const int count = static_cast<int>(sounds.size());
    const int k = random(1, count);
    // The pick counts from 1 and the list from 0: with four sounds a pick of 3 plays the one at
    // offset 2. A pick outside the range, as with an empty list, plays nothing and draws no
    // volume.
    if (k >= 1 && k <= count) {
        const int volume = random(50, 100);
        playAmbience(*(sounds.begin() + (k - 1)), volume);
    }
    // Armed outside the test, so the chain of sounds goes on even after a round without one.
    armAmbience(ambienceTimer.get(), lo, hi, kEventAmbience);
}

// A talker's close-up over an emptied scene. What it hides is kept in locals,
// since a close-up runs inside scripts that moved the figures themselves,
// and every layer goes back to how it was, also one the speech showed.
void Loc19::closeup(std::string_view key, int type, uint32_t delayBefore, uint32_t delayAfter, bool repaint) {
    auto areaOn = [](const Layer* layer) { return layer && layer->area && layer->area->active; };

    Layer* const figures[] = {wache, zwerg1, jasWalkKette};
    bool figureAreas[std::size(figures)] = {};
    // The click areas are noted and switched off apart from visibility, so these three figures are
    // also in the longer list below.
    for (size_t i = 0; i < std::size(figures); ++i) {
        figureAreas[i] = areaOn(figures[i]);
        setActive(figures[i], false);
    }

    Layer* const layers[] = {jasLauf,        jasWalkKette, ramBoese,  ramWalk, rodStarrt, rodZeig,
                             thaTalk,        thaWalk,      tuer,      umarm,   wache,     zwerg1,
                             ramBack,        ramTalkCloseup, jasBack, jasTalkCloseup, scene.background,
                             jasTalk,        ramBackTalk,  ramTalkAnim};
    // The background and the three figures at the door come after the
    // actors; the order of hiding does not change what is shown afterwards.
    bool wasShown[std::size(layers)] = {};
    // This is the index of scene.background in the list above. The restoring also relies on it, so
    // a layer added before the background has to raise it.
    constexpr size_t kBeforeActors = 16;
    auto hideLayers = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            wasShown[i] = layers[i] && layers[i]->visible;
            if (wasShown[i]) layers[i]->disable();
        }
    };
    hideLayers(0, kBeforeActors);
    // Both must be read before the hiding below, or the close-up would leave the actors hidden for
    // good.
    const bool heroShown = hero && hero->visible;
    const bool companionShown = companion && companion->visible;
    if (hero) hero->hide(scene.inputEnabled);
    if (companion) companion->hide(scene.inputEnabled);
    hideLayers(kBeforeActors, std::size(layers));

    Area* const exits[] = {toMine, toLibrary, toApproach};
    bool exitsOn[std::size(exits)] = {};
    for (size_t i = 0; i < std::size(exits); ++i) {
        // A missing exit is noted as off and skipped again when the exits are given back.
        exitsOn[i] = exits[i] && exits[i]->active;
        if (exits[i]) exits[i]->active = false;
    }
    scene.inputEnabled = false;

    Layer* backdrop = nullptr;
    AnimLayer* talker = nullptr;
    switch (type) {
    case kCloseupNewcomer:
        backdrop = ramBack;
        talker = ramTalkCloseup;
        break;
    case kCloseupCompanion:
        backdrop = jasBack;
        talker = jasTalkCloseup;
        break;
    case kCloseupGuard:
        // The guard's astonished film runs to its end over the emptied scene before his backdrop
        // comes up.
        if (wacheStaunt) playAnimWait(wacheStaunt.get());
        backdrop = wacheStauntBack;
        talker = wacheTalk;
        break;
    default: break;
    }
    // Without a talking figure the line and both pauses are skipped, but the restoring below still
    // runs.
    if (talker) {
        if (backdrop) backdrop->enable();
        // The guard's talker shows itself when his line starts.
        if (type != kCloseupGuard) talker->enable();
        if (delayBefore) delay(delayBefore);
        // The result is not tested: a speech cut short must still reach the restoring, or the
        // scene would stay empty.
        sayLine(talker, key, kPlayRewind, 0, 4);
        if (delayAfter) delay(delayAfter);
        hideLayer(backdrop);
        hideLayer(talker);
    }
    scene.inputEnabled = true;

    // Each area returns to its earlier state, not simply to on; callers that want a figure
    // clickable afterwards switch it on themselves.
    for (size_t i = 0; i < std::size(figures); ++i) setActive(figures[i], figureAreas[i]);
    // Hiding an actor keeps the input flag and showing gives it back, so with
    // both actors in the room input ends off; the callers turn it on.
    if (hero) {
        if (heroShown) hero->show(scene.inputEnabled);
        else hero->hide(scene.inputEnabled);
    }
    if (companion) {
        if (companionShown) companion->show(scene.inputEnabled);
        else companion->hide(scene.inputEnabled);
    }
    // The background first, then the list in its order.
    auto restoreLayer = [&](size_t i) {
        if (!layers[i]) return;
        // Example: a door that was visible is enabled again, while a listed layer that was hidden
        // before and shows now is disabled.
        if (wasShown[i]) layers[i]->enable();
        else if (layers[i]->visible) layers[i]->disable();
    };
    restoreLayer(kBeforeActors);
    for (size_t i = 0; i < std::size(layers); ++i)
        if (i != kBeforeActors) restoreLayer(i);
    // The exits get their own earlier values back, so one that was still closed by the story does
    // not open through a close-up.
    for (size_t i = 0; i < std::size(exits); ++i)
        if (exits[i]) exits[i]->active = exitsOn[i];
    if (repaint) scene.invalidateAll();
}

}  // namespace qzt
