// The ending: the music of the closing sequence and the medley of the
// credits at their frames, the quit request after the fade-out (also when
// the window is closed during the credits), and the real program ending by
// itself without a save.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc41_manifest.h"

#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/scene.h"
#include "game/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace qzt::loc41_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Limits both the host and runUntil, so an ending that never asks to quit fails its test instead
// of running on.
constexpr int kEndingFrames = 20000;

struct AtFrame {
    std::string key;
    int frame;
    // Lets EXPECT_EQ compare whole cue lists, order and length included.
    bool operator==(const AtFrame&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints a failed cue as name@frame.
void PrintTo(const AtFrame& a, std::ostream* out) { *out << a.key << "@" << a.frame; }

struct Ending {
    std::vector<AtFrame> music, lines;
    bool inputOn = false;
    bool fadingOut = false;  // the music fades to silence after credits frame 2880
    bool quitRequested = false;
};

// The frame of whichever of the two long animations plays.
int playingFrame(LocationHarness& h) {
    // The closing sequence is asked first, so its frame wins if both animations are playing.
    for (const char* name : {"S112_EndeSequenz", "S112_Credits"}) {
        // The cast gives null for a missing layer as well as for one that is not an AnimLayer.
        const auto* anim = dynamic_cast<const AnimLayer*>(h.host.scene.getObject(name));
        if (anim && anim->playing) return anim->frame;
    }
    // A cue that falls while neither plays is recorded at -1 and so matches no expected frame.
    return -1;
}

// Both hooks keep references to h and e, so the two must outlive every frame that is run. Call it
// before requesting the location, or early cues are missed.
void watch(LocationHarness& h, Ending& e) {
    h.host.frameLimit = kEndingFrames;
    h.host.ctx.requestQuit = [&h, &e] {
        e.quitRequested = true;
        h.host.quit = true;
    };
    h.duringFrame = [&h, &e](int) {
        if (h.location() != 41) return;
        e.inputOn = e.inputOn || h.inputOn();
        // The extra 1 leaves the opening track out: with one name and an empty list 1 > 1 fails,
        // with a second name 2 > 1 records it. One entry is added per frame, so two tracks begun
        // in the same frame would be recorded as the later one twice.
        if (h.musicNames().size() > e.music.size() + 1) e.music.push_back({h.musicNames().back(), playingFrame(h)});
        if (h.saidKeys().size() > e.lines.size()) e.lines.push_back({h.saidKeys().back(), playingFrame(h)});
        const auto* credits = dynamic_cast<const AnimLayer*>(h.host.scene.getObject("S112_Credits"));
        // Assigned rather than accumulated: the value from the last watched frame counts, so the
        // music target must still be silence when the run ends.
        if (credits && credits->frame > 2880 && h.host.ctx.music) e.fadingOut = h.host.ctx.music->volumeTarget == 0;
    };
}

TEST(Loc41, TheEndingPlaysItsMedleyAndQuits) {
    LocationHarness h(test::loc41Manifest(), HarnessSound::Mixer);
    Ending e;
    watch(h, e);
    h.host.request(41, 112, 105);
    const int start = h.host.frame;
    ASSERT_TRUE(h.runUntil([&] { return e.quitRequested; }, kEndingFrames));
    EXPECT_LT(h.host.frame - start, kEndingFrames);
    // Has to stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(h.musicNames().empty());
    EXPECT_EQ(h.musicNames().front(), "Loc41_Outro");
    // The cues from 1650 on can only be credits frames, as the closing sequence has just 190.
    EXPECT_EQ(e.music, (std::vector<AtFrame>{{"Loc41_InALand", 130},
                                             {"Loc35_RevuvuzOnGlider", 1650},
                                             {"Loc05_LouisOffice", 1900},
                                             {"Loc06_Ranama", 2100},
                                             {"Loc26_IslandOfMegophias", 2300},
                                             {"Loc14_Cynthia", 2500}}));
    EXPECT_EQ(e.lines, (std::vector<AtFrame>{{"112_SPR_01", 160}}));
    EXPECT_TRUE(e.fadingOut);
    EXPECT_FALSE(e.inputOn);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc41, ClosingTheWindowDuringTheCreditsStillQuits) {
    LocationHarness h(test::loc41Manifest());
    Ending e;
    watch(h, e);
    bool closed = false;
    // Copies the hook set by watch before it is replaced; without the call to this copy, e would
    // no longer follow the music, lines and input.
    const auto watching = h.duringFrame;
    h.duringFrame = [&](int frame) {
        watching(frame);
        const auto* credits = dynamic_cast<const AnimLayer*>(h.host.scene.getObject("S112_Credits"));
        // The flag lets the window close only once, and >= still triggers if frame 100 itself is
        // never observed.
        if (!closed && credits && credits->playing && credits->frame >= 100) {
            closed = true;
            h.quit();
        }
    };
    h.host.request(41, 112, 105);
    h.runUntil([&] { return h.host.quit; }, kEndingFrames);
    EXPECT_TRUE(closed);
    // Set only by the requestQuit hook, so it tells the game's own request apart from a host that
    // merely stopped.
    EXPECT_TRUE(e.quitRequested);
}

TEST(Loc41, TheProgramEndsByItselfWithoutASave) {
    test::LocationManifest manifest = test::loc41Manifest();
    // Shortens layers of up to 2890 frames to 12, so this run checks that the program ends, not at
    // which frames its cues fall.
    for (test::StandinLayer& layer : manifest.scenes[0].layers) layer.frames = 12;
    test::TempDir home, folder, saves;
    test::writeLocationStandin(manifest, folder.path());
    // A frame limit far beyond what the ending needs: the run ends by itself.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saves.path(), .mute = true},
        {"--game", "41", "112", "--save-on-close", "--frames", "1000000"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Shows that the scene was really entered; exit code 0 alone would not.
    EXPECT_NE(result.err.find("Schauplatz 41 / Szene 112\n"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(saves / "SaveGameExit.qzt"));
}

}  // namespace
}  // namespace qzt::loc41_test
