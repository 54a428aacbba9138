// The dragon's clearing on its stand-in: the pose machine and its idle tick,
// the three phases of the talk, the way to the skeleton, the entries from the
// clearing, the skeleton and the island, the pirate's burning and its two
// items, the take-off, a restore, missing data and the sky strip.
#include "locations/loc16.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "engine/menu_commands.h"
#include "kit/location_harness.h"
#include "locations/loc16_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace qzt::loc16_test {
namespace {

using test::LocationHarness;

// Starts scene 58 of location 16 with chosen story flags and a chosen origin, drives it by clicks
// on areas and by frames, and judges it by spoken keys, flags, layer state, hero position and
// requested exit. Apart from the pure pose tables, each case builds its own LocationHarness, so no
// flag or seed carries over from one case to the next. startGame and clickArea return after the
// entry or talk has played out; what shows only in between, such as a film or a raised posture, is
// caught by a duringFrame hook set beforehand. A switch of location may come later and is then
// awaited with runUntil.
constexpr int kDay = 0, kNight = 1;

// The first name wins and the _nd layer is tried only when it yields nothing. A dynamic_cast of
// null gives null, so an absent layer and one that is not an AnimLayer both end as nullptr.
AnimLayer* dragonOf(LocationHarness& h) {
    AnimLayer* day = dynamic_cast<AnimLayer*>(h.layer("S58_DragonTalk"));
    return day ? day : dynamic_cast<AnimLayer*>(h.layer("S58_DragonTalk_nd"));
}

// The idle tick, event 6, when it runs.
const Event* idleTimer(LocationHarness& h) {
    // Slots can be null, and a timer that is disabled or stopped counts as none. A nullptr result
    // therefore means that no idle tick is pending, not that the slots are empty.
    for (const Event* timer : h.host.globals.timerSlots)
        if (timer && timer->number == 6 && timer->enabled && timer->timerRunning) return timer;
    return nullptr;
}

// An arrival from the glider clearing after the greeting: the hero only walks in.
LocationHarness::Flags after(LocationHarness::Flags more) {
    // The argument is a copy, so the caller's flags stay as they are. Value 0 means the greeting
    // is over: the greeting test starts with 1 and finds 0 once the lines are spoken.
    more.emplace(flagDragonGreeting, 0);
    return more;
}

// Numbers below ten get a leading zero, so key("ROD", 8) is 058_ROD_08 and key("ROD", 14) is
// 058_ROD_14. With a three-letter speaker even the longest int, eleven characters, fits the
// buffer; snprintf would cut anything longer.
std::string key(const char* speaker, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "058_%s_%02d", speaker, n);
    return buffer;
}

// One sample at 320, 100 speaks for the whole sky strip. It is blocked while the dragon does not
// let the hero pass.
bool skyBlocked(const LocationHarness& h) { return !pathCellFree(h.host.globals.pathGrid, 320, 100); }

TEST(Loc16, PoseTables) {
    // From rest towards k: index 2k - 1, which ends in posture k; from posture k: back to rest.
    for (int k = 1; k <= 5; ++k) {
        // For k = 3 the way out is index 5, whose end posture is 3, and the way back is index 6,
        // whose end posture is 0. The second argument stays 3 on the way back, which shows that a
        // dragon in posture 1 returns to rest first instead of moving straight to 3.
        EXPECT_EQ(Loc16::moveIndex(0, k), 2 * k - 1);
        EXPECT_EQ(Loc16::kPose[size_t(2 * k - 1)], k);
        EXPECT_EQ(Loc16::moveIndex(k, 3), 2 * k);
        EXPECT_EQ(Loc16::kPose[size_t(2 * k)], 0);
    }
    // Index 0 means no move, and every posture or target outside the table must give it. INT_MIN
    // and INT_MAX are here because doubling them would overflow, so the range check has to come
    // before the arithmetic.
    for (const auto& [posture, arg] : {std::pair{0, 0}, {0, 6}, {0, -1}, {0, INT_MIN}, {6, 1}, {-1, 1}, {INT_MAX, 0}})
        EXPECT_EQ(Loc16::moveIndex(posture, arg), 0) << posture << "/" << arg;
    // A range may run backwards: index 5 goes up from frame 48 to 73, while index 10, the return
    // from posture 5, goes down from 139 to 129.
    EXPECT_EQ(Loc16::kFrom[5], 48);
    EXPECT_EQ(Loc16::kTo[5], 73);
    EXPECT_EQ(Loc16::kFrom[10], 139);
    EXPECT_EQ(Loc16::kTo[10], 129);
    // At rest the draw picks the move: 1 gives index 1, 2 gives index 3. From postures 1 and 2 the
    // tick goes back to rest by index 2 or 4. The talk postures 3 to 5 and values off the table
    // give 0, so the tick leaves them alone.
    const struct {
        int posture, r, index;
    } idle[] = {{0, 1, 1}, {0, 2, 3}, {1, 0, 2}, {2, 0, 4}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {-1, 0, 0}, {6, 0, 0}};
    for (const auto& c : idle) EXPECT_EQ(Loc16::idleIndex(c.posture, c.r), c.index) << c.posture << "/" << c.r;
}

TEST(Loc16, TheIdleTickPlaysItsDrawOnAFixedSeed) {
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, after({})));
        AnimLayer* dragon = dragonOf(h);
        ASSERT_NE(dragon, nullptr);
        ASSERT_NE(idleTimer(h), nullptr);
        Game& game = *h.host.ctx.game;
        int32_t seed = 1;
        // Tries seeds upwards from 1 until the first draw between 1 and 2 equals r. The loop has
        // no limit of its own; it relies on both results turning up.
        for (;; ++seed) {
            game.seed = seed;
            if (game.random(1, 2) == r) break;
        }
        // The trial draw may have moved the generator on, so the seed is set again. The idle tick
        // must then be the next to draw, or the expected index would not hold.
        game.seed = seed;
        const int index = Loc16::idleIndex(0, r);
        // The posture is already the final one while the move still plays. For r = 2 the index is
        // 3, and the posture must read 2 although playing is still true.
        ASSERT_TRUE(h.runUntil([&] { return dragon->pose == index && dragon->playing; }, 200));
        EXPECT_EQ(dragon->posture, Loc16::kPose[size_t(index)]);
        EXPECT_EQ(dragon->rangeFrom, Loc16::kFrom[size_t(index)]);
        EXPECT_EQ(dragon->rangeTo, Loc16::kTo[size_t(index)]);
        // Asked for afresh, because the tick has fired by now and must have armed its successor,
        // with an interval from 5000 to 7000, both ends included.
        const Event* timer = idleTimer(h);
        ASSERT_NE(timer, nullptr);
        EXPECT_GE(timer->timerInterval, 5000);
        EXPECT_LE(timer->timerInterval, 7000);
    }
}

TEST(Loc16, RaisedForATalkTheIdleTickArmsNoOther) {
    for (int posture : {3, 4, 5}) {
        SCOPED_TRACE(posture);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, after({})));
        AnimLayer* dragon = dragonOf(h);
        // The entry's own movement has to end first; otherwise the checks on pose and playing
        // below would not speak for the idle tick alone.
        ASSERT_TRUE(h.runUntil([&] { return !dragon->playing; }, 200));
        // Set by hand, without a talk. The pending tick then finds a posture for which idleIndex
        // gives 0, plays nothing and arms no successor.
        dragon->posture = posture;
        const int pose = dragon->pose;
        ASSERT_TRUE(h.runUntil([&] { return idleTimer(h) == nullptr; }, 200));
        // A tick re-armed late would show up within these frames, so the second look at the timer
        // is not a repeat of the wait above.
        h.runFrames(200);
        EXPECT_EQ(idleTimer(h), nullptr);
        EXPECT_EQ(dragon->pose, pose);
        EXPECT_FALSE(dragon->playing);
    }
}

TEST(Loc16, TheGreetingComesOnceAndTheExitLeadsBack) {
    LocationHarness h(test::loc16Manifest());
    ASSERT_TRUE(h.startGame(16, 58, 57, {{flagDragonGreeting, 1}}));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"058_DRA_01", "058_ROD_01", "058_DRA_02"}));
    EXPECT_EQ(h.flag(flagDragonGreeting), 0);
    EXPECT_EQ(h.host.ctx.game->hero->footX, 192);
    EXPECT_TRUE(h.inputOn());
    // The same game goes on, so the greeting flag is still 0 from the first entry. The spoken list
    // is emptied next, so that it can only hold lines of this second arrival.
    ASSERT_TRUE(h.enter(16, 58, 57));
    h.spoken.clear();
    h.runFrames(50);
    EXPECT_TRUE(h.saidKeys().empty());
    ASSERT_TRUE(h.clickArea("S58_To57"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(15, 57); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc16, PhaseOneTalksByTheCounter) {
    struct Case {
        int counter;
        std::vector<std::string> lines;
        int after;
    };
    std::vector<Case> cases = {{1, {"058_ROD_07", "058_DRA_07"}, 2}};
    for (int n = 2; n <= 8; ++n) cases.push_back({n, {key("ROD", n + 6), key("DRA", n + 6)}, n + 1});
    cases.push_back({9, {"058_ROD_15", "058_DRA_15"}, 10});
    cases.push_back({10, {"058_ROD_16", "058_DRA_16"}, 11});
    cases.push_back({11, {"058_ROD_17", "058_DRA_17"}, 11});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, after({{flagDragonTalk1, c.counter}})));
        EXPECT_TRUE(skyBlocked(h));
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(h.flag(flagDragonTalk1), c.after);
        // Only the talk at counter 9 sets flagDragonLetsPass, and the hero then leaves for scene
        // 59 at once. Input and posture are therefore checked only in the cases where he stays.
        const bool opens = c.counter == 9;
        EXPECT_EQ(h.flag(flagDragonLetsPass), opens ? 1 : 0);
        if (opens) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(17, 59); }));
        } else {
            EXPECT_TRUE(h.inputOn());
            EXPECT_TRUE(h.switches().empty());
            // The dragon is back at rest after every talk.
            EXPECT_EQ(dragonOf(h)->posture, 0);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc16, ACraftedCounterGivesItsWholeKey) {
    // Ten digits from a saved game: the keys are formatted in full and the
    // sum does not overflow.
    const struct {
        // The line number is again the counter plus 6: 1999999999 gives 2000000005 and INT_MIN
        // gives -2147483642. INT_MAX plus 6 does not fit an int, so the result stays at INT_MAX,
        // 2147483647.
        int32_t counter;
        const char* heroKey;
    } cases[] = {{1999999999, "058_ROD_2000000005"}, {INT_MAX, "058_ROD_2147483647"}, {INT_MIN, "058_ROD_-2147483642"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, after({{flagDragonTalk1, c.counter}})));
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        // No voice line has such a number, so the lookup fails and the harness lists the key
        // exactly as it was asked for. That list is how the test sees the complete digits.
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), std::string("Sprache ") + c.heroKey), missing.end())
            << testing::PrintToString(missing);
        // Below 11 the counter still advances, so INT_MIN becomes INT_MIN + 1. The two large
        // values are past the end and stay unchanged.
        EXPECT_EQ(h.flag(flagDragonTalk1), c.counter < 11 ? c.counter + 1 : c.counter);
        EXPECT_TRUE(h.inputOn());
    }
}

TEST(Loc16, TheWayToTheSkeleton) {
    struct Case {
        const char* what;
        LocationHarness::Flags flags;
        std::vector<std::string> lines;
        bool leaves;
    } cases[] = {
        {"shut", {}, {"058_DRA_33"}, false},
        {"open", {{flagDragonLetsPass, 1}}, {}, true},
        {"after the skull", {{flagDragonLetsPass, 1}, {flagSkullLeft, 1}}, {"058_DRA_34", "058_ROD_35"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, after(c.flags)));
        // The sky strip follows the same rule as the exit: it is free only with flagDragonLetsPass
        // set and the skull not yet left. flagSkullLeft closes it again.
        EXPECT_EQ(skyBlocked(h), !c.leaves);
        AnimLayer* dragon = dragonOf(h);
        bool raised = false;
        // The dragon is back at rest when clickArea returns, so posture 3 has to be caught frame
        // by frame while the lines are spoken.
        h.duringFrame = [&](int) { raised = raised || dragon->posture == 3; };
        ASSERT_TRUE(h.clickArea("S58_To59"));
        if (c.leaves) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(17, 59); }));
            continue;
        }
        EXPECT_EQ(dragon->posture, 0);
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_TRUE(h.switches().empty());
        // A single line marks the shut case, the only one of the two refusals in which the dragon
        // goes to posture 3. After the skull the two lines are spoken without it.
        EXPECT_EQ(raised, c.lines.size() == 1);
        if (c.lines.size() == 1) {
            const Actor* hero = h.host.ctx.game->hero;
            // The hero's walk to 458, 312 may still be under way when the click returns, hence the
            // wait.
            EXPECT_TRUE(h.runUntil([&] { return hero->footX == 458 && hero->footY == 312; }, 300));
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc16, ThePirateBurnsAndLeavesTwoItems) {
    LocationHarness h(test::loc16Manifest());
    bool filmShown = false;
    // The burning belongs to the entry, so the hook has to be in place before startGame. The flag
    // latches, because the film is gone again by the time it is checked.
    h.duringFrame = [&](int) { filmShown = filmShown || (h.host.scene.modal && h.host.scene.modal->visible); };
    ASSERT_TRUE(h.startGame(16, 58, 59, {{flagPirateBurnPending, 1}, {flagSkullLeft, 1}}));
    h.duringFrame = nullptr;
    EXPECT_TRUE(filmShown);
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"058_DRA_03", "058_ROD_03", "058_ROD_04", "058_DRA_04"}));
    EXPECT_EQ(h.flag(flagPirateBurnPending), 0);
    // Each item is a flag plus a visible layer. The entry raises both, and a click on the area
    // must clear both; after the two clicks the inventory holds exactly items 3 and 4.
    EXPECT_EQ(h.flag(flagItemInHand), 1);
    EXPECT_EQ(h.flag(flagItemInHut), 1);
    EXPECT_TRUE(h.layer("S58_Hand")->visible);
    EXPECT_TRUE(h.layer("S58_Hut")->visible);

    ASSERT_TRUE(h.clickArea("S58_Hand"));
    EXPECT_EQ(h.flag(flagItemInHand), 0);
    EXPECT_FALSE(h.layer("S58_Hand")->visible);
    ASSERT_TRUE(h.clickArea("S58_Hut"));
    EXPECT_EQ(h.flag(flagItemInHut), 0);
    EXPECT_FALSE(h.layer("S58_Hut")->visible);
    EXPECT_EQ(h.inventory(), (std::vector<int>{3, 4}));
    EXPECT_TRUE(h.host.ctx.game->hero->visible);
    EXPECT_TRUE(h.inputOn());

    // Without the burn the hero only walks in.
    ASSERT_TRUE(h.enter(16, 58, 59));
    EXPECT_EQ(h.host.ctx.game->hero->footX, 480);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc16, AMenuCommandDuringTheWalkFromTheSkeletonLeavesNoLockedRoom) {
    LocationHarness h(test::loc16Manifest());
    bool given = false;
    h.duringFrame = [&](int) {
        // The hook already runs while the game starts, when game or hero may not exist yet, so
        // both are tested before waitsBusy. The command is given once, in the first frame with a
        // busy wait.
        if (!given && h.host.ctx.game && h.host.ctx.game->hero && h.host.ctx.game->waitsBusy()) {
            h.host.queue.push_back(kCmdMenu);
            given = true;
        }
    };
    ASSERT_TRUE(h.startGame(16, 58, 59));
    h.duringFrame = nullptr;
    // Without this check the test would also pass if the command had never been given.
    EXPECT_TRUE(given);
    EXPECT_TRUE(h.inputOn());
    // The entry must finish in spite of the command: hero at his end point, dragon clickable, idle
    // tick running.
    EXPECT_EQ(h.host.ctx.game->hero->footX, 480);
    EXPECT_TRUE(h.area("S58_Dragon")->active);
    EXPECT_NE(idleTimer(h), nullptr);
}

TEST(Loc16, TheLandingFromTheIsland) {
    struct Case {
        const char* what;
        int time;
        std::vector<int> items;
        int task;
        bool lines;
    } cases[] = {
        {"at night with the task", kNight, {}, 1, true},
        {"by day, without a film", kDay, {}, 1, true},
        {"with the helmet", kNight, {5}, 1, false},
        {"without the task", kNight, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc16Manifest());
        bool filmShown = false;
        h.duringFrame = [&](int) { filmShown = filmShown || (h.host.scene.modal && h.host.scene.modal->visible); };
        ASSERT_TRUE(h.startGame(16, 58, 93, after({{flagNight, c.time}, {flagMegophiasTask, c.task}}), c.items));
        // The film depends on the time alone and also plays in the night cases without lines. The
        // lines depend on the task and on item 5 not being carried, by day as at night, and they
        // are what sets flagPath39To99.
        EXPECT_EQ(filmShown, c.time == kNight);
        EXPECT_EQ(h.host.ctx.game->hero->footX, 285);
        EXPECT_EQ(h.host.ctx.game->hero->footY, 320);
        if (c.lines) {
            EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"058_ROD_05", "058_DRA_05", "058_ROD_06", "058_DRA_06"}));
        } else {
            EXPECT_TRUE(h.saidKeys().empty());
        }
        EXPECT_EQ(h.flag(flagPath39To99), c.lines ? 1 : 0);
        EXPECT_TRUE(h.inputOn());
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    }
}

TEST(Loc16, PhaseTwoByDayAndAtNight) {
    struct Case {
        int time, counter;
        std::vector<std::string> lines;
        int after;
    } cases[] = {
        {kDay, 3, {"058_ROD_18", "058_DRA_18"}, 3},
        {kNight, 1, {"058_ROD_19", "058_DRA_19"}, 2},
        {kNight, 2, {"058_ROD_20", "058_DRA_20"}, 3},
        {kNight, 3, {"058_ROD_21", "058_DRA_21"}, 4},
        {kNight, 4, {"058_ROD_22", "058_DRA_22"}, 5},
        {kNight, 5, {"058_ROD_23", "058_DRA_23"}, 6},
        {kNight, 6, {"058_ROD_24", "058_DRA_24"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.time == kNight ? "nachts " : "tags ") << c.counter);
        LocationHarness h(test::loc16Manifest());
        // flagSkullLeft without flagWellSolved selects this phase. At night the line number is the
        // counter plus 18, so 1 speaks 19 and 6 speaks 24, where the counter stops; the day case
        // speaks 18 and leaves the counter at 3.
        ASSERT_TRUE(h.startGame(16, 58, 57,
                                after({{flagNight, c.time}, {flagSkullLeft, 1}, {flagDragonTalk2, c.counter},
                                       {flagWellStage, 1}})));
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(h.flag(flagDragonTalk2), c.after);
        // The well moves on from 1 to 2 only with the last night talk. Starting at 1 makes both
        // the change and its absence visible.
        EXPECT_EQ(h.flag(flagWellStage), c.time == kNight && c.counter == 6 ? 2 : 1);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(h.host.ctx.game->hero->visible);
        EXPECT_EQ(dragonOf(h)->posture, 0);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Phase three: the well solved, back from the first landing at the island.
LocationHarness::Flags phaseThree(int time, int stage, int firstLanding = 0) {
    // The greeting flag is part of this set, so it is passed on without after(). A firstLanding of
    // 1 means that the landing is still to come, which rules out the take-off.
    return {{flagDragonGreeting, 0}, {flagNight, time},         {flagSkullLeft, 1},
            {flagWellSolved, 1},     {flagDragonTalk3, stage}, {flagFirstLanding93, firstLanding}};
}

TEST(Loc16, PhaseThreeLeadsToTheTakeOff) {
    struct Case {
        int time, stage;
        std::vector<std::string> lines;
        int after;
    } cases[] = {
        {kNight, 1, {"058_ROD_25", "058_DRA_25"}, 2},
        {kNight, 2, {"058_ROD_26", "058_DRA_26"}, 3},
        {kNight, 3, {"058_ROD_27", "058_DRA_27"}, 4},
        {kNight, 4, {"058_ROD_28", "058_DRA_28", "058_ROD_29"}, 5},
        {kNight, 5, {"058_DRA_30", "058_ROD_30", "058_DRA_31"}, 6},
        // By day there is no film: the take-off still leads to the island.
        {kDay, 5, {"058_DRA_30", "058_ROD_30", "058_DRA_31"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.time == kNight ? "nachts " : "tags ") << c.stage);
        LocationHarness h(test::loc16Manifest());
        ASSERT_TRUE(h.startGame(16, 58, 57, phaseThree(c.time, c.stage)));
        bool filmShown = false;
        // Set only after the start, so that nothing shown during the entry can count as the
        // take-off film.
        h.duringFrame = [&](int) { filmShown = filmShown || (h.host.scene.modal && h.host.scene.modal->visible); };
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(h.flag(flagDragonTalk3), c.after);
        EXPECT_EQ(filmShown, c.stage == 5 && c.time == kNight);
        // Stage 5 alone leaves, and the exit is already reached when clickArea returns. The film
        // at night is an extra, not a condition of the exit.
        EXPECT_EQ(h.exitReached(26, 93), c.stage == 5);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc16, AtTheLastStageTheDragonTakesOffFromItsPoint) {
    struct Case {
        const char* what;
        int time, firstLanding;
        LocationHarness::HeroPlace place;
        bool atOnce;
    } cases[] = {
        {"at the point", kNight, 0, {427, 286, 4}, true},
        {"at the point's corner", kNight, 0, {436, 295, 4}, true},
        {"elsewhere", kNight, 0, {200, 330, 4}, false},
        {"just outside", kNight, 0, {437, 286, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc16Manifest());
        // restore puts the hero on a given spot and runs no entry that would walk him away from
        // it. The point is 427, 286: an offset of 9 on both axes, 436, 295, still counts as being
        // there, while 437, ten to the right, does not.
        ASSERT_TRUE(h.restore(16, 58, 57, phaseThree(c.time, 6, c.firstLanding), {}, c.place));
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        if (c.atOnce) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(26, 93); }));
            EXPECT_TRUE(h.saidKeys().empty());
            continue;
        }
        EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"058_ROD_32", "058_DRA_32"}));
        EXPECT_FALSE(h.exitReached(26, 93));
        // He walks to the point, and the next talk takes off.
        Actor* hero = h.host.ctx.game->hero;
        // The click returns after the lines, with the walk perhaps still going on. Only from the
        // point itself does the second click lead to the take-off.
        ASSERT_TRUE(h.runUntil([&] { return hero->footX == 427 && hero->footY == 286; }, 500));
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(26, 93); }));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc16, BeforeTheFirstLandingTheApproachComesFirstAndNoTakeOff) {
    LocationHarness h(test::loc16Manifest());
    // The hero stands exactly on the point, so only the outstanding first landing can hold the
    // dragon back. Both talks must give the approach line, and the frames after each leave time
    // for an exit that must not come.
    ASSERT_TRUE(h.restore(16, 58, 57, phaseThree(kNight, 6, 1), {}, {427, 286, 4}));
    for (int talk = 0; talk < 2; ++talk) {
        ASSERT_TRUE(h.clickArea("S58_Dragon"));
        h.runFrames(100);
    }
    EXPECT_EQ(h.timesSaid("058_DRA_32"), 2);
    EXPECT_FALSE(h.exitReached(26, 93));
}

TEST(Loc16, ARestoreRunsNoEntry) {
    for (int origin : {57, 59, 93}) {
        SCOPED_TRACE(origin);
        LocationHarness h(test::loc16Manifest());
        // Everything the three entries react to is set, including night for origin 93, so an entry
        // run by mistake would speak, show a film or change a flag. The idle tick must still be
        // armed after a restore.
        const LocationHarness::Flags flags = {{flagDragonGreeting, 1},
                                              {flagPirateBurnPending, 1},
                                              {flagMegophiasTask, 1},
                                              {flagNight, origin == 93 ? 1 : 0}};
        ASSERT_TRUE(h.restore(16, 58, origin, flags, {}, {300, 330, 2}));
        h.runFrames(50);
        EXPECT_TRUE(h.saidKeys().empty());
        EXPECT_EQ(h.flag(flagDragonGreeting), 1);
        EXPECT_EQ(h.flag(flagPirateBurnPending), 1);
        EXPECT_EQ(h.flag(flagPath39To99), 0);
        EXPECT_EQ(h.host.ctx.game->hero->footX, 300);
        EXPECT_TRUE(h.host.ctx.game->hero->visible);
        EXPECT_EQ(h.host.scene.modal, nullptr);
        EXPECT_TRUE(h.inputOn());
        EXPECT_NE(idleTimer(h), nullptr);
    }
}

TEST(Loc16, WithoutTheDragonsLayerTheTalksStillRun) {
    test::LocationManifest manifest = test::loc16Manifest();
    auto& layers = manifest.scenes[0].layers;
    // erase needs a real position: if the manifest no longer had this layer, find_if would return
    // end() and the call would be undefined.
    layers.erase(std::find_if(layers.begin(), layers.end(), [](const auto& l) { return l.key == "S58_DragonTalk"; }));
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(16, 58, 57, {{flagDragonGreeting, 1}, {flagDragonTalk1, 8}}));
    EXPECT_EQ(idleTimer(h), nullptr);
    ASSERT_TRUE(h.clickArea("S58_Dragon"));
    ASSERT_TRUE(h.clickArea("S58_Dragon"));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"058_DRA_01", "058_ROD_01", "058_DRA_02", "058_ROD_14",
                                                      "058_DRA_14", "058_ROD_15", "058_DRA_15"}));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(17, 59); }));
    // The absent layer must be the sole entry, so neither the greeting nor the talks ask for
    // anything else that is not there.
    EXPECT_EQ(h.missingKeys(), std::vector<std::string>{"Ebene S58_DragonTalk"});
}

}  // namespace
}  // namespace qzt::loc16_test
