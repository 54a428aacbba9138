// The scene viewer end to end with the OpenGL presenter (Mesa through SDL's
// offscreen driver): the window picture of --shot against the --dump frame,
// the picture settings of "launcher.ini" and of the command line, and every
// picture filter on the synthetic pattern room, each checked for what it is
// for. With QZT_FILTER_SHOTS set to a folder, every window picture is copied
// there as a BMP, to be looked at.
#include "kit/filter_measures.h"
#include "kit/frame_pictures.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qzt::viewer_gl_test {
namespace {

using test::RgbaPicture;
using test::SyntheticCd;
using test::TempDir;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using Shot = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The window is 1280x960, so with whole-number scaling every frame pixel is a
// 2x2 block and the room starts at window row 120.
constexpr int kScale = 2;
constexpr int kRoomTop = 60 * kScale;

struct GlViewer {
    TempDir home;
    TempDir cd;
    GlViewer() {
        SyntheticCd::write(cd.path());
        SyntheticCd::writePatternRoom(cd.path());
    }

    std::filesystem::path settingsFile() const { return home / "BorkwinNativ" / "launcher.ini"; }

    test::ProgramResult run(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"--cd", pathToUtf8(cd.path()), "--hidden", "--mute", "--frames", "3"};
        all.insert(all.end(), test::kFixedStep.begin(), test::kFixedStep.end());
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        // Mesa leaves its allocations behind when it is unloaded, so the child
        // runs without LeakSanitizer's check at exit; the rest of ASan stays on.
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"SDL_VIDEO_DRIVER", "offscreen"},
                       {"ASAN_OPTIONS", asan}};
        options.timeoutSeconds = 120;
        return test::runProgram(all, options);
    }

    // The window picture of the room given (default the pattern room) with
    // the picture options given; null, with a failure or a skip, when there is none.
    Shot shot(const std::string& name, std::vector<std::string> args,
              const std::string& scene = SyntheticCd::kPatternScene) const {
        const std::filesystem::path file = home / (name + ".bmp");
        args.insert(args.end(), {"--scene", scene, "--shot", pathToUtf8(file)});
        const test::ProgramResult result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (result.err.find("Darstellung ohne Bildfilter") != std::string::npos) {
            ADD_FAILURE() << "kein OpenGL: " << result.err;
            return nullptr;
        }
        EXPECT_EQ(result.err.find("Bildfilter"), std::string::npos) << result.err;
        if (const char* folder = std::getenv("QZT_FILTER_SHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(file, std::filesystem::path(folder) / (name + ".bmp"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
        Shot loaded(SDL_LoadBMP(pathToUtf8(file).c_str()));
        if (!loaded) {
            ADD_FAILURE() << name << ": " << SDL_GetError();
            return nullptr;
        }
        Shot bytes(SDL_ConvertSurface(loaded.get(), SDL_PIXELFORMAT_ABGR8888));
        EXPECT_TRUE(bytes && bytes->w == 1280 && bytes->h == 960) << name;
        if (!bytes || bytes->w != 1280 || bytes->h != 960) return nullptr;
        return bytes;
    }
};

// A part of the pattern room as the window shows it.
RgbaPicture part(const Shot& shot, const Rect& room) {
    return test::pictureOf(shot.get(), room.left * kScale, kRoomTop + room.top * kScale,
                           (room.right - room.left) * kScale, (room.bottom - room.top) * kScale);
}

// The inner half of a part, away from the neighbouring patterns.
Rect inner(const Rect& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    return {r.left + w / 4, r.top + h / 4, r.right - w / 4, r.bottom - h / 4};
}

// The sun of the room picture, yellow, three quarters across and a fifth down.
void expectRoomShown(const Shot& shot, const std::string& name) {
    const RgbaPicture room = part(shot, SyntheticCd::kRoomPicture);
    ASSERT_GT(room.width, 0) << name;
    const int x = room.width * 3 / 4, y = room.height / 5;
    EXPECT_GT(room.channel(x, y, 0), 150) << name;
    EXPECT_LT(room.channel(x, y, 2), room.channel(x, y, 0) - 60) << name;
}

TEST(ViewerGl, PlainShotIsTheDumpScaledTwice) {
    GlViewer viewer;
    const struct {
        const char* name;
        std::vector<std::string> picture;
    } cases[] = {{"plain-integer", {"--filter", "original"}}, {"plain-fill", {"--no-integer-scale"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path dump = viewer.home / "frame.ppm";
        std::vector<std::string> args = c.picture;
        args.insert(args.end(), {"--dump", pathToUtf8(dump)});
        // The room with its layers and animation, so that the frame holds more than full colours.
        const Shot shot = viewer.shot(c.name, args, "7A");
        ASSERT_TRUE(shot);
        const auto ppm = readFile(dump);
        ASSERT_TRUE(ppm);
        int width = 0, height = 0;
        const std::vector<uint16_t> frame = test::frameOfPpm(*ppm, &width, &height);
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        EXPECT_EQ(test::upscaleDifferences(shot.get(), frame, width, height, 0, 0, kScale), 0);
    }
}

TEST(ViewerGl, LauncherSettingsActUnlessTheCommandLineNamesItsOwn) {
    GlViewer viewer;
    const std::string file =
        "; Borkwin (Port) \xE2\x80\x93 Startmen\xC3\xBC (docs/LAUNCHER.md)\n[Launcher]\nFilter=smooth\nCrt=off\n";
    test::writeHostFile(viewer.settingsFile(), std::vector<uint8_t>(file.begin(), file.end()));

    const Shot fromFile = viewer.shot("settings-file", {});
    const Shot fromCommandLine = viewer.shot("settings-command-line", {"--filter", "original"});
    ASSERT_TRUE(fromFile && fromCommandLine);
    EXPECT_LT(test::crispShare(part(fromFile, inner(SyntheticCd::kChecker))), 0.5);
    EXPECT_GT(test::crispShare(part(fromCommandLine, inner(SyntheticCd::kChecker))), 0.99);
    // The command line's choice holds for its run only: the file stays as it was.
    const auto after = readFile(viewer.settingsFile());
    ASSERT_TRUE(after);
    EXPECT_EQ(std::string(after->begin(), after->end()), file);
}

TEST(ViewerGl, CheckerboardStaysCrispOnlyWithoutBlur) {
    GlViewer viewer;
    const struct {
        const char* filter;
        bool crisp;
    } cases[] = {{"original", true}, {"sharp", true}, {"smooth", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const Shot shot = viewer.shot(c.filter, {"--filter", c.filter});
        ASSERT_TRUE(shot);
        expectRoomShown(shot, c.filter);
        const double share = test::crispShare(part(shot, inner(SyntheticCd::kChecker)));
        if (c.crisp) EXPECT_GT(share, 0.99);
        else EXPECT_LT(share, 0.5);
    }
}

TEST(ViewerGl, EdgeScalersStraightenTheStaircases) {
    GlViewer viewer;
    const Shot nearest = viewer.shot("stairs-original", {"--filter", "original"});
    const Shot bilinear = viewer.shot("stairs-smooth", {"--filter", "smooth"});
    ASSERT_TRUE(nearest && bilinear);
    const Rect stairs[] = {SyntheticCd::kStairs1, SyntheticCd::kStairs2};
    for (const char* filter : {"xbr", "xbrz", "hq2x", "hq4x", "scalefx"}) {
        SCOPED_TRACE(filter);
        const Shot shot = viewer.shot(filter, {"--filter", filter});
        ASSERT_TRUE(shot);
        expectRoomShown(shot, filter);
        for (const Rect& r : stairs) {
            SCOPED_TRACE(r.left);
            const double before = test::wobble(test::edgeRows(part(nearest, r), kScale));
            EXPECT_GT(before, 0.2);
            EXPECT_LT(test::wobble(test::edgeRows(part(shot, r), kScale)), 0.6 * before);
            // Smoother not by blurring: the edge stays narrower than bilinear draws it.
            EXPECT_LT(test::edgeWidth(part(shot, r)), 0.7 * test::edgeWidth(part(bilinear, r)));
        }
    }

    // FSR reconstructs the edge: softer than nearest, sharper than bilinear.
    const Shot fsr = viewer.shot("fsr", {"--filter", "fsr"});
    ASSERT_TRUE(fsr);
    expectRoomShown(fsr, "fsr");
    const double width = test::edgeWidth(part(fsr, SyntheticCd::kStairs1));
    EXPECT_GT(width, 0.0);
    EXPECT_LT(width, 0.7 * test::edgeWidth(part(bilinear, SyntheticCd::kStairs1)));
}

TEST(ViewerGl, CrtFiltersDarkenScanlineRows) {
    GlViewer viewer;
    const Shot plain = viewer.shot("grey-original", {"--filter", "original"});
    ASSERT_TRUE(plain);
    EXPECT_GT(test::scanlineContrast(part(plain, inner(SyntheticCd::kGrey)), kScale), 0.99);
    for (const char* crt : {"lottes", "geom"}) {
        SCOPED_TRACE(crt);
        // The CRT simulation replaces the scaler, whatever it is.
        const Shot shot = viewer.shot(std::string("crt-") + crt, {"--filter", "hq2x", "--crt", crt});
        ASSERT_TRUE(shot);
        expectRoomShown(shot, crt);
        const RgbaPicture grey = part(shot, inner(SyntheticCd::kGrey));
        EXPECT_LT(test::scanlineContrast(grey, kScale), 0.85);
        // The lit rows still show the picture, not a dim copy of it.
        double brightest = 0;
        for (int y = 0; y < kScale; ++y) brightest = std::max(brightest, grey.luma(grey.width / 2, grey.height / 2 + y));
        EXPECT_GT(brightest, 0.3);
    }
}

TEST(ViewerGl, DebandingMeltsTheStepsOfTheGradient) {
    GlViewer viewer;
    const Shot banded = viewer.shot("gradient-original", {"--filter", "original"});
    const Shot smooth = viewer.shot("gradient-deband", {"--filter", "original", "--deband"});
    ASSERT_TRUE(banded && smooth);
    expectRoomShown(smooth, "deband");
    const Rect gradient = inner(SyntheticCd::kGradient);
    const double before = test::stepsPerRow(part(banded, gradient));
    EXPECT_GT(before, 3.0);
    EXPECT_LT(test::stepsPerRow(part(smooth, gradient)), before / 4);
    // Detail far above the threshold is kept.
    EXPECT_GT(test::crispShare(part(smooth, inner(SyntheticCd::kChecker))), 0.99);
}

}  // namespace
}  // namespace qzt::viewer_gl_test
