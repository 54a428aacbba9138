/*
 * Checks that a new game puts the start values back over whatever play has left in the flags, and
 * that the accessors of two flag groups give null outside their group. The first test goes through
 * a running host, the second works on a GameState alone.
 */
#include "locations/story_flags.h"

#include "engine/engine_globals.h"
#include "game/game_context.h"
#include "game/saved_games.h"
#include "kit/fake_host.h"

#include <gtest/gtest.h>

#include <climits>

namespace qzt::story_flags_test {
namespace {

TEST(StoryFlags, ANewGameAfterPlayBringsEveryFlagBack) {
    test::FakeHost h;
    h.locations[10] = nullptr;
    h.request(10, 38);
    h.run(2);
    // Values from 1000 up match no start value, so a flag the new game misses shows.
    for (int k = 0; k < kStoryFlags; ++k) h.ctx.state.flag(k) = 1000 + k;
    h.ctx.save.request = kRequestNewGame;
    h.run(3);
    int ones = 0, others = 0;
    for (int k = 0; k < kStoryFlags; ++k) {
        EXPECT_EQ(h.ctx.state.flag(k), kStart[static_cast<size_t>(k)]) << k;
        if (kStart[static_cast<size_t>(k)] == 1) ++ones;
        else if (kStart[static_cast<size_t>(k)] != 0) ++others;
    }
    // The one flag that is counted in others below.
    EXPECT_EQ(h.ctx.state.flag(flagJasPosition), -1);
    // The start values: 76 flags at 1, the companion's place at -1, the rest 0.
    EXPECT_EQ(ones, 76);
    EXPECT_EQ(others, 1);
    for (int k : {flagKanalAtHome, flagDragonGreeting, flagCaveRemarkStage, flagDrillSites, flagDrillSites + 2})
        EXPECT_EQ(kStart[static_cast<size_t>(k)], 1) << k;
    for (int k : {flagNight, flagSackAtClearing, flagDrillSites + 1, flagCrystalSlots + 5}) EXPECT_EQ(kStart[static_cast<size_t>(k)], 0) << k;
}

TEST(StoryFlags, GroupAccessorsKeepToTheirGroup) {
    GameState state;
    state.reset();
    const struct {
        int32_t* (*get)(GameState&, int);
        int first, count;
    } groups[] = {{drillSiteFlag, flagDrillSites, kDrillSiteFlags}, {crystalSlotFlag, flagCrystalSlots, kCrystalSlotFlags}};
    for (const auto& g : groups) {
        for (int k = 0; k < g.count; ++k) {
            int32_t* flag = g.get(state, k);
            ASSERT_TRUE(flag) << g.first << "+" << k;
            *flag = 40 + k;
            // Read back through the plain index: crystal slot 5 holds 45.
            EXPECT_EQ(state.flag(g.first + k), 40 + k);
        }
        // The count itself is the first index outside. With INT_MAX, adding the group's first flag
        // before the range check would overflow.
        for (int k : {-1, g.count, g.count + 1, INT_MIN, INT_MAX}) EXPECT_FALSE(g.get(state, k)) << g.first << "+" << k;
    }
    const GameState& read = state;
    ASSERT_TRUE(crystalSlotFlag(read, 5));
    EXPECT_EQ(*crystalSlotFlag(read, 5), 45);
    EXPECT_FALSE(drillSiteFlag(read, 4));
    // The neighbours of both groups were not touched.
    EXPECT_EQ(state.flag(flagRailSwitchRemark), 1);
    EXPECT_EQ(state.flag(flagStone80Stage), 1);
    EXPECT_EQ(state.flag(flagCrystalCaveGreeting), 1);
    EXPECT_EQ(state.flag(flagShipBoxesSide), 1);
}

}  // namespace
}  // namespace qzt::story_flags_test
