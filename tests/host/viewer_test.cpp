// The scene viewer end to end on the synthetic CD: its summary, the events
// that clicks fire, and the pixels of the screen dump.
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qzt::viewer_test {
namespace {

using test::runProgram;
using test::SyntheticCd;
using test::TempDir;

// The dummy video driver gives the plain renderer without loading Mesa, whose
// driver leaks would fail every run under LeakSanitizer.
struct Viewer {
    TempDir home;
    TempDir cd;
    explicit Viewer(bool walkingHero = false) { SyntheticCd::write(cd.path(), true, walkingHero); }

    test::ProgramResult run(std::vector<std::string> args) const {
        std::vector<std::string> all = {"--cd", pathToUtf8(cd.path()), "--hidden", "--renderer", "sdl"};
        all.insert(all.end(), test::kFixedStep.begin(), test::kFixedStep.end());
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                       {"SDL_VIDEO_DRIVER", "dummy"}, {"SDL_AUDIO_DRIVER", "dummy"}};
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
    EXPECT_NE(result.err.find("Ereignis 4 Typ 0x0B Tuer Eine T\xC3\xBCr\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Ereignis 1000 Typ 0x16  \n"), std::string::npos) << result.err;
    // Neither --exe nor --common: nothing to read the cursors from, said so.
    EXPECT_NE(result.err.find("Zeiger: keine Borkwin.exe angegeben (--exe oder --common) – Systemzeiger\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("Zeiger:  nicht lesbar"), std::string::npos) << result.err;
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
    ASSERT_EQ(viewer.run({"--frames", "60", "--fixed-step", "5", "--dump", pathToUtf8(later)}).exitCode, 0);
    const int fx = SyntheticCd::kFireX + 4, fy = SyntheticCd::kFireY + 64;
    EXPECT_NE(pixel(*readFile(early), fx, fy), pixel(*readFile(later), fx, fy));
}

TEST(Viewer, MissingSceneAndWildClicks) {
    Viewer viewer;
    auto result = viewer.run({"--scene", "99Z", "--frames", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Szene 99Z nicht geladen: 99Z.szn nicht gefunden\n"), std::string::npos) << result.err;
    // Points far outside the frame reach the scene unchanged and must hit nothing.
    result = viewer.run({"--frames", "4", "--click-at", "1", "-100000", "-5", "--click-at", "2", "99999", "470",
                         "--click-at", "3", "639", "100000", "--mouse", "-7", "9999"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

uint32_t le32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes.at(at)) | uint32_t(bytes.at(at + 1)) << 8 | uint32_t(bytes.at(at + 2)) << 16 |
           uint32_t(bytes.at(at + 3)) << 24;
}

// The RMS level of consecutive 50 ms stretches of a dump's samples.
std::vector<double> stretchLevels(const std::vector<uint8_t>& wav) {
    constexpr size_t kStretch = 22050 / 20 * 2;  // samples, both sides
    std::vector<double> levels;
    for (size_t start = 44; start + 2 * kStretch <= wav.size(); start += 2 * kStretch) {
        double sum = 0;
        for (size_t k = 0; k < kStretch; ++k) {
            const double v = int16_t(uint16_t(wav[start + 2 * k] | wav[start + 2 * k + 1] << 8));
            sum += v * v;
        }
        levels.push_back(std::sqrt(sum / kStretch));
    }
    return levels;
}

// The dummy audio device runs the callback in real time; the dump holds what
// it mixed: silence until the walking hero's first step, then the bursts of
// the step sounds with silence between them. On the wall clock, as this
// measures the device's real-time output.
TEST(Viewer, SoundDumpHearsTheSteps) {
    Viewer viewer(true);
    const auto dump = viewer.home / "ton.wav";
    const auto started = std::chrono::steady_clock::now();
    const auto result = viewer.run({"--fixed-step", "0", "--frames", "400", "--frame-ms", "5", "--walk", "560", "300",
                                    "--audio-dump", pathToUtf8(dump)});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto wav = readFile(dump);
    ASSERT_TRUE(wav);
    ASSERT_GE(wav->size(), 44u);
    const uint32_t n = le32At(*wav, 40);
    EXPECT_EQ(wav->size(), 44u + n);
    EXPECT_EQ(n % 4, 0u) << "whole stereo frames";
    EXPECT_EQ(std::string(wav->begin(), wav->begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav->begin() + 8, wav->begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32At(*wav, 4), n + 36);
    EXPECT_EQ(le32At(*wav, 16), 16u);
    EXPECT_EQ(le32At(*wav, 20), 1u | 2u << 16) << "PCM, two channels";
    EXPECT_EQ(le32At(*wav, 24), 22050u);
    EXPECT_EQ(le32At(*wav, 28), 88200u);
    EXPECT_EQ(le32At(*wav, 32), 4u | 16u << 16) << "4 bytes a frame, 16 bits";
    EXPECT_EQ(std::string(wav->begin() + 36, wav->begin() + 40), "data");
    // In real time: no more than the run lasted, and at least the 2 s of its frames.
    EXPECT_LE(n / 88200.0, seconds + 0.5);
    EXPECT_GE(n / 88200.0, 1.5);

    const std::vector<double> levels = stretchLevels(*wav);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), 0) << "nothing sounds before the walk";
    int bursts = 0;
    double loudest = 0;
    for (size_t i = 1; i < levels.size(); ++i) {
        bursts += levels[i] > 0 && levels[i - 1] == 0;
        loudest = std::max(loudest, levels[i]);
    }
    EXPECT_GE(bursts, 2) << "a step every 600 ms, with silence between";
    EXPECT_NEAR(loudest, SyntheticCd::kStepAmplitude, 1) << "a square wave at full level, not positional";

    // Muted, the dump is the bare header.
    const auto muted = viewer.home / "stumm.wav";
    ASSERT_EQ(viewer.run({"--frames", "3", "--mute", "--audio-dump", pathToUtf8(muted)}).exitCode, 0);
    const auto bare = readFile(muted);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->size(), 44u);
    EXPECT_EQ(le32At(*bare, 40), 0u);
}

// On the game's clock the frame steps mix the sound: a run of N frames of
// S ms dumps exactly N x S ms of it, the walk's steps in it, and the same
// arguments give the same sound and the same lines.
TEST(Viewer, OnTheGameClockTheSoundDumpHoldsTheFramesTime) {
    Viewer viewer(true);
    constexpr int kFrames = 400, kStepMs = 5;
    std::vector<std::vector<uint8_t>> wavs;
    std::vector<std::string> lines;
    for (const char* name : {"eins.wav", "zwei.wav"}) {
        const auto dump = viewer.home / name;
        const auto result = viewer.run({"--frames", std::to_string(kFrames), "--fixed-step", std::to_string(kStepMs),
                                        "--walk", "560", "300", "--debug", "--audio-dump", pathToUtf8(dump)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto wav = readFile(dump);
        ASSERT_TRUE(wav && wav->size() >= 44u);
        wavs.push_back(*wav);
        lines.push_back(result.err);
    }
    EXPECT_EQ(le32At(wavs[0], 40), uint32_t(kFrames * kStepMs * 22050 / 1000 * 4));
    EXPECT_TRUE(wavs[0] == wavs[1]) << "the second run sounds otherwise";
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("[debug] Ende nach " + std::to_string(kFrames) + " Bildern\n"), std::string::npos)
        << lines[0];
    const std::vector<double> levels = stretchLevels(wavs[0]);
    int bursts = 0;
    for (size_t i = 1; i < levels.size(); ++i) bursts += levels[i] > 0 && levels[i - 1] == 0;
    EXPECT_GE(bursts, 2) << "a step every 600 ms, with silence between";
}

}  // namespace
}  // namespace qzt::viewer_test
