// The crystal cave. The puzzle lives only in the six slot flags, so placed
// crystals stay where they are across scenes and saved games; a slot flag
// that holds no crystal number (a damaged save) counts as an empty slot.
#include "locations/loc22.h"

#include "engine/actor.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <string>

namespace qzt {

namespace {

constexpr int kCaveScene = 81;
constexpr int kStoneScene = 1081;
constexpr int kMineScene = 79;
constexpr int kMineLocation = 21;
constexpr int kOpenedScene = 89;
constexpr int kOpenedLocation = 9;

// Event numbers; the crystal items raise their own numbers, 17 to 22.
constexpr int kEventToStone = 1;
constexpr int kEventToMine = 2;
constexpr int kEventToCave = 3;
constexpr int kEventBigStone = 4;
constexpr int kEventTakeFirst = 10;  // + slot
constexpr int kEventNecklace = 30;

constexpr int kItemNecklace = 16;
constexpr int kFirstCrystal = 17;
constexpr int kLastCrystal = 22;

// The clock positions of the slots, 0 to 5.
constexpr const char* kClock[] = {"12", "02", "04", "06", "08", "10"};
// The crystals the slots must hold, in slot order.
constexpr int kSolution[] = {21, 22, 17, 18, 20, 19};

std::string slotName(const char* prefix, int slot) { return std::string(prefix) + kClock[slot] + "Uhr"; }

}  // namespace

constexpr SceneRoom<Loc22> Loc22::kRooms[] = {
    {kCaveScene, &Loc22::loadCave, &Loc22::startCave},
    {kStoneScene, &Loc22::loadStone, &Loc22::startStone},
};

Loc22::Loc22(GameContext& context, int scene, int fromScene) : Location(context, 22, scene, fromScene) {
    getViewObjects();
    loadRoom(kRooms);
    playMusic("Loc22_CrystalCave");
    musicReverb(kReverbHangar);
}

Loc22::~Loc22() {
    shutdown();
    release(enterFilm, exitFilm, toStoneFilm, dangerStrings, doorOpened, mobileDown, stoneSound);
}

void Loc22::loadCave() {
    scene.load("S81", 0xffff);
    getViewObjects();
    enterFilm = loadOwnedAnim("S81_Enter");
    exitFilm = loadOwnedAnim("S81_Exit");
    toStoneFilm = loadOwnedAnim("S81_To1081");
    for (int k = 0; k < kSlots; ++k) caveSlotLayers[k] = scene.getObject(slotName("S81_Stone", k));
}

void Loc22::loadStone() {
    scene.load("S1081", 0xffff);
    getViewObjects();
    bigStone = obj("S1081_BigStone");
    for (int k = 0; k < kSlots; ++k) slotAnims[k] = obj(slotName("S1081_Rod", k));
    restingHand = obj("S1081_RodStreich");
    for (int k = 0; k < kSlots; ++k) slotLayers[k] = scene.getObject(slotName("S1081_Stone", k));
    dangerStrings = loadSfx("Sfx_DangerStringsHigh");
    doorOpened = loadSfx("Sfx_Door_Opened");
    mobileDown = loadSfx("Sfx_MobileDown");
    stoneSound = loadSfx("Sfx_BigStone");
    for (AnimLayer* hand : slotAnims) soundAt(hand, 27, doorOpened);
    for (int frame : {1, 11, 21, 31, 41, 51}) soundAt(bigStone, frame, stoneSound);
}

std::span<const int> Loc22::scenes() {
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

void Loc22::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc22::onEvent);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    enterRoom(kRooms);
    scene.inputEnabled = true;
}

void Loc22::destroyLocal() { release(enterFilm, exitFilm, toStoneFilm, dangerStrings, doorOpened, mobileDown, stoneSound); }

void Loc22::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventToStone: leave(409, 318, kDirUpRight, toStoneFilm.get(), kStoneScene, location); return;
    case kEventToMine: leave(209, 332, kDirUp, exitFilm.get(), kMineScene, kMineLocation); return;
    case kEventToCave: changeScene(kCaveScene, location); return;
    case kEventBigStone: touchStone(); return;
    case kEventNecklace: breakNecklace(); return;
    default:
        if (event.type >= kEventTakeFirst && event.type < kEventTakeFirst + kSlots) takeCrystal(event.type - kEventTakeFirst);
        else if (event.type >= kFirstCrystal && event.type <= kLastCrystal) placeCrystal(event.type);
        return;
    }
}

// The crystals already set are seen from afar; the films of the way in and
// out belong to the cave as it was found, with every slot empty.
void Loc22::startCave() {
    area("S81_To1081", kEventToStone);
    area("S81_To79", kEventToMine);
    for (int k = 0; k < kSlots; ++k)
        if (crystalIn(k) && caveSlotLayers[k]) caveSlotLayers[k]->enable();
    flag(flagCrystalCaveReached) = 1;
    if (!hero) return;
    if (restored) {
        hero->show(scene.inputEnabled);
    } else if (from == kStoneScene) {
        arrive(409, 318, kDirUpRight, 390, 330, kDirDownLeft);
    } else {
        if (!anyPlaced() && enterFilm) {
            scene.setModal(enterFilm.get());
            playEnd(enterFilm.get(), kPlayHide);
        }
        hero->setPosition(209, 341, false);
        hero->setDirection(kDirDownRight);
        if (flag(flagCrystalCaveGreeting)) {
            walk(220, 350, kDirUpRight);
            delay(1000);
            heroSay("081_ROD_01");
            flag(flagCrystalCaveGreeting) = 0;
        } else {
            hero->walkTo(220, 350, 0, kDirUpRight);
        }
    }
}

// The close view has no hero of its own: the hand at the stone is his.
void Loc22::startStone() {
    if (bigStone) bigStone->enable();
    setLayerEvent(bigStone, kEventBigStone);
    if (restingHand) restingHand->enable();
    for (int k = 0; k < kSlots; ++k) {
        if (!crystalIn(k) || !slotLayers[k]) continue;
        slotLayers[k]->enable();
        setLayerEvent(slotLayers[k], kEventTakeFirst + k);
    }
    setCrystalEvents();
    if (scene.inventory) scene.inventory->setItemEvent(kItemNecklace, kEventNecklace);
    area("S1081_To81", kEventToCave);
}

void Loc22::leave(int x, int y, int dir, AnimLayer* film, int toScene, int toLocation) {
    if (!walk(x, y, dir)) return;
    if (!anyPlaced() && film) {
        // It stays the modal picture until the switch frees it.
        scene.setModal(film);
        playEnd(film, kPlayStay);
    }
    changeScene(toScene, toLocation);
}

void Loc22::touchStone() {
    if (random(1, 2) == 2) {
        sayLineNoWait(nullptr, "1081_ROD_03", 0, -1, -1);
        return;
    }
    scene.inputEnabled = false;
    sayLineNoWait(nullptr, "1081_ROD_01", 0, -1, -1);
    playEnd(restingHand, kPlayRewind);
    scene.inputEnabled = true;
}

void Loc22::breakNecklace() {
    scene.inputEnabled = false;
    sayLineNoWait(nullptr, "1081_ROD_04", 0, -1, -1);
    if (mobileDown) mobileDown->play();
    if (InventoryBar* bar = scene.inventory.get()) {
        bar->remove(kItemNecklace);
        for (int item : {17, 18, 19, 20}) {
            bar->add(item);
            delay(100);
        }
        bar->add(22);
    }
    setCrystalEvents();
    scene.inputEnabled = true;
}

// The first empty slot takes the crystal; with all six taken only the
// solution is looked at and the item stays in the bar. The waits run on
// regardless of their results.
void Loc22::placeCrystal(int item) {
    scene.inputEnabled = false;
    int slot = 0;
    while (slot < kSlots && crystalIn(slot)) ++slot;
    if (slot < kSlots) {
        takeRemarkDue = 1;
        hideLayer(restingHand);
        if (scene.inventory) scene.inventory->remove(item);
        playRange(slotAnims[slot], kPlayHide, 1, -1);
        if (restingHand) restingHand->enable();
        if (slotLayers[slot]) slotLayers[slot]->enable();
        setLayerEvent(slotLayers[slot], kEventTakeFirst + slot);
        if (item >= kFirstCrystal && item <= kLastCrystal)
            playRange(bigStone, kPlayStay, stoneFrom[item - kFirstCrystal], stoneTo[item - kFirstCrystal]);
        *crystalSlotFlag(ctx.state, slot) = item;
    }
    bool solved = true;
    for (int k = 0; k < kSlots; ++k) solved = solved && *crystalSlotFlag(ctx.state, k) == kSolution[k];
    if (solved) {
        if (dangerStrings) dangerStrings->play();
        playEnd(bigStone, kPlayStay);
        changeScene(kOpenedScene, kOpenedLocation);
    }
    scene.inputEnabled = true;
}

// The remark comes with the first take after each placement (and after the
// scene was built), not with every take.
void Loc22::takeCrystal(int slot) {
    scene.inputEnabled = false;
    hideLayer(restingHand);
    hideLayer(slotLayers[slot]);
    if (takeRemarkDue) {
        sayLineNoWait(nullptr, "1081_ROD_02", 0, -1, -1);
        takeRemarkDue = 0;
    }
    playRange(slotAnims[slot], kPlayHide, 31, 1);
    if (restingHand) restingHand->enable();
    const int item = crystalIn(slot);
    if (item && scene.inventory) scene.inventory->add(item);
    setCrystalEvents();
    *crystalSlotFlag(ctx.state, slot) = 0;
    scene.inputEnabled = true;
}

bool Loc22::anyPlaced() {
    for (int k = 0; k < kSlots; ++k)
        if (crystalIn(k)) return true;
    return false;
}

void Loc22::setCrystalEvents() {
    if (!scene.inventory) return;
    for (int item = kFirstCrystal; item <= kLastCrystal; ++item) scene.inventory->setItemEvent(item, item);
}

int Loc22::crystalIn(int slot) {
    const int32_t* held = crystalSlotFlag(ctx.state, slot);
    return held && *held >= kFirstCrystal && *held <= kLastCrystal ? *held : 0;
}

}  // namespace qzt
