// The in-game overlay end to end: scripted SDL keys in a viewer run change
// "launcher.ini", and the window picture shows the hotspot marks and the toast.
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "host/game_overlay.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qzt::overlay_run_test {
namespace {

using test::SyntheticCd;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct OverlayRun {
    test::TempDir home;
    test::TempDir cd;
    OverlayRun() { SyntheticCd::write(cd.path()); }

    std::filesystem::path settingsFile() const { return home / "BorkwinNativ" / "launcher.ini"; }

    std::string settingsText() const {
        const auto bytes = readFile(settingsFile());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // The plain renderer on the dummy driver keeps Mesa out; OpenGL runs on the
    // offscreen driver with the child's leak check off, as Mesa leaks on unload.
    test::ProgramResult run(std::vector<std::string> args, bool gl = false) const {
        std::vector<std::string> all = {"--cd", pathToUtf8(cd.path()), "--hidden", "--renderer", gl ? "gl" : "sdl"};
        all.insert(all.end(), test::kFixedStep.begin(), test::kFixedStep.end());
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"SDL_VIDEO_DRIVER", gl ? "offscreen" : "dummy"}};
        if (gl) options.env.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
        return test::runProgram(all, options);
    }

    Picture shot(const std::vector<std::string>& args) const {
        const auto path = home / "shot.bmp";
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--shot", pathToUtf8(path)});
        const auto result = run(all);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        SDL_Surface* loaded = SDL_LoadBMP(pathToUtf8(path).c_str());
        if (!loaded) return nullptr;
        Picture picture(SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_ABGR8888));
        SDL_DestroySurface(loaded);
        return picture;
    }
};

std::array<int, 3> rgb(const SDL_Surface& picture, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(picture.pixels) + static_cast<size_t>(y) * picture.pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
}

// Pixels of a window region brighter than the given level in red.
int brightPixels(const SDL_Surface& picture, int left, int top, int right, int bottom, int level) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) count += rgb(picture, x, y)[0] > level;
    return count;
}

TEST(OverlayRun, ScriptedHotKeysRewriteTheSettingsFile) {
    OverlayRun run;
    const auto result = run.run({"--frames", "8", "--sdl-key-at", "2", "alt+f", "--sdl-key-at", "3", "alt+i",
                                 "--sdl-key-at", "4", "alt+c", "--sdl-key-at", "5", "alt+return"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = run.settingsText();
    for (const char* line : {"Filter=smooth\n", "IntegerScale=0\n", "Crt=lottes\n", "Fullscreen=1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(OverlayRun, AltFStepsThroughTheShaderRowsOnOpenGl) {
    OverlayRun run;
    const auto result = run.run({"--frames", "6", "--filter", "hq4x", "--sdl-key-at", "2", "alt+f"}, true);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if (result.err.find("Darstellung ohne Bildfilter") != std::string::npos)
        GTEST_SKIP() << "kein OpenGL 3.3: " << result.err;
    EXPECT_NE(run.settingsText().find("Filter=scalefx\n"), std::string::npos) << run.settingsText();
}

TEST(OverlayRun, ShotShowsTheHotspotMarksAndTheToast) {
    OverlayRun run;
    const Picture plain = run.shot({"--frames", "6"});
    const Picture marked = run.shot({"--frames", "6", "--sdl-key-at", "2", "tab", "--sdl-key-at", "3", "alt+d"});
    ASSERT_TRUE(plain && marked);
    // A hidden window is never made full screen, so the picture keeps the window's size.
    ASSERT_EQ(marked->w, 1280);
    ASSERT_EQ(marked->h, 960);

    // Inside the door, near its corner: the orange cell fill over the room.
    const int doorX = 2 * (SyntheticCd::kDoorLeft + 6), doorY = 2 * (SyntheticCd::kDoorTop + 60 + 6);
    const auto before = rgb(*plain, doorX, doorY), after = rgb(*marked, doorX, doorY);
    constexpr std::array<int, 3> kFill{255, 196, 64};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(after[c], before[c] + (kFill[c] - before[c]) * 80 / 255, 6) << "channel " << c;
    EXPECT_NE(after, before);
    // Its name on a dark label in the middle of the door.
    const int midX = SyntheticCd::kDoorLeft + SyntheticCd::kDoorRight;
    const int midY = SyntheticCd::kDoorTop + SyntheticCd::kDoorBottom + 120;
    EXPECT_GT(brightPixels(*marked, midX - 40, midY - 10, midX + 40, midY + 10, 200), 20);
    // The toast in the upper left corner, over the black top strip.
    EXPECT_EQ(brightPixels(*plain, 0, 0, 400, 60, 100), 0);
    EXPECT_GT(brightPixels(*marked, 12, 12, 400, 60, 150), 50);
}

// The toast's time is game time: a key scripted at frame 3 is taken after
// that frame step, the fourth, and its toast shows until kToastMs later, on
// the frame that the game's clock names, however long the frames take.
TEST(OverlayRun, TheToastEndsOnTheFrameItsGameTimeRunsOut) {
    OverlayRun run;
    const int takenAt = 4 * test::kStepMs;
    const int firstWithout = int((takenAt + GameOverlay::kToastMs) / test::kStepMs);
    for (const int frames : {firstWithout - 1, firstWithout}) {
        SCOPED_TRACE(frames);
        const Picture shot = run.shot({"--frames", std::to_string(frames), "--sdl-key-at", "3", "alt+d"});
        ASSERT_TRUE(shot);
        EXPECT_EQ(brightPixels(*shot, 12, 12, 400, 60, 150) > 50, frames < firstWithout);
    }
}

}  // namespace
}  // namespace qzt::overlay_run_test
