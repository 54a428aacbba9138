// The skeleton and the skull on their stand-in: the birds flying in and
// settling back, the remarks, the bush's four clicks and the ear, the mouth,
// the climb out with the spray, the scene after it, and a scene number that
// is neither.
#include "locations/loc17.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "locations/loc17_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc17_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays scenes 59 and 60 of location 17 through the harness: the hero arrives from a chosen
// origin, areas are clicked, and the tests compare spoken keys, flags, layer positions and exits.
// The birds are followed by the first frame of their current range, where 6 is feeding and 18 is
// settling back. Films and passing states are caught by duringFrame hooks, which have to be set
// before the call that causes them. bird() gives nullptr when the scene has no such layer, so
// hooks that run across a change of scene test it first.
AnimLayer* bird(LocationHarness& h, int k) {
    return dynamic_cast<AnimLayer*>(h.layer("Aasfresser" + std::to_string(k)));
}

// The cue list also holds unused slots, marked kCueFree, so its size would not be the number of
// cues. The pointer must not be null.
int cuesOf(const AnimLayer* anim) {
    return int(std::count_if(anim->cues.begin(), anim->cues.end(), [](const AnimCue& c) { return c.kind != kCueFree; }));
}

TEST(Loc17, TheBushNeedsFourClicksAndTheEarLeadsInside) {
    LocationHarness h(test::loc17Manifest());
    ASSERT_TRUE(h.startGame(17, 60, 59, {{flagLoc17FirstVisit, 1}, {flagMushroom39, 0}}));
    EXPECT_EQ(h.flag(flagLoc17FirstVisit), 0);
    EXPECT_EQ(h.flag(flagMushroom39), 1);
    EXPECT_FALSE(h.area("S60_Ear")->active);

    // The rows build on each other in one game. The second click changes only the remark, from 1
    // to 2, and leaves the stage at 2; the third speaks the same line again but moves on to 3, and
    // the fourth reaches 4, which swaps the active area from bush to ear.
    const struct {
        std::vector<std::string> lines;
        int stage, remark;
    } clicks[] = {{{"060_ROD_04"}, 2, 1},
                  {{"060_ROD_05"}, 2, 2},
                  {{"060_ROD_05"}, 3, 2},
                  {{"060_ROD_06", "060_ROD_07"}, 4, 2}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.stage);
        h.spoken.clear();
        ASSERT_TRUE(h.clickArea("S60_Busch"));
        EXPECT_EQ(h.saidKeys(), click.lines);
        EXPECT_EQ(h.flag(flagSkullStage), click.stage);
        EXPECT_EQ(h.flag(flagBushRemark), click.remark);
    }
    EXPECT_FALSE(h.area("S60_Busch")->active);
    EXPECT_TRUE(h.area("S60_Ear")->active);
    EXPECT_TRUE(h.host.ctx.game->hero->visible);
    EXPECT_TRUE(h.inputOn());
    h.runFrames(20);
    // Here the pushed bush ends at x 630; a scene entered with stage 4 already set places it at
    // 620, 102 instead, as the mouth's test checks.
    EXPECT_EQ(int(h.layer("S60_Busch")->x), 630);

    h.spoken.clear();
    ASSERT_TRUE(h.clickArea("S60_Ear"));
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"060_ROD_08"});
    EXPECT_EQ(h.flag(flagSkullEntered), 1);
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(18, 61); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc17, TheMouthPlaysTheFilmOfTheBush) {
    const struct {
        int stage;
        const char* film;
    } cases[] = {{1, "S60_TryOpenSkullMitBusch"}, {3, "S60_TryOpenSkullMitBusch"}, {4, "S60_TryOpenSkullOhneBusch"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        LocationHarness h(test::loc17Manifest());
        ASSERT_TRUE(h.startGame(17, 60, 59, {{flagSkullStage, c.stage}}));
        EXPECT_EQ(h.area("S60_Ear")->active, c.stage == 4);
        if (c.stage == 4) {
            EXPECT_EQ(int(h.layer("S60_Busch")->x), 620);
            EXPECT_EQ(int(h.layer("S60_Busch")->y), 102);
        }
        // A set, because the same film is seen in many frames. Comparing it with a single name
        // also proves that the other film never appeared.
        std::set<std::string> films;
        h.duringFrame = [&](int) {
            if (h.host.scene.modal && h.host.scene.modal->visible) films.insert(h.host.scene.modal->name);
        };
        ASSERT_TRUE(h.clickArea("S60_Mouth"));
        EXPECT_EQ(films, std::set<std::string>{c.film});
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"060_ROD_03"});
        EXPECT_EQ(h.host.ctx.game->hero->footX, 340);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc17, AMenuCommandDuringTheMouthsLastWalkLeavesInputOn) {
    LocationHarness h(test::loc17Manifest());
    ASSERT_TRUE(h.startGame(17, 60, 59));
    bool filmSeen = false, given = false;
    h.duringFrame = [&](int) {
        filmSeen = filmSeen || (h.host.scene.modal && h.host.scene.modal->visible);
        // The first frame without a visible film after one was seen marks the start of the last
        // walk. filmSeen has to latch, since before the film there is no visible modal either.
        if (filmSeen && !given && (!h.host.scene.modal || !h.host.scene.modal->visible)) {
            h.host.queue.push_back(kCmdMenu);
            given = true;
        }
    };
    ASSERT_TRUE(h.clickArea("S60_Mouth"));
    h.duringFrame = nullptr;
    EXPECT_TRUE(given);
    EXPECT_TRUE(h.said("060_ROD_03"));
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc17, TheBirdsFlyInAndSettleBackBeforeTheHeroLeaves) {
    LocationHarness h(test::loc17Manifest());
    ASSERT_TRUE(h.startGame(17, 59, 58));
    for (int k = 1; k <= 7; ++k) {
        ASSERT_NE(bird(h, k), nullptr);
        EXPECT_TRUE(bird(h, k)->visible) << k;
    }
    // Each lands (frames 2 to 5) and then loops its feeding at x 485.
    ASSERT_TRUE(h.runUntil([&] {
        // Every bird must be in its feeding range and within 1 of x 485. The tolerance is there
        // because the position need not be a whole number.
        for (int k = 1; k <= 7; ++k)
            if (bird(h, k)->rangeFrom != 6 || std::abs(bird(h, k)->x - 485) > 1) return false;
        return true;
    }, 600));
    for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(bird(h, k)->looping) << k;
        EXPECT_EQ(bird(h, k)->fps, 20) << k;
    }

    bool settledBeforeSwitch = true;
    h.duringFrame = [&](int) {
        // Once location 16 is requested, bird 1 must already be in the range that starts at 18. It
        // may be gone by then, so null is not counted as a failure.
        if (h.host.ctx.request.location == 16 && bird(h, 1) && bird(h, 1)->rangeFrom != 18) settledBeforeSwitch = false;
    };
    ASSERT_TRUE(h.clickArea("S59_To58"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(16, 58); }));
    EXPECT_TRUE(settledBeforeSwitch);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc17, AfterTheSkullNoBirdsAtTheSkeleton) {
    LocationHarness h(test::loc17Manifest());
    ASSERT_TRUE(h.startGame(17, 59, 58, {{flagSkullLeft, 1}}));
    EXPECT_TRUE(h.inputOn());
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(bird(h, k)->visible) << k;
    ASSERT_TRUE(h.clickArea("S59_Wall"));
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"059_ROD_08"});
    ASSERT_TRUE(h.clickArea("S59_To58"));
    bool settled = false;
    // Bird 1 must not appear while the hero leaves either: with no birds there is no settling to
    // wait for.
    h.duringFrame = [&](int) { settled = settled || (bird(h, 1) && bird(h, 1)->visible); };
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(16, 58); }));
    EXPECT_FALSE(settled);
}

TEST(Loc17, RemarksAndExitsOfBothScenes) {
    const std::set<std::string> skeleton = {"059_ROD_01", "059_ROD_02", "059_ROD_03",
                                            "059_ROD_04", "059_ROD_05", "059_ROD_06"};
    struct Case {
        int scene, origin;
        const char* area;
        std::set<std::string> lines;  // one of them
        int toLocation, toScene;      // 0: no exit
    } cases[] = {
        {59, 60, "S59_Skeleton", skeleton, 0, 0},
        {59, 60, "S59_Wall", {"059_ROD_07"}, 0, 0},
        {59, 60, "S59_Head", {}, 17, 60},
        {60, 59, "S60_Skull", {"060_ROD_02"}, 0, 0},
        {60, 59, "S60_To59", {}, 17, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc17Manifest());
        ASSERT_TRUE(h.startGame(17, c.scene, c.origin));
        ASSERT_TRUE(h.clickArea(c.area));
        // Location 0 marks a row without an exit. Rows with one end here, so their empty line sets
        // are not compared.
        if (c.toLocation) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }));
            continue;
        }
        // Exactly one line is due, though for the skeleton it may be any of six. The assertion
        // also guards the access to element 0 below.
        ASSERT_EQ(h.saidKeys().size(), 1u);
        EXPECT_TRUE(c.lines.count(h.saidKeys()[0])) << h.saidKeys()[0];
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc17, TheClimbOutDrivesTheBirdsOffAndOnlyThenLeavesTheSkull) {
    LocationHarness h(test::loc17Manifest(), HarnessSound::Mixer);
    // -1 stands for not seen yet, so a film or spray that never plays fails the counts of 1 and 3
    // further down.
    int climbCues = -1, sprayCues = -1;
    bool flagsEarly = false, birdsFlew = false;
    h.duringFrame = [&](int) {
        Scene& scene = h.host.scene;
        // The climb's cues are counted only in the first frame that shows the film, while the
        // spray's count is renewed in each frame it plays.
        if (scene.modal && scene.modal->visible && climbCues < 0) climbCues = cuesOf(scene.modal);
        auto* spray = dynamic_cast<AnimLayer*>(h.layer("S60_Spritz"));
        if (spray && spray->playing) {
            sprayCues = cuesOf(spray);
            // Both flags must stay 0 as long as the spray plays; they are raised only after it.
            // Setting them earlier would record the skull as left before the climb out is over.
            flagsEarly = flagsEarly || h.flag(flagSkullLeft) || h.flag(flagPirateBurnPending);
        }
        if (bird(h, 1) && bird(h, 1)->visible && bird(h, 1)->rangeFrom == 6) birdsFlew = true;
    };
    ASSERT_TRUE(h.startGame(17, 60, 61, {{flagJawsOpen, 1}, {flagSkullStage, 4}}));
    h.duringFrame = nullptr;
    EXPECT_EQ(climbCues, 1);
    EXPECT_EQ(sprayCues, 3);
    EXPECT_FALSE(flagsEarly);
    EXPECT_TRUE(birdsFlew);
    EXPECT_EQ(h.flag(flagSkullLeft), 1);
    EXPECT_EQ(h.flag(flagPirateBurnPending), 1);
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"060_ROD_01"});
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(bird(h, k)->visible) << k;
    EXPECT_EQ(h.host.ctx.game->hero->footY, 350);
    EXPECT_TRUE(h.inputOn());

    // Afterwards ear and mouth refuse, and the spray stays at its last frame.
    h.spoken.clear();
    ASSERT_TRUE(h.enter(17, 60, 59));
    auto* spray = dynamic_cast<AnimLayer*>(h.layer("S60_Spritz"));
    EXPECT_TRUE(spray->visible);
    EXPECT_EQ(spray->frame, 29);
    EXPECT_EQ(cuesOf(spray), 0);
    ASSERT_TRUE(h.clickArea("S60_Ear"));
    ASSERT_TRUE(h.clickArea("S60_Mouth"));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"060_ROD_09", "060_ROD_09"}));
    EXPECT_FALSE(h.exitReached(18, 61));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc17, AnotherSceneNumberLoadsNothing) {
    LocationHarness h(test::loc17Manifest());
    // The manifest lists only S59 and S60, so scene 62 has to be allowed before the start. It then
    // gets no background and no birds, yet input must be on and nothing may be reported as
    // missing.
    h.allowUnlistedScene(17, 62);
    ASSERT_TRUE(h.startGame(17, 62, 58));
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(h.host.scene.background, nullptr);
    EXPECT_EQ(h.layer("Aasfresser1"), nullptr);
    EXPECT_TRUE(test::noMissingKeys(h));
}

}  // namespace
}  // namespace qzt::loc17_test
