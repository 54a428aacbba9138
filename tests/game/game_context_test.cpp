/*
 * Pins which parts of the game state a reset puts back, stored values staying as they were, and
 * that a newly built context has no pending request and no game.
 */
#include "game/game_context.h"

#include <gtest/gtest.h>

namespace qzt::game_context_test {
namespace {

TEST(GameState, ResetRestoresOnlyTheStoryFlags) {
    GameState state;
    state.values[7] = 42;  // a hint countdown
    state.flag(5) = 0;
    state.flag(0) = 9;
    state.reset();
    EXPECT_EQ(state.values[7], 42);
    EXPECT_EQ(state.flag(5), 1);
    EXPECT_EQ(state.flag(0), 0);
    EXPECT_EQ(state.flag(103), -1);
    // The total catches a 1 gained or lost among start values that the two lists below do not
    // name.
    int ones = 0;
    for (int v : kStart) ones += v == 1;
    EXPECT_EQ(ones, 76);
    for (int k : {6, 9, 16, 22, 24, 99, 100, 104, 145, 151, 158, 161, 163}) EXPECT_EQ(state.flag(k), 1) << k;
    for (int k : {7, 8, 17, 21, 101, 102, 105, 159, 160}) EXPECT_EQ(state.flag(k), 0) << k;
}

TEST(GameContext, FreshContextHasNoRequest) {
    EngineGlobals globals;
    GameContext ctx(&globals, nullptr, nullptr);
    EXPECT_FALSE(ctx.request.pending);
    EXPECT_EQ(ctx.save.request, kRequestNone);
    EXPECT_FALSE(ctx.game);
    EXPECT_EQ(ctx.globals, &globals);
}

}  // namespace
}  // namespace qzt::game_context_test
