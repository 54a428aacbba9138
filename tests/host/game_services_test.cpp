// Saved games and the game menu through the real program: the menu opened by
// a scripted command, a slot loaded by scripted clicks in the menu, and the
// first request of --play (a given save, the automatic save, a new game).
// The modal name entry and yes/no question through their hooks, with input
// pushed into SDL's queue and a stand-in for the message box, and the window
// drawn again once they have covered it.
#include "host/game_services.h"

#include "kit/fake_host.h"
#include "kit/fake_presenter.h"
#include "kit/font_files.h"
#include "kit/headless_ui.h"
#include "kit/location_standin.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/scoped_env.h"
#include "kit/sdl_events.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "kit/test_window.h"
#include "locations/loc12_manifest.h"

#include "data/file_system.h"
#include "game/box_text.h"
#include "game/game.h"
#include "game/game_context.h"
#include "host/game_overlay.h"
#include "host/launcher_settings.h"
#include "host/main_loop.h"
#include "host/options.h"
#include "media/font.h"
#include "render/sdl_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <sstream>

namespace qzt::game_services_test {
namespace {

using test::MenuScene;
using test::SyntheticCd;
using test::TempDir;

struct Program {
    TempDir home, cd, common, saves;

    Program() {
        SyntheticCd::write(cd.path());
        SyntheticCd::writeMenu(cd.path());
        // The locations the saves and a new game go to have their folders,
        // so that they are entered; their rooms stay empty.
        for (const char* folder : {"LOC02", "LOC10", "LOC35", "LOC40"})
            cd.write(std::string("GAME/") + folder + "/LIESMICH.TXT", "Platzhalter");
    }
    test::ProgramResult run(std::vector<std::string> args) const {
        return test::runBorkwin(
            {.home = home.path(), .cd = cd.path(), .common = common.path(), .saveDir = saves.path(), .mute = true},
            std::move(args));
    }
    void writeSave(const std::string& name, int location, int scene, int version = 1) const {
        test::SaveFields fields;
        fields.version = version;
        fields.name = "Test";
        fields.location = location;
        fields.scene = scene;
        saves.write(name, test::saveFileBytes(fields));
    }
};

std::string centre(int a, int b) { return std::to_string((a + b) / 2); }

TEST(GameServices, ScriptedCommandOpensTheMenu) {
    Program p;
    const auto result = p.run({"--game", "11", "38", "--debug", "--key-at", "3", "40094", "--frames", "30"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("[debug] Spielstände: " + pathToUtf8(p.saves.path()) + "/\n"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("[debug] Menü öffnen (Modus 2)\n"), std::string::npos) << result.err;
}

TEST(GameServices, SlotLoadedThroughTheMenuArrivesAtItsLocation) {
    Program p;
    p.writeSave("SaveGame05.qzt", 2, 13);
    const Rect slot = MenuScene::slot(5);
    const int loadY = MenuScene::kButtonY + MenuScene::kButtonH / 2 + 60;
    const auto result = p.run({"--game", "11", "38", "--fixed-step", "20", "--key-at", "2", "40094",
                               "--click-at", "60", centre(slot.left, slot.right), std::to_string((slot.top + slot.bottom) / 2 + 60),
                               "--click-at", "70", std::to_string(MenuScene::kLoadX + MenuScene::kButtonW / 2),
                               std::to_string(loadY), "--frames", "90"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 11 / Szene 38 noch nicht portiert\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 2 / Szene 13\n"), std::string::npos) << result.err;
}

TEST(GameServices, PlayStartsTheGivenSaveTheAutomaticSaveOrANewGame) {
    Program p;
    auto arrives = [&](const std::vector<std::string>& args, const std::string& line) {
        const auto result = p.run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
        return result.err;
    };
    arrives({"--play", "--frames", "2"}, "Schauplatz 40 / Szene 114\n");
    arrives({"--play", "--skip-intro", "--frames", "2"}, "Schauplatz 1 / Szene 7\n");
    p.writeSave("SaveGameExit.qzt", 10, 38);
    arrives({"--play", "--frames", "2"}, "Schauplatz 10 / Szene 38\n");
    arrives({"--play", "--no-auto-load", "--frames", "2"}, "Schauplatz 40 / Szene 114\n");
    p.writeSave("other.qzt", 2, 13);
    arrives({"--play", "--load", pathToUtf8(p.saves / "other.qzt"), "--frames", "2"}, "Schauplatz 2 / Szene 13\n");
    p.writeSave("broken.qzt", 2, 13, 7);
    const std::string broken = pathToUtf8(p.saves / "broken.qzt");
    const std::string err = arrives({"--play", "--load", broken, "--frames", "2"},
                                    "Spielstand " + broken + " nicht geladen: Spielstand-Version 7 statt 1 – neues Spiel\n");
    EXPECT_EQ(err.find("Schauplatz 2 / Szene 13"), std::string::npos) << err;

    // What is no saved game in a given save's or the automatic save's place:
    // its reason, and the program goes on (an automatic save that cannot be
    // loaded counts as none).
    std::filesystem::remove(p.saves / "SaveGameExit.qzt");
    p.saves.makeDir("SaveGameExit.qzt");
    const std::string autoSave = pathToUtf8(p.saves / "SaveGameExit.qzt");
    const std::string fresh =
        arrives({"--play", "--frames", "2"}, "Spielstand " + autoSave + " nicht geladen: ist ein Ordner – neues Spiel\n");
    EXPECT_NE(fresh.find("Schauplatz 40 / Szene 114\n"), std::string::npos) << fresh;
    const std::string pipe = pathToUtf8(p.saves.makeFifo("pipe.qzt"));
    for (const auto& [path, reason] : {std::pair{autoSave, "ist ein Ordner"}, std::pair{pipe, "keine gewöhnliche Datei"}})
        arrives({"--play", "--load", path, "--frames", "2"},
                "Spielstand " + path + " nicht geladen: " + std::string(reason) + " – neues Spiel\n");
}

// A given save that cannot be played (cut short, a state of another size, a
// location without a class or a scene it does not start in, missing) is
// named with its reason and a new game starts in its place; a longer file is
// read by its first 17122 bytes.
TEST(GameServices, PlayWithAnUnusableSaveStartsANewGame) {
    Program p;
    test::SaveFields fields;
    fields.name = "Test";
    fields.location = 10;
    fields.scene = 38;
    std::vector<test::SaveVariant> cases = test::saveVariants(fields);
    cases.push_back({"fehlt", {}, "nicht vorhanden"});
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = "save" + std::to_string(n++) + ".qzt";
        const std::string path = pathToUtf8(p.saves / file);
        if (!c.bytes.empty()) p.saves.write(file, c.bytes);
        const auto result = p.run({"--play", "--load", path, "--frames", "3"});
        EXPECT_EQ(result.exitCode, 0) << c.name << result.err;
        if (c.reason) {
            EXPECT_NE(result.err.find("Spielstand " + path + " nicht geladen: " + *c.reason + " – neues Spiel\n"),
                      std::string::npos)
                << c.name << result.err;
            EXPECT_NE(result.err.find("Schauplatz 40 / Szene 114\n"), std::string::npos) << c.name << result.err;
        } else {
            EXPECT_NE(result.err.find("Schauplatz 10 / Szene 38\n"), std::string::npos) << c.name << result.err;
        }
        EXPECT_EQ(result.err.find("noch nicht portiert"), std::string::npos) << c.name << result.err;
    }
}

// The game menu's load of a cut slot says why, in a box and on standard
// error, and the game goes on where it was.
TEST(GameServices, CutSlotLoadedInTheGameMenuLeavesTheGame) {
    Program p;
    p.writeSave("first.qzt", 10, 38);
    p.writeSave("SaveGame05.qzt", 2, 13);
    std::filesystem::resize_file(p.saves / "SaveGame05.qzt", 10);
    const Rect slot = MenuScene::slot(5);
    const int loadY = MenuScene::kButtonY + MenuScene::kButtonH / 2 + 60;
    const auto result = p.run({"--play", "--load", pathToUtf8(p.saves / "first.qzt"), "--fixed-step", "20",
                               "--key-at", "2", "40094", "--click-at", "60", centre(slot.left, slot.right),
                               std::to_string((slot.top + slot.bottom) / 2 + 60), "--click-at", "70",
                               std::to_string(MenuScene::kLoadX + MenuScene::kButtonW / 2), std::to_string(loadY),
                               "--frames", "90"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string refused = "Spielstand " + pathToUtf8(p.saves / "SaveGame05.qzt") +
                                " nicht geladen: Datei zu kurz: 10 statt 17122 Bytes\n";
    EXPECT_NE(result.err.find(refused), std::string::npos) << result.err;
    // The player is told in a box, here in its headless form.
    EXPECT_NE(result.err.find("Hinweis: Spielstand SaveGame05.qzt nicht ladbar: Datei zu kurz: 10 statt 17122 Bytes "
                              "(kopflos)\n"),
              std::string::npos)
        << result.err;
    // Only the first location came up: nothing was shut down for the slot.
    const size_t first = result.err.find("Schauplatz 10 / Szene 38\n");
    EXPECT_NE(first, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Schauplatz ", first + 1), std::string::npos) << result.err;
}

// Saves that cannot be written, through the real program on a room with its
// hero: a slot whose file is a folder is told in the note and the game goes
// on; "Beenden" with an automatic save that cannot be written asks whether to
// quit all the same (headless, yes, printed on one line) and ends the program
// there, with a failure status. Standard error names the whole paths, the
// boxes the files by their names with their folder. A stop by signal asks
// nothing and ends with a failure status too.
TEST(GameServices, FailedSaveInTheGameMenuIsToldAndAsked) {
    TempDir home, cd, saves;
    test::writeLocationStandin(test::loc12Manifest(), cd.path());
    SyntheticCd::writeMenu(cd.path());
    const std::string slotFile = pathToUtf8(saves.makeDir("SaveGame05.qzt"));
    const std::string exitSave = pathToUtf8(saves.makeDir("SaveGameExit.qzt"));
    auto run = [&](std::vector<std::string> args, test::ProgramOptions options = {}) {
        args.insert(args.begin(), {"--game", "12", "91", "42", "--fixed-step", "20"});
        return test::runBorkwin(
            {.home = home.path(), .cd = cd.path(), .common = cd / "Common", .saveDir = saves.path(), .mute = true},
            std::move(args), std::move(options));
    };
    const Rect slot = MenuScene::slot(5);
    const Rect& quit = MenuScene::kQuit;
    const auto result =
        run({"--debug", "--key-at", "40", "40094", "--click-at", "70", centre(slot.left, slot.right),
             std::to_string((slot.top + slot.bottom) / 2 + 60), "--click-at", "80",
             std::to_string(MenuScene::kSaveX + MenuScene::kButtonW / 2),
             std::to_string(MenuScene::kButtonY + MenuScene::kButtonH / 2 + 60), "--key-at", "110", "40094",
             "--click-at", "140", centre(quit.left, quit.right), std::to_string((quit.top + quit.bottom) / 2 + 60),
             "--key-at", "180", "40094", "--frames", "200"});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::string slotReason = "Umbenennen nach " + slotFile + " fehlgeschlagen: ist ein Ordner";
    EXPECT_NE(result.err.find("Spielstand " + slotFile + " nicht gespeichert: " + slotReason + "\n"),
              std::string::npos)
        << result.err;
    const std::string folder = pathToUtf8(saves.path());
    const size_t note = result.err.find("Hinweis: Spielstand SaveGame05.qzt nicht gespeichert: Umbenennen "
                                        "fehlgeschlagen: ist ein Ordner – Ordner: " + folder + " (kopflos)\n");
    EXPECT_NE(note, std::string::npos) << result.err;
    const std::string exitReason = "Umbenennen nach " + exitSave + " fehlgeschlagen: ist ein Ordner";
    const size_t asked = result.err.find("Abfrage: Spielstand SaveGameExit.qzt nicht gespeichert: Umbenennen "
                                         "fehlgeschlagen: ist ein Ordner – Ordner: " + folder +
                                         " – Trotzdem beenden? → Ja (kopflos)\n");
    EXPECT_NE(asked, std::string::npos) << result.err;
    EXPECT_LT(note, asked);
    // The menu opened twice: the program ended before the third opening.
    EXPECT_EQ(test::timesIn(result.err, "Menü öffnen"), 2u) << result.err;

    test::ProgramOptions untilTheRoom;
    untilTheRoom.terminateOn = "Schauplatz 12 / Szene 91\n";
    const auto stopped = run({"--save-on-close", "--frames", "100000"}, untilTheRoom);
    EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
    EXPECT_NE(stopped.err.find("Spielstand " + exitSave + " nicht gespeichert: " + exitReason + "\n"),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.err.find("Abfrage"), std::string::npos) << stopped.err;
}

// A stop by signal saves on close and ends the program as the player's close
// does: SIGTERM and SIGINT, which SDL makes its quit, and SIGHUP, which a
// closing terminal sends.
TEST(GameServices, AStopBySignalSavesOnClose) {
    const struct {
        const char* label;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    TempDir cd;
    test::writeLocationStandin(test::loc12Manifest(), cd.path());
    SyntheticCd::writeMenu(cd.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home, saves;
        test::ProgramOptions untilTheRoom;
        untilTheRoom.terminateOn = "Schauplatz 12 / Szene 91\n";
        untilTheRoom.terminateSignal = c.signal;
        const auto stopped = test::runBorkwin(
            {.home = home.path(), .cd = cd.path(), .common = cd / "Common", .saveDir = saves.path(), .mute = true},
            {"--game", "12", "91", "42", "--save-on-close", "--frames", "100000"}, untilTheRoom);
        EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
        std::string error;
        const auto saved = test::readSavedGame(saves / "SaveGameExit.qzt", error);
        ASSERT_TRUE(saved) << error << "\n" << stopped.err;
        EXPECT_EQ(saved->location, 12);
    }
}

// Folders where the program expects files: each gives its German reason and
// the start goes on.
TEST(GameServices, FoldersInPlaceOfFilesGoOn) {
    Program p;
    const std::string exe = pathToUtf8(p.common.makeDir("exe-folder"));
    const auto result = p.run({"--game", "11", "38", "--exe", exe, "--frames", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Zeiger: " + exe + " nicht lesbar – Systemzeiger\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("EXE " + exe + " nicht lesbar – Dialoge ohne Text\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 11 / Szene 38 noch nicht portiert\n"), std::string::npos) << result.err;
}

// The hooks as the host installs them, over a window-less loop whose overlay
// has a notice due, so every frame it shows goes through the user interface.
struct DialogRig {
    test::ScopedSdlEvents events;
    test::HeadlessUi ui;
    test::FakeHost host;
    test::TempDir home;
    Options options;
    Surface565 screen{640, 480};
    Font font;
    test::FakePresenter presenter;
    LauncherSettings settings;
    GameOverlay overlay{nullptr, presenter, settings, home / "launcher.ini"};
    HostLoop loop{.options = options,
                  .ctx = host.ctx,
                  .globals = host.globals,
                  .sceneSurface = host.surface,
                  .screen = screen,
                  .presenter = &presenter,
                  .gameMode = true,
                  .overlay = &overlay};

    explicit DialogRig(bool hidden, ShowMessageBox box = SDL_ShowMessageBox, SDL_Window* window = nullptr) {
        options.hidden = hidden;
        overlay.toastText = "Hinweis";
        overlay.toastUntil = std::numeric_limits<uint64_t>::max();
        loop.window = window;
        installDialogHooks(host.ctx, options, loop, window, screen, font, box);
    }
};

SDL_Event key(const char* name, bool repeat = false) {
    SDL_Event event;
    makeScriptedEvent(name, 0, event);
    event.key.repeat = repeat;
    return event;
}

TEST(GameServices, NameEntryEditsAcceptsAndCancels) {
    const std::string full(28, 'a');
    struct Case {
        const char* label;
        bool hidden;
        std::string name;
        std::vector<SDL_Event> input;
        bool accepted;
        std::string result;
        bool quit;
    } cases[] = {
        {"Text und Return", false, "Rev", {test::textInputEvent("ab"), key("Return")}, true, "Revab", false},
        {"Rücktaste, Enter", false, "Rev", {key("Backspace"), key("Backspace", true), test::textInputEvent("x"),
                                            key("Keypad Enter")}, true, "Rx", false},
        {"Rücktaste leer", false, "", {key("Backspace"), test::textInputEvent("a"), key("Return")}, true, "a", false},
        {"Umlaut", false, "", {test::textInputEvent("T\xC3\xBCr"), key("Return")}, true, "T\xFCr", false},
        {"andere Tasten", false, "Rev", {key("a"), key("F1"), key("Return")}, true, "Rev", false},
        {"29 Zeichen", false, full, {test::textInputEvent("bcd"), key("Backspace"), test::textInputEvent("ef"),
                                     key("Return")}, true, full + "e", false},
        {"Escape", false, "Rev", {test::textInputEvent("x"), key("Escape")}, false, "Rev", false},
        {"Fenster zu", false, "Rev", {test::textInputEvent("x"), test::quitEvent()}, false, "Rev", true},
        {"kopflos", true, "Rev", {}, true, "Rev", false},
    };
    for (const Case& c : cases) {
        DialogRig rig(c.hidden);
        ASSERT_TRUE(rig.events) << SDL_GetError();
        rig.screen.pixels.assign(rig.screen.pixels.size(), 0x1234);
        for (const SDL_Event& event : c.input) ASSERT_TRUE(test::ScopedSdlEvents::push(event)) << SDL_GetError();
        std::string name = c.name;
        testing::internal::CaptureStderr();
        const bool accepted = rig.host.ctx.enterName(Rect{100, 300, 200, 320}, name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(accepted, c.accepted) << c.label;
        EXPECT_EQ(name, c.result) << c.label;
        EXPECT_EQ(rig.loop.quit, c.quit) << c.label;
        // The box is gone again afterwards.
        EXPECT_EQ(std::count(rig.screen.pixels.begin(), rig.screen.pixels.end(), 0x1234),
                  static_cast<long>(rig.screen.pixels.size()))
            << c.label;
        if (c.hidden) {
            EXPECT_EQ(err, "Namenseingabe: \"Rev\" übernommen (kopflos)\n");
            EXPECT_EQ(rig.presenter.uiPresents + rig.presenter.plainPresents, 0);
        } else {
            // Every frame of the entry went through the overlay, notice included.
            EXPECT_GT(rig.presenter.uiPresents, 0) << c.label;
            EXPECT_EQ(rig.presenter.plainPresents, 0) << c.label;
        }
    }
}

// With the dialogs' font the entry stops taking characters where the name
// and its cursor would leave the box; a narrower one that still fits is
// taken, and the box is the slot's width, 156 pixels at least.
TEST(GameServices, NameEntryStopsAtTheWidthOfItsBox) {
    for (const Rect slot : {Rect{100, 300, 200, 320}, Rect{100, 300, 400, 320}}) {
        SCOPED_TRACE(slot.right - slot.left);
        DialogRig rig(false);
        ASSERT_TRUE(rig.events) << SDL_GetError();
        ASSERT_TRUE(rig.font.open(test::liberationSans(), 15, nullptr));
        const int inside = std::max(156, slot.right - slot.left) - 2;
        const std::string wide(28, 'W');
        ASSERT_GT(int(rig.font.textWidth(wide + "|")), inside) << "the case needs a name too wide";
        for (const SDL_Event& event : {test::textInputEvent(wide.c_str()), test::textInputEvent("W"),
                                       test::textInputEvent("i"), key("Return")})
            ASSERT_TRUE(test::ScopedSdlEvents::push(event)) << SDL_GetError();
        std::string name;
        ASSERT_TRUE(rig.host.ctx.enterName(slot, name));
        const std::string ws = name.substr(0, name.find_first_not_of('W'));
        ASSERT_FALSE(ws.empty());
        EXPECT_LE(int(rig.font.textWidth(name + "|")), inside) << name;
        EXPECT_GT(int(rig.font.textWidth(ws + "W|")), inside) << name;
        EXPECT_EQ(name, int(rig.font.textWidth(ws + "i|")) <= inside ? ws + "i" : ws);
    }
}

TEST(GameServices, YesNoQuestionHeadlessOrWithoutAMessageBox) {
    // Nowhere to show a message box: no display and no video driver started.
    test::ScopedEnv env;
    env.set("DISPLAY", std::nullopt);
    env.set("WAYLAND_DISPLAY", std::nullopt);
    struct Case {
        bool hidden;
        bool answer;
        const char* line;
    } cases[] = {
        {true, true, "Abfrage: T\xC3\xBCr zu? → Ja (kopflos)\n"},
        {false, false, "Dialog: "},
    };
    for (const Case& c : cases) {
        DialogRig rig(c.hidden);
        testing::internal::CaptureStderr();
        const bool answer = rig.host.ctx.askYesNo("T\xFCr zu?", "Borkwin");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.hidden;
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
    }
}

// The name entry on the plain renderer, which like the player's window draws
// only when something changed: a window that lost its picture while the entry
// waits gets the box drawn again, though nothing was typed.
TEST(GameServices, NameEntryDrawsItsBoxAgainWhenTheWindowLostIt) {
    const struct {
        const char* label;
        SDL_EventType type;
        uint64_t presents;  // the box, once more when lost, the frame without it
    } cases[] = {
        {"aufgedeckt", SDL_EVENT_WINDOW_EXPOSED, 3},
        {"Fokus", SDL_EVENT_WINDOW_FOCUS_GAINED, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TestWindow window(640, 480, SDL_WindowFlags{0});
        ASSERT_TRUE(window) << SDL_GetError();
        std::string note;
        std::unique_ptr<Presenter> presenter = Presenter::create(window.get(), false, &note);
        ASSERT_NE(presenter, nullptr) << note;
        test::ScopedSdlEvents events;  // made after the window, so what its making queued is gone
        ASSERT_TRUE(events) << SDL_GetError();
        test::FakeHost host;
        Options options;
        Surface565 screen{640, 480};
        Font font;
        HostLoop loop{.options = options,
                      .ctx = host.ctx,
                      .globals = host.globals,
                      .sceneSurface = host.surface,
                      .screen = screen,
                      .window = window.get(),
                      .presenter = presenter.get(),
                      .gameMode = true};
        installDialogHooks(host.ctx, options, loop, window.get(), screen, font);
        SDL_Event lost{};
        lost.type = c.type;
        ASSERT_TRUE(test::ScopedSdlEvents::push(lost)) << SDL_GetError();
        ASSERT_TRUE(test::ScopedSdlEvents::push(key("Return"))) << SDL_GetError();
        std::string name = "Rev";
        EXPECT_TRUE(host.ctx.enterName(Rect{100, 300, 200, 320}, name));
        EXPECT_EQ(static_cast<SdlPresenter&>(*presenter).presentCount(), c.presents);
    }
}

// What the stand-in message box answers, as the player would.
int boxAnswer = 0;
bool answeringBox(const SDL_MessageBoxData*, int* buttonId) {
    *buttonId = boxAnswer;
    return true;
}
bool failingBox(const SDL_MessageBoxData*, int*) { return SDL_SetError("kein Bildschirm"); }

// The question's box covers the still room (the quit question of the game
// menu asks through this hook); once it has closed, whatever the answer, the
// room is drawn exactly once more, so no picture of the box stays behind.
TEST(GameServices, YesNoQuestionAnswersAndTheRoomIsDrawnAgainAfterIt) {
    const struct {
        const char* label;
        ShowMessageBox box;
        int button;
        bool answer;
    } cases[] = {
        {"Nein", answeringBox, 7, false},
        {"Ja", answeringBox, 6, true},
        {"Fenster zu", answeringBox, -1, false},
        {"kein Dialog", failingBox, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DialogRig rig(false, c.box);
        rig.overlay.toastText.clear();  // nothing over the room: it is drawn only when something changed
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) rig.loop.stepFrame();
        const int drawn = rig.presenter.drawn;

        boxAnswer = c.button;
        EXPECT_EQ(rig.host.ctx.askYesNo("Wirklich beenden?", "Borkwin"), c.answer);
        for (int i = 0; i < 5; ++i) rig.loop.stepFrame();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(rig.presenter.drawn, drawn + 1);
        EXPECT_EQ(rig.presenter.frames, 1);  // the room stood still all the while
        EXPECT_EQ(rig.presenter.uiPresents, 0);
    }
}

TEST(GameServices, TheRoomIsDrawnAgainAfterANote) {
    DialogRig rig(false, answeringBox);
    rig.overlay.toastText.clear();
    for (int i = 0; i < 3; ++i) rig.loop.stepFrame();
    const int drawn = rig.presenter.drawn;
    boxAnswer = 1;
    BoxText note;
    note.lines = "Spielstand nicht ladbar";
    rig.host.ctx.showBox(note);
    for (int i = 0; i < 5; ++i) rig.loop.stepFrame();
    EXPECT_EQ(rig.presenter.drawn, drawn + 1);
    EXPECT_EQ(rig.presenter.frames, 1);
}

// What the stand-in box was shown, and whether the window is closed while it
// is open, as a player may do while he is asked.
std::vector<std::string> boxMessages;
bool closeWhileOpen = false;
bool recordingBox(const SDL_MessageBoxData* box, int* buttonId) {
    boxMessages.emplace_back(box->message);
    if (closeWhileOpen) {
        EXPECT_TRUE(test::ScopedSdlEvents::push(test::windowCloseEvent())) << SDL_GetError();
    }
    *buttonId = boxAnswer;
    return true;
}

// Closing the window with save-on-close when the automatic save cannot be
// written: the reason and "Trotzdem beenden?" in a box that fits the window
// (every line short enough for 800 pixels, the file named once by its name,
// every letter of the folder kept); yes quits, no goes on with the game, and
// a close while the question is open is that same question. Where no box can
// be shown, the close quits. A stop by signal prints the reason and ends
// without asking. A program that ends unsaved ends with a failure status.
TEST(GameServices, FailedSaveOnClosingTheWindowAsksWhetherToQuit) {
    const struct {
        const char* label;
        ShowMessageBox box;
        bool signal;
        int button;
        bool closeWhileAsked;
        bool quit;
    } cases[] = {
        {"Ja", recordingBox, false, 6, false, true},
        {"Nein", recordingBox, false, 7, false, false},
        {"zu während der Frage, Nein", recordingBox, false, 7, true, false},
        {"kein Dialog", failingBox, false, 7, false, true},
        {"Signal", recordingBox, true, 6, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TestWindow window(800, 600, SDL_WindowFlags{0});
        ASSERT_TRUE(window) << SDL_GetError();
        DialogRig rig(false, c.box, window.get());
        ASSERT_TRUE(rig.events) << SDL_GetError();
        rig.options.saveOnClose = true;
        test::FakeHost& host = rig.host;
        const std::filesystem::path folder = rig.home.makeDir("Gry Łódź/Zapisane gry ősszel/BorkwinNativ");
        host.ctx.save.folder = pathToUtf8(folder) + "/";
        rig.home.makeDir("Gry Łódź/Zapisane gry ősszel/BorkwinNativ/SaveGameExit.qzt/inside");
        host.locations[10] = [](test::ScriptedLocation&, int) {};
        host.request(10, 1);
        host.run(3);
        ASSERT_TRUE(host.ctx.game);
        host.ctx.game->hero = host.addHero(320, 300);
        ASSERT_NE(host.ctx.game->hero, nullptr);
        Game* running = host.ctx.game.get();
        host.ctx.requestQuit = [&rig] { rig.loop.quit = true; };

        boxMessages.clear();
        boxAnswer = c.button;
        closeWhileOpen = c.closeWhileAsked;
        ASSERT_TRUE(test::ScopedSdlEvents::push(c.signal ? test::quitEvent() : test::windowCloseEvent()));
        testing::internal::CaptureStderr();
        for (int i = 0; i < 10 && !rig.loop.quit; ++i) {
            if (rig.loop.pumpEvents() == kPumpIdle) rig.loop.stepFrame();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        closeWhileOpen = false;
        const std::string exitSave = pathToUtf8(folder / "SaveGameExit.qzt");
        EXPECT_NE(err.find("Spielstand " + exitSave + " nicht gespeichert: Umbenennen nach " + exitSave +
                           " fehlgeschlagen: ist ein Ordner\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(rig.loop.quit, c.quit);
        EXPECT_EQ(rig.loop.exitCode, c.quit ? 1 : 0);
        if (c.box == failingBox) {
            EXPECT_NE(err.find("Dialog: kein Bildschirm\n"), std::string::npos) << err;
        }
        if (c.signal || c.box == failingBox) {
            EXPECT_TRUE(boxMessages.empty());
            continue;
        }
        ASSERT_EQ(boxMessages.size(), 1u) << "asked once";
        const std::string& message = boxMessages[0];
        EXPECT_EQ(message.rfind("Spielstand SaveGameExit.qzt nicht gespeichert:\nUmbenennen fehlgeschlagen: ist ein "
                                "Ordner\nOrdner: ", 0),
                  0u)
            << message;
        EXPECT_NE(message.find("sszel/BorkwinNativ\n\nTrotzdem beenden?"), std::string::npos) << message;
        EXPECT_NE(message.find("Zapisane gry ősszel"), std::string::npos) << message;
        std::istringstream lines(message);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(textColumns(line), 72u) << line;
        if (c.quit) continue;
        EXPECT_EQ(host.ctx.game.get(), running);
        EXPECT_EQ(host.ctx.save.request, kRequestNone);
    }
}

// A stand-in box that the player answers by a key, as SDL's box takes the
// button flagged for it, while he clicks, types and scrolls on the window
// behind it and the window is uncovered, closed and a button comes up. It
// notes the buttons it was given: label, id and the keys that choose them.
SDL_Keycode answerKey = SDLK_RETURN;
std::vector<std::string> shownButtons;
bool answeringByKey(const SDL_MessageBoxData* box, int* buttonId) {
    for (int i = 0; i < box->numbuttons; ++i) {
        const SDL_MessageBoxButtonData& button = box->buttons[i];
        std::string shown = std::string(button.text) + "=" + std::to_string(button.buttonID);
        if (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) shown += " Return";
        if (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) shown += " Escape";
        shownButtons.push_back(std::move(shown));
    }
    const SDL_Event behind[] = {
        test::mouseButtonEvent(SDL_BUTTON_LEFT, 1, 460, 130),
        key("Escape"),
        test::textInputEvent("j"),
        [] {
            SDL_Event e{};
            e.type = SDL_EVENT_MOUSE_WHEEL;
            return e;
        }(),
        [] {
            SDL_Event e{};
            e.type = SDL_EVENT_WINDOW_EXPOSED;
            return e;
        }(),
        test::windowCloseEvent(),
        [] {
            SDL_Event e = test::mouseButtonEvent(SDL_BUTTON_LEFT, 1, 460, 130);
            e.type = SDL_EVENT_MOUSE_BUTTON_UP;
            e.button.down = false;
            return e;
        }(),
    };
    for (const SDL_Event& event : behind) EXPECT_TRUE(test::ScopedSdlEvents::push(event)) << SDL_GetError();
    const SDL_MessageBoxButtonFlags flag = answerKey == SDLK_RETURN ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                                                                    : SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    *buttonId = -1;
    for (int i = 0; i < box->numbuttons; ++i) {
        if (box->buttons[i].flags & flag) {
            *buttonId = box->buttons[i].buttonID;
            break;
        }
    }
    return true;
}

// Return gives a box's first answer, Escape the one that changes nothing
// (no, or the note's OK): the buttons carry those keys' flags. Whatever the
// player did to the game while a box was open is gone once it closes, a
// click on a button the box stood in front of included; the window's events
// stay, its close too, but where the question was whether to quit, which the
// close asked all the same.
TEST(GameServices, BoxesAnswerReturnAndEscapeAndDropWhatWasDoneBehindThem) {
    enum class Box { kQuestion, kNote, kQuitQuestion };
    const std::vector<std::string> yesNo = {"Ja=6 Return", "Nein=7 Escape"}, ok = {"OK=1 Return Escape"};
    const struct {
        const char* label;
        Box box;
        SDL_Keycode key;
        bool answer;
        std::vector<SDL_EventType> left;
    } cases[] = {
        {"Frage, Return", Box::kQuestion, SDLK_RETURN, true,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_MOUSE_BUTTON_UP}},
        {"Frage, Escape", Box::kQuestion, SDLK_ESCAPE, false,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_MOUSE_BUTTON_UP}},
        {"Hinweis, Return", Box::kNote, SDLK_RETURN, true,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_MOUSE_BUTTON_UP}},
        {"Hinweis, Escape", Box::kNote, SDLK_ESCAPE, true,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_MOUSE_BUTTON_UP}},
        {"Beenden-Frage, Return", Box::kQuitQuestion, SDLK_RETURN, true,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_MOUSE_BUTTON_UP}},
        {"Beenden-Frage, Escape", Box::kQuitQuestion, SDLK_ESCAPE, false,
         {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_MOUSE_BUTTON_UP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DialogRig rig(false, answeringByKey);
        ASSERT_TRUE(rig.events) << SDL_GetError();
        answerKey = c.key;
        shownButtons.clear();
        BoxText box;
        box.lines = "Spielstand nicht gespeichert";
        if (c.box == Box::kQuitQuestion) box.question = "Trotzdem beenden?";
        testing::internal::CaptureStderr();
        const bool answer = c.box == Box::kQuestion ? rig.host.ctx.askYesNo("Neues Spiel?", "Borkwin")
                                                    : rig.host.ctx.showBox(box);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shownButtons, c.box == Box::kNote ? ok : yesNo);
        std::vector<SDL_EventType> left;
        for (SDL_Event event; SDL_PollEvent(&event);) left.push_back(static_cast<SDL_EventType>(event.type));
        EXPECT_EQ(left, c.left);
    }
}

}  // namespace
}  // namespace qzt::game_services_test
