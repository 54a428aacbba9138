// The dragon island. Scene 93 is the beach with the resting dragon, whose
// breath plays on its own timer until he flies the hero back to his
// clearing; scene 98 holds the banner. Any other scene number loads nothing.
#include "locations/loc26.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kBeachScene = 93;
constexpr int kPitScene = 98;
constexpr int kHutScene = 95;
constexpr int kHutLocation = 27;
constexpr int kClearingScene = 58;
constexpr int kClearingLocation = 16;

// Scene 93.
constexpr int kEventHut = 1;
constexpr int kEventSea = 2;
constexpr int kEventForest = 3;
constexpr int kEventTo98 = 4;
constexpr int kEventDragon = 5;
constexpr int kEventBreath = 6;
// Scene 98.
constexpr int kEventTo93 = 10;
constexpr int kEventPit = 11;
constexpr int kEventBanner = 12;
constexpr int kEventItemRemark = 13;
constexpr int kEventAmbience = 1000;

constexpr int kBannerItem = 2;
constexpr int kRemarkItems[] = {9, 11};
// The dragon's frame when he rests, and the one he talks with.
constexpr int kDragonRestFrame = 10;
// Where the hero stands beside the dragon, and the box that counts as there.
constexpr int kDragonX = 553, kDragonY = 350;
// The box reaches 8 left and 10 right of the standing place, 10 above and 8 below it, edges
// included. It has to hold kDragonX and kDragonY, or a click beside the dragon would never count
// as the flight.
constexpr int kAtDragonLeft = 545, kAtDragonRight = 563, kAtDragonTop = 340, kAtDragonBottom = 358;

constexpr const char* kMusic = "Loc26_IslandOfMegophias";

}  // namespace

// One row for each room: its number, what the constructor runs to load it and what start runs to
// open it. scenes() takes its list from the same rows, so a new room needs no second entry there.
constexpr SceneRoom<Loc26> Loc26::kRooms[] = {
    {kBeachScene, &Loc26::loadBeach, &Loc26::startBeach},
    {kPitScene, &Loc26::loadPit, &Loc26::startPit},
};

Loc26::Loc26(GameContext& context, int sceneNo, int fromScene) : Location(context, 26, sceneNo, fromScene) {
    getViewObjects();
    loadRoom(kRooms);
    ambienceEvent = std::make_unique<Event>();
    seagull = loadSfx("Sfx_Seagull");
    wind = loadSfx("Sfx_Wind");
    wind2 = loadSfx("Sfx_Wind2");
    ocean = loadSfxVol("Sfx_Ocean", 70);
    playMusic(kMusic);
    if (ocean) ocean->playLoop();
}

Loc26::~Loc26() {
    shutdown();
    // The same owned members as in destroyLocal: whatever is added to one list has to go into the
    // other.
    release(breathEvent, ambienceEvent, wings, seagull, wind, wind2, ocean);
}

void Loc26::loadBeach() {
    scene.load("S93", 0);
    getViewObjects();
    sea93 = {obj("S93_MeerLO"), obj("S93_MeerLU"), obj("S93_MeerRO")};
    takeoff = obj("S93_DragonTakeoff");
    breath = obj("S93_DragonBreath");
    landing = obj("S93_DragonLanding");
    hutArea = scene.getArea("S93_Huette");
    seaArea = scene.getArea("S93_Meer");
    forestArea = scene.getArea("S93_Wald");
    to98Area = scene.getArea("S93_To98");
    dragonArea = scene.getArea("S93_Dragon");
    wings = loadSfxVol("Sfx_DragonWings", 70);
    // Two wing beats on the flight film, the one at frame 87 louder than the one at 66, 100
    // against 90. The cues hold a bare pointer to wings, so the sound has to outlive any playing
    // of the film.
    if (takeoff) {
        takeoff->addCue({.kind = kCueWithParams, .frame = 66, .sound = wings.get(), .action = kCuePlay,
                         .volume = 90, .x = 0.15f, .z = 0.2f});
        takeoff->addCue({.kind = kCueWithParams, .frame = 87, .sound = wings.get(), .action = kCuePlay,
                         .volume = 100, .z = 0.1f});
    }
    breathEvent = std::make_unique<Event>();
}

void Loc26::loadPit() {
    scene.load("S98", 0);
    getViewObjects();
    pickUp = obj("Gen_RodPickUp");
    flag98 = obj("S98_Fahne");
    sea98 = {obj("S98_MeerL"), obj("S98_MeerR")};
    to93Area = scene.getArea("S98_To93");
    pitArea = scene.getArea("S98_Grube");
}

std::span<const int> Loc26::scenes() {
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

// Everything is switched off first and the background put back, so the room's own start shows just
// what its flags allow. Input is on at the end whichever room ran.
void Loc26::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    enterRoom(kRooms);
    armAmbience(ambienceEvent.get(), 5, 10, kEventAmbience);
    scene.inputEnabled = true;
}

void Loc26::destroyLocal() { release(breathEvent, ambienceEvent, wings, seagull, wind, wind2, ocean); }

void Loc26::startPit() {
    setEventProc(&Loc26::onEvent98);
    for (AnimLayer* sea : sea98)
        if (sea) sea->start(kPlayLoop);
    // The banner waves and takes clicks only while both flags are set. banner() clears
    // flagBannerAt98 when the hero takes it, so it stays away on the next visit.
    if (flag(flagBannerAt98) && flag(flagHarbourStage) && flag98) {
        flag98->playEndEvent(kPlayLoop, 0);
        setLayerEvent(flag98, kEventBanner);
    }
    bindArea(to93Area, kEventTo93);
    bindArea(pitArea, kEventPit);
    if (scene.inventory)
        for (int item : kRemarkItems) scene.inventory->setItemEvent(item, kEventItemRemark);

    // A restored game leaves the hero where he is; otherwise he walks in from the top, whatever
    // scene he came from.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
        return;
    }
    placeAndWalk(385, 156, kDirDown, 388, 170, kDirDown);
}

void Loc26::startBeach() {
    setEventProc(&Loc26::onEvent93);
    bindArea(hutArea, kEventHut);
    bindArea(seaArea, kEventSea);
    // One of the two areas is bound, chosen on entry. The flag is set by the talk in the machine
    // room, so its change shows when the hero next comes to the beach.
    if (flag(flagMegophiasMet)) bindArea(to98Area, kEventTo98);
    else bindArea(forestArea, kEventForest);
    bindArea(dragonArea, kEventDragon);
    for (AnimLayer* sea : sea93)
        if (sea) sea->start(kPlayLoop);

    if (restored) {
        showDragon();
        if (hero) hero->show(scene.inputEnabled);
    } else {
        // The arrivals run on whatever their waits return.
        switch (from) {
        case kPitScene:
            showDragon();
            placeAndWalk(386, 160, kDirDown, 388, 170, kDirDown);
            break;
        case kHutScene:
            showDragon();
            placeAndWalk(79, 231, kDirDown, 93, 260, kDirDownRight);
            break;
        case kClearingScene:
            // The film has to end before the resting dragon is shown, or there would be two of
            // him. The hero then steps from 553, 350 to 512, 355, left of the box that starts at
            // 545, so the next click on the dragon talks and does not fly.
            playRange(landing, kPlayHide, 1, -1);
            showDragon();
            placeAndWalk(kDragonX, kDragonY, kDirUpLeft, 512, 355, kDirLeft);
            break;
        default:
            break;
        }
        if (flag(flagFirstLanding93)) {
            // Cleared before the talk, so the talk is held once even if it breaks off.
            flag(flagFirstLanding93) = 0;
            scene.inputEnabled = false;
            exchange("093_ROD_01", [&] { return sayLine(breath, "093_DRA_01", kPlayRewind, 10, 10); });
            scene.inputEnabled = true;
        }
    }
    // Armed after the arrival, so no breath cuts into the landing or the first talk; the handler
    // arms it again after each breath.
    armAmbience(breathEvent.get(), 10, 20, kEventBreath);
}

void Loc26::showDragon() {
    if (!breath) return;
    breath->showFrame(kDragonRestFrame);
    breath->enable();
}

// The hero shown, placed and walking in, waited for.
void Loc26::placeAndWalk(int x, int y, int dir, int x2, int y2, int dir2) {
    if (!hero) return;
    hero->show(scene.inputEnabled);
    hero->setPosition(x, y, false);
    hero->setDirection(dir);
    walk(x2, y2, dir2);
}

void Loc26::onEvent93(Event& event, int) {
    switch (event.type) {
    case kEventHut:
        // He leaves from the spot where startBeach places him when he comes back from the hut. If
        // the walk fails, the scene stays.
        if (walk(79, 231, kDirUpRight)) changeScene(kHutScene, kHutLocation);
        return;
    case kEventSea: commentHere("093_ROD_03"); return;
    case kEventForest: commentHere("093_ROD_04"); return;
    case kEventTo98:
        if (flag(flagMegophiasMet) && walk(386, 160, kDirUp)) changeScene(kPitScene, location);
        return;
    case kEventDragon: dragon(); return;
    case kEventBreath:
        if (breath) breath->playRangeNoEvent(kPlayStay, 1, kDragonRestFrame);
        armAmbience(breathEvent.get(), 10, 20, kEventBreath);
        return;
    case kEventAmbience: ambience(true); return;
    default: return;
    }
}

void Loc26::onEvent98(Event& event, int) {
    switch (event.type) {
    case kEventTo93:
        if (walk(385, 156, kDirUp)) changeScene(kBeachScene, location);
        return;
    case kEventPit:
        walkAndComment(168, 302, kDirUpRight, "098_ROD_01b");
        // Set whatever became of the walk. In the machine room this flag moves the talk on to the
        // second dialogue.
        flag(flagBannerSeen) = 1;
        return;
    case kEventBanner: banner(); return;
    case kEventItemRemark: commentHere("098_ROD_02"); return;
    case kEventAmbience: ambience(false); return;
    default: return;
    }
}

// The first click brings the hero to the dragon and they talk; a click while
// he stands there is the flight back.
void Loc26::dragon() {
    // Measured before the walk, since after it he stands there in any case. Coming from the
    // clearing he is at 512, 355: 512 is under 545, so he walks over and talks. Now at 553, 350 he
    // is inside the box, and the next click flies.
    const bool atDragon = hero && hero->footX >= kAtDragonLeft && hero->footX <= kAtDragonRight &&
                          hero->footY >= kAtDragonTop && hero->footY <= kAtDragonBottom;
    if (!walk(kDragonX, kDragonY, kDirUpLeft)) return;
    if (atDragon) {
        // The timer stops first, or a breath could start on the hidden layer during the take-off.
        stopTimer(breathEvent.get());
        hideLayer(breath);
        if (hero) hero->hide(scene.inputEnabled);
        playRange(takeoff, kPlayStay, 1, -1);
        changeScene(kClearingScene, kClearingLocation);
        return;
    }
    sayLine(hero, "093_ROD_02", kPlayRewind, 0, 8);
    sayLine(breath, "093_DRA_02", kPlayRewind, kDragonRestFrame, kDragonRestFrame);
}

void Loc26::banner() {
    if (!flag(flagBannerAt98)) return;
    // flagBannerRemark decides what a click does: at 1 he remarks on the banner, at 2 he takes it,
    // and any other value does nothing.
    switch (flag(flagBannerRemark)) {
    case 1:
        // Moved on before the walk, so a remark that is broken off still counts.
        flag(flagBannerRemark) = 2;
        walkAndComment(86, 256, kDirUp, "098_ROD_01");
        return;
    case 2:
        if (!walk(86, 256, kDirUp)) return;
        scene.inputEnabled = false;
        if (hero) hero->hide(scene.inputEnabled);
        // The film is cut after frame 7. Between the halves the banner leaves the scene, enters
        // the inventory and loses its flag, so the three agree by the time the film goes on.
        playRange(pickUp, kPlayStay, 0, 7);
        hideLayer(flag98);
        if (scene.inventory) scene.inventory->add(kBannerItem);
        flag(flagBannerAt98) = 0;
        playRange(pickUp, kPlayHide, 8, -1);
        if (hero) hero->show(scene.inputEnabled);
        scene.inputEnabled = true;
        return;
    default:
        return;
    }
}

// The beach draws a volume for the seagull, also when it has no sound; the
// pit plays the sounds as they were loaded.
void Loc26::ambience(bool beach) {
    switch (random(1, 3)) {
    case 1: {
        const int volume = beach ? random(50, 100) : 0;
        playAmbience(seagull.get(), volume);
        break;
    }
    case 2: playAmbience(wind.get(), 0); break;
    default: playAmbience(wind2.get(), 0); break;
    }
    armAmbience(ambienceEvent.get(), 2, 10, kEventAmbience);
}

}  // namespace qzt
