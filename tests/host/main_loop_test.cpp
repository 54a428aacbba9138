// The host loop without a window: the event pump over SDL events pushed
// into its queue, as the main loop and the nested waits take them, and the
// frames the frame step hands to the presenter.
#include "host/main_loop.h"

#include "data/file_system.h"
#include "engine/menu_commands.h"
#include "game/game.h"
#include "game/game_menu.h"
#include "game/location_switch.h"
#include "host/game_overlay.h"
#include "host/launcher_settings.h"
#include "host/options.h"
#include "kit/bmp_writer.h"
#include "kit/engine_fakes.h"
#include "kit/fake_host.h"
#include "kit/fake_presenter.h"
#include "kit/headless_ui.h"
#include "kit/hotspot_room.h"
#include "kit/menu_host.h"
#include "kit/menu_scene.h"
#include "kit/sdl_events.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/temp_dir.h"
#include "locations/location_table.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qzt::main_loop_test {
namespace {

// The viewer's loop over a room of a background and one layer, with a
// presenter that counts the frames it is handed.
struct LoopRig {
    test::HotspotRoom room;
    test::FakeClock clock;
    Surface565 screen{640, 480};
    Options options;
    test::FakePresenter presenter;
    std::unique_ptr<HostLoop> loop;

    LoopRig() {
        clock.install(room.globals);
        room.globals.eventProc = [](Event&, int) {};
        room.globals.screen = &screen;
        room.paths.setLocation(1);
        room.cd.add("GAME/LOC01/BACK.BMP", test::Bmp24(640, 360, std::vector<uint8_t>(640 * 360 * 3, 90)).bytes());
        room.cd.add("GAME/LOC01/BOX.TCC", test::tccEncode(test::tccPlanesOf(30, 20, true, [](uint32_t, uint32_t) {
                                              return std::array<uint8_t, 4>{250, 20, 20, 255};
                                          })).bytes());
        test::SznWriter szn;
        szn.background("Raum", "BACK.BMP");
        szn.layer("Kiste", "BOX.TCC").key("X", 100).key("Y", 100);
        room.cd.add("GAME/LOC01/T.szn", szn.bytes());
        Scene& scene = *room.scene;
        scene.load("T", 0xFFFF);
        scene.background->enable();
        scene.layers[0]->enable();
        options.frameMs = 0;
        loop = std::make_unique<HostLoop>(HostLoop{.options = options,
                                                   .ctx = *room.ctx,
                                                   .globals = room.globals,
                                                   .sceneSurface = room.surface,
                                                   .screen = screen,
                                                   .presenter = &presenter,
                                                   .commands = {}});
    }

    void step() {
        clock.advance(16);
        loop->stepFrame();
    }
};

TEST(HostLoop, HandsThePresenterOnlyFramesThatMayHaveChanged) {
    LoopRig rig;
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 1);
    for (int i = 0; i < 20; ++i) rig.step();
    EXPECT_EQ(rig.presenter.frames, 1);  // nothing was composed or written
    EXPECT_EQ(rig.presenter.plainPresents, 21);

    rig.room.scene->layers[0]->setPos(200, 100);
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 2);
    EXPECT_EQ(rig.screen.pixels[size_t(110 + 60) * 640 + 210], rgb565(250, 20, 20));

    // A write into the screen outside the frame step, as a video drawn
    // straight into it, is handed on too.
    ++rig.room.globals.screenChanges;
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 3);
}

// The overlay draws over an unchanged frame; when what it shows goes, the
// room standing still, exactly one more frame is drawn without it and the
// idle steps after it draw nothing again.
TEST(HostLoop, WhatTheOverlayShowedGoesWithOneMoreFrameOfAStillRoom) {
    auto key = [](const char* keySpec) {
        SDL_Event event;
        makeScriptedEvent(keySpec, 0, event);
        return event;
    };
    const struct {
        const char* label;
        const char* showKey;
        std::function<void(GameOverlay&)> hide;
    } cases[] = {
        {"Hinweis", "alt+f",
         [](GameOverlay& overlay) {
             EXPECT_LE(overlay.toastUntil, SDL_GetTicks() + GameOverlay::kToastMs);
             overlay.toastUntil = SDL_GetTicks();  // 2.5 s have passed
         }},
        {"Bild-Panel", "alt+o", [&](GameOverlay& overlay) { overlay.handleEvent(key("alt+o")); }},
        {"Markierungen", "tab", [&](GameOverlay& overlay) { overlay.handleEvent(key("up:tab")); }},
    };
    test::HeadlessUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LoopRig rig;
        test::TempDir home;
        LauncherSettings settings;
        GameOverlay overlay(nullptr, rig.presenter, settings, home / "launcher.ini");
        overlay.hotspotViews = [] { return std::vector<HotspotView>{{"Kiste", {{100, 160, 30, 20}}}}; };
        rig.loop->overlay = &overlay;
        for (int i = 0; i < 3; ++i) rig.step();
        EXPECT_FALSE(rig.presenter.uiShown);

        EXPECT_TRUE(overlay.handleEvent(key(c.showKey)));
        for (int i = 0; i < 5; ++i) rig.step();
        EXPECT_TRUE(rig.presenter.uiShown);

        c.hide(overlay);
        const int drawn = rig.presenter.drawn;
        rig.step();
        EXPECT_FALSE(rig.presenter.uiShown) << "the next presented frame shows the overlay no more";
        for (int i = 0; i < 5; ++i) rig.step();
        EXPECT_EQ(rig.presenter.drawn, drawn + 1);
        EXPECT_EQ(rig.presenter.frames, 1);  // the room stood still all the while
    }
}

// A window event that says the window's picture was lost draws the still
// room once more, through the overlay as the program shows it; the steps
// after it draw nothing again. Other window events draw nothing.
TEST(HostLoop, AWindowThatLostItsPictureGetsOneMoreFrameOfAStillRoom) {
    const struct {
        const char* label;
        SDL_EventType type;
        int more;
    } cases[] = {
        {"aufgedeckt", SDL_EVENT_WINDOW_EXPOSED, 1},
        {"gezeigt", SDL_EVENT_WINDOW_SHOWN, 1},
        {"wiederhergestellt", SDL_EVENT_WINDOW_RESTORED, 1},
        {"Größe", SDL_EVENT_WINDOW_RESIZED, 1},
        {"Pixelgröße", SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 1},
        {"anderer Bildschirm", SDL_EVENT_WINDOW_DISPLAY_CHANGED, 1},
        {"Bildschirmskalierung", SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED, 1},
        {"Vollbild an", SDL_EVENT_WINDOW_ENTER_FULLSCREEN, 1},
        {"Vollbild aus", SDL_EVENT_WINDOW_LEAVE_FULLSCREEN, 1},
        {"Ausgabe zurückgesetzt", SDL_EVENT_RENDER_TARGETS_RESET, 1},
        {"verschoben", SDL_EVENT_WINDOW_MOVED, 0},
        {"Fokus", SDL_EVENT_WINDOW_FOCUS_GAINED, 0},
        {"Maus im Fenster", SDL_EVENT_WINDOW_MOUSE_ENTER, 0},
    };
    test::HeadlessUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScopedSdlEvents events;
        ASSERT_TRUE(events) << SDL_GetError();
        LoopRig rig;
        test::TempDir home;
        LauncherSettings settings;
        GameOverlay overlay(nullptr, rig.presenter, settings, home / "launcher.ini");
        rig.loop->overlay = &overlay;
        for (int i = 0; i < 3; ++i) rig.step();
        const int drawn = rig.presenter.drawn;

        SDL_Event event{};
        event.type = c.type;
        ASSERT_TRUE(test::ScopedSdlEvents::push(event)) << SDL_GetError();
        EXPECT_EQ(rig.loop->pumpEvents(), kPumpEvent);
        EXPECT_EQ(rig.loop->pumpEvents(), kPumpIdle);
        for (int i = 0; i < 5; ++i) rig.step();
        EXPECT_EQ(rig.presenter.drawn, drawn + c.more);
        EXPECT_FALSE(rig.presenter.uiShown);
        EXPECT_EQ(rig.presenter.frames, 1);  // the room stood still all the while
    }
}

// The menu's panels slide in where the player sees them: each step of their
// tween is composed and presented, one a tenth of a second on the game's
// clock, from beyond the picture's edges to their places on the page.
TEST(HostLoop, TheMenuPanelsAreSeenSlidingIn) {
    using test::MenuScene;
    test::FakePresenter presenter;
    presenter.keepShown = true;
    test::MenuHost host(&presenter, nullptr);
    ASSERT_EQ(host.error, "");
    presenter.shown.clear();
    onCommand(*host.ctx, kCmdMenuSaves);
    ASSERT_TRUE(host.globals.menuOpen);

    // Where the panels end and begin on a row through both: the main panel's
    // right edge, the right panel's left edge (0 and 640 for none in view),
    // and the frame step that first showed them so.
    const uint16_t panel = rgb565(MenuScene::kPanelRgb[0], MenuScene::kPanelRgb[1], MenuScene::kPanelRgb[2]);
    const size_t row = size_t(150 + 60) * 640;
    struct Placing {
        int mainRight, rightLeft, from;
    };
    std::vector<Placing> seen;
    for (const auto& [frame, asked] : presenter.shown) {
        ASSERT_EQ(frame.size(), size_t(640 * 480));
        int mainRight = 0, rightLeft = 640;
        for (int x = 0; x < 275; ++x)
            if (frame[row + size_t(x)] == panel) mainRight = x + 1;
        for (int x = 639; x >= 275; --x)
            if (frame[row + size_t(x)] == panel) rightLeft = x;
        if (seen.empty() || seen.back().mainRight != mainRight || seen.back().rightLeft != rightLeft)
            seen.push_back({mainRight, rightLeft, asked});
    }
    // From x -250 and 620 to their places in five even steps, one on each
    // tick of the game's clock.
    constexpr int kSteps = 5;
    const int mainWidth = MenuScene::kMainPanel.right - MenuScene::kMainPanel.left;
    ASSERT_EQ(seen.size(), size_t(kSteps)) << "every step, the last one the page";
    for (int k = 1; k <= kSteps; ++k) {
        SCOPED_TRACE(k);
        const Placing& p = seen[size_t(k - 1)];
        EXPECT_EQ(p.mainRight, -250 + (MenuScene::kMainPanel.left + 250) * k / kSteps + mainWidth);
        EXPECT_EQ(p.rightLeft, 620 - (620 - MenuScene::kRightPanel.left) * k / kSteps);
        if (k < kSteps) {
            EXPECT_EQ((seen[size_t(k)].from - p.from) * test::MenuHost::kStepMs, 100);
        }
    }
}

struct PumpRig {
    test::ScopedSdlEvents events;
    test::FakeHost host;
    Options options;
    Surface565 screen{640, 480};
    test::FakePresenter presenter;
    HostLoop loop{.options = options,
                  .ctx = host.ctx,
                  .globals = host.globals,
                  .sceneSurface = host.surface,
                  .screen = screen,
                  .presenter = &presenter,
                  .gameMode = true};

    int pump(const SDL_Event& event) {
        EXPECT_TRUE(test::ScopedSdlEvents::push(event)) << SDL_GetError();
        return loop.pumpEvents();
    }
};

SDL_Event keyEvent(const char* keySpec, SDL_Keymod extraMods, bool repeat) {
    SDL_Event event;
    makeScriptedEvent(keySpec, 0, event);
    event.key.mod |= extraMods;
    event.key.repeat = repeat;
    return event;
}

TEST(MainLoop, KeysAcceleratorsAndEscape) {
    struct Case {
        const char* keySpec;
        SDL_Keymod extraMods;
        bool repeat;
        bool gameMode;
        int result;
        int command;              // in GameContext::command, -1 for none
        std::vector<int> posted;  // by the scene's key handling
        bool quit;
    } cases[] = {
        {"ctrl+F1", 0, false, true, kPumpCommand, kCmdMenuOptions, {}, false},
        {"ctrl+F2", 0, false, true, kPumpCommand, kCmdMenuSaves, {}, false},
        {"ctrl+F3", 0, false, true, kPumpCommand, kCmdInfoTextSooner, {}, false},
        {"ctrl+F4", 0, false, true, kPumpCommand, kCmdInfoTextLater, {}, false},
        {"ctrl+F5", 0, false, true, kPumpCommand, kCmdMusicDown, {}, false},
        {"ctrl+F6", 0, false, true, kPumpCommand, kCmdMusicUp, {}, false},
        {"ctrl+F7", 0, false, true, kPumpCommand, kCmdSfxDown, {}, false},
        {"ctrl+F8", 0, false, true, kPumpCommand, kCmdSfxUp, {}, false},
        {"ctrl+F9", 0, false, true, kPumpCommand, kCmdSpeechDown, {}, false},
        {"ctrl+F10", 0, false, true, kPumpCommand, kCmdSpeechUp, {}, false},
        {"ctrl+F11", 0, false, true, kPumpCommand, kCmdSubtitlesOn, {}, false},
        {"ctrl+F12", 0, false, true, kPumpCommand, kCmdSubtitlesOff, {}, false},
        // Either Ctrl key, with other modifiers held too.
        {"F5", SDL_KMOD_RCTRL, false, true, kPumpCommand, kCmdMusicDown, {}, false},
        {"shift+ctrl+F6", 0, false, true, kPumpCommand, kCmdMusicUp, {}, false},
        // A held key repeating does nothing after its first press.
        {"ctrl+F3", 0, true, true, kPumpEvent, -1, {}, false},
        {"F1", 0, true, true, kPumpEvent, -1, {}, false},
        {"ctrl+F13", 0, false, true, kPumpEvent, -1, {}, false},
        {"ctrl+a", 0, false, true, kPumpEvent, -1, {}, false},
        // Without Ctrl the keys go to the scene, which opens the menu.
        {"F1", 0, false, true, kPumpEvent, -1, {kCmdMenu}, false},
        {"F12", 0, false, true, kPumpEvent, -1, {kCmdMenu}, false},
        {"Escape", 0, false, true, kPumpEvent, -1, {kCmdMenu}, false},
        {"ctrl+Escape", 0, false, true, kPumpEvent, -1, {kCmdMenu}, false},
        {"Return", 0, false, true, kPumpEvent, -1, {}, false},
        // The scene viewer knows only Escape, repeats included.
        {"Escape", 0, false, false, kPumpQuit, -1, {}, true},
        {"Escape", 0, true, false, kPumpQuit, -1, {}, true},
        {"ctrl+F1", 0, false, false, kPumpEvent, -1, {}, false},
        {"F1", 0, false, false, kPumpEvent, -1, {}, false},
    };
    for (const Case& c : cases) {
        PumpRig rig;
        ASSERT_TRUE(rig.events) << SDL_GetError();
        rig.loop.gameMode = c.gameMode;
        rig.host.ctx.command = -1;
        const std::string label = std::string(c.keySpec) + (c.repeat ? " (repeat)" : "") +
                                  (c.gameMode ? " game" : " viewer");
        EXPECT_EQ(rig.pump(keyEvent(c.keySpec, c.extraMods, c.repeat)), c.result) << label;
        EXPECT_EQ(rig.host.ctx.command, c.command) << label;
        EXPECT_EQ(std::vector<int>(rig.host.queue.begin(), rig.host.queue.end()), c.posted) << label;
        EXPECT_EQ(rig.loop.quit, c.quit) << label;
        EXPECT_TRUE(rig.loop.commands.empty()) << label;
    }
}

TEST(MainLoop, ClicksDoubleClicksAndButtons) {
    struct Case {
        uint8_t button;
        uint8_t clicks;
        bool hero;
        bool runningBefore;
        bool delivered;
        bool runningAfter;
    } cases[] = {
        {SDL_BUTTON_LEFT, 1, true, true, true, false},
        {SDL_BUTTON_LEFT, 2, true, false, false, true},
        {SDL_BUTTON_LEFT, 3, true, true, true, false},
        {SDL_BUTTON_LEFT, 4, true, false, false, true},
        // Right presses reach the scene alike; a right double click is a click.
        {SDL_BUTTON_RIGHT, 1, true, true, true, false},
        {SDL_BUTTON_RIGHT, 2, true, true, true, false},
        {SDL_BUTTON_MIDDLE, 1, true, true, false, true},
        {SDL_BUTTON_X1, 2, true, false, false, false},
        // Without a hero there is nobody to run: a double click is a click.
        {SDL_BUTTON_LEFT, 2, false, false, true, false},
    };
    for (const Case& c : cases) {
        PumpRig rig;
        ASSERT_TRUE(rig.events) << SDL_GetError();
        // The window shows the frame twice as large, 40 pixels from the left.
        rig.presenter.scale = 2.0f;
        rig.presenter.offsetX = 40.0f;
        Actor* hero = c.hero ? rig.host.addHero(320, 300) : nullptr;
        if (c.hero) {
            ASSERT_NE(hero, nullptr);
            hero->running = c.runningBefore;
        }
        Scene& scene = rig.host.scene;
        scene.mouseX = scene.mouseY = -1;
        const std::string label = "button " + std::to_string(c.button) + " x" + std::to_string(c.clicks);
        EXPECT_EQ(rig.pump(test::mouseButtonEvent(c.button, c.clicks, 241.0f, 301.0f)), kPumpEvent) << label;
        // Frame positions are truncated toward zero: (100.5, 150.5).
        EXPECT_EQ(scene.mouseX, c.delivered ? 100 : -1) << label;
        EXPECT_EQ(scene.mouseY, c.delivered ? 150 : -1) << label;
        if (hero) {
            EXPECT_EQ(hero->running, c.runningAfter) << label;
        }
    }
}

// The window's close button and a stop by signal (SDL's quit event) save
// alike; only the request tells which came, for the question when the save
// fails. A close while "Beenden" is under way leaves it to end the game.
TEST(MainLoop, WindowCloseSavesOnlyWhenTheGameCanBeSaved) {
    struct Case {
        const char* name;
        bool gameMode;
        bool saveOnClose;
        int pending;  // the save request before the close
        bool menuOpen;
        bool location;
        int depth;
        bool heroVisible;
        int result;
        int request;  // after the close
        bool canSave;
        bool menuClosed;   // the menu's close command queued
        bool signalQuits;  // where a signal quits and a close does not
    } cases[] = {
        {"Held sichtbar", true, true, kRequestNone, false, true, 0, true, kPumpIdle, kRequestSaveAndQuit, true,
         false, false},
        {"Menü offen", true, true, kRequestNone, true, true, 0, true, kPumpIdle, kRequestSaveAndQuit, false, true,
         false},
        {"Menü offen ohne Ort", true, true, kRequestNone, true, false, 0, true, kPumpIdle, kRequestSaveAndQuit, false,
         true, false},
        {"Skript wartet", true, true, kRequestNone, false, true, 1, true, kPumpQuit, kRequestNone, false, false, false},
        {"Held versteckt", true, true, kRequestNone, false, true, 0, false, kPumpQuit, kRequestNone, false, false,
         false},
        {"kein Ort", true, true, kRequestNone, false, false, 0, true, kPumpQuit, kRequestNone, false, false, false},
        {"ohne Option", true, false, kRequestNone, false, true, 0, true, kPumpQuit, kRequestNone, false, false, false},
        {"Laden steht an", true, true, kRequestLoad, false, true, 0, true, kPumpQuit, kRequestLoad, false, false,
         false},
        {"Beenden steht an", true, false, kRequestSaveAndQuit, false, true, 0, true, kPumpIdle, kRequestSaveAndQuit,
         false, false, true},
        {"Betrachter", false, true, kRequestNone, false, true, 0, true, kPumpQuit, kRequestNone, false, false, false},
    };
    for (const Case& c : cases) {
        for (const bool signal : {false, true}) {
            const std::string name = std::string(c.name) + (signal ? ", Signal" : ", Fenster zu");
            PumpRig rig;
            ASSERT_TRUE(rig.events) << SDL_GetError();
            test::FakeHost& host = rig.host;
            if (c.location) {
                host.locations[10] = [](test::ScriptedLocation&, int) {};
                host.request(10, 1);
                host.run(3);
                ASSERT_TRUE(host.ctx.game) << name;
                host.ctx.game->hero = host.addHero(320, 300);
                ASSERT_NE(host.ctx.game->hero, nullptr);
                host.ctx.game->hero->visible = c.heroVisible;
            }
            rig.loop.gameMode = c.gameMode;
            rig.options.saveOnClose = c.saveOnClose;
            host.ctx.save.request = c.pending;
            host.ctx.save.canSave = false;
            host.globals.menuOpen = c.menuOpen;
            host.globals.idleDepth = c.depth;

            const int result = signal && c.signalQuits ? kPumpQuit : c.result;
            EXPECT_EQ(rig.pump(signal ? test::quitEvent() : test::windowCloseEvent()), result) << name;
            EXPECT_EQ(host.ctx.save.request, c.request) << name;
            EXPECT_EQ(host.ctx.save.canSave, c.canSave) << name;
            EXPECT_EQ(host.ctx.save.bySignal, signal && c.pending == kRequestNone && c.request == kRequestSaveAndQuit)
                << name;
            EXPECT_EQ(rig.loop.commands, c.menuClosed ? std::deque<int>{kCmdMenuClose} : std::deque<int>{}) << name;
            // Quitting is final; a save first lets the frame steps go on.
            EXPECT_EQ(rig.loop.quit, result == kPumpQuit) << name;
            if (result == kPumpQuit) {
                EXPECT_EQ(rig.loop.pumpEvents(), kPumpQuit) << name;
            }
            host.globals.idleDepth = 0;
        }
    }
}

// A switch that finds no class while a game runs: the location that asked is
// entered again; with none to go back to, a game of --play ends with its
// reason instead of a black window that no key leaves. Numbers at the int
// limits in the request change nothing of that. A location whose data no
// source holds (28, with nothing on the CD) ends any game, one under way
// too, and a stop by signal while its note shows saves nothing.
TEST(HostLoop, SwitchWithoutAClassLeavesAWayOut) {
    constexpr int kMax = INT32_MAX;
    const struct {
        const char* name;
        bool play;
        bool running;  // location 10 runs at scene 5 when the switch is asked for
        int location, scene;
        int ranLocation, ranScene;  // after the step; -1: none
        bool quit;
        const char* line;
    } cases[] = {
        {"zurück in den Raum", true, true, 11, 3, 10, 5, false, "Schauplatz 11 / Szene 3 noch nicht portiert\n"},
        {"Szene INT_MAX", true, true, 10, kMax, 10, kMax, false, "Schauplatz 10 / Szene 2147483647\n"},
        {"Schauplatz INT_MAX", true, true, kMax, kMax, 10, 5, false,
         "Schauplatz 2147483647 / Szene 2147483647 noch nicht portiert\n"},
        {"nichts dahinter", true, false, 11, 3, -1, -1, true, "Kein Schauplatz spielbar – Spiel beendet\n"},
        {"Entwickler-Start", false, false, 11, 3, -1, -1, false, "Schauplatz 11 / Szene 3 noch nicht portiert\n"},
        {"ohne Daten im Spiel", false, true, 28, 32, -1, -1, true, "Schauplatz 28 / Szene 32 nicht spielbar: "},
        {"ohne Daten, Entwickler-Start", false, false, 28, 32, -1, -1, true, "Kein Schauplatz spielbar – Spiel beendet\n"},
        {"ohne Daten, nichts dahinter", true, false, 28, 32, -1, -1, true, "Kein Schauplatz spielbar – Spiel beendet\n"},
    };
    for (const auto& c : cases) {
        PumpRig rig;
        test::FakeHost& host = rig.host;
        rig.options.play = c.play;
        rig.options.frameMs = 0;
        host.ctx.locations = &makeLocation;
        host.locations[10] = [](test::ScriptedLocation&, int) {};
        test::TempDir saves;
        rig.options.saveOnClose = true;
        host.ctx.save.folder = pathToUtf8(saves.path()) + "/";
        host.ctx.showBox = [](const BoxText&) { return test::ScopedSdlEvents::push(test::quitEvent()); };
        if (c.running) {
            host.request(10, 5);
            host.run(1);
            ASSERT_TRUE(host.running()) << c.name;
            host.ctx.game->hero = host.addHero(320, 300);
        }
        requestLocation(host.ctx.request, c.location, c.scene, 5, false);
        testing::internal::CaptureStderr();
        rig.loop.stepFrame();
        rig.loop.pumpEvents();
        if (!rig.loop.quit) rig.loop.stepFrame();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(std::filesystem::is_empty(saves.path())) << c.name;
        EXPECT_EQ(host.ctx.game ? host.ctx.game->location : -1, c.ranLocation) << c.name;
        EXPECT_EQ(host.ctx.game ? host.ctx.game->sceneNumber : -1, c.ranScene) << c.name;
        EXPECT_EQ(rig.loop.quit, c.quit) << c.name;
        EXPECT_EQ(rig.loop.exitCode, c.quit ? 1 : 0) << c.name;
        // The player can go on: the next frame steps change nothing of it.
        if (!c.quit) {
            rig.loop.stepFrame();
            EXPECT_FALSE(rig.loop.quit) << c.name;
        }
    }
}

}  // namespace
}  // namespace qzt::main_loop_test
