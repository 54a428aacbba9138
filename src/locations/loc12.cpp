// The square with the well at night. Whatever scene is asked for, it is
// scene 91; the well's stage decides what a look into it brings, and in the
// third stage the voices from below answer four looks in pairs of lines.
#include "locations/loc12.h"

#include "engine/actor.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kSquareScene = 91;
constexpr int kForestScene = 42;
constexpr int kForestLocation = 10;
constexpr int kHutScene = 90;
constexpr int kHutLocation = 14;

constexpr int kEventDoor1 = 1;
constexpr int kEventDoor2 = 2;
constexpr int kEventHutDoor = 3;
constexpr int kEventWell = 4;
constexpr int kEventForest = 5;
constexpr int kEventAmbience = 6;
constexpr int kEventSack = 7;

constexpr int kItemSack = 7;

// The well's stages.
constexpr int kWellIdle = 1;
constexpr int kWellTold = 2;
constexpr int kWellSack = 3;
constexpr int kWellLater = 4;

// The voices from below, a pair per look; the counter comes from a saved
// game and is checked before it indexes.
constexpr const char* kLines[] = {"091_ROD_11", "091_ROD_12", "091_ROD_13", "091_ROD_14",
                                  "091_ROD_15", "091_ROD_16", "091_ROD_17", "091_ROD_18"};
constexpr int32_t kLastLook = 4;

}  // namespace

Loc12::Loc12(GameContext& context, int, int fromScene) : Location(context, 12, kSquareScene, fromScene) {
    scene.load("S91", 0xffff);
    getViewObjects();
    owl = loadSfx("Sfx_Owl");
    thunder = loadSfx("Sfx_Thunder");
    thunder2 = loadSfx("Sfx_Thunder2");
    moneyBag = loadSfx("Sfx_MoneyBag");
    bubble = loadSfx("Sfx_Bubble");
    // Out of the hut the square is seen from its door.
    if (from == kHutScene) scene.createBackground(scene.paths->findFile("S91_Back2", "BMP"));
    hutEntry = loadOwnedAnim("S91_RodReinCam");
    hutExit = loadOwnedAnim("S91_RodRausCam");
    wellLayer = scene.getObject("S91_Brunnen");
    rattle1 = obj("S91_RodRuettel1");
    rattle2 = obj("S91_RodRuettel2");
    leanIn = obj("S91_RodBrunnenHin");
    leanOut = obj("S91_RodBrunnenWeg");
    ambienceEvent = std::make_unique<Event>();
    playMusic("Loc10_ForestInDarkness");
    musicReverb(kReverbLivingRoom);
}

Loc12::~Loc12() { shutdown(); }

void Loc12::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc12::onEvent);
    armAmbience(ambienceEvent.get(), 5, 15, kEventAmbience);

    if (wellLayer) wellLayer->enable();
    if (Layer* top = scene.getObject("S91_Top")) top->enable();
    startBack("S91_Heaven");

    area("S91_Door1", kEventDoor1);
    area("S91_Door2", kEventDoor2);
    area("S91_CynDoor", kEventHutDoor);
    area("S91_Wald", kEventForest);
    setLayerEvent(wellLayer, kEventWell);

    if (flag(flagFirstLanding93) == 0) flag(flagWellStage) = kWellLater;

    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kForestScene) {
        arrive(4, 336, 6, 60, 336, 7);
    } else {
        // Out of the hut, and from anywhere else as well.
        if (hutExit) scene.setModal(hutExit.get());
        playEnd(hutExit.get(), kPlayHide);
        arrive(353, 287, 0, 345, 310, 1);
    }
    if (flag(flagWellStage) == kWellTold && scene.inventory) scene.inventory->setItemEvent(kItemSack, kEventSack);
    scene.inputEnabled = true;
}

void Loc12::destroyLocal() { release(ambienceEvent, hutEntry, hutExit, owl, thunder, thunder2, moneyBag, bubble); }

void Loc12::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventDoor1: rattle(246, 317, 4, rattle1, 246, 320, "091_ROD_02"); return;
    case kEventDoor2: rattle(454, 300, 6, rattle2, 454, 305, "091_ROD_03"); return;
    case kEventHutDoor: enterHut(); return;
    case kEventWell: well(); return;
    case kEventForest: leaveForForest(); return;
    case kEventAmbience: ambience(); return;
    case kEventSack: throwSack(); return;
    default: return;  // this location reports no unknown events
    }
}

void Loc12::rattle(int x, int y, int dir, AnimLayer* rattling, int backX, int backY, const char* line) {
    if (!walk(x, y, dir)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(rattling, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    walk(backX, backY, 0);
    heroSay(line);
}

// Back out of the hut he goes in without its film.
void Loc12::enterHut() {
    if (!walk(353, 287, 4)) return;
    if (from != kHutScene) {
        if (hutEntry) scene.setModal(hutEntry.get());
        playEnd(hutEntry.get(), kPlayStay);
    }
    changeScene(kHutScene, kHutLocation);
}

void Loc12::well() {
    switch (flag(flagWellStage)) {
    case kWellIdle:
        if (!walk(369, 337, 0)) return;
        scene.inputEnabled = false;
        lookIntoWell("091_ROD_04", "091_ROD_05", 0);
        backFromWell("091_ROD_06", true);
        return;
    case kWellTold:
        if (!walk(369, 337, 0)) return;
        heroSay("091_ROD_07");
        // Without the sack in hand it is left lying at the clearing.
        if (!scene.inventory || !scene.inventory->has(kItemSack)) flag(flagSackAtClearing) = 1;
        return;
    case kWellSack:
        lookWell(flag(flagWellLooks));
        return;
    case kWellLater:
        if (!walk(369, 337, 0)) return;
        lookIntoWell("091_ROD_04", nullptr, 1500);
        backFromWell("091_ROD_19", false);
        return;
    default:
        return;
    }
}

// The fourth look solves the well and sets the counter back to 3, so that
// later looks alternate between the last two pairs.
void Loc12::lookWell(int32_t looks) {
    if (looks < 1 || looks > kLastLook) return;
    if (!walk(369, 337, 0)) return;
    lookIntoWell(kLines[2 * looks - 2], kLines[2 * looks - 1], 0);
    if (looks == kLastLook) {
        flag(flagWellLooks) = kLastLook - 1;
        flag(flagWellSolved) = 1;
        backFromWell("091_ROD_20", false);
        return;
    }
    flag(flagWellLooks) = looks + 1;
    wellDone();
}

void Loc12::throwSack() {
    if (!walk(369, 337, 0)) return;
    if (hero) hero->hide(scene.inputEnabled);
    if (wellLayer) wellLayer->disable();
    playEnd(leanIn, kPlayStay);
    if (moneyBag) moneyBag->play();
    if (scene.inventory) scene.inventory->remove(kItemSack);
    flag(flagWellStage) = kWellSack;
    delay(3000);
    if (bubble) bubble->play();
    sayLine(nullptr, "091_ROD_08", 0, -1, -1);
    sayLine(nullptr, "091_ROD_09", 0, -1, -1);
    if (leanIn) leanIn->disable();
    playEnd(leanOut, kPlayHide);
    wellDone();
    walk(365, 337, 0);
    heroSay("091_ROD_10");
}

void Loc12::leaveForForest() {
    if (!walk(4, 336, 2)) return;
    flag(flagPath42To91) = 1;
    changeScene(kForestScene, kForestLocation);
}

void Loc12::ambience() {
    AudioBuffer* const sounds[] = {owl.get(), owl.get(), thunder.get(), thunder2.get()};
    playAmbience(sounds[random(1, 4) - 1], 0);
    armAmbience(ambienceEvent.get(), 5, 10, kEventAmbience);
}

// The lines come from inside the well, without a speaking figure.
bool Loc12::lookIntoWell(std::string_view key1, const char* key2, uint32_t ms) {
    if (hero) hero->hide(scene.inputEnabled);
    if (wellLayer) wellLayer->disable();
    playEnd(leanIn, kPlayStay);
    sayLine(nullptr, key1, 0, -1, -1);
    if (key2) sayLine(nullptr, key2, 0, -1, -1);
    else delay(ms);
    if (leanIn) leanIn->disable();
    return playEnd(leanOut, kPlayHide);
}

void Loc12::backFromWell(std::string_view key, bool enableInput) {
    wellDone();
    walk(365, 337, 0);
    if (enableInput) scene.inputEnabled = true;
    heroSay(key);
}

void Loc12::wellDone() {
    if (hero) hero->show(scene.inputEnabled);
    if (wellLayer) wellLayer->enable();
    setActive(wellLayer, true);
}

}  // namespace qzt
