// The start menu end to end, driven through its environment variables on
// SDL's offscreen driver: the three tab screenshots, a new game handed to the
// start-up, the extraction before the game, and the automation's refusals.
// In a window of the game's own size, in this process.
#include "host/launcher.h"

#include "kit/cab_writer.h"
#include "kit/game_cd_writer.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/scoped_env.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/cab_install.h"
#include "data/file_system.h"
#include "host/launcher_settings.h"
#include "render/presenter.h"
#include "render/ui_layer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>

#include <algorithm>
#include <fstream>

namespace qzt::launcher_test {
namespace {

using test::TempDir;

// A synthetic CD that the data-source check takes as both game CDs.
void writeCompleteCd(const std::filesystem::path& folder) {
    test::SyntheticCd::write(folder);
    test::writeGameCd(folder, kGameDirs, false);
}

void writeSettings(const TempDir& home, const std::string& source, const std::string& common) {
    LauncherSettings settings;
    settings.sources = {source};
    settings.common = common;
    settings.mute = true;
    ASSERT_TRUE(saveLauncherSettings(home / "BorkwinNativ/launcher.ini", settings));
}

// No arguments: the start menu. It draws through OpenGL, whose Mesa drivers
// leave allocations behind that the child's leak check cannot tell apart.
// Without a command line there is no --fixed-step: the games it starts keep
// the wall clock, and these runs end on their first location's line.
test::ProgramResult startMenu(const TempDir& home, std::vector<std::pair<std::string, std::string>> env,
                              std::string terminateOn = {}) {
    test::ProgramOptions options;
    options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())},
                   {"SDL_VIDEO_DRIVER", "offscreen"},
                   {"SDL_AUDIO_DRIVER", "dummy"},
                   {"DISPLAY", ""},
                   {"WAYLAND_DISPLAY", ""},
                   {"ASAN_OPTIONS", "detect_leaks=0"}};
    for (auto& [key, value] : env) {
        const auto same = std::find_if(options.env.begin(), options.env.end(),
                                       [&wanted = key](const auto& entry) { return entry.first == wanted; });
        if (same != options.env.end()) same->second = value;
        else options.env.emplace_back(key, value);
    }
    options.terminateOn = std::move(terminateOn);
    return test::runProgram({}, options);
}

TEST(StartMenu, ShotsOfTheThreeTabsThenQuit) {
    TempDir home, cd, shots;
    writeCompleteCd(cd.path());
    writeSettings(home, pathToUtf8(cd.path()), pathToUtf8(cd / "GAME/COMMONCD"));
    const std::string base = pathToUtf8(shots / "menu");
    const auto result = startMenu(home, {{"QZT_LAUNCHER_SHOT", base}});
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::vector<char> first;
    for (const char* suffix : {"-0.bmp", "-1.bmp", "-2.bmp"}) {
        std::ifstream in(base + suffix, std::ios::binary);
        ASSERT_TRUE(in) << base + suffix;
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(bytes.size(), 1000u);
        EXPECT_EQ(std::string(bytes.data(), 2), "BM");
        // Each tab looks different from the first.
        if (first.empty()) first = bytes;
        else EXPECT_NE(bytes, first) << suffix;
    }
    EXPECT_FALSE(std::filesystem::exists(base + "-3.bmp"));
    // Quitting writes the settings back.
    LauncherSettings settings;
    ASSERT_EQ(loadLauncherSettings(home / "BorkwinNativ/launcher.ini", settings), SettingsLoad::kLoaded);
    EXPECT_EQ(settings.sources, std::vector<std::string>{pathToUtf8(cd.path())});
}

TEST(StartMenu, NewGameAndSavedSlotStartTheGame) {
    TempDir home, cd, shots;
    writeCompleteCd(cd.path());
    const std::string common = pathToUtf8(cd / "GAME/COMMONCD");
    writeSettings(home, pathToUtf8(cd.path()), common);
    test::SaveFields slot;
    slot.name = "Vor der Tür";
    slot.location = 10;
    slot.scene = 38;
    test::writeHostFile(home / "BorkwinNativ/SaveGame03.qzt", test::saveFileBytes(slot));

    struct Case {
        const char* command;
        const char* firstLocation;
    };
    // The first location entered names itself.
    for (const Case& c : {Case{"new", "Schauplatz 40 / Szene 114\n"},
                          Case{"load:3", "Schauplatz 10 / Szene 38\n"}}) {
        const auto result = startMenu(
            home, {{"QZT_LAUNCHER_SHOT", pathToUtf8(shots / "menu")}, {"QZT_LAUNCHER_AUTO", c.command}},
            c.firstLocation);
        EXPECT_EQ(result.exitCode, 0) << c.command << result.err;
        EXPECT_NE(result.err.find(c.firstLocation), std::string::npos) << c.command << result.err;
        // The cursors are looked for beside the Common folder the menu handed over.
        EXPECT_NE(result.err.find("Zeiger: " + common + "/../Borkwin.exe"), std::string::npos) << result.err;
    }
}

TEST(StartMenu, ExtractsFromTheCabinetThenPlays) {
    TempDir home, cd, shots;
    writeCompleteCd(cd.path());
    test::CabContents cabinet;
    cabinet.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    cabinet.files = {test::cabFile("Borkwin.exe", 0, "MZ"), test::cabFile("MUSIK.WAV", 1, "RIFF")};
    cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(cabinet));
    writeSettings(home, pathToUtf8(cd.path()), "");
    const auto install = home / "BorkwinNativ/Install";
    const std::string cursorLine = "Zeiger: " + pathToUtf8(install / "Common") + "/../Borkwin.exe";
    const auto result =
        startMenu(home, {{"QZT_LAUNCHER_SHOT", pathToUtf8(shots / "menu")}, {"QZT_LAUNCHER_AUTO", "new"}},
                  "Schauplatz 40 / Szene 114\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(installComplete(install));
    EXPECT_TRUE(std::filesystem::exists(install / "Common/MUSIK.WAV"));
    EXPECT_NE(result.err.find(cursorLine), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 40 / Szene 114"), std::string::npos) << result.err;
    // The menu extracted; the start-up found the install complete.
    EXPECT_EQ(result.err.find("Entpacke"), std::string::npos) << result.err;
}

TEST(StartMenu, AutomationRefusals) {
    TempDir cd, shots;
    writeCompleteCd(cd.path());
    const std::string shot = pathToUtf8(shots / "menu");
    struct Case {
        const char* command;
        bool validSources;
        bool message;
    };
    for (const Case& c : {Case{"new", false, true}, Case{"load:9", true, false}, Case{"load:", true, false},
                          Case{"spielen", true, false}}) {
        TempDir home;
        writeSettings(home, pathToUtf8(c.validSources ? cd.path() : cd / "fehlt"), pathToUtf8(cd.path()));
        const auto result = startMenu(home, {{"QZT_LAUNCHER_SHOT", shot}, {"QZT_LAUNCHER_AUTO", c.command}});
        EXPECT_EQ(result.exitCode, 0) << c.command << result.err;
        EXPECT_EQ(result.err.find("Startmenü: Datenquelle ungültig\n") != std::string::npos, c.message)
            << c.command << result.err;
        // Nothing of the game was started.
        EXPECT_EQ(result.err.find("Zeiger:"), std::string::npos) << c.command << result.err;
    }
}

// A slot or automatic save that holds no saved game to play shows as damaged
// (cut short, another version, a location without a class, a scene its
// location does not start in); asked for all the same, the menu says why
// and no game starts.
TEST(StartMenu, DamagedSlotIsNotLoaded) {
    test::SaveFields fields;
    fields.location = 10;
    fields.scene = 38;
    const std::vector<test::SaveVariant> variants = test::saveVariants(fields);
    test::SaveFields other = fields;
    other.version = 2;
    const struct {
        const char* file;
        const char* command;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"SaveGame02.qzt", "load:2", test::saveFileBytes(other), "Spielstand-Version 2 statt 1"},
        {"SaveGame02.qzt", "load:2", variants[0].bytes, variants[0].reason->c_str()},
        {"SaveGame04.qzt", "load:4", variants[1].bytes, variants[1].reason->c_str()},
        {"SaveGame04.qzt", "load:4", variants[4].bytes, variants[4].reason->c_str()},
        {"SaveGameExit.qzt", "continue", variants[0].bytes, variants[0].reason->c_str()},
        {"SaveGameExit.qzt", "continue", variants[5].bytes, variants[5].reason->c_str()},
    };
    for (const auto& c : cases) {
        TempDir home, cd, shots;
        writeCompleteCd(cd.path());
        writeSettings(home, pathToUtf8(cd.path()), pathToUtf8(cd / "GAME/COMMONCD"));
        const auto slot = home / "BorkwinNativ" / c.file;
        test::writeHostFile(slot, c.bytes);
        const auto result =
            startMenu(home, {{"QZT_LAUNCHER_SHOT", pathToUtf8(shots / "menu")}, {"QZT_LAUNCHER_AUTO", c.command}});
        EXPECT_EQ(result.exitCode, 0) << c.reason << result.err;
        EXPECT_NE(result.err.find("Startmenü: Spielstand " + pathToUtf8(slot) + " nicht ladbar: " + c.reason + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("Zeiger:"), std::string::npos) << result.err;
    }
}

// A settings file that is no file, or no user data folder at all: the menu
// opens with its defaults, says why, and writes nothing in its place or in
// the working folder.
TEST(StartMenu, SettingsThatCannotBeKept) {
    TempDir shots;
    const std::string shot = pathToUtf8(shots / "menu");
    {
        TempDir home;
        const auto settings = home / "BorkwinNativ/launcher.ini";
        home.makeDir("BorkwinNativ/launcher.ini");
        const auto result = startMenu(home, {{"QZT_LAUNCHER_SHOT", shot}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("Einstellungen " + pathToUtf8(settings) +
                                  " nicht lesbar: ist ein Ordner – Voreinstellungen, die Datei bleibt unverändert\n"),
                  std::string::npos)
            << result.err;
        EXPECT_TRUE(std::filesystem::is_directory(settings));
    }
    {
        TempDir home;
        const auto settings = home.makeFifo("BorkwinNativ/launcher.ini");
        const auto result = startMenu(home, {{"QZT_LAUNCHER_SHOT", shot}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("nicht lesbar: keine gewöhnliche Datei"), std::string::npos) << result.err;
        EXPECT_TRUE(std::filesystem::is_fifo(settings));
    }
    {
        // The platform's folder cannot be made below a file.
        TempDir home;
        home.write("kein-ordner", "x");
        ASSERT_FALSE(std::filesystem::exists("launcher.ini"));
        const auto result =
            startMenu(home, {{"QZT_LAUNCHER_SHOT", shot}, {"XDG_DATA_HOME", pathToUtf8(home / "kein-ordner")}});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("Benutzer-Datenordner nicht verfügbar – Einstellungen werden nicht gespeichert\n"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(std::filesystem::exists("launcher.ini"));
        EXPECT_FALSE(std::filesystem::exists("Install"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1);
    }
}

// At 640x480 the options tab is taller than the window; its content must
// scroll rather than be cut off.
TEST(StartMenu, OptionsTabScrollsInASmallWindow) {
    TempDir home, shots;
    const std::string base = pathToUtf8(shots / "menu");
    test::ScopedEnv env;
    env.set("SDL_VIDEO_DRIVER", "dummy");  // the plain renderer, without Mesa
    env.set("QZT_LAUNCHER_SHOT", base);
    env.set("QZT_LAUNCHER_AUTO", std::nullopt);
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("Borkwin", 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::unique_ptr<Presenter> presenter = Presenter::create(window, false, nullptr);
    ASSERT_TRUE(presenter);
    uiCreate(window);
    presenter->imguiInit();
    LauncherSettings settings;
    const LauncherEnv launcherEnv{home / "launcher.ini", home / "Install", pathToUtf8(home.path()), true};
    const LaunchChoice choice = runLauncher(window, *presenter, settings, launcherEnv);
    const ImVec4 grab = ImGui::GetStyleColorVec4(ImGuiCol_ScrollbarGrab);
    presenter->imguiShutdown();
    uiDestroy();
    presenter.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    EXPECT_EQ(choice.kind, LaunchChoice::kQuit);

    SDL_Surface* loaded = SDL_LoadBMP((base + "-2.bmp").c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* shot = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_ABGR8888);
    SDL_DestroySurface(loaded);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    // The scroll bar's grab sits at the right-hand edge of the tab.
    const auto near = [](uint8_t byte, float channel) { return std::abs(byte - static_cast<int>(channel * 255.0f + 0.5f)) <= 2; };
    int grabPixels = 0;
    for (int y = 0; y < shot->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch;
        for (int x = shot->w - 80; x < shot->w; ++x)
            grabPixels += near(row[x * 4], grab.x) && near(row[x * 4 + 1], grab.y) && near(row[x * 4 + 2], grab.z);
    }
    SDL_DestroySurface(shot);
    EXPECT_GT(grabPixels, 200);
}

}  // namespace
}  // namespace qzt::launcher_test
