// The forest played on its stand-in: every path out of every clearing, the
// bushes of closed paths, the remarks, the companion who follows only
// towards the dwarves, the glider's landing, bob and take-off, the chase and
// the return, the variant masks, day and night, the ambience, the errands
// (the girl and the teddy, the tree and the fire, the mushroom and the
// slug), and what happens when films, animations or the companion are missing.
#include "kit/location_harness.h"
#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc10_manifest.h"

#include "data/data_paths.h"
#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "engine/menu_commands.h"
#include "engine/path_finder.h"
#include "game/game.h"
#include "game/speech.h"
#include "locations/loc10.h"
#include "locations/story_flags.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc10_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Flags = LocationHarness::Flags;

constexpr int kEntryFrames = 600;  // an entry that lands, falls or plays the chase
// The item numbers as the inventory and the flags table of a test use them. Some expectations
// spell them as digits: an inventory of {10} holds the rope, and the line "Das ist 12." belongs to
// kItemTeddy.
constexpr int kItemLeaf = 6;
constexpr int kItemMushroom = 8;
constexpr int kItemRope = 10;
constexpr int kItemTeddy = 12;
constexpr int kItemStraw = 15;
constexpr int kItemNecklace = 16;
constexpr int kItemLighter = 26;

// Gives null both for an area that is not there and for one that is switched off, so a null result
// alone does not tell the two apart. The scene owns the area; the pointer must not be kept across
// a change of scene.
const Area* activeArea(const LocationHarness& h, const std::string& name) {
    // Slots can be empty, as areas[0] is for a scene number outside the forest, hence the test for
    // null before the name is read.
    for (const auto& area : h.host.scene.areas)
        if (area && area->active && area->name == name) return area.get();
    return nullptr;
}

// Looked up without the missing-key hook.
const Layer* layerNamed(const LocationHarness& h, const std::string& name) {
    for (const Layer* layer : h.host.scene.layers)
        if (layer && layer->name == name) return layer;
    return nullptr;
}

// A layer that was not loaded counts as not shown. An expectation that something is hidden
// therefore also passes when its key is missing, which is why many tests end with noMissingKeys.
bool shown(const LocationHarness& h, const std::string& name) {
    const Layer* layer = layerNamed(h, name);
    return layer && layer->visible;
}

// Slot 0 is the hero and slot 1 the companion. Either pointer can be null, the hero's for instance
// in a scene that loads nothing, so code that reads a member needs to know that the actor exists.
const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }
const Actor* companion(const LocationHarness& h) { return h.host.scene.actors[1]; }

// Compares the two axes separately, bounds included: with the default tolerance, a goal of 325,
// 112 accepts x from 321 to 329 and y from 108 to 116. A tolerance of 0 asks for the exact point.
// A null actor gives false, so the function can be polled while a scene is still being built.
bool footNear(const Actor* actor, int x, int y, int tolerance = 4) {
    return actor && std::abs(actor->footX - x) <= tolerance && std::abs(actor->footY - y) <= tolerance;
}

// Every line the location started, in order.
struct Lines {
    std::vector<std::string> seen;
    // Has to be called from a frame hook, since it sees only the text present at that moment.
    // Empty text is skipped and a text equal to the last one kept is not added again: the frames
    // "", A, A, "", A, B leave A, B. A line repeated directly after itself thus counts once.
    void watch(LocationHarness& h) {
        const Game* game = h.host.ctx.game.get();
        const std::string text = game && game->speech ? game->speech->text : std::string();
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    // Searches for the key inside the text, so the text may hold more than the key.
    bool heard(const std::string& key) const {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.find(key) != s.npos; });
    }
};

// Looks among the running timers and wants an enabled one. timerNumbered below searches all timer
// slots instead and also finds a timer that is stopped or switched off.
Event* runningTimer(LocationHarness& h, int number) {
    for (Event* event : h.host.globals.runningTimers)
        if (event && event->number == number && event->enabled) return event;
    return nullptr;
}

// ---- Paths -----------------------------------------------------------------

struct PathCase {
    // scene and origin choose how the clearing is entered, toLocation and toScene are the exit
    // asked for, and walkX, walkY is the point where his feet must have been before the switch.
    int scene, origin;
    Flags flags;
    const char* area;
    int toLocation, toScene;
    int walkX, walkY;
};

// Each row plays in a harness of its own, so flags and recorded switches of one exit cannot help
// the next one to pass.
TEST(Loc10Paths, EveryExitWalksThereAndLeadsWhereItsTableSays) {
    // Four areas need their path flag, because a closed path has no active area to click. S38_To68
    // is listed twice: the same click leads to scene 68 by day and to scene 101 when flagNight is
    // 1.
    const PathCase cases[] = {
        {37, 38, {}, "S37_To38", 10, 38, 325, 112},
        {37, 38, {}, "S37_To39", 10, 39, 634, 135},
        {37, 38, {}, "S37_To40", 10, 40, 630, 203},
        {37, 38, {}, "S37_To41", 10, 41, 309, 353},
        {37, 38, {}, "S37_To42", 10, 42, 10, 257},
        {37, 38, {}, "S37_To43", 10, 43, 10, 195},
        {38, 39, {}, "S38_To37", 10, 37, 337, 355},
        {38, 39, {}, "S38_To39", 10, 39, 635, 195},
        {38, 39, {{flagPath38To57, 1}}, "S38_To57", 15, 57, 318, 108},
        {38, 39, {{flagPath38To68, 1}}, "S38_To68", 19, 68, 10, 136},
        {38, 39, {{flagPath38To68, 1}, {flagNight, 1}}, "S38_To68", 19, 101, 10, 136},
        {39, 37, {}, "S39_To37", 10, 37, 7, 292},
        {39, 37, {}, "S39_To38", 10, 38, 5, 211},
        {39, 37, {}, "S39_To40", 10, 40, 365, 355},
        {39, 37, {{flagPath39To99, 1}}, "S39_To99", 8, 99, 635, 190},
        {40, 37, {}, "S40_To37", 10, 37, 5, 205},
        {40, 37, {}, "S40_To39", 10, 39, 314, 76},
        {41, 37, {}, "S41_To37", 10, 37, 346, 96},
        {41, 37, {}, "S41_To42", 10, 42, 5, 200},
        {42, 37, {}, "S42_To37", 10, 37, 628, 119},
        {42, 37, {}, "S42_To41", 10, 41, 628, 203},
        {42, 37, {{flagPath42To91, 1}}, "S42_To91", 12, 91, 309, 355},
        {43, 37, {}, "S43_To37", 10, 37, 635, 192},
        {43, 37, {}, "S43_To44", 10, 44, 303, 120},
        {44, 43, {}, "S44_To43", 10, 43, 328, 355},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + (c.flags.count(flagNight) ? " bei Nacht" : ""));
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags));
        // The walk has ended when the switch is asked for.
        bool walked = false;
        // Sampled in each frame, because after the switch the old scene and his place in it can no
        // longer be asked for. Scene and location are compared too, so that a matching position in
        // the next room does not count as the end of this walk.
        h.duringFrame = [&](int) {
            if (h.scene() == c.scene && h.location() == 10 && footNear(hero(h), c.walkX, c.walkY)) walked = true;
        };
        ASSERT_TRUE(h.clickArea(c.area));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }, 50));
        EXPECT_TRUE(walked);
        // Must hold before the first element is read; the assertion leaves the test when the list
        // is empty.
        ASSERT_FALSE(h.switches().empty());
        EXPECT_EQ(h.switches()[0].from, c.scene);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

struct BushCase {
    // The flag is the one that opens the path: 0 means bushes and a blocked strip, 1 means a live
    // area and free ground.
    int scene, origin, flag;
    const char* area;
    std::vector<const char*> bushes;
    Rect strip;  // inclusive corners, as blocked
};

// Checks three things that must change together for each flag value: the exit area, the bushes and
// the path grid. If only the area were switched off, he could still walk through the bush.
TEST(Loc10Paths, AClosedPathIsABushAndABlockedStrip) {
    const BushCase cases[] = {
        {38, 39, flagPath38To57, "S38_To57", {"Gen_BuschClone"}, {230, 40, 420, 160}},
        {38, 39, flagPath38To68, "S38_To68", {"Gen_Busch"}, {0, 0, 170, 190}},
        {39, 37, flagPath39To99, "S39_To99", {"Gen_Busch"}, {460, 110, 639, 260}},
        {42, 37, flagPath42To91, "S42_To91", {"Gen_Busch", "Gen_BuschClone"}, {220, 260, 380, 359}},
    };
    for (const BushCase& c : cases) {
        // Both values run through the same expectations. The open case shows that the strip is
        // free ground without the bush, so the closed case really measures the blocking.
        for (const int open : {0, 1}) {
            SCOPED_TRACE(std::string(c.area) + (open ? " offen" : " zu"));
            LocationHarness h(test::loc10Manifest());
            ASSERT_TRUE(h.startGame(10, c.scene, c.origin, {{c.flag, open}}));
            ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 20));
            EXPECT_EQ(activeArea(h, c.area) != nullptr, open == 1);
            for (const char* bush : c.bushes) EXPECT_EQ(shown(h, bush), open == 0) << bush;
            const PathGrid& grid = h.host.globals.pathGrid;
            // Inside the strip, off the room's border that the walk map closes anyway.
            auto inside = [&](int k) {
                // Takes the point k quarters of the way from the left top to the right bottom
                // corner. For the strip from 230, 40 to 420, 160 the three points are 277, 70,
                // then 325, 100, then 372, 130; the division drops the fraction.
                return std::pair{(c.strip.left * (4 - k) + c.strip.right * k) / 4,
                                 (c.strip.top * (4 - k) + c.strip.bottom * k) / 4};
            };
            // The points lie on a diagonal, so a strip blocked with swapped or shortened sides is
            // likely to miss at least one of them.
            for (const auto& [x, y] : {inside(1), inside(2), inside(3)})
                EXPECT_EQ(pathCellFree(grid, x, y), open == 1) << x << ", " << y;
        }
    }
}

TEST(Loc10Paths, AnExitWalkThatIsReplacedStaysInTheClearing) {
    // An exit walk is a wait that another click may replace. The switch must depend on that walk
    // having been completed, and not merely on his having set out.
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 37, 38));
    // -1 means that the exit walk has not been seen yet; afterwards it holds the frame in which it
    // was.
    int clicked = -1;
    // Runs while clickArea plays its frames, which is how the second click gets in before the
    // first walk is over. If the wait is first seen in frame 10, the click comes in frame 13, and
    // the test for equality makes it a single one. The click's y is 360 while his feet are
    // expected at 300: clickAt counts from 60 above the room's own coordinates.
    h.duringFrame = [&](int frame) {
        if (clicked < 0 && h.host.ctx.game && h.host.ctx.game->waitsBusy()) clicked = frame;
        if (clicked >= 0 && frame == clicked + 3) h.clickAt(200, 60 + 300);
    };
    ASSERT_TRUE(h.clickArea("S37_To39"));
    h.duringFrame = nullptr;
    EXPECT_TRUE(h.runUntil([&] { return footNear(hero(h), 200, 300, 4); }, 1000));
    // Some frames more after he has arrived, so that a switch asked for late would still be
    // noticed.
    h.host.run(20);
    EXPECT_TRUE(h.switches().empty());
    EXPECT_FALSE(h.request().pending);
    EXPECT_EQ(h.scene(), 37);
}

// ---- Remarks and unknown events -------------------------------------------

struct RemarkCase {
    // The flags are those set before entering; key is the line that a click on the area must
    // bring.
    int scene, origin;
    Flags flags;
    const char* area;
    const char* key;
};

TEST(Loc10Remarks, EachRemarkIsSpoken) {
    // The key does not always carry the number of its scene: S41_Pilz speaks 040_ROD_11, as
    // S40_Pilze does. S37_Wald stands here twice, because flagGliderChaseDone changes its line
    // from 037_ROD_01 to 037_ROD_02.
    const RemarkCase cases[] = {
        {37, 38, {}, "S37_Pilz", "037_ROD_03"},
        {37, 38, {}, "S37_Wald", "037_ROD_01"},
        {37, 38, {{flagGliderChaseDone, 1}}, "S37_Wald", "037_ROD_02"},
        {38, 39, {}, "S38_Pilz", "038_ROD_08"},
        {38, 39, {}, "S38_Wald", "038_ROD_01"},
        {39, 37, {}, "S39_Pilz1", "039_ROD_01"},
        {39, 37, {}, "S39_Pilz2", "039_ROD_02"},
        {39, 37, {}, "S39_Pilz3", "039_ROD_03"},
        {39, 37, {}, "S39_Wald", "039_ROD_FX1"},
        {40, 37, {}, "S40_Pilze", "040_ROD_11"},
        {40, 37, {}, "S40_Pilz", "040_ROD_12"},
        {40, 37, {}, "S40_Wald", "040_ROD_01"},
        {41, 37, {}, "S41_Pilz", "040_ROD_11"},
        {42, 37, {}, "S42_Wald", "042_ROD_01"},
        {43, 37, {}, "S43_Wald", "043_ROD_01"},
        {43, 37, {}, "S43_Pilz", "043_ROD_02"},
        {44, 43, {}, "S44_Wald", "044_ROD_01"},
        {44, 43, {}, "S44_Busch", "044_ROD_02"},
        {44, 43, {}, "S44_Pilz", "044_ROD_04"},
    };
    for (const RemarkCase& c : cases) {
        SCOPED_TRACE(c.key);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags));
        Lines lines;
        h.duringFrame = [&](int) { lines.watch(h); };
        ASSERT_TRUE(h.clickArea(c.area));
        h.host.run(5);
        // Exactly one, so a second remark following the first would fail as well as silence. The
        // remark must not cause a change of scene either.
        EXPECT_EQ(lines.seen.size(), 1u);
        EXPECT_TRUE(lines.heard(c.key));
        EXPECT_TRUE(h.switches().empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Numbers that no table names are reported; the errands' numbers play their
// scripts (their play-throughs below see no such line).
TEST(Loc10Remarks, UnknownEventsAreReported) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 41, 37));
    // The events are fired by hand, without an area or timer behind them: the number is bound, the
    // event is marked as pending and then fired. It can live on the stack because it is used only
    // for this one call.
    for (int number : {30, 49, 78, 116, 4000}) {
        Event event;
        event.bind(number);
        event.pending = true;
        fireEvent(h.host.globals, event, 0);
    }
    const std::string errors = h.errors();
    // Parentheses and line end belong to what is searched for, so the whole number has to match
    // and not just a part of a longer one.
    for (const char* line : {"(30)\n", "(49)\n", "(78)\n", "(116)\n", "(4000)\n"})
        EXPECT_NE(errors.find(std::string("Loc10: Unknown_Event____ ") + line), std::string::npos) << line;
}

// ---- The companion ----------------------------------------------------------

struct RefusalCase {
    // line is her refusal, and backX, backY is the place to which he returns after it.
    int scene;
    const char* area;
    const char* line;
    int backX, backY;
};

TEST(Loc10Companion, RefusesEveryOtherWayOnEveryClick) {
    // The ways that lead on towards the dwarves, S37_To38 and S38_To68, are left out here; the
    // next test takes them. Each clearing has one refusal line for all its ways, but every way has
    // its own place to return to.
    const RefusalCase cases[] = {
        {37, "S37_To39", "037_JAS_02", 388, 198}, {37, "S37_To40", "037_JAS_02", 421, 211},
        {37, "S37_To41", "037_JAS_02", 271, 233}, {37, "S37_To42", "037_JAS_02", 240, 213},
        {37, "S37_To43", "037_JAS_02", 228, 205}, {38, "S38_To37", "038_JAS_01", 333, 248},
        {38, "S38_To39", "038_JAS_01", 390, 195}, {38, "S38_To57", "038_JAS_01", 315, 174},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc10Manifest());
        // Both paths at 38 are open, since a click on S38_To57 needs its area to be live before
        // she can refuse it.
        const Flags flags = {{flagJasFollows, 1}, {flagPath38To68, 1}, {flagPath38To57, 1}};
        // Scene 37 is restored from a saved position, because entering it from 66 would first play
        // the fall. Scene 38 is entered from 37, which needs the longer limit for the two of them
        // walking in.
        if (c.scene == 37) ASSERT_TRUE(h.restore(10, 37, 66, flags, {}, {.x = 300, .y = 260, .direction = 4}));
        else ASSERT_TRUE(h.startGame(10, 38, 37, flags, {}, kEntryFrames));
        // Two clicks show that the refusal is not used up by the first. The record of lines is new
        // for each, so the first refusal cannot stand in for the second. The hook refers to that
        // record and is therefore set again before the next click runs any frames.
        for (int click = 0; click < 2; ++click) {
            Lines lines;
            h.duringFrame = [&](int) { lines.watch(h); };
            ASSERT_TRUE(h.clickArea(c.area));
            ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), c.backX, c.backY); }, 400));
            EXPECT_TRUE(lines.heard(c.line));
            EXPECT_TRUE(h.inputOn());
            EXPECT_TRUE(h.switches().empty());
            // While she waits she is drawn as a pointing animation. At 38 the actor must be hidden
            // at the same time, or she would be seen twice.
            if (c.scene == 38) {
                EXPECT_FALSE(companion(h)->visible);
                EXPECT_TRUE(shown(h, "S38_JasPointsNW"));
            } else {
                EXPECT_TRUE(shown(h, "S37_JasPointN"));
            }
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Follows the one way she accepts, over both clearings, and does so by day and by night because
// the night changes the target of S38_To68 for him alone.
TEST(Loc10Companion, GoesAlongTowardsTheDwarvesByDayAndByNight) {
    for (const int night : {0, 1}) {
        SCOPED_TRACE(night ? "Nacht" : "Tag");
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, 37, 66, {{flagJasFollows, 1}, {flagPath38To68, 1}, {flagNight, night}}, {},
                              {.x = 300, .y = 260, .direction = 4}));
        ASSERT_TRUE(h.clickArea("S37_To38"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 38 && h.inputOn(); }, kEntryFrames));
        // The joint arrival: she stops at her place, he walks on past her.
        EXPECT_TRUE(footNear(hero(h), 371, 210));
        // Her walk may still be going on when the input is back, so her arrival is waited for
        // separately.
        ASSERT_TRUE(h.runUntil([&] { return footNear(companion(h), 197, 198); }, 200));
        EXPECT_TRUE(companion(h)->visible);

        ASSERT_TRUE(h.clickArea("S38_To68"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(19, 68); }, 400));
        // With her at his side even the night leads to scene 68. The exit table above has scene
        // 101 for the same click at night when flagJasFollows is not set.
        EXPECT_FALSE(h.exitReached(19, 101));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc10Companion, RestoreAt38PlacesHerAt197x198_AsSpecified) {
    LocationHarness h(test::loc10Manifest());
    // A restore puts both of them in place at once, without a walk. The tolerance of 0 below
    // checks exactly that: she stands at her fixed place and he at the position handed over.
    ASSERT_TRUE(h.restore(10, 38, 37, {{flagJasFollows, 1}}, {}, {.x = 400, .y = 250, .direction = 2}));
    ASSERT_NE(companion(h), nullptr);
    EXPECT_TRUE(companion(h)->visible);
    EXPECT_TRUE(footNear(companion(h), 197, 198, 0));
    EXPECT_TRUE(footNear(hero(h), 400, 250, 0));
}

TEST(Loc10Companion, ArrivalAt38From68Or101PlacesOnlyTheHero_AsSpecified) {
    // The same holds for the day scene 68 and the night scene 101: he comes in alone even with
    // flagJasFollows set, and her actor stays invisible.
    for (const int origin : {68, 101}) {
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 38, origin, {{flagJasFollows, 1}, {flagPath38To68, 1}}));
        ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 103, 165); }, 200)) << origin;
        EXPECT_FALSE(companion(h)->visible) << origin;
    }
}

// ---- The glider -------------------------------------------------------------

// The glider's offsets from where it was parked, over a number of frames.
std::set<int> bobOffsets(LocationHarness& h, int frames) {
    // A set keeps each offset once, so its size tells how many different heights were seen,
    // however long the glider stayed at each.
    std::set<int> offsets;
    const Layer* glider = layerNamed(h, "S37_Glider");
    // Without the glider the set stays empty, and the callers, who expect three offsets, fail in a
    // readable way.
    if (!glider) return offsets;
    const int base = h.layout.places.at("S37_Glider").top;
    // The height is cut to a whole pixel before the parked height is taken off. The layer pointer
    // is held over all these frames, so the scene must not change meanwhile.
    h.duringFrame = [&](int) { offsets.insert(int(glider->y) - base); };
    h.host.run(frames);
    // The hook refers to local variables of this function and has to be removed before they go out
    // of scope.
    h.duringFrame = nullptr;
    return offsets;
}

TEST(Loc10Glider, LandsBobsAndTakesHimToTheFlightMap) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    // Origin 113 is the flight map. The landing plays during this entry, hence the long limit, and
    // the flag is already set when it is over.
    ASSERT_TRUE(h.startGame(10, 37, 113, {}, {}, kEntryFrames));
    EXPECT_EQ(h.flag(flagGliderAtForest), 1);
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 250, 200); }, 100));
    // The landing animation and the parked layer show the same glider, so exactly one of them may
    // be visible now.
    EXPECT_TRUE(shown(h, "S37_Glider"));
    EXPECT_FALSE(shown(h, "S37_GliderArrives"));
    // The ground under the parked glider is blocked, although he stands close by at 250, 200.
    EXPECT_FALSE(pathCellFree(h.host.globals.pathGrid, 260, 195));
    // Truncated, never rounded: one pixel either way and no more.
    EXPECT_EQ(bobOffsets(h, 100), (std::set<int>{-1, 0, 1}));

    ASSERT_TRUE(h.clickArea("S37_Glider"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 8); }, 400));
    // Cleared on leaving. Otherwise the glider would still be parked here when he comes back on
    // foot.
    EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Glider, FlightMapOriginSetsTheGliderFlagInAnyScene_AsSpecified) {
    LocationHarness h(test::loc10Manifest());
    // Scene 40 has no glider layer at all; the flag depends on the origin and not on the scene
    // entered.
    ASSERT_TRUE(h.startGame(10, 40, 113));
    EXPECT_EQ(h.flag(flagGliderAtForest), 1);
}

TEST(Loc10Glider, ParkedGliderBobsAndAmbienceFiresAfterTwentySwitches) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 37, 38, {{flagGliderAtForest, 1}}));
    // Here the glider is already parked by the flag and no landing is played. The bob has to start
    // from the flag alone.
    EXPECT_EQ(bobOffsets(h, 60).size(), 3u);
    // Ten rounds with two switches each make the twenty. Each return to 37 sets up the bob anew,
    // so a timer that was not retired on leaving would add up round by round.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h.clickArea("S37_To38"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 38 && h.inputOn(); }, 400));
        ASSERT_TRUE(h.clickArea("S38_To37"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 37 && h.inputOn(); }, 400));
        EXPECT_EQ(bobOffsets(h, 60).size(), 3u);
    }
    // One bob and one ambience timer: none of the retired ones stayed behind.
    for (const int number : {10, 200})
        EXPECT_EQ(std::count_if(h.host.globals.runningTimers.begin(), h.host.globals.runningTimers.end(),
                                [&](const Event* e) { return e->number == number && e->enabled; }),
                  1)
            << number;
    // The count before has shown that there is just one such timer, so this is the one that was
    // set up by the last entry.
    Event* ambience = runningTimer(h, 200);
    ASSERT_NE(ambience, nullptr);
    const uint32_t due = ambience->timerDue;
    // The due time changes when the timer fires and is armed again, so a new value means that the
    // ambience has come round. The limit must outlast the longest first interval, which the
    // ambience test below puts at 15000 ms.
    EXPECT_TRUE(h.runUntil([&] { return ambience->timerDue != due; }, 16 * 50));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// ---- Variants, presets, day and night -----------------------------------

struct MaskCase {
    // The entry to play: flags and items are what the choice of variants can depend on, besides
    // the origin.
    int scene, origin;
    Flags flags;
    std::vector<int> items;
    unsigned loaded;  // which of the probe bits 1, 2, 4 loaded
};

TEST(Loc10Variants, MasksFollowTheOriginFlagsAndItems) {
    // A changed copy: every scene gets three extra layers, for example S37_Probe1, S37_Probe2 and
    // S37_Probe4, each bound to one bit of the mask. Which of them are loaded tells the mask
    // without reading it from the location.
    test::LocationManifest manifest = test::loc10Manifest();
    for (test::StandinScene& scene : manifest.scenes)
        for (unsigned bit : {1u, 2u, 4u})
            scene.layers.push_back({.key = scene.name + "_Probe" + std::to_string(bit), .loadCond = bit});
    // At 37, origin 113 gives 2 and 4, origin 66 gives 1, and a glider already parked gives only
    // 4. At 38 the bit 4 needs item 12, the teddy, in the inventory. 39 and 66 load all three.
    const MaskCase cases[] = {
        {37, 38, {}, {}, 0},
        {37, 1001, {{flagGliderAtForest, 0}}, {}, 0},
        {37, 113, {}, {}, 2 | 4},
        {37, 66, {}, {}, 1},
        {37, 39, {{flagGliderAtForest, 1}}, {}, 4},
        {38, 39, {{flagJasFollows, 1}}, {}, 1},
        {38, 39, {{flagNeedRope, 1}}, {}, 2},
        {38, 39, {{flagNeedRope, 1}}, {12}, 2 | 4},
        {39, 37, {}, {}, 1 | 2 | 4},
        {40, 37, {}, {}, 0},
        {40, 37, {{flagJasInTree, 1}}, {}, 1},
        {44, 43, {{flagLeafAt44, 1}}, {}, 1},
        {66, 31, {}, {}, 1 | 2 | 4},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + " von " + std::to_string(c.origin));
        LocationHarness h(manifest);
        unsigned loaded = 0;
        // Collects over all frames of the entry, because 66 hands over to 37 before the entry is
        // finished and its layers are gone by then. The scene's number is part of the probe name,
        // so the probes of the following 37 are not counted for 66.
        h.duringFrame = [&](int) {
            if (h.location() != 10) return;
            for (unsigned bit : {1u, 2u, 4u})
                if (layerNamed(h, "S" + std::to_string(c.scene) + "_Probe" + std::to_string(bit))) loaded |= bit;
        };
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags, c.items, kEntryFrames));
        h.host.run(2);
        EXPECT_EQ(loaded, c.loaded);
    }
}

TEST(Loc10Variants, Preset1001IsTheNightForestEnteredAsFrom38) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    // The flag is given as 0 on purpose: the preset itself has to make it night.
    ASSERT_TRUE(h.startGame(10, 37, 1001, {{flagNight, 0}}));
    EXPECT_EQ(h.flag(flagNight), 1);
    // The origin is rewritten from 1001 to 38, so he comes in at 325, 112, the point of the way to
    // 38 in the exit table. The wider tolerance allows for his first steps towards 325, 130.
    EXPECT_EQ(h.origin(), 38);
    EXPECT_TRUE(footNear(hero(h), 325, 112, 8));
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 325, 130); }, 200));
    EXPECT_EQ(h.host.ctx.musicName, "Loc10_ForestInDarkness");
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Variants, NightHasItsBackgroundMusicAndDarkerHero) {
    // The three colour values are what is added to the hero's red, green and blue; all 0 leaves
    // him as he is. A null background means that neither picture nor colours are compared, as for
    // the chase, which has no hero.
    struct Case {
        int scene, origin, night;
        const char* music;
        const char* background;
        int red, green, blue;
    } cases[] = {
        {39, 37, 0, "Loc10_ForestBeforeDarkness", "S39_BG.BMP", 0, 0, 0},
        {39, 37, 1, "Loc10_ForestInDarkness", "S39_BACK_ND.BMP", -122, -84, -24},
        {44, 43, 1, "Loc10_ForestInDarkness", "S44_BACK_ND.BMP", -122, -84, -24},
        {66, 31, 1, "Loc35_RevuvuzOnGlider", nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + (c.night ? " Nacht" : " Tag"));
        LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
        h.host.globals.audio->positional = true;  // the reverb is reached through a positional voice
        std::string music, background;
        // Keeps what the first frame with music in the wanted scene shows and then stops. Asked
        // for afterwards, scene 66 would already have given way to 37 with other music. The
        // background is taken in the same frame, so it must be in place by then.
        h.duringFrame = [&](int) {
            if (h.location() != 10 || h.scene() != c.scene || !music.empty()) return;
            music = h.host.ctx.musicName;
            if (h.host.scene.background) background = h.host.scene.background->file;
        };
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, {{flagNight, c.night}}, {}, kEntryFrames));
        h.host.run(2);
        EXPECT_EQ(music, c.music);
        // The reverb is the same in all four cases, by day, by night and during the chase.
        EXPECT_NEAR(h.host.globals.audio->mixer->wet, 0.208, 1e-3);
        EXPECT_NEAR(h.host.globals.audio->mixer->decay, 0.478, 1e-3);
        if (c.background) {
            std::string upper = background;
            // File names are compared in capitals. The cast is needed because toupper is undefined
            // for a negative char, which a byte above 127 can be.
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(upper.ends_with(c.background)) << background;
            EXPECT_EQ(hero(h)->redAdd, c.red);
            EXPECT_EQ(hero(h)->greenAdd, c.green);
            EXPECT_EQ(hero(h)->blueAdd, c.blue);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// A scene number outside the forest (a load refuses a save naming one) loads
// nothing; the night background's name is built to its full length and
// simply not found.
TEST(Loc10Variants, SceneNumbersOutsideTheForestLoadNothing) {
    // The two ends of int give the longest names: INT_MIN has ten digits and a sign. The expected
    // text holds the whole name, so a cut one would not match.
    struct Case {
        int scene;
        const char* missing;
    } cases[] = {
        {45, "Datei LOC10/S45_BACK_ND.BMP"},
        {INT_MIN, "Datei LOC10/S-2147483648_BACK_ND.BMP"},
        {INT_MAX, "Datei LOC10/S2147483647_BACK_ND.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LocationHarness h(test::loc10Manifest());
        // Has to come before the restore, which is what brings in the unlisted number.
        h.allowUnlistedScene(10, c.scene);
        ASSERT_TRUE(h.restore(10, c.scene, 37, {{flagNight, 1}}, {}, {.x = 300, .y = 250, .direction = 0}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 20));
        // Nothing is loaded, not even the hero, and yet the input comes on: the location has to
        // get through its start without an actor or an area.
        EXPECT_EQ(hero(h), nullptr);
        EXPECT_EQ(h.host.scene.areas[0], nullptr);
        // Kept in a variable so that begin and end belong to the same vector.
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), c.missing), missing.end());
    }
}

// ---- Ambience --------------------------------------------------------------

TEST(Loc10Ambience, NightKeepsTheVolumeDayDrawsOne) {
    // Night and day differ in two ways that are both checked: in the set of sounds and in the
    // volume, which is fixed at 100 by night and drawn from 50 to 100 by day.
    for (const int night : {1, 0}) {
        SCOPED_TRACE(night ? "Nacht" : "Tag");
        LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
        ASSERT_TRUE(h.startGame(10, 41, 37, {{flagNight, night}}));
        // Makes the draws from here on repeatable. The first interval was drawn during the entry,
        // before this line.
        h.host.ctx.game->seed = 20261216;
        const std::vector<std::string> names =
            night ? std::vector<std::string>{"SFX_OWL", "SFX_THUNDER", "SFX_THUNDER2"}
                  : std::vector<std::string>{"SFX_BIRD", "SFX_BIRD2", "SFX_BIRD3", "SFX_CHIRP", "SFX_FLY2"};
        // Holds pointers into the audio slots, which stay valid because the scene is not left
        // during the test.
        std::vector<AudioBuffer*> sounds;
        for (AudioBuffer* sound : h.host.globals.audio->slots) {
            if (!sound) continue;
            std::string upper = sound->name;
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            // Slash and extension enclose the name, so SFX_BIRD does not also pick up SFX_BIRD2,
            // nor SFX_THUNDER the second thunder.
            for (const std::string& name : names)
                if (upper.ends_with("/" + name + ".WAV")) sounds.push_back(sound);
        }
        // Every sound has to be found once; otherwise the count of plays below would be too low
        // without any hint why.
        ASSERT_EQ(sounds.size(), names.size());
        Event* timer = runningTimer(h, 200);
        ASSERT_NE(timer, nullptr);
        // Begins with the interval armed on entry, measured from now to the due time.
        std::vector<uint32_t> intervals = {timer->timerDue - h.host.clock.ms};
        uint32_t due = timer->timerDue;
        int plays = 0;
        // A start time of 0 stands for a sound that has not been started, so its first start is
        // already noticed as a change.
        std::vector<unsigned> starts(sounds.size());
        h.duringFrame = [&](int) {
            // A changed due time means that the timer was armed again since the last frame. The
            // interval is measured from the clock as the hook sees it and not from the moment of
            // arming, so it can come out a little short.
            if (timer->timerDue != due) {
                due = timer->timerDue;
                intervals.push_back(due - h.host.clock.ms);
            }
            for (size_t i = 0; i < sounds.size(); ++i) {
                // Compares start times instead of asking whether the sound is playing, so a sound
                // started again while still running counts as a further play.
                if (sounds[i]->startTime == starts[i]) continue;
                starts[i] = sounds[i]->startTime;
                ++plays;
                if (night) EXPECT_EQ(sounds[i]->volume, 100);
                else EXPECT_TRUE(sounds[i]->volume >= 50 && sounds[i]->volume <= 100) << sounds[i]->volume;
            }
        };
        h.host.run(60 * 50);
        ASSERT_GE(intervals.size(), 4u);
        // The first interval may last up to 15000 ms, the later ones up to 10000. The lower limits
        // lie slightly under 5000 to allow for the way the intervals are measured.
        EXPECT_TRUE(intervals[0] >= 4900 && intervals[0] <= 15000) << intervals[0];
        for (size_t i = 1; i < intervals.size(); ++i)
            EXPECT_TRUE(intervals[i] >= 4980 && intervals[i] <= 10000) << intervals[i];
        // The interval armed on entry comes before any sound, and each later one is armed together
        // with a play: four intervals mean three plays.
        EXPECT_EQ(plays, int(intervals.size()) - 1);
    }
}

// ---- The chase and the return ---------------------------------------------

// Tells when a forest object is built and whether another one's start is
// still running then.
struct StartWatch {
    // The number of start calls that have begun and not returned; above 0 while a start is on the
    // stack.
    int running = 0;
    std::vector<std::pair<int, int>> built;  // scene, starts running at that moment
};

class WatchedForest : public Loc10 {
public:
    WatchedForest(GameContext& context, int scene, int from, StartWatch& watch) : Loc10(context, scene, from), watch_(watch) {}
    // The count is raised before the real start and lowered after it. A location built from inside
    // that call would find 1, one built after it finds 0.
    void start() override {
        ++watch_.running;
        Loc10::start();
        --watch_.running;
    }

private:
    StartWatch& watch_;
};

TEST(Loc10Chase, ChaseEndsAt37WhereTheCompanionJoinsHim) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    StartWatch watch;
    // Called for each location that is to be built. Only 10 is replaced by the watched class, the
    // others get null. The entry is noted before the object is made, so it holds the count at the
    // moment of building and not one changed by the new object's own start.
    h.testLocations = [&](GameContext& ctx, int loc, int scene, int from) -> std::unique_ptr<Game> {
        if (loc != 10) return nullptr;
        watch.built.emplace_back(scene, watch.running);
        return std::make_unique<WatchedForest>(ctx, scene, from, watch);
    };
    Lines lines;
    bool inputDuringReturn = false;
    // Input that is on while a wait is still busy at 37 would let a click break into the return,
    // so a single such frame is remembered.
    h.duringFrame = [&](int) {
        lines.watch(h);
        if (h.scene() == 37 && h.host.ctx.game->waitsBusy() && h.inputOn()) inputDuringReturn = true;
    };
    // Each flag starts with the opposite of what the chase must leave behind. The list below then
    // proves that the chase wrote it, and that it was not just right from the beginning.
    const Flags before = {{flagGliderAtForest, 1}, {flagCrankRope, 1}, {flagRopeFixed, 1}, {flagSewerGridClosed, 0}};
    // The chase leads on to 37 by itself; no click is made between the film and the return.
    ASSERT_TRUE(h.startGame(10, 66, 31, before, {}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 37 && h.inputOn(); }, kEntryFrames));

    // The new 37 was built only after the chase's start had returned.
    ASSERT_EQ(watch.built.size(), 2u);
    // Scene 37 with no start running. Were it built inside the start of 66, the chase object would
    // be replaced while its own function was still being carried out.
    EXPECT_EQ(watch.built[1], (std::pair<int, int>{37, 0}));
    EXPECT_EQ(h.origin(), 66);
    // The four elements are read by index below, so there must be at least that many. The order
    // matters: three lines of the chase, then her first line at 37.
    ASSERT_GE(lines.seen.size(), 4u);
    EXPECT_NE(lines.seen[0].find("066_JAS_01"), std::string::npos);
    EXPECT_NE(lines.seen[1].find("066_JAS_02"), std::string::npos);
    EXPECT_NE(lines.seen[2].find("066_JAS_03"), std::string::npos);
    EXPECT_NE(lines.seen[3].find("037_JAS_01"), std::string::npos);
    EXPECT_FALSE(inputDuringReturn);

    for (const auto& [k, v] : Flags{{flagGliderAtForest, 0}, {flagJasFollows, 1}, {flagGliderChaseDone, 1},
                                    {flagPath38To68, 1}, {flagSewerGridClosed, 1}, {flagCrankRope, 0},
                                    {flagRopeFixed, 0}})
        EXPECT_EQ(h.flag(k), v) << k;
    // After the return she is drawn by the pointing animation alone. Both falling animations and
    // her actor are hidden, so she is seen once.
    EXPECT_TRUE(shown(h, "S37_JasPointN"));
    EXPECT_FALSE(shown(h, "S37_JasFallDown"));
    EXPECT_FALSE(shown(h, "S37_RodFallDown"));
    EXPECT_FALSE(companion(h)->visible);
    EXPECT_FALSE(shown(h, "S37_Glider"));
    // His walk away from the landing place goes on after the input is back, so it is waited for.
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 220, 204); }, 200));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Chase, AMenuCommandDuringTheReturnWaitsForItsEnd) {
    LocationHarness h(test::loc10Manifest());
    bool posted = false;
    // Puts the command into the queue in the middle of the return, once, while a wait is busy.
    // This is the moment at which carrying it out at once would cut the script short.
    h.duringFrame = [&](int) {
        if (!posted && h.scene() == 37 && h.host.ctx.game->waitsBusy()) {
            h.host.queue.push_back(kCmdMenuOptions);
            posted = true;
        }
    };
    ASSERT_TRUE(h.startGame(10, 37, 66, {}, {}, kEntryFrames));
    EXPECT_TRUE(posted);
    // She stands and points, the flag is set and the input is on: the return ran to its end
    // despite the command. The command itself must turn up among those carried out, since dropping
    // it would be wrong too.
    EXPECT_TRUE(shown(h, "S37_JasPointN"));
    EXPECT_EQ(h.flag(flagJasFollows), 1);
    EXPECT_TRUE(h.inputOn());
    EXPECT_NE(std::find(h.host.carriedOut.begin(), h.host.carriedOut.end(), kCmdMenuOptions), h.host.carriedOut.end());
}

TEST(Loc10Chase, ARestoreAt37ShowsHerWithoutTheFallAndOneAt66PlaysTheChase) {
    {
        LocationHarness h(test::loc10Manifest());
        // The origin is 66 here as well, but a restore must not replay the entry.
        ASSERT_TRUE(h.restore(10, 37, 66, {{flagJasFollows, 1}}, {}, {.x = 300, .y = 260, .direction = 4}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 5));
        EXPECT_TRUE(shown(h, "S37_JasPointN"));
        EXPECT_FALSE(shown(h, "S37_RodFallDown"));
        // Being hidden now could also mean that the fall has just ended; a count of 0 shows that
        // it was not shown at all. The cast holds because the manifest lists this key as an
        // animation.
        EXPECT_EQ(static_cast<const AnimLayer*>(layerNamed(h, "S37_RodFallDown"))->shownCount, 0);
        // Left at 0, since the flags come from the save and only the played return would set this
        // one.
        EXPECT_EQ(h.flag(flagGliderChaseDone), 0);
        EXPECT_TRUE(footNear(hero(h), 300, 260, 0));
    }
    {
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, 66, 31, {}, {}, {.x = 300, .y = 260, .direction = 4}));
        // A restore in 66 has no clearing to come back to: it goes through the chase and asks for
        // 37, with the parked glider's flag cleared on the way.
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(10, 37); }, 5));
        EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    }
}

// ---- The errands -------------------------------------------------------------

// The keys of the lines spoken since the `from`th.
std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// Gives null when the key is missing or the layer is a still one. The const is cast away because
// some tests set a frame by hand with showFrame.
AnimLayer* animNamed(const LocationHarness& h, const std::string& name) {
    return dynamic_cast<AnimLayer*>(const_cast<Layer*>(layerNamed(h, name)));
}

// A timer of the location, running or not, by its number.
Event* timerNumbered(LocationHarness& h, int number) {
    for (Event* event : h.host.globals.timerSlots)
        if (event && event->number == number) return event;
    return nullptr;
}

// A loaded sound by its key, through the mixer.
AudioBuffer* soundNamed(LocationHarness& h, const std::string& key) {
    std::string wanted = "/" + key + ".WAV";
    for (char& ch : wanted) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    for (AudioBuffer* sound : h.host.globals.audio->slots) {
        if (!sound) continue;
        std::string upper = sound->name;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (upper.ends_with(wanted)) return sound;
    }
    return nullptr;
}

// Looks for the words that UnknownEventsAreReported has seen in the error output. An errand's
// number without a script would leave them there.
bool noUnknownEvents(LocationHarness& h) { return h.errors().find("Unknown_Event") == std::string::npos; }

// With this flag the girl is at 38; the trade for the teddy clears it again.
const Flags kGirlThere = {{flagNeedRope, 1}};
// Has to be the same bytes as in the manifest, with the letter as the one byte C4. The literal is
// split so that the D is not read as a third digit of the escape.
const std::string kGirl02 = "038_M\xC4" "D_02";

TEST(Loc10Girl, EachStageHasItsLinesAndEveryTalkWaitsForHerRestFrame) {
    // lines are all lines one click brings, and next is the stage after it. Stages 1 to 5 each
    // move on by one; 6 stays at 6, so the theft can be tried again and again.
    const struct {
        int stage;
        std::vector<std::string> lines;
        int next;
    } cases[] = {
        {1, {"038_ROD_02", kGirl02}, 2},
        {2, {"038_ROD_03", "038_M\xC4" "D_03"}, 3},
        {3, {"038_ROD_04"}, 4},  // she does not answer
        {4, {"038_ROD_05", "038_M\xC4" "D_05"}, 5},
        {5, {"038_ROD_06", "038_M\xC4" "D_06"}, 6},
        {6, {"038_ROD_07", "038_ROD_11"}, 6},  // the theft, every time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, c.stage}}));
        AnimLayer* girl = animNamed(h, "S38_GirlJumps");
        ASSERT_NE(girl, nullptr);
        EXPECT_TRUE(girl->visible);
        // Timer 27 drives her idle movement. The first one comes within 1 to 2 seconds, whereas a
        // click arms it for 15.
        ASSERT_NE(timerNumbered(h, 27), nullptr);
        const uint32_t first = timerNumbered(h, 27)->timerDue - h.host.clock.ms;
        EXPECT_TRUE(first >= 1000 && first <= 2000) << first;
        // Standing still away from her rest frame.
        girl->showFrame(12);
        // If she already stood in frame 0, the test could not tell whether the talk waited for her
        // rest frame.
        ASSERT_NE(girl->frame, 0);
        // Stage 6 gets two clicks, because everything must be back in place after the first theft
        // for the second to run the same way.
        for (int click = 0; click < (c.stage == 6 ? 2 : 1); ++click) {
            const size_t before = h.spoken.size();
            // Takes her frame at the moment the first new line shows up; -1 means that none has
            // come yet.
            int frameAtFirstLine = -1;
            h.duringFrame = [&](int) {
                if (frameAtFirstLine < 0 && h.spoken.size() > before) frameAtFirstLine = girl->frame;
            };
            ASSERT_TRUE(h.clickArea("S38_GirlJumps"));
            EXPECT_EQ(linesSince(h, before), c.lines);
            // Stage 3 is left out because she does not answer there, so no talking picture has to
            // take over from her rest frame.
            if (c.stage != 3) {
                EXPECT_EQ(frameAtFirstLine, 0);
            }
            // In a talk with two lines the second is hers, spoken by the layer S38_Girl. In the
            // theft both lines are his, so it is excluded.
            if (c.lines.size() == 2 && c.stage != 6) {
                EXPECT_EQ(h.spoken.back().speaker, "S38_Girl");
            }
            EXPECT_EQ(h.flag(flagGirlTalkStage), c.next);
            EXPECT_TRUE(h.inputOn());
            EXPECT_TRUE(girl->visible);
            // S38_Girl is shown in place of the jumping layer while she talks. Afterwards the two
            // have changed back, and her area can be clicked again.
            EXPECT_FALSE(shown(h, "S38_Girl"));
            EXPECT_NE(activeArea(h, "S38_GirlJumps"), nullptr);
            EXPECT_TRUE(hero(h)->visible);
            // The idle must be both enabled and running; with only one of the two she would stand
            // still from then on.
            Event* idle = timerNumbered(h, 27);
            ASSERT_NE(idle, nullptr);
            EXPECT_TRUE(idle->enabled && idle->timerRunning);
        }
        EXPECT_TRUE(noUnknownEvents(h));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The theft switches her timer off; when the 15 s armed by the click ran out
// meanwhile, the engine dropped that mark and the one-shot timer stopped.
// She then moves at once instead of standing still until the next click.
TEST(Loc10Girl, AfterTheTheftHerIdleComesAtOnceIfItFellDueDuringIt) {
    // Plays the theft once with the idle falling due during it and once without, because the two
    // cases need different handling at the end.
    for (const bool dueDuringTheft : {true, false}) {
        SCOPED_TRACE(dueDuringTheft ? "fällig während des Diebstahls" : "noch nicht fällig");
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, 6}}));
        AnimLayer* girl = animNamed(h, "S38_GirlJumps");
        ASSERT_NE(girl, nullptr);
        uint32_t dueFromClick = 0;
        bool forced = false;
        // Acts once, in the first frame in which the theft is shown. The timer must be off by
        // then. Setting its due time to the present moment saves waiting the 15 seconds out and
        // makes the case certain.
        h.duringFrame = [&](int) {
            Event* idle = timerNumbered(h, 27);
            if (!forced && idle && shown(h, "S38_RodStealsRope")) {
                EXPECT_FALSE(idle->enabled);
                dueFromClick = idle->timerDue;
                if (dueDuringTheft) idle->timerDue = h.host.clock.ms;
                forced = true;
            }
        };
        ASSERT_TRUE(h.clickArea("S38_GirlJumps"));
        // Makes sure that the hook really found the theft; without it the expectations below would
        // say nothing.
        ASSERT_TRUE(forced);
        Event* idle = timerNumbered(h, 27);
        ASSERT_NE(idle, nullptr);
        EXPECT_TRUE(idle->enabled);
        EXPECT_TRUE(idle->timerRunning);
        // When it fell due, she must have moved already and a new due time must be set. When it
        // did not, the timer goes on with the time that the click had given it.
        if (dueDuringTheft) {
            EXPECT_GT(girl->shownCount, 0);
            EXPECT_NE(idle->timerDue, dueFromClick);
        } else {
            EXPECT_EQ(idle->timerDue, dueFromClick);
        }
        EXPECT_EQ(h.flag(flagGirlTalkStage), 6);
    }
}

TEST(Loc10Girl, AMenuCommandDuringTheTheftWaitsForItsEnd) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, 6}}));
    bool posted = false;
    // The command comes while he is hidden behind the theft's animation. Breaking off here would
    // leave him invisible and the girl without her idle.
    h.duringFrame = [&](int) {
        if (!posted && shown(h, "S38_RodStealsRope")) {
            h.host.queue.push_back(kCmdMenuOptions);
            posted = true;
        }
    };
    ASSERT_TRUE(h.clickArea("S38_GirlJumps"));
    EXPECT_TRUE(posted);
    // The last line of the theft, so the script was played through before the command had any
    // effect on it.
    EXPECT_TRUE(h.said("038_ROD_11"));
    EXPECT_TRUE(h.inputOn());
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(shown(h, "S38_GirlJumps"));
    EXPECT_NE(std::find(h.host.carriedOut.begin(), h.host.carriedOut.end(), kCmdMenuOptions), h.host.carriedOut.end());
}

TEST(Loc10Girl, HerIdleMovementStepsSoftlyAtFrames21And31AndEndsInHerRestFrame) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(10, 38, 39, kGirlThere));
    AnimLayer* girl = animNamed(h, "S38_GirlJumps");
    AudioBuffer* step = soundNamed(h, "Sfx_Step_Soft");
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(step, nullptr);
    // The frames at which the steps sounded, run by run.
    std::vector<std::vector<int>> runs;
    // Compared with the current start time to notice each new step, even if the last one is still
    // sounding.
    unsigned started = step->startTime;
    bool wasPlaying = false;
    bool restedAway = false;
    // Watches three changes: when she begins to play, a new run is opened; when the step sound
    // starts, her frame is added to the open run; when she stops in any frame but 0, that is
    // remembered.
    h.duringFrame = [&](int) {
        if (girl->playing && !wasPlaying) runs.emplace_back();
        if (step->startTime != started) {
            started = step->startTime;
            if (!runs.empty()) runs.back().push_back(girl->frame);
        }
        if (!girl->playing && wasPlaying && girl->frame != 0) restedAway = true;
        wasPlaying = girl->playing;
    };
    h.runFrames(25 * 50);
    // A movement still going on at the end may lack its second step and must not be judged. The
    // list is not empty here, since the hook opened a run when she began to play.
    if (girl->playing) runs.pop_back();
    ASSERT_GE(runs.size(), 2u);
    EXPECT_FALSE(restedAway);
    for (const std::vector<int>& frames : runs) {
        // Each step sounds as its frame is shown; the frame may already be the next.
        ASSERT_EQ(frames.size(), 2u) << testing::PrintToString(runs);
        EXPECT_TRUE(frames[0] == 21 || frames[0] == 22) << frames[0];
        EXPECT_TRUE(frames[1] == 31 || frames[1] == 32) << frames[1];
    }
}

TEST(Loc10Girl, TheTeddyBuysTheRopeAtAnyStageAndSheIsGoneForGood) {
    // 1 is the first stage and 6 the one of the theft: the trade must not depend on how far the
    // talks have gone.
    for (const int stage : {1, 6}) {
        SCOPED_TRACE(stage);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, stage}}, {kItemTeddy}));
        // Moves her away from her rest frame, so the trade too has to cope with her being in the
        // middle of a movement.
        animNamed(h, "S38_GirlJumps")->showFrame(5);
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickItem(kItemTeddy));
        EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"038_ROD_09", "038_M\xC4" "D_09", "038_ROD_10",
                                                                    "038_M\xC4" "D_10", "038_ROD_12"}));
        EXPECT_EQ(h.flag(flagNeedRope), 0);
        // The rope, kItemRope, has taken the teddy's place; the teddy is no longer there.
        EXPECT_EQ(h.inventory(), (std::vector<int>{10}));
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_FALSE(shown(h, "S38_GirlJumps"));
        EXPECT_FALSE(shown(h, "S38_RodOffersTeddy"));
        // No idle any more, not even when the 15 s of the click run out.
        const int shownBefore = animNamed(h, "S38_GirlJumps")->shownCount;
        h.runFrames(20 * 50);
        EXPECT_EQ(animNamed(h, "S38_GirlJumps")->shownCount, shownBefore);
        EXPECT_FALSE(shown(h, "S38_GirlJumps"));
        EXPECT_EQ(activeArea(h, "S38_GirlJumps"), nullptr);

        // A teddy used there afterwards is only described.
        ASSERT_TRUE(h.host.scene.inventory->add(kItemTeddy));
        const size_t after = h.spoken.size();
        ASSERT_TRUE(h.clickItem(kItemTeddy));
        // The result is not looked at: if nothing is said in time, the comparison of the lines
        // fails and shows what was there.
        h.runUntil([&] { return h.spoken.size() > after; }, 100);
        EXPECT_EQ(linesSince(h, after), (std::vector<std::string>{"Das ist 12."}));
        EXPECT_EQ(h.flag(flagNeedRope), 0);
        EXPECT_TRUE(noUnknownEvents(h));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Her key's letter is one Windows-1252 byte; on a CD folder its sound file
// is named in UTF-8, and line and sound are both found.
TEST(Loc10Girl, HerLineIsFoundFromAFileNamedInUtf8) {
    test::TempDir folder;
    test::writeLocationStandin(test::loc10Manifest(), folder.path());
    // C3 84 is the UTF-8 form of the letter that the key holds as the single byte C4. The check
    // makes sure that the folder really has the name in that form before the search is tested.
    ASSERT_TRUE(std::filesystem::exists(folder.path() / "GAME" / "LOC10" / std::filesystem::u8path("038_M\xC3\x84" "D_02.WAV")));
    // Both file systems are declared before the harness, so they are destroyed after it; DataPaths
    // is given their addresses.
    const DirFileSystem cd(folder.path()), common(folder / "Common");
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    h.host.paths = DataPaths(&cd, &common);
    ASSERT_TRUE(h.startGame(10, 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, 1}}));
    bool sounded = false;
    // The text alone does not show that the file was found. A speech sound present while her line
    // is the latest one does.
    h.duringFrame = [&](int) {
        if (!h.spoken.empty() && h.spoken.back().key == kGirl02 && h.host.globals.speechSound) sounded = true;
    };
    ASSERT_TRUE(h.clickArea("S38_GirlJumps"));
    EXPECT_TRUE(h.said(kGirl02));
    EXPECT_TRUE(sounded);
    EXPECT_EQ(h.flag(flagGirlTalkStage), 2);
}

TEST(Loc10Teddy, FirstLookedAtThenTakenThenOnlyRemarkedOn) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 41, 37));
    // A new game starts at stage 1, which the first step relies on.
    ASSERT_EQ(h.flag(flagTeddyStage), 1);
    // The stage goes from 1 to 2 with a look, from 2 to 3 with the taking, and stays at 3. The
    // third click brings the first remark again but no second teddy.
    const struct {
        std::vector<std::string> lines;
        int stage;
        std::vector<int> items;
    } steps[] = {
        {{"041_ROD_01"}, 2, {}},
        {{"041_ROD_02"}, 3, {kItemTeddy}},
        {{"041_ROD_01"}, 3, {kItemTeddy}},
    };
    for (const auto& step : steps) {
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S41_Wald"));
        h.runUntil([&] { return h.spoken.size() > before; }, 100);
        EXPECT_EQ(linesSince(h, before), step.lines);
        EXPECT_EQ(h.flag(flagTeddyStage), step.stage);
        EXPECT_EQ(h.inventory(), step.items);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
        // He walks to the same place for each of the three clicks, the mere remark included.
        EXPECT_TRUE(footNear(hero(h), 441, 210));
    }
    EXPECT_FALSE(shown(h, "S41_RodTakesTeddy"));
    EXPECT_TRUE(noUnknownEvents(h));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// The teddy from 41 buys the rope at 38.
TEST(Loc10Girl, FromHerArrivalToTheTradeWithTheTeddyFrom41) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 41, 42, {{flagNeedRope, 1}}));
    ASSERT_TRUE(h.clickArea("S41_Wald"));
    // The first click only looks, the second one takes the teddy.
    ASSERT_TRUE(h.clickArea("S41_Wald"));
    ASSERT_EQ(h.inventory(), (std::vector<int>{kItemTeddy}));
    ASSERT_TRUE(h.clickArea("S41_To37"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 37 && h.inputOn(); }, 400));
    ASSERT_TRUE(h.clickArea("S37_To38"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 38 && h.inputOn(); }, 400));
    // Two talks lead from stage 1 to 3, so the trade comes in the middle of the conversation. The
    // flags and the teddy have been carried through three clearings by then.
    for (int stage = 1; stage <= 2; ++stage) ASSERT_TRUE(h.clickArea("S38_GirlJumps"));
    EXPECT_EQ(h.flag(flagGirlTalkStage), 3);
    ASSERT_TRUE(h.clickItem(kItemTeddy));
    EXPECT_EQ(h.inventory(), (std::vector<int>{10}));
    EXPECT_EQ(h.flag(flagNeedRope), 0);
    EXPECT_TRUE(noUnknownEvents(h));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// With this flag she sits in the tree at 40, and the errand there can be played.
const Flags kJasUp = {{flagJasInTree, 1}};

// The first set is taken by value, so the constant passed in is not changed. Where both name a
// flag, the second wins: kJasUp together with {flagJasInTree, 0} gives 0, which the case without
// her relies on.
Flags with(Flags flags, const Flags& more) {
    for (const auto& [index, value] : more) flags[index] = value;
    return flags;
}

TEST(Loc10Tree, HerGreetingStartsHerCallsAndTheFirstTalkEndsThem) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 40, 37, kJasUp));
    // Timer 75 makes her calls. It already runs before the greeting.
    Event* call = timerNumbered(h, 75);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->timerDue - h.host.clock.ms, 20000u);
    // Before the greeting her calls say nothing.
    const uint32_t firstDue = call->timerDue;
    // The due time changes, so the timer did fire; that no line came is then due to the missing
    // greeting and not to a wait that was too short.
    ASSERT_TRUE(h.runUntil([&] { return call->timerDue != firstDue; }, 30 * 50));
    EXPECT_FALSE(h.said("040_JAS_01"));

    ASSERT_TRUE(h.clickArea("S40_Baum"));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"040_ROD_01"}));
    EXPECT_EQ(h.flag(flagJasTreeGreeting), 1);
    EXPECT_EQ(h.flag(flagJasTreeTalkStage), 1);
    ASSERT_TRUE(h.runUntil([&] { return h.said("040_JAS_01"); }, 25 * 50));
    // The branch moves along with her call.
    EXPECT_GT(animNamed(h, "S40_Branch")->shownCount, 0);
    // Her call must be over before the next click, which would otherwise only end the line.
    ASSERT_TRUE(h.runUntil([&] { return !h.host.globals.speechActive; }, 200));

    // One talk after the other, stage 1 to 4. The fourth leaves the stage at 4 and is the climb,
    // which opens the roots for the next part of the errand.
    const struct {
        std::vector<std::string> lines;
        int stage;
    } talks[] = {
        {{"040_ROD_02", "040_JAS_02"}, 2},
        {{"040_ROD_03", "040_JAS_03"}, 3},
        {{"040_ROD_04", "040_JAS_04"}, 4},
        {{"040_ROD_05", "040_JAS_05", "040_ROD_18"}, 4},  // the climb
    };
    for (const auto& talk : talks) {
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S40_Baum"));
        // Her lines run on after his: a click before their end would only end them.
        h.runUntil([&] { return h.spoken.size() >= before + talk.lines.size() && !h.host.globals.speechActive; }, 200);
        EXPECT_EQ(linesSince(h, before), talk.lines);
        EXPECT_EQ(h.flag(flagJasTreeTalkStage), talk.stage);
    }
    // The climb raises the fire stage from 0 to 1, and with it the roots become an area that can
    // be clicked.
    EXPECT_EQ(h.flag(flagTreeFireStage), 1);
    EXPECT_NE(activeArea(h, "S40_Root"), nullptr);
    // No call any more.
    const int calls = h.timesSaid("040_JAS_01");
    // Longer than two of her intervals of 20000 ms, so a timer left running would have called
    // again and raised the count.
    h.runFrames(45 * 50);
    EXPECT_EQ(h.timesSaid("040_JAS_01"), calls);
    EXPECT_TRUE(noUnknownEvents(h));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Tree, AtTheFourthTalkTheFireStageDecides) {
    // Stages 0 to 2 bring the climb, but only 0 is raised, to 1. While it burns, at 3, and once it
    // is out, at 4, there is a talk of its own. 5 and -1 lie outside the stages: no line, no
    // change, and he must still be left visible with the input on.
    const struct {
        int stage;
        std::vector<std::string> lines;
        int after;
        bool rootsLive;
    } cases[] = {
        {0, {"040_ROD_05", "040_JAS_05", "040_ROD_18"}, 1, true},
        {1, {"040_ROD_05", "040_JAS_05", "040_ROD_18"}, 1, true},
        {2, {"040_ROD_05", "040_JAS_05", "040_ROD_18"}, 2, false},  // the straw stays
        {3, {"040_ROD_07", "040_JAS_07"}, 3, false},
        {4, {"040_ROD_06", "040_JAS_06"}, 4, false},
        {5, {}, 5, false},
        {-1, {}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 40, 37,
                                with(kJasUp, {{flagJasTreeGreeting, 1}, {flagJasTreeTalkStage, 4}, {flagTreeFireStage, c.stage}})));
        // At talk stage 4 her calls are over. The timer may be missing or merely stopped; both
        // give false.
        EXPECT_EQ(timerNumbered(h, 75) && timerNumbered(h, 75)->timerRunning, false);
        ASSERT_TRUE(h.clickArea("S40_Baum"));
        // For a case without lines the condition holds at once, and the comparison below then
        // expects an empty list.
        h.runUntil([&] { return h.spoken.size() >= c.lines.size(); }, 200);
        EXPECT_EQ(linesSince(h, 0), c.lines);
        EXPECT_EQ(h.flag(flagTreeFireStage), c.after);
        EXPECT_EQ(activeArea(h, "S40_Root") != nullptr, c.rootsLive);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
        if (c.stage == 2) {
            EXPECT_TRUE(shown(h, "S40_Straw"));
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The roots, the straw laid and taken back, the fire and the necklace, the
// fire put out; the lighter stays.
TEST(Loc10Tree, FromTheRootsThroughTheFireToTheNecklace) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    // Starts after the climb, with the roots live, so that the test can go straight to the straw
    // and the lighter.
    const Flags flags = with(kJasUp, {{flagJasTreeGreeting, 1}, {flagJasTreeTalkStage, 4}, {flagTreeFireStage, 1}});
    ASSERT_TRUE(h.startGame(10, 40, 37, flags, {kItemStraw, kItemLighter}));
    AudioBuffer* fire = soundNamed(h, "Sfx_Fire");
    ASSERT_NE(fire, nullptr);
    // One action of the errand: it clicks, waits until the expected number of lines has come, the
    // input is on and the speech is over, and compares. Waiting for the end matters, because a
    // click into a running line would only end it. Every step must leave him visible.
    auto step = [&](const std::function<bool()>& click, const std::vector<std::string>& lines) {
        const size_t before = h.spoken.size();
        EXPECT_TRUE(click());
        h.runUntil([&] { return h.spoken.size() >= before + lines.size() && h.inputOn() && !h.host.globals.speechActive; },
                   200);
        EXPECT_EQ(linesSince(h, before), lines);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
    };
    // The lighter before the straw lies there is only described.
    step([&] { return h.clickItem(kItemLighter); }, {"Das ist 26."});
    // The roots only bring the remark; the stage changes with the straw. Laying it takes it out of
    // the inventory, moves the stage from 1 to 2 and switches the roots off, since straw now
    // covers them.
    step([&] { return h.clickArea("S40_Root"); }, {"040_ROD_18"});
    step([&] { return h.clickItem(kItemStraw); }, {"040_ROD_14", "040_JAS_14"});
    EXPECT_EQ(h.flag(flagTreeFireStage), 2);
    EXPECT_EQ(h.inventory(), (std::vector<int>{kItemLighter}));
    EXPECT_TRUE(shown(h, "S40_Straw"));
    EXPECT_EQ(activeArea(h, "S40_Root"), nullptr);

    // Taking the straw back undoes that step: stage 1 again, roots live. That it is in the
    // inventory again is shown by the next step, which uses it once more.
    step([&] { return h.clickArea("S40_Straw"); }, {"040_ROD_09"});
    EXPECT_EQ(h.flag(flagTreeFireStage), 1);
    EXPECT_FALSE(shown(h, "S40_Straw"));
    EXPECT_NE(activeArea(h, "S40_Root"), nullptr);
    step([&] { return h.clickItem(kItemStraw); }, {"040_ROD_14", "040_JAS_14"});
    ASSERT_EQ(h.flag(flagTreeFireStage), 2);

    // The lighter works at stage 2 only. It moves the stage to 3, and the flag for item 16, the
    // necklace, tells from now on that it lies on the ground.
    step([&] { return h.clickItem(kItemLighter); }, {"040_ROD_16", "040_JAS_16", "040_JAS_17"});
    EXPECT_EQ(h.flag(flagTreeFireStage), 3);
    EXPECT_EQ(h.flag(flagItem16At40), 1);
    EXPECT_EQ(h.inventory(), (std::vector<int>{kItemLighter}));
    EXPECT_TRUE(shown(h, "S40_Necklace"));
    EXPECT_FALSE(shown(h, "S40_Straw"));
    EXPECT_FALSE(shown(h, "S40_RodWatchesNecklace"));
    // The fire has a picture and a sound; both must run now, and both must stop when it is put
    // out.
    EXPECT_TRUE(animNamed(h, "S40_FireLoops")->playing);
    EXPECT_TRUE(fire->playing);

    step([&] { return h.clickArea("S40_Necklace"); }, {"040_ROD_10"});
    EXPECT_EQ(h.inventory(), (std::vector<int>{kItemLighter, kItemNecklace}));
    EXPECT_EQ(h.flag(flagItem16At40), 0);
    EXPECT_FALSE(shown(h, "S40_Necklace"));

    // Putting the fire out has no line, so the step waits just for the input. The stage goes from
    // 3 to 4.
    step([&] { return h.clickArea("S40_FireLoops"); }, {});
    EXPECT_EQ(h.flag(flagTreeFireStage), 4);
    EXPECT_FALSE(shown(h, "S40_FireLoops"));
    EXPECT_FALSE(fire->playing);
    EXPECT_TRUE(shown(h, "S40_Straw"));
    // The straw is seen again but can no longer be taken, as it could at stage 2.
    EXPECT_EQ(activeArea(h, "S40_Straw"), nullptr);
    step([&] { return h.clickItem(kItemLighter); }, {"Das ist 26."});
    EXPECT_TRUE(noUnknownEvents(h));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Tree, ReentryShowsTheFireTheBurntStrawOrTheNecklaceByTheFlags) {
    // strawShown and strawLive are kept apart because at stage 4 the straw is visible without
    // being clickable, while at stage 2 it is both.
    const struct {
        const char* what;
        Flags flags;
        bool fireBurns, strawShown, strawLive, necklaceShown;
    } cases[] = {
        {"Feuer brennt", {{flagTreeFireStage, 3}, {flagItem16At40, 1}}, true, false, false, true},
        {"Feuer aus", {{flagTreeFireStage, 4}}, false, true, false, false},
        {"Stroh liegt", {{flagTreeFireStage, 2}}, false, true, true, false},
        // The attack film cleared flag 50: the necklace still lying there is
        // no longer shown. It lies on the way to the attack, so nothing is lost.
        {"ohne sie", {{flagJasInTree, 0}, {flagTreeFireStage, 4}, {flagItem16At40, 1}}, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
        ASSERT_TRUE(h.startGame(10, 40, 37, with(kJasUp, c.flags)));
        // A scene entered anew has to build its state from the flags alone. Picture, area and
        // sound of the fire are checked one by one, because each is switched on separately.
        EXPECT_EQ(animNamed(h, "S40_FireLoops")->playing, c.fireBurns);
        EXPECT_EQ(activeArea(h, "S40_FireLoops") != nullptr, c.fireBurns);
        EXPECT_EQ(soundNamed(h, "Sfx_Fire")->playing, c.fireBurns);
        EXPECT_EQ(shown(h, "S40_Straw"), c.strawShown);
        EXPECT_EQ(activeArea(h, "S40_Straw") != nullptr, c.strawLive);
        EXPECT_EQ(shown(h, "S40_Necklace"), c.necklaceShown);
        EXPECT_EQ(activeArea(h, "S40_Necklace") != nullptr, c.necklaceShown);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc10Tree, StrawAndLighterOutsideTheirStageAreOnlyDescribed) {
    // The straw is good for stage 1 and the lighter for stage 2; these rows are stages in which
    // the item has no use.
    const struct {
        int stage, item;
        const char* line;
    } cases[] = {
        {0, kItemStraw, "Das ist 15."},
        {2, kItemStraw, "Das ist 15."},
        {3, kItemLighter, "Das ist 26."},
        {4, kItemLighter, "Das ist 26."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + std::string(" in ") + std::to_string(c.stage));
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 40, 37, with(kJasUp, {{flagTreeFireStage, c.stage}}), {c.item}));
        ASSERT_TRUE(h.clickItem(c.item));
        h.runUntil([&] { return !h.spoken.empty(); }, 100);
        // The description must be the only line, and neither the stage nor the inventory may
        // change, so the item can still be used at its proper time.
        EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{c.line}));
        EXPECT_EQ(h.flag(flagTreeFireStage), c.stage);
        EXPECT_EQ(h.inventory(), (std::vector<int>{c.item}));
    }
}

TEST(Loc10Slug, TheMushroomPickedAt39BurstsTheSlugAndFreesTheLeaf) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    // With this flag set the mushroom stands at 39. Picking it clears the flag, which keeps it
    // from being picked twice.
    ASSERT_TRUE(h.startGame(10, 39, 37, {{flagMushroom39, 1}}));
    EXPECT_TRUE(shown(h, "S39_Pilz"));
    ASSERT_TRUE(h.clickArea("S39_Pilz"));
    h.runUntil([&] { return !h.spoken.empty(); }, 100);
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"037_ROD_03"}));
    EXPECT_EQ(h.inventory(), (std::vector<int>{kItemMushroom}));
    EXPECT_EQ(h.flag(flagMushroom39), 0);
    EXPECT_FALSE(shown(h, "S39_Pilz"));
    EXPECT_TRUE(h.inputOn());
    EXPECT_TRUE(hero(h)->visible);

    // The same harness goes on, so the mushroom and the flags come along to 44.
    ASSERT_TRUE(h.enter(10, 44, 43));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 44 && h.inputOn(); }, 400));
    EXPECT_TRUE(shown(h, "S44_Leaf"));
    EXPECT_EQ(activeArea(h, "S44_Leaf"), nullptr);  // the slug still sits on it
    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickItem(kItemMushroom));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"044_ROD_03"}));
    // The mushroom is used up, the slug's flags are set, and the leaf, visible before, can now be
    // clicked.
    EXPECT_EQ(h.flag(flagSlugStage), 3);
    EXPECT_EQ(h.flag(flagSlugExploded), 1);
    EXPECT_TRUE(h.inventory().empty());
    EXPECT_NE(activeArea(h, "S44_Leaf"), nullptr);
    EXPECT_FALSE(shown(h, "S44_SlugExplodes"));
    EXPECT_FALSE(shown(h, "S44_RodTakesLeaf"));
    // A start time above 0 shows that the sound was started, even though it may have ended by now.
    for (const char* sfx : {"Sfx_Eat", "Sfx_Explosion_Misc2"}) EXPECT_GT(soundNamed(h, sfx)->startTime, 0u) << sfx;

    const Layer* take = layerNamed(h, "S44_RodTakesLeaf");
    // The place the layout gave the layer. After the click the layer must stand 30 pixels to the
    // right of it.
    const int placedX = h.layout.places.at("S44_RodTakesLeaf").left;
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S44_Leaf"));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"044_ROD_05"}));
    EXPECT_EQ(int(take->x), placedX + 30);
    EXPECT_EQ(h.inventory(), (std::vector<int>{kItemLeaf}));
    // Both flags return to 0, which is the state that the second case of the next test enters
    // with.
    EXPECT_EQ(h.flag(flagLeafAt44), 0);
    EXPECT_EQ(h.flag(flagSlugExploded), 0);
    EXPECT_FALSE(shown(h, "S44_Leaf"));
    EXPECT_TRUE(h.inputOn());
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(noUnknownEvents(h));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Slug, ReentryAndTheMushroomInEveryState) {
    const struct {
        const char* what;
        Flags flags;
        bool leafShown, leafLive;
    } cases[] = {
        {"nach dem Platzen", {{flagLeafAt44, 1}, {flagSlugExploded, 1}}, true, true},
        {"Blatt genommen", {{flagLeafAt44, 0}, {flagSlugExploded, 0}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 44, 43, c.flags, {kItemMushroom}));
        EXPECT_EQ(shown(h, "S44_Leaf"), c.leafShown);
        // The manifest gives the leaf loadCond 1, so without flagLeafAt44 the layer is absent and
        // not just hidden. Each case has to name that flag, since at() throws when it is missing.
        EXPECT_EQ(layerNamed(h, "S44_Leaf") != nullptr, c.flags.at(flagLeafAt44) == 1);
        EXPECT_EQ(activeArea(h, "S44_Leaf") != nullptr, c.leafLive);
        // Without the leaf's variant the leaf layer is not there at all.
        if (c.leafShown) {
            EXPECT_TRUE(test::noMissingKeys(h));
        }
        // The mushroom is eaten whatever the flags say.
        ASSERT_TRUE(h.clickItem(kItemMushroom));
        // Both cases end alike, even the one in which the leaf has already been taken.
        EXPECT_EQ(h.flag(flagSlugStage), 3);
        EXPECT_EQ(h.flag(flagSlugExploded), 1);
        EXPECT_TRUE(h.inventory().empty());
        EXPECT_TRUE(h.said("044_ROD_03"));
    }
}

// Without their animations and the roots' area the errands still change the
// story as they should.
TEST(Loc10Missing, TheErrandsGoOnWithoutTheirAnimations) {
    test::LocationManifest manifest = test::loc10Manifest();
    // Takes out the animated layers of every scene. S38_GirlJumps stays, because it is the girl
    // herself, whom two of the cases click. Without S40_Root the scripts that switch the roots on
    // or off find no area.
    for (test::StandinScene& scene : manifest.scenes) {
        std::erase_if(scene.layers, [](const test::StandinLayer& l) { return l.animated && l.key != "S38_GirlJumps"; });
        std::erase(scene.areas, "S40_Root");
    }
    // area names what is clicked; where it is null, the first item is used, so such a row needs
    // one. after lists just the flags worth checking, while itemsAfter is the complete inventory.
    const struct {
        const char* what;
        int scene, origin;
        Flags flags;
        std::vector<int> items;
        const char* area;  // else the first item is used
        Flags after;
        std::vector<int> itemsAfter;
    } cases[] = {
        {"Diebstahl", 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, 6}}, {}, "S38_GirlJumps", {{flagGirlTalkStage, 6}}, {}},
        {"Gespräch", 38, 39, {{flagNeedRope, 1}, {flagGirlTalkStage, 1}}, {}, "S38_GirlJumps", {{flagGirlTalkStage, 2}}, {}},
        {"Tausch", 38, 39, {{flagNeedRope, 1}}, {kItemTeddy}, nullptr, {{flagNeedRope, 0}}, {kItemRope}},
        {"Teddy", 41, 37, {{flagTeddyStage, 2}}, {}, "S41_Wald", {{flagTeddyStage, 3}}, {kItemTeddy}},
        {"Klettern", 40, 37, with(kJasUp, {{flagJasTreeGreeting, 1}, {flagJasTreeTalkStage, 4}}), {}, "S40_Baum",
         {{flagTreeFireStage, 1}}, {}},
        {"Stroh", 40, 37, with(kJasUp, {{flagTreeFireStage, 1}}), {kItemStraw}, nullptr, {{flagTreeFireStage, 2}}, {}},
        {"Feuer", 40, 37, with(kJasUp, {{flagTreeFireStage, 2}}), {kItemLighter}, nullptr,
         {{flagTreeFireStage, 3}, {flagItem16At40, 1}}, {kItemLighter}},
        {"Pilz", 44, 43, {}, {kItemMushroom}, nullptr, {{flagSlugExploded, 1}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags, c.items));
        ASSERT_TRUE(c.area ? h.clickArea(c.area) : h.clickItem(c.items[0]));
        for (const auto& [k, v] : c.after) EXPECT_EQ(h.flag(k), v) << k;
        EXPECT_EQ(h.inventory(), c.itemsAfter);
        // An animation that is missing can easily leave him hidden or the input off, if the script
        // waits for its end to restore them.
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
    }
}

// ---- Missing data -------------------------------------------------------------

TEST(Loc10Missing, WithoutFilmsAnimationsOrCompanionTheRoadGoesOn) {
    // Goes further than the test above: no film, no companion and no animation at all, the girl
    // included. The still layers remain, among them the parked glider.
    test::LocationManifest manifest = test::loc10Manifest();
    manifest.films.clear();
    manifest.companion = false;
    for (test::StandinScene& scene : manifest.scenes)
        std::erase_if(scene.layers, [](const test::StandinLayer& l) { return l.animated; });

    {
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(10, 37, 113, {}, {}, kEntryFrames));
        // Without the landing animation the glider must still end up parked, or he could not leave
        // by it.
        EXPECT_TRUE(shown(h, "S37_Glider"));
        ASSERT_TRUE(h.clickArea("S37_Glider"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 8); }, 400));
        EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    }

    LocationHarness chase(manifest);
    ASSERT_TRUE(chase.startGame(10, 66, 31, {}, {}, kEntryFrames));
    // With neither film nor falls to wait for, the chase must still hand over to 37 and set the
    // flag that she follows.
    ASSERT_TRUE(chase.runUntil([&] { return chase.scene() == 37 && chase.inputOn(); }, kEntryFrames));
    EXPECT_EQ(chase.flag(flagJasFollows), 1);
    EXPECT_TRUE(chase.clickArea("S37_To39"));  // refused, with nobody to refuse it
    // The flag alone makes the refusal: he is turned back to the same place as in the refusal
    // table, though no companion is there to speak.
    ASSERT_TRUE(chase.runUntil([&] { return footNear(hero(chase), 388, 198); }, 400));
    EXPECT_TRUE(chase.inputOn());
}

// ---- The real program -----------------------------------------------------

TEST(Loc10Program, GliderLandsAndTakesHimAway) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc10Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    // The layout written with the files also tells where the glider can be clicked, so the point
    // need not be repeated here.
    const test::ClickPoint glider = layout.clickPoints.at("S37_Glider");
    std::vector<std::string> args = {"--game", "10", "37", "113", "--frames", "20000"};
    // The game's clock decides when the landing is over: clicks now and then.
    for (int frame = 100; frame <= 3000; frame += 100) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(glider.x), std::to_string(glider.y)});
    }
    test::ProgramOptions options;
    // Ends the program as soon as the flight map is reported; the limit of 20000 frames is there
    // for the case that it does not come.
    options.terminateOn = "Schauplatz 1 / Szene 8";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The forest must be reported first. The second search starts from that place, so a report of
    // the flight map from before the forest would not count.
    const size_t forest = result.err.find("Schauplatz 10 / Szene 37\n");
    ASSERT_NE(forest, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 1 / Szene 8", forest), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc10_test
