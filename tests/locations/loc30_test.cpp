// The prison cell on its stand-in: the arrival from the pub, the companion's
// two talk chains, the window and back, the door, rings and plate, the straw
// with and without the hint, the escape through the grid, the entries, and
// the road through the city's window and out of the shaft.
#include "locations/loc30.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "game/save_file.h"
#include "kit/location_harness.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc28_manifest.h"
#include "locations/loc29_manifest.h"
#include "locations/loc30_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace qzt::loc30_test {
namespace {

using test::LocationHarness;
using Keys = std::vector<std::string>;

constexpr int kFromPub = 29, kFromWindow = 35;

Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

bool shown(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

bool heroAt(const LocationHarness& h, int x, int y) {
    const Actor* a = hero(h);
    return a && a->footX == x && a->footY == y;
}

int filmsOpened(const LocationHarness& h) {
    return static_cast<int>(std::count_if(h.videos.paths.begin(), h.videos.paths.end(), [](std::string path) {
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::toupper(c); });
        return path.find("S34_RODREINCAM") != std::string::npos;
    }));
}

// Clicks and lets the script it starts run until input is back and the
// last line is over, or the location is left; the lines that began meanwhile.
Keys clickAndListen(LocationHarness& h, const std::string& area) {
    const size_t before = h.spoken.size();
    EXPECT_TRUE(h.clickArea(area)) << area;
    h.runUntil([&] { return (h.inputOn() && !h.host.globals.speechActive) || h.request().pending || h.location() != 30; },
               1500);
    Keys keys;
    for (size_t i = before; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// The lines a talk at stage 3 of the first chain gives on the running seed,
// drawn by the game's own generator and the seed put back.
Keys pairOnSeed(Game& game) {
    const int32_t seed = game.seed;
    Keys keys;
    switch (game.random(1, 3)) {
    case 1: keys = {"034_ROD_04", "034_JAS_04"}; break;
    case 2: keys = {"034_ROD_05", "034_JAS_05"}; break;
    default: keys = {"034_ROD_06", game.random(1, 2) == 1 ? "034_JAS_01" : "034_JAS_06"}; break;
    }
    game.seed = seed;
    return keys;
}

TEST(Loc30, FromThePubThroughBothTalksAndTheWindowOutThroughTheGrid) {
    LocationHarness h(test::loc30Manifest(), test::HarnessSound::Mixer);
    h.standIn(28);
    ASSERT_TRUE(h.startGame(30, 34, kFromPub, {}, {1, 3, 4, 14}));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && !h.host.globals.speechActive; }));
    // The arrival: the film, his things gone, the companion up and talking.
    EXPECT_EQ(filmsOpened(h), 1);
    EXPECT_TRUE(h.inventory().empty());
    EXPECT_EQ(h.saidKeys(), (Keys{"034_JAS_01", "034_ROD_01"}));
    EXPECT_FALSE(shown(h, "S34_JasAufsteh"));
    EXPECT_TRUE(shown(h, "S34_JasStehTalk"));
    EXPECT_TRUE(shown(h, "S34_Straw"));
    EXPECT_TRUE(shown(h, "S34_Sun"));
    EXPECT_TRUE(heroAt(h, 274, 306));
    EXPECT_FALSE(h.host.scene.globalClickOn);
    EXPECT_EQ(h.musicNames(), (Keys{"Loc30_PrisionInEndavin"}));

    // The first chain: two stages, then one of the random pairs for good.
    EXPECT_EQ(clickAndListen(h, "S34_JasStehTalk"), (Keys{"034_ROD_02", "034_JAS_02"}));
    EXPECT_EQ(h.flag(flagJasperTalkStage), 2);
    EXPECT_TRUE(heroAt(h, 357, 300));
    EXPECT_EQ(clickAndListen(h, "S34_JasStehTalk"), (Keys{"034_ROD_03", "034_JAS_03"}));
    EXPECT_EQ(h.flag(flagJasperTalkStage), 3);
    // Each of the four outcomes on a seed that gives it.
    Game& game = *h.host.ctx.game;
    const Keys outcomes[] = {{"034_ROD_04", "034_JAS_04"},
                             {"034_ROD_05", "034_JAS_05"},
                             {"034_ROD_06", "034_JAS_01"},
                             {"034_ROD_06", "034_JAS_06"}};
    for (const Keys& outcome : outcomes) {
        game.seed = 1;
        while (pairOnSeed(game) != outcome) ++game.seed;
        EXPECT_EQ(clickAndListen(h, "S34_JasStehTalk"), outcome);
    }
    EXPECT_EQ(h.flag(flagJasperTalkStage), 3);

    // Up to the window and back: no film this time, his things kept.
    ASSERT_TRUE(h.clickArea("S34_Window"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(28, 35); }, 1500));
    EXPECT_EQ(h.flag(flagCellWindowUsed), 1);
    ASSERT_TRUE(h.enter(30, 34, kFromWindow));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
    EXPECT_EQ(filmsOpened(h), 1);
    EXPECT_TRUE(heroAt(h, 182, 290));
    EXPECT_EQ(hero(h)->direction, kDirDown);
    EXPECT_TRUE(shown(h, "S34_JasStehTalk"));

    // Before the hint the straw is only looked into.
    EXPECT_EQ(clickAndListen(h, "S34_Straw"), (Keys{"034_JAS_13"}));
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(shown(h, "S34_Straw"));

    // The second chain; its third stage keeps input off until her last line.
    bool inputDuringJas09 = false;
    h.duringFrame = [&](int) {
        if (!h.spoken.empty() && h.spoken.back().key == "034_JAS_09" && h.host.globals.speechActive)
            inputDuringJas09 = inputDuringJas09 || h.inputOn();
    };
    const struct {
        Keys lines;
        int stage, hint;
    } talks[] = {{{"034_ROD_07", "034_JAS_07"}, 2, 0},
                 {{"034_ROD_08", "034_JAS_08"}, 3, 0},
                 {{"034_ROD_09", "034_JAS_09", "034_JAS_10"}, 4, 0},
                 {{"034_ROD_11", "034_JAS_11"}, 4, 1},
                 {{"034_ROD_11", "034_JAS_11"}, 4, 1}};
    for (const auto& t : talks) {
        EXPECT_EQ(clickAndListen(h, "S34_JasStehTalk"), t.lines);
        EXPECT_EQ(h.flag(flagJasperTalkStage2), t.stage);
        EXPECT_EQ(h.flag(flagGridHint), t.hint);
    }
    h.duringFrame = nullptr;
    EXPECT_FALSE(inputDuringJas09);
    EXPECT_EQ(h.flag(flagJasperTalkStage), 3);

    // The escape; the hero and the straw are gone while he climbs.
    bool climbSeen = false, heroSeen = true, strawSeen = true;
    h.duringFrame = [&](int) {
        if (climbSeen || h.location() != 30 || h.spoken.back().key != "034_ROD_12") return;
        climbSeen = true;
        heroSeen = hero(h)->visible;
        strawSeen = shown(h, "S34_Straw");
    };
    EXPECT_EQ(clickAndListen(h, "S34_Straw"), (Keys{"034_JAS_14", "034_ROD_12"}));
    EXPECT_TRUE(h.exitReached(28, 36));
    EXPECT_EQ(h.inventory(), (std::vector<int>{15}));
    EXPECT_TRUE(climbSeen);
    EXPECT_FALSE(heroSeen);
    EXPECT_FALSE(strawSeen);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc30, DoorRingsAndPlate) {
    const struct {
        const char* area;
        Keys lines;
        int footX, footY, direction;
    } cases[] = {{"S34_Door", {"034_JAS_12"}, 296, 290, kDirDown},
                 {"S34_Ring1", {"034_JAS_16"}, 442, 328, kDirUp},
                 {"S34_Ring2", {"034_JAS_17"}, 456, 331, kDirDownRight},
                 {"S34_Plate", {"034_JAS_15"}, 454, 339, kDirDownRight}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc30Manifest());
        ASSERT_TRUE(h.restore(30, 34, kFromPub, {}, {}, {.x = 400, .y = 330, .direction = 0}));
        EXPECT_EQ(clickAndListen(h, c.area), c.lines);
        // The knock ends with a step back from the door, not waited for.
        EXPECT_TRUE(h.runUntil([&] { return heroAt(h, c.footX, c.footY) && hero(h)->direction == c.direction; }, 500));
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_FALSE(shown(h, "S34_RodKnock"));
        EXPECT_EQ(h.spoken.back().speaker, "S34_JasStehTalk");
        EXPECT_FALSE(h.request().pending);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Her line plays to its end whatever the player clicks meanwhile.
TEST(Loc30, AClickDoesNotShortenTheCompanionsLine) {
    LocationHarness h(test::loc30Manifest());
    ASSERT_TRUE(h.restore(30, 34, kFromPub, {}, {}, {.x = 400, .y = 330, .direction = 0}));
    ASSERT_TRUE(h.clickArea("S34_Ring1"));
    ASSERT_TRUE(h.runUntil([&] { return !h.spoken.empty(); }, 500));
    ASSERT_EQ(h.saidKeys(), (Keys{"034_JAS_16"}));
    ASSERT_TRUE(h.host.globals.speechActive);
    h.clickAt(630, 300);
    h.runFrames(2);
    EXPECT_TRUE(h.host.globals.speechActive);
    EXPECT_EQ(h.spoken.size(), 1u);
}

TEST(Loc30, EntriesByOriginAndSave) {
    const struct {
        const char* what;
        int origin;
        bool restored;
        bool arrival;
        std::vector<int> items;
        int footX, footY, direction;
    } cases[] = {
        {"aus der Kneipe", kFromPub, false, true, {}, 274, 306, kDirDown},
        {"vom Fenster", kFromWindow, false, false, {1, 3}, 182, 290, kDirDown},
        {"Spielstand", kFromPub, true, false, {1, 3}, 400, 330, kDirUp},
        // The window is the first case: a save made after coming back from
        // it puts him at the window, not where he was saved.
        {"Spielstand vom Fenster", kFromWindow, true, false, {1, 3}, 182, 290, kDirDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc30Manifest());
        if (c.restored)
            ASSERT_TRUE(h.restore(30, 34, c.origin, {}, {1, 3}, {.x = 400, .y = 330, .direction = kDirUp}));
        else
            ASSERT_TRUE(h.startGame(30, 34, c.origin, {}, {1, 3}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
        // The film is loaded for every entry but the window's; only the arrival plays it.
        EXPECT_EQ(filmsOpened(h), c.origin == kFromWindow ? 0 : 1);
        EXPECT_EQ(h.said("034_ROD_01"), c.arrival);
        EXPECT_EQ(h.inventory(), c.items);
        EXPECT_TRUE(heroAt(h, c.footX, c.footY));
        EXPECT_EQ(hero(h)->direction, c.direction);
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(shown(h, "S34_JasStehTalk"));
        EXPECT_TRUE(shown(h, "S34_Straw"));
        EXPECT_TRUE(h.area("S34_Window")->active);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Without the film of the grid, of the shaft or of the look the hero still
// gets out, or back, with input; without the arrival's film he still arrives.
TEST(Loc30, AMissingFilmIsPassedOver) {
    const struct {
        const char* layer;
        int hint;
    } cases[] = {{"S34_RodOpensGrid", 1}, {"S34_RodInSchacht", 1}, {"S34_RodSchautStroh", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        test::LocationManifest manifest = test::loc30Manifest();
        std::erase_if(manifest.scenes[0].layers, [&](const test::StandinLayer& l) { return l.key == c.layer; });
        LocationHarness h(manifest);
        ASSERT_TRUE(h.restore(30, 34, kFromPub, {{flagGridHint, c.hint}}, {}, {.x = 400, .y = 330, .direction = 0}));
        ASSERT_TRUE(h.clickArea("S34_Straw"));
        if (c.hint) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(28, 36); }, 1500));
            EXPECT_EQ(h.inventory(), (std::vector<int>{15}));
        } else {
            EXPECT_TRUE(h.runUntil([&] { return h.inputOn(); }, 1500));
            EXPECT_TRUE(hero(h)->visible);
            EXPECT_TRUE(shown(h, "S34_Straw"));
        }
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_EQ(missing, (Keys{std::string("Ebene ") + c.layer}));
    }
    // Without the film of the arrival he still lands in the cell without his things.
    test::LocationManifest manifest = test::loc30Manifest();
    manifest.films.clear();
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(30, 34, kFromPub, {}, {1, 3}));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
    EXPECT_TRUE(h.inventory().empty());
    EXPECT_TRUE(h.said("034_ROD_01"));
    EXPECT_TRUE(hero(h)->visible);
}

// Through the city's window and back, and out of the shaft into the gate's
// escape, which ends in the forest.
TEST(Loc30, TheRoadThroughTheWindowAndOutOfTheShaft) {
    LocationHarness h({test::loc28Manifest(), test::loc30Manifest()});
    ASSERT_TRUE(h.startGame(30, 34, kFromPub, {}, {1, 3, 4, 14}));
    ASSERT_TRUE(h.clickArea("S34_Window"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 28 && h.scene() == 35 && h.inputOn(); }, 1500));
    ASSERT_TRUE(h.clickArea("S35_To34"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 30 && h.inputOn(); }, 1500));
    EXPECT_EQ(h.origin(), kFromWindow);
    EXPECT_TRUE(heroAt(h, 182, 290));
    EXPECT_EQ(filmsOpened(h), 1);
    for (int talk = 0; talk < 4; ++talk) clickAndListen(h, "S34_JasStehTalk");
    EXPECT_EQ(h.flag(flagGridHint), 1);
    ASSERT_TRUE(h.clickArea("S34_Straw"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(10, 66); }, 4000));
    EXPECT_TRUE(h.exitReached(28, 36));
    EXPECT_TRUE(h.said("031_ROD_17"));
    EXPECT_EQ(h.inventory(), (std::vector<int>{15}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// The city's road in one run: the street, the pub with its talk and its jug,
// the cell, the window and back, the hint, the grid and the gate's escape.
TEST(Loc30, TheCitysRoadFromTheStreetThroughThePubAndTheCell) {
    LocationHarness h({test::loc28Manifest(), test::loc29Manifest(), test::loc30Manifest()});
    ASSERT_TRUE(h.startGame(28, 32, 31, {}, {1, 3, 4, 14}, 3000));
    ASSERT_TRUE(h.clickArea("S32_Kneipe"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 29 && h.inputOn(); }, 3000));
    for (const char* pirate : {"S33_Pirate1", "S33_Pirate2"}) {
        ASSERT_TRUE(h.clickArea(pirate)) << pirate;
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && !h.host.globals.speechActive; }, 3000)) << pirate;
    }
    EXPECT_EQ(h.flag(flagPiratePubDone), 1);
    EXPECT_EQ(h.flag(flagPiratesTalkStage), 3);
    ASSERT_TRUE(h.clickArea("S33_Krug1"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 30 && h.inputOn(); }, 4000));
    EXPECT_TRUE(h.exitReached(30, 34));
    EXPECT_TRUE(h.inventory().empty());

    ASSERT_TRUE(h.clickArea("S34_Window"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 28 && h.scene() == 35 && h.inputOn(); }, 1500));
    ASSERT_TRUE(h.clickArea("S35_To34"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 30 && h.inputOn(); }, 1500));
    EXPECT_EQ(h.flag(flagCellWindowUsed), 1);
    for (int talk = 0; talk < 4; ++talk) clickAndListen(h, "S34_JasStehTalk");
    EXPECT_EQ(h.flag(flagGridHint), 1);
    ASSERT_TRUE(h.clickArea("S34_Straw"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(10, 66); }, 4000));
    EXPECT_TRUE(h.exitReached(28, 36));
    EXPECT_EQ(h.inventory(), (std::vector<int>{15}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// ---- The real program -------------------------------------------------------

// Thrown into the cell with the disguise, saved there through the menu: the
// save holds no item.
TEST(Loc30Program, TheArrivalEmptiesTheInventoryAndASaveHoldsNone) {
    test::TempDir home, folder, saves;
    test::writeLocationStandin(test::loc30Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const Rect slot = test::MenuScene::slot(2);
    const int buttonY = test::MenuScene::kButtonY + test::MenuScene::kButtonH / 2 + 60;
    // Each frame is 10 ms of game time: the arrival is long over by frame
    // 1500, and the menu's command waits for any script.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saves.path(), .mute = true},
        {"--game", "30", "34", "29", "--items", "1,3,4,14", "--debug", "--fixed-step", "10", "--frames", "1700",
         "--key-at", "1500", "40094",
         "--click-at", "1550", std::to_string((slot.left + slot.right) / 2),
         std::to_string((slot.top + slot.bottom) / 2 + 60),
         "--click-at", "1600", std::to_string(test::MenuScene::kSaveX + test::MenuScene::kButtonW / 2),
         std::to_string(buttonY)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 30 / Szene 34\n"), std::string::npos) << result.err;

    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGame02.qzt", error);
    ASSERT_TRUE(file) << error << result.err;
    EXPECT_EQ(file->location, 30);
    EXPECT_EQ(file->scene, 34);
    EXPECT_TRUE(std::all_of(file->items.begin(), file->items.end(), [](int32_t held) { return held == 0; }));
}

}  // namespace
}  // namespace qzt::loc30_test
