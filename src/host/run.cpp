// The start-up order of the program. Each step needs only those before it;
// the command line comes first so that a usage error has set up nothing.
#include "host/run.h"

#include "media/code_page.h"
#include "media/ffmpeg_video.h"
#include "media/font.h"
#include "media/text_layout.h"
#include "media/video_decoder.h"

#include "data/cab_install.h"
#include "data/data_paths.h"
#include "data/file_system.h"
#include "data/pe_resources.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area_text.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/location_switch.h"
#include "host/audio_output.h"
#include "host/game_overlay.h"
#include "host/game_services.h"
#include "host/host_help.h"
#include "host/host_services.h"
#include "host/launcher.h"
#include "host/launcher_settings.h"
#include "host/launcher_work.h"
#include "host/main_loop.h"
#include "host/options.h"
#include "host/platform.h"
#include "host/window_size.h"
#include "locations/location_table.h"
#include "render/presenter.h"
#include "render/ui_layer.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace qzt {

namespace {

// On the command-line path the file's picture settings stand unless the
// command line names its own; full screen is never taken from the file here.
void applyPictureOptions(const Options& options, LauncherSettings& settings) {
    // An empty string means that the option was not given. --deband and --no-integer-scale have no
    // opposites, so the command line can turn debanding on and whole-number scaling off, but not
    // the other way round.
    if (!options.filter.empty()) settings.display.filter = options.filter;
    if (!options.crt.empty()) settings.display.crt = options.crt;
    if (options.deband) settings.display.deband = true;
    if (options.noIntegerScale) settings.display.integerScale = false;
    settings.fullscreen = options.fullscreen;
}

// The window and the presenter, made once.
struct Output {
    // Owned here and released by the destructor, after the presenter that draws into it.
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
    // Set as the last step of create, so that the destructor takes down the user interface only if
    // it was set up completely.
    bool uiStarted = false;

    static SDL_Window* makeWindow(bool openGl, bool hidden) {
        SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
        if (openGl) flags |= SDL_WINDOW_OPENGL;
        if (hidden) flags |= SDL_WINDOW_HIDDEN;
        // A hidden window is never on a screen: it keeps the game's size, so
        // that the pictures of unattended runs have one size everywhere.
        SDL_Rect usable{};
        // When hidden, or when the display's bounds cannot be had, the room is passed on as 0 by
        // 0.
        if (hidden || !SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &usable)) usable = {};
        const WindowSize size = firstWindowSize(usable.w, usable.h);
        SDL_Window* made = SDL_CreateWindow("Borkwin", size.width, size.height, flags);
        if (made && !hidden) fitFrameIntoDisplay(made);
        return made;
    }

    // The window manager's frame is known only once the window is shown; a
    // window that with it no longer fits its display would be cut down by
    // the manager to some size of its own, or reach past the screen.
    static void fitFrameIntoDisplay(SDL_Window* window) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_Rect usable{};
        // No borders known, or all of them 0, means there is no frame to make room for, and the
        // window stays as it was made.
        if (!SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) ||
            (top == 0 && left == 0 && bottom == 0 && right == 0) ||
            !SDL_GetDisplayUsableBounds(SDL_GetDisplayForWindow(window), &usable))
            return;
        // The frame's share is handed over as sums, left plus right and top plus bottom, because
        // the window's own size does not include it.
        const WindowSize fitting = firstWindowSize(usable.w, usable.h, left + right, top + bottom);
        WindowSize now;
        SDL_GetWindowSize(window, &now.width, &now.height);
        if (fitting == now) return;
        SDL_SetWindowSize(window, fitting.width, fitting.height);
        // SDL places the inside of the window; the frame goes around it.
        const int roomWidth = usable.w - left - right, roomHeight = usable.h - top - bottom;
        // Centres the inside within what the frame leaves. With 1920 usable pixels from x 0,
        // borders of 1 on both sides and a width of 1280, the room is 1918 and x becomes 0 + 1 +
        // 638 / 2 = 320. The max keeps a window larger than the room from starting left of or
        // above it.
        SDL_SetWindowPosition(window, usable.x + left + std::max(0, roomWidth - fitting.width) / 2,
                              usable.y + top + std::max(0, roomHeight - fitting.height) / 2);
        // Size and position are requests that a window system may carry out later; this waits for
        // them, so that code after it does not work with the old size.
        SDL_SyncWindow(window);
    }

    // Makes SDL's video, the window, the presenter and the user interface, in that order. On
    // failure it prints the reason and returns false, leaving what exists already to the
    // destructor. run calls it once: early for the start menu, or late for a command-line start.
    bool create(const Options& options, const LauncherSettings& settings, bool hidden) {
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            return false;
        }
        // Without an explicit choice a machine without OpenGL still gets a
        // picture (and the start menu) through the plain renderer in a window
        // made without OpenGL; asked for by name, a window without OpenGL
        // ends the start.
        const bool wantGl = options.renderer != "sdl";
        // Any name but "gl" and "sdl" acts like no choice at all: OpenGL is tried first, and the
        // plain renderer follows if that fails.
        const bool glRequired = options.renderer == "gl";
        std::string note;
        if (wantGl) {
            window = makeWindow(true, hidden);
            if (!window && glRequired) {
                std::fprintf(stderr, "Fenster mit OpenGL nicht möglich (--renderer gl): %s\n", SDL_GetError());
                return false;
            }
            if (!window) note = std::string("OpenGL-Fenster nicht möglich: ") + SDL_GetError();
            else presenter = Presenter::create(window, true, &note);
            if (!presenter && glRequired) {
                std::fprintf(stderr, "Ausgabe: %s\n", note.c_str());
                return false;
            }
            // A presenter can come back that is not the OpenGL one. It is dropped together with
            // its window, since the plain path below makes a window without the OpenGL flag; the
            // presenter goes first because it was made on that window.
            if (!glRequired && (!presenter || presenter->kind() != Presenter::kOpenGl)) {
                presenter.reset();
                if (window) SDL_DestroyWindow(window);
                window = nullptr;
            }
            if (!note.empty()) std::fprintf(stderr, "%s – Darstellung ohne Bildfilter\n", note.c_str());
        }
        if (!presenter) {
            window = makeWindow(false, hidden);
            if (!window) {
                std::fprintf(stderr, "Fenster: %s\n", SDL_GetError());
                return false;
            }
            // Drops the text of the OpenGL attempt, so that a failure below reports its own
            // reason.
            note.clear();
            presenter = Presenter::create(window, false, &note);
            if (!presenter) {
                std::fprintf(stderr, "Ausgabe: %s\n", note.c_str());
                return false;
            }
        }
        if (options.debug) std::fprintf(stderr, "[debug] Ausgabe: %s\n", presenter->info().c_str());
        std::string error;
        // A picture setting that cannot be applied is reported and does not end the start.
        if (!presenter->setDisplay(settings.display, &error))
            std::fprintf(stderr, "Bildfilter %s: %s\n", displayLabel(settings.display).c_str(), error.c_str());
        if (!hidden && settings.fullscreen) SDL_SetWindowFullscreen(window, true);
        // uiCreate comes before the presenter's part of the user interface, and the destructor
        // undoes the two in reverse.
        uiCreate(window);
        presenter->imguiInit();
        uiStarted = true;
        return true;
    }

    // The order matters: the presenter's part of the user interface, the interface itself, the
    // presenter, the window, then SDL. SDL_Quit closes all subsystems however often they were
    // initialised, so the several SDL_Init calls need no counterparts.
    ~Output() {
        if (uiStarted) {
            presenter->imguiShutdown();
            uiDestroy();
        }
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Finds the executable that the mouse pointers are read from: --exe if given, else beside the
// Common folder, so "game/Common" leads to "game/Common/../Borkwin.exe". run asks after it may
// have filled in options.common itself, so an unpacked installation is found too. Empty means
// there is nowhere to look.
std::filesystem::path executablePath(const Options& options) {
    if (!options.exe.empty()) return pathFromUtf8(options.exe);
    if (!options.common.empty()) return pathFromUtf8(options.common) / ".." / "Borkwin.exe";
    return {};
}

}  // namespace

// Returns 2 for a usage error, 1 when a step of the start fails, 0 when the start menu is left
// without a choice, else the loop's exit code. Many callbacks set below hold references to the
// locals here, so the order of declaration is also the order of lifetimes: what is declared later
// is destroyed first.
int run(int argc, char** argv) {
    Options options;
    const bool commandLine = argc > 1;
    if (commandLine) {
        const bool parsed = parseOptions(argc, argv, options);
        // Comes before the test of parsed: after a usage error the options still hold what was
        // read up to it, so a --hidden seen before the error already keeps the failure box away.
        platformSetHidden(options.hidden);
        if (!parsed) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
            return 2;
        }
    }

    const std::string userDir = userDataFolder();
    // An empty settings path keeps the settings in memory only: without the
    // user's folder they would land in the working folder, and an unusable
    // file may be another instance's or the user's to mend.
    std::filesystem::path settingsPath;
    LauncherSettings settings;
    if (userDir.empty()) {
        std::fprintf(stderr, "%s – Einstellungen werden nicht gespeichert\n", kNoUserDataFolder);
    } else {
        settingsPath = pathFromUtf8(userDir) / "launcher.ini";
        std::string error;
        if (loadLauncherSettings(settingsPath, settings, &error) == SettingsLoad::kUnusable) {
            std::fprintf(stderr, "Einstellungen %s nicht lesbar: %s – Voreinstellungen, die Datei bleibt unverändert\n",
                         pathToUtf8(settingsPath).c_str(), error.c_str());
            settingsPath.clear();
        }
    }
    if (commandLine) applyPictureOptions(options, settings);
    // Declared first so that it goes last: SDL is shut down after everything
    // that holds SDL objects (cursors) is gone.
    Output output;
    if (!commandLine) {
        // The menu needs a visible window, whatever the options say. The same window then serves
        // the game, and the later call of create is skipped.
        if (!output.create(options, settings, false)) return 1;
        // Without a user folder the install path stays empty; "Install" joined to an empty path
        // would be a folder in the working directory.
        const LauncherEnv env{settingsPath, userDir.empty() ? std::filesystem::path() : pathFromUtf8(userDir) / "Install",
                              userDir, true};
        const LaunchChoice choice = runLauncher(output.window, *output.presenter, settings, env);
        // Leaving the menu is a normal end: with code 0 platformExit shows no box.
        if (choice.kind == LaunchChoice::kQuit) return 0;
        applyLaunchChoice(choice, settings, options);
    }

    Vfs vfs;
    for (const std::string& source : options.cds) {
        std::string error;
        // Every named source has to mount; the first that does not ends the start, whether it came
        // from the command line or from the menu.
        if (!vfs.mountPath(pathFromUtf8(source), &error)) {
            std::fprintf(stderr, "Datenquelle %s: %s\n", source.c_str(), error.c_str());
            return 1;
        }
    }
    // gameLoc is -1 until --game sets it, so either --game or --play makes this a game. Otherwise
    // a single scene is shown.
    const bool gameMode = options.gameLoc >= 0 || options.play;
    // The start menu starts a game only with all of the game's folders; a
    // start from the command line plays what there is and says, as the menu
    // does, what is missing.
    if (commandLine && gameMode) {
        DataCheck check;
        checkGameFolders(vfs, check);
        if (!check.missing.empty())
            for (const CheckLine& line : gameFolderLines(check)) std::fprintf(stderr, "%s\n", line.text.c_str());
    }

    // A game needs the Common folder. If none is named, it is unpacked from the mounted discs into
    // the user folder, and a later start that finds the installation complete uses it as it is.
    // Showing a single scene goes on without one.
    if (gameMode && options.common.empty()) {
        if (userDir.empty()) {
            std::fprintf(stderr, "%s: --common <Ordner> angeben\n", kNoUserDataFolder);
            return 1;
        }
        const std::filesystem::path installDir = pathFromUtf8(userDir) / "Install";
        if (!installComplete(installDir)) {
            std::fprintf(stderr, "Entpacke Borkwin.exe und Common aus SETUP/DATA1.CAB nach %s …\n",
                         pathToUtf8(installDir).c_str());
            std::string error;
            if (!installFromCab(vfs, installDir, &error, printExtractProgress)) {
                std::fprintf(stderr,
                             "Entpacken fehlgeschlagen: %s\nAlternativ den installierten Common-Ordner mit --common "
                             "angeben.\n",
                             error.c_str());
                return 1;
            }
        }
        // Stored as if it had been given with --common, so that the code below, executablePath
        // included, needs no second case.
        options.common = pathToUtf8(installDir / "Common");
    }

    // Stays null when a single scene is shown without --common; DataPaths and setUpGameServices
    // are then handed that null.
    std::unique_ptr<DirFileSystem> common;
    if (!options.common.empty()) {
        // With an error code is_directory does not throw, so a folder that cannot be examined is
        // reported like one that does not exist.
        std::error_code ec;
        if (!std::filesystem::is_directory(pathFromUtf8(options.common), ec)) {
            std::fprintf(stderr, "Common-Ordner %s nicht gefunden\n", options.common.c_str());
            return 1;
        }
        common = std::make_unique<DirFileSystem>(pathFromUtf8(options.common));
    }
    DataPaths gamePaths(&vfs, common.get());
    gamePaths.setLocation(options.loc);

    // After the start menu this only raises SDL's count for the video subsystem. On a command-line
    // start it is the first initialisation, and create repeats it when the window is made.
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // Under --fixed-step the game's time is the frame steps' count times the
    // step, so that a run plays the same on any machine under any load.
    uint32_t steppedMs = 0;
    EngineGlobals globals;
    globals.debug = options.debug;
    globals.fixWalkJump = options.fixWalkJump;
    // The stepped clock reads steppedMs itself, which the loop moves on through steppedClock, so
    // time stands still between frame steps: with a step of 40 it reads 1000 after 25 of them.
    // SDL's 64-bit milliseconds are cut to 32 bits and so start again at 0 after about 49.7 days.
    if (options.fixedStepMs > 0) globals.now = [&steppedMs] { return steppedMs; };
    else globals.now = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
    // Reads the whole film into memory and moves the bytes into the decoder. A file that was not
    // found or cannot be read gives null without touching error.
    globals.openVideo = [](const FoundFile& found, std::string* error) -> std::unique_ptr<VideoDecoder> {
        if (!found.fs) return nullptr;
        auto bytes = found.fs->read(found.path);
        if (!bytes) return nullptr;
        return openFfmpegVideo(std::move(*bytes), error);
    };

    Font areaFont, statusFont, textFont;
    {
        const std::string path = options.font.empty() ? Font::findSystemFont(true, true) : options.font;
        std::string error;
        if (!path.empty() && areaFont.open(path, 15, &error)) {
            // Both area text callbacks are set only when the font has opened; otherwise they stay
            // unset and the start goes on.
            globals.drawAreaText = [&areaFont](Surface565& surface, const Area& area, int x, int y) {
                drawAreaText(areaFont, surface, area, x, y);
            };
            globals.areaTextWidth = [&areaFont](std::string_view text) {
                return static_cast<int>(areaFont.textWidth(text));
            };
        } else {
            std::fprintf(stderr, "Schrift %s: %s – Bereichstexte aus\n", path.c_str(),
                         path.empty() ? "nicht gefunden" : error.c_str());
        }
    }
    // The status line and the dialogs' texts share the regular face.
    const std::string regularFont = Font::findSystemFont(false, false);
    {
        const std::string& path = regularFont;
        std::string error;
        if (path.empty() || !statusFont.open(path, 12, &error))
            std::fprintf(stderr, "Schrift %s: %s – Statustext aus\n", path.c_str(),
                         path.empty() ? "nicht gefunden" : error.c_str());
    }
    Surface565 sceneSurface(640, 420);
    Surface565 screen(640, 480);
    globals.screen = &screen;
    // Opened without an error text, so a failure is silent here; the callback below tests isOpen
    // at every call and then draws nothing.
    if (!regularFont.empty()) textFont.open(regularFont, 15, nullptr);
    globals.drawWrappedText = [&textFont](Surface565& surface, const Rect& r, const std::string& text) {
        if (textFont.isOpen()) drawTextWordBreak(textFont, surface, r, text, 0xFFFF);
    };
    // The write count goes up with the copy because the loop remembers the count at which it last
    // handed the screen on. A new callback that draws into screen has to raise it as well.
    globals.blitSceneRect = [&](const Rect& r) {
        copySceneToScreen(sceneSurface, screen, r);
        ++globals.screenChanges;
    };
    globals.drawStatusText = [&statusFont, &screen, &globals](const Rect& r, const std::string& text) {
        ++globals.screenChanges;
        if (statusFont.isOpen()) drawTextWordBreak(statusFont, screen, r, text, 0xFFFF);
    };

    AudioSink sink;
    AudioOutput audio = startAudio(globals, sink, options);
    // Every way out of here closes the device before the sink and the mixer
    // go, or the audio thread would mix into freed memory.
    struct AudioCloser {
        EngineGlobals& globals;
        AudioOutput& audio;
        AudioSink& sink;
        // Empty on the early returns; the --audio-dump path is put in only at the regular end of
        // run.
        std::string dumpPath;
        ~AudioCloser() { stopAudio(globals, audio, sink, dumpPath); }
    } audioCloser{globals, audio, sink, {}};

    Scene scene(gamePaths, globals, sceneSurface, 0, 0);
    globals.subtitles = options.subtitles;
    GameContext ctx(&globals, &gamePaths, &scene);
    ctx.dataSources = options.cds;
    // Looked at when it is needed: a disc may have been taken out since the start.
    ctx.missingCdNote = [&vfs] {
        DataCheck check;
        checkGameFolders(vfs, check);
        return oneCdNote(check);
    };
    ctx.locations = &makeLocation;
    ctx.locationScenes = &locationScenes;
    ctx.state.reset();
    scene.location = options.loc;

    // Shows one scene without a game: its layers are switched on and the animated ones loop, its
    // areas are made active, and events are printed instead of reaching game code.
    if (!gameMode) {
        // A scene that loads without a background counts as failed too, since the lines below use
        // the background untested.
        if (!scene.load(options.scene, options.mask) || !scene.background) {
            std::fprintf(stderr, "Szene %s nicht geladen: %s\n", options.scene.c_str(), scene.backgroundError.c_str());
            return 1;
        }
        scene.background->enable();
        // The animated flag is what permits the cast to AnimLayer, here and in the loop below.
        if (scene.background->animated) static_cast<AnimLayer*>(scene.background)->start(kPlayLoop);
        int animated = 0;
        for (Layer* layer : scene.layers) {
            // The first empty slot ends the list; the areas below are walked the same way. Actor
            // slots may have gaps and are skipped one by one.
            if (!layer) break;
            layer->enable();
            if (layer->animated) {
                static_cast<AnimLayer*>(layer)->start(kPlayLoop);
                ++animated;
            }
        }
        int bound = 0;
        for (int i = 0; i < kAreaSlots && scene.areas[i]; ++i) {
            // Events are numbered from 1, so the area in slot 0 reports itself as 1.
            scene.areas[i]->event->bind(i + 1);
            scene.areas[i]->active = true;
            ++bound;
        }
        globals.eventProc = [&scene](Event& event, int reason) { printEvent(scene, event, reason); };
        scene.clickEvent.bind(1000);
        std::fprintf(stderr, "LOC%02d/%s: %d animierte Ebenen, %d nicht unterstützt, %d Bereiche\n", options.loc,
                     options.scene.c_str(), animated, scene.unsupportedLayers, bound);
        for (int slot = 0; slot < kActorSlots; ++slot) {
            const Actor* actor = scene.actors[slot];
            if (!actor) continue;
            std::fprintf(stderr, "Figur %d: %s Typ %d Fuß (%d, %d) Z %.0f Zoom %.1f Richtung %d Kopf %s\n", slot,
                         cp1252ToUtf8(actor->name).c_str(), actor->type, actor->footX, actor->footY, actor->z,
                         actor->zoom, actor->direction, actor->talkLayer ? "ja" : "nein");
        }
    }

    Cursors cursors;
    const std::filesystem::path exePath = executablePath(options);
    {
        // The file's bytes and the parsed resources go at the end of this block, while the cursors
        // live on, so they must not point into either. No path, an unreadable file or no pointer
        // found in it all end with the system's pointer, not with a failed start.
        PeResources exe;
        const auto bytes = exePath.empty() ? std::nullopt : readFile(exePath);
        if (exePath.empty())
            std::fputs("Zeiger: keine Borkwin.exe angegeben (--exe oder --common) – Systemzeiger\n", stderr);
        else if (!bytes || !exe.parse(*bytes) || cursors.load(exe) == 0)
            std::fprintf(stderr, "Zeiger: %s nicht lesbar – Systemzeiger\n", pathToUtf8(exePath).c_str());
    }

    // A command-line start gets its window only here, so a missing source or scene is reported
    // before any window appears.
    if (!output.window && !output.create(options, settings, options.hidden)) return 1;
    GameOverlay overlay(output.window, *output.presenter, settings, settingsPath);
    overlay.hotspotViews = [&] { return collectHotspots(globals, gameMode, ctx); };
    overlay.showHotspots = options.showHotspots;
    // With a fixed step the overlay's time follows the game's clock too, or what it times would
    // depend on the speed of the machine.
    if (options.fixedStepMs > 0) overlay.clock = [&globals] { return uint64_t(globals.now()); };

    HelpOverlay help(globals);
    setupHelp(help, scene, ctx, options);

    GameServices services;
    setUpGameServices(services, ctx, options, gameMode, userDir, exePath, vfs, common.get(), sceneSurface);

    // requestFirstGame stands on the left so that it is called in both modes. Only if it returns
    // false, and a game is wanted, is the place named by --game requested.
    if (!requestFirstGame(ctx, options) && gameMode)
        requestLocation(ctx.request, options.gameLoc, options.gameScene, options.gameOrigin, false);
    if (!options.hint.empty()) help.iconOn();
    // Puts the items of --items into the bar for a try-out: one that does not load is reported and
    // the rest still follow, and asking for a description prints the item's number.
    if (!options.items.empty() && scene.inventory) {
        scene.locationActive = true;
        for (const int item : options.items)
            if (!scene.inventory->add(item)) std::fprintf(stderr, "Gegenstand %d nicht geladen\n", item);
        scene.inventory->setDescribe(0, [](int item) { std::fprintf(stderr, "Beschreibung %d\n", item); });
    }

    HostLoop loop{.options = options,
                  .ctx = ctx,
                  .globals = globals,
                  .sceneSurface = sceneSurface,
                  .screen = screen,
                  .window = output.window,
                  .presenter = output.presenter.get(),
                  .cursors = &cursors,
                  .gameMode = gameMode,
                  .overlay = &overlay};
    if (options.fixedStepMs > 0) {
        loop.steppedClock = &steppedMs;
        loop.mixStep = [&audio, &sink](uint32_t ms) { mixStepSound(audio, sink, ms); };
    }
    // Posting only queues the command; the engine gets it from a later pumpEvents, not inside the
    // call that posted it.
    globals.postCommand = [&loop](int id) { loop.commands.push_back(id); };
    ctx.requestQuit = [&loop] { loop.quit = true; };
    ctx.mouseHeld = [] { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; };
    // A script that waits runs the same loop object through these two hooks, so nested turns share
    // its frame count, command queue and quit flag.
    ctx.pumpEvents = [&loop] { return loop.pumpEvents(); };
    ctx.stepFrame = [&loop] { loop.stepFrame(); };
    installDialogHooks(ctx, options, loop, output.window, screen, textFont);
    // What the player sets in the game menu holds for the next start too.
    const auto menuOptions = [&globals] {
        // Without an audio manager the volumes keep the defaults of MenuOptions, so they compare
        // equal from turn to turn and count as no change.
        MenuOptions now{.subtitles = globals.subtitles};
        if (const AudioManager* manager = globals.audio) {
            now.musicVolume = manager->musicVolume;
            now.sfxVolume = manager->sfxVolume;
            now.speechVolume = manager->speechVolume;
        }
        return now;
    };
    // The starting point for comparison, taken after the command line has had its effect:
    // --subtitles, for example, is part of it and is not stored as something the player changed.
    MenuOptions keptOptions = menuOptions();
    // Compares after each outermost turn and stores only on a difference. The old and the new
    // values both go to storeMenuOptions, and the new ones become the next starting point, so one
    // change is written once.
    loop.turnDone = [&] {
        const MenuOptions now = menuOptions();
        if (now == keptOptions) return;
        storeMenuOptions(settingsPath, settings, keptOptions, now);
        keptOptions = now;
    };
    loop.run();
    // With --fixed-step the frames are the run's game time.
    dbg(globals, "Ende nach %d Bildern", loop.frame);

    // --dump writes the game's own 640 by 480 picture; --shot writes what the presenter and the
    // overlay make of it.
    if (!options.dump.empty()) writeScreenPpm(pathFromUtf8(options.dump), screen);
    if (!options.shot.empty()) {
        output.presenter->setFrame(screen.pixels.data(), 640, 480);
        SDL_Surface* shot = nullptr;
        // present hands out a surface that belongs to the caller from here on; if it stays null,
        // no picture is written.
        overlay.present(&shot);
        if (shot) {
            SDL_SaveBMP(shot, options.shot.c_str());
            SDL_DestroySurface(shot);
        }
    }
    // The hooks refer to loop, which is destroyed before ctx. They are cleared before the game is
    // taken down, so that nothing run by its end can enter the loop again through them.
    ctx.pumpEvents = nullptr;
    ctx.stepFrame = nullptr;
    // The running game goes first, then the retired ones from the newest to the oldest; popping
    // one at a time fixes that order. The menu, its scene and the game scene follow while ctx and
    // globals still exist.
    ctx.game.reset();
    while (!ctx.retired.empty()) ctx.retired.pop_back();
    ctx.menu.reset();
    services.menuScene.reset();
    scene.reset();
    audioCloser.dumpPath = options.audioDump;
    return loop.exitCode;
}

}  // namespace qzt
