/*
 * Checks which hint chooseHint picks for a scene number, the story flags and the items held, and
 * which delay comes with it. A table gives each row its own state and item set, and compares both
 * id and delay, a null id meaning that no hint applies. A second test passes an empty callback in
 * place of the item lookup and expects hints that depend on items not being held.
 */
#include "game/hint_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qzt::hint_table_test {
namespace {

TEST(HintTable, RowsByScene) {
    struct Case {
        const char* what;
        int scene;
        std::vector<std::pair<int, int32_t>> flags;  // on top of a zeroed state
        // Items the lookup reports as held. Holding one can take a hint away: scene 31 gives
        // 28_031_A with 1, 3 and 4, and nothing once 14 is added.
        std::set<int> items;
        const char* id;  // null: none
        // 0 in the rows without a hint, so a delay left over beside a null id fails too.
        int32_t delay;
    } cases[] = {
        {"office, first visit", 6, {{20, 1}, {21, 1}}, {}, "04_006_A", 1000},
        {"office, money on the desk", 6, {{20, 2}, {21, 1}}, {}, "04_006_B", 300000},
        {"office, nothing", 6, {{20, 2}}, {}, nullptr, 0},
        {"home 7", 7, {{7, 1}, {5, 1}, {17, 2}}, {}, "01_046_A", 300000},
        {"home 46", 46, {{7, 1}, {5, 1}, {17, 1}}, {1}, "01_046_A", 300000},
        {"home 1007", 1007, {{7, 1}, {5, 1}, {17, 1}}, {}, "01_046_A", 300000},
        {"home, item 13 held", 7, {{7, 1}, {5, 1}, {17, 1}}, {13}, nullptr, 0},
        {"home, canal request missing", 46, {{7, 1}, {5, 1}}, {}, nullptr, 0},
        {"monastery", 27, {{3, 1}}, {}, "06_027_A", 300000},
        {"city, one item missing", 31, {}, {1, 3, 4}, "28_031_A", 1200000},
        {"city, all four held", 31, {}, {1, 3, 4, 14}, nullptr, 0},
        {"tree, fire stage 1", 40, {{50, 1}, {53, 1}}, {}, "10_040_A", 600000},
        {"tree, fire stage 2", 40, {{50, 1}, {53, 2}}, {}, nullptr, 0},
        {"teddy stage 2", 41, {{44, 1}, {55, 2}}, {}, "10_041_A", 300000},
        {"teddy stage 0", 41, {{44, 1}}, {}, nullptr, 0},
        {"rope", 52, {{44, 1}}, {}, "07_052_A", 300000},
        {"mushroom smoke not yet", 61, {}, {}, "18_061_A", 600000},
        {"mushroom smoke done", 61, {{88, 1}}, {}, nullptr, 0},
        {"crystal cave", 70, {{91, -1}}, {}, "20_070_A", 600000},
        {"stone", 73, {}, {}, "21_073_A", 600000},
        {"well stage 2", 91, {{61, 2}}, {}, "12_091_A", 1200000},
        {"well stage 1", 91, {{61, 1}}, {}, nullptr, 0},
        {"greeting", 95, {{141, 1}}, {}, "27_095_A", 600000},
        {"boat banner", 100, {}, {}, "08_100_A", 300000},
        {"heads order 1", 105, {{132, 1}}, {}, "25_105_A", 300000},
        {"heads order 2", 105, {{132, 2}}, {}, nullptr, 0},
        {"always", 1081, {}, {}, "22_081_A", 1200000},
        {"scene 81 is not 1081", 81, {}, {}, nullptr, 0},
        {"scene 0 matches no padding", 0, {{20, 1}, {88, 0}}, {}, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so flags set by one row cannot decide the next.
        GameState state;
        for (const auto& [k, v] : c.flags) state.flag(k) = v;
        const std::set<int> items = c.items;
        const HintChoice choice = chooseHint(c.scene, state, [&items](int item) { return items.count(item) != 0; });
        if (c.id) {
            // Ends the test on null, because building a std::string from a null pointer below is
            // undefined.
            ASSERT_NE(choice.id, nullptr) << c.what;
            EXPECT_EQ(std::string(choice.id), c.id) << c.what;
        } else {
            EXPECT_EQ(choice.id, nullptr) << c.what;
        }
        EXPECT_EQ(choice.delay, c.delay) << c.what;
    }
}

TEST(HintTable, WithoutAnInventoryNothingIsHeld) {
    GameState state;
    // The home hint needs flag 17 as well: with only 7 and 5 set the table expects none.
    state.flag(7) = state.flag(5) = state.flag(17) = 1;
    // EXPECT_STREQ reports a null id as a failure instead of reading through it.
    EXPECT_STREQ(chooseHint(31, state, {}).id, "28_031_A");
    EXPECT_STREQ(chooseHint(7, state, {}).id, "01_046_A");
}

}  // namespace
}  // namespace qzt::hint_table_test
