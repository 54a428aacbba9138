#include "host/launcher_settings.h"

#include "kit/game_cd_writer.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace qzt {
namespace {

using test::TempDir;

std::string readText(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

LauncherSettings changedSettings() {
    LauncherSettings s;
    s.sources = {"/media/cd1", "C:\\Spiele\\Borkwin CD2.iso"};
    s.common = "/opt/Borkwin/Common";
    s.saveDir = "Spielstände";
    s.subtitles = s.audio3d = s.saveOnClose = s.skipIntro = true;
    s.musicVolume = 0;
    s.sfxVolume = 55;
    s.hotspotKey = false;
    s.display = {"hq4x", "lottes", true, false};
    return s;
}

TEST(LauncherSettings, WriterOutputIsExact) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    ASSERT_TRUE(saveLauncherSettings(path, changedSettings()));
    EXPECT_EQ(readText(path),
              "; Borkwin (Port) \xE2\x80\x93 Startmen\xC3\xBC (docs/LAUNCHER.md)\n"
              "[Launcher]\n"
              "Source1=/media/cd1\n"
              "Source2=C:\\Spiele\\Borkwin CD2.iso\n"
              "Common=/opt/Borkwin/Common\n"
              "SaveDir=Spielst\xC3\xA4nde\n"
              "SubTitles=1\n"
              "Mute=0\n"
              "Audio3D=1\n"
              "MusicVolume=0\n"
              "SfxVolume=55\n"
              "SpeechVolume=100\n"
              "SaveOnClose=1\n"
              "Fullscreen=0\n"
              "SkipIntro=1\n"
              "FixWalkJump=0\n"
              "HotspotKey=0\n"
              "Filter=hq4x\n"
              "Crt=lottes\n"
              "Deband=1\n"
              "IntegerScale=0\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(LauncherSettings, RoundTrip) {
    TempDir dir;
    const auto path = dir / "new" / "folder" / "launcher.ini";  // folders are made
    LauncherSettings loaded;
    for (const LauncherSettings& saved : {changedSettings(), LauncherSettings()}) {
        ASSERT_TRUE(saveLauncherSettings(path, saved));
        ASSERT_TRUE(loadLauncherSettings(path, loaded));
        EXPECT_TRUE(loaded == saved);
    }

    LauncherSettings many;
    for (int i = 1; i <= 20; ++i) many.sources.push_back("cd" + std::to_string(i));
    ASSERT_TRUE(saveLauncherSettings(path, many));
    EXPECT_EQ(readText(path).find("Source17"), std::string::npos);
    ASSERT_TRUE(loadLauncherSettings(path, loaded));
    many.sources.resize(16);
    EXPECT_TRUE(loaded == many);
}

TEST(LauncherSettings, ReadingCorrectsValues) {
    struct Case {
        std::string lines;  // the body of the section
        std::function<void(LauncherSettings&)> expect;
    } cases[] = {
        {"", [](LauncherSettings&) {}},
        {"Source1=\nSource3=/cd\nSource17=/ignored\n", [](LauncherSettings& s) { s.sources = {"/cd"}; }},
        {"MusicVolume=150\nSfxVolume=-5\nSpeechVolume=laut\n", [](LauncherSettings& s) {
             s.musicVolume = 100, s.sfxVolume = 0, s.speechVolume = 0;
         }},
        {"HotspotKey=an\nIntegerScale=\nMute=2\nsubtitles=-1\n", [](LauncherSettings& s) {
             s.hotspotKey = false, s.display.integerScale = false;
             s.mute = s.subtitles = true;
         }},
        {"Filter=XBR\nCrt=\n", [](LauncherSettings&) {}},
        {"Filter=xbrz\nCrt=geom\n", [](LauncherSettings& s) { s.display.filter = "xbrz", s.display.crt = "geom"; }},
        {"Filter=\"sharp\"\nCommon=\"C:\\Borkwin\\Common\"\n", [](LauncherSettings& s) {
             s.display.filter = "sharp";
             s.common = "C:\\Borkwin\\Common";
         }},
        {"SaveDir=" + std::string(5000, 's') + "\n", [](LauncherSettings& s) { s.saveDir = std::string(4095, 's'); }},
        {"Filter=" + std::string(300, 'x') + "\n", [](LauncherSettings&) {}},
    };
    TempDir dir;
    const auto path = dir / "launcher.ini";
    for (const Case& c : cases) {
        dir.write("launcher.ini", "; comment\n[LAUNCHER]\n" + c.lines);
        LauncherSettings expected;
        c.expect(expected);
        LauncherSettings loaded = changedSettings();  // whatever the file lacks goes back to its default
        ASSERT_TRUE(loadLauncherSettings(path, loaded));
        EXPECT_TRUE(loaded == expected) << c.lines.substr(0, 80);
    }
}

TEST(LauncherSettings, BadFilesNeverFail) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    LauncherSettings loaded = changedSettings();
    EXPECT_FALSE(loadLauncherSettings(path, loaded));  // missing: untouched
    EXPECT_TRUE(loaded == changedSettings());
    dir.makeDir("folder.ini");
    EXPECT_FALSE(loadLauncherSettings(dir / "folder.ini", loaded));  // unreadable: untouched
    EXPECT_TRUE(loaded == changedSettings());

    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    dir.write("launcher.ini", binary);
    ASSERT_TRUE(loadLauncherSettings(path, loaded));
    EXPECT_TRUE(loaded == LauncherSettings());

    // A huge file is read only as far as a settings file can reach.
    std::string huge = "[Launcher]\nMusicVolume=50\n;" + std::string(3 << 20, 'x') + "\nSfxVolume=10\n";
    dir.write("launcher.ini", huge);
    ASSERT_TRUE(loadLauncherSettings(path, loaded));
    EXPECT_EQ(loaded.musicVolume, 50);
    EXPECT_EQ(loaded.sfxVolume, 100);
}

TEST(LauncherSettings, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    ASSERT_TRUE(saveLauncherSettings(path, LauncherSettings()));
    const std::string before = readText(path);

    // A full disk, as a file size limit that even root cannot write past.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = saveLauncherSettings(path, changedSettings());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    EXPECT_FALSE(saveLauncherSettings(path / "below-a-file.ini", LauncherSettings()));
}

TEST(DataCheck, CountsTheGameFolders) {
    const DataCheck none = checkDataSources({});
    EXPECT_TRUE(none.unreadable.empty());
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.total, 35);
    EXPECT_EQ(none.missing, std::vector<std::string>(kGameDirs.begin(), kGameDirs.end()));
    EXPECT_FALSE(none.cabFound);

    TempDir dir;
    const std::span<const char* const> all = kGameDirs;
    const auto cd1 = test::writeGameCd(dir / "cd1", all.first(20), true);
    const auto cd2 = test::writeGameCd(dir / "cd2", all.subspan(20), false);
    const std::string bad = pathToUtf8(dir / "nope.txt");
    const DataCheck both = checkDataSources({bad, pathToUtf8(cd1), pathToUtf8(cd2)});
    ASSERT_EQ(both.unreadable.size(), 1u);
    EXPECT_EQ(both.unreadable[0].rfind(bad + ": ", 0), 0u) << both.unreadable[0];
    EXPECT_GT(both.unreadable[0].size(), bad.size() + 2);
    EXPECT_EQ(both.found, 35);
    EXPECT_TRUE(both.missing.empty());
    EXPECT_TRUE(both.cabFound);

    const DataCheck second = checkDataSources({pathToUtf8(cd2)});
    EXPECT_EQ(second.found, 15);
    EXPECT_EQ(second.missing, std::vector<std::string>(all.begin(), all.begin() + 20));
    EXPECT_FALSE(second.cabFound);
}

}  // namespace
}  // namespace qzt
