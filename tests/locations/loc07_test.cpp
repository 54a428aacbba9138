// The sewer maze on its stand-in: the ladder down and up, every door of the
// graph, the crank puzzle through to the clearing, the grid, the sack, the
// pirate's peek, the bubbles and the real program's climb out.
#include "locations/loc07.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/standin_run.h"
#include "locations/loc07_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qzt::loc07_test {
namespace {

using test::LocationHarness;

// Plays the sewer in the harness, mostly from tables of cases, each with a fresh harness so that
// no flag or position carries over. A case starts a scene with an origin, flags and items, waits
// with landed until the entry is over, clicks, and waits again for input, a line or a switch.
// Small helpers read the state the puzzle shares: area activity, layers, a cell of the path grid
// and the bubble timer. The last test lets the whole program climb the ladder and reads its error
// output.
constexpr int kSewer = 7;

// Runs until the location runs the scene with input on.
bool landed(LocationHarness& h, int scene) {
    // Input is part of the condition because the scene number is right while the entry walk and
    // remark are still running; the checks after it need them finished.
    return h.runUntil([&] { return h.location() == kSewer && h.scene() == scene && h.inputOn(); });
}

// Clicks a door and follows it into the next tunnel.
void through(LocationHarness& h, const char* door, int scene) {
    // An ASSERT ends only this function, not the test that called it, so the trace names the door
    // at which the way broke off.
    SCOPED_TRACE(door);
    ASSERT_TRUE(h.clickArea(door));
    ASSERT_TRUE(landed(h, scene));
}

bool areaActive(LocationHarness& h, const char* name) {
    // An area that is not there counts as inactive instead of being dereferenced.
    const Area* area = h.host.scene.getArea(name);
    return area && area->active;
}

// Gives null for a layer that was not loaded, as the sack is without its flag.
Layer* layer(LocationHarness& h, const char* name) { return h.host.scene.getObject(name); }

// The cell lies in the strip the crank room's grid closes off: blocked while the grid is down,
// free once it is up.
bool stripFree52(LocationHarness& h) { return pathCellFree(h.host.globals.pathGrid, 580, 235); }

// The bubble timer, found by its number among the engine's timer places.
const Event* bubbleTimer(LocationHarness& h) {
    // Places may be empty, and the number alone is not enough: a timer that has stopped must not
    // be taken for the running one.
    for (const Event* e : h.host.globals.timerSlots)
        if (e && e->number == 1 && e->timerRunning) return e;
    return nullptr;
}

// Walks the puzzle in its only working order: tear the first rope, leave and return, use the item,
// turn the crank again. Each step checks the flags the next one depends on.
TEST(Loc07, FromTheLadderThroughTheCrankPuzzleToTheClearing) {
    LocationHarness h(test::loc07Manifest());
    // Emptied before the start, so that the list of keys at the end holds what this run said and
    // nothing earlier.
    h.spoken.clear();
    // Origin 46 is the way in by the ladder, and item 10 is the rope needed later at the crank.
    ASSERT_TRUE(h.startGame(kSewer, 47, 46, {}, {10}));
    ASSERT_TRUE(landed(h, 47));
    EXPECT_EQ(h.flag(flagSewerRemark), 1);
    through(h, "047_DoorTo49", 49);
    through(h, "049_DoorTo52", 52);
    EXPECT_FALSE(stripFree52(h));
    EXPECT_TRUE(layer(h, "52_Seil")->visible);

    // The first rope tears: the grid falls back, the crank stays active.
    ASSERT_TRUE(h.clickArea("52_Kurbel"));
    // Input alone could be on while a step of the script still waits, so the test also asks that
    // no wait is running.
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && !h.host.ctx.game->waitsBusy(); }));
    EXPECT_EQ(h.flag(flagCrankRope), 0);
    EXPECT_EQ(h.flag(flagRopeFixed), 0);
    EXPECT_EQ(h.flag(flagSewerGridClosed), 1);
    EXPECT_EQ(h.flag(flagNeedRope), 1);
    EXPECT_FALSE(layer(h, "52_Seil")->visible);
    // At y 75 the grid is down; raised, it stands at -40 in this room.
    EXPECT_EQ(layer(h, "52_Gitter")->y, 75);
    EXPECT_TRUE(areaActive(h, "52_Kurbel"));

    // Without a rope the crank only turns.
    ASSERT_TRUE(h.clickArea("52_Kurbel"));
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("052_ROD_02") == 1 && h.inputOn(); }));
    // Turning the crank without a rope leaves the grid closed.
    EXPECT_EQ(h.flag(flagSewerGridClosed), 1);

    // Out and back in: now the rope in the bar answers at the crank.
    through(h, "052_DoorTo49", 49);
    through(h, "049_DoorTo52", 52);
    ASSERT_TRUE(h.clickItem(10));
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("052_ROD_04") == 1 && h.inputOn(); }));
    // The rope is used up when it is fixed.
    EXPECT_EQ(h.inventory(), std::vector<int>{});
    EXPECT_EQ(h.flag(flagCrankRope), 1);
    EXPECT_EQ(h.flag(flagRopeFixed), 1);
    // Fixing the rope does not lift the grid; that takes another turn of the crank.
    EXPECT_EQ(h.flag(flagSewerGridClosed), 1);
    // At 2 the remark at the ladder is silent for good, as the test of that remark shows.
    EXPECT_EQ(h.flag(flagSewerRemark), 2);

    // The fixed rope lifts the grid.
    ASSERT_TRUE(h.clickArea("52_Kurbel"));
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("052_ROD_06") == 1 && h.inputOn(); }));
    EXPECT_EQ(h.flag(flagSewerGridClosed), 0);
    // With the grid up the crank has done its work: its area goes off and the strip becomes
    // walkable.
    EXPECT_FALSE(areaActive(h, "52_Kurbel"));
    EXPECT_TRUE(stripFree52(h));

    through(h, "052_DoorTo53", 53);
    // The open grid shows in the next tunnel as well, there at y -100, and the path behind it is
    // free.
    EXPECT_EQ(layer(h, "53_Gitter")->y, -100);
    EXPECT_TRUE(pathCellFree(h.host.globals.pathGrid, 100, 200));
    ASSERT_TRUE(h.clickArea("053_DoorTo57"));
    // Scene 57 belongs to location 15, so landed, which asks for the sewer, would not become true
    // here.
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(15, 57); }));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"047_ROD_01", "052_ROD_01", "052_ROD_02", "052_ROD_04",
                                                      "052_ROD_06"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc07, TheCrankRoomShowsSackRopeAndGridByTheFlags) {
    const struct {
        int sack, gridClosed, rope;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}};
    // Take sack 1, grid 0, rope 1: the sack is loaded and clickable, the rope shows, the grid
    // stands at 507/-40, the crank is off and the strip is free. With grid 1 the last three turn
    // round.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Sack " << c.sack << ", Gitter zu " << c.gridClosed);
        LocationHarness h(test::loc07Manifest());
        ASSERT_TRUE(h.startGame(kSewer, 52, 49,
                                {{flagSewerSack, c.sack}, {flagSewerGridClosed, c.gridClosed}, {flagCrankRope, c.rope}}));
        ASSERT_TRUE(landed(h, 52));
        // The sack is a variant of its own: without the flag it is not even loaded.
        Layer* sack = layer(h, "52_Sack");
        EXPECT_EQ(sack != nullptr, c.sack == 1);
        if (sack) {
            EXPECT_TRUE(sack->visible && sack->area->active);
        }
        EXPECT_EQ(layer(h, "52_Seil")->visible, c.rope == 1);
        Layer* grid = layer(h, "52_Gitter");
        EXPECT_TRUE(grid->visible);
        // Both sides are compared as truth values, so a closed grid must not stand at the open
        // place and an open one nowhere else.
        EXPECT_EQ(grid->x == 507 && grid->y == -40, c.gridClosed == 0);
        EXPECT_EQ(areaActive(h, "52_Kurbel"), c.gridClosed == 1);
        EXPECT_EQ(stripFree52(h), c.gridClosed == 0);
    }
}

TEST(Loc07, EveryDoorOfTheMazeLeadsOn) {
    const struct {
        int scene, from;
        const char* door;
        int location, target;
    } cases[] = {
        {47, 49, "047_DoorTo50", 7, 50},  {47, 49, "047_DoorTo51", 7, 51}, {47, 50, "047_DoorTo49", 7, 49},
        {47, 49, "047_Ladder", 1, 46},    {48, 50, "048_DoorTo50", 7, 50}, {49, 52, "049_DoorTo52", 7, 52},
        {49, 52, "049_DoorTo47", 7, 47},  {50, 54, "050_DoorTo54", 7, 54}, {50, 54, "050_DoorTo48", 7, 48},
        {50, 54, "050_DoorTo47", 7, 47},  {51, 47, "051_DoorTo54", 7, 54}, {51, 47, "051_DoorTo47", 7, 47},
        {51, 47, "051_DoorTo52", 7, 52},  {51, 47, "051_DoorTo55", 7, 55}, {52, 49, "052_DoorTo56", 7, 56},
        {52, 49, "052_DoorTo51", 7, 51},  {52, 56, "052_DoorTo49", 7, 49}, {53, 57, "053_DoorTo52", 7, 52},
        {53, 52, "053_DoorTo57", 15, 57}, {54, 50, "054_DoorTo50", 7, 50}, {54, 50, "054_DoorTo51", 7, 51},
        {55, 51, "055_DoorTo51", 7, 51},  {56, 52, "056_DoorTo52", 7, 52},
    };
    // The origin decides where the hero comes in and so which way he walks to the door. The target
    // carries its location, which lets the ladder to 1/46 and the door to 15/57 share the check
    // with the tunnels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.door);
        LocationHarness h(test::loc07Manifest());
        // The grid is up, so that both grid doors pass.
        ASSERT_TRUE(h.startGame(kSewer, c.scene, c.from, {{flagSewerGridClosed, 0}}));
        ASSERT_TRUE(landed(h, c.scene));
        ASSERT_TRUE(h.clickArea(c.door));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.target); }));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc07, DeadEndsAndTheClosedGridSayTheirLinesAndStay) {
    const struct {
        int scene, from;
        const char* door;
        const char* line;
    } cases[] = {
        {47, 49, "047_DeadEnd", "000_ROD_01"},
        {48, 50, "048_DeadEnd", "000_ROD_01"},
        {50, 54, "050_DeadEnd", "000_ROD_01"},
        {52, 49, "052_DoorTo53", "052_ROD_05"},
        {53, 57, "053_DoorTo52", "053_ROD_01"},
    };
    // No flags are given, so the grid keeps the state of a new game, closed, and its two doors
    // answer with a line like the dead ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.door);
        LocationHarness h(test::loc07Manifest());
        h.spoken.clear();
        ASSERT_TRUE(h.startGame(kSewer, c.scene, c.from));
        ASSERT_TRUE(landed(h, c.scene));
        ASSERT_TRUE(h.clickArea(c.door));
        ASSERT_TRUE(h.runUntil([&] { return h.timesSaid(c.line) == 1 && h.inputOn() && !h.host.ctx.game->waitsBusy(); }));
        // A change of scene could be done or still be asked for, so both the switches and the
        // pending request are checked.
        EXPECT_TRUE(h.switches().empty());
        EXPECT_FALSE(h.request().pending);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc07, TheClosedGridBlocksFiftyThreeWithoutItsPictureToo) {
    test::LocationManifest manifest = test::loc07Manifest();
    // Dropping the last layer of the seventh scene takes the picture away but leaves the flag
    // alone.
    manifest.scenes[6].layers.pop_back();  // "53_Gitter"
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(kSewer, 53, 57));
    ASSERT_TRUE(landed(h, 53));
    // The same cell is free in the crank test once the grid is up, so here the flag must block it
    // without any help from the picture.
    EXPECT_FALSE(pathCellFree(h.host.globals.pathGrid, 100, 200));
}

TEST(Loc07, TheLadderRemarkFollowsTheFlag) {
    const struct {
        int remark;
        std::vector<std::string> said;
        int after;
    } cases[] = {{0, {"047_ROD_01"}, 1}, {1, {"047_ROD_02"}, 1}, {2, {}, 2}};
    // The flag picks the line: 0 says 01 and becomes 1, 1 says 02 and stays, 2 says nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remark);
        LocationHarness h(test::loc07Manifest());
        h.spoken.clear();
        ASSERT_TRUE(h.startGame(kSewer, 47, 46, {{flagSewerRemark, c.remark}}));
        ASSERT_TRUE(landed(h, 47));
        EXPECT_EQ(h.saidKeys(), c.said);
        EXPECT_EQ(h.flag(flagSewerRemark), c.after);
        const Actor* hero = h.host.scene.actors[0];
        EXPECT_TRUE(hero->visible);
        // The hero ends at the same place in every case, whether he speaks or not.
        EXPECT_EQ(hero->footX, 175);
    }
}

TEST(Loc07, ClimbingUpLeavesForTheCanal) {
    LocationHarness h(test::loc07Manifest());
    ASSERT_TRUE(h.startGame(kSewer, 47, 51));
    ASSERT_TRUE(landed(h, 47));
    ASSERT_TRUE(h.clickArea("047_Ladder"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 46); }));
    // The switch has to name 47 as the scene it came from, since entries are chosen by origin.
    EXPECT_EQ(h.switches().front().from, 47);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc07, AnAbortedDoorWalkChangesNoScene) {
    LocationHarness h(test::loc07Manifest());
    ASSERT_TRUE(h.startGame(kSewer, 47, 49));
    ASSERT_TRUE(landed(h, 47));
    // A few frames into the walk to one door the player clicks another.
    const Rect other = h.host.scene.getArea("047_DoorTo51")->rect;
    // Counts the frames in which the game waits on the walk. The comparison with 5 is true once,
    // so exactly one second click is sent.
    int walking = 0;
    h.duringFrame = [&](int) {
        if (h.host.ctx.game->waitsBusy() && ++walking == 5) h.clickAt((other.left + other.right) / 2, (other.top + other.bottom) / 2 + 60);
    };
    ASSERT_TRUE(h.clickArea("047_DoorTo50"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(7, 51); }));
    // The first door's change of scene must be dropped with its walk, not carried out late.
    EXPECT_FALSE(h.exitReached(7, 50));
}

TEST(Loc07, EntriesPlaceTheHeroByTheOrigin) {
    const struct {
        int scene, from;
        bool shown;
        int x, y;
    } cases[] = {
        {47, 49, true, 542, 195}, {47, 50, true, 56, 242},  {48, 1001, true, 78, 248}, {49, 47, true, 504, 203},
        {50, 48, true, 271, 234}, {51, 55, true, 480, 247}, {52, 53, true, 505, 255},  {53, 52, true, 110, 213},
        {54, 51, true, 504, 203}, {55, 0, true, 167, 203},  {56, 52, true, 78, 248},   {47, 52, false, 0, 0},
        {52, 0, false, 0, 0},
    };
    // A pair with no entry of its own, such as 47 from 52, leaves the hero hidden; the zeros in
    // its row are not compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " von " << c.from);
        LocationHarness h(test::loc07Manifest());
        // With the grid up nothing blocks the entries of 52 and 53.
        ASSERT_TRUE(h.startGame(kSewer, c.scene, c.from, {{flagSewerGridClosed, 0}}));
        // The hero is looked up anew each time and may still be null while the scene is being
        // built. Where he is shown, the wait runs until his feet reach the place, as he may still
        // be walking.
        ASSERT_TRUE(h.runUntil([&] {
            const Actor* hero = h.host.scene.actors[0];
            return h.inputOn() && hero && (!c.shown || (hero->footX == c.x && hero->footY == c.y));
        }));
        EXPECT_EQ(h.host.scene.actors[0]->visible, c.shown);
    }
}

TEST(Loc07, ARestoredGameOnlyShowsTheHero) {
    LocationHarness h(test::loc07Manifest());
    h.spoken.clear();
    // Origin 46 would bring the climb and the remark in a newly started scene. Here the saved
    // place has to win.
    ASSERT_TRUE(h.restore(kSewer, 47, 46, {}, {}, {.x = 300, .y = 250, .direction = 2}));
    ASSERT_TRUE(landed(h, 47));
    const int landedAt = h.host.frame;
    // A hundred more frames give a walk or remark that starts late the time to show itself.
    ASSERT_TRUE(h.runUntil([&] { return h.host.frame > landedAt + 100; }));
    const Actor* hero = h.host.scene.actors[0];
    EXPECT_TRUE(hero->visible);
    EXPECT_EQ(hero->footX, 300);
    EXPECT_EQ(hero->footY, 250);
    EXPECT_TRUE(h.saidKeys().empty());
    // At 0 the flag shows that the entry script did not run, not merely that its line went
    // unheard.
    EXPECT_EQ(h.flag(flagSewerRemark), 0);
    EXPECT_TRUE(areaActive(h, "047_Ladder"));
}

TEST(Loc07, ThePiratePeeksOnceAndNeverAfterTheSkull) {
    const struct {
        const char* what;
        int peeked, skullLeft;
        bool withPicture, peeks;
    } cases[] = {
        {"das erste Mal", 0, 0, true, true},
        {"schon geguckt", 1, 0, true, false},
        {"nach dem Schädel", 0, 1, true, false},
        {"ohne Bild", 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LocationManifest manifest = test::loc07Manifest();
        // The last layer of the fifth scene is the pirate's film; without it the entry must still
        // come to its end.
        if (!c.withPicture) manifest.scenes[4].layers.pop_back();  // "51_PiratGuck"
        LocationHarness h(manifest);
        // The film is hidden again by the time the entry is over, so each frame is watched and one
        // sighting is kept. The callback is set before startGame because the peek belongs to the
        // entry.
        bool peekSeen = false;
        h.duringFrame = [&](int) {
            for (const Layer* l : h.host.scene.layers)
                peekSeen = peekSeen || (l && l->name == "51_PiratGuck" && l->visible);
        };
        ASSERT_TRUE(h.startGame(kSewer, 51, 54, {{flagSewerPiratePeeked, c.peeked}, {flagSkullLeft, c.skullLeft}}));
        ASSERT_TRUE(landed(h, 51));
        EXPECT_EQ(peekSeen, c.peeks);
        // Without the picture the flag is still set: peeked 0 and skull 0 give 1. After the skull
        // it stays 0, and an earlier peek keeps it at 1.
        EXPECT_EQ(h.flag(flagSewerPiratePeeked), c.peeked || (!c.skullLeft));
        const Actor* hero = h.host.scene.actors[0];
        // Both targets at zero mean that he has stopped walking, so his place can be compared.
        ASSERT_TRUE(h.runUntil([&] { return !hero->targetX && !hero->targetY; }));
        const bool peekWalk = !c.peeked && !c.skullLeft;
        // The flags choose the walk, not the picture: he stops at 93 in the case without the film
        // as well, and at 58 when no peek is due.
        EXPECT_EQ(hero->footX, peekWalk ? 93 : 58);
        // The layer may be dereferenced only where it was kept, and only there is a list without
        // missing keys expected.
        if (c.withPicture) {
            EXPECT_FALSE(h.host.scene.getObject("51_PiratGuck")->visible);
            EXPECT_TRUE(test::noMissingKeys(h));
        }
    }
}

TEST(Loc07, TheSackDriftsAwayOnce) {
    LocationHarness h(test::loc07Manifest());
    h.spoken.clear();
    ASSERT_TRUE(h.startGame(kSewer, 52, 51));
    ASSERT_TRUE(h.clickArea("52_Sack"));
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("052_ROD_03") == 1 && h.inputOn(); }));
    // The flag falls before the drift has ended, and input is already on. A later entry will then
    // not load the sack at all, so it cannot drift twice.
    EXPECT_EQ(h.flag(flagSewerSack), 0);
    EXPECT_TRUE(h.runUntil([&] { return layer(h, "52_Sack")->x == 640; }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc07, AMenuCommandInsideTheCrankLeavesInputOn) {
    LocationHarness h(test::loc07Manifest());
    bool sent = false;
    h.duringFrame = [&](int) {
        // Waits for the part of the crank script in which input is off, a wait is running and the
        // hero is hidden behind his film. There a command can interrupt the most.
        if (sent || h.inputOn() || !h.host.ctx.game || !h.host.ctx.game->waitsBusy()) return;
        const Actor* hero = h.host.scene.actors[0];
        if (hero->visible) return;  // not yet in the hidden span
        // Both commands go into the queue in the same frame, and sent keeps this from happening
        // again.
        h.host.queue.push_back(kCmdMusicUp);
        h.host.queue.push_back(kCmdMenu);
        sent = true;
    };
    ASSERT_TRUE(h.startGame(kSewer, 52, 49));
    ASSERT_TRUE(h.clickArea("52_Kurbel"));
    // Input is on before the script begins too, so sent must be part of the condition.
    ASSERT_TRUE(h.runUntil([&] { return sent && h.inputOn() && !h.host.ctx.game->waitsBusy(); }));
    // The result is that of an undisturbed first turn: the rope is torn, a new one is needed and
    // the hero is visible again.
    EXPECT_EQ(h.flag(flagCrankRope), 0);
    EXPECT_EQ(h.flag(flagNeedRope), 1);
    EXPECT_TRUE(h.host.scene.actors[0]->visible);
}

TEST(Loc07, BubblesComeAfterFiveToSevenThenFiveToTenSeconds) {
    LocationHarness h(test::loc07Manifest(), test::HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(kSewer, 48, 50));
    const Event* first = bubbleTimer(h);
    ASSERT_NE(first, nullptr);
    // The first delay is a whole number of seconds from 5 to 7; the later ones are drawn from 5 to
    // 10.
    EXPECT_GE(first->timerInterval, 5000);
    EXPECT_LE(first->timerInterval, 7000);
    EXPECT_EQ(first->timerInterval % 1000, 0);

    // Before each frame the draws it would make are foreseen from the seed:
    // the rate first, then the delay.
    int fired = 0, expectedMs = 0;
    uint32_t due = first->timerDue;
    bool ordered = true;
    h.duringFrame = [&](int) {
        Game* game = h.host.ctx.game.get();
        if (!game) return;
        const Event* timer = bubbleTimer(h);
        // A changed due time means that the timer fired and was set again. Its interval must equal
        // the forecast made one call earlier: if that draw gave 7, it must now be 7000.
        if (timer && timer->timerDue != due) {
            ++fired;
            ordered = ordered && timer->timerInterval == expectedMs;
            due = timer->timerDue;
        }
        // The forecast draws from the game's own generator, so the seed is put back afterwards;
        // otherwise the test would shift the numbers the game draws next.
        const int32_t seed = game->seed;
        game->random(50, 100);
        expectedMs = game->random(5, 10) * 1000;
        game->seed = seed;
    };
    ASSERT_TRUE(h.runUntil([&] { return fired >= 4; }, 4000));
    // One wrong interval leaves this false for good, so it stands for all the firings counted.
    EXPECT_TRUE(ordered);
}

TEST(Loc07, ASceneOutsideTheMazeStillBubblesAndTakesInput) {
    LocationHarness h(test::loc07Manifest());
    // Scene 5 is not in the manifest and has to be allowed before the start.
    h.allowUnlistedScene(kSewer, 5);
    ASSERT_TRUE(h.startGame(kSewer, 5, 0));
    EXPECT_TRUE(h.inputOn());
    EXPECT_NE(bubbleTimer(h), nullptr);
}

TEST(Loc07, AnUnknownEventNumberWritesOneLine) {
    LocationHarness h(test::loc07Manifest());
    ASSERT_TRUE(h.startGame(kSewer, 48, 50));
    Event stray;
    stray.type = 999;
    // The handler is called directly with a bare event, so nothing but its number can decide what
    // happens.
    h.host.globals.eventProc(stray, 0);
    // Event 30 is a door of 47, not of 48.
    stray.type = 30;
    h.host.globals.eventProc(stray, 0);
    // Both messages are compared as one text, which fixes their order and rules out any third. A
    // door's number from another tunnel counts as unknown in 48.
    EXPECT_EQ(h.errors(), "Loc07: Unknown_Event____ (999)\nLoc07: Unknown_Event____ (30)\n");
    EXPECT_TRUE(h.switches().empty());
}

TEST(Loc07, RealProgramClimbsOutOfTheSewer) {
    const test::ProgramResult result = test::runStandinGame(
        test::loc07Manifest(), {.game = {"7", "47", "46"}, .clickKey = "047_Ladder", .until = "Schauplatz 1 / Szene 46"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t down = result.err.find("Schauplatz 7 / Szene 47\n");
    ASSERT_NE(down, std::string::npos) << result.err;
    // The search begins where the sewer's line was found, so the canal has to come after it and
    // not merely somewhere in the output.
    EXPECT_NE(result.err.find("Schauplatz 1 / Szene 46", down), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc07_test
