// Inside the skull on its stand-in: the greeting, the brain's remarks across
// visits, the leaf strewn, the two smokes in turn, leaving during a smoke, the
// jaws, item 8, missing films; then the whole road from the dragon's clearing
// through the skull and back, and the real program climbing out.
#include "locations/loc18.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc16_manifest.h"
#include "locations/loc17_manifest.h"
#include "locations/loc18_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc18_test {
namespace {

using test::LocationHarness;

// The cast gives null for a layer that is absent and also for one that is not animated. Callers
// read playing through the result without a check, so the name has to be an animated layer of the
// manifest in use.
AnimLayer* smokeOf(LocationHarness& h, const char* name) { return dynamic_cast<AnimLayer*>(h.layer(name)); }

// The smoke timer, event 6, when it runs.
const Event* smokeTimer(LocationHarness& h) {
    // Slots may be empty, hence the null test. A disabled or stopped event 6 counts as no timer,
    // which lets a test assert null before the leaf is strewn.
    for (const Event* timer : h.host.globals.timerSlots)
        if (timer && timer->number == 6 && timer->enabled && timer->timerRunning) return timer;
    return nullptr;
}

// Works on a fresh copy, so other tests keep the full manifest. The key is dropped from the films
// and from the layers of the first scene, because a key may name either kind. A key found in
// neither list changes nothing, and a misspelt one would leave the test running with everything
// present.
test::LocationManifest without(const std::string& key) {
    test::LocationManifest manifest = test::loc18Manifest();
    auto& films = manifest.films;
    films.erase(std::remove_if(films.begin(), films.end(), [&](const auto& f) { return f.key == key; }), films.end());
    auto& layers = manifest.scenes[0].layers;
    layers.erase(std::remove_if(layers.begin(), layers.end(), [&](const auto& l) { return l.key == key; }),
                 layers.end());
    return manifest;
}

TEST(Loc18, TheGreetingComesOnTheFirstClimbInOnly) {
    LocationHarness h(test::loc18Manifest());
    bool filmShown = false;
    // The film is over by the time startGame returns, so its visibility is collected frame by
    // frame and kept once seen.
    h.duringFrame = [&](int) { filmShown = filmShown || (h.host.scene.modal && h.host.scene.modal->visible); };
    ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 1}}));
    EXPECT_TRUE(filmShown);
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"061_ROD_01"});
    // The greeting clears its own flag. That zero is what keeps the second entry below silent,
    // since enter goes on with the same game state.
    EXPECT_EQ(h.flag(flagSkullGreeting), 0);
    EXPECT_EQ(h.host.ctx.game->hero->footX, 145);
    EXPECT_EQ(h.host.ctx.game->hero->footY, 190);
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(smokeTimer(h), nullptr);
    // Without clearing the record, the line of the first visit would still be found after the
    // second.
    h.spoken.clear();
    ASSERT_TRUE(h.enter(18, 61, 60));
    EXPECT_TRUE(h.saidKeys().empty());
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc18, TheBrainsRemarksCycleAcrossVisits) {
    LocationHarness h(test::loc18Manifest());
    ASSERT_TRUE(h.startGame(18, 61, 60, {{flagBrainRemark, 1}, {flagSkullGreeting, 0}}));
    // Each row gives the line for the current value and the value left behind. Starting from 1 the
    // flag runs 1, 2, 3, 1, 2; the fourth row is there to prove the wrap from 3 back to 1.
    const struct {
        const char* line;
        int after;
    } visits[] = {{"061_ROD_04", 2}, {"061_ROD_05", 3}, {"061_ROD_06", 1}, {"061_ROD_04", 2}};
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.line);
        h.spoken.clear();
        ASSERT_TRUE(h.clickArea("S61_Brain"));
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{visit.line});
        EXPECT_EQ(h.flag(flagBrainRemark), visit.after);
        // Entering anew between clicks shows that the cycle lives in the flag and not in the
        // loaded scene.
        ASSERT_TRUE(h.enter(18, 61, 60));
    }
    // A value out of the cycle says nothing.
    h.host.ctx.state.flag(flagBrainRemark) = 7;
    h.spoken.clear();
    ASSERT_TRUE(h.clickArea("S61_Brain"));
    // The absence of a line can't be waited for, so a fixed stretch of frames gives a late one the
    // chance to appear.
    h.runFrames(50);
    EXPECT_TRUE(h.saidKeys().empty());
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc18, TheStrewnLeafStartsTheSmokesInTurn) {
    LocationHarness h(test::loc18Manifest());
    ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 0}}, {6, 8}));
    // Item 8 is tried first as the counterexample: he comments on it, but the smoke flag stays 0
    // and the item stays in the inventory, as the check for {8} after the leaf confirms.
    ASSERT_TRUE(h.clickItem(8));
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"061_ROD_10"});
    EXPECT_EQ(h.flag(flagMushroomSmoke), 0);

    h.spoken.clear();
    std::vector<std::string> started;
    // These pointers are read in every frame below. They belong to the loaded scene, so the test
    // must stay in scene 61 while the callback is set.
    AnimLayer* smoke = smokeOf(h, "S61_Smoke");
    AnimLayer* clone = smokeOf(h, "S61_SmokeClone");
    bool smokeWas = false, cloneWas = false;
    // Records only the change from still to playing, so a smoke lasting many frames is entered
    // once. The previous states have to be updated after both comparisons; otherwise no start
    // would be noticed.
    h.duringFrame = [&](int) {
        if (smoke->playing && !smokeWas) started.push_back("S61_Smoke");
        if (clone->playing && !cloneWas) started.push_back("S61_SmokeClone");
        smokeWas = smoke->playing;
        cloneWas = clone->playing;
    };
    ASSERT_TRUE(h.clickItem(6));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"061_ROD_08", "061_ROD_09"}));
    EXPECT_EQ(h.flag(flagMushroomSmoke), 1);
    EXPECT_EQ(h.inventory(), std::vector<int>{8});
    // The first smoke came a second after the strewing, during the delay.
    EXPECT_EQ(started, std::vector<std::string>{"S61_Smoke"});
    ASSERT_NE(smokeTimer(h), nullptr);
    // The short first delay is over, and the timer now runs at the interval that separates one
    // smoke from the next.
    EXPECT_EQ(smokeTimer(h)->timerInterval, 4000);
    // Three starts are the least that show the alternation in both directions: first to clone, and
    // clone back to first.
    ASSERT_TRUE(h.runUntil([&] { return started.size() == 3; }, 1000));
    EXPECT_EQ(started, (std::vector<std::string>{"S61_Smoke", "S61_SmokeClone", "S61_Smoke"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc18, BackInsideTheSmokeStartsASecondAfterStart) {
    LocationHarness h(test::loc18Manifest());
    ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 0}, {flagMushroomSmoke, 1}}));
    // With the flag already set on entry the timer runs at once, here with 1000. After the first
    // smoke it has to be looked up again and shows 4000, the same rhythm as after strewing.
    const Event* timer = smokeTimer(h);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->timerInterval, 1000);
    ASSERT_TRUE(h.runUntil([&] { return smokeOf(h, "S61_Smoke")->playing; }, 200));
    EXPECT_FALSE(smokeOf(h, "S61_SmokeClone")->playing);
    EXPECT_EQ(smokeTimer(h)->timerInterval, 4000);
}

TEST(Loc18, LeavingWaitsForTheSmokeThatPlays) {
    struct Case {
        const char* what;
        int smoke;     // 0 the way out at once
        bool both;     // both smokes playing when he asks
    } cases[] = {{"without the leaf", 0, false}, {"no smoke yet", 1, false}, {"during a smoke", 1, false},
                 {"during both", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc18Manifest());
        ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 0}, {flagMushroomSmoke, c.smoke}}));
        AnimLayer* smoke = smokeOf(h, "S61_Smoke");
        AnimLayer* clone = smokeOf(h, "S61_SmokeClone");
        // The label decides the course of the case: "during a smoke" and "during both" begin with
        // "during" and wait for smoke before the click, the other two click straight away.
        // Rewording a label can therefore change what is tested.
        const bool waits = std::string(c.what).rfind("during", 0) == 0;
        if (waits) {
            // For both, the wait is for a frame in which the two overlap, not for each to have
            // played once.
            ASSERT_TRUE(h.runUntil([&] { return c.both ? smoke->playing && clone->playing : smoke->playing; }, 500));
        }
        bool cloneStartedLate = false, leftDuringSmoke = false;
        // Taken before the click, so that a clone already playing in the last case is not mistaken
        // for one started after he asked to leave.
        const bool clonePlayed = clone->playing;
        h.duringFrame = [&](int) {
            if (!clonePlayed && clone->playing) cloneStartedLate = true;
            // The request for location 17 must not appear while either smoke still plays. Looking
            // at the end alone would miss this, since by then the scene may be gone.
            if (h.host.ctx.request.location == 17 && (smoke->playing || clone->playing)) leftDuringSmoke = true;
        };
        ASSERT_TRUE(h.clickArea("S61_To60"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(17, 60); }, 1000));
        EXPECT_FALSE(cloneStartedLate);
        EXPECT_FALSE(leftDuringSmoke);
        EXPECT_EQ(h.flag(flagJawsOpen), 0);
    }
}

TEST(Loc18, TheJawsOpenOnlyWithTheSmoke) {
    for (int smoke : {0, 1}) {
        SCOPED_TRACE(smoke);
        LocationHarness h(test::loc18Manifest());
        ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 0}, {flagMushroomSmoke, smoke}}));
        ASSERT_TRUE(h.clickArea("S61_To60_2"));
        // The same area gives two outcomes. With smoke 0 he says 061_ROD_02 and stays with input
        // on; with smoke 1 he says 061_ROD_03, the jaws flag becomes 1 and the exit to 17, scene
        // 60, follows.
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{smoke ? "061_ROD_03" : "061_ROD_02"});
        EXPECT_EQ(h.flag(flagJawsOpen), smoke);
        EXPECT_EQ(h.exitReached(17, 60), smoke == 1);
        if (!smoke) {
            EXPECT_TRUE(h.inputOn());
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc18, WithoutItsFilmsOrASmokeTheHeroStillGetsOut) {
    struct Case {
        const char* missing;
        const char* area;
        bool waitForClone;
        // The expected jaws flag. It is 1 for the missing S61_OpenJaws as well: the flag must be
        // written even when there is no film to play.
        int jaws;
    } cases[] = {
        {"S61_ClimbOut", "S61_To60", false, 0},
        {"S61_OpenJaws", "S61_To60_2", false, 1},
        {"S61_ClimbIn", "S61_To60", false, 0},
        // Its turn comes first and plays nothing; a leave then does not wait for it.
        {"S61_Smoke", "S61_To60", false, 0},
        {"S61_Smoke", "S61_To60", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missing << (c.waitForClone ? " beim Rauch" : ""));
        LocationHarness h(without(c.missing));
        ASSERT_TRUE(h.startGame(18, 61, 60, {{flagSkullGreeting, 0}, {flagMushroomSmoke, 1}}));
        // His place inside is the same as after the climb in, also in the case where the
        // S61_ClimbIn film is gone.
        EXPECT_EQ(h.host.ctx.game->hero->footX, 145);
        if (c.waitForClone) {
            // With S61_Smoke dropped, the clone still has to get its turn; this wait would fail if
            // the missing layer stopped the alternation.
            ASSERT_TRUE(h.runUntil([&] { return smokeOf(h, "S61_SmokeClone")->playing; }, 500));
        } else {
            h.runFrames(60);
        }
        ASSERT_TRUE(h.clickArea(c.area));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(17, 60); }, 1000));
        EXPECT_EQ(h.flag(flagJawsOpen), c.jaws);
    }
}

TEST(Loc18, TheRoadFromTheDragonThroughTheSkullAndBack) {
    LocationHarness h({test::loc16Manifest(), test::loc17Manifest(), test::loc18Manifest()});
    // The last click of the road leads to location 15, for which none of the three manifests is
    // given.
    h.standIn(15);
    // The talk counter starts at 8 so that two clicks finish the dragon's talks, and item 6 is the
    // leaf needed later in the skull.
    ASSERT_TRUE(h.startGame(16, 58, 57, {{flagDragonTalk1, 8}}, {6}));
    EXPECT_TRUE(h.said("058_DRA_01"));
    // Talks 8 and 9: the dragon lets him pass.
    ASSERT_TRUE(h.clickArea("S58_Dragon"));
    ASSERT_TRUE(h.clickArea("S58_Dragon"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 17 && h.scene() == 59 && h.inputOn(); }));
    EXPECT_EQ(h.flag(flagDragonLetsPass), 1);
    // The bird is visible on the way in and hidden on the way back, after the skull has been left
    // by the jaws. The two checks belong together.
    EXPECT_TRUE(h.layer("Aasfresser1")->visible);

    ASSERT_TRUE(h.clickArea("S59_Head"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 17 && h.scene() == 60 && h.inputOn(); }));
    // Four clicks bring the skull stage to 4 before the ear is tried.
    for (int click = 0; click < 4; ++click) ASSERT_TRUE(h.clickArea("S60_Busch")) << click;
    EXPECT_EQ(h.flag(flagSkullStage), 4);
    ASSERT_TRUE(h.clickArea("S60_Ear"));
    // A click on an exit may return before the next location is ready. Waiting for the location
    // and for input keeps the following click from landing in the old scene.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 18 && h.inputOn(); }));
    EXPECT_TRUE(h.said("061_ROD_01"));

    // Out by the way he came, back in, the leaf, the jaws.
    ASSERT_TRUE(h.clickArea("S61_To60"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 17 && h.scene() == 60 && h.inputOn(); }));
    // Climbing out by the ear leaves this flag at 0; after the jaws it is 1. The rest of the road,
    // from the hidden birds to the burnt pirate, is checked only after the second way out.
    EXPECT_EQ(h.flag(flagSkullLeft), 0);
    ASSERT_TRUE(h.clickArea("S60_Ear"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 18 && h.inputOn(); }));
    ASSERT_TRUE(h.clickItem(6));
    EXPECT_EQ(h.flag(flagMushroomSmoke), 1);
    ASSERT_TRUE(h.clickArea("S61_To60_2"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 17 && h.scene() == 60 && h.inputOn(); }));
    EXPECT_EQ(h.flag(flagJawsOpen), 1);
    EXPECT_EQ(h.flag(flagSkullLeft), 1);
    EXPECT_EQ(h.flag(flagPirateBurnPending), 1);
    EXPECT_TRUE(h.said("060_ROD_01"));

    // Back past the skeleton, now without birds, to the dragon, who burns the pirate.
    ASSERT_TRUE(h.clickArea("S60_To59"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 17 && h.scene() == 59 && h.inputOn(); }));
    EXPECT_FALSE(h.layer("Aasfresser1")->visible);
    ASSERT_TRUE(h.clickArea("S59_To58"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 16 && h.inputOn(); }));
    EXPECT_TRUE(h.said("058_DRA_04"));
    // The pending flag set on leaving the skull is used up by the dragon's scene, which leaves the
    // item in the hand to be collected.
    EXPECT_EQ(h.flag(flagPirateBurnPending), 0);
    EXPECT_EQ(h.flag(flagItemInHand), 1);
    ASSERT_TRUE(h.clickArea("S58_Hand"));
    ASSERT_TRUE(h.clickArea("S58_Hut"));
    // Item 6 went with the smoke, so the list holds just what the hand and the hut gave.
    EXPECT_EQ(h.inventory(), (std::vector<int>{3, 4}));
    ASSERT_TRUE(h.clickArea("S58_To57"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(15, 57); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc18, TheRoadAtNightFromTheDragonToTheIsland) {
    LocationHarness h(test::loc16Manifest());
    h.standIn(26);
    ASSERT_TRUE(h.startGame(16, 58, 57,
                            {{flagDragonGreeting, 0}, {flagNight, 1}, {flagSkullLeft, 1}, {flagWellSolved, 1},
                             {flagDragonTalk3, 1}, {flagFirstLanding93, 1}}));
    // One click for each stage: the counter starts at 1 and five clicks take it to 6, after which
    // the exit to 26, scene 93, has to follow.
    for (int stage = 1; stage <= 5; ++stage) ASSERT_TRUE(h.clickArea("S58_Dragon")) << stage;
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(26, 93); }));
    EXPECT_EQ(h.flag(flagDragonTalk3), 6);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// A point of the room where the stand-in of the skull put nothing: a click
// there only walks the hero.
test::ClickPoint floorPoint(const test::StandinLayout& layout) {
    // Scans from the lower left upwards in steps of 8, from y 400 to 88 and x 16 to 192. Click
    // positions lie 60 below the picture's own rows, so y 400 is compared with row 340. A margin
    // of 8 surrounds each rectangle: a place whose left edge is 24 already blocks x 16.
    for (int y = 400; y > 80; y -= 8)
        for (int x = 16; x < 200; x += 8) {
            const bool free = std::none_of(layout.places.begin(), layout.places.end(), [&](const auto& place) {
                const Rect& r = place.second;
                return x >= r.left - 8 && x < r.right + 8 && y - 60 >= r.top - 8 && y - 60 < r.bottom + 8;
            });
            if (free) return {x, y};
        }
    // No free point was found. Real results have x of at least 16, so the caller recognises this
    // case by x not being above 0.
    return {};
}

TEST(Loc18, TheRealProgramOpensTheJawsAndClimbsOut) {
    test::TempDir home, folder, saves;
    const test::StandinLayout inside = test::writeLocationStandin(test::loc18Manifest(), folder.path());
    // Both locations go into the same folder, because the program has to load 17 by itself after
    // leaving 18.
    const test::StandinLayout outside = test::writeLocationStandin(test::loc17Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::GameRun run{.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                            .saveDir = saves.path(), .mute = true};

    test::SaveFields fields;
    fields.location = 18;
    fields.scene = 61;
    fields.from = 60;
    fields.heroX = 145;
    fields.heroY = 190;
    fields.state = test::startFlags();
    // Must follow the assignment of the start flags, which replaces the whole state. The scene
    // flags begin at kSceneValues within it, so each index is offset by that.
    fields.state[kSceneValues + flagMushroomSmoke] = 1;
    fields.state[kSceneValues + flagSkullGreeting] = 0;
    saves.write("inside.qzt", test::saveFileBytes(fields));

    // The jaws clicked at several frames, one of them once input is on; then,
    // out of the skull, the floor, until a click finds the hero where the
    // climb out leaves him: the window is closed then and the game saved.
    const test::ClickPoint jaws = inside.clickPoints.at("S61_To60_2");
    // Taken from the layout of location 17, where these clicks are meant to land, not from the
    // skull's.
    const test::ClickPoint floor = floorPoint(outside);
    ASSERT_GT(floor.x, 0);
    std::vector<std::string> args = {"--play", "--load", pathToUtf8(saves / "inside.qzt"), "--save-on-close",
                                     "--debug", "--fixed-step", "5", "--frames", "60000"};
    const auto click = [&](int frame, const test::ClickPoint& at) {
        for (const std::string& a : {std::string("--click-at"), std::to_string(frame), std::to_string(at.x),
                                     std::to_string(at.y)})
            args.push_back(a);
    };
    for (int frame : {30, 100, 200, 400, 700}) click(frame, jaws);
    // Clicks come at 1000, 1150 and so on up to 59950, just inside the limit of 60000 frames,
    // since the frame at which he stands outside is not known beforehand.
    for (int frame = 1000; frame < 60000; frame += 150) click(frame, floor);
    const auto played = test::runBorkwin(run, args, {.env = {}, .timeoutSeconds = 120,
                                                     .terminateOn = "| Held sichtbar bei 320,350"});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    // The closing newline makes the scene number match in full. The first occurrences are
    // compared, so entering the skull must be logged before scene 60.
    const size_t in = played.err.find("Schauplatz 18 / Szene 61\n");
    const size_t out = played.err.find("Schauplatz 17 / Szene 60\n");
    ASSERT_NE(in, std::string::npos) << played.err;
    ASSERT_NE(out, std::string::npos) << played.err;
    EXPECT_LT(in, out);

    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGameExit.qzt", error);
    ASSERT_TRUE(file) << error << played.err;
    EXPECT_EQ(file->location, 17);
    EXPECT_EQ(file->scene, 60);
    // These flags tell the jaws from the ear: both ways end in 17, scene 60, but only the jaws
    // leave all three at 1.
    EXPECT_EQ(file->state[kSceneValues + flagJawsOpen], 1);
    EXPECT_EQ(file->state[kSceneValues + flagSkullLeft], 1);
    EXPECT_EQ(file->state[kSceneValues + flagPirateBurnPending], 1);
}

}  // namespace
}  // namespace qzt::loc18_test
