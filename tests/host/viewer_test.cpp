// The scene viewer end to end on the synthetic CD: its summary, the events
// that clicks fire, and the pixels of the screen dump.
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

namespace qzt {
namespace {

using test::runProgram;
using test::SyntheticCd;
using test::TempDir;

// The dummy video driver gives the plain renderer without loading Mesa, whose
// driver leaks would fail every run under LeakSanitizer.
struct Viewer {
    TempDir home;
    TempDir cd;
    Viewer() { SyntheticCd::write(cd.path()); }

    test::ProgramResult run(std::vector<std::string> args) const {
        std::vector<std::string> all = {"--cd", pathToUtf8(cd.path()), "--hidden", "--renderer", "sdl"};
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEO_DRIVER", "dummy"}};
        return runProgram(all, options);
    }
};

// RGB of a frame pixel in a PPM dump.
std::array<int, 3> pixel(const std::vector<uint8_t>& ppm, int x, int y) {
    const size_t at = 15 + (static_cast<size_t>(y) * 640 + x) * 3;
    return {ppm.at(at), ppm.at(at + 1), ppm.at(at + 2)};
}

TEST(Viewer, SummaryAndEventsOfClicks) {
    Viewer viewer;
    const int doorX = (SyntheticCd::kDoorLeft + SyntheticCd::kDoorRight) / 2;
    const int doorY = (SyntheticCd::kDoorTop + SyntheticCd::kDoorBottom) / 2 + 60;
    const auto result = viewer.run({"--frames", "5", "--click-at", "2", std::to_string(doorX), std::to_string(doorY),
                                    "--click-at", "3", "20", "300", "--filter", "xbr"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("LOC01/7A: 1 animierte Ebenen, 0 nicht unterstützt, 4 Bereiche\n"), std::string::npos)
        << result.err;
    // The plain renderer cannot run picture filters; the picture shows unfiltered.
    EXPECT_NE(result.err.find("Bildfilter xBR (lv2): Bildfilter brauchen OpenGL 3.3\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Ereignis 4 Typ 0x0B Tuer Eine T\xFCr\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Ereignis 1000 Typ 0x16  \n"), std::string::npos) << result.err;
}

TEST(Viewer, ScreenDumpShowsTheRoom) {
    Viewer viewer;
    const auto dump = viewer.home / "screen.ppm";
    const auto result = viewer.run({"--frames", "3", "--dump", pathToUtf8(dump)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto ppm = readFile(dump);
    ASSERT_TRUE(ppm);
    ASSERT_EQ(ppm->size(), 15u + 640 * 480 * 3);
    EXPECT_EQ(std::string(ppm->begin(), ppm->begin() + 15), "P6\n640 480\n255\n");
    const int lampX = SyntheticCd::kLampX + SyntheticCd::kLampSize / 2;
    const int lampY = SyntheticCd::kLampY + SyntheticCd::kLampSize / 2 + 60;
    EXPECT_EQ(pixel(*ppm, lampX, lampY), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(*ppm, SyntheticCd::kBoxX + 40, SyntheticCd::kBoxY + 70), (std::array<int, 3>{0, 0, 255}));
    // The near pillar of the depth map hides the box's left columns.
    const auto pillar = pixel(*ppm, SyntheticCd::kBoxX + 5, SyntheticCd::kBoxY + 70);
    EXPECT_EQ(pillar[2], 0);
    EXPECT_EQ(pillar[1], 65);  // 0x40 through RGB565 and back
    // The top strip and the inventory strip stay black without a help icon or items.
    EXPECT_EQ(pixel(*ppm, 320, 30), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(*ppm, 320, 450), (std::array<int, 3>{0, 0, 0}));
}

TEST(Viewer, AnimationFramesChangeOverTime) {
    Viewer viewer;
    const auto early = viewer.home / "early.ppm";
    const auto later = viewer.home / "later.ppm";
    ASSERT_EQ(viewer.run({"--frames", "1", "--dump", pathToUtf8(early)}).exitCode, 0);
    ASSERT_EQ(viewer.run({"--frames", "60", "--frame-ms", "5", "--dump", pathToUtf8(later)}).exitCode, 0);
    const int fx = SyntheticCd::kFireX + 4, fy = SyntheticCd::kFireY + 64;
    EXPECT_NE(pixel(*readFile(early), fx, fy), pixel(*readFile(later), fx, fy));
}

TEST(Viewer, MissingSceneAndWildClicks) {
    Viewer viewer;
    auto result = viewer.run({"--scene", "99Z", "--frames", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Szene 99Z nicht geladen\n"), std::string::npos) << result.err;
    // Points far outside the frame reach the scene unchanged and must hit nothing.
    result = viewer.run({"--frames", "4", "--click-at", "1", "-100000", "-5", "--click-at", "2", "99999", "470",
                         "--click-at", "3", "639", "100000", "--mouse", "-7", "9999"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
}  // namespace qzt
