// The hero on his glider: the monologue timer and the ends of the passes on
// the harness clock, item 27 (ignored before input is on, used during a
// close-up), and a pass whose animation is missing.
#include "kit/location_harness.h"
#include "locations/loc35_manifest.h"

#include "engine/anim_layer.h"
#include "engine/scene.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace qzt::loc35_test {
namespace {

using test::LocationHarness;

constexpr int kFlightFrames = 8000;
// A pass of the stand-in's glider (frames 1 to 29) and of its item check
// (1 to 19), at ten frames a second, with a frame step to spare.
constexpr uint32_t kGliderPassMs = 2900 + 100, kCheckPassMs = 1900 + 100;

// When each line came up, and when input first came on, in ms after the start.
struct Timeline {
    std::map<std::string, uint32_t> at;
    uint32_t inputOn = 0;
    bool itemHeldAtInput = false;
};

void watch(LocationHarness& h, Timeline& t) {
    uint32_t start = 0;
    size_t seen = 0;
    h.duringFrame = [&h, &t, start, seen](int) mutable {
        if (!h.host.ctx.game) return;
        if (start == 0) start = h.host.clock.ms;
        const uint32_t now = h.host.clock.ms - start;
        for (; seen < h.saidKeys().size(); ++seen) t.at[h.saidKeys()[seen]] = now;
        if (h.inputOn() && t.inputOn == 0) {
            t.inputOn = now;
            const std::vector<int> items = h.inventory();
            t.itemHeldAtInput = std::find(items.begin(), items.end(), 27) != items.end();
        }
        // The player tries item 27 while input is still off.
        if (now == 1000 || now == 8000)
            if (const auto cell = h.itemCell(27)) h.clickAt(cell->x, cell->y);
    };
}

TEST(Loc35, TheMonologueTimerAndThePassesEndTheFlight) {
    LocationHarness h(test::loc35Manifest());
    Timeline t;
    watch(h, t);
    h.standIn(40);
    h.host.request(35, 1, 114);
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(40, 115); }, kFlightFrames));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"001_ROD_01", "001_ROD_02", "001_ROD_03", "011_ROD_01",
                                                   "011_ROD_02", "011_ROD_03", "011_ROD_04"}));
    // Timer step 1 at 2 s says the first line; step 2 at 7 s lets the next
    // pass end check the items, twice; then input is on.
    EXPECT_EQ(t.at["001_ROD_01"], 2000u);
    EXPECT_GT(t.at["001_ROD_02"], 7000u);
    EXPECT_LE(t.at["001_ROD_02"], 7000u + kGliderPassMs);
    EXPECT_LE(t.at["001_ROD_03"] - t.at["001_ROD_02"], kCheckPassMs);
    EXPECT_GT(t.inputOn, t.at["001_ROD_03"]);
    EXPECT_LE(t.inputOn - t.at["001_ROD_03"], kCheckPassMs);
    EXPECT_TRUE(t.itemHeldAtInput);
    // Step 3, 20 s after step 2, brings the first close-up at a pass end;
    // each close-up arms the next step 6 s after it ends.
    EXPECT_GT(t.at["011_ROD_01"], 27000u);
    EXPECT_LE(t.at["011_ROD_01"], 27000u + kGliderPassMs + 1000);
    EXPECT_GT(t.at["011_ROD_02"] - t.at["011_ROD_01"], 6000u);
    EXPECT_GT(t.at["011_ROD_03"] - t.at["011_ROD_02"], 6000u);
    EXPECT_GT(t.at["011_ROD_04"] - t.at["011_ROD_03"], 6000u);
    EXPECT_TRUE(h.inventory().empty());
    EXPECT_EQ(h.switches().back().from, 1);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc35, Item27InTheLastStepsOfACloseUpEndsTheFlightAfterIt) {
    LocationHarness h(test::loc35Manifest());
    bool clicked = false, backAfterClick = false;
    h.duringFrame = [&](int) {
        const std::vector<std::string>& lines = h.saidKeys();
        if (!clicked && !lines.empty() && lines.back() == "011_ROD_01" && h.inputOn()) {
            // Input is on again from the close-up's step 4.
            if (const auto cell = h.itemCell(27)) h.clickAt(cell->x, cell->y);
            clicked = true;
        }
        const Layer* back = h.location() == 1 ? h.host.scene.getObject("S1_CloseupToBack") : nullptr;
        if (clicked && h.inventory().empty() && back && back->visible) backAfterClick = true;
    };
    h.standIn(40);
    h.host.request(35, 1, 114);
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(40, 115); }, kFlightFrames));
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(backAfterClick);
    // The close-up went on to its end; the next pass end played the ending
    // without the last line.
    EXPECT_EQ(h.saidKeys().back(), "011_ROD_01");
    EXPECT_TRUE(h.inventory().empty());
}

TEST(Loc35, AMissingGliderPassStillEndsTheFlight) {
    test::LocationManifest manifest = test::loc35Manifest();
    std::erase_if(manifest.scenes[0].layers, [](const test::StandinLayer& l) { return l.key == "S1_RodOnGlider"; });
    LocationHarness h(manifest);
    h.standIn(40);
    h.host.request(35, 1, 114);
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(40, 115); }, kFlightFrames));
    EXPECT_EQ(h.saidKeys().back(), "011_ROD_04");
    EXPECT_EQ(h.missingKeys(), std::vector<std::string>{"Ebene S1_RodOnGlider"});
}

}  // namespace
}  // namespace qzt::loc35_test
