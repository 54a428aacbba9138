// The flight map on its stand-in: the destinations by their flags, each
// take-off waiting for the loop's pass and then the flight, and the change
// that comes whatever is missing.
#include "locations/loc31.h"

#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc31_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qzt::loc31_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// The order is fixed: the offered columns in the first test are read by the same index.
const char* const kDestinations[] = {"S113_To8", "S113_To37", "S113_To57", "S113_To30"};

// A missing area and a closed one both read as false, so a false here does not prove that the area
// exists.
bool active(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

TEST(Loc31, DestinationsByTheirFlags) {
    // The first two destinations are open in every row; the clearing's flag opens only the third
    // column and the city's only the fourth. With city 1 and clearing 0 the row is true, true,
    // false, true.
    const struct {
        int city, clearing;
        std::vector<bool> offered;  // in the order of kDestinations
    } cases[] = {{0, 0, {true, true, false, false}},
                 {1, 0, {true, true, false, true}},
                 {0, 1, {true, true, true, false}},
                 {1, 1, {true, true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Stadt " << c.city << ", Lichtung " << c.clearing);
        LocationHarness h(test::loc31Manifest());
        // The start asks for scene 7, yet the map has to come up as its own scene 113.
        ASSERT_TRUE(h.startGame(31, 7, 8, {{flagMapTo30Open, c.city}, {flagMapTo57Open, c.clearing}}));
        EXPECT_EQ(h.scene(), 113);
        EXPECT_TRUE(h.inputOn());
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(active(h, kDestinations[i]), c.offered[i]) << kDestinations[i];
        // The cast gives null for a missing layer as well as for one that is not animated, so it
        // is asserted before the loop is read.
        const auto* loop = dynamic_cast<const AnimLayer*>(h.layer("S113_BackLoop"));
        ASSERT_TRUE(loop);
        EXPECT_TRUE(loop->playing && loop->looping);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Each flight waits for the loop's pass, then plays modal; its film is still
// the modal layer when the map is left, and is freed with the map.
TEST(Loc31, EachDestinationAfterTheLoopsPassAndItsFlight) {
    // The number in an area's key is not always the scene reached: S113_To30 leads to location 28,
    // scene 31.
    const struct {
        const char* area;
        int location, scene;
    } cases[] = {{"S113_To8", 1, 8}, {"S113_To37", 10, 37}, {"S113_To57", 15, 57}, {"S113_To30", 28, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc31Manifest(), HarnessSound::Mixer);
        h.standIn(c.location);
        // Both flags are set because S113_To57 and S113_To30 are closed without them.
        ASSERT_TRUE(h.startGame(31, 113, 8, {{flagMapTo30Open, 1}, {flagMapTo57Open, 1}}));
        bool filmWhileLooping = false, filmShown = false, inputDuringFlight = false;
        // The callback samples each frame and its results stick, so a single bad frame is enough
        // to fail the checks after the flight.
        h.duringFrame = [&](int) {
            const AnimLayer* film = h.host.scene.modal;
            // Frames without a modal film, or after the change of location, say nothing about the
            // flight and are skipped.
            if (!film || h.location() != 31) return;
            filmShown = filmShown || film->name == c.area;
            const auto* loop = dynamic_cast<const AnimLayer*>(h.layer("S113_BackLoop"));
            filmWhileLooping = filmWhileLooping || (loop && loop->playing);
            inputDuringFlight = inputDuringFlight || h.inputOn();
        };
        ASSERT_TRUE(h.clickArea(c.area));
        // Waiting for the retired list to empty as well puts the check for a null modal layer
        // after the old map's release.
        ASSERT_TRUE(h.runUntil([&] { return h.location() == c.location && h.host.ctx.retired.empty(); }, 600));
        EXPECT_TRUE(h.exitReached(c.location, c.scene));
        // This must hold for the next two checks to mean anything: with no film seen, both flags
        // would simply have stayed false.
        EXPECT_TRUE(filmShown);
        EXPECT_FALSE(filmWhileLooping);
        EXPECT_FALSE(inputDuringFlight);
        EXPECT_EQ(h.host.scene.modal, nullptr);
        // The callback holds references to locals that are destroyed before the harness, which was
        // declared earlier, so it is taken off first.
        h.duringFrame = nullptr;
    }
}

TEST(Loc31, WithoutFilmLoopOrSoundTheGliderStillFlies) {
    // The last two cases run without sound too, so neither the loop nor a sound can be what lets
    // the flight go on.
    const struct {
        const char* what;
        bool dropFilms, dropLoop, stopLoop;
        HarnessSound sound;
    } cases[] = {
        {"ohne Flugfilm", true, false, false, HarnessSound::Mixer},
        {"ohne Ton", false, false, false, HarnessSound::Off},
        {"ohne Schleife", false, true, false, HarnessSound::Off},
        // A loop that no longer plays has no pass to finish.
        {"Schleife steht", false, false, true, HarnessSound::Off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case cuts down a fresh copy, and does so before the harness is built from it.
        test::LocationManifest manifest = test::loc31Manifest();
        if (c.dropFilms) manifest.films.clear();
        if (c.dropLoop) manifest.scenes[0].layers.clear();
        LocationHarness h(manifest, c.sound);
        h.standIn(10);
        // No flags are needed, since S113_To37 is open without them.
        ASSERT_TRUE(h.startGame(31, 113, 8));
        if (c.stopLoop) {
            auto* loop = dynamic_cast<AnimLayer*>(h.layer("S113_BackLoop"));
            ASSERT_TRUE(loop);
            loop->stop(0);
            // The stop is given two frames and then confirmed; with the loop still playing, this
            // case would only repeat the ordinary take-off.
            h.runFrames(2);
            ASSERT_FALSE(loop->playing);
        }
        ASSERT_TRUE(h.clickArea("S113_To37"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(10, 37); }, 600));
        // Not by the frame limit's quit, which would end any wait.
        EXPECT_FALSE(h.host.quit);
    }
}

// No hero stands on the map, so there is nothing a save could place.
TEST(Loc31, NoGameIsSavedOnTheMap) {
    LocationHarness h(test::loc31Manifest());
    test::TempDir saves;
    ASSERT_TRUE(h.startGame(31, 113, 57));
    std::string error;
    // The refusal must come with its reason and leave no file behind, so all three are checked.
    EXPECT_FALSE(h.saveInto(saves.path(), &error));
    EXPECT_EQ(error, "kein Schauplatz mit sichtbarem Helden");
    EXPECT_FALSE(std::filesystem::exists(saves / "SaveGame01.qzt"));
}

TEST(Loc31Program, TheMapFliesToTheForest) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc31Manifest(), folder.path());
    const test::ClickPoint forest = layout.clickPoints.at("S113_To37");
    std::vector<std::string> args = {"--game", "31", "113", "8", "--fixed-step", "10", "--frames", "3000"};
    // The program runs on its own, so the click is repeated every 50 frames, from 50 to 1000,
    // instead of being timed to the moment input comes on. At 10 ms a frame that is one click
    // every half second of game time.
    for (int frame = 50; frame <= 1000; frame += 50)
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(forest.x), std::to_string(forest.y)});
    test::ProgramOptions options;
    // The run may end as soon as the forest is reported; the 3000 frames are only the upper bound.
    options.terminateOn = "Schauplatz 10 / Szene 37";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t map = result.err.find("Schauplatz 31 / Szene 113\n");
    ASSERT_NE(map, std::string::npos) << result.err;
    // The search starts at the map's line, so the forest counts only if it was reported after the
    // map.
    EXPECT_NE(result.err.find("Schauplatz 10 / Szene 37", map), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc31_test
