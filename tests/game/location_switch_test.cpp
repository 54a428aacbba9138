#include "game/location_switch.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "kit/fake_host.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/scripted_location.h"
#include "locations/loc08_manifest.h"
#include "locations/loc09_manifest.h"
#include "locations/loc28_manifest.h"
#include "locations/loc40_manifest.h"
#include "locations/location_table.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qzt::location_switch_test {
namespace {

using test::FakeHost;
using test::kStartEvent;
using test::ScriptedLocation;

TEST(LocationSwitch, RequestsOverwriteEachOther) {
    LocationRequest r;
    requestLocation(r, 10, 38, 0, false);
    requestLocation(r, 11, 39, 38, true);
    EXPECT_EQ(r.location, 11);
    EXPECT_EQ(r.scene, 39);
    EXPECT_EQ(r.from, 38);
    EXPECT_EQ(r.prevLocation, 10);
    EXPECT_TRUE(r.deferred);
    EXPECT_TRUE(r.pending);
}

TEST(LocationSwitch, NumbersWithoutAClassGiveNull) {
    EngineGlobals globals;
    GameContext ctx(&globals, nullptr, nullptr);
    ctx.locations = &makeLocation;
    for (int location : {0, 11, 13, 32, 33, 34, 36, 38, 39, -1, INT_MIN, 42, 1000, INT_MAX}) {
        EXPECT_FALSE(makeLocation(ctx, location, 7, 0)) << location;
        EXPECT_FALSE(createLocation(ctx, location, 7, 0)) << location;
    }
}

TEST(LocationSwitch, TheNewLocationStartsWithoutTheOldStatusLine) {
    FakeHost h;
    h.locations[10] = [](ScriptedLocation& g, int type) {
        if (type == kStartEvent) g.changeScene(39, 11);
    };
    h.locations[11] = nullptr;
    h.request(10, 38);
    h.onFrame = [&](int frame) {
        if (frame == 1) h.globals.statusText = "Kanaldeckel";
    };
    h.run(4);
    ASSERT_TRUE(h.running());
    EXPECT_EQ(h.running()->location, 11);
    EXPECT_TRUE(h.globals.statusText.empty());
}

TEST(LocationSwitch, UnknownNumberFallsBackToTheSceneThePlayerWasIn) {
    FakeHost h;
    int starts = 0;
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type == kStartEvent && ++starts == 1) g.changeScene(39, 11);
    };
    h.request(10, 38);
    testing::internal::CaptureStderr();
    h.run(4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Schauplatz 11 / Szene 39 noch nicht portiert\n");
    ScriptedLocation* game = h.running();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->location, 10);
    EXPECT_EQ(game->sceneNumber, 38);
    EXPECT_EQ(game->from, 39);
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(h.scene.location, 10);
    EXPECT_EQ(h.scene.sceneNumber, 38);
    EXPECT_TRUE(h.scene.locationActive);
    EXPECT_EQ(h.ctx.request.prevLocation, 10);
    EXPECT_FALSE(h.ctx.request.pending);
    EXPECT_TRUE(h.ctx.retired.empty());  // the first object of location 10 is gone
}

TEST(LocationSwitch, FirstRequestWithoutAClassLeavesNoLocation) {
    FakeHost h;
    std::string name = "Tür";
    Rect rect{10, 10, 50, 50};
    h.scene.addArea(&name, &rect, 0);
    h.request(11, 38);
    testing::internal::CaptureStderr();
    h.run(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Schauplatz 11 / Szene 38 noch nicht portiert\nSchauplatz 0 / Szene 0 noch nicht portiert\n");
    EXPECT_FALSE(h.ctx.game);
    EXPECT_FALSE(h.scene.areas[0]);
}

// A location none of whose data the sources hold is not entered: the player
// is told which folder is missing, what the game folders say of the CDs and
// where it was looked for. The room he was in is not entered again either,
// nor is a save asked for before carried out: no location runs, and nothing
// the old script asks for on its way out is carried out. A location whose
// folder is there is entered as ever, with whatever of its room there is.
TEST(LocationSwitch, ALocationWithoutItsDataIsNotEntered) {
    const std::string oneCd = "Fehlen viele Schauplätze, ist vermutlich nur eine der beiden CDs angegeben.";
    const struct Case {
        const char* name;
        bool running;         // location 10 runs at scene 38 when the switch is asked for
        const char* present;  // a file of the CD, or none
        std::string cdNote;   // what the game folders say of the CDs
        int ranLocation;      // after the switch; -1: none
        bool told;
    } cases[] = {
        {"im Spiel", true, nullptr, "", -1, true},
        {"im Spiel, eine CD", true, nullptr, oneCd, -1, true},
        {"erster Schauplatz", false, nullptr, oneCd, -1, true},
        {"Ordner da", true, "GAME/LOC28/LIESMICH.TXT", oneCd, 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost h;
        h.ctx.locations = &makeLocation;
        h.ctx.dataSources = {"/media/cd1", "/media/zweite"};
        h.ctx.missingCdNote = [&c] { return c.cdNote; };
        if (c.present) h.files.add(c.present, "x");
        std::vector<BoxText> boxes;
        h.ctx.showBox = [&boxes](const BoxText& box) {
            boxes.push_back(box);
            return true;
        };
        int starts = 0;
        h.locations[10] = [&](ScriptedLocation& g, int type) {
            if (type != kStartEvent || ++starts > 1) return;
            g.changeScene(32, 28);
            // "Beenden" in the same frame: its automatic save would keep the
            // state of a script cut off halfway.
            h.ctx.save.request = kRequestSaveAndQuit;
        };
        testing::internal::CaptureStderr();
        if (c.running) h.request(10, 38);
        else h.request(28, 32, 31);
        h.run(20);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.ctx.game ? h.ctx.game->location : -1, c.ranLocation) << err;
        EXPECT_EQ(starts, c.running ? 1 : 0);
        // Kept for the host while no location runs in its place.
        EXPECT_EQ(h.ctx.locationDataMissing, c.ranLocation == -1);
        if (c.ranLocation == -1) {
            EXPECT_EQ(h.ctx.save.request, kRequestNone);
            EXPECT_FALSE(h.quit);
            // As a script of the old location would ask on its way out.
            requestLocation(h.ctx.request, 10, 38, 0, false);
            h.run(3);
            EXPECT_FALSE(h.ctx.game);
            EXPECT_EQ(starts, c.running ? 1 : 0);
        }
        const std::string cdLine = c.cdNote.empty() ? "" : c.cdNote + " – ";
        const std::string line = "Schauplatz 28 / Szene 32 nicht spielbar: Ordner GAME/LOC28 fehlt – " + cdLine +
                                 "Gesucht in den Datenquellen: /media/cd1 – /media/zweite\n";
        EXPECT_EQ(err.find(line) != std::string::npos, c.told) << err;
        ASSERT_EQ(boxes.size(), c.told ? 1u : 0u);
        if (!c.told) continue;
        EXPECT_EQ(boxes[0].lines, "Schauplatz 28 / Szene 32 nicht spielbar: Ordner GAME/LOC28 fehlt\n" +
                                      (c.cdNote.empty() ? "" : c.cdNote + "\n") +
                                      "Gesucht in den Datenquellen:\n/media/cd1\n/media/zweite");
        EXPECT_TRUE(boxes[0].question.empty());
    }
}

// The other CD missing, met in play by its three kinds of way out of a room:
// a walk or a boat, a film at its end, a script that hid the hero. Each ends
// the game with one note: the room left is not entered again (its arrival
// would write a return that never happened into the story), the story
// flags and the items stay as the switch found them, and films or timers of
// the old room raise no second note.
TEST(LocationSwitch, AWayIntoALocationWithoutItsDataEndsTheGame) {
    const struct Case {
        const char* name;
        test::LocationManifest manifest;
        int location, scene, from;
        test::LocationHarness::Flags flags;
        std::vector<int> items;
        std::vector<std::string> clicks;  // "#n" the item n, else an area
        int target, targetScene;
    } cases[] = {
        {"Boot zum Schiff", test::loc08Manifest(), 8, 100, 99, {{flagHarbourStage, 2}}, {2}, {"#2", "BootFahne"},
         23, 103},
        {"Film, dann Schauplatz 14", test::loc09Manifest(), 9, 89, 1081, {}, {}, {}, 14, 90},
        {"Intro-Film, dann Schauplatz 1", test::loc40Manifest(), 40, 116, 3, {}, {}, {}, 1, 7},
        {"Flucht, Held versteckt", test::loc28Manifest(), 28, 36, 34, {}, {}, {}, 10, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LocationHarness h(c.manifest);
        h.withoutData(c.target);
        std::optional<std::array<int32_t, kStoryFlags>> flagsAtSwitch;
        std::vector<int> itemsAtSwitch;
        h.testLocations = [&](GameContext& ctx, int location, int, int) -> std::unique_ptr<Game> {
            if (location == c.target && !flagsAtSwitch) {
                flagsAtSwitch.emplace();
                std::copy_n(ctx.state.values.begin() + kSceneValues, kStoryFlags, flagsAtSwitch->begin());
                itemsAtSwitch = h.inventory();
            }
            return nullptr;
        };
        h.startGame(c.location, c.scene, c.from, c.flags, c.items);
        for (const std::string& click : c.clicks) {
            if (click.starts_with("#")) ASSERT_TRUE(h.clickItem(std::stoi(click.substr(1))));
            else ASSERT_TRUE(h.clickArea(click));
            // The script the click started has played to its end.
            ASSERT_TRUE(h.runUntil([&] {
                return flagsAtSwitch || (h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() &&
                                         !h.host.globals.speechActive);
            })) << click;
        }
        // The films take their time.
        h.runUntil([&] { return flagsAtSwitch.has_value(); }, 20000);
        ASSERT_TRUE(flagsAtSwitch);
        // Long enough for a film that starts again to end again many times.
        h.runFrames(3000);
        EXPECT_EQ(h.location(), -1);
        EXPECT_TRUE(h.host.ctx.locationDataMissing);
        ASSERT_FALSE(h.switches().empty());
        EXPECT_EQ(h.switches().back().location, c.target);
        EXPECT_EQ(std::ranges::count_if(h.switches(), [&](const auto& s) { return s.location == c.target; }), 1);
        for (int flag = 0; flag < kStoryFlags; ++flag) EXPECT_EQ(h.flag(flag), (*flagsAtSwitch)[flag]) << flag;
        EXPECT_EQ(h.inventory(), itemsAtSwitch);
        const std::string err = h.errors();
        char note[96];
        std::snprintf(note, sizeof note, "Schauplatz %d / Szene %d nicht spielbar: Ordner GAME/LOC%02d fehlt", c.target,
                      c.targetScene, c.target);
        EXPECT_NE(err.find(note), std::string::npos) << err;
        EXPECT_EQ(test::timesIn(err, "nicht spielbar"), 1u) << err;
    }
}

TEST(LocationSwitch, ChangeInsideASequenceWaitsForItToReturn) {
    FakeHost h;
    std::vector<std::string> log;
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type == kStartEvent) {
            g.post(2, 60);
            const bool walked = g.waitMs(1000);
            log.push_back(walked ? "outer completed" : "outer aborted");
            g.waitMs(20);  // a script that ignores the abort and waits again
            log.push_back("outer returns");
        } else if (type == 2) {
            g.waitMs(40);
            g.changeScene(39, 20);
            log.push_back("change requested");
        }
    };
    h.locations[20] = [&](ScriptedLocation& g, int type) {
        if (type == kStartEvent) log.push_back("20 runs, from " + std::to_string(g.from));
    };
    h.onFrame = [&](int) {
        if (h.globals.idleDepth > 1 && h.ctx.game && h.ctx.game->location == 20)
            log.push_back("switched inside the sequence");
    };
    h.request(10, 38);
    h.run(30);
    EXPECT_EQ(log, (std::vector<std::string>{"change requested", "outer aborted", "outer returns",
                                             "20 runs, from 38"}));
    ASSERT_TRUE(h.running());
    EXPECT_EQ(h.running()->starts, 1);
}

TEST(LocationSwitch, HeldWhileTheMenuIsOpen) {
    FakeHost h;
    h.locations[10] = nullptr;
    h.request(10, 38);
    h.globals.menuOpen = true;
    h.run(3);
    EXPECT_FALSE(h.ctx.game);
    EXPECT_TRUE(h.ctx.request.pending);
    h.globals.menuOpen = false;
    h.run(1);
    ASSERT_TRUE(h.ctx.game);
    EXPECT_EQ(h.ctx.game->location, 10);
}

TEST(LocationSwitch, SavedPositionWaitsForASceneWithAHero) {
    FakeHost h;
    h.locations[10] = nullptr;
    h.ctx.save.restorePos = true;
    h.request(10, 38);
    h.run(1);
    ASSERT_TRUE(h.running());
    EXPECT_FALSE(h.running()->restoredAtStart);
    EXPECT_TRUE(h.ctx.save.restorePos);
}

TEST(LocationSwitch, AfterALoadTheHeroStandsWhereHeWasSaved) {
    FakeHost h;
    h.locations[10] = nullptr;
    ASSERT_TRUE(h.addHero(320, 200));
    h.ctx.save.restorePos = true;
    h.ctx.save.heroX = 250;
    h.ctx.save.heroY = 300;
    h.ctx.save.heroDir = kDirLeft;
    h.request(10, 38);
    h.run(1);
    ASSERT_TRUE(h.running());
    EXPECT_TRUE(h.running()->restoredAtStart);
    const Actor& hero = *h.running()->hero;
    EXPECT_EQ(hero.footX, 250);
    EXPECT_EQ(hero.footY, 300);
    EXPECT_EQ(hero.direction, kDirLeft);
    EXPECT_FALSE(h.ctx.save.restorePos);
}

// A load or a new game tears the running location down. Inside a nested
// frame step its script still waits further up the stack: the wait must give
// false, so that the script returns instead of running on.
TEST(LocationSwitch, TeardownInsideANestedFrameStepAbortsTheWaitingScript) {
    FakeHost h;
    std::vector<std::string> log;
    bool first = true;
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type != kStartEvent || !first) return;
        first = false;
        const bool result = g.waitMs(1000);
        log.push_back(result ? "ran on" : "returned");
    };
    h.onFrame = [&](int frame) {
        if (frame != 3) return;
        EXPECT_EQ(h.globals.idleDepth, 2);
        EXPECT_FALSE(canReplaceLocation(h.ctx));
        // What loading does, carried out here against the rule.
        h.ctx.game->shutdown();
        h.ctx.retired.push_back(std::move(h.ctx.game));
        requestLocation(h.ctx.request, 10, 38, 0, false);
        h.ctx.request.pending = false;
        EXPECT_TRUE(switchLocation(h.ctx));
    };
    h.request(10, 38);
    h.run(10);
    EXPECT_EQ(log, std::vector<std::string>{"returned"});
    EXPECT_TRUE(h.ctx.retired.empty());
}

TEST(LocationSwitch, NestedRequestWaitsForDepthOneWhileAScriptWaits) {
    FakeHost h;
    std::vector<std::string> log;
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type != kStartEvent) return;
        const bool result = g.waitMs(200);
        log.push_back(result ? "wait completed" : "wait aborted");
    };
    h.locations[20] = [&](ScriptedLocation&, int type) {
        if (type == kStartEvent) log.push_back("20 runs");
    };
    h.onFrame = [&](int frame) {
        // A request that aborted no wait, made while one runs.
        if (frame == 3) requestLocation(h.ctx.request, 20, 39, 38, false);
        if (frame == 4) {
            EXPECT_FALSE(canReplaceLocation(h.ctx));
        }
        if (h.globals.idleDepth > 1 && h.ctx.game && h.ctx.game->location == 20)
            log.push_back("switched inside the wait");
    };
    h.request(10, 38);
    h.run(20);
    EXPECT_EQ(log, (std::vector<std::string>{"wait completed", "20 runs"}));
}

}  // namespace
}  // namespace qzt::location_switch_test
