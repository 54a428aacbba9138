// The sewer maze: every door walks and changes scene, three dead ends, the
// ladder to the canal, and in 52 the crank whose first rope tears and whose
// fixed rope lifts the grid that closes the way to 53 and the clearing.
#include "locations/loc07.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <climits>

namespace qzt {
namespace {

// Drives a maze of tunnels from tables: one lists the doors, one the look of the scenes, one the
// arrivals. start() dresses the scene through showScene() and brings the hero in through enter();
// after that onEvent() sends the few special events to their methods and looks the rest up as
// doors. The puzzle in 52 lives in flags, not members, so it carries over between scenes: crank()
// reads the rope and grid flags to choose an outcome, fixRope() and the outcomes change them, and
// the doors and blocked strips follow them.
constexpr int kBubbleEvent = 1;
constexpr int kCrankEvent = 74;
constexpr int kSackEvent = 75;
constexpr int kRopeItemEvent = 76;
constexpr int kRopeItem = 10;

// The range start() accepts; it has to agree with the rows of kLooks, from which scenes() is made.
constexpr int kFirstScene = 47, kLastScene = 56;

// The grid's strips on the path grids of 52 and 53.
struct Strip {
    // Two opposite corners, handed as they are to blockRect() and unblockRect().
    int x0, y0, x1, y1;
};
// Blocked in showScene() and freed in gridOpens(), so both have to use this same rectangle.
constexpr Strip kGridStrip52{520, 200, 639, 270};
constexpr Strip kGridStrip53{70, 180, 125, 235};

// What a door of the maze leads to.
enum class Way { Scene, DeadEnd, Ladder, Grid };

// A door is found by scene and event together. Its event must not be one of the special numbers 1,
// 74, 75 or 76, since onEvent() tests those first; the doors of 52 therefore stop at 73.
struct Door {
    int scene;
    const char* area;
    int event;
    int x, y, dir;
    Way way;
    int target;  // the scene of a plain door, and of the grid doors once the grid is up
};

// The maze graph: each door's walk (waited) and where it leads.
constexpr Door kDoors[] = {
    {47, "047_DoorTo50", 30, 4, 234, 2, Way::Scene, 50},
    {47, "047_DoorTo51", 31, 478, 183, 4, Way::Scene, 51},
    {47, "047_DoorTo49", 32, 562, 187, 4, Way::Scene, 49},
    {47, "047_DeadEnd", 33, 319, 216, 4, Way::DeadEnd, 0},
    {47, "047_Ladder", 34, 175, 219, 4, Way::Ladder, 46},
    {48, "048_DoorTo50", 40, 64, 206, 4, Way::Scene, 50},
    {48, "048_DeadEnd", 41, 499, 207, 5, Way::DeadEnd, 0},
    {49, "049_DoorTo52", 45, 62, 204, 4, Way::Scene, 52},
    {49, "049_DoorTo47", 46, 514, 189, 4, Way::Scene, 47},
    {50, "050_DoorTo54", 50, 32, 222, 4, Way::Scene, 54},
    {50, "050_DoorTo48", 51, 272, 234, 4, Way::Scene, 48},
    {50, "050_DeadEnd", 52, 466, 224, 4, Way::DeadEnd, 0},
    {50, "050_DoorTo47", 53, 560, 221, 4, Way::Scene, 47},
    {51, "051_DoorTo54", 60, 31, 212, 4, Way::Scene, 54},
    {51, "051_DoorTo47", 61, 244, 209, 4, Way::Scene, 47},
    {51, "051_DoorTo52", 62, 434, 211, 4, Way::Scene, 52},
    {51, "051_DoorTo55", 63, 508, 247, 4, Way::Scene, 55},
    {52, "052_DoorTo56", 70, 11, 216, 4, Way::Scene, 56},
    {52, "052_DoorTo51", 71, 233, 203, 4, Way::Scene, 51},
    {52, "052_DoorTo49", 72, 421, 207, 4, Way::Scene, 49},
    {52, "052_DoorTo53", 73, 590, 233, 6, Way::Grid, 53},
    {53, "053_DoorTo52", 80, 100, 188, 4, Way::Grid, 52},
    {53, "053_DoorTo57", 81, 537, 184, 4, Way::Scene, 57},
    {54, "054_DoorTo50", 90, 108, 184, 4, Way::Scene, 50},
    {54, "054_DoorTo51", 91, 528, 180, 4, Way::Scene, 51},
    {55, "055_DoorTo51", 100, 144, 188, 4, Way::Scene, 51},
    {56, "056_DoorTo52", 110, 64, 206, 4, Way::Scene, 52},
};

// The one door that leaves the location on foot.
constexpr int kClearingScene = 57, kClearingLocation = 15;

// Each scene's looping back animation and the layer it shows from the start.
struct SceneLook {
    int scene;
    const char* back;
    // Null where the scene has no such extra layer.
    const char* shown;
};
// The scene column also becomes the list that scenes() returns, so a new tunnel needs a row here
// even if it borrows its animation, as 49 does from 48.
constexpr SceneLook kLooks[] = {
    {47, "47_BackAnim", nullptr}, {48, "48_BackAnim", nullptr}, {49, "48_BackAnim", nullptr},
    {50, "50_BackAnim", nullptr}, {51, "51_BackAnim", "51_Light"}, {52, "52_BackAnim", "52_Behind"},
    {53, "53_BackAnim", "53_Gitter"}, {54, "54_BackAnim", "54_Light"}, {55, "55_BackAnim", nullptr},
    {56, "56_BackAnim", nullptr},
};

// Entry by origin: placed, then walking on without a wait.
constexpr Arrival kArrivals[] = {
    {47, 49, 562, 187, 0, 542, 195, 1},     {47, 50, 4, 234, 6, 56, 242, 7},
    {47, 51, 478, 183, 0, 478, 185, 0},     {48, kAnyOrigin, 64, 206, 0, 78, 248, 0},
    {49, 52, 62, 204, 0, 80, 250, 0},       {49, 47, 514, 189, 0, 504, 203, 1},
    {50, 54, 32, 222, 0, 53, 239, 7},       {50, 48, 271, 228, 0, 271, 234, 0},
    {50, 47, 560, 221, 1, 534, 241, 1},     {51, 47, 244, 209, 0, 244, 234, 0},
    {51, 52, 434, 211, 0, 434, 233, 0},     {51, 54, 31, 212, 0, 58, 228, 7},
    {51, 55, 508, 247, 2, 480, 247, 2},     {52, 49, 421, 207, 0, 421, 232, 0},
    {52, 51, 233, 203, 0, 233, 232, 0},     {52, 53, 590, 233, 0, 505, 255, 1},
    {52, 56, 11, 237, 0, 40, 237, 7},       {53, 57, 537, 184, 1, 486, 210, 1},
    {53, 52, 100, 188, 0, 110, 213, 7},     {54, 51, 528, 180, 1, 504, 203, 1},
    {54, 50, 108, 184, 0, 114, 221, 7},     {55, kAnyOrigin, 144, 188, 0, 167, 203, 0},
    {56, kAnyOrigin, 64, 206, 0, 78, 248, 7},
};

// Returns a pointer into the static table, or null when this scene has no such door; onEvent()
// uses the null to tell unknown events apart.
const Door* findDoor(int scene, int event) {
    for (const Door& d : kDoors)
        if (d.scene == scene && d.event == event) return &d;
    return nullptr;
}

void play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

// Takes null, because a layer may be missing from the scene or from the part of it that was
// loaded.
void enable(Layer* layer) {
    if (layer) layer->enable();
}

}  // namespace

Loc07::Loc07(GameContext& ctx, int sceneNo, int fromScene) : Location(ctx, 7, sceneNo, fromScene) {
    getViewObjects();
    if (sceneNumber == 52) {
        // Bit 0 stands for the sack, bit 1 for the closed grid. With both present the mask is 1 |
        // 2 = 3; with the sack gone and the grid up it is 0.
        const unsigned mask = (flag(flagSewerSack) ? 1u : 0u) | (gridClosed() ? 2u : 0u);
        scene.load("52", mask);
        getViewObjects();
        crankLayer = scene.getObject("52_Kurbel");
        gridLayer = scene.getObject("52_Gitter");
        ropeLayer = scene.getObject("52_Seil");
        ropeTears = obj("52_SeilReisst");
        sackLayer = scene.getObject("52_Sack");
    } else {
        // The other tunnels have no such variants, so all sixteen bits are set.
        scene.load(formatKey("%d", sceneNumber), 0xffff);
        getViewObjects();
    }
    bubbleEvent = std::make_unique<Event>();
    sfxBubble = loadSfxVol("Sfx_Bubble", 50);
    sfxWinding = loadSfx("Sfx_Winding");
    sfxGridDrops = loadSfx("Sfx_Grid_Drops");
    sfxRubberband = loadSfx("Sfx_Rubberband");
    sfxFixBelt = loadSfx("Sfx_Work_FixBelt");
    sfxDangerStrings = loadSfx("Sfx_DangerStringsLow");
    sfxPianoStroke = loadSfx("Sfx_PianoStroke");
    music = playMusic("Loc07_Sewage");
    musicReverb(kReverbSewerPipe);
}

Loc07::~Loc07() {
    shutdown();
    destroyLocal();
}

std::span<const int> Loc07::scenes() {
    // Static, so the span handed out stays valid after the call.
    static constexpr auto kScenes = sceneColumn(kLooks);
    return kScenes;
}

void Loc07::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    enable(scene.background);
    setEventProc(&Loc07::onEvent);
    if (sceneNumber >= kFirstScene && sceneNumber <= kLastScene) showScene();
    // A restored hero is shown where he is, without the arrival or its small scenes.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else {
        enter();
    }
    // Armed after the entrance, so the first bubble is not timed against the ladder or the pirate.
    armAmbience(bubbleEvent.get(), 5, 7, kBubbleEvent);
    scene.inputEnabled = true;
}

void Loc07::destroyLocal() {
    release(bubbleEvent, sfxBubble, sfxWinding, sfxGridDrops, sfxRubberband, sfxFixBelt, sfxDangerStrings,
            sfxPianoStroke);
}

void Loc07::onEvent(Event& event, int) {
    switch (event.type) {
    case kBubbleEvent:
        bubble();
        return;
    case kCrankEvent:
        crank();
        return;
    case kSackEvent:
        pushSack();
        return;
    case kRopeItemEvent:
        fixRope();
        return;
    default:
        // Looked up here as well as in door(), so that a number no door carries is reported and
        // not silently dropped.
        if (findDoor(sceneNumber, event.type)) {
            door(event.type);
            return;
        }
        unknownEvent(event.type);
        return;
    }
}

void Loc07::showScene() {
    for (const SceneLook& look : kLooks) {
        if (look.scene != sceneNumber) continue;
        startBack(look.back);
        if (look.shown) enable(scene.getObject(look.shown));
    }
    // Just fetched here; piratePeekIn() decides whether it is ever shown.
    if (sceneNumber == 51) piratePeek = obj("51_PiratGuck");
    if (sceneNumber == 52) {
        enable(crankLayer);
        enable(gridLayer);
        if (flag(flagCrankRope)) enable(ropeLayer);
        if (flag(flagSewerSack)) enable(sackLayer);
        // The crank has work to do just while the grid is down; gridOpens() switches it off in the
        // same way.
        if (gridClosed()) setLayerEvent(crankLayer, kCrankEvent);
        // The sack keeps this event after it is pushed away, which is why pushSack() checks the
        // flag again.
        if (flag(flagSewerSack)) setLayerEvent(sackLayer, kSackEvent);
    }
    for (const Door& d : kDoors)
        if (d.scene == sceneNumber) area(d.area, d.event);
    if (sceneNumber == 52) {
        if (!flag(flagCrankRope) && scene.inventory) scene.inventory->setItemEvent(kRopeItem, kRopeItemEvent);
        if (gridClosed()) {
            if (hero) hero->blockRect(kGridStrip52.x0, kGridStrip52.y0, kGridStrip52.x1, kGridStrip52.y1);
        } else if (gridLayer) {
            // The height -40 is also where gridOpens() lifts the grid, so on a later entry it
            // hangs where the crank left it.
            gridLayer->setPos(507, -40);
        }
    }
    if (sceneNumber == 53) {
        // The strip is blocked by the flag, whether or not the grid's picture is there.
        if (gridClosed()) {
            // Nothing in 53 frees this strip: the crank stands in 52, and the flag is read afresh
            // on the next entry.
            if (hero) hero->blockRect(kGridStrip53.x0, kGridStrip53.y0, kGridStrip53.x1, kGridStrip53.y1);
        } else if (Layer* grid = scene.getObject("53_Gitter")) {
            grid->setPos(0, -100);
        }
    }
}

// The two staged entrances come before the table. The one from 54 into 51 runs once; later entries
// fall through to the table row, which places the hero at the same point, 31, 212. The ladder has
// no row, as it is staged on each fresh entry from 46.
void Loc07::enter() {
    if (sceneNumber == 47 && from == 46) {
        ladderDown();
        return;
    }
    if (sceneNumber == 51 && from == 54 && !flag(flagSewerPiratePeeked) && !flag(flagSkullLeft)) {
        piratePeekIn();
        return;
    }
    // No row: the hero stays hidden.
    arriveByTable(kArrivals);
}

void Loc07::ladderDown() {
    if (AnimLayer* down = obj("47_RodRunter")) {
        down->setPos(152, -70);
        down->start(kPlayLoop);
        moveWait(down, 0, 80, 30);
        down->disable();
    }
    playEnd(obj("47_RodRunterStop"), kPlayHide);
    if (hero) {
        // The foot of the ladder, the same point the ladder door in kDoors walks to, so the actor
        // takes over where the film ends.
        hero->setPosition(175, 219, false);
        hero->setDirection(kDirUp);
    }
    walk(175, 225, kDirDown);
    // The flag is 0 before the first remark, which sets it to 1; later descents then give the
    // other line. fixRope() sets it to 2, after which he comes down in silence.
    if (flag(flagSewerRemark) == 1) {
        heroSay("047_ROD_02");
    } else if (flag(flagSewerRemark) == 0) {
        heroSay("047_ROD_01");
        flag(flagSewerRemark) = 1;
    }
}

void Loc07::piratePeekIn() {
    if (hero) {
        hero->setPosition(31, 212, false);
        hero->setDirection(kDirDown);
    }
    scene.inputEnabled = false;
    walk(93, 253, kDirDownRight);
    if (piratePeek) {
        // Placed before it is enabled, so it does not flash up at its old position.
        piratePeek->setPos(-12, 165);
        play(sfxDangerStrings);
        piratePeek->enable();
        moveWait(piratePeek, 5, 0, 10);
        playEnd(piratePeek, kPlayStay);
        moveWait(piratePeek, -12, 0, 10);
        piratePeek->disable();
    }
    // Set even if the pirate's layer is missing, so the scene is not tried again.
    flag(flagSewerPiratePeeked) = 1;
    scene.inputEnabled = true;
}

// Carries out a row of kDoors. For plain doors, dead ends and the ladder the result of the walk
// decides: if it returns false, nothing further happens and he stays in the tunnel.
void Loc07::door(int event) {
    const Door* d = findDoor(sceneNumber, event);
    if (!d) return;
    switch (d->way) {
    case Way::Scene:
        if (!walk(d->x, d->y, d->dir)) return;
        // The clearing, 57, belongs to location 15; the other plain doors keep to this location.
        changeScene(d->target, d->target == kClearingScene ? kClearingLocation : location);
        return;
    case Way::DeadEnd:
        if (walk(d->x, d->y, d->dir)) heroSay("000_ROD_01");
        return;
    case Way::Ladder:
        if (walk(d->x, d->y, d->dir)) climbUp();
        return;
    case Way::Grid:
        // Read at the moment of the click, so a grid just cranked up counts without entering the
        // scene again. Once it is up, both grid doors behave like plain ones.
        if (!gridClosed()) {
            go(d->x, d->y, d->dir, d->target);
        } else if (sceneNumber == 52) {
            gridDoor52();
        } else {
            gridDoor53();
        }
        return;
    }
}

void Loc07::climbUp() {
    // The waits are not checked: the climb always ends above.
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("47_RodRaufStart"), kPlayHide);
    if (AnimLayer* up = obj("47_RodRauf")) {
        up->start(kPlayLoop);
        moveWait(up, 0, -80, 50);
    }
    // Coming back from 46 is what makes enter() play ladderDown().
    changeScene(46, 1);
}

// He stops at x 503, short of the strip that begins at 520. The door's own point, 590, 233, lies
// inside the blocked 520 to 639 by 200 to 270 and serves just for the open grid.
void Loc07::gridDoor52() {
    // Rattling at the closed grid.
    if (!walk(503, 254, kDirRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("52_RodRuettel"), kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    if (walk(503, 259, kDirDown)) heroSay("052_ROD_05");
}

// Here too the remark is made beside the strip: x 142 lies past its edge at 125, while the door's
// point, 100, 188, is inside it.
void Loc07::gridDoor53() { walkAndComment(142, 215, kDirUp, "053_ROD_01"); }

// The puzzle runs through the pair fixed, rope. It goes from 0, 1, where the old rope tears, to 0,
// 0, where the crank turns idly, and after fixRope() to 1, 1, where the grid opens. Other pairs,
// or a grid that is not down, do nothing after the walk.
void Loc07::crank() {
    if (!walk(452, 245, kDirRight)) return;
    const int fixed = flag(flagRopeFixed), rope = flag(flagCrankRope), closed = flag(flagSewerGridClosed);
    if (closed != 1) return;
    if (fixed == 1 && rope == 1) {
        gridOpens();
    } else if (fixed == 0 && rope == 1) {
        ropeTearsOff();
    } else if (fixed == 0 && rope == 0) {
        idleCrank();
    }
}

void Loc07::gridOpens() {
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("52_RodKurbelStart"), kPlayHide);
    // Not waited for, so the grid rises over 70 steps while the turns below play.
    if (gridLayer) gridLayer->tweenTo(0, -40, 0, 0, 0, 0, 0, 70, 0);
    // The flag, the crank and the strip change before the waited turns, so the state is complete
    // whatever those waits do.
    flag(flagSewerGridClosed) = 0;
    setActive(crankLayer, false);
    if (hero) hero->unblockRect(kGridStrip52.x0, kGridStrip52.y0, kGridStrip52.x1, kGridStrip52.y1);
    for (int turn = 0; turn < 3; ++turn) {
        play(sfxWinding);
        playEnd(obj("52_RodKurbel"), kPlayHide);
    }
    playEnd(obj("52_RodKurbelStop"), kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    if (walk(452, 246, kDirDown)) heroSay("052_ROD_06");
}

void Loc07::ropeTearsOff() {
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("52_RodKurbelStart"), kPlayHide);
    // The same lift as in gridOpens(), so at first it looks like success; the grid then falls to
    // 75 in 5 steps instead of 70.
    if (gridLayer) gridLayer->tweenTo(0, -40, 0, 0, 0, 0, 0, 70, 0);
    play(sfxWinding);
    playEnd(obj("52_RodKurbel"), kPlayHide);
    if (ropeLayer) ropeLayer->disable();
    if (gridLayer) gridLayer->tweenTo(0, 75, 0, 0, 0, 0, 0, 5, 0);
    // With no rope the next turn is an idle one. The closed flag is left alone, so the strip stays
    // blocked.
    flag(flagCrankRope) = 0;
    flag(flagNeedRope) = 1;
    play(sfxRubberband);
    // Not waited for, so the rope snaps while the hero lets go of the crank.
    if (ropeTears) ropeTears->start(kPlayHide);
    AnimLayer* stop = obj("52_RodKurbelStop");
    // Split after frame 4 so that the sound of the falling grid lands within the movement.
    playRange(stop, kPlayHide, 0, 4);
    play(sfxGridDrops);
    playRange(stop, kPlayHide, 5, -1);
    if (hero) hero->show(scene.inputEnabled);
    if (walk(452, 246, kDirDown)) {
        play(sfxPianoStroke);
        heroSay("052_ROD_01");
    }
}

// Changes no flag and does not move the grid, so it can be repeated until the rope is fixed.
void Loc07::idleCrank() {
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(obj("52_RodKurbelStart"), kPlayHide);
    play(sfxWinding);
    playEnd(obj("52_RodKurbel"), kPlayHide);
    playEnd(obj("52_RodKurbelStop"), kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    if (walk(452, 246, kDirDown)) heroSay("052_ROD_02");
}

void Loc07::pushSack() {
    // A click on the sack after it has gone ends here, before the hero starts walking.
    if (!flag(flagSewerSack)) return;
    if (!walk(244, 249, kDirRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    AnimLayer* bend = obj("52_RodRunterbeug");
    playRange(bend, kPlayStay, 0, 16);
    if (sackLayer) sackLayer->tweenTo(640, 0, 0, 0, 0, 0, 0, 40, 0);
    // Also clears bit 0 of the mask the next time 52 is loaded, which keeps the sack away.
    flag(flagSewerSack) = 0;
    playRange(bend, kPlayHide, 17, -1);
    if (hero) hero->show(scene.inputEnabled);
    if (walk(317, 241, kDirRight)) heroSay("052_ROD_03");
}

void Loc07::fixRope() {
    // If he does not get there, the rope stays in the inventory and no flag changes.
    if (!walk(452, 245, kDirRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    AnimLayer* fix = obj("52_RodFixRope");
    playRange(fix, kPlayStay, 0, 30);
    // The rope appears on the crank at the same moment as it leaves the inventory, after frame 30
    // of the film.
    enable(ropeLayer);
    if (scene.inventory) scene.inventory->remove(kRopeItem);
    play(sfxFixBelt);
    playRange(fix, kPlayHide, 31, -1);
    // Both flags are needed: crank() opens the grid just for a rope that is present and fixed.
    flag(flagCrankRope) = 1;
    flag(flagRopeFixed) = 1;
    flag(flagSewerRemark) = 2;
    if (hero) hero->show(scene.inputEnabled);
    if (walk(452, 246, kDirDown)) heroSay("052_ROD_04");
}

void Loc07::bubble() {
    // The rate is drawn before the delay, with or without a sound.
    const int rate = random(50, 100);
    if (sfxBubble) {
        sfxBubble->setFreq(rate);
        sfxBubble->play();
    }
    // One event object serves the whole chain: each bubble arms the next, even without a sound.
    // The first wait, set in start(), is drawn from 5 to 7, the later ones from 5 to 10.
    armAmbience(bubbleEvent.get(), 5, 10, kBubbleEvent);
}

}  // namespace qzt
