// The well at night on its stand-in: the entries by origin, the doors, the
// hut and the forest, the well through its stages with the pairs of lines
// from below, the sack, the ambience, and the real program from the forest's
// side of the square.
#include "locations/loc12.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "game/game_state.h"
#include "game/save_file.h"
#include "kit/location_harness.h"
#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc10_manifest.h"
#include "locations/loc12_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace qzt::loc12_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Flags = LocationHarness::Flags;

// Drives location 12 through a harness built from its manifest and checks what a player would
// notice: position, layers, spoken lines, inventory, sounds and the next location. The tests of
// the doors, the well and the sack start a game with chosen flags, click, let frames run and then
// compare the recorded lines and flags. A callback run during the frames catches what is already
// over when a start or click returns, such as a film. The last test runs the whole program instead
// and reads its log and its saved game.
constexpr int kItemSack = 7;
// A game after the first landing on the island would force stage 4.
const Flags kBeforeLanding = {{flagFirstLanding93, 1}};

// Entries of the second set win over the first, so a case can undo a default: kBeforeLanding holds
// flagFirstLanding93 at 1, and a case that passes 0 for it starts with 0. The first set is taken
// by value, so the shared constant stays as it is.
Flags with(Flags flags, const Flags& more) {
    for (const auto& [index, value] : more) flags[index] = value;
    return flags;
}

// Pass the size of h.spoken taken before an action to get just the lines which that action caused;
// 0 gives the lines since the harness began. A start at or beyond the end gives an empty list.
std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// The key is looked for anywhere in the path, so folder and extension do not matter. This tells
// only that the film was opened; whether it was shown is seen through scene.modal.
bool filmOpened(const LocationHarness& h, const std::string& key) {
    return std::any_of(h.videos.paths.begin(), h.videos.paths.end(),
                       [&](const std::string& p) { return p.find(key) != std::string::npos; });
}

// The hero sits in actor slot 0. The pointer can be null, which heroAt checks, while the tests
// that read it directly rely on a game having started.
const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

// The match is exact to the pixel, and a hero who does not exist counts as not being there.
bool heroAt(const LocationHarness& h, int x, int y) { return hero(h) && hero(h)->footX == x && hero(h)->footY == y; }

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a signed char can hold.
std::string upper(std::string text) {
    for (char& ch : text) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The origin picks both the starting place and the background: from 42 the hero ends at 60, 336
// before S91_BG, from 90 at 345, 310 before S91_BACK2. The requested scene does not matter, since
// asking for 7 still gives 91.
TEST(Loc12, EveryEntryBuildsTheSquareAtNight) {
    const struct {
        const char* what;
        int scene, origin;
        bool restored, film;
        const char* background;
        int footX, footY;
    } cases[] = {
        {"aus dem Wald", 91, 42, false, false, "S91_BG.BMP", 60, 336},
        {"aus der Hütte", 91, 90, false, true, "S91_BACK2.BMP", 345, 310},
        {"eine Voreinstellung", 91, 1001, false, true, "S91_BG.BMP", 345, 310},
        {"jede Szene", 7, 42, false, false, "S91_BG.BMP", 60, 336},
        {"ein Spielstand", 91, 90, true, false, "S91_BACK2.BMP", 250, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc12Manifest(), HarnessSound::Mixer);
        h.host.globals.audio->positional = true;  // the reverb is reached through a positional voice
        if (c.restored) {
            // A restored game keeps the saved place 250, 320 instead of the 345, 310 that origin
            // 90 gives otherwise, but still shows the background of that origin.
            ASSERT_TRUE(h.restore(12, c.scene, c.origin, kBeforeLanding, {}, {.x = 250, .y = 320, .direction = 2}));
        } else {
            ASSERT_TRUE(h.startGame(12, c.scene, c.origin, kBeforeLanding));
        }
        EXPECT_EQ(h.scene(), 91);
        EXPECT_EQ(filmOpened(h, "S91_RodRausCam"), true);  // owned, opened whatever the entry
        // By now an entry film must be over, so no modal layer may be left in the scene.
        EXPECT_EQ(h.host.scene.modal != nullptr, false);
        // Both conditions have to hold in the same check: the hero may reach his place before the
        // player gets control back.
        ASSERT_TRUE(h.runUntil([&] { return heroAt(h, c.footX, c.footY) && h.inputOn(); }, 400));
        EXPECT_TRUE(hero(h)->visible);
        // Only the end of the upper-cased name is compared, so neither the folder nor the case of
        // the stored file name can fail the test.
        EXPECT_TRUE(upper(h.host.scene.background->file).ends_with(c.background)) << h.host.scene.background->file;
        EXPECT_EQ(h.host.ctx.musicName, "Loc10_ForestInDarkness");
        EXPECT_NEAR(h.host.globals.audio->mixer->wet, 0.208, 1e-3);
        EXPECT_NEAR(h.host.globals.audio->mixer->decay, 0.478, 1e-3);
        EXPECT_TRUE(h.layer("S91_Top")->visible);
        EXPECT_TRUE(h.layer("S91_Brunnen")->visible);
        EXPECT_TRUE(static_cast<const AnimLayer*>(h.layer("S91_Heaven"))->playing);
        // The pointer is tested before active is read, so an area that was not built fails the
        // expectation with its name instead of crashing the test.
        for (const char* area : {"S91_Door1", "S91_Door2", "S91_CynDoor", "S91_Wald", "S91_Brunnen"})
            EXPECT_TRUE(h.area(area) && h.area(area)->active) << area;
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc12, TheHutsExitFilmPlaysForEveryOriginButTheForest) {
    for (const int origin : {90, 1001, 16, 42}) {
        SCOPED_TRACE(origin);
        LocationHarness h(test::loc12Manifest());
        bool filmModal = false;
        // The callback must be set before startGame, because the film has already run when that
        // call returns. It checks the name of the modal layer, so another modal film would not
        // count.
        h.duringFrame = [&](int) {
            if (h.host.scene.modal && h.host.scene.modal->name.find("S91_RodRausCam") != std::string::npos)
                filmModal = true;
        };
        ASSERT_TRUE(h.startGame(12, 91, origin, kBeforeLanding));
        // Origin 42 is the single one of the four without the film; 90, 1001 and 16 all show it.
        EXPECT_EQ(filmModal, origin != 42);
    }
}

// A toLocation of 0 marks a door that stays shut: the hero says his line and remains on the
// square. The other rows must reach the named location and scene without a word. The hut is
// entered with a film from origin 42 but without one from 90.
TEST(Loc12, DoorsHutAndForest) {
    const struct {
        const char* area;
        int origin;
        std::vector<std::string> lines;
        int toLocation, toScene;
        bool entryFilm;
    } cases[] = {
        {"S91_Door1", 42, {"091_ROD_02"}, 0, 0, false},
        {"S91_Door2", 42, {"091_ROD_03"}, 0, 0, false},
        {"S91_CynDoor", 42, {}, 14, 90, true},
        {"S91_CynDoor", 90, {}, 14, 90, false},  // back out of the hut: no film
        {"S91_Wald", 90, {}, 10, 42, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " von " + std::to_string(c.origin));
        LocationHarness h(test::loc12Manifest());
        ASSERT_TRUE(h.startGame(12, 91, c.origin, kBeforeLanding));
        bool entryFilm = false;
        // Set after startGame, so only films shown from the click onwards are looked at.
        h.duringFrame = [&](int) {
            if (h.host.scene.modal && h.host.scene.modal->name.find("S91_RodReinCam") != std::string::npos)
                entryFilm = true;
        };
        ASSERT_TRUE(h.clickArea(c.area));
        if (c.toLocation) {
            ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }, 200));
            // The path flag is set by the walk into the forest, location 10, and must still be 0
            // after the walk into the hut.
            EXPECT_EQ(h.flag(flagPath42To91), c.toLocation == 10 ? 1 : 0);
        } else {
            EXPECT_TRUE(h.switches().empty());
            EXPECT_TRUE(hero(h)->visible);
            // Door1 goes with S91_RodRuettel1 and Door2 with S91_RodRuettel2, and the layer must
            // be hidden again once the hero himself is back. Making one side a std::string
            // compares the text and not two pointers.
            EXPECT_FALSE(h.layer(c.area == std::string("S91_Door1") ? "S91_RodRuettel1" : "S91_RodRuettel2")->visible);
        }
        EXPECT_EQ(linesSince(h, 0), c.lines);
        EXPECT_EQ(entryFilm, c.entryFilm);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Each row gives the starting flags and items, the lines one click on the well must bring, and the
// flags afterwards. Looking never uses up the sack; in stage 2 it only decides flagSackAtClearing,
// 0 with the sack in hand and 1 without it.
TEST(Loc12, TheWellByItsStage) {
    const struct {
        const char* what;
        Flags flags;
        std::vector<int> items;
        std::vector<std::string> lines;
        Flags after;
    } cases[] = {
        {"Stufe 1", {{flagWellStage, 1}}, {}, {"091_ROD_04", "091_ROD_05", "091_ROD_06"}, {{flagWellStage, 1}}},
        {"Stufe 2 mit dem Sack", {{flagWellStage, 2}}, {kItemSack}, {"091_ROD_07"}, {{flagSackAtClearing, 0}}},
        {"Stufe 2 ohne Sack", {{flagWellStage, 2}}, {}, {"091_ROD_07"}, {{flagSackAtClearing, 1}}},
        {"Stufe 4", {{flagWellStage, 4}}, {}, {"091_ROD_04", "091_ROD_19"}, {{flagWellStage, 4}}},
        {"nach der ersten Landung", {{flagWellStage, 3}, {flagFirstLanding93, 0}}, {}, {"091_ROD_04", "091_ROD_19"},
         {{flagWellStage, 4}}},
        // A counter from a saved game outside 1 to 4 leaves the well silent.
        {"Zähler 7", {{flagWellStage, 3}, {flagWellLooks, 7}}, {}, {}, {{flagWellLooks, 7}, {flagWellSolved, 0}}},
        {"Zähler 0", {{flagWellStage, 3}, {flagWellLooks, 0}}, {}, {}, {{flagWellLooks, 0}}},
        {"Stufe 5", {{flagWellStage, 5}}, {}, {}, {{flagWellStage, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc12Manifest());
        // The case's flags come second so that they can override kBeforeLanding. The landing row
        // needs this: it sets flagFirstLanding93 to 0, and the well's stage then goes from 3 to 4.
        ASSERT_TRUE(h.startGame(12, 91, 42, with(kBeforeLanding, c.flags), c.items));
        // Let the walk onto the square finish first, because the check at the end takes 60, 336 to
        // mean that the click did not move him.
        ASSERT_TRUE(h.runUntil([&] { return heroAt(h, 60, 336); }, 200));
        ASSERT_TRUE(h.clickArea("S91_Brunnen"));
        // The result is left unasserted on purpose of the next check, which shows the differing
        // keys if lines are lacking. For a silent row the wanted count is 0, so this waits only
        // for input.
        h.runUntil([&] { return h.spoken.size() >= c.lines.size() && h.inputOn(); }, 200);
        EXPECT_EQ(linesSince(h, 0), c.lines);
        for (const auto& [k, v] : c.after) EXPECT_EQ(h.flag(k), v) << k;
        EXPECT_EQ(h.inventory(), c.items);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(h.layer("S91_Brunnen")->visible);
        EXPECT_TRUE(h.area("S91_Brunnen")->active);
        // Only a look walks to the well.
        EXPECT_EQ(heroAt(h, 60, 336), c.lines.empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The sack goes in only in stage 2, then the looks 1 to 4 and after them 3
// and 4 in turn, the fourth solving the well each time.
TEST(Loc12, TheSackAndTheVoicesFromBelow) {
    // The mixer is asked for because the test looks into the audio slots for the two sounds of the
    // throw.
    LocationHarness h(test::loc12Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(12, 91, 42, with(kBeforeLanding, {{flagWellStage, 2}}), {kItemSack}));
    ASSERT_TRUE(h.clickItem(kItemSack));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"091_ROD_08", "091_ROD_09", "091_ROD_10"}));
    EXPECT_TRUE(h.inventory().empty());
    EXPECT_EQ(h.flag(flagWellStage), 3);
    EXPECT_EQ(h.flag(flagWellLooks), 1);
    for (const char* sfx : {"SFX_MONEYBAG.WAV", "SFX_BUBBLE.WAV"}) {
        const auto& slots = h.host.globals.audio->slots;
        // A slot can be empty, and a loaded buffer need not have been played, so a start time
        // other than 0 is asked for as well.
        EXPECT_TRUE(std::any_of(slots.begin(), slots.end(), [&](const AudioBuffer* s) {
            return s && upper(s->name).ends_with(sfx) && s->startTime != 0;
        })) << sfx;
    }
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(h.inputOn());

    // The rows build on each other, as all of them run in one harness. The counter starts at 1 and
    // goes 2, 3, 4, then back to 3 with flagWellSolved at 1; from there it swings between 3 and 4
    // while the solved flag stays 1.
    const struct {
        std::vector<std::string> lines;
        int next, solved;
    } looks[] = {
        {{"091_ROD_11", "091_ROD_12"}, 2, 0},
        {{"091_ROD_13", "091_ROD_14"}, 3, 0},
        {{"091_ROD_15", "091_ROD_16"}, 4, 0},
        {{"091_ROD_17", "091_ROD_18", "091_ROD_20"}, 3, 1},
        {{"091_ROD_15", "091_ROD_16"}, 4, 1},
        {{"091_ROD_17", "091_ROD_18", "091_ROD_20"}, 3, 1},
    };
    for (const auto& look : looks) {
        // Taken before the click, so that the lines of earlier looks are left out of the
        // comparison.
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S91_Brunnen"));
        h.runUntil([&] { return h.spoken.size() >= before + look.lines.size() && h.inputOn(); }, 200);
        EXPECT_EQ(linesSince(h, before), look.lines);
        EXPECT_EQ(h.flag(flagWellLooks), look.next);
        EXPECT_EQ(h.flag(flagWellSolved), look.solved);
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(h.inputOn());
    }
    EXPECT_TRUE(h.errors().empty()) << h.errors();
    EXPECT_TRUE(test::noMissingKeys(h));
}

// In the other stages the click on the sack is accepted but has no effect: sack and stage stay as
// they were and the first line of the throw is not heard.
TEST(Loc12, TheSackIsThrownOnlyInStage2AtTheStart) {
    for (const int stage : {1, 3, 4}) {
        SCOPED_TRACE(stage);
        LocationHarness h(test::loc12Manifest());
        ASSERT_TRUE(h.startGame(12, 91, 42, with(kBeforeLanding, {{flagWellStage, stage}}), {kItemSack}));
        ASSERT_TRUE(h.clickItem(kItemSack));
        // Gives a late reaction time to show itself before the unchanged state is checked.
        h.runFrames(100);
        EXPECT_EQ(h.inventory(), (std::vector<int>{kItemSack}));
        EXPECT_EQ(h.flag(flagWellStage), stage);
        EXPECT_FALSE(h.said("091_ROD_08"));
    }
}

// Follows the ambience timer, event number 6, by its due time and not by the sounds it starts, so
// the random choice of interval can be checked against its limits.
TEST(Loc12, AmbienceFirstAfter5To15SecondsThen5To10AndNoUnknownEventLine) {
    LocationHarness h(test::loc12Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(12, 91, 42, kBeforeLanding));
    Event* timer = nullptr;
    for (Event* event : h.host.globals.runningTimers)
        if (event && event->number == 6) timer = event;
    ASSERT_NE(timer, nullptr);
    std::vector<uint32_t> intervals = {timer->timerDue - h.host.clock.ms};
    uint32_t due = timer->timerDue;
    h.duringFrame = [&](int) {
        // A changed due time means the timer has been armed again, and what is left until then is
        // the new interval. With a first due time of 9000 and a new one of 16000 seen at 9000 ms,
        // 7000 is recorded.
        if (timer->timerDue != due) {
            due = timer->timerDue;
            intervals.push_back(due - h.host.clock.ms);
        }
    };
    h.runFrames(45 * 50);
    // The first interval is already in the list, so three entries mean that the timer was armed
    // again at least twice within the 2250 frames.
    ASSERT_GE(intervals.size(), 3u);
    // The clock may move on between arming and reading, which makes an interval look shorter but
    // not longer. So the lower limit allows 100 ms below 5 seconds here and 20 ms for the later
    // ones, while the upper limits are exact.
    EXPECT_TRUE(intervals[0] >= 4900 && intervals[0] <= 15000) << intervals[0];
    for (size_t i = 1; i < intervals.size(); ++i)
        EXPECT_TRUE(intervals[i] >= 4980 && intervals[i] <= 10000) << intervals[i];
    for (const char* sfx : {"SFX_OWL.WAV", "SFX_THUNDER.WAV", "SFX_THUNDER2.WAV"}) {
        const auto& slots = h.host.globals.audio->slots;
        for (const AudioBuffer* s : slots)
            if (s && upper(s->name).ends_with(std::string("/") + sfx)) {
                EXPECT_EQ(s->volume, 100) << sfx;
            }
    }
    // An event with number 4000 is fired by hand, and no Unknown_Event line may appear in the
    // error log for it.
    Event stray;
    stray.bind(4000);
    stray.pending = true;
    fireEvent(h.host.globals, stray, 0);
    EXPECT_EQ(h.errors().find("Unknown_Event"), std::string::npos);
}

// With the films and the animated layers gone, only S91_Brunnen and S91_Top are left of the
// scene's layers. The story must still advance: stage 2 to 3 by the sack, the counter 1 to 2 by
// the next look, and the hut can still be entered.
TEST(Loc12, WithoutItsFilmsAndAnimationsTheWellStillWorks) {
    test::LocationManifest manifest = test::loc12Manifest();
    manifest.films.clear();
    std::erase_if(manifest.scenes[0].layers, [](const test::StandinLayer& l) { return l.animated; });
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(12, 91, 90, with(kBeforeLanding, {{flagWellStage, 2}}), {kItemSack}));
    ASSERT_TRUE(h.clickItem(kItemSack));
    EXPECT_EQ(h.flag(flagWellStage), 3);
    ASSERT_TRUE(h.clickArea("S91_Brunnen"));
    EXPECT_EQ(h.flag(flagWellLooks), 2);
    EXPECT_TRUE(hero(h)->visible);
    ASSERT_TRUE(h.clickArea("S91_CynDoor"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(14, 90); }, 200));
}

TEST(Loc12, TheRealProgramGoesIntoTheForestAndTheSaveHoldsTheOpenPath) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc12Manifest(), folder.path());
    // Both locations go into the same folder because the program walks from 12 into 10 during this
    // one run.
    test::writeLocationStandin(test::loc10Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::ClickPoint forest = layout.clickPoints.at("S91_Wald");
    std::vector<std::string> args = {"--game", "12", "91", "42", "--save-on-close", "--frames", "20000"};
    // The click is repeated at six frames from 50 to 1200, so the test does not depend on the
    // exact frame from which the square takes input.
    for (int frame : {50, 150, 300, 500, 800, 1200})
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(forest.x), std::to_string(forest.y)});
    test::ProgramOptions options;
    // The run ends once the log names the forest scene, and --save-on-close then leaves the saved
    // game that is read below.
    options.terminateOn = "Schauplatz 10 / Szene 42";
    const auto result = test::runBorkwin({.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                                          .saveDir = saves.path(), .mute = true},
                                         args, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t square = result.err.find("Schauplatz 12 / Szene 91\n");
    ASSERT_NE(square, std::string::npos) << result.err;
    // The search starts where the square was logged, so the forest has to come after it and not
    // merely appear somewhere.
    EXPECT_NE(result.err.find("Schauplatz 10 / Szene 42", square), std::string::npos) << result.err;

    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGameExit.qzt", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->location, 10);
    // The saved state is one array in which the scene flags begin at kSceneValues, so the offset
    // must be added here, unlike with h.flag.
    EXPECT_EQ(file->state[kSceneValues + flagPath42To91], 1);
}

}  // namespace
}  // namespace qzt::loc12_test
