// The mine on its stand-in: every passage with the entry it leads to, the
// entries by origin, the shovel and the pick-axe, the hot stone of 80, the
// drill machine's positions and sites, the main road from the gate through
// the machine into the crystal cave, missing pictures and odd saved values,
// the dripping, and the real program taking the shovel.
#include "locations/loc21.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "kit/frame_pictures.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc21_manifest.h"
#include "locations/story_flags.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qzt::loc21_test {
namespace {

using test::LocationHarness;

constexpr int kMine = 21;
// Each drill site owns two neighbouring flags: its drill stage, then its rubble flag. 76 takes
// offsets 0 and 1, 79 takes 2 and 3. The tests reach the second one as site + 1, so the pairs must
// stay adjacent.
constexpr int kSite76 = flagDrillSites, kRubble76 = flagDrillSites + 1, kSite79 = flagDrillSites + 2;

// The hero is the scene's first actor. The test with unknown scene numbers allows for a null here;
// the others dereference the result directly.
const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

// A script counts as finished only when input is back, no wait is pending and no speech is
// running. The game pointer is tested before its waits are asked, so this can be polled while
// there is no game yet.
bool idle(const LocationHarness& h) {
    return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
}

// Location and scene are compared together with idle, since the old scene may itself be idle just
// before the switch. It works only for scenes of the mine: a target in another location never
// satisfies it.
bool landed(LocationHarness& h, int scene) {
    return h.runUntil([&] { return h.location() == kMine && h.scene() == scene && idle(h); });
}

// A layer that does not exist counts as not visible, so a false result does not tell hidden from
// absent.
bool visible(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

// As with layers, an unknown area name gives false.
bool active(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

// The list is kept in a local so that begin and end belong to the same vector.
bool holds(const LocationHarness& h, int item) {
    const std::vector<int> items = h.inventory();
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Clicks and waits until the script it starts has ended.
void click(LocationHarness& h, const char* what) {
    // The trace puts the clicked name into failure messages. A failing ASSERT leaves only this
    // helper, not the calling test, which then carries on with its own checks.
    SCOPED_TRACE(what);
    ASSERT_TRUE(h.clickArea(what));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
}

// The counterpart of click for an item of the inventory, named by its number. The wait matters
// here too, because flags and speech are compared right after the call.
void useItem(LocationHarness& h, int item) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(h.clickItem(item));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
}

// For passages inside the mine, since landed insists on location 21. The exits to 69 and 81 lead
// to other locations and are clicked directly by the tests.
void through(LocationHarness& h, const char* exit, int scene) {
    SCOPED_TRACE(exit);
    ASSERT_TRUE(h.clickArea(exit));
    ASSERT_TRUE(landed(h, scene));
}

// Probes a single cell of the path grid, at 500,300 in scene 79, close to where the hero stands
// after entering from 81 (503,281). The answer means something only while 79 is the current scene.
bool blocked79(const LocationHarness& h) { return !pathCellFree(h.host.globals.pathGrid, 500, 300); }

// Each row starts in a scene, leaves by one exit and names the location, scene and foot position
// expected afterwards. Rows that leave the mine carry 0, 0, which is not compared.
TEST(Loc21, EveryPassageLeadsToItsEntry) {
    const struct {
        int scene, from;
        const char* exit;
        int location, target, x, y;
    } cases[] = {
        {71, 69, "S71_To69", 19, 69, 0, 0},   {71, 69, "S71_To74", 21, 74, 592, 237},
        {72, 74, "S72_To73", 21, 73, 186, 259}, {72, 74, "S72_To74", 21, 74, 234, 205},
        {73, 72, "S73_To72", 21, 72, 436, 272}, {73, 72, "S73_To75", 21, 75, 335, 261},
        {74, 71, "S74_To71", 21, 71, 97, 275},  {74, 71, "S74_To72", 21, 72, 145, 267},
        {74, 71, "S74_To75", 21, 75, 89, 267},  {74, 71, "S74_To77", 21, 77, 115, 280},
        {75, 74, "S75_To73", 21, 73, 478, 288}, {75, 74, "S75_To74", 21, 74, 449, 208},
        {75, 74, "S75_To76", 21, 76, 200, 260}, {76, 75, "S76_To75", 21, 75, 548, 271},
        {77, 74, "S77_To74", 21, 74, 70, 247},  {77, 74, "S77_To78", 21, 78, 110, 263},
        {77, 74, "S77_To80", 21, 80, 166, 272}, {78, 77, "S78_To77", 21, 77, 325, 251},
        {78, 77, "S78_To79", 21, 79, 196, 267}, {79, 78, "S79_To78", 21, 78, 529, 277},
        {79, 78, "S79_To81", 22, 81, 0, 0},     {80, 77, "S80_To77", 21, 77, 579, 271},
    };
    // Each row gets its own harness, so flags, switches and missing keys of one passage cannot
    // colour the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        LocationHarness h(test::loc21Manifest());
        // Two rows lead out of the mine, to 69 in location 19 and to 81 in location 22, so both
        // neighbours are stood in before the game starts.
        h.standIn(19);
        h.standIn(22);
        // Drilled through, so that 79's way to the cave is open.
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from, {{kSite79, 3}}));
        ASSERT_TRUE(landed(h, c.scene));
        ASSERT_TRUE(h.clickArea(c.exit));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.target); }));
        EXPECT_EQ(h.switches().back().from, c.scene);
        if (c.location == kMine) {
            // The foot position belongs to the wait, not to a check after it: it has to be reached
            // while the scene is idle. For S71_To74 that is scene 74 with the hero at 592,237.
            ASSERT_TRUE(h.runUntil([&] {
                return h.scene() == c.target && idle(h) && hero(h)->footX == c.x && hero(h)->footY == c.y;
            }));
            EXPECT_TRUE(hero(h)->visible);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The origin decides where the hero appears, or whether he appears at all. Scene 71 treats 1001
// like 69 and puts him at 541,310, while 72 entered from 80 leaves him hidden.
TEST(Loc21, EntriesByOriginAndARestore) {
    const struct {
        int scene, from;
        bool shown;
        int x, y;
    } cases[] = {
        {71, 74, true, 97, 275},  {71, 69, true, 541, 310},  {71, 1001, true, 541, 310}, {72, 73, true, 436, 272},
        {76, 12, true, 200, 260}, {80, 0, true, 166, 272},   {79, 81, true, 503, 281},   {72, 80, false, 0, 0},
        {75, 0, false, 0, 0},     {78, 74, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " von " << c.from);
        LocationHarness h(test::loc21Manifest());
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from, {{kSite79, 3}}));
        // For a hidden hero the position is skipped and idle alone ends the wait, so the zeros in
        // those rows are placeholders.
        ASSERT_TRUE(h.runUntil([&] {
            return idle(h) && (!c.shown || (hero(h)->footX == c.x && hero(h)->footY == c.y));
        }));
        EXPECT_EQ(hero(h)->visible, c.shown);
    }
    LocationHarness h(test::loc21Manifest());
    // A restored game must keep its saved position. Entering 74 from 71 normally ends at 592,237,
    // so a start that ran the entry here would move the hero away from 300,300.
    ASSERT_TRUE(h.restore(kMine, 74, 71, {}, {}, {.x = 300, .y = 300, .direction = 2}));
    ASSERT_TRUE(landed(h, 74));
    // Running past frame 200 gives a wrongly started entry walk time to show itself before the
    // position is compared.
    ASSERT_TRUE(h.runUntil([&] { return h.host.frame > 200; }));
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_EQ(hero(h)->footX, 300);
    EXPECT_EQ(hero(h)->footY, 300);
}

// Scene 80 is not in the table because its wall has two remarks in sequence, which the stone tests
// cover.
TEST(Loc21, WallRemarksAndTheWallOf72) {
    const struct {
        int scene, from;
        const char* wall;
        const char* line;
    } cases[] = {
        {71, 69, "S71_Wall", "071_ROD_02"}, {72, 74, "S72_Wall", "072_ROD_01"}, {73, 72, "S73_Wall", "073_ROD_01"},
        {74, 71, "S74_Wall", "074_ROD_02"}, {75, 74, "S75_Wall", "075_ROD_01"}, {76, 75, "S76_Wall", "076_ROD_01"},
        {77, 74, "S77_Wall", "077_ROD_01"}, {78, 77, "S78_Wall", "078_ROD_01"}, {79, 78, "S79_Wall", "079_ROD_01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wall);
        LocationHarness h(test::loc21Manifest());
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from));
        ASSERT_TRUE(landed(h, c.scene));
        // Whatever was said while entering is dropped, so the exact comparison below sees the
        // click's line and nothing else.
        h.spoken.clear();
        click(h, c.wall);
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{c.line});
        EXPECT_TRUE(hero(h)->visible);
        // The list is still empty after the start, so starting a game does not count as a switch;
        // an entry here would mean the wall had acted as an exit.
        EXPECT_TRUE(h.switches().empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Every combination of held and restored is tried for both items, because a restored game must
// hide a held item just as a new one does.
TEST(Loc21, ShovelAndPickAxeLieThereOnlyWhileNotHeld) {
    const struct {
        int scene, from;
        const char* layer;
        int item;
        bool held, restored;
    } cases[] = {
        {71, 69, "S71_Shovel", 11, false, false}, {71, 69, "S71_Shovel", 11, true, false},
        {71, 69, "S71_Shovel", 11, false, true},  {71, 69, "S71_Shovel", 11, true, true},
        {80, 77, "S80_PickAxe", 9, false, false}, {80, 77, "S80_PickAxe", 9, true, false},
        {80, 77, "S80_PickAxe", 9, false, true},  {80, 77, "S80_PickAxe", 9, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << (c.held ? " gehalten" : "") << (c.restored ? " geladen" : ""));
        LocationHarness h(test::loc21Manifest());
        const std::vector<int> items = c.held ? std::vector<int>{c.item} : std::vector<int>{};
        if (c.restored) {
            ASSERT_TRUE(h.restore(kMine, c.scene, c.from, {}, items, {.x = 300, .y = 300, .direction = 0}));
        } else {
            ASSERT_TRUE(h.startGame(kMine, c.scene, c.from, {}, items));
        }
        ASSERT_TRUE(landed(h, c.scene));
        // Picture and clickable area have to agree. If only the picture went, the hero could take
        // the item a second time.
        EXPECT_EQ(visible(h, c.layer), !c.held);
        EXPECT_EQ(active(h, c.layer), !c.held);
        // With the item already held there is nothing left to click, so those rows end here.
        if (c.held) continue;
        h.spoken.clear();
        click(h, c.layer);
        EXPECT_TRUE(holds(h, c.item));
        EXPECT_FALSE(visible(h, c.layer));
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{c.item == 11 ? "071_ROD_01" : "080_ROD_07"});
        EXPECT_TRUE(hero(h)->visible);
    }
}

// Two looks at the wall in one visit speak 080_ROD_01 and then 080_ROD_02, and set flagWall80Seen.
// Only then does the pick-axe work on the stone.
TEST(Loc21, ThePickAxeNeedsTheSecondLookAtTheWallInOneVisit) {
    {
        SCOPED_TRACE("vor der Bemerkung");
        LocationHarness h(test::loc21Manifest());
        ASSERT_TRUE(h.startGame(kMine, 80, 77, {}, {9}));
        ASSERT_TRUE(landed(h, 80));
        h.spoken.clear();
        useItem(h, 9);
        // No stage was passed to startGame, so 1 is the value a new game begins with, and the
        // pick-axe has not raised it.
        EXPECT_EQ(h.flag(flagStone80Stage), 1);
        ASSERT_EQ(h.spoken.size(), 1u);
        // 080_ROD_06 is the line of a successful hacking. Which line replaces it is left open;
        // only its absence and the single utterance are fixed.
        EXPECT_NE(h.spoken[0].key, "080_ROD_06");
        EXPECT_FALSE(visible(h, "S80_GloomOnFloor"));
    }
    {
        SCOPED_TRACE("je ein Blick in zwei Besuchen");
        LocationHarness h(test::loc21Manifest());
        ASSERT_TRUE(h.startGame(kMine, 80, 77));
        ASSERT_TRUE(landed(h, 80));
        h.spoken.clear();
        click(h, "S80_Wall");
        through(h, "S80_To77", 77);
        through(h, "S77_To80", 80);
        click(h, "S80_Wall");
        // Leaving the scene forgets the first look, so the second visit starts again with
        // 080_ROD_01 and the flag stays 0.
        EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"080_ROD_01", "080_ROD_01"}));
        EXPECT_EQ(h.flag(flagWall80Seen), 0);
    }
}

// The stone's stage goes from 1 through 2, loose on the floor, to 3, dug out and held as item 23.
// The pick-axe makes the first step and the shovel the second; either tool used at another stage
// leaves the stage alone.
TEST(Loc21, TheHotStoneIsHackedLooseBurnsTheFingersAndIsDugOut) {
    LocationHarness h(test::loc21Manifest());
    ASSERT_TRUE(h.startGame(kMine, 80, 77, {}, {9, 11}));
    ASSERT_TRUE(landed(h, 80));
    h.spoken.clear();
    // The shovel before the stone is loose is only described.
    useItem(h, 11);
    EXPECT_EQ(h.flag(flagStone80Stage), 1);
    click(h, "S80_Wall");
    click(h, "S80_Wall");
    EXPECT_EQ(h.flag(flagWall80Seen), 1);
    useItem(h, 9);
    EXPECT_EQ(h.flag(flagStone80Stage), 2);
    EXPECT_TRUE(visible(h, "S80_GloomOnFloor"));
    EXPECT_TRUE(active(h, "S80_GloomOnFloor"));
    click(h, "S80_GloomOnFloor");
    // The first touch speaks 080_ROD_03 and sets this flag to 2. The two further touches then get
    // 080_ROD_04 each, as the list below shows.
    EXPECT_EQ(h.flag(flagStone80Tried), 2);
    click(h, "S80_GloomOnFloor");
    click(h, "S80_GloomOnFloor");
    useItem(h, 11);
    EXPECT_EQ(h.flag(flagStone80Stage), 3);
    EXPECT_TRUE(holds(h, 23));
    EXPECT_FALSE(visible(h, "S80_GloomOnFloor"));
    EXPECT_TRUE(hero(h)->visible);
    // The lines are copied before the pick-axe is used once more, so its later description does
    // not enter the comparison.
    std::vector<std::string> said = h.saidKeys();
    said.erase(said.begin());  // the shovel's description
    EXPECT_EQ(said, (std::vector<std::string>{"080_ROD_01", "080_ROD_02", "080_ROD_06", "080_ROD_03", "080_ROD_04",
                                              "080_ROD_04", "080_ROD_05"}));
    // The pick-axe again, now that the stone is out: described.
    useItem(h, 9);
    EXPECT_EQ(h.flag(flagStone80Stage), 3);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Stage 2 comes from the flags alone here, without the hacking script having run. The start of the
// scene must therefore show the stone and make it clickable by itself.
TEST(Loc21, TheLoosenedStoneLiesThereOnTheNextVisit) {
    LocationHarness h(test::loc21Manifest());
    ASSERT_TRUE(h.startGame(kMine, 80, 0, {{flagStone80Stage, 2}}, {9}));
    ASSERT_TRUE(landed(h, 80));
    EXPECT_TRUE(visible(h, "S80_GloomOnFloor"));
    EXPECT_TRUE(active(h, "S80_GloomOnFloor"));
}

// Where the machine goes when its lever is pulled.
TEST(Loc21, TheLeversMoveTheMachineByThePoints) {
    // Positions 1, 2 and 3 are the machine at 73, 76 and 79. Without the stone in 73 it stays put.
    // With it, points 0 join 73 and 76, and points 1 join 76 and 79. So from 2 the machine goes to
    // 3 with points 1 and back to 1 with points 0, while from 3 with points 0 it cannot leave.
    const struct {
        int position, scene, from;
        const char* lever;
        int stone, points, after;
        const char* line;
    } cases[] = {
        {1, 73, 72, "S73_Hebel", 0, 0, 1, "073_ROD_05"},
        {1, 73, 72, "S73_Hebel", 1, 0, 2, nullptr},
        {1, 73, 72, "S73_Hebel", 1, 1, 1, "076_ROD_04"},
        {2, 76, 75, "S76_DriveLever", 1, 1, 3, nullptr},
        {2, 76, 75, "S76_DriveLever", 1, 0, 1, nullptr},
        {3, 79, 78, "S79_DriveLever", 1, 1, 2, nullptr},
        {3, 79, 78, "S79_DriveLever", 1, 0, 3, "079_ROD_06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lever << " Stein " << c.stone << " Weiche " << c.points);
        LocationHarness h(test::loc21Manifest());
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from,
                                {{flagDrillPosition, c.position}, {flagStone73, c.stone}, {flagRailSwitch, c.points}}));
        ASSERT_TRUE(landed(h, c.scene));
        h.spoken.clear();
        click(h, c.lever);
        EXPECT_EQ(h.flag(flagDrillPosition), c.after);
        // A null line in the table means the drive must pass in silence, so an empty list is
        // expected rather than any remark.
        EXPECT_EQ(h.saidKeys(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        EXPECT_TRUE(hero(h)->visible);
        // The lever stays to be pulled again only where the machine stays.
        const bool stays = c.after == c.position;
        EXPECT_EQ(active(h, c.lever), stays);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc21, ThePointsToggleWithTheShovelAndRemarkFirstOnce) {
    LocationHarness h(test::loc21Manifest());
    ASSERT_TRUE(h.startGame(kMine, 74, 71, {}, {11}));
    ASSERT_TRUE(landed(h, 74));
    h.spoken.clear();
    click(h, "S74_Hebel");
    // Each use of the shovel flips the points, from 0 to 1, 0 and 1 again. The remark flag is 2
    // after the first throw and stays there, which is why 074_ROD_03 is heard once and 074_ROD_04
    // for the other two.
    for (int thrown : {1, 0, 1}) {
        useItem(h, 11);
        EXPECT_EQ(h.flag(flagRailSwitch), thrown);
        EXPECT_EQ(h.flag(flagRailSwitchRemark), 2);
    }
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"074_ROD_01", "074_ROD_03", "074_ROD_04", "074_ROD_04"}));
    // Thrown, the points' lever shows its other end on the next visit.
    through(h, "S74_To71", 71);
    through(h, "S71_To74", 74);
    // The frame number belongs to AnimLayer, hence the cast. The lever's film has 11 frames, so 10
    // is its last one; the loop ended with the points thrown.
    const auto* lever = dynamic_cast<const AnimLayer*>(h.layer("S74_Hebel"));
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->frame, 10);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Rubble, tinder, walk block and exit as start rebuilds them from the flags.
TEST(Loc21, EnteringTheDrillSitesRebuildsThemFromTheFlags) {
    // Stage 1 is untouched rock, 2 drilled once and 3 drilled through. At 79 stage 2 shows rubble
    // frames 20 and 21 with the way still blocked; stage 3 shows 40 and 43, frees the way and
    // opens the exit. Stages 7 and -4 lie outside the range: the rubble is hidden and the exit
    // stays shut.
    const struct {
        int scene, from, stage, rubble;
        bool rubbleShown;
        int frame, frame2;  // -1: the frames as loaded
        bool tinder, blocked, exit;
    } cases[] = {
        {76, 75, 1, 0, true, -1, -1, false, false, false},  {76, 75, 2, 0, true, 20, 21, false, false, false},
        {76, 75, 3, 1, true, 40, 43, true, false, false}, {76, 75, 3, 0, true, 40, 43, false, false, false},
        {76, 75, 7, 0, false, 0, 0, false, false, false}, {79, 78, 1, 0, true, -1, -1, false, true, false},
        {79, 78, 2, 0, true, 20, 21, false, true, false}, {79, 78, 3, 0, true, 40, 43, false, false, true},
        {79, 78, -4, 0, false, 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " Stufe " << c.stage << " Zunder " << c.rubble);
        LocationHarness h(test::loc21Manifest());
        const int site = c.scene == 76 ? kSite76 : kSite79;
        // The rubble value goes into the flag after the stage. At 76 the tinder needs both stage 3
        // and a rubble flag of 1.
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from, {{site, c.stage}, {site + 1, c.rubble}}));
        ASSERT_TRUE(landed(h, c.scene));
        const auto* rubble = dynamic_cast<const AnimLayer*>(h.layer("Gen_Schutt"));
        const auto* rubble2 = dynamic_cast<const AnimLayer*>(h.layer("Gen_Schutt2"));
        ASSERT_TRUE(rubble && rubble2);
        EXPECT_EQ(rubble->visible, c.rubbleShown);
        EXPECT_EQ(rubble2->visible, c.rubbleShown);
        // For hidden rubble the frame does not matter, so the zeros in those rows are not
        // compared.
        if (c.rubbleShown) {
            EXPECT_EQ(rubble->frame, c.frame);
            EXPECT_EQ(rubble2->frame, c.frame2);
        }
        // Tinder exists only at 76, the walk block and the exit only at 79. The columns that do
        // not apply to a scene are not read.
        if (c.scene == 76) {
            EXPECT_EQ(visible(h, "S76_Zunder"), c.tinder);
            EXPECT_EQ(active(h, "S76_Zunder"), c.tinder);
        } else {
            EXPECT_EQ(blocked79(h), c.blocked);
            EXPECT_EQ(active(h, "S79_To81"), c.exit);
        }
        // The machine stands at 73: its levers here are not bound.
        EXPECT_FALSE(visible(h, "Gen_DrillLeaves"));
        EXPECT_FALSE(active(h, c.scene == 76 ? "S76_DriveLever" : "S79_DriveLever"));
    }
}

// One game runs through the whole road without setting any flag by hand, so each script has to
// work with what the earlier ones left behind. The order of the steps is therefore fixed.
TEST(Loc21, FromTheGateThroughTheDrillMachineIntoTheCrystalCave) {
    LocationHarness h(test::loc21Manifest(), test::HarnessSound::Mixer);
    // The road is longer than the host's usual frame limit.
    h.host.frameLimit = 100000;
    ASSERT_TRUE(h.startGame(kMine, 71, 69));
    ASSERT_TRUE(landed(h, 71));
    EXPECT_EQ(h.host.ctx.musicName, "Loc21_DwarvesMine");
    EXPECT_NE(h.host.ctx.game->music, nullptr);
    h.spoken.clear();

    // The shovel, the pick-axe and the hot stone of 80.
    click(h, "S71_Shovel");
    EXPECT_TRUE(holds(h, 11));
    through(h, "S71_To74", 74);
    through(h, "S74_To77", 77);
    through(h, "S77_To80", 80);
    click(h, "S80_PickAxe");
    EXPECT_TRUE(holds(h, 9));
    // Both looks must happen in this visit, otherwise the pick-axe below would not loosen the
    // stone.
    click(h, "S80_Wall");
    click(h, "S80_Wall");
    useItem(h, 9);
    click(h, "S80_GloomOnFloor");
    useItem(h, 11);
    EXPECT_TRUE(holds(h, 23));
    EXPECT_EQ(h.flag(flagStone80Stage), 3);

    // The stone into the wall of 73, and the machine drives to 76.
    through(h, "S80_To77", 77);
    through(h, "S77_To74", 74);
    through(h, "S74_To72", 72);
    through(h, "S72_To73", 73);
    // The stone is used up by the wall. From now on the lever of 73 can move the machine, and with
    // the points still at 0 it goes to 76.
    useItem(h, 23);
    EXPECT_EQ(h.flag(flagStone73), 1);
    EXPECT_FALSE(holds(h, 23));
    click(h, "S73_Hebel");
    EXPECT_EQ(h.flag(flagDrillPosition), 2);
    EXPECT_FALSE(active(h, "S73_Hebel"));

    // Drilled twice at 76, the tinder taken.
    through(h, "S73_To75", 75);
    through(h, "S75_To76", 76);
    EXPECT_TRUE(visible(h, "Gen_DrillLeaves"));
    // Each pull of this lever drills one stage. The second one, from 2 to 3, also uncovers the
    // tinder by setting the rubble flag.
    click(h, "S76_DrillLever");
    EXPECT_EQ(h.flag(kSite76), 2);
    click(h, "S76_DrillLever");
    EXPECT_EQ(h.flag(kSite76), 3);
    EXPECT_EQ(h.flag(kRubble76), 1);
    click(h, "S76_Zunder");
    EXPECT_TRUE(holds(h, 26));
    // Taking the tinder clears the flag, so on the return to 76 the start does not show it again.
    EXPECT_EQ(h.flag(kRubble76), 0);

    // The points thrown at 74, then the drive to 79.
    through(h, "S76_To75", 75);
    through(h, "S75_To74", 74);
    // With the points left at 0 the drive lever of 76 would send the machine back to 73 instead of
    // on to 79.
    useItem(h, 11);
    EXPECT_EQ(h.flag(flagRailSwitch), 1);
    through(h, "S74_To75", 75);
    through(h, "S75_To76", 76);
    EXPECT_FALSE(visible(h, "S76_Zunder"));
    click(h, "S76_DriveLever");
    EXPECT_EQ(h.flag(flagDrillPosition), 3);
    through(h, "S76_To75", 75);
    through(h, "S75_To74", 74);
    through(h, "S74_To77", 77);
    through(h, "S77_To78", 78);
    through(h, "S78_To79", 79);
    EXPECT_TRUE(blocked79(h));
    EXPECT_FALSE(active(h, "S79_To81"));

    // Twice through the rock of 79, and into the crystal cave.
    click(h, "S79_DrillLever");
    // One drilling is not enough at 79: at stage 2 the cell is still blocked, and only stage 3
    // frees it and activates the exit without the scene being entered anew.
    EXPECT_EQ(h.flag(kSite79), 2);
    EXPECT_TRUE(blocked79(h));
    click(h, "S79_DrillLever");
    EXPECT_EQ(h.flag(kSite79), 3);
    EXPECT_FALSE(blocked79(h));
    EXPECT_TRUE(active(h, "S79_To81"));
    EXPECT_FALSE(h.layer("Gen_DrillDrills")->looping);
    // A third drilling only speaks.
    click(h, "S79_DrillLever");
    EXPECT_EQ(h.flag(kSite79), 3);
    EXPECT_TRUE(active(h, "S79_To81"));
    // This exit leaves location 21, so the helper for passages within the mine would wait in vain.
    ASSERT_TRUE(h.clickArea("S79_To81"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(22, 81); }));

    // The whole road is compared as one list, so a line that is missing, doubled or out of order
    // fails even where the flags come out right.
    EXPECT_EQ(h.saidKeys(),
              (std::vector<std::string>{"071_ROD_01", "080_ROD_07", "080_ROD_01", "080_ROD_02", "080_ROD_06",
                                        "080_ROD_03", "080_ROD_05", "073_ROD_02", "076_ROD_02", "076_ROD_04",
                                        "076_ROD_03", "069_ROD_26", "074_ROD_03", "079_ROD_02", "079_ROD_03",
                                        "079_ROD_05", "079_ROD_06"}));
    // The two rubble flags end differently: that of 76 is back to 0 because the tinder was taken,
    // while that of 79 keeps the 1.
    const struct {
        int flag, value;
    } written[] = {{flagDrillPosition, 3}, {flagStone73, 1},  {flagRailSwitch, 1},  {flagRailSwitchRemark, 2},
                   {kSite76, 3},           {kRubble76, 0},    {kSite79, 3},         {flagDrillSites + 3, 1},
                   {flagStone80Stage, 3},  {flagStone80Tried, 2}, {flagWall80Seen, 1}};
    for (const auto& w : written) EXPECT_EQ(h.flag(w.flag), w.value) << w.flag;
    EXPECT_TRUE(test::noMissingKeys(h));
}

// A missing grip or hacking film is skipped: the scripts, with input off
// and the hero hidden in between, still end with input on and their flags.
TEST(Loc21, MissingFilmsInsideTheScriptsAreSkipped) {
    // Works on a fresh manifest and removes the film from one scene only. The index is a place in
    // the scene list, not a scene number: 2 means S73.
    auto without = [](int sceneIndex, const char* key) {
        test::LocationManifest manifest = test::loc21Manifest();
        std::erase_if(manifest.scenes[size_t(sceneIndex)].layers,
                      [&](const test::StandinLayer& l) { return l.key == key; });
        return manifest;
    };
    // A row acts by an area when clickWhat is set and by an item otherwise. The flags stand in for
    // the road so far; flagWall80Seen at 1, for instance, replaces the two looks at the wall
    // before the hacking.
    const struct {
        const char* what;
        test::LocationManifest manifest;
        int scene, from;
        LocationHarness::Flags flags;
        std::vector<int> items;
        const char* clickWhat;
        int item;
        int flag, value;
    } cases[] = {
        {"Hebel 73 ohne Greifen", without(2, "Gen_RodGreif"), 73, 72, {{flagStone73, 1}}, {}, "S73_Hebel", 0,
         flagDrillPosition, 2},
        {"Fahrhebel 76 ohne Greifen", without(5, "Gen_RodGreif"), 76, 75, {{flagDrillPosition, 2}, {flagRailSwitch, 1}},
         {}, "S76_DriveLever", 0, flagDrillPosition, 3},
        {"Bohrhebel 79 ohne Greifen", without(8, "Gen_RodGreif"), 79, 78, {{flagDrillPosition, 3}}, {},
         "S79_DrillLever", 0, kSite79, 2},
        {"Hacken ohne Film", without(9, "S80_RodHacks"), 80, 77, {{flagWall80Seen, 1}}, {9}, nullptr, 9,
         flagStone80Stage, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(c.manifest);
        ASSERT_TRUE(h.startGame(kMine, c.scene, c.from, c.flags, c.items));
        ASSERT_TRUE(landed(h, c.scene));
        if (c.clickWhat) {
            ASSERT_TRUE(h.clickArea(c.clickWhat));
        } else {
            ASSERT_TRUE(h.clickItem(c.item));
        }
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        EXPECT_EQ(h.flag(c.flag), c.value);
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(h.inputOn());
    }
}

// With the machine at 76 the lever is bound and its script does run, but stage 9 matches no
// drilling. The stage must stay 9, nothing may be said or uncovered, and click still needs input
// to return.
TEST(Loc21, ADrillStageFromASavedGameOutsideItsRangeOnlyGivesInputBack) {
    LocationHarness h(test::loc21Manifest());
    ASSERT_TRUE(h.startGame(kMine, 76, 75, {{flagDrillPosition, 2}, {kSite76, 9}}));
    ASSERT_TRUE(landed(h, 76));
    h.spoken.clear();
    click(h, "S76_DrillLever");
    EXPECT_EQ(h.flag(kSite76), 9);
    EXPECT_EQ(h.flag(kRubble76), 0);
    EXPECT_TRUE(h.saidKeys().empty());
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc21, ASceneNumberTheMineDoesNotKnowLeavesAnEmptyMine) {
    for (int scene : {12, 70, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(scene);
        LocationHarness h(test::loc21Manifest());
        // These scenes are not in the manifest, so the harness has to be told first that asking
        // for one is intended.
        h.allowUnlistedScene(kMine, scene);
        ASSERT_TRUE(h.startGame(kMine, scene, 71));
        EXPECT_TRUE(h.inputOn());
        // Either no hero or a hidden one will do. The pointer is tested first because an empty
        // mine need not have an actor.
        EXPECT_FALSE(hero(h) && hero(h)->visible);
        // The missing file is recorded under the number as given, sign included: INT_MIN must
        // appear as LOC21/S-2147483648.SZN.
        const std::string expected = "Datei LOC21/S" + std::to_string(scene) + ".SZN";
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), expected), missing.end()) << testing::PrintToString(missing);
    }
}

// The drip timer's place, found by its number among the engine's timers.
const Event* dripTimer(const LocationHarness& h) {
    // Slots can be empty, and a timer that is no longer running does not count even if its event
    // still sits in a slot.
    for (const Event* e : h.host.globals.timerSlots)
        if (e && e->number == 200 && e->timerRunning) return e;
    return nullptr;
}

TEST(Loc21, ItDripsEveryFiveToFifteenSecondsAndLeavingAtOnceFreesTheTimer) {
    {
        LocationHarness h(test::loc21Manifest(), test::HarnessSound::Mixer);
        ASSERT_TRUE(h.startGame(kMine, 75, 74));
        const Event* first = dripTimer(h);
        ASSERT_NE(first, nullptr);
        EXPECT_GE(first->timerInterval, 5000);
        EXPECT_LE(first->timerInterval, 15000);
        // The interval is a whole number of seconds, so 5000, 6000 and so on up to 15000 are the
        // possible values.
        EXPECT_EQ(first->timerInterval % 1000, 0);
        // It fires, and is armed again for another 5 to 15 seconds.
        const uint32_t due = first->timerDue;
        ASSERT_TRUE(h.runUntil([&] { const Event* t = dripTimer(h); return t && t->timerDue != due; }, 2000));
        EXPECT_GE(dripTimer(h)->timerInterval, 5000);
        EXPECT_LE(dripTimer(h)->timerInterval, 15000);
    }
    LocationHarness h(test::loc21Manifest());
    h.standIn(19);
    ASSERT_TRUE(h.startGame(kMine, 71, 74));
    ASSERT_NE(dripTimer(h), nullptr);
    // The click comes straight after the start, without waiting for the entry to finish. Leaving
    // this early must still release the timer, or it would go on running in location 19.
    ASSERT_TRUE(h.clickArea("S71_To69"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 19; }));
    EXPECT_EQ(dripTimer(h), nullptr);
}

TEST(Loc21, TheRealProgramTakesTheShovelAndGoesOnTo74) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc21Manifest(), folder.path());
    const auto dump = folder / "mine.ppm";
    const test::ClickPoint shovel = layout.clickPoints.at("S71_Shovel");
    const test::ClickPoint exit = layout.clickPoints.at("S71_To74");
    std::vector<std::string> args = {"--game", "21", "71", "69", "--debug", "--fixed-step", "10", "--frames", "3000",
                                     "--dump", pathToUtf8(dump)};
    // The shovel a few times while the hero comes in, then the way out.
    auto clickAt = [&](int frame, const test::ClickPoint& at) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(at.x), std::to_string(at.y)});
    };
    // Each target is clicked three times because the moment at which input returns is not known
    // from outside. The exit's clicks start at frame 1200, well after the last shovel click at
    // 450.
    for (int frame : {150, 300, 450}) clickAt(frame, shovel);
    for (int frame : {1200, 1500, 1800}) clickAt(frame, exit);
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        {.env = {}, .terminateOn = "Schauplatz 21 / Szene 74"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The second search begins where scene 71 was logged, so an entry for 74 counts only if it
    // follows.
    const size_t entered = result.err.find("Schauplatz 21 / Szene 71\n");
    ASSERT_NE(entered, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 21 / Szene 74", entered), std::string::npos) << result.err;

    int width = 0, height = 0;
    // An unreadable dump becomes an empty vector, which the size check below reports before any
    // pixel is indexed.
    const std::vector<uint16_t> frame =
        test::frameOfPpm(readFile(dump).value_or(std::vector<uint8_t>{}), &width, &height);
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    // The shovel is the strip's first item, drawn darkened (each channel 128
    // lower) while the pointer is not over the strip.
    const test::Rgb item = test::rgbOf565(layout.colours.at("Item011"));
    // Channels of 128 or less end at 0 instead of going negative: 200 becomes 72, 100 becomes 0.
    auto darker = [](int channel) { return channel > 128 ? channel - 128 : 0; };
    // Packs the darkened colour with 5, 6 and 5 bits, as the frame stores it. A grey of 200
    // darkens to 72, giving 9, 18 and 9, and so 19017.
    const uint16_t shown = static_cast<uint16_t>(((darker(item.r) >> 3) << 11) | ((darker(item.g) >> 2) << 5) |
                                                 (darker(item.b) >> 3));
    // Counts matching pixels in the bottom left corner, 64 wide and 60 high. A little over 50 of
    // the 3840 is enough, so the item's exact outline does not matter.
    int found = 0;
    for (int y = 420; y < 480; ++y)
        for (int x = 0; x < 64; ++x) found += frame[size_t(y) * 640 + size_t(x)] == shown;
    EXPECT_GT(found, 50);
}

}  // namespace
}  // namespace qzt::loc21_test
