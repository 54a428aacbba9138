// The harbour on its stand-in: the arrival, the barrel, the five talks, the
// hatch both ways, the banner and the departure, the boat's return, the
// forest exits, the timers across scene changes and the real program.
#include "locations/loc08.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/standin_run.h"
#include "locations/loc08_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qzt::loc08_test {
namespace {

using test::LocationHarness;

constexpr int kHarbour = 8;

// Input on, no script waiting and nobody speaking: a click now reaches the room.
bool idle(LocationHarness& h) {
    // The game pointer is tested before it is used; while there is no game the answer is false, so
    // a wait built on this goes on stepping.
    return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
}

// Place and idleness must hold in the same step, so a scene that is already open but still plays
// its arrival script has not landed yet.
bool landed(LocationHarness& h, int scene) {
    return h.runUntil([&] { return h.location() == kHarbour && h.scene() == scene && idle(h); });
}

// Clicks and lets the script run to its end.
void clickAndSettle(LocationHarness& h, const char* area) {
    SCOPED_TRACE(area);
    // A fatal failure in here leaves only this helper; the calling test runs on to its own checks.
    ASSERT_TRUE(h.clickArea(area));
    // A pending request ends the wait too, because a click that leads out of the scene need not
    // bring the room back to idle.
    ASSERT_TRUE(h.runUntil([&] { return idle(h) || h.request().pending; }));
}

// Tests that read x straight from the result rely on the layer being in the current scene.
Layer* layer(LocationHarness& h, const char* name) { return h.host.scene.getObject(name); }

// A layer that does not exist counts as not shown, so a check for false also passes when the scene
// lacks the layer.
bool shown(LocationHarness& h, const char* name) {
    const Layer* l = layer(h, name);
    return l && l->visible;
}

// Skips empty slots and timers that have stopped, and gives null when no running timer has this
// number. The hooks look the timer up again in each frame instead of keeping the pointer.
const Event* timerNumbered(LocationHarness& h, int number) {
    for (const Event* e : h.host.globals.timerSlots)
        if (e && e->number == number && e->timerRunning) return e;
    return nullptr;
}

TEST(Loc08, FromTheArrivalThroughEveryStageToTheShip) {
    LocationHarness h(test::loc08Manifest());
    bool filmSeen = false;
    // The film is gone again by the time the landing is reached, so the hook remembers having seen
    // it. It is set before the start so that the first frames count as well.
    h.duringFrame = [&](int) { filmSeen = filmSeen || h.host.scene.modal != nullptr; };
    h.spoken.clear();
    ASSERT_TRUE(h.startGame(kHarbour, 99, 39, {}, {2}));
    ASSERT_TRUE(landed(h, 99));
    EXPECT_TRUE(filmSeen);
    EXPECT_TRUE(shown(h, "099_PirateShip"));

    clickAndSettle(h, "099_Fass");
    EXPECT_EQ(h.flag(flagSabInBarrel), 2);
    EXPECT_EQ(h.flag(flagHarbourStage), 1);
    EXPECT_TRUE(shown(h, "SabStand"));
    EXPECT_FALSE(shown(h, "RodSchreck"));

    // The counter runs one ahead of the talks: the first leaves 2, the fourth leaves 5. The fifth
    // talk therefore shows in the stage, which goes from 1 to 2, and not in the counter.
    for (int talk = 1; talk <= 4; ++talk) {
        clickAndSettle(h, "SabStand");
        EXPECT_EQ(h.flag(flagHarbourSabTalk), talk + 1);
    }
    EXPECT_EQ(h.flag(flagHarbourStage), 1);
    // The fifth talk: she opens the hatch at the lever.
    clickAndSettle(h, "SabStand");
    EXPECT_EQ(h.flag(flagHarbourSabTalk), 5);
    EXPECT_EQ(h.flag(flagHarbourStage), 2);
    EXPECT_EQ(layer(h, "SabStand")->x, 368);

    // Down with her, up again together, down once more.
    ASSERT_TRUE(h.clickArea("099_Gang"));
    ASSERT_TRUE(landed(h, 100));
    EXPECT_EQ(h.origin(), 99);
    EXPECT_TRUE(shown(h, "SabStand"));
    EXPECT_EQ(layer(h, "SabStand")->x, 346);
    EXPECT_TRUE(shown(h, "Boot"));
    ASSERT_TRUE(h.clickArea("100_WayBack"));
    ASSERT_TRUE(landed(h, 99));
    // Coming up together moves the stage from 2 to 3, and she now stands at 306 by the hatch
    // instead of at 368, where the fifth talk left her.
    EXPECT_EQ(h.flag(flagHarbourStage), 3);
    EXPECT_EQ(layer(h, "SabStand")->x, 306);
    ASSERT_TRUE(h.clickArea("099_Gang"));
    ASSERT_TRUE(landed(h, 100));

    ASSERT_TRUE(h.clickItem(2));
    // Waiting for the flag as well as for idle ties the wait to the banner script's result and not
    // just to a quiet moment.
    ASSERT_TRUE(h.runUntil([&] { return idle(h) && h.flag(flagBoatBanner) == 1; }));
    EXPECT_EQ(h.inventory(), std::vector<int>{});
    EXPECT_TRUE(shown(h, "BootFahne"));
    ASSERT_TRUE(h.clickArea("BootFahne"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(23, 103); }));
    EXPECT_EQ(h.flag(flagHarbourStage), 4);
    // The spoken list was cleared before the start, so each of these lines must come exactly once
    // in the whole run, climbing up and down twice included.
    for (const char* key : {"099_SAB_01", "099_ROD_01", "099_SAB_02", "099_ROD_05", "099_ROD_06", "099_SAB_06",
                            "100_ROD_04", "100_SAB_03"})
        EXPECT_EQ(h.timesSaid(key), 1) << key;
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Only origin 99 keeps the stage it was given: 2 stays 2 from there, but becomes 4 from origin 0,
// which also marks the boat scene as seen. She and the moored boat appear only when the origin is
// 99 and the stage is still below 4.
TEST(Loc08, TheLandingByOriginEveryOriginButTheQuayBeingTheBoatsReturn) {
    const struct {
        const char* what;
        int from, stage;
        bool companion, boat, boatBack;
        int stageAfter, seenAfter;
    } cases[] = {
        {"mit ihr von der Luke", 99, 2, true, true, false, 2, 0},
        {"allein von der Luke", 99, 4, false, false, true, 4, 0},
        {"Rückkehr vom Schiff", 103, 4, false, false, true, 4, 1},
        // Every origin but 99 is taken as the boat's return, presets and 0 too.
        {"Ursprung 0 gilt als Rückkehr", 0, 2, false, false, true, 4, 1},
        {"Vorgabe 1001 gilt als Rückkehr", kOriginPreset1, 1, false, false, true, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc08Manifest());
        ASSERT_TRUE(h.startGame(kHarbour, 100, c.from, {{flagHarbourStage, c.stage}}));
        ASSERT_TRUE(landed(h, 100));
        EXPECT_EQ(shown(h, "SabStand"), c.companion);
        EXPECT_EQ(shown(h, "Boot"), c.boat);
        EXPECT_EQ(shown(h, "BoatBack"), c.boatBack);
        EXPECT_EQ(h.flag(flagHarbourStage), c.stageAfter);
        EXPECT_EQ(h.flag(flagBoatSceneSeen), c.seenAfter);
        EXPECT_TRUE(h.host.scene.actors[0]->visible);
        ASSERT_TRUE(h.clickArea("100_WayBack"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(8, 99); }));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc08, ClimbingOutOfTheHatchAtAnEarlyStageMakesItThree) {
    // As the game does: whoever comes up the hatch before stage 4 has her along.
    for (const int stage : {0, 1, 2, 3}) {
        SCOPED_TRACE(stage);
        LocationHarness h(test::loc08Manifest());
        ASSERT_TRUE(h.startGame(kHarbour, 99, 100, {{flagHarbourStage, stage}}));
        ASSERT_TRUE(landed(h, 99));
        EXPECT_EQ(h.flag(flagHarbourStage), 3);
        EXPECT_TRUE(shown(h, "SabStand"));
        EXPECT_FALSE(shown(h, "SabWalk"));
        // The hatch must lead down again even in the run that began at stage 0, because the
        // arrival has already raised the stage to 3.
        ASSERT_TRUE(h.clickArea("099_Gang"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(8, 100); }));
    }
}

// At stage 1 her protest depends on the talk counter: 3 still brings it, 4 no longer does. After
// the escape the way to 16/58 opens once; taking it sets flagForestToDragon from 0 to 1, and with
// 1 the same click leads to 10/39 again.
TEST(Loc08, TheForestExits) {
    const struct {
        const char* what;
        int stage, talk, escaped, toDragon;
        bool protest;
        int location, scene, toDragonAfter;
    } cases[] = {
        {"sie protestiert", 1, 3, 0, 0, true, 10, 39, 0},
        {"nach dem vierten Gespräch nicht mehr", 1, 4, 0, 0, false, 10, 39, 0},
        {"nach der Flucht einmal zum Drachen", 4, 5, 1, 0, false, 16, 58, 1},
        {"danach wieder in den Wald", 4, 5, 1, 1, false, 10, 39, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc08Manifest());
        h.spoken.clear();
        ASSERT_TRUE(h.startGame(kHarbour, 99, 39,
                                {{flagHarbourStage, c.stage},
                                 {flagHarbourSabTalk, c.talk},
                                 {flagShipEscaped, c.escaped},
                                 {flagForestToDragon, c.toDragon}}));
        ASSERT_TRUE(landed(h, 99));
        ASSERT_TRUE(h.clickArea("099_Wald"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.scene); }));
        EXPECT_EQ(h.timesSaid("099_SAB_08"), c.protest ? 1 : 0);
        EXPECT_EQ(h.flag(flagForestToDragon), c.toDragonAfter);
    }
}

TEST(Loc08, MissingFilmsAndLayersAreSkipped) {
    const struct {
        const char* what;
        const char* missing;
        bool restored;
        const char* click;
        bool film;
    } cases[] = {
        {"ohne Ankunftsfilm", "RodReinCam", false, nullptr, false},
        {"gespeichert: kein Film", nullptr, true, nullptr, false},
        {"Sprung ohne ihre Bilder", "SabJump", false, "099_Fass", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LocationManifest manifest = test::loc08Manifest();
        // The null test has to come first, since a std::string must not be built from a null
        // pointer, and the restored case names nothing missing.
        if (c.missing && std::string(c.missing) == "RodReinCam") manifest.films.clear();
        // Both pictures of the jump go, hers and his fright, yet the barrel must still end with
        // the same flags and with her standing there.
        if (c.missing && std::string(c.missing) == "SabJump") std::erase_if(manifest.scenes[0].layers, [](auto& l) {
                return l.key == "SabJump" || l.key == "RodSchreck";
            });
        LocationHarness h(manifest);
        bool filmSeen = false;
        h.duringFrame = [&](int) { filmSeen = filmSeen || h.host.scene.modal != nullptr; };
        if (c.restored) {
            // A restored game places the hero itself and must not show the arrival film, although
            // the film is present in this case.
            ASSERT_TRUE(h.restore(kHarbour, 99, 39, {}, {}, {.x = 500, .y = 290, .direction = 2}));
        } else {
            ASSERT_TRUE(h.startGame(kHarbour, 99, 39));
        }
        ASSERT_TRUE(landed(h, 99));
        EXPECT_EQ(filmSeen, c.film);
        EXPECT_TRUE(h.host.scene.actors[0]->visible);
        if (c.click) {
            clickAndSettle(h, c.click);
            EXPECT_EQ(h.flag(flagSabInBarrel), 2);
            EXPECT_EQ(h.flag(flagHarbourStage), 1);
            EXPECT_TRUE(shown(h, "SabStand"));
        }
    }
}

TEST(Loc08, ManyClicksOnTheBoatLeaveTheBannerWorking) {
    LocationHarness h(test::loc08Manifest());
    ASSERT_TRUE(h.startGame(kHarbour, 100, 99, {{flagHarbourStage, 2}}, {2}));
    ASSERT_TRUE(landed(h, 100));
    // The player keeps clicking the boat, also while her line runs and
    // while the hero still walks there.
    const test::ClickPoint boat = h.layout.clickPoints.at("Boot");
    const int first = h.host.frame;
    h.duringFrame = [&](int frame) {
        // Clicks fall on offsets 0, 7, 14 and so on up to 399, at most 58 of them. The wait below
        // accepts idle only after offset 400, when the clicking has stopped.
        if (frame < first + 400 && (frame - first) % 7 == 0) h.clickAt(boat.x, boat.y);
    };
    h.spoken.clear();
    ASSERT_TRUE(h.runUntil([&] { return h.host.frame > first + 400 && idle(h); }));
    // Clicks that fall into a running line or walk need not each bring an answer, so only a lower
    // bound is checked.
    EXPECT_GE(h.timesSaid("100_SAB_01"), 2);
    ASSERT_TRUE(h.clickItem(2));
    ASSERT_TRUE(h.runUntil([&] { return idle(h) && h.flag(flagBoatBanner) == 1; }));
    EXPECT_EQ(h.timesSaid("100_ROD_04"), 1);
}

TEST(Loc08, AMenuCommandInsideTheBannerLeavesInputOn) {
    LocationHarness h(test::loc08Manifest());
    bool sent = false;
    h.duringFrame = [&](int) {
        // Sends both commands once, in the first frame where input is off and a script is waiting.
        // The last wait asks for sent as well, so the test cannot pass without the commands having
        // been queued.
        if (sent || h.inputOn() || !h.host.ctx.game || !h.host.ctx.game->waitsBusy()) return;
        h.host.queue.push_back(kCmdSfxUp);
        h.host.queue.push_back(kCmdMenuSaves);
        sent = true;
    };
    ASSERT_TRUE(h.startGame(kHarbour, 100, 99, {{flagHarbourStage, 2}}, {2}));
    ASSERT_TRUE(landed(h, 100));
    ASSERT_TRUE(h.clickItem(2));
    ASSERT_TRUE(h.runUntil([&] { return sent && idle(h); }));
    EXPECT_EQ(h.flag(flagBoatBanner), 1);
    EXPECT_TRUE(h.host.scene.actors[0]->visible);
}

TEST(Loc08, WindBushAndAmbienceKeepFiringAcrossSceneChanges) {
    LocationHarness h(test::loc08Manifest());
    ASSERT_TRUE(h.startGame(kHarbour, 99, 39, {{flagHarbourStage, 4}}));
    ASSERT_TRUE(landed(h, 99));
    // Twelve changes are an even number, so the run ends at 99 again, where the bush is. If each
    // change left a timer behind, the limit of four used slots below would be passed.
    for (int i = 0; i < 12; ++i) {
        const int next = h.scene() == 99 ? 100 : 99;
        h.host.ctx.game->changeScene(next, kHarbour);
        ASSERT_TRUE(landed(h, next)) << i;
    }
    ASSERT_EQ(h.scene(), 99);
    int used = 0;
    for (const Event* e : h.host.globals.timerSlots) used += e != nullptr;
    EXPECT_LE(used, 4);

    bool bushArmed = false, bushPlayed = false;
    int ambience = 0;
    // Without a running timer the start value is 0, and the first one seen then counts as a
    // firing.
    uint32_t due = timerNumbered(h, 72) ? timerNumbered(h, 72)->timerDue : 0;
    h.duringFrame = [&](int) {
        bushArmed = bushArmed || timerNumbered(h, 71);
        const AnimLayer* bush = dynamic_cast<const AnimLayer*>(layer(h, "Busch"));
        // Playing counts only once timer 71 has been seen running, so an animation from before
        // that proves nothing. The cast gives null for a missing layer.
        bushPlayed = bushPlayed || (bushArmed && bush && bush->playing);
        const Event* timer = timerNumbered(h, 72);
        // A new due time means the timer was set again, which is how a firing is noticed from
        // outside.
        if (timer && timer->timerDue != due) {
            ++ambience;
            due = timer->timerDue;
        }
    };
    EXPECT_TRUE(h.runUntil([&] { return bushPlayed && ambience >= 3; }, 1200));
}

TEST(Loc08, AmbienceDrawsInItsOrderWithAMixer) {
    LocationHarness h(test::loc08Manifest(), test::HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(kHarbour, 100, 99, {{flagHarbourStage, 4}}));
    const Event* first = timerNumbered(h, 72);
    ASSERT_NE(first, nullptr);
    // The delay is a draw from 10 to 30 times 100, hence 1000 to 3000 ms.
    EXPECT_GE(first->timerInterval, 1000);
    EXPECT_LE(first->timerInterval, 3000);

    // Each frame foresees the draws of a firing from the seed: r, the rate
    // (r 1..6), the two places (r 7..11), the delay.
    int fired = 0, expectedMs = 0;
    bool ordered = true, placed = false;
    uint32_t due = first->timerDue;
    // The comparison comes first, because a firing seen now used the seed as the previous frame
    // left it; only then is the next one foreseen. With r = 3 a rate is drawn before the delay,
    // with r = 9 two places, with r = 14 nothing; a delay draw of 17 then means 1700 ms. This
    // holds only while nothing else draws between the hook and the firing.
    h.duringFrame = [&](int) {
        Game* game = h.host.ctx.game.get();
        if (!game) return;
        const Event* timer = timerNumbered(h, 72);
        if (timer && timer->timerDue != due) {
            ++fired;
            ordered = ordered && timer->timerInterval == expectedMs;
            due = timer->timerDue;
        }
        const int32_t seed = game->seed;
        const int r = game->random(1, 16);
        if (r <= 6) game->random(80, 100);
        if (r >= 7 && r <= 11) {
            game->random(0, 200);
            game->random(0, 200);
            placed = true;
        }
        expectedMs = game->random(10, 30) * 100;
        // Putting the seed back makes the look ahead invisible to the game; otherwise the next
        // firing would draw different numbers from those foreseen.
        game->seed = seed;
    };
    ASSERT_TRUE(h.runUntil([&] { return fired >= 30; }, 6000));
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(placed);
}

TEST(Loc08, AnUnknownNumberIsReportedOnlyAtTheLanding) {
    for (const int scene : {99, 100}) {
        SCOPED_TRACE(scene);
        LocationHarness h(test::loc08Manifest());
        ASSERT_TRUE(h.startGame(kHarbour, scene, 99, {{flagHarbourStage, 4}}));
        Event stray;
        stray.type = 999;
        // The event goes straight to the location's procedure, without a timer or a click. At the
        // quay the same number must leave the error text empty.
        h.host.globals.eventProc(stray, 0);
        EXPECT_EQ(h.errors(), scene == 100 ? "Loc08: Unknown_Event____ (999)\n" : "");
    }
}

TEST(Loc08, RealProgramLeavesTheQuayForTheForest) {
    const test::ProgramResult result = test::runStandinGame(
        test::loc08Manifest(), {.game = {"8", "99", "39"}, .clickKey = "099_Wald", .until = "Schauplatz 10 / Szene 39"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t quay = result.err.find("Schauplatz 8 / Szene 99\n");
    ASSERT_NE(quay, std::string::npos) << result.err;
    // The search begins at the quay's entry, so the forest counts only if it was logged after the
    // quay.
    EXPECT_NE(result.err.find("Schauplatz 10 / Szene 39", quay), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc08_test
