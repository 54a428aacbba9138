// Game mode and disc images end to end: a location number without a class,
// a start with the first CD alone, the Common files extracted from the CD's
// cabinet once, what the game menu changes kept in the settings file, and the
// viewer run from ISO and BIN/CUE images exactly as from the folder.
#include "kit/bin_cue_writer.h"
#include "kit/cab_writer.h"
#include "kit/frame_pictures.h"
#include "kit/game_standin.h"
#include "kit/iso_writer.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "game/game_state.h"
#include "host/launcher_settings.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace qzt::game_mode_test {
namespace {

using test::SyntheticCd;
using test::TempDir;

test::ProgramResult borkwin(const TempDir& home, std::vector<std::string> args) {
    return test::runBorkwin({.home = home.path()}, std::move(args));
}

TEST(GameMode, LocationWithoutAClassFallsBack) {
    TempDir home, cd, common;
    SyntheticCd::write(cd.path());
    const auto result = borkwin(home, {"--cd", pathToUtf8(cd.path()), "--common", pathToUtf8(common.path()),
                                       "--game", "11", "38", "--frames", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 11 / Szene 38 noch nicht portiert\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 11/38 nicht verfügbar\n"), std::string::npos) << result.err;

    const auto missing = borkwin(home, {"--cd", pathToUtf8(cd.path()), "--common", pathToUtf8(cd / "nirgends"),
                                        "--game", "11", "38", "--frames", "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Common-Ordner " + pathToUtf8(cd / "nirgends") + " nicht gefunden\n"),
              std::string::npos);
}

// The game's stand-in as the first CD alone: the introduction and the
// locations up to 15 are there, those from 16 on are not. A start there and
// the boat from the harbour to the ship end the game with one note that
// names the folder and the missing CD, and leave the saves as they were.
TEST(GameMode, AStartWithOneCdSaysWhatIsMissing) {
    TempDir home, cd, saves;
    const test::StandinLayout layout = test::writeGameStandin(cd.path());
    cd.write("GAME/COMMONCD/LIESMICH.TXT", "CD 1");
    std::string gone;
    for (const char* name : kGameDirs) {
        const std::string folder = name;
        if (!folder.starts_with("LOC") || std::stoi(folder.substr(3)) < 16 || folder == "LOC35" ||
            folder == "LOC37" || folder == "LOC40")
            continue;
        std::filesystem::remove_all(cd / "GAME" / folder);
        gone += (gone.empty() ? "" : ", ") + folder;
    }
    // At the harbour's landing, the banner on the boat: its next click rows
    // out to the ship.
    test::SaveFields harbour;
    harbour.name = "Hafen";
    harbour.prevLocation = harbour.location = 8;
    harbour.from = 99;
    harbour.scene = 100;
    harbour.heroX = test::kStandinHeroX;
    harbour.heroY = test::kStandinHeroY;
    harbour.state = test::startFlags();
    harbour.state[kSceneValues + flagHarbourStage] = 2;
    harbour.state[kSceneValues + flagBoatBanner] = 1;
    const std::vector<uint8_t> saved = test::saveFileBytes(harbour);
    saves.write("SaveGame00.qzt", saved);
    std::vector<std::string> boat = {"--play", "--load", pathToUtf8(saves / "SaveGame00.qzt"), "--save-dir",
                                     pathToUtf8(saves.path()), "--frames", "3000"};
    const test::ClickPoint at = layout.clickPoints.at("Boot");
    for (int frame = 50; frame <= 2000; frame += 50)
        boat.insert(boat.end(), {"--click-at", std::to_string(frame), std::to_string(at.x), std::to_string(at.y)});

    const std::string source = pathToUtf8(cd.path());
    const std::string missingCd = "Fehlen viele Schauplätze, ist vermutlich nur eine der beiden CDs angegeben.";
    const std::string searched = " – " + missingCd + " – Gesucht in den Datenquellen: " + source + "\n";
    const std::string ended = "Kein Schauplatz spielbar – Spiel beendet\n";
    const struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> told;
        std::string notTold;
        size_t notes;  // boxes shown
    } cases[] = {
        // A location of the missing CD: said, in the box too, and the game
        // ends instead of showing a black room that takes no click.
        {"Start auf CD 2",
         {"--game", "28", "32", "31", "--frames", "200"},
         1,
         {"Fehlt: " + gone + "\n", missingCd + "\n",
          "Schauplatz 28 / Szene 32 nicht spielbar: Ordner GAME/LOC28 fehlt" + searched,
          "Hinweis: Schauplatz 28 / Szene 32 nicht spielbar: ", ended},
         "Schauplatz 28 / Szene 32\n",
         1},
        // In play, the same, and the harbour is not entered again as the
        // boat's return.
        {"Boot zum Schiff",
         boat,
         1,
         {"Schauplatz 8 / Szene 100\n", "Hinweis: Schauplatz 23 / Szene 103 nicht spielbar: Ordner GAME/LOC23 fehlt" +
                                             searched.substr(0, searched.size() - 1) + " (kopflos)\n",
          ended},
         "Schauplatz 23 / Szene 103\n",
         1},
        // A new game plays what the first CD has, and says what it lacks.
        {"neues Spiel", {"--play", "--frames", "5"}, 0, {"Fehlt: " + gone + "\n", missingCd, "Schauplatz 40 / Szene 114\n"},
         "nicht spielbar", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--cd", source, "--common", pathToUtf8(cd / "Common")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = borkwin(home, args);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        for (const std::string& line : c.told) EXPECT_NE(result.err.find(line), std::string::npos) << line << result.err;
        EXPECT_EQ(result.err.find(c.notTold), std::string::npos) << result.err;
        EXPECT_EQ(test::timesIn(result.err, "Hinweis: "), c.notes) << result.err;
        // The save loaded is the only file there, byte for byte: no
        // automatic save was written on the way out.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves.path()), {}), 1);
        EXPECT_EQ(readFile(saves / "SaveGame00.qzt"), saved);
    }
}

TEST(GameMode, CommonFilesAreExtractedOnce) {
    TempDir home, cd;
    SyntheticCd::write(cd.path());
    test::CabContents cabinet;
    cabinet.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    cabinet.files = {test::cabFile("Borkwin.exe", 0, "MZ"), test::cabFile("MUSIK.WAV", 1, "RIFF")};
    cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(cabinet));
    const std::vector<std::string> args = {"--cd", pathToUtf8(cd.path()), "--game", "11", "38", "--frames", "1"};

    auto result = borkwin(home, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Entpacke Borkwin.exe und Common aus SETUP/DATA1.CAB nach "), std::string::npos)
        << result.err;
    EXPECT_TRUE(std::filesystem::exists(home / "BorkwinNativ/Install/Common/MUSIK.WAV"));
    EXPECT_TRUE(std::filesystem::exists(home / "BorkwinNativ/Install/.qzt-install-ok"));

    result = borkwin(home, args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("Entpacke"), std::string::npos) << result.err;

    // Without a cabinet the extraction fails and says what to do instead.
    TempDir otherHome, bare;
    SyntheticCd::write(bare.path());
    result = borkwin(otherHome, {"--cd", pathToUtf8(bare.path()), "--game", "11", "38", "--frames", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Alternativ den installierten Common-Ordner mit --common angeben.\n"),
              std::string::npos)
        << result.err;
}

// Subtitles and volumes as the player leaves them in the game hold for the
// next start; the file keeps its own values for everything else, also where
// the command line gave others for this run.
TEST(GameMode, WhatTheMenuChangesIsKeptInTheSettingsFile) {
    TempDir home, cd, common;
    SyntheticCd::write(cd.path());
    const std::filesystem::path file = home / "BorkwinNativ" / "launcher.ini";
    LauncherSettings mine;
    mine.sources = {"/media/cd1"};
    mine.musicVolume = 40;
    mine.sfxVolume = 70;
    mine.fullscreen = true;
    mine.display.filter = "xbr";
    // The player's file lives elsewhere, linked, with a section of his own.
    const auto readText = [](const std::filesystem::path& path) {
        const auto bytes = readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    const std::filesystem::path real = home / "Eigene" / "launcher.ini";
    ASSERT_TRUE(saveLauncherSettings(real, mine));
    home.write("Eigene/launcher.ini", readText(real) + "[Eigene]\nNotiz=bleibt\n");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(real, file);
    const auto before = readFile(file);

    const auto run = [&](std::vector<std::string> keys) {
        std::vector<std::string> args = {"--cd", pathToUtf8(cd.path()), "--common", pathToUtf8(common.path()),
                                         "--game", "11", "38", "--filter", "smooth", "--frames", "6"};
        args.insert(args.end(), keys.begin(), keys.end());
        test::ProgramOptions options;
        options.env = {{"SDL_AUDIO_DRIVER", "dummy"}};
        const auto result = test::runBorkwin({.home = home.path()}, args, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("Ton:"), std::string::npos) << "the volumes need sound: " << result.err;
    };
    run({});
    EXPECT_EQ(readFile(file), before) << "nothing changed, nothing written";

    // Subtitles on, music and speech a step quieter; the effects stay.
    run({"--sdl-key-at", "2", "ctrl+F11", "--sdl-key-at", "3", "ctrl+F5", "--sdl-key-at", "4", "ctrl+F9"});
    LauncherSettings kept;
    ASSERT_EQ(loadLauncherSettings(file, kept), SettingsLoad::kLoaded);
    LauncherSettings expected = mine;
    expected.subtitles = true;
    expected.musicVolume = 90;  // from the run's 100, not the file's 40
    expected.speechVolume = 90;
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_NE(readText(real).find("\n[Eigene]\nNotiz=bleibt\n"), std::string::npos) << readText(real);
}

// Ctrl+F2 with the menu open on its options page turns it to the save/load
// page, as the page's button does: the load button shows where the knobs were.
TEST(GameMode, CtrlF2TurnsTheOpenMenuToItsSavePage) {
    using test::MenuScene;
    TempDir home, cd, common, saves;
    SyntheticCd::write(cd.path());
    SyntheticCd::writeMenu(cd.path());
    const auto dump = home / "menu.ppm";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = cd.path(), .common = common.path(), .saveDir = saves.path(), .mute = true},
        {"--game", "11", "38", "--key-at", "3", "40079", "--sdl-key-at", "20", "ctrl+F2", "--frames", "30", "--dump",
         pathToUtf8(dump)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto ppm = readFile(dump);
    ASSERT_TRUE(ppm);
    int width = 0, height = 0;
    const std::vector<uint16_t> frame = test::frameOfPpm(*ppm, &width, &height);
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    auto at = [&frame](int sceneX, int sceneY) { return frame[size_t(sceneY + 60) * 640 + sceneX]; };
    constexpr uint16_t kLoadBlue = (0 >> 3) << 11 | (120 >> 2) << 5 | 200 >> 3;
    constexpr uint16_t kKnobYellow = (250 >> 3) << 11 | (250 >> 2) << 5 | 0 >> 3;
    EXPECT_EQ(at(MenuScene::kLoadX + MenuScene::kButtonW / 2, MenuScene::kButtonY + MenuScene::kButtonH / 2),
              kLoadBlue);
    EXPECT_NE(at(542 + MenuScene::kKnobW / 2, MenuScene::kSliderY[1] + MenuScene::kKnobH / 2), kKnobYellow)
        << "the music knob is gone with its page";
}

TEST(DiscImages, ViewerRunsFromIsoAndBinCueAsFromTheFolder) {
    TempDir home, cd, images;
    SyntheticCd::write(cd.path(), false);  // a still room, so that every run dumps the same frame
    auto dumpOf = [&](const std::filesystem::path& source, const std::string& name) {
        const auto dump = images / (name + ".ppm");
        const auto result = borkwin(home, {"--cd", pathToUtf8(source), "--frames", "3", "--dump", pathToUtf8(dump)});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        return readFile(dump).value_or(std::vector<uint8_t>{});
    };
    const auto folder = dumpOf(cd.path(), "folder");
    ASSERT_EQ(folder.size(), 15u + 640 * 480 * 3);

    for (const bool joliet : {false, true}) {
        const auto iso = images / (joliet ? "joliet.iso" : "plain.ISO");
        ASSERT_TRUE(test::makeIsoWithXorriso(cd.path(), iso, joliet));
        EXPECT_EQ(dumpOf(iso, joliet ? "joliet" : "plain"), folder) << (joliet ? "Joliet" : "plain");
    }
    const auto isoBytes = readFile(images / "joliet.iso");
    ASSERT_TRUE(isoBytes);
    for (const char* mode : {"MODE1/2352", "MODE2/2352"}) {
        const std::string name = std::string("track-") + (mode[4] == '1' ? "1" : "2");
        images.write(name + ".bin", test::wrapIsoAsBin(*isoBytes, mode));
        const auto cue = images.write(name + ".cue", test::cueSheetText(name + ".bin", mode));
        EXPECT_EQ(dumpOf(cue, name), folder) << mode;
    }
}

}  // namespace
}  // namespace qzt::game_mode_test
