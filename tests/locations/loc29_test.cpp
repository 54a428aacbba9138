// The pirates' pub on its stand-in: the entry film, the talk in three stages
// that puts the jug on the table, the drink that ends in the cell, the way
// back to the street, the disguise items, and what is missing or comes twice.
#include "locations/loc29.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "data/file_system.h"
#include "game/game_state.h"
#include "game/save_file.h"
#include "kit/location_harness.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc29_manifest.h"
#include "locations/loc30_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc29_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Keys = std::vector<std::string>;

const char* const kFigures[] = {"S33_Pirate1", "S33_Pirate2", "S33_Pirate3", "S33_Revuvuz"};

bool shown(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

const AnimLayer* anim(const LocationHarness& h, const char* name) {
    return dynamic_cast<const AnimLayer*>(h.layer(name));
}

bool active(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

// The lines a click starts, said to their end (the script runs inside the
// click's frame step).
Keys clickAndListen(LocationHarness& h, const std::string& area) {
    const size_t before = h.spoken.size();
    EXPECT_TRUE(h.clickArea(area)) << area;
    Keys keys;
    for (size_t i = before; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

TEST(Loc29, TheEntryThreeStagesOfTalkAndTheJugThatEndsInTheCell) {
    LocationHarness h(test::loc29Manifest(), HarnessSound::Mixer);
    h.standIn(30);
    bool entryFilm = false, inputDuringStage2 = false, inputDuringDrink = false, figuresDuringDrink = false;
    std::string drinkModal;
    h.duringFrame = [&](int) {
        if (h.location() != 29) return;
        const AnimLayer* modal = h.host.scene.modal;
        entryFilm = entryFilm || (modal && modal->name == "S33_Enter" && modal->playing);
        if (h.flag(flagPiratesTalkStage) == 2 && !h.spoken.empty() && h.spoken.back().key == "033_PI3_03")
            inputDuringStage2 = inputDuringStage2 || h.inputOn();
        if (modal && modal->name == "S33_RodKipptAndLook" && modal->playing) {
            drinkModal = modal->name;
            inputDuringDrink = inputDuringDrink || h.inputOn();
            for (const char* figure : kFigures) figuresDuringDrink = figuresDuringDrink || shown(h, figure);
            figuresDuringDrink = figuresDuringDrink || shown(h, "S33_Krug1") || active(h, "S33_To32");
        }
    };
    ASSERT_TRUE(h.startGame(29, 33, 32, {}, {1, 3, 4, 14}));
    EXPECT_TRUE(entryFilm);
    EXPECT_EQ(h.scene(), 33);
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc29_PubInEndavin"}));
    for (const char* figure : kFigures) EXPECT_TRUE(shown(h, figure)) << figure;
    EXPECT_FALSE(shown(h, "S33_Krug1"));
    EXPECT_FALSE(active(h, "S33_Krug1"));
    ASSERT_TRUE(h.host.scene.actors[0]);
    EXPECT_FALSE(h.host.scene.actors[0]->visible);

    // Stage 1: three lines, each by its figure.
    EXPECT_EQ(clickAndListen(h, "S33_Pirate1"), (Keys{"033_ROD_01", "033_PI2_01", "033_PI3_01"}));
    const std::vector<LocationHarness::Line> stage1(h.spoken.begin(), h.spoken.begin() + 3);
    EXPECT_EQ(stage1, (std::vector<LocationHarness::Line>{{"033_ROD_01", "S33_Revuvuz", false},
                                                           {"033_PI2_01", "S33_Pirate1", false},
                                                           {"033_PI3_01", "S33_Pirate2", false}}));
    EXPECT_EQ(h.flag(flagPiratesTalkStage), 2);
    EXPECT_EQ(h.flag(flagPiratePubDone), 0);
    EXPECT_TRUE(h.inputOn());

    // Stage 2, input off: the jug comes onto the table.
    EXPECT_EQ(clickAndListen(h, "S33_Pirate2"), (Keys{"033_ROD_02", "033_PI2_02", "033_PI3_02", "033_PI3_03"}));
    EXPECT_FALSE(inputDuringStage2);
    EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);
    EXPECT_EQ(h.flag(flagPiratePubDone), 1);
    EXPECT_TRUE(shown(h, "S33_Krug1"));
    EXPECT_TRUE(active(h, "S33_Krug1"));
    EXPECT_EQ(anim(h, "S33_Pirate2")->frame, 44);
    EXPECT_TRUE(h.inputOn());

    // Stage 3 says its exchange again and again.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(clickAndListen(h, "S33_Pirate3"), (Keys{"033_ROD_04", "033_PI2_04"}));
    EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);

    // The jug: the drinking film alone on the screen, two pirates off screen.
    EXPECT_EQ(clickAndListen(h, "S33_Krug1"), (Keys{"033_PI2_05", "033_PI3_05"}));
    EXPECT_EQ(h.spoken.back().speaker, "");
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(30, 34); }, 100));
    EXPECT_EQ(drinkModal, "S33_RodKipptAndLook");
    EXPECT_FALSE(inputDuringDrink);
    EXPECT_FALSE(figuresDuringDrink);
    EXPECT_EQ(h.flag(flagPiratePubDone), 1);
    EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);
    // The film, still modal, is freed with the pub.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 30 && h.host.ctx.retired.empty(); }, 100));
    EXPECT_EQ(h.host.scene.modal, nullptr);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Each way in, then out to the street: the film only on a first visit, the
// jug only once the talk put it there, the third pirate's turn at stage 2
// and after it.
TEST(Loc29, EntriesByTheStoryAndTheWayBackToTheStreet) {
    const struct {
        const char* what;
        int scene;
        LocationHarness::Flags flags;
        bool restored, film, jug, pirate3Played;
    } cases[] = {
        {"zum ersten Mal", 33, {}, false, true, false, false},
        {"jede Szene ist 33", 7, {}, false, true, false, false},
        {"Stufe 2", 33, {{flagPiratesTalkStage, 2}}, false, true, false, true},
        {"Krug steht", 33, {{flagPiratePubDone, 1}, {flagPiratesTalkStage, 3}}, false, false, true, true},
        {"Spielstand", 33, {}, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc29Manifest());
        h.standIn(28);
        bool film = false;
        h.duringFrame = [&](int) {
            film = film || (h.host.scene.modal && h.host.scene.modal->name == "S33_Enter");
        };
        if (c.restored) ASSERT_TRUE(h.restore(29, c.scene, 32, c.flags, {}, {.x = 300, .y = 330, .direction = 0}));
        else ASSERT_TRUE(h.startGame(29, c.scene, 32, c.flags));
        h.runFrames(100);
        EXPECT_EQ(h.scene(), 33);
        EXPECT_EQ(film, c.film);
        EXPECT_TRUE(h.inputOn());
        for (const char* figure : kFigures) EXPECT_TRUE(shown(h, figure)) << figure;
        EXPECT_EQ(shown(h, "S33_Krug1"), c.jug);
        EXPECT_EQ(active(h, "S33_Krug1"), c.jug);
        const AnimLayer* pirate3 = anim(h, "S33_Pirate3");
        EXPECT_EQ(pirate3->finished && pirate3->frame > 0, c.pirate3Played) << pirate3->frame;
        EXPECT_EQ(anim(h, "S33_Pirate2")->frame, 10);
        EXPECT_FALSE(h.host.scene.actors[0]->visible);

        bool upAndAway = false;
        h.duringFrame = [&](int) {
            upAndAway = upAndAway || (shown(h, "S33_RodGeht") && !shown(h, "S33_Revuvuz") && !h.inputOn());
        };
        ASSERT_TRUE(h.clickArea("S33_To32"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(28, 32); }, 100));
        EXPECT_TRUE(upAndAway);
        EXPECT_FALSE(h.inputOn());
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// A piece of the disguise gets only the hero's line, unwaited and without a
// speaker; any other item is described as anywhere.
TEST(Loc29, ADisguiseItemGivesOnlyTheHerosLine) {
    const struct {
        int item;
        Keys lines;
    } cases[] = {{1, {"GEN_ROD_01"}}, {3, {"GEN_ROD_01"}}, {4, {"GEN_ROD_01"}}, {14, {"GEN_ROD_01"}},
                 {2, {"Das ist 2."}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        LocationHarness h(test::loc29Manifest());
        ASSERT_TRUE(h.startGame(29, 33, 32, {{flagPiratesTalkStage, 2}}, {1, 2, 3, 4, 14}));
        ASSERT_TRUE(h.clickItem(c.item));
        h.runUntil([&] { return !h.host.globals.speechActive; }, 200);
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(h.spoken[0].speaker, "");
        EXPECT_TRUE(h.inputOn());
        EXPECT_FALSE(h.request().pending);
        EXPECT_EQ(h.flag(flagPiratesTalkStage), 2);
        EXPECT_EQ(h.inventory(), (std::vector<int>{1, 2, 3, 4, 14}));
    }
}

// The first talk leaves input on and writes its stage after its lines. A
// player's click during one of them ends that line at once; a click that
// reaches a pirate starts the talk once more inside it. Either way both run
// to their end, the stage is 2 and the second talk follows.
TEST(Loc29, ASecondClickDuringTheFirstTalkBreaksNothing) {
    const struct {
        const char* what;
        bool reachesPirate;
        Keys lines;
    } cases[] = {
        {"Klick des Spielers", false, {"033_ROD_01", "033_PI2_01", "033_PI3_01"}},
        {"Klick auf einen Piraten", true,
         {"033_ROD_01", "033_PI2_01", "033_ROD_01", "033_PI2_01", "033_PI3_01", "033_PI3_01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc29Manifest());
        ASSERT_TRUE(h.startGame(29, 33, 32));
        const test::ClickPoint pirate = h.layout.clickPoints.at("S33_Pirate2");
        // Frame steps counted as they begin, the nested ones of a wait too.
        int steps = 0, clickStep = -1, nextLineStep = -1;
        h.duringFrame = [&](int) {
            ++steps;
            if (clickStep >= 0) {
                if (nextLineStep < 0 && h.spoken.size() > 2) nextLineStep = steps;
                return;
            }
            // Into the second line, a few frames after it began.
            if (h.spoken.size() != 2 || !h.host.globals.speechActive || steps % 8 != 0) return;
            clickStep = steps;
            if (c.reachesPirate) {
                h.area("S33_Pirate2")->event->mark(h.host.globals, kAreaClick);
            } else {
                h.host.scene.onMouseMove(pirate.x, pirate.y);
                h.host.scene.onClick(pirate.x, pirate.y);
            }
        };
        EXPECT_EQ(clickAndListen(h, "S33_Pirate1"), c.lines);
        h.duringFrame = nullptr;
        ASSERT_GE(clickStep, 0);
        // A line lasts a second, fifty frames: the next one began in the click's frame step.
        EXPECT_EQ(nextLineStep, clickStep + 1);
        EXPECT_EQ(h.flag(flagPiratesTalkStage), 2);
        EXPECT_EQ(h.flag(flagPiratePubDone), 0);
        EXPECT_TRUE(h.inputOn());
        EXPECT_FALSE(h.request().pending);
        for (int slot : h.host.ctx.game->waits) EXPECT_EQ(slot, kSlotFree);

        h.spoken.clear();
        EXPECT_EQ(clickAndListen(h, "S33_Pirate3"), (Keys{"033_ROD_02", "033_PI2_02", "033_PI3_02", "033_PI3_03"}));
        EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);
        EXPECT_TRUE(active(h, "S33_Krug1"));
    }
}

// The hero is only a picture at the table: the scene's actor stays hidden,
// so there is no place a save could put him back.
TEST(Loc29, NoGameIsSavedInThePub) {
    LocationHarness h(test::loc29Manifest());
    test::TempDir saves;
    ASSERT_TRUE(h.startGame(29, 33, 32, {{flagPiratePubDone, 1}, {flagPiratesTalkStage, 3}}));
    ASSERT_TRUE(h.host.scene.actors[0]);
    EXPECT_FALSE(h.host.scene.actors[0]->visible);
    std::string error;
    EXPECT_FALSE(h.saveInto(saves.path(), &error));
    EXPECT_EQ(error, "kein Schauplatz mit sichtbarem Helden");
    EXPECT_FALSE(std::filesystem::exists(saves / "SaveGame01.qzt"));
}

// A missing film, figure or jug is skipped and the road goes on.
TEST(Loc29, WhatIsMissingIsSkipped) {
    const struct {
        const char* what;
        const char* missing;  // a layer or film key
        LocationHarness::Flags flags;
        const char* click;
        int location, scene;  // the exit; 0 for none
        const char* reported;
    } cases[] = {
        {"ohne Eingangsfilm", "S33_Enter", {}, "S33_To32", 28, 32, "Datei LOC29/S33_ENTER.AVI"},
        {"ohne Trinkfilm", "S33_RodKipptAndLook", {{flagPiratePubDone, 1}, {flagPiratesTalkStage, 3}}, "S33_Krug1",
         30, 34, "Datei LOC29/S33_RODKIPPTANDLOOK.AVI"},
        {"ohne Aufstehen", "S33_RodGeht", {}, "S33_To32", 28, 32, "Ebene S33_RodGeht"},
        {"ohne Krug", "S33_Krug1", {{flagPiratesTalkStage, 2}}, "S33_Pirate1", 0, 0, "Ebene S33_Krug1"},
        {"ohne den Sprecher", "S33_Pirate1", {}, "S33_Pirate2", 0, 0, "Ebene S33_Pirate1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LocationManifest manifest = test::loc29Manifest();
        std::erase_if(manifest.films, [&](const test::StandinFilm& f) { return f.key == c.missing; });
        std::erase_if(manifest.scenes[0].layers, [&](const test::StandinLayer& l) { return l.key == c.missing; });
        LocationHarness h(manifest);
        h.standIn(28);
        h.standIn(30);
        ASSERT_TRUE(h.startGame(29, 33, 32, c.flags));
        EXPECT_TRUE(h.inputOn());
        ASSERT_TRUE(h.clickArea(c.click));
        if (c.location) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.scene); }, 300));
        } else {
            EXPECT_TRUE(h.inputOn());
            EXPECT_FALSE(h.request().pending);
        }
        if (c.flags.empty() && !c.location) {
            EXPECT_EQ(h.saidKeys(), (Keys{"033_ROD_01", "033_PI2_01", "033_PI3_01"}));
            EXPECT_EQ(h.flag(flagPiratesTalkStage), 2);
        }
        if (!c.flags.empty() && !c.location) {
            EXPECT_EQ(h.flag(flagPiratePubDone), 1);
            EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);
        }
        // Not by the frame limit's quit, which would end any wait.
        EXPECT_FALSE(h.host.quit);
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_EQ(missing, (std::vector<std::string>{c.reported}));
    }
}

// The real program: two clicks on a pirate, then one on the jug; the cell has
// no class here, so its switch line is all that shows of it.
TEST(Loc29Program, TalkAndTheJugLeadToTheCellWhereASaveHoldsNothing) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc29Manifest(), folder.path());
    test::writeLocationStandin(test::loc30Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::ClickPoint pirate = layout.clickPoints.at("S33_Pirate2");
    const test::ClickPoint jug = layout.clickPoints.at("S33_Krug1");
    const Rect slot = test::MenuScene::slot(3);
    const int buttonY = test::MenuScene::kButtonY + test::MenuScene::kButtonH / 2 + 60;
    // Lines and films run on the game's clock, 10 ms a frame:
    // the entry film ends by frame 150, the first talk (3 s) by 500, the
    // second (8 s, input off) by 1500, the drink (18 s) and the cell's
    // arrival within 25 s of the jug; the menu's command waits for any script.
    std::vector<std::string> args = {"--game", "29", "33", "32", "--items", "1,3,4,14", "--debug",
                                     "--fixed-step", "10", "--frames", "4900", "--key-at", "4600", "40094"};
    auto at = [&](int frame, int x, int y) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(x), std::to_string(y)});
    };
    at(200, pirate.x, pirate.y);
    at(700, pirate.x, pirate.y);
    at(1800, jug.x, jug.y);
    at(4650, (slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2 + 60);
    at(4700, test::MenuScene::kSaveX + test::MenuScene::kButtonW / 2, buttonY);
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saves.path(), .mute = true},
        args, {.env = {}, .closeStdout = false, .closeStderr = false, .timeoutSeconds = 300, .terminateOn = {}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t pub = result.err.find("Schauplatz 29 / Szene 33\n");
    ASSERT_NE(pub, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 30 / Szene 34", pub), std::string::npos) << result.err;

    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGame03.qzt", error);
    ASSERT_TRUE(file) << error << result.err;
    EXPECT_EQ(file->location, 30);
    EXPECT_EQ(file->scene, 34);
    EXPECT_TRUE(std::all_of(file->items.begin(), file->items.end(), [](int32_t held) { return held == 0; }));
    EXPECT_EQ(file->state[kSceneValues + flagPiratePubDone], 1);
    EXPECT_EQ(file->state[kSceneValues + flagPiratesTalkStage], 3);
}

}  // namespace
}  // namespace qzt::loc29_test
