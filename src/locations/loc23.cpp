// The pirate ship's deck. Whatever scene it is asked for it builds "S102",
// keeping the asked number (103 from the harbour, 102 from the cabin) as its
// scene number, under which its hint countdown is read and saved. Its puzzle
// lives in two flags: which side the boxes stand on, and whether the door
// was opened.
#include "locations/loc23.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kFromHarbour = 100;
constexpr int kFromCabin = 103;
constexpr int kHarbourScene = 100;
constexpr int kHarbourLocation = 8;
constexpr int kCabinScene = 103;
constexpr int kCabinLocation = 24;

constexpr int kEventToHarbour = 1;
constexpr int kEventToCabin = 2;
constexpr int kEventBoxes = 3;
constexpr int kEventCompanion = 4;
constexpr int kEventDoor = 5;

constexpr int kBoxesLeft = 1;
constexpr int kBoxesRight = 2;

}  // namespace

Loc23::Loc23(GameContext& context, int scene, int fromScene) : Location(context, 23, scene, fromScene) {
    getViewObjects();
    this->scene.load("S102", 0);
    getViewObjects();

    escapeFilm = loadOwnedAnim("S102_Escape");
    boardingFilm = loadOwnedAnim("S102_EnterShip");
    boxesLeft = this->scene.getObject("S102_KisteLinks");
    pushLeft = obj("S102_KisteNachLinks");
    pushRight = obj("S102_KisteNachRechts");
    boxesRight = this->scene.getObject("S102_KisteRechts");
    doorClosed = this->scene.getObject("S102_TuerZu");
    doorOpen = this->scene.getObject("S102_TuerOffen");
    rattle = obj("S102_RodRuettel");
    sabDoor = obj("S102_SabTuer");
    sabWalk = obj("SabWalk");

    explosionMisc = loadSfxVol("Sfx_Explosion_Misc2", 80);
    explosionBass = loadSfxVol("Sfx_Explosion_Bass", 80);
    boxPushed = loadSfxVol("Sfx_Box_Pushed", 80);
    boxPushedShort = loadSfxVol("Sfx_Box_Pushed_Short", 80);
    stepLeft = loadSfxVol("Gen_StepLeft", 90);
    stepRight = loadSfxVol("Gen_StepRight", 90);
    doorSlammed = loadSfxVol("Sfx_Door_Slammed", 90);
    woodCreaking = loadSfx("Sfx_Wood_Creaking");
    waterSplash = loadSfxVol("Sfx_WaterSplash", 60);
    metalHit = loadSfx("Sfx_Metal_DoubleHit");
    ocean = loadSfxVol("Sfx_Ocean", 60);

    // The boxes scrape at 80 percent of their sound's rate.
    auto scrape = [](AnimLayer* anim, int frame, const std::unique_ptr<AudioBuffer>& sound) {
        if (anim)
            anim->addCue(
                {.kind = kCueWithParams, .frame = frame, .sound = sound.get(), .action = kCuePlay, .freq = 80});
    };
    soundAt(sabDoor, 13, doorSlammed);
    for (int frame : {3, 14, 25, 38, 49, 60, 73, 85}) soundAt(sabWalk, frame, stepLeft);
    for (int frame : {8, 19, 30, 43, 54, 66, 79, 91}) soundAt(sabWalk, frame, stepRight);
    scrape(pushLeft, 12, boxPushed);
    scrape(pushLeft, 41, boxPushedShort);
    scrape(pushRight, 12, boxPushed);
    AnimLayer* escaping = escapeFilm.get();
    soundAt(escaping, 21, waterSplash);
    soundAt(escaping, 52, woodCreaking);
    soundAt(escaping, 69, woodCreaking);
    soundAt(escaping, 72, waterSplash);
    for (int frame : {81, 93, 102, 113}) {
        soundAt(escaping, frame, woodCreaking);
        soundAt(escaping, frame, waterSplash);
    }
    soundAt(escaping, 133, explosionMisc);
    soundAt(escaping, 135, explosionBass);
    soundAt(rattle, 27, woodCreaking);
    soundAt(rattle, 7, woodCreaking);
    soundAt(rattle, 48, metalHit);

    toHarbourArea = this->scene.getArea("S102_To100");
    toCabinArea = this->scene.getArea("S102_To103");
    playMusic("Loc23_PirateShip");
    musicReverb(kReverbCity);
}

Loc23::~Loc23() {
    shutdown();
    destroyLocal();
}

void Loc23::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc23::onEvent);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (ocean) ocean->playLoop();
    if (from == kFromCabin) escape();
    else if (from == kFromHarbour) buildDeck();
    // Any other origin (only the start option gives one) leaves the deck
    // as it is: no area, the hero hidden.
    scene.inputEnabled = true;
}

void Loc23::destroyLocal() {
    release(escapeFilm, boardingFilm, explosionMisc, explosionBass, boxPushed, boxPushedShort, stepLeft, stepRight,
            doorSlammed, woodCreaking, waterSplash, metalHit, ocean);
}

void Loc23::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventToHarbour: sabSay("102_SAB_05"); return;
    case kEventToCabin: toCabin(); return;
    case kEventBoxes:
        if (flag(flagShipBoxesSide) == kBoxesLeft) pushBoxesRight();
        else pushBoxesLeft();
        return;
    case kEventCompanion: openDoor(); return;
    case kEventDoor: rattleDoor(); return;
    default: return;
    }
}

// The film stays the modal picture until the switch frees it; the way to
// the harbour is taken whatever its wait returned.
void Loc23::escape() {
    if (escapeFilm) {
        scene.setModal(escapeFilm.get());
        playRange(escapeFilm.get(), kPlayStay, 0, -1);
    }
    changeScene(kHarbourScene, kHarbourLocation);
}

// The deck as the two flags leave it; only a new arrival boards.
void Loc23::buildDeck() {
    setLayerEvent(boxesLeft, kEventBoxes);
    setLayerEvent(boxesRight, kEventBoxes);
    bindArea(toHarbourArea, kEventToHarbour);
    bindArea(toCabinArea, kEventToCabin);
    const bool opened = flag(flagShipDoorOpen) != 0;
    if (opened) {
        if (doorOpen) doorOpen->enable();
    } else {
        if (toCabinArea) toCabinArea->active = false;
        if (doorClosed) doorClosed->enable();
        setLayerEvent(doorClosed, kEventDoor);
    }
    if (flag(flagShipBoxesSide) == kBoxesLeft) {
        if (boxesLeft) boxesLeft->enable();
        setActive(boxesLeft, true);
        setActive(doorClosed, false);
    } else {
        if (boxesRight) boxesRight->enable();
        setActive(boxesRight, true);
        if (!opened) setActive(doorClosed, true);
    }

    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
        if (opened) {
            if (sabWalk) {
                sabWalk->enable();
                placeAt(sabWalk, 251, 96, 109, 111);
                sabWalk->showFrame(12);
            }
            setLayerEvent(sabWalk, kEventCompanion);
            blockStrip(kBesideDoorStrip, true);
        } else {
            sabAtDoor();
        }
    } else {
        board();
    }
    if (!opened) blockStrip(kDoorStrip, true);
    if (flag(flagShipBoxesSide) == kBoxesLeft) blockStrip(kBoxesStrip, true);
}

// The climb on board: after the film the hero leaves the actor slot and
// comes over the rail as a plain layer, then walks on as the hero again.
// The step cues go with the hero actor, which the next room replaces.
void Loc23::board() {
    if (boardingFilm) {
        scene.setModal(boardingFilm.get());
        playRange(boardingFilm.get(), kPlayHide, 0, -1);
    }
    sabAtDoor();
    if (!hero) return;
    hero->setPosition(131, 339, false);
    hero->setDirection(kDirUp);
    scene.inputEnabled = false;
    Actor* climber = hero;
    scene.setHero(nullptr);
    scene.insertLayer(climber);
    soundAt(climber, 64, stepLeft);
    soundAt(climber, 70, stepRight);
    placeAt(climber, -89, 167, 1, 184);
    climber->playRangeNoEvent(kPlayLoop, 60, 71);
    moveWait(climber, 46, 86, 29, 80, 30);
    scene.removeLayer(climber);
    scene.setHero(climber);
    climber->show(scene.inputEnabled);
    climber->setPosition(131, 339, false);
    climber->setDirection(kDirUp);
    walk(131, 330, kDirUp);
}

void Loc23::toCabin() {
    if (flag(flagShipBoxesSide) != kBoxesRight) return;
    if (walk(414, 246, kDirUpRight)) changeScene(kCabinScene, kCabinLocation);
}

// Once the hero stands at the boxes the push runs to its end.
void Loc23::pushBoxesRight() {
    if (!walk(357, 244, kDirDownRight)) return;
    moveBoxes(boxesLeft, pushRight, boxesRight, 423, 266);
    flag(flagShipBoxesSide) = kBoxesRight;
    faceAndSay("102_ROD_02");
    blockStrip(kBoxesStrip, false);
    if (flag(flagShipDoorOpen)) {
        if (toCabinArea) toCabinArea->active = true;
    } else {
        setActive(doorClosed, true);
    }
    scene.inputEnabled = true;
}

void Loc23::pushBoxesLeft() {
    if (!walk(414, 241, kDirDownRight)) return;
    moveBoxes(boxesRight, pushLeft, boxesLeft, 363, 247);
    walk(343, 267, kDirDownRight);
    flag(flagShipBoxesSide) = kBoxesLeft;
    faceAndSay("102_ROD_02");
    blockStrip(kBoxesStrip, true);
    if (toCabinArea) toCabinArea->active = false;
    setActive(doorClosed, false);
    scene.inputEnabled = true;
}

// The push itself, with input off: the hero is in the push's film, the
// boxes come to stand on the other side, and he steps out beside them.
void Loc23::moveBoxes(Layer* from, AnimLayer* push, Layer* to, int footX, int footY) {
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    hideLayer(from);
    playEnd(push, kPlayHide);
    if (to) to->enable();
    setActive(to, true);
    if (!hero) return;
    hero->show(scene.inputEnabled);
    hero->setPosition(footX, footY, false);
    hero->setDirection(kDirDownRight);
}

// She opens the door only with the boxes out of the way; once the hero has
// come to her, the walk, the door and her way beside it run to their end.
void Loc23::openDoor() {
    if (flag(flagShipDoorOpen) || flag(flagShipBoxesSide) != kBoxesRight) {
        sabSay("102_SAB_04");
        return;
    }
    if (!walk(315, 355, kDirDownRight)) return;
    scene.inputEnabled = false;
    sabSay("102_SAB_03");
    if (sabWalk) sabWalk->playRangeNoEvent(kPlayLoop, 48, 59);
    moveWait(sabWalk, 290, 140, 86, 151, 20);
    if (sabWalk) {
        sabWalk->showFrame(60);
        sabWalk->playRangeNoEvent(kPlayLoop, 60, 71);
    }
    moveWait(sabWalk, 294, 109, 86, 121, 15);
    if (sabWalk) sabWalk->playRangeNoEvent(kPlayLoop, 72, 83);
    moveWait(sabWalk, 339, 80, 142, 111, 10);
    hideLayer(sabWalk);
    hideLayer(doorClosed);
    playEnd(sabDoor, kPlayHide);
    if (doorOpen) doorOpen->enable();
    if (sabWalk) {
        sabWalk->enable();
        sabWalk->playRangeNoEvent(kPlayLoop, 24, 35);
    }
    moveWait(sabWalk, 311, 96, 86, 111, 10);
    if (sabWalk) sabWalk->playRangeNoEvent(kPlayLoop, 36, 47);
    moveWait(sabWalk, 251, 96, 109, 111, 10);
    if (sabWalk) {
        sabWalk->stop(0);
        sabWalk->showFrame(12);
    }
    setActive(sabWalk, true);
    blockStrip(kBesideDoorStrip, true);
    scene.inputEnabled = true;
    if (toCabinArea) toCabinArea->active = true;
    flag(flagShipDoorOpen) = 1;
}

void Loc23::rattleDoor() {
    if (flag(flagShipBoxesSide) != kBoxesRight || flag(flagShipDoorOpen)) return;
    if (!walk(414, 246, kDirUpRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(rattle, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    faceAndSay("102_ROD_01");
}

void Loc23::sabAtDoor() {
    if (!sabWalk) return;
    sabWalk->enable();
    placeAt(sabWalk, 358, 151, 1, 238);
    sabWalk->showFrame(52);
    setLayerEvent(sabWalk, kEventCompanion);
}

bool Loc23::sabSay(std::string_view key) { return sayLine(nullptr, key, 0, -1, -1); }

void Loc23::blockStrip(const Strip& strip, bool blocked) {
    if (!hero) return;
    if (blocked) hero->blockRect(strip.x0, strip.y0, strip.x1, strip.y1);
    else hero->unblockRect(strip.x0, strip.y0, strip.x1, strip.y1);
}

}  // namespace qzt
