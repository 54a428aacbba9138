// End to end through the real binary: exit codes, the usage text, where
// the output goes, and the start on a video driver without OpenGL.
#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
extern "C" {
#include <libavformat/version_major.h>
#include <libavutil/macros.h>
}

#include <set>

namespace qzt::run_test {
namespace {

using test::ProgramOptions;
using test::runProgram;
using test::TempDir;

constexpr std::string_view kExpectedUsage =
    "borkwin --cd <Ordner|.iso|.cue> [--cd \xE2\x80\xA6] [--common <Ordner>]\n"
    "          [--loc <n>] [--scene <Name>] [--mask <n>]\n"
    "          [--frames <n>] [--frame-ms <n>] [--fixed-step <0-1000 ms>] [--dump <datei.ppm>] [--hidden] [--debug]\n"
    "          [--exe <Borkwin.exe>] [--font <datei.ttf>] [--mouse <x> <y>] [--click <x> <y>] "
    "[--click-at <bild> <x> <y>] [--walk <x> <y>]\n"
    "          [--items <id,id,\xE2\x80\xA6>] [--hint <HLP-Name, z. B. 04_006_A>]\n"
    "          [--game <Schauplatz> <Szene> [<Herkunftsszene>] (Intro: --game 40 114)] [--subtitles]\n"
    "          [--mute] [--music-vol <0-100>] [--sfx-vol <0-100>] [--speech-vol <0-100>]\n"
    "          [--audio3d] [--audio-dump <datei.wav>]\n"
    "          [--play] [--auto-load|--no-auto-load] [--save-on-close] [--save-dir <Ordner>] "
    "[--key-at <bild> <vk>]\n"
    "          [--load <spielstand.qzt>] [--skip-intro] [--fix-walk-jump] [--show-hotspots] [--fullscreen]\n"
    "          [--filter <original|smooth|sharp|fsr|xbr|xbrz|hq2x|hq4x|scalefx>] [--crt <off|lottes|geom>]\n"
    "          [--deband] [--no-integer-scale] [--renderer <gl|sdl>] [--shot <fenster.bmp>] "
    "[--sdl-key-at <bild> <alt+f>]\n"
    "Ohne Argumente: Startmen\xC3\xBC (Datenquelle, Spielst\xC3\xA4nde, Optionen; docs/LAUNCHER.md)\n";

// Every run gets its own user data folder and can never wait on a message box.
ProgramOptions isolated(const TempDir& home, bool closeStdout = false) {
    ProgramOptions options;
    options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEO_DRIVER", "dummy"}};
    options.closeStdout = closeStdout;
    return options;
}

std::filesystem::path logPath(const TempDir& home) { return home / "BorkwinNativ/borkwin-log.txt"; }

std::string readText(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

TEST(Run, UsageErrorsPrintTheUsageAndExitWith2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--debug"},
        {"--cd", "x", "--loc"},
        {"--cd", "x", "--game", "40", "114", "-1"},
        {"--cd", "x", "unbekannt"},
        {"--cd", "x", "--fixed-step", "1000000"},
    };
    for (const auto& args : cases) {
        TempDir home;
        const auto result = runProgram(args, isolated(home));
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.err, kExpectedUsage);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(logPath(home)));  // a console needs no log
    }
}

TEST(Run, WithoutStdoutTheOutputGoesIntoTheLog) {
    TempDir home;
    // A previous run's log is replaced, not appended to.
    home.write("BorkwinNativ/borkwin-log.txt", "alter Inhalt\n");
    auto result = runProgram({"--hidden"}, isolated(home, true));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "");  // standard error follows standard output into the file
    EXPECT_EQ(readText(logPath(home)), kExpectedUsage);

    // A folder without the scene: the start fails, and its line lands in the log.
    result = runProgram({"--cd", pathToUtf8(home.path()), "--hidden"}, isolated(home, true));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readText(logPath(home)), "Szene 7A nicht geladen: 7A.szn nicht gefunden\n");
}

// SDL's dummy driver has no OpenGL at all, like a machine without GL drivers.
TEST(Run, WithoutOpenGlThePlainRendererTakesOverUnlessGlWasAskedFor) {
    TempDir cd, shots;
    test::SyntheticCd::write(cd.path());
    const std::string source = pathToUtf8(cd.path());
    const std::string shot = pathToUtf8(shots / "menu");
    const std::string fallback = " – Darstellung ohne Bildfilter\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> lines;
    } cases[] = {
        // No arguments: the start menu, which quits after its screenshots.
        {{}, 0, {"OpenGL-Fenster nicht möglich: "}},
        {{"--cd", source, "--hidden", "--frames", "2", "--fixed-step", "20"},
         0,
         {"OpenGL-Fenster nicht möglich: ", "LOC01/7A: 1 animierte Ebenen"}},
        {{"--cd", source, "--hidden", "--frames", "2", "--fixed-step", "20", "--renderer", "gl"},
         1,
         {"Fenster mit OpenGL nicht möglich (--renderer gl): "}},
    };
    for (const Case& c : cases) {
        TempDir home;
        ProgramOptions options = isolated(home);
        options.env.emplace_back("SDL_AUDIO_DRIVER", "dummy");
        options.env.emplace_back("QZT_LAUNCHER_SHOT", shot);
        const auto result = runProgram(c.args, options);
        const std::string args = ::testing::PrintToString(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << args << result.err;
        for (const std::string& line : c.lines) EXPECT_NE(result.err.find(line), std::string::npos) << args << result.err;
        EXPECT_EQ(result.err.find(fallback) != std::string::npos, c.exitCode == 0) << args << result.err;
    }
    // The start menu's first frame was drawn: more than one colour in it.
    SDL_Surface* loaded = SDL_LoadBMP((shot + "-0.bmp").c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* picture = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_ABGR8888);
    SDL_DestroySurface(loaded);
    ASSERT_NE(picture, nullptr);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->h; y += 4) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            static_cast<size_t>(y) * picture->pitch);
        for (int x = 0; x < picture->w; x += 4) colours.insert(row[x]);
    }
    SDL_DestroySurface(picture);
    EXPECT_GT(colours.size(), 4u);
}

// FFmpeg is loaded at the first video: a machine where it cannot be loaded
// still starts, and a video layer fails as one that cannot be opened.
TEST(Run, WithoutFfmpegTheProgramStartsAndAVideoLayerFailsWithItsReason) {
    TempDir cd, fakeLibraries;
    // Beyond 300 frames the stand-in's animated layer is an AVI file.
    const test::LocationManifest manifest{
        .location = 1, .scenes = {{.name = "S0001", .layers = {{.key = "S0001_Film", .animated = true, .frames = 301}}}}};
    test::writeLocationStandin(manifest, cd.path());
    const std::string library = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
    fakeLibraries.write(library, "");  // found first and refused by the loader
    struct Case {
        bool withFfmpeg;
        std::string line;
    } cases[] = {
        {true, "LOC01/S0001: 1 animierte Ebenen"},
        // With the loader's own reason for the file it found.
        {false, "S0001_Film.AVI nicht geladen: FFmpeg-Bibliothek " + library + " nicht ladbar: " +
                    pathToUtf8(fakeLibraries / library) + ": file too short\n"},
    };
    for (const Case& c : cases) {
        TempDir home;
        ProgramOptions options = isolated(home);
        options.env.emplace_back("SDL_AUDIO_DRIVER", "dummy");
        if (!c.withFfmpeg) options.env.emplace_back("LD_LIBRARY_PATH", pathToUtf8(fakeLibraries.path()));
        const auto result = runProgram(
            {"--cd", pathToUtf8(cd.path()), "--loc", "1", "--scene", "S0001", "--hidden", "--frames", "2", "--fixed-step",
             "20"},
            options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("nicht ladbar") == std::string::npos, c.withFfmpeg) << result.err;
    }
}

}  // namespace
}  // namespace qzt::run_test
