// The prison cell. Entered from the pub the hero is thrown in and loses what
// he carries; back from the window he stands at it with his things. The
// companion's talk has two chains, before and after the window; the last
// stage of the second tells of the grid, and from then on the straw opens it.
#include "locations/loc30.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kFromWindow = 35;
constexpr int kWindowScene = 35, kShaftScene = 36, kCityLocation = 28;

constexpr int kEventDoor = 1;
constexpr int kEventRing1 = 2;
constexpr int kEventRing2 = 3;
constexpr int kEventPlate = 4;
constexpr int kEventWindow = 5;
constexpr int kEventCompanion = 6;
constexpr int kEventStraw = 7;
constexpr int kEventCompanionUp = 8;

constexpr int kGridItem = 15;
constexpr int kGridOpenLast = 41;

}  // namespace

Loc30::Loc30(GameContext& context, int scene, int fromScene) : Location(context, 30, scene, fromScene) {
    this->scene.load("S34", 0xffff);
    getViewObjects();
    jasUp = obj("S34_JasAufsteh");
    jasTalk = obj("S34_JasStehTalk");
    rodKnock = obj("S34_RodKnock");
    strawHeap = this->scene.getObject("S34_Straw");
    winding = loadSfx("Sfx_Winding");
    tock = loadSfx("Sfx_Tock");
    boxPushed = loadSfx("Sfx_Box_Pushed_Short");
    clothes = loadSfx("Sfx_Clothes_Scratched");
    soundAt(rodKnock, 11, tock.get());
    soundAt(rodKnock, 19, tock.get());
    // Back from the window there is no film to play.
    if (from != kFromWindow) {
        reinCam = loadOwnedAnim("S34_RodReinCam");
        knockWet = loadSfx("Sfx_Knock_Wet");
        soundAt(reinCam.get(), 14, tock.get());
        soundAt(reinCam.get(), 24, knockWet.get());
    }
    playMusic("Loc30_PrisionInEndavin");
    musicReverb(kReverbRoom);
}

Loc30::~Loc30() {
    shutdown();
    release(reinCam, winding, tock, boxPushed, clothes, knockWet);
}

void Loc30::destroyLocal() { release(reinCam, winding, tock, boxPushed, clothes, knockWet); }

void Loc30::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc30::onEvent);
    // The two talk at their own pace: a click never cuts a line short.
    scene.globalClickOn = false;
    sun = scene.getObject("S34_Sun");

    // The window comes first, also for a saved game: he stands at it.
    if (from == kFromWindow) {
        if (hero) {
            hero->show(scene.inputEnabled);
            hero->setPosition(182, 290, false);
            hero->setDirection(kDirDown);
        }
        for (Layer* layer : {static_cast<Layer*>(jasTalk), sun, strawHeap})
            if (layer) layer->enable();
    } else if (restored) {
        for (Layer* layer : {sun, strawHeap})
            if (layer) layer->enable();
        if (hero) hero->show(scene.inputEnabled);
        if (jasTalk) jasTalk->enable();
    } else {
        arrive();
    }

    area("S34_Door", kEventDoor);
    area("S34_Ring1", kEventRing1);
    area("S34_Ring2", kEventRing2);
    area("S34_Plate", kEventPlate);
    area("S34_Window", kEventWindow);
    setLayerEvent(strawHeap, kEventStraw);
    setLayerEvent(jasTalk, kEventCompanion);
    scene.inputEnabled = true;
}

void Loc30::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventDoor: knock(); return;
    case kEventRing1:
        if (walk(442, 328, kDirUp)) jasSay("034_JAS_16");
        return;
    case kEventRing2:
        if (walk(456, 331, kDirDownRight)) jasSay("034_JAS_17");
        return;
    case kEventPlate:
        if (walk(454, 339, kDirDownRight)) jasSay("034_JAS_15");
        return;
    case kEventWindow:
        if (!walk(182, 290, kDirUp)) return;
        flag(flagCellWindowUsed) = 1;
        changeScene(kWindowScene, kCityLocation);
        return;
    case kEventCompanion: talkJasper(); return;
    case kEventStraw: straw(); return;
    case kEventCompanionUp: companionUp(); return;
    default: return;
    }
}

void Loc30::jasSay(std::string_view key) { sayLineNoWait(jasTalk, key, kPlayRewind, -1, -1); }

// Her mouth moves over the first five frames and stays where the line ends.
void Loc30::companionComment(std::string_view key) { sayLineNoWait(jasTalk, key, kPlayLoop, 0, 4); }

void Loc30::pair(std::string_view heroKey, std::string_view companionKey) {
    exchange(heroKey, [&] {
        jasSay(companionKey);
        return true;
    });
}

void Loc30::companionFrame0() {
    if (jasTalk) jasTalk->showFrame(0);
}

// Thrown in from the pub: the film, his things gone, and the companion gets
// up while he steps into the cell.
void Loc30::arrive() {
    if (reinCam) {
        scene.setModal(reinCam.get());
        playEnd(reinCam.get(), kPlayHide);
    }
    for (Layer* layer : {static_cast<Layer*>(jasUp), sun, strawHeap})
        if (layer) layer->enable();
    if (scene.inventory) scene.inventory->clear();
    if (hero) {
        hero->show(scene.inputEnabled);
        hero->setPosition(280, 290, false);
        hero->setDirection(kDirDownLeft);
    }
    if (jasUp) jasUp->playEndEvent(kPlayStay, kEventCompanionUp);
    walk(274, 306, kDirDown);
    heroSay("034_ROD_01");
}

void Loc30::companionUp() {
    hideLayer(jasUp);
    jasSay("034_JAS_01");
    if (jasTalk) jasTalk->enable();
    setActive(jasTalk, true);
}

void Loc30::knock() {
    if (!walk(296, 281, kDirUpRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    companionComment("034_JAS_12");
    playEnd(rodKnock, kPlayHide);
    if (hero) {
        hero->show(scene.inputEnabled);
        hero->walkTo(296, 290, 0, kDirDown);
    }
    companionFrame0();
}

void Loc30::straw() {
    if (!walk(229, 315, kDirDownRight)) return;
    if (flag(flagGridHint)) {
        escape();
        return;
    }
    companionComment("034_JAS_13");
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("S34_RodSchautStroh"), kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    companionFrame0();
}

// A missing film of the grid or the shaft is passed over: the way out lies
// only after them.
void Loc30::escape() {
    scene.inputEnabled = false;
    companionComment("034_JAS_14");
    if (hero) hero->hide(scene.inputEnabled);
    hideLayer(strawHeap);
    AnimLayer* opensGrid = obj("S34_RodOpensGrid");
    soundAt(opensGrid, 24, boxPushed.get());
    soundAt(opensGrid, 66, winding.get());
    playRange(opensGrid, kPlayStay, 0, kGridOpenLast);
    if (scene.inventory) scene.inventory->add(kGridItem);
    playRange(opensGrid, kPlayHide, kGridOpenLast + 1, -1);
    companionFrame0();
    sayLineNoWait(nullptr, "034_ROD_12", 0, -1, -1);
    AnimLayer* inShaft = obj("S34_RodInSchacht");
    soundAt(inShaft, 22, clothes.get());
    playEnd(inShaft, kPlayHide);
    scene.inputEnabled = true;
    changeScene(kShaftScene, kCityLocation);
}

void Loc30::talkJasper() {
    if (!walk(357, 300, kDirRight)) return;
    if (flag(flagCellWindowUsed)) secondChain();
    else firstChain();
}

// Each stage is written before its lines.
void Loc30::firstChain() {
    int32_t& stage = flag(flagJasperTalkStage);
    switch (stage) {
    case 1:
        stage = 2;
        pair("034_ROD_02", "034_JAS_02");
        return;
    case 2:
        stage = 3;
        pair("034_ROD_03", "034_JAS_03");
        return;
    case 3:
        switch (random(1, 3)) {
        case 1: pair("034_ROD_04", "034_JAS_04"); return;
        case 2: pair("034_ROD_05", "034_JAS_05"); return;
        default:
            heroSay("034_ROD_06");
            jasSay(random(1, 2) == 1 ? "034_JAS_01" : "034_JAS_06");
            return;
        }
    default: return;
    }
}

void Loc30::secondChain() {
    int32_t& stage = flag(flagJasperTalkStage2);
    switch (stage) {
    case 1:
        stage = 2;
        pair("034_ROD_07", "034_JAS_07");
        return;
    case 2:
        stage = 3;
        pair("034_ROD_08", "034_JAS_08");
        return;
    case 3:
        stage = 4;
        scene.inputEnabled = false;
        heroSay("034_ROD_09");
        sayLine(jasTalk, "034_JAS_09", kPlayLoop, 0, 4);
        jasSay("034_JAS_10");
        scene.inputEnabled = true;
        return;
    case 4:
        flag(flagGridHint) = 1;
        pair("034_ROD_11", "034_JAS_11");
        return;
    default: return;
    }
}

}  // namespace qzt
