#include "host/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

namespace qzt::options_test {
namespace {

bool parse(const std::vector<std::string>& args, Options& options) {
    std::vector<const char*> argv{"borkwin"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(Options, ParsesIntoTheRecord) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(Options&)> expect;  // changes from the defaults, besides --cd a
    } cases[] = {
        {{"--cd", "a"}, [](Options&) {}},
        {{"--hidden", "--debug", "--subtitles", "--mute", "--audio3d", "--play", "--no-auto-load", "--save-on-close",
          "--skip-intro", "--fix-walk-jump", "--show-hotspots", "--fullscreen", "--deband", "--no-integer-scale",
          "--cd", "a"},
         [](Options& o) {
             o.hidden = o.debug = o.subtitles = o.mute = o.audio3d = o.play = o.saveOnClose = o.skipIntro = true;
             o.fixWalkJump = o.showHotspots = o.fullscreen = o.deband = o.noIntegerScale = true;
             o.autoLoad = false;
         }},
        {{"--cd", "a", "--common", "c", "--loc", "7", "--scene", "47B", "--mask", "0x3", "--frames", "20",
          "--frame-ms", "0", "--fixed-step", "20", "--dump", "s.ppm", "--exe", "B.exe", "--font", "f.ttf", "--mouse",
          "1", "2", "--click", "3", "4", "--walk", "5", "6", "--hint", "04_006_A", "--music-vol", "150", "--sfx-vol", "-5",
          "--speech-vol", "50", "--audio-dump", "a.wav", "--save-dir", "saves", "--load", "x.qzt", "--filter", "XBR",
          "--crt", "geom", "--renderer", "GL", "--shot", "w.bmp"},
         [](Options& o) {
             o.common = "c";
             o.loc = 7;
             o.scene = "47B";
             o.mask = 3;
             o.frames = 20;
             o.frameMs = 0;
             o.fixedStepMs = 20;
             o.dump = "s.ppm";
             o.exe = "B.exe";
             o.font = "f.ttf";
             o.mouseX = 1, o.mouseY = 2, o.clickX = 3, o.clickY = 4, o.walkX = 5, o.walkY = 6;
             o.hint = "04_006_A";
             o.musicVol = 150, o.sfxVol = -5, o.speechVol = 50;  // the sound code clamps them
             o.audioDump = "a.wav";
             o.saveDir = "saves";
             o.load = "x.qzt";
             o.filter = "XBR";  // ids are checked when the picture is set up
             o.crt = "geom";
             o.renderer = "GL";
             o.shot = "w.bmp";
         }},
        // Lists append in order; --key-at's value takes a base prefix.
        {{"--cd", "a", "--cd", "b.iso", "--click-at", "5", "10", "70", "--click-at", "9", "1", "2", "--items", "3,4",
          "--items", " -2, +7,", "--key-at", "10", "0x70", "--key-at", "11", "112", "--key-at", "3", "040000",
          "--sdl-key-at", "4", "alt+f", "--sdl-key-at", "8", "--x"},
         [](Options& o) {
             o.cds.push_back("b.iso");
             o.clickAt = {{5, 10, 70, false}, {9, 1, 2, false}};
             o.items = {3, 4, -2, 7};
             o.keyAt = {10, 112, 11, 112, 3, 16384};
             o.sdlKeyAt = {{4, "alt+f"}, {8, "--x"}};
         }},
        // The last value wins; switches act in the order given.
        {{"--cd", "a", "--loc", "3", "--loc", "4", "--no-auto-load", "--auto-load", "--filter", "hq2x", "--filter",
          ""},
         [](Options& o) { o.loc = 4; }},
        // A value is taken as it stands, even when it looks like an option.
        {{"--cd", "a", "--scene", "--debug", "--common", "--cd"}, [](Options& o) {
             o.scene = "--debug";
             o.common = "--cd";
         }},
        {{"--cd", "a", "--game", "40", "114", "7"}, [](Options& o) { o.gameLoc = 40, o.gameScene = 114, o.gameOrigin = 7; }},
        {{"--cd", "a", "--game", "40", "114", "--debug"}, [](Options& o) {
             o.gameLoc = 40, o.gameScene = 114;
             o.debug = true;
         }},
        // Numbers read like atoi, saturating; only --mask and --key-at take a base prefix.
        {{"--cd", "a", "--loc", "x", "--frames", " 12abc", "--frame-ms", "0x10", "--music-vol", "99999999999",
          "--sfx-vol", "-99999999999", "--mask", "010"},
         [](Options& o) {
             o.loc = 0, o.frames = 12, o.frameMs = 0;
             o.musicVol = INT_MAX, o.sfxVol = INT_MIN;
             o.mask = 8;
         }},
        {{"--cd", "a", "--mask", "99999999999", "--key-at", "1", "-0x10"}, [](Options& o) {
             o.mask = UINT32_MAX;
             o.keyAt = {1, -16};
         }},
    };
    for (const Case& c : cases) {
        Options expected;
        expected.cds = {"a"};
        c.expect(expected);
        Options parsed;
        EXPECT_TRUE(parse(c.args, parsed)) << c.args.back();
        EXPECT_TRUE(parsed == expected) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--debug"},  // a command line always needs a data source
        {"--cd"},
        {"--cd", "a", "--loc"},
        {"--cd", "a", "--mouse", "1"},
        {"--cd", "a", "--click-at", "1", "2"},
        {"--cd", "a", "--game", "40"},
        {"--cd", "a", "--game", "40", "114", "-1"},  // -1 is then read as an option
        {"--cd", "a", "--items", "3,x"},
        {"--cd", "a", "--items", "3,,4"},
        {"--cd", "a", "--items", " "},
        {"--cd", "a", "bare"},
        {"--cd", "a", "-cd", "b"},
        {"--cd", "a", "--CD", "b"},
        {"--cd", "a", "--cd=b"},
        {"--cd", "a", "--hid"},
    };
    for (const auto& args : cases) {
        Options options;
        EXPECT_FALSE(parse(args, options)) << ::testing::PrintToString(args);
    }
}

// A frame step mixes its game time of sound: a step is at most a second, 0
// is the wall clock, and anything that is not such a number is a usage error
// rather than the wall clock in disguise.
TEST(Options, FixedStepIsUpToASecond) {
    const struct {
        const char* value;
        std::optional<int> stepMs;  // none: a usage error
    } cases[] = {
        {"0", 0},
        {"20", 20},
        {"1000", 1000},
        {"0015", 15},
        {"1001", std::nullopt},
        {"1000000", std::nullopt},
        {"2147483647", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"20ms", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto& c : cases) {
        Options options;
        EXPECT_EQ(parse({"--cd", "a", "--fixed-step", c.value}, options), c.stepMs.has_value()) << c.value;
        if (c.stepMs) {
            EXPECT_EQ(options.fixedStepMs, *c.stepMs) << c.value;
        }
    }
}

}  // namespace
}  // namespace qzt::options_test
