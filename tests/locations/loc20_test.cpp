// The library on its stand-in: the first visit with its greeting, the eight
// stages of the talk with the stone that is taken and the one that flies,
// the wizard's call-back before the talk is over, the stone missing at each
// later visit, a restore with the greeting still due, the empty library, the
// talk without the wizard's picture, and the real program's save of a talk.
#include "locations/loc20.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/save_file.h"
#include "kit/location_harness.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc20_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc20_test {
namespace {

using test::LocationHarness;
using Line = LocationHarness::Line;

constexpr int kLibrary = 20, kScene = 70, kFromStreet = 69;
constexpr const char* kColoured[6] = {"S70_Blue", "S70_Cyan", "S70_Green", "S70_Red", "S70_Violet", "S70_Yellow"};
// The variant the empty library does not load.
const std::vector<std::string> kWizardLayers = {"S70_RodCatchStone", "S70_Tharain", "S70_StoneFlies",
                                                "S70_ThaTakesStone", "S70_Stone"};

std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

bool visible(const LocationHarness& h, const std::string& name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

int hiddenStones(const LocationHarness& h) {
    return static_cast<int>(std::count_if(std::begin(kColoured), std::end(kColoured),
                                          [&](const char* key) { return !visible(h, key); }));
}

const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

bool heroAt(const LocationHarness& h, int x, int y) {
    const Actor* a = hero(h);
    return a && a->footX == x && a->footY == y;
}

// No script waits and no line runs on: the next click reaches an area.
bool idle(const LocationHarness& h) {
    return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
}

// The stages of the talk: the lines of each click and the stage after it.
struct Stage {
    int after;
    std::vector<std::string> lines;
};
const std::vector<Stage> kTalk = {
    {2, {"070_ROD_03", "070_THA_03"}},
    {3, {"070_ROD_04", "070_THA_04"}},
    {4, {"070_ROD_05", "070_THA_05", "070_ROD_06"}},
    {5, {"070_ROD_07", "070_THA_07"}},
    {6, {"070_ROD_08", "070_THA_08"}},
    {7, {"070_ROD_09", "070_THA_09", "070_THA_10"}},
    {8, {"070_ROD_11", "070_THA_11"}},
    {8, {"070_ROD_12", "070_THA_12"}},
    {8, {"070_ROD_12", "070_THA_12"}},
};

// Clicks `what` once per stage of the table and checks each stage's lines,
// the stone handed over, the stone that flies (item 21) and the three flags.
void talkThrough(LocationHarness& h, const char* what) {
    for (const Stage& stage : kTalk) {
        const int before = h.flag(flagTharainTalkStage);
        SCOPED_TRACE(testing::Message() << "Stufe " << before);
        const size_t from = h.spoken.size();
        ASSERT_TRUE(h.clickArea(what));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        EXPECT_EQ(linesSince(h, from), stage.lines);
        EXPECT_EQ(h.flag(flagTharainTalkStage), stage.after);
        EXPECT_EQ(h.layer("S70_Stone") && visible(h, "S70_Stone"), stage.after <= 5 && h.layer("S70_Stone"));
        const std::vector<int> items = h.inventory();
        EXPECT_EQ(std::count(items.begin(), items.end(), 21), before >= 6 ? 1 : 0);
        const int done = before == 8 ? 1 : 0;
        EXPECT_EQ(h.flag(flagTharainTalkEnd), done);
        EXPECT_EQ(h.flag(flagMineExitOpen), done);
        EXPECT_EQ(h.flag(flagTharainDone), done);
        EXPECT_TRUE(heroAt(h, 253, 345));
        EXPECT_TRUE(hero(h)->visible);
    }
}

TEST(Loc20, FirstVisitGreetingTheWholeTalkAndOutToTheStreet) {
    LocationHarness h(test::loc20Manifest(), test::HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(kLibrary, 42, kFromStreet));
    EXPECT_EQ(h.scene(), kScene);
    EXPECT_EQ(h.musicNames(), std::vector<std::string>{"Loc20_Library"});
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    const std::string heroName = hero(h)->name;
    EXPECT_EQ(h.spoken, (std::vector<Line>{{"070_THA_01", "S70_Tharain", false},
                                           {"070_ROD_01", heroName, true},
                                           {"070_THA_02", "S70_Tharain", false}}));
    EXPECT_EQ(h.flag(flagTharainGreeting), 0);
    EXPECT_TRUE(heroAt(h, 253, 345));
    EXPECT_EQ(hero(h)->direction, kDirUpRight);
    EXPECT_EQ(hiddenStones(h), 0);
    for (const char* shown : {"S70_Tharain", "S70_Stone", "S70_Pult", "S70_Book"}) EXPECT_TRUE(visible(h, shown)) << shown;

    talkThrough(h, "S70_Tharain");
    EXPECT_FALSE(visible(h, "S70_StoneFlies"));
    EXPECT_FALSE(visible(h, "S70_RodCatchStone"));

    ASSERT_TRUE(h.clickArea("S70_To69"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(19, 69); }));
    EXPECT_EQ(h.switches().front().from, kScene);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc20, TheWizardCallsTheHeroBackBeforeTheTalkIsOver) {
    LocationHarness h(test::loc20Manifest());
    ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet, {{flagTharainGreeting, 0}, {flagTharainTalkStage, 3}}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    h.spoken.clear();
    ASSERT_TRUE(h.clickArea("S70_To69"));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"070_THA_13", "070_ROD_13"}));
    EXPECT_TRUE(heroAt(h, 253, 345));
    EXPECT_EQ(hero(h)->direction, kDirUp);
    EXPECT_TRUE(h.switches().empty());
    EXPECT_FALSE(h.request().pending);
    EXPECT_EQ(h.flag(flagTharainTalkStage), 3);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc20, EveryLaterStartHidesTheStoneTheGeneratorPicks) {
    std::set<std::string> picked;
    for (uint32_t clock : {1000u, 2345u, 7777u, 12121u, 40000u, 99999u}) {
        SCOPED_TRACE(clock);
        LocationHarness h(test::loc20Manifest());
        h.host.clock.ms += clock;
        ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet, {{flagTharainGreeting, 0}}));
        // The start's one draw: the stone is 1 + |seed| % 6 of the seed it left.
        const int32_t seed = h.host.ctx.game->seed;
        const char* expected = kColoured[std::abs(static_cast<int64_t>(seed)) % 6];
        EXPECT_EQ(hiddenStones(h), 1);
        EXPECT_FALSE(visible(h, expected)) << expected;
        picked.insert(expected);
        EXPECT_TRUE(h.saidKeys().empty());
    }
    EXPECT_GT(picked.size(), 1u);
}

TEST(Loc20, ARestoreWithTheGreetingDueGreetsWithoutTheWalkIn) {
    LocationHarness h(test::loc20Manifest());
    ASSERT_TRUE(h.restore(kLibrary, kScene, kFromStreet, {}, {}, {.x = 400, .y = 330, .direction = 2}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"070_THA_01", "070_ROD_01", "070_THA_02"}));
    EXPECT_EQ(h.flag(flagTharainGreeting), 0);
    EXPECT_TRUE(heroAt(h, 400, 330));
    EXPECT_TRUE(hero(h)->visible);
    // The greeting was still due: all six stones are there.
    EXPECT_EQ(hiddenStones(h), 0);
}

TEST(Loc20, AfterTheCrystalCaveTheLibraryIsEmpty) {
    test::LocationManifest manifest = test::loc20Manifest();
    std::erase(manifest.sounds, "Sfx_MobileDown");
    LocationHarness h(manifest, test::HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet,
                            {{flagCrystalCaveReached, 1}, {flagTharainGreeting, 0}, {flagTharainDone, 1}}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h) && heroAt(h, 253, 345); }));
    for (const std::string& key : kWizardLayers) EXPECT_EQ(h.layer(key), nullptr) << key;
    EXPECT_EQ(hiddenStones(h), 1);
    for (const char* still : {"S70_Pult", "S70_Book"}) {
        EXPECT_TRUE(visible(h, still)) << still;
        EXPECT_FALSE(h.layer(still)->area && h.layer(still)->area->active) << still;
    }
    ASSERT_TRUE(h.clickArea("S70_Boden"));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"070_ROD_14"});
    ASSERT_TRUE(h.clickArea("S70_To69"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(19, 69); }));
    // Only the variant's layers were looked for in vain; the stone's sound was not asked for.
    std::vector<std::string> expected;
    for (const std::string& key : kWizardLayers) expected.push_back("Ebene " + key);
    std::vector<std::string> missing = h.missingKeys();
    std::sort(missing.begin(), missing.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(missing, expected);
}

TEST(Loc20, WithoutTheWizardsPictureTheTalkGoesOnThroughBookAndDesk) {
    test::LocationManifest manifest = test::loc20Manifest();
    std::erase_if(manifest.scenes[0].layers, [](const test::StandinLayer& l) { return l.key == "S70_Tharain"; });
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_EQ(h.flag(flagTharainGreeting), 0);
    talkThrough(h, "S70_Book");
    ASSERT_TRUE(h.clickArea("S70_Pult"));
    ASSERT_TRUE(h.clickArea("S70_To69"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(19, 69); }));
}

TEST(Loc20, ALineCutShortStillMovesTheTalkOn) {
    LocationHarness h(test::loc20Manifest());
    ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet, {{flagTharainGreeting, 0}}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    // A menu command during the hero's first line ends its wait.
    bool sent = false;
    h.duringFrame = [&](int) {
        if (!sent && !h.spoken.empty() && h.spoken.back().key == "070_ROD_03") {
            h.host.queue.push_back(kCmdMusicUp);
            sent = true;
        }
    };
    ASSERT_TRUE(h.clickArea("S70_Stone"));
    ASSERT_TRUE(h.runUntil([&] { return sent && idle(h); }));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"070_ROD_03", "070_THA_03"}));
    EXPECT_EQ(h.flag(flagTharainTalkStage), 2);
}

TEST(Loc20, AnAbortedWalkToTheWizardSaysNothing) {
    LocationHarness h(test::loc20Manifest());
    ASSERT_TRUE(h.startGame(kLibrary, kScene, kFromStreet, {{flagTharainGreeting, 0}}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    // Out of his place first, so that the walk back to the wizard takes frames.
    h.host.scene.actors[0]->setPosition(100, 330, true);
    int walking = 0;
    h.duringFrame = [&](int) {
        if (h.host.ctx.game->waitsBusy() && ++walking == 3) h.clickAt(600, 400);
    };
    ASSERT_TRUE(h.clickArea("S70_Tharain"));
    ASSERT_TRUE(h.runUntil([&] { return walking > 3 && idle(h); }));
    EXPECT_TRUE(h.saidKeys().empty());
    EXPECT_EQ(h.flag(flagTharainTalkStage), 1);
}

// Reads a saved game's story flags; empty when it cannot be read.
std::vector<int32_t> savedFlags(const std::filesystem::path& path) {
    std::string error;
    const auto file = test::readSavedGame(path, error);
    if (!file) return {};
    return std::vector<int32_t>(file->state.begin() + kSceneValues, file->state.end());
}

TEST(Loc20, TheRealProgramSavesTheGreetingAndTheFirstTalk) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc20Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::GameRun run{.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                            .saveDir = saves.path(), .mute = true};
    const test::ClickPoint wizard = layout.clickPoints.at("S70_Tharain");
    const Rect slot = test::MenuScene::slot(3);
    const int buttonY = test::MenuScene::kButtonY + test::MenuScene::kButtonH / 2 + 60;
    // One click on the wizard once the greeting is over, then the menu's
    // save page, a slot and its save button once the talk has ended, all at
    // 10 ms of game time a frame.
    const auto result = test::runBorkwin(
        run, {"--game", "20", "70", "69", "--debug", "--fixed-step", "10", "--frames", "2700",
              "--click-at", "1200", std::to_string(wizard.x), std::to_string(wizard.y),
              "--key-at", "2400", std::to_string(kCmdMenuSaves),
              "--click-at", "2450", std::to_string((slot.left + slot.right) / 2), std::to_string((slot.top + slot.bottom) / 2 + 60),
              "--click-at", "2500", std::to_string(test::MenuScene::kSaveX + test::MenuScene::kButtonW / 2),
              std::to_string(buttonY)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 20 / Szene 70\n"), std::string::npos) << result.err;
    const std::vector<int32_t> flags = savedFlags(saves / "SaveGame03.qzt");
    ASSERT_FALSE(flags.empty()) << result.err;
    EXPECT_EQ(flags[flagTharainGreeting], 0);
    EXPECT_EQ(flags[flagTharainTalkStage], 2);
    EXPECT_EQ(flags[flagTharainDone], 0);
}

}  // namespace
}  // namespace qzt::loc20_test
