// The mine. Each scene has its own description, "S71" to "S80", and only the
// objects of the scene being built are taken; event numbers are grouped by
// scene, (scene - 70) * 10 + n. The drill machine's state lives in the story
// flags, so that start can rebuild rubble, walk block, exit and tinder.
#include "locations/loc21.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <climits>

namespace qzt {

namespace {

constexpr int kFirstScene = 71, kLastScene = 80;
constexpr int kGateScene = 69, kGateLocation = 19;
constexpr int kCaveScene = 81, kCaveLocation = 22;

constexpr int kEventToGate = 10;
constexpr int kEventShovel = 13;
constexpr int kEventFeelWall = 22;
constexpr int kEventMachine73 = 33;
constexpr int kEventLever73 = 34;
constexpr int kEventStone73 = 35;
constexpr int kEventPoints = 45;
constexpr int kEventShovelOnPoints = 46;
constexpr int kEventDrive76 = 62;
constexpr int kEventDrill76 = 63;
constexpr int kEventTinder = 64;
constexpr int kEventToCave = 91;
constexpr int kEventDrive79 = 93;
constexpr int kEventDrill79 = 94;
constexpr int kEventWall80 = 101;
constexpr int kEventPickAxe = 102;
constexpr int kEventLooseStone = 103;
constexpr int kEventPickAxeUsed = 104;
constexpr int kEventShovelUsed = 105;
// Lies outside the scene scheme, above the highest scene number in use, 105, since the drip is
// armed in whichever mine scene is built. The others follow it: 94 is (79 - 70) * 10 + 4.
constexpr int kEventDrip = 200;

constexpr int kPickAxeItem = 9;
constexpr int kShovelItem = 11;
constexpr int kHotStoneItem = 23;
constexpr int kTinderItem = 26;

// Where the machine stands.
constexpr int kDrillAt73 = 1, kDrillAt76 = 2, kDrillAt79 = 3;
// The stone of 80.
constexpr int kStoneInWall = 1, kStoneLoose = 2, kStoneTaken = 3;
// AnimLayer::stop's state that ends a loop at the end of its range.
constexpr int kEndLoop = 11;
// A drill site.
constexpr int kSiteUntouched = 1, kSiteDrilledOnce = 2, kSiteThrough = 3;

// The rock in front of 79 until it is drilled through.
struct Block {
    int x0, y0, x1, y1;
};
// setUpScene blocks this rectangle and drillLever unblocks it; both read the corners from here, so
// the two calls cannot drift apart.
constexpr Block kBlock79{414, 200, 639, 359};

// Ties a named area to the event it raises. A number used here needs a row in kPassages or
// kRemarks or a case in onEvent, or a click on the area does nothing. "S79_To81" is absent because
// it is bound only once the rock is drilled through.
struct AreaEvent {
    int scene;
    const char* name;
    int event;
};
constexpr AreaEvent kAreas[] = {
    {71, "S71_To69", 10}, {71, "S71_To74", 11}, {71, "S71_Wall", 12},
    {72, "S72_To73", 20}, {72, "S72_To74", 21}, {72, "S72_Wall", 22},
    {73, "S73_To72", 30}, {73, "S73_To75", 31}, {73, "S73_Wall", 32},
    {74, "S74_To71", 40}, {74, "S74_To72", 41}, {74, "S74_To75", 42}, {74, "S74_To77", 43}, {74, "S74_Wall", 44},
    {75, "S75_To73", 50}, {75, "S75_To74", 51}, {75, "S75_To76", 52}, {75, "S75_Wall", 53},
    {76, "S76_To75", 60}, {76, "S76_Wall", 61},
    {77, "S77_To74", 70}, {77, "S77_To78", 71}, {77, "S77_To80", 72}, {77, "S77_Wall", 73},
    {78, "S78_To77", 80}, {78, "S78_To79", 81}, {78, "S78_Wall", 82},
    {79, "S79_To78", 90}, {79, "S79_Wall", 92},
    {80, "S80_To77", 100}, {80, "S80_Wall", 101},
};

// The passages inside the mine: the walk to the exit, then the next scene.
struct Passage {
    // The point is in the scene being left and must agree with the arrival row for the way back:
    // event 40 leaves 74 at (621, 216), and the row for 74 coming from 71 places the hero at that
    // same spot.
    int event;
    int x, y, dir;
    int toScene;
};
constexpr Passage kPassages[] = {
    {11, 85, 228, 4, 74},  {21, 130, 220, 4, 74}, {51, 73, 204, 4, 74},  {70, 10, 231, 2, 74},
    {20, 473, 224, 4, 73}, {50, 348, 200, 4, 73}, {30, 189, 220, 4, 72}, {41, 211, 180, 4, 72},
    {31, 533, 228, 4, 75}, {42, 466, 176, 5, 75}, {60, 213, 208, 4, 75}, {40, 621, 216, 5, 71},
    {43, 10, 228, 2, 77},  {80, 47, 221, 2, 77},  {100, 153, 220, 4, 77}, {52, 635, 263, 6, 76},
    {71, 318, 208, 4, 78}, {90, 207, 208, 4, 78}, {72, 630, 216, 4, 80}, {81, 624, 257, 6, 79},
};

struct Remark {
    int event;
    int x, y, dir;
    const char* line;
};
constexpr Remark kRemarks[] = {
    {12, 330, 298, 4, "071_ROD_02"}, {32, 323, 292, 4, "073_ROD_01"}, {44, 345, 220, 4, "074_ROD_02"},
    {53, 207, 268, 4, "075_ROD_01"}, {61, 343, 308, 4, "076_ROD_01"}, {73, 453, 268, 4, "077_ROD_01"},
    {82, 322, 276, 4, "078_ROD_01"}, {92, 331, 292, 4, "079_ROD_01"},
};

// Entry by origin: placed, then walking on without a wait.
constexpr Arrival kArrivals[] = {
    {71, 74, 85, 228, 0, 97, 275, 0},          {71, kAnyOrigin, 630, 310, 2, 541, 310, 2},
    {72, 74, 130, 220, 0, 145, 267, 0},        {72, 73, 473, 224, 0, 436, 272, 1},
    {73, 75, 533, 228, 0, 478, 288, 1},        {73, 72, 189, 220, 0, 186, 259, 0},
    {74, 71, 621, 216, 0, 592, 237, 1},        {74, 72, 211, 180, 0, 234, 205, 0},
    {74, 75, 466, 176, 0, 449, 208, 1},        {74, 77, 10, 228, 6, 70, 247, 7},
    {75, 76, 635, 263, 2, 548, 271, 2},        {75, 74, 73, 204, 0, 89, 267, 0},
    {75, 73, 348, 200, 0, 335, 261, 0},        {76, kAnyOrigin, 213, 208, 0, 200, 260, 0},
    {77, 80, 630, 216, 0, 579, 271, 1},        {77, 78, 318, 208, 0, 325, 251, 0},
    {77, 74, 10, 231, 6, 115, 280, 7},         {78, 79, 624, 257, 2, 529, 277, 2},
    {78, 77, 47, 221, 6, 110, 263, 7},         {79, 81, 561, 216, 0, 503, 281, 1},
    {79, 78, 207, 208, 0, 196, 267, 0},        {80, kAnyOrigin, 153, 220, 0, 166, 272, 0},
};

// The machine's winding noise moving away along its rails.
struct DrillCue {
    int frame, volume;
    float x, z;
};
// One cue every 12 frames, from 1 to 85. The volume peaks at 100 on frame 13 and then drops to 30,
// while z grows from 0.1 to 0.4.
constexpr DrillCue kDrillCues[] = {
    {1, 90, 0.1f, 0.1f},   {13, 100, 0.0f, 0.1f}, {25, 80, -0.1f, 0.15f}, {37, 70, -0.1f, 0.2f},
    {49, 60, -0.1f, 0.25f}, {61, 50, -0.1f, 0.3f}, {73, 40, -0.1f, 0.35f}, {85, 30, -0.1f, 0.4f},
};

void enable(Layer* layer) {
    if (layer) layer->enable();
}

void play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

}  // namespace

Loc21::Loc21(GameContext& context, int scene, int fromScene) : Location(context, 21, scene, fromScene) {
    this->scene.load(formatKey("S%d", sceneNumber), 0xffff);
    getViewObjects();
    // These sounds must be loaded before takeObjects, which hands them to animation frames;
    // attached earlier, the cues would be given empty pointers.
    sfxWinding = loadSfx("Sfx_Winding");
    sfxDrill = loadSfx("Sfx_Drill");
    sfxDoorOpened = loadSfx("Sfx_Door_Opened");
    sfxDragonWings = loadSfx("Sfx_DragonWings");
    sfxExplosion = loadSfx("Sfx_Explosion_Bass2");
    sfxDrip = loadSfx("Sfx_Drip");
    // The timer object has to exist before armAmbience below is given its raw pointer.
    dripTimer = std::make_unique<Event>();
    takeObjects();
    // Its first interval is at least five seconds: start has installed the
    // procedure long before it can fire.
    armAmbience(dripTimer.get(), 5, 15, kEventDrip);
    playMusic("Loc21_DwarvesMine");
    // The mine's music has the room but no send of its own.
    if (music)
        music->setReverb(kReverbSewerPipe.environment, kReverbSewerPipe.wet, kReverbSewerPipe.decay,
                         kReverbSewerPipe.damping);
}

Loc21::~Loc21() {
    // The drill cues and the drip timer were passed on as raw pointers, so what they point to is
    // released only after shutdown.
    shutdown();
    destroyLocal();
}

// Fills just the members the current scene uses. Code shared between scenes, such as showSchutt or
// placeGrip, therefore tests its layers before touching them.
void Loc21::takeObjects() {
    switch (sceneNumber) {
    case 71:
        rodTakesShovel = obj("S71_RodTakesShovel");
        shovel = scene.getObject("S71_Shovel");
        return;
    case 72:
        rodFeelsWall = obj("S72_RodFeelsWall");
        return;
    case 73:
        rodUsesGloom = obj("S73_RodUsesGloom");
        drill73 = obj("S73_Drill");
        lever73Layer = scene.getObject("S73_Hebel");
        rodGreif = obj("Gen_RodGreif");
        smallSteam = obj("Gen_SmallSteam");
        sfxWaterSplash = loadSfxVol("Sfx_WaterSplash", 60);
        soundAt(rodUsesGloom, 41, sfxWaterSplash);
        addDrillCues(drill73);
        soundAt(smallSteam, 2, sfxDragonWings);
        soundAt(rodGreif, 11, sfxDoorOpened);
        return;
    case 74:
        pointsLever = obj("S74_Hebel");
        rodUsesPoints = obj("S74_RodUsesWeiche");
        rodLooksAtPoints = obj("S74_RodLooksWeiche");
        return;
    case 76:
    // Both drill sites are built from the same "Gen_" animations, which is what lets driveLever
    // and drillLever serve either scene with a single bool. The tinder and the film of picking it
    // up belong to 76 alone.
    case 79:
        if (sceneNumber == 76) {
            tinder = scene.getObject("S76_Zunder");
            rodPickUp = obj("Gen_RodPickUp");
        }
        drillLeaves = obj("Gen_DrillLeaves");
        drillDrills = obj("Gen_DrillDrills");
        schutt = obj("Gen_Schutt");
        schutt2 = obj("Gen_Schutt2");
        rodGreif = obj("Gen_RodGreif");
        smallSteam = obj("Gen_SmallSteam");
        addDrillCues(drillLeaves);
        soundAt(drillDrills, 1, sfxDrill);
        // The frames are spread over both drillings: in schutt, 10 falls in the first range, 0 to
        // 19, and 20 and 30 in the second, which begins at 20. In schutt2, 20 closes the first
        // range and 33 lies in the second, from 21 on.
        for (int frame : {10, 20, 30}) soundAt(schutt, frame, sfxExplosion);
        for (int frame : {20, 33}) soundAt(schutt2, frame, sfxExplosion);
        soundAt(rodGreif, 8, sfxDoorOpened);
        soundAt(smallSteam, 2, sfxDragonWings);
        return;
    case 80:
        rodHacks = obj("S80_RodHacks");
        gloomOnFloor = scene.getObject("S80_GloomOnFloor");
        rodTakesPickAxe = obj("S80_RodTakesPickAxe");
        rodTakesStone = obj("S80_RodTakesStone");
        rodTriesTake = obj("S80_RodTriesTake");
        pickAxe = scene.getObject("S80_PickAxe");
        sfxHack = loadSfx("Sfx_Work_Hack2");
        sfxSizzle = loadSfx("Sfx_Sizzle");
        soundAt(rodHacks, 36, sfxHack);
        soundAt(rodTriesTake, 9, sfxSizzle);
        return;
    default:
        return;
    }
}

void Loc21::addDrillCues(AnimLayer* anim) {
    if (!anim) return;
    for (const DrillCue& c : kDrillCues)
        anim->addCue({.kind = kCueWithParams, .frame = c.frame, .sound = sfxWinding.get(), .action = kCuePlay,
                      .volume = c.volume, .x = c.x, .y = 0.0f, .z = c.z});
}

// The same bounds start tests before it calls setUpScene.
std::span<const int> Loc21::scenes() { return sceneRange<kFirstScene, kLastScene>(); }

// disableAll has to come before setUpScene, or it would switch off again what the flags have just
// put in place. The hero enters after that, so the block in 79 already stands when he starts
// walking. After a restore he is only shown, not placed by the arrival table.
void Loc21::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    enable(scene.background);
    setEventProc(&Loc21::onEvent);
    if (sceneNumber >= kFirstScene && sceneNumber <= kLastScene) setUpScene();
    if (restored) {
        showHero();
    } else {
        enter();
    }
    scene.inputEnabled = true;
}

void Loc21::destroyLocal() {
    release(sfxWinding, sfxDrill, sfxDoorOpened, sfxDragonWings, sfxExplosion, sfxDrip, sfxWaterSplash, sfxHack,
            sfxSizzle, dripTimer);
}

// Derives the scene from the story flags and the inventory alone, so whatever a handler changes on
// the spot must also be written to one of them, or it is undone at the next visit.
void Loc21::setUpScene() {
    for (const AreaEvent& a : kAreas)
        if (a.scene == sceneNumber) area(a.name, a.event);
    InventoryBar* bar = scene.inventory.get();
    switch (sceneNumber) {
    case 71:
        // The inventory itself records that the shovel was taken; there is no separate flag. The
        // pick-axe in 80 works the same way.
        if (bar && !bar->has(kShovelItem)) {
            enable(shovel);
            setLayerEvent(shovel, kEventShovel);
        }
        return;
    case 73:
        if (bar) bar->setItemEvent(kHotStoneItem, kEventStone73);
        // Machine and lever can be seen and clicked here only while the machine stands in 73; once
        // lever73 has sent it off, later visits find neither.
        if (flag(flagDrillPosition) == kDrillAt73) {
            enable(drill73);
            setLayerEvent(drill73, kEventMachine73);
            enable(lever73Layer);
            setLayerEvent(lever73Layer, kEventLever73);
        }
        return;
    case 74:
        enable(pointsLever);
        setLayerEvent(pointsLever, kEventPoints);
        // Frame 10 is the lever in its thrown position: throwPoints runs it from 10 to 0 when it
        // sets the points straight again.
        if (pointsLever && flag(flagRailSwitch)) pointsLever->showFrame(10);
        if (bar) bar->setItemEvent(kShovelItem, kEventShovelOnPoints);
        return;
    case 76:
        if (schutt) showSchutt(siteStage(false));
        if (flag(flagDrillPosition) == kDrillAt76) {
            enable(drillLeaves);
            area("S76_DriveLever", kEventDrive76);
            area("S76_DrillLever", kEventDrill76);
        }
        // Set when the second drilling brings the tinder down and cleared by takeTinder, so it
        // lies here only between those two events.
        if (siteRubble(false)) {
            setLayerEvent(tinder, kEventTinder);
            enable(tinder);
        }
        return;
    case 79: {
        if (schutt) showSchutt(siteStage(true));
        const int stage = siteStage(true);
        // The block goes up at stages 1 and 2, the exit to the cave at 3. drillLever makes the
        // same switch while the hero is in the scene, so a change to one must be made in the
        // other.
        if ((stage == kSiteUntouched || stage == kSiteDrilledOnce) && hero)
            hero->blockRect(kBlock79.x0, kBlock79.y0, kBlock79.x1, kBlock79.y1);
        if (stage == kSiteThrough) area("S79_To81", kEventToCave);
        if (flag(flagDrillPosition) == kDrillAt79) {
            enable(drillLeaves);
            area("S79_DriveLever", kEventDrive79);
            area("S79_DrillLever", kEventDrill79);
        }
        return;
    }
    case 80:
        if (bar) {
            if (!bar->has(kPickAxeItem)) {
                enable(pickAxe);
                setLayerEvent(pickAxe, kEventPickAxe);
            }
            bar->setItemEvent(kPickAxeItem, kEventPickAxeUsed);
            bar->setItemEvent(kShovelItem, kEventShovelUsed);
        }
        // The stone lies on the floor at stage 2 only: at 1 it is still in the wall, at 3 the hero
        // has taken it.
        if (flag(flagStone80Stage) == kStoneLoose) {
            enable(gloomOnFloor);
            setLayerEvent(gloomOnFloor, kEventLooseStone);
        }
        return;
    default:
        return;
    }
}

// Coming from 74 into 71, the hero is placed at (85, 228) and walks on to (97, 275). Coming from
// the gate he falls to the row for any origin and starts at (630, 310), where the walk to the gate
// ends.
void Loc21::enter() {
    // No row: the hero stays hidden.
    arriveByTable(kArrivals);
}

// A stage from a saved game outside 1 to 3 shows no rubble.
void Loc21::showSchutt(int stage) {
    if (!schutt || !schutt2 || stage < kSiteUntouched || stage > kSiteThrough) return;
    schutt->enable();
    schutt2->enable();
    // These are the frames at which the second drilling picks up, 20 for schutt and 21 for
    // schutt2, so rubble rebuilt on a later visit continues without a jump. Stage 3 shows 40 and
    // 43, the frames where the second drilling in 79 ends.
    if (stage == kSiteDrilledOnce) {
        schutt->showFrame(20);
        schutt2->showFrame(21);
    } else if (stage == kSiteThrough) {
        schutt->showFrame(40);
        schutt2->showFrame(43);
    }
}

// Returns a reference into the story state, so assigning to the result changes the flag itself.
// Slots 0 and 1 are the stage and the rubble of 76, slots 2 and 3 those of 79.
int32_t& Loc21::siteStage(bool atScene79) { return *drillSiteFlag(ctx.state, atScene79 ? 2 : 0); }
int32_t& Loc21::siteRubble(bool atScene79) { return *drillSiteFlag(ctx.state, atScene79 ? 3 : 1); }

// Events with a handler of their own are cases; the rest are looked up in the tables, passages
// first. Event 12 has no passage row, so remark finds it and has "071_ROD_02" said. A number in
// neither table is ignored.
void Loc21::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventToGate:
        if (walk(630, 310, kDirRight)) changeScene(kGateScene, kGateLocation);
        return;
    case kEventToCave: toCrystalCave(); return;
    case kEventFeelWall: actAt(286, 291, kDirUpRight, rodFeelsWall, "072_ROD_01"); return;
    case kEventShovel: takeShovel(); return;
    case kEventMachine73:
        walkAndComment(514, 327, kDirUpLeft, flag(flagStone73) ? "073_ROD_02" : "073_ROD_03");
        return;
    case kEventLever73: lever73(); return;
    case kEventStone73: setStone73(); return;
    case kEventPoints: actAt(240, 231, kDirLeft, rodLooksAtPoints, "074_ROD_01"); return;
    case kEventShovelOnPoints: throwPoints(); return;
    case kEventDrive76: driveLever(false); return;
    case kEventDrill76: drillLever(false); return;
    case kEventTinder: takeTinder(); return;
    case kEventDrive79: driveLever(true); return;
    case kEventDrill79: drillLever(true); return;
    case kEventWall80: wall80(); return;
    case kEventPickAxe: takePickAxe(); return;
    case kEventLooseStone: touchStone(); return;
    case kEventPickAxeUsed: hackStone(); return;
    case kEventShovelUsed: digStone(); return;
    case kEventDrip: ambience(); return;
    default:
        if (!passage(event.type)) remark(event.type);
        return;
    }
}

// True means that a row was found, not that the hero got there. Event 52 gives go the point (635,
// 263), direction 6 and scene 76.
bool Loc21::passage(int event) {
    for (const Passage& p : kPassages) {
        if (p.event != event) continue;
        go(p.x, p.y, p.dir, p.toScene);
        return true;
    }
    return false;
}

bool Loc21::remark(int event) {
    for (const Remark& r : kRemarks) {
        if (r.event != event) continue;
        walkAndComment(r.x, r.y, r.dir, r.line);
        return true;
    }
    return false;
}

// Input stays off: the location changes.
void Loc21::toCrystalCave() {
    scene.inputEnabled = false;
    // The result is not tested, unlike that of the walk to the gate: the change of scene follows
    // even if the walk is cut short.
    walk(561, 216, kDirUp);
    changeScene(kCaveScene, kCaveLocation);
}

// The hero walks up, plays his own film in his place and says his line.
void Loc21::actAt(int x, int y, int dir, AnimLayer* film, std::string_view line) {
    if (!walk(x, y, dir)) return;
    hideHero();
    playEnd(film, kPlayHide);
    showHero();
    faceAndSay(line);
}

// Every caller brings him back with showHero once the film that stands in for him is over; a
// return between the two would leave him missing from the scene.
void Loc21::hideHero() {
    if (hero) hero->hide(scene.inputEnabled);
}

void Loc21::showHero() {
    if (hero) hero->show(scene.inputEnabled);
}

void Loc21::takeShovel() {
    if (!walk(251, 279, kDirUpRight)) return;
    hideHero();
    hideLayer(shovel);
    // Added before the film, so the shovel is his however the film ends. It needs no event here,
    // because the scenes where it is used, 74 and 80, set one when they are built; the pick-axe is
    // used where it is found and gets its event at once.
    if (scene.inventory) scene.inventory->add(kShovelItem);
    playEnd(rodTakesShovel, kPlayHide);
    showHero();
    faceAndSay("071_ROD_01");
}

void Loc21::takePickAxe() {
    if (!walk(346, 300, kDirUpRight)) return;
    hideHero();
    hideLayer(pickAxe);
    if (scene.inventory) scene.inventory->add(kPickAxeItem);
    playEnd(rodTakesPickAxe, kPlayHide);
    // A newly added item has no event of its own.
    if (scene.inventory) scene.inventory->setItemEvent(kPickAxeItem, kEventPickAxeUsed);
    showHero();
    faceAndSay("080_ROD_07");
}

// The second look in one visit finds the stone, which the pick-axe needs.
void Loc21::wall80() {
    // Once the stone is out of the wall, at stage 2 or 3, every look takes the other branch again.
    if (flag(flagStone80Stage) == kStoneInWall && wallLooked) {
        walkAndComment(367, 307, kDirRight, "080_ROD_02");
        flag(flagWall80Seen) = 1;
        return;
    }
    if (!walk(280, 300, kDirRight)) return;
    scene.inputEnabled = false;
    delay(500);
    if (hero) hero->turnTo(kDirLeft);
    delay(500);
    // Reached only when the walk succeeded, so an interrupted approach does not count as the first
    // look.
    wallLooked = true;
    scene.inputEnabled = true;
    faceAndSay("080_ROD_01");
}

void Loc21::hackStone() {
    // Using the pick-axe before the second look at the wall, or after the stone has come loose,
    // only describes the item.
    if (flag(flagStone80Stage) != kStoneInWall || !flag(flagWall80Seen)) {
        describeItem(kPickAxeItem);
        return;
    }
    if (!walk(404, 302, kDirRight)) return;
    hideHero();
    playEnd(rodHacks, kPlayHide);
    enable(gloomOnFloor);
    setLayerEvent(gloomOnFloor, kEventLooseStone);
    flag(flagStone80Stage) = kStoneLoose;
    showHero();
    faceAndSay("080_ROD_06");
}

// The first touch plays the attempt and moves the flag from 1 to 2; from then on there is only the
// remark. Neither path yields the stone, which takes the shovel and digStone.
void Loc21::touchStone() {
    switch (flag(flagStone80Tried)) {
    case 2: walkAndComment(367, 307, kDirRight, "080_ROD_04"); return;
    case 1:
        if (!walk(367, 307, kDirRight)) return;
        hideHero();
        playEnd(rodTriesTake, kPlayHide);
        flag(flagStone80Tried) = 2;
        showHero();
        faceAndSay("080_ROD_03");
        return;
    default: return;
    }
}

// The waits after the approach are not looked at.
void Loc21::digStone() {
    if (flag(flagStone80Stage) != kStoneLoose) {
        describeItem(kShovelItem);
        return;
    }
    if (!walk(367, 307, kDirRight)) return;
    hideHero();
    scene.inputEnabled = false;
    // The film is split at frame 44 so that the stone on the floor disappears in the middle of the
    // movement. kPlayStay keeps the film on screen across the gap; the second half ends with
    // kPlayHide, just before the hero returns.
    playRange(rodTakesStone, kPlayStay, 0, 44);
    hideLayer(gloomOnFloor);
    flag(flagStone80Stage) = kStoneTaken;
    playRange(rodTakesStone, kPlayHide, 45, -1);
    if (scene.inventory) scene.inventory->add(kHotStoneItem);
    showHero();
    faceAndSay("080_ROD_05");
    scene.inputEnabled = true;
}

void Loc21::ambience() {
    playAmbience(sfxDrip.get(), 0);
    // Each drip arms the next one; without this call the mine would fall silent after the first.
    armAmbience(dripTimer.get(), 5, 15, kEventDrip);
}

// Water on the hot stone gives the machine its steam.
void Loc21::setStone73() {
    if (!walk(441, 341, kDirUpLeft)) return;
    hideHero();
    if (scene.inventory) scene.inventory->remove(kHotStoneItem);
    playEnd(rodUsesGloom, kPlayHide);
    // Started without waiting for its end, so the steam rises while the hero reappears and speaks.
    if (smallSteam) smallSteam->start(kPlayHide);
    flag(flagStone73) = 1;
    showHero();
    faceAndSay("073_ROD_02");
}

void Loc21::lever73() {
    if (!walk(463, 344, kDirUp)) return;
    hideHero();
    playEnd(rodGreif, kPlayHide);
    showHero();
    // Without the hot stone the lever can be pulled, but nothing moves and the machine stays
    // clickable.
    if (!flag(flagStone73)) {
        faceAndSay("073_ROD_05");
        return;
    }
    scene.inputEnabled = false;
    hideLayer(lever73Layer);
    setActive(drill73, false);
    // With the points straight the machine leaves for 76. Its layer and the lever are not switched
    // on again, and from now on setUpScene in 76 shows it by the position flag.
    if (!flag(flagRailSwitch)) {
        flag(flagDrillPosition) = kDrillAt76;
        if (drill73) drill73->start(kPlayHide);
        delay(3000);
        scene.inputEnabled = true;
        return;
    }
    // The points send it back.
    playEnd(drill73, kPlayStay);
    // The same film backwards brings the machine to where it stood. The position flag is left
    // alone, so lever and machine must be made clickable again here.
    playRange(drill73, kPlayStay, 99, 0);
    enable(lever73Layer);
    setActive(lever73Layer, true);
    setActive(drill73, true);
    scene.inputEnabled = true;
    faceAndSay("076_ROD_04");
}

void Loc21::throwPoints() {
    if (!walk(194, 236, kDirUpRight)) return;
    hideHero();
    // Both directions use one film. Throwing plays 0 to 38, starts the lever and goes on from 39;
    // setting back plays 75 to 50, runs the lever from 10 to 0 and ends with 49 to 0. The split
    // puts the lever's movement in the middle of the hero's.
    if (flag(flagRailSwitch)) {
        playRange(rodUsesPoints, kPlayStay, 75, 50);
        if (pointsLever) pointsLever->playRangeNoEvent(kPlayStay, 10, 0);
        play(sfxWinding);
        playRange(rodUsesPoints, kPlayHide, 49, 0);
        flag(flagRailSwitch) = 0;
    } else {
        playRange(rodUsesPoints, kPlayStay, 0, 38);
        if (pointsLever) pointsLever->start(kPlayStay);
        play(sfxWinding);
        playRange(rodUsesPoints, kPlayHide, 39, -1);
        flag(flagRailSwitch) = 1;
    }
    showHero();
    // "074_ROD_03" is said once, when the flag stands at 1; raising it to 2 leaves "074_ROD_04"
    // for every later throw.
    if (flag(flagRailSwitchRemark) == 1) {
        faceAndSay("074_ROD_03");
        flag(flagRailSwitchRemark) = 2;
    } else {
        faceAndSay("074_ROD_04");
    }
}

void Loc21::takeTinder() {
    if (!walk(313, 308, kDirUp)) return;
    scene.inputEnabled = false;
    hideHero();
    playRange(rodPickUp, kPlayStay, 0, 7);
    hideLayer(tinder);
    if (scene.inventory) scene.inventory->add(kTinderItem);
    // Keeps setUpScene from laying the tinder out again. The site is at stage 3 by now, so
    // drillLever does not bring down another.
    siteRubble(false) = 0;
    playRange(rodPickUp, kPlayHide, 8, -1);
    showHero();
    scene.inputEnabled = true;
    faceAndSay("069_ROD_26");
}

// The hand at the lever, as a layer of its own at the lever's depth and size.
void Loc21::placeGrip(int x, int y, int z, int zoom) {
    if (!rodGreif) return;
    rodGreif->x = x;
    rodGreif->y = y;
    rodGreif->setZ(z);
    rodGreif->zoom = zoom;
    rodGreif->updateZoomRect();
    rodGreif->needsRedraw = true;
}

// Only the approach is looked at: the rest writes its flags and gives input back.
void Loc21::driveLever(bool atScene79) {
    if (!walk(383, 324, kDirUp)) return;
    scene.inputEnabled = false;
    hideHero();
    placeGrip(336, 156, 18, 106);
    playEnd(rodGreif, kPlayHide);
    showHero();
    // drillDrills and drillLeaves both show the machine and take turns on screen; drillLever hides
    // the other one before it starts its own.
    hideLayer(drillDrills);
    const bool thrown = flag(flagRailSwitch) != 0;
    if (atScene79 && !thrown) {
        // The points are straight: out to the end of the rails and back.
        if (hero) hero->walkTo(383, 350, 0, kDirUp);
        // Hidden at the end of its run, the machine is out of sight for the delay; the way back
        // uses kPlayStay and leaves it standing. The position flag and the lever areas stay as
        // they are.
        playRange(drillLeaves, kPlayHide, 0, 100);
        delay(3000);
        playRange(drillLeaves, kPlayStay, 100, 0);
        scene.inputEnabled = true;
        faceAndSay("079_ROD_06");
        return;
    }
    // The machine is about to go, so its levers must stop taking clicks; on a later visit
    // setUpScene binds them only if it has come back.
    areaActive(atScene79 ? "S79_DriveLever" : "S76_DriveLever", false);
    areaActive(atScene79 ? "S79_DrillLever" : "S76_DrillLever", false);
    if (drillLeaves) drillLeaves->start(kPlayHide);
    // From 76 the points decide: straight leads to 73, thrown to 79. From 79 only the thrown
    // points get this far, and they lead back to 76.
    flag(flagDrillPosition) = atScene79 ? kDrillAt76 : (thrown ? kDrillAt79 : kDrillAt73);
    scene.inputEnabled = true;
    if (hero) hero->walkTo(383, 350, 0, kDirUp);
}

// No wait is looked at: an aborted one does not stop the drilling.
void Loc21::drillLever(bool atScene79) {
    scene.inputEnabled = false;
    // A reference, so the assignments to stage below write the story flag directly.
    int32_t& stage = siteStage(atScene79);
    if (stage == kSiteUntouched) sayLine(hero, atScene79 ? "079_ROD_02" : "076_ROD_02", kPlayRewind, -1, -1);
    walk(417, 346, kDirUp);
    hideHero();
    placeGrip(370, 158, 9, 119);
    playEnd(rodGreif, kPlayHide);
    showHero();
    hideLayer(drillLeaves);
    if (drillDrills) drillDrills->start(kPlayLoop);
    if (atScene79) {
        if (hero) hero->walkTo(260, 355, 0, kDirRight);
    } else {
        walk(260, 355, kDirRight);
    }
    delay(3000);
    // Ends the loop started above; at each of the three stages this happens before the hero
    // speaks.
    auto stopDrilling = [this] {
        if (drillDrills) drillDrills->stop(kEndLoop);
    };
    // Each site takes two drillings: stage 1 plays the first part of the rubble and becomes 2,
    // stage 2 plays the rest and becomes 3, and at 3 the drill runs but only a remark follows.
    switch (stage) {
    case kSiteUntouched:
        // schutt is started and left running while playRange waits for schutt2, so both halves of
        // the rubble move together.
        if (schutt) schutt->playRangeNoEvent(kPlayStay, 0, 19);
        playRange(schutt2, kPlayStay, 0, 20);
        delay(1000);
        stopDrilling();
        if (atScene79) {
            faceAndSay("079_ROD_03");
            stage = kSiteDrilledOnce;
        } else {
            stage = kSiteDrilledOnce;
            faceAndSay("076_ROD_04");
        }
        break;
    case kSiteDrilledOnce:
        if (atScene79) {
            if (schutt) schutt->playRangeNoEvent(kPlayStay, 20, 40);
            playRange(schutt2, kPlayStay, 21, 43);
            delay(1000);
            stopDrilling();
            faceAndSay("079_ROD_05");
            stage = kSiteThrough;
            // Opens the way at once: the exit is bound and the rock's rectangle released, where
            // otherwise the hero would have to leave and come back before he could reach the cave.
            area("S79_To81", kEventToCave);
            if (hero) hero->unblockRect(kBlock79.x0, kBlock79.y0, kBlock79.x1, kBlock79.y1);
        } else {
            if (schutt) schutt->playRangeNoEvent(kPlayStay, 20, -1);
            // Stopping at frame 38 lets the tinder appear while the rubble is still moving; the
            // remaining frames then play with it in place. The flag set after them keeps it there
            // for later visits until it is picked up.
            playRange(schutt2, kPlayStay, 21, 38);
            setLayerEvent(tinder, kEventTinder);
            enable(tinder);
            playRange(schutt2, kPlayStay, 39, -1);
            siteRubble(false) = 1;
            delay(1000);
            stopDrilling();
            stage = kSiteThrough;
            faceAndSay("076_ROD_03");
        }
        break;
    case kSiteThrough:
        stopDrilling();
        faceAndSay(atScene79 ? "079_ROD_06" : "076_ROD_04");
        break;
    default: break;
    }
    scene.inputEnabled = true;
}

}  // namespace qzt
