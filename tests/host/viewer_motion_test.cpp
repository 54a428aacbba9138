// The scene viewer end to end in the motion room of the synthetic CD: the AVI
// film plays, a floor click or --walk walks the hero, and --debug prints its
// lines. Dumps of runs of different lengths show what moved.
#include "kit/avi_writer.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "media/surface565.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qzt::viewer_motion_test {
namespace {

using test::runProgram;
using test::SyntheticCd;
using test::TempDir;

// The dummy video driver gives the plain renderer without loading Mesa, whose
// driver leaks would fail every run under LeakSanitizer.
struct MotionViewer {
    TempDir home;
    TempDir cd;
    MotionViewer() {
        SyntheticCd::write(cd.path());
        SyntheticCd::writeMotionRoom(cd.path());
    }

    test::ProgramResult run(std::vector<std::string> args) const {
        std::vector<std::string> all = {"--cd", pathToUtf8(cd.path()), "--hidden", "--renderer", "sdl",
                                        "--scene", SyntheticCd::kMotionScene};
        all.insert(all.end(), test::kFixedStep.begin(), test::kFixedStep.end());
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEO_DRIVER", "dummy"}};
        return runProgram(all, options);
    }
    // A run that ends with a screen dump; the dump's bytes.
    std::vector<uint8_t> dump(std::vector<std::string> args, const char* name, std::string* err = nullptr) const {
        const auto path = home / name;
        args.insert(args.end(), {"--dump", pathToUtf8(path)});
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (err) *err = result.err;
        auto bytes = readFile(path);
        EXPECT_TRUE(bytes && bytes->size() == 15u + 640 * 480 * 3);
        return bytes && bytes->size() == 15u + 640 * 480 * 3 ? *bytes : std::vector<uint8_t>(15 + 640 * 480 * 3);
    }
};

struct Pixel {
    int r, g, b;
};

Pixel pixel(const std::vector<uint8_t>& ppm, int x, int y) {
    const size_t at = 15 + (static_cast<size_t>(y) * 640 + x) * 3;
    return {ppm.at(at), ppm.at(at + 1), ppm.at(at + 2)};
}

// The film frame (modulo 32) shown at a film pixel, -1 when none fits.
int filmFrameAt(const std::vector<uint8_t>& ppm, int filmX, int filmY) {
    const Pixel p = pixel(ppm, SyntheticCd::kFilmX + filmX, SyntheticCd::kFilmY + filmY + 60);
    const uint16_t shown = rgb565(uint8_t(p.r), uint8_t(p.g), uint8_t(p.b));
    for (int n = 0; n < 32; ++n) {
        const auto c = test::numberedColour(n, filmX, filmY, SyntheticCd::kFilmRedStep);
        if (rgb565(c.r, c.g, c.b) == shown) return n;
    }
    return -1;
}

// Left and right frame columns of the hero's figure (red and blue full) in
// the rows of his body, or (-1, -1) when he is nowhere.
std::pair<int, int> heroColumns(const std::vector<uint8_t>& ppm) {
    int left = -1, right = -1;
    const int top = SyntheticCd::kMotionHeroFootY - 162 + SyntheticCd::kHeroBodyTop + 60;
    for (int y = top; y < SyntheticCd::kMotionHeroFootY + 60; ++y)
        for (int x = 0; x < 640; ++x) {
            const Pixel p = pixel(ppm, x, y);
            if (p.r < 248 || p.b < 248) continue;
            if (left < 0 || x < left) left = x;
            right = std::max(right, x);
        }
    return {left, right};
}

TEST(ViewerMotion, FilmLayerPlaysItsFrames) {
    MotionViewer viewer;
    std::string err;
    const auto early = viewer.dump({"--frames", "1"}, "early.ppm", &err);
    EXPECT_NE(err.find("LOC01/7B: 1 animierte Ebenen, 0 nicht unterstützt, "), std::string::npos) << err;
    const auto later = viewer.dump({"--frames", "40"}, "later.ppm");
    // Every probe of the film shows one whole numbered frame; the later run,
    // 0.8 s of game time on, shows a later one (the film runs 10 s).
    const std::pair<int, int> probes[] = {{10, 10}, {50, 40}, {SyntheticCd::kFilmW - 1, SyntheticCd::kFilmH - 1}};
    const int first = filmFrameAt(early, 10, 10), next = filmFrameAt(later, 10, 10);
    for (const auto& [x, y] : probes) {
        EXPECT_EQ(filmFrameAt(early, x, y), first) << x << "," << y;
        EXPECT_EQ(filmFrameAt(later, x, y), next) << x << "," << y;
    }
    EXPECT_GE(first, 0);
    EXPECT_GT(next, first);
    // Nothing of the film beside its rectangle: the background's ramp is there.
    const Pixel beside = pixel(later, SyntheticCd::kFilmX + SyntheticCd::kFilmW + 2, SyntheticCd::kFilmY + 70);
    EXPECT_EQ(beside.g, 65);
    EXPECT_EQ(beside.b, 0);
}

// A run of N frames of S ms ends N x S ms of game time in, however long its
// frames take: runs of one length cut into frames of different steps show
// the same film frame, and a run whole windows of the scene's rates (200 ms)
// longer shows the film's frames of that time on.
TEST(ViewerMotion, TheFilmKeepsToTheFramesTimesTheStep) {
    MotionViewer viewer;
    constexpr int kReferenceMs = 800;
    const int reference = filmFrameAt(viewer.dump({"--frames", "40", "--fixed-step", "20"}, "reference.ppm"), 10, 10);
    ASSERT_GE(reference, 0);
    const struct {
        int frames, step;
    } cases[] = {{80, 10}, {160, 5}, {800, 1}, {50, 20}, {100, 10}, {60, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.step << " ms");
        const auto ppm = viewer.dump(
            {"--frames", std::to_string(c.frames), "--fixed-step", std::to_string(c.step)}, "run.ppm");
        const int filmFramesOn = (c.frames * c.step - kReferenceMs) * SyntheticCd::kFilmFps / 1000;
        EXPECT_EQ(filmFrameAt(ppm, 10, 10), reference + filmFramesOn);
    }
}

TEST(ViewerMotion, HalfHeightFilmBackgroundPlaysInTheRoomTop) {
    MotionViewer viewer;
    // Both runs past the film's first frames, which come late; the later one
    // 40 frames on.
    constexpr int kEarlyFrames = 40, kLaterFrames = 80;
    const auto early =
        viewer.dump({"--scene", SyntheticCd::kFilmScene, "--frames", std::to_string(kEarlyFrames)}, "early.ppm");
    const auto later =
        viewer.dump({"--scene", SyntheticCd::kFilmScene, "--frames", std::to_string(kLaterFrames)}, "later.ppm");
    // Probes away from the wrap of the pattern, which the lossy codec blurs.
    int redGain = 0, probes = 0;
    for (int y : {10, 100, 170})
        for (int x : {20, 300, 600}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const Pixel a = pixel(early, x, y + 60), b = pixel(later, x, y + 60);
            for (const Pixel& p : {a, b}) {
                EXPECT_NEAR(p.g, y * 4 % 256, 12);
                EXPECT_NEAR(p.b, x * 4 % 256, 12);
            }
            redGain += b.r - a.r;
            ++probes;
        }
    // 0.8 s of game time at ten film frames a second: eight frames of four
    // red steps each (one probe near an edge of the codec's blocks blurs).
    const double filmFrames = (kLaterFrames - kEarlyFrames) * test::kStepMs * SyntheticCd::kFilmFps / 1000.0;
    EXPECT_NEAR(double(redGain) / probes, filmFrames * SyntheticCd::kWideRedStep, 2);
    // Unscaled: the lower half of the room stays black.
    for (int y : {180, 260, 359})
        for (int x : {0, 320, 639}) EXPECT_EQ(pixel(later, x, y + 60).g + pixel(later, x, y + 60).r, 0) << x << "," << y;
}

TEST(ViewerMotion, FloorClickOrWalkMovesTheHero) {
    MotionViewer viewer;
    const int goalX = 520;
    const int startLeft = SyntheticCd::kMotionHeroFootX - 55 + SyntheticCd::kHeroBodyLeft;
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"click", {"--click-at", "2", std::to_string(goalX), std::to_string(SyntheticCd::kMotionHeroFootY + 60)}},
        {"walk", {"--walk", std::to_string(goalX), std::to_string(SyntheticCd::kMotionHeroFootY)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The viewer shows no character until it walks; the walk enables him.
        std::vector<std::pair<int, int>> columns;
        std::vector<std::vector<uint8_t>> dumps;
        for (const char* frames : {"20", "80"}) {
            std::vector<std::string> args = {"--frames", frames};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string err;
            dumps.push_back(viewer.dump(args, "walked.ppm", &err));
            columns.push_back(heroColumns(dumps.back()));
            EXPECT_NE(err.find("Figur 0: Held Typ 0 Fuß (120, 330) Z 128 Zoom 100.0 Richtung 0 Kopf nein\n"),
                      std::string::npos)
                << err;
        }
        // From his place towards the goal, never past it, a body of 30 columns.
        for (const auto& [left, right] : columns) {
            EXPECT_GE(left, startLeft);
            EXPECT_LE(right, goalX + 15);
            EXPECT_EQ(right - left + 1, SyntheticCd::kHeroBodyRight - SyntheticCd::kHeroBodyLeft);
        }
        // A second on he has walked further, and the floor shows where he was.
        EXPECT_GT(columns[1].first, columns[0].first + 30);
        const Pixel floor = pixel(dumps[1], columns[0].first, SyntheticCd::kMotionHeroFootY + 60 - 50);
        EXPECT_EQ(floor.g, 65);
        EXPECT_EQ(floor.b, 0);
    }
}

TEST(ViewerMotion, DebugLinesOnlyWithDebug) {
    MotionViewer viewer;
    const std::vector<std::string> click = {"--frames", "4", "--click-at", "2", "520",
                                            std::to_string(SyntheticCd::kMotionHeroFootY + 60)};
    auto args = click;
    args.push_back("--debug");
    auto result = viewer.run(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("[debug] Ausgabe: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("[debug] Klick 520,390 (Szene 520,330) → kein Bereich | Held sichtbar bei 120,330\n"),
              std::string::npos)
        << result.err;

    result = viewer.run(click);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("[debug]"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::viewer_motion_test
