// The landing at the cave: the two remarks on the harness clock and the walk
// into the cave that follows them, a glider comment that holds a remark
// back, and a restored game that skips the landing.
#include "kit/location_harness.h"
#include "locations/loc37_manifest.h"

#include "engine/actor.h"
#include "engine/scene.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qzt::loc37_test {
namespace {

using test::LocationHarness;

constexpr int kCaveFrames = 4000;

// When each line came up, in ms after input first came on; a glider click
// at `gliderAt` when given.
struct Timeline {
    std::map<std::string, int> at;
    std::map<std::string, int> stageAt;  // flag 163 when the line came up
    bool landingDone = false;
};

void watch(LocationHarness& h, Timeline& t, int gliderAt) {
    uint32_t inputOn = 0;
    size_t seen = 0;
    h.duringFrame = [&h, &t, gliderAt, inputOn, seen](int) mutable {
        if (h.location() != 37) return;
        if (inputOn == 0 && h.inputOn()) inputOn = h.host.clock.ms;
        const int now = inputOn ? int(h.host.clock.ms - inputOn) : -1;
        for (; seen < h.saidKeys().size(); ++seen) {
            t.at[h.saidKeys()[seen]] = now;
            t.stageAt[h.saidKeys()[seen]] = h.flag(flagCaveRemarkStage);
        }
        if (gliderAt >= 0 && now == gliderAt) {
            const test::ClickPoint glider = h.layout.clickPoints.at("S3_Gleiter");
            h.clickAt(glider.x, glider.y);
        }
    };
}

TEST(Loc37, TwoRemarksAndTheWalkIntoTheCave) {
    struct Case {
        const char* what;
        int gliderAt;  // -1: no click
    } cases[] = {{"ohne Klick", -1}, {"Gleiter kurz vor der Bemerkung", 29500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc37Manifest());
        h.standIn(40);
        Timeline t;
        watch(h, t, c.gliderAt);
        h.host.ctx.state.reset();
        h.host.request(37, 3, 115);
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(40, 116); }, kCaveFrames));
        // The landing's line before input came on.
        EXPECT_EQ(t.at.at("003_ROD_01"), -1);
        // Flag 163 goes from 1 to 2 with the first remark.
        EXPECT_EQ(t.stageAt["003_ROD_01"], 1);
        EXPECT_EQ(t.stageAt["003_ROD_02"], 2);
        if (c.gliderAt < 0) {
            EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"003_ROD_01", "003_ROD_02", "003_ROD_03"}));
            EXPECT_EQ(t.at["003_ROD_02"], 30000);
        } else {
            // The remark waits in steps of a second until the comment is over.
            EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"003_ROD_01", "003_ROD_04", "003_ROD_02", "003_ROD_03"}));
            EXPECT_GT(t.at["003_ROD_02"], 30000);
            EXPECT_GT(t.at["003_ROD_02"], t.at["003_ROD_04"] + 1000);
            EXPECT_EQ(t.at["003_ROD_02"] % 1000, 0);
        }
        EXPECT_EQ(t.at["003_ROD_03"] - t.at["003_ROD_02"], 10000);
        EXPECT_EQ(t.stageAt["003_ROD_03"], 2);
        EXPECT_EQ(h.flag(flagCaveRemarkStage), 2);
        EXPECT_FALSE(h.inputOn() && h.location() == 37);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc37, ARestoredGameSkipsTheLanding) {
    // The flag is a story flag: a second visit goes straight to the second remark.
    for (const int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        LocationHarness h(test::loc37Manifest());
        h.standIn(40);
        Timeline t;
        watch(h, t, -1);
        ASSERT_TRUE(h.restore(37, 3, 115, {{flagCaveRemarkStage, stage}}, {},
                              {.x = 300, .y = 280, .direction = kDirUpRight}));
        EXPECT_TRUE(h.inputOn());
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->visible);
        EXPECT_EQ(hero->footX, 300);
        const Area* glider = h.host.scene.getArea("S3_Gleiter");
        const Area* cave = h.host.scene.getArea("S3_Hoehle");
        ASSERT_TRUE(glider && cave);
        EXPECT_TRUE(glider->active && cave->active);
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(40, 116); }, kCaveFrames));
        EXPECT_EQ(t.at.count("003_ROD_01"), 0u);
        EXPECT_EQ(t.at[stage == 1 ? "003_ROD_02" : "003_ROD_03"], 30000);
    }
}

}  // namespace
}  // namespace qzt::loc37_test
