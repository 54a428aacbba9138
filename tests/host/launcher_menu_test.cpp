// The start menu's tabs drawn without a window: the folder rows a player
// types into when no desktop file dialog is there, and the layout of the
// source row.
#include "host/launcher_menu.h"

#include "kit/fake_presenter.h"
#include "kit/headless_ui.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <SDL3/SDL_hints.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

namespace qzt::launcher_menu_test {
namespace {

class LauncherMenuTest : public testing::Test {
protected:
    // SDL answers every dialog at once with its failure, as on a desktop
    // without a portal or zenity.
    void SetUp() override { SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "none"); }
    void TearDown() override { SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER); }

    // Focuses the input, types the text and presses Enter.
    void type(const char* input, const std::string& text, const std::function<void()>& draw) {
        ASSERT_TRUE(ui.click(input, draw)) << input;
        ImGuiIO& io = ImGui::GetIO();
        io.AddInputCharactersUTF8(text.c_str());
        ui.frame(draw);
        io.AddKeyEvent(ImGuiKey_Enter, true);
        ui.frame(draw);
        io.AddKeyEvent(ImGuiKey_Enter, false);
        ui.frame(draw);
    }

    // Each tab has one folder row, with the only "Durchsuchen …" button.
    bool folderRowShown(const std::function<void()>& draw) {
        return ui.shownText(draw).find("Durchsuchen …") != std::string::npos;
    }

    test::TempDir home;
    test::FakePresenter presenter{Presenter::kSdlRenderer};
    LauncherSettings settings;
    LauncherEnv env{home / "launcher.ini", home / "Install", pathToUtf8(home.path()), true};
    Launcher menu{nullptr, presenter, settings, env};
    test::HeadlessUi ui{ImVec2(1100, 900)};
    std::function<void()> sources = [this] {
        menu.applyDialogs();
        menu.tabSources();
    };
    std::function<void()> options = [this] {
        menu.applyDialogs();
        menu.tabOptions();
    };
};

TEST_F(LauncherMenuTest, FolderRowsComeWithTheirRadioButtonAndTakeATypedPath) {
    struct Case {
        const char* radio;
        const char* input;
        const char* field;  // where the note sends the player
        const std::function<void()>* draw;
        std::string LauncherSettings::*setting;
    };
    const Case cases[] = {
        {"Vorhandenen Common-Ordner verwenden (installiertes Original)", "##common",
         "unter „Datenquelle“ in das Feld unter „Vorhandenen Common-Ordner verwenden“",
         &sources, &LauncherSettings::common},
        {"Eigener Ordner", "##savedir", "unter „Optionen“ in das Feld unter „Eigener Ordner“",
         &options, &LauncherSettings::saveDir},
    };
    for (const Case& c : cases) {
        const std::function<void()>& draw = *c.draw;
        EXPECT_FALSE(folderRowShown(draw)) << "no row before the folder is chosen";
        ASSERT_TRUE(ui.click(c.radio, draw)) << c.radio;
        ui.frame(draw);
        // The dialog failed: the note says where to type, in German only.
        EXPECT_NE(menu.note.find("Dateiauswahl nicht verfügbar"), std::string::npos) << menu.note;
        EXPECT_NE(menu.note.find(c.field), std::string::npos) << menu.note;
        EXPECT_EQ(menu.note.find("driver"), std::string::npos) << menu.note;
        menu.note.clear();
        EXPECT_TRUE(folderRowShown(draw)) << c.input;
        EXPECT_TRUE((settings.*c.setting).empty());

        const std::string typed = pathToUtf8(home / "Eigener");
        type(c.input, typed, draw);
        EXPECT_EQ(settings.*c.setting, typed) << c.input;
    }
}

// A folder typed by hand is taken as it stands; its row says whether it is
// there. The saves' list on "Spielen" names the save folder and says so only
// when it is not there.
TEST_F(LauncherMenuTest, FolderRowsSayWhetherTheFolderIsThere) {
    const std::function<void()> play = [this] { menu.tabPlay(); };
    struct Case {
        const std::function<void()>* draw;
        std::string LauncherSettings::*setting;
        std::filesystem::path folder;
        const char* shown;
        const char* notShown;
    };
    const std::filesystem::path missing = home / "nirgends";
    const Case cases[] = {
        {&sources, &LauncherSettings::common, home.path(), "Ordner vorhanden", "Ordner nicht gefunden"},
        {&sources, &LauncherSettings::common, missing, "Ordner nicht gefunden", "Ordner vorhanden"},
        {&options, &LauncherSettings::saveDir, home.path(), "Ordner vorhanden", "Ordner nicht gefunden"},
        {&options, &LauncherSettings::saveDir, missing, "Ordner nicht gefunden", "Ordner vorhanden"},
        {&options, &LauncherSettings::saveDir, home.write("Datei", "x"), "Ordner nicht gefunden", "Ordner vorhanden"},
        {&play, &LauncherSettings::saveDir, missing, "Ordner nicht gefunden", "Ordner vorhanden"},
        {&play, &LauncherSettings::saveDir, home.path(), "Ordner: ", "Ordner nicht gefunden"},
        {&play, &LauncherSettings::saveDir, "", "Ordner: ", "Ordner nicht gefunden"},  // the user data folder
    };
    for (const Case& c : cases) {
        settings = LauncherSettings();
        settings.*c.setting = pathToUtf8(c.folder);
        const std::string text = ui.shownText(*c.draw);
        EXPECT_NE(text.find(c.shown), std::string::npos) << pathToUtf8(c.folder) << ": " << text;
        EXPECT_EQ(text.find(c.notShown), std::string::npos) << pathToUtf8(c.folder);
    }
}

TEST_F(LauncherMenuTest, ChoosingTheDefaultAgainKeepsTheEmptyRowAway) {
    ASSERT_TRUE(ui.click("Vorhandenen Common-Ordner verwenden (installiertes Original)", sources));
    ASSERT_TRUE(folderRowShown(sources));
    ASSERT_TRUE(ui.click("Aus der CD entpacken (SETUP/DATA1.CAB)", sources));
    EXPECT_FALSE(folderRowShown(sources));
    EXPECT_TRUE(settings.common.empty());

    ASSERT_TRUE(ui.click("Eigener Ordner", options));
    ASSERT_TRUE(folderRowShown(options));
    ASSERT_TRUE(ui.click("Benutzer-Datenordner (Standard)", options));
    EXPECT_FALSE(folderRowShown(options));
}

TEST_F(LauncherMenuTest, AddButtonEndsWithTheSourceList) {
    settings.sources = {"/cd1"};
    const std::optional<ImRect> add = ui.itemRect("Hinzufügen", sources);
    const std::optional<ImRect> list = ui.tableRect("sources");
    ASSERT_TRUE(add && list);
    EXPECT_NEAR(add->Max.x, list->Max.x, 1.5f);
}

// A load that the menu refuses reads the list again: a slot or automatic save
// changed since the list was read no longer shows the name it had.
TEST_F(LauncherMenuTest, ARefusedLoadReadsTheSavesAgain) {
    test::SaveFields fields;
    fields.name = "Am Fluss";
    fields.location = 10;
    fields.scene = 38;
    const std::vector<uint8_t> whole = test::saveFileBytes(fields);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 10);
    const std::function<void()> play = [this] { menu.tabPlay(); };
    const struct Case {
        const char* file;
        LaunchChoice::Kind kind;
        bool removed;  // else cut to 10 bytes
        const char* shown;
    } cases[] = {
        {"SaveGame02.qzt", LaunchChoice::kLoad, false, "(beschädigt)"},
        {"SaveGame02.qzt", LaunchChoice::kLoad, true, "– leer –"},
        {"SaveGameExit.qzt", LaunchChoice::kContinue, false, "Automatischer Spielstand beschädigt"},
        {"SaveGameExit.qzt", LaunchChoice::kContinue, true, "Kein automatischer Spielstand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.removed ? " entfernt" : " gekürzt"));
        const std::string path = pathToUtf8(home.write(c.file, whole));
        menu.rescanSaves();
        const SaveEntry& entry = c.kind == LaunchChoice::kLoad ? menu.slots[2] : menu.autoSave;
        ASSERT_EQ(entry.name, "Am Fluss");
        if (c.removed) std::filesystem::remove(home / c.file);
        else home.write(c.file, cut);
        menu.start(c.kind, path);
        EXPECT_FALSE(menu.pending);
        EXPECT_EQ(menu.note.rfind("Spielstand " + path + " nicht ladbar: ", 0), 0u) << menu.note;
        const SaveEntry& reread = c.kind == LaunchChoice::kLoad ? menu.slots[2] : menu.autoSave;
        EXPECT_EQ(reread.exists, !c.removed);
        EXPECT_EQ(reread.damaged, !c.removed);
        EXPECT_EQ(reread.name, "");
        const std::string shown = ui.shownText(play);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Am Fluss"), std::string::npos) << shown;
        std::filesystem::remove(home / c.file);
        menu.note.clear();
    }
}

// The menu's boxes show paths and reasons of any length, here a user data
// folder deep below a long name: on an 800-pixel screen each box stays
// within the screen and shows the whole path, wrapped, none of it cut off.
TEST_F(LauncherMenuTest, BoxesWithALongPathFitTheScreen) {
    ui.setDisplaySize(ImVec2(800, 600));
    const std::filesystem::path folder =
        home / "Gry Łódź/Zapisane gry ősszel/Bardzo_długa_nazwa_folderu_z_danymi_gry_która_się_nie_mieści/BorkwinNativ";
    env.installDir = folder / "Install";
    const struct Case {
        const char* box;
        std::function<void()> draw;
        std::string path;
    } cases[] = {
        {"Entpacken", [this] { menu.extractionPopup(); }, pathToUtf8(env.installDir)},
        {"Hinweis",
         [this, &folder] {
             menu.note = "Spielstand " + pathToUtf8(folder / "SaveGame03.qzt") + " nicht ladbar: zu kurz";
             menu.notePopup();
         },
         pathToUtf8(folder / "SaveGame03.qzt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        for (int i = 0; i < 3; ++i) ui.frame(c.draw);
        const std::string shown = ui.shownText(c.draw);
        EXPECT_NE(shown.find(c.path), std::string::npos) << shown;
        const ImGuiWindow* box = ImGui::FindWindowByName(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->Active);
        EXPECT_GE(box->Pos.x, 0.0f);
        EXPECT_LE(box->Pos.x + box->Size.x, 800.0f);
        // The library keeps a box within the screen by itself; what it
        // cannot hold there is cut off at the box's edge.
        EXPECT_LE(box->ContentSize.x + 2 * ImGui::GetStyle().WindowPadding.x, box->Size.x) << "nothing cut off";
        float pathWidth = 0;
        ui.frame([&] { pathWidth = ImGui::CalcTextSize(c.path.c_str()).x; });
        EXPECT_GT(pathWidth, 800.0f) << "a path wider than the screen";
    }
}

}  // namespace
}  // namespace qzt::launcher_menu_test
