// The event pump, the frame step and the loop around them.
#include "host/main_loop.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/status_line.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/game_menu.h"
#include "game/location_switch.h"
#include "game/saved_games.h"
#include "host/game_overlay.h"
#include "host/host_services.h"
#include "host/options.h"
#include "render/presenter.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace qzt {

namespace {

// Ctrl+F1 to Ctrl+F12.
constexpr int kAccel[12] = {kCmdMenuOptions, kCmdMenuSaves, kCmdInfoTextSooner, kCmdInfoTextLater,
                            kCmdMusicDown,   kCmdMusicUp,   kCmdSfxDown,        kCmdSfxUp,
                            kCmdSpeechDown,  kCmdSpeechUp,  kCmdSubtitlesOn,    kCmdSubtitlesOff};

int functionKeyIndex(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int>(key - SDLK_F1);
    return -1;
}

bool startsWith(const char*& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(text, prefix, n) != 0) return false;
    text += n;
    return true;
}

// The window's contents are gone and must be drawn anew: uncovered, shown or
// restored, resized or of another pixel size, moved to another display or
// scale, into or out of full screen, or the renderer's targets lost. The
// presenters draw only what changed, and none of these changes the room.
bool windowPictureLost(const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_WINDOW_EXPOSED:
    case SDL_EVENT_WINDOW_SHOWN:
    case SDL_EVENT_WINDOW_RESTORED:
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_CHANGED:
    case SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED:
    case SDL_EVENT_WINDOW_ENTER_FULLSCREEN:
    case SDL_EVENT_WINDOW_LEAVE_FULLSCREEN:
    case SDL_EVENT_RENDER_TARGETS_RESET:
        return true;
    default:
        return false;
    }
}

}  // namespace

void makeScriptedEvent(const char* keySpec, unsigned windowId, SDL_Event& event) {
    std::memset(&event, 0, sizeof event);
    if (startsWith(keySpec, "click:")) {
        float x = 0, y = 0;
        std::sscanf(keySpec, "%f,%f", &x, &y);
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = true;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        return;
    }
    const bool release = startsWith(keySpec, "up:");
    SDL_Keymod mods = SDL_KMOD_NONE;
    if (startsWith(keySpec, "alt+")) mods |= SDL_KMOD_LALT;
    if (startsWith(keySpec, "shift+")) mods |= SDL_KMOD_LSHIFT;
    if (startsWith(keySpec, "ctrl+")) mods |= SDL_KMOD_LCTRL;
    event.type = release ? SDL_EVENT_KEY_UP : SDL_EVENT_KEY_DOWN;
    event.key.windowID = windowId;
    event.key.key = SDL_GetKeyFromName(keySpec);
    event.key.scancode = SDL_SCANCODE_UNKNOWN;
    event.key.mod = mods;
    event.key.down = !release;
    event.key.repeat = false;
}

void HostLoop::redrawWhenLost(const SDL_Event& event) {
    // Without a compositor nobody keeps the window's picture: what covered
    // it stays there until the game draws, and a still room draws nothing.
    if (presenter && windowPictureLost(event)) presenter->invalidate();
}

Scene& HostLoop::inputScene() const {
    if (globals.menuOpen && ctx.menuScene) return *ctx.menuScene;
    return *ctx.scene;
}

void HostLoop::updateCursor(int x, int y) {
    const unsigned slot = inputScene().onMouseMove(x, y);
    if (!cursors || slot > 11 || static_cast<int>(slot) == cursors->current || !cursors->slots[slot]) return;
    SDL_SetCursor(cursors->slots[slot]);
    cursors->current = static_cast<int>(slot);
}

int HostLoop::pumpEvents() {
    if (quit) return kPumpQuit;
    if (!commands.empty()) {
        ctx.command = commands.front();
        commands.pop_front();
        return kPumpCommand;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return kPumpIdle;
    redrawWhenLost(event);
    if (overlay && overlay->handleEvent(event)) return kPumpEvent;

    Scene& scene = inputScene();
    switch (event.type) {
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        return windowClosed(false);
    case SDL_EVENT_QUIT:
        return windowClosed(true);
    case SDL_EVENT_KEY_DOWN: {
        if (!gameMode) {
            if (event.key.key == SDLK_ESCAPE) {
                quit = true;
                return kPumpQuit;
            }
            return kPumpEvent;
        }
        if (event.key.repeat) return kPumpEvent;
        const int fn = functionKeyIndex(event.key.key);
        if (fn >= 0 && (event.key.mod & SDL_KMOD_CTRL)) {
            ctx.command = kAccel[fn];
            return kPumpCommand;
        }
        if (event.key.key == SDLK_ESCAPE) scene.onKeyDown(27);
        else if (fn >= 0) scene.onKeyDown(112 + fn);
        return kPumpEvent;
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN: {
        if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) return kPumpEvent;
        float fx = event.button.x, fy = event.button.y;
        if (presenter) presenter->windowToFrame(event.button.x, event.button.y, &fx, &fy);
        Actor* hero = scene.actors[0];
        if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks % 2 == 0 && hero) {
            hero->running = true;
            dbg(globals, "Doppelklick: Held rennt");
            return kPumpEvent;
        }
        if (hero) hero->running = false;
        scene.onClick(static_cast<int>(fx), static_cast<int>(fy));
        return kPumpEvent;
    }
    case SDL_EVENT_MOUSE_MOTION: {
        float fx = event.motion.x, fy = event.motion.y;
        if (presenter) presenter->windowToFrame(event.motion.x, event.motion.y, &fx, &fy);
        updateCursor(static_cast<int>(fx), static_cast<int>(fy));
        return kPumpEvent;
    }
    default:
        return kPumpEvent;
    }
}

int HostLoop::windowClosed(bool bySignal) {
    // "Beenden" is under way and ends the game itself, asking first when its
    // save fails: a close must not end it before the save was tried.
    if (gameMode && !bySignal && ctx.save.request == kRequestSaveAndQuit) return kPumpIdle;
    if (gameMode && options.saveOnClose && ctx.save.request == kRequestNone) {
        if (globals.menuOpen) {
            ctx.save.request = kRequestSaveAndQuit;
            ctx.save.bySignal = bySignal;
            commands.push_back(kCmdMenuClose);
            return kPumpIdle;
        }
        if (ctx.game && globals.idleDepth <= 0 && ctx.game->hero && ctx.game->hero->visible) {
            ctx.save.canSave = true;
            ctx.save.request = kRequestSaveAndQuit;
            ctx.save.bySignal = bySignal;
            return kPumpIdle;
        }
    }
    quit = true;
    return kPumpQuit;
}

void HostLoop::scriptedInput(Scene& scene) {
    const int f = frame;
    if (f == 1 && options.mouseX >= 0) updateCursor(options.mouseX, options.mouseY);
    if (f == 2 && options.clickX >= 0) scene.onClick(options.clickX, options.clickY);
    for (Options::TimedClick& click : options.clickAt) {
        if (click.frame != f || click.done) continue;
        click.done = true;
        scene.onClick(click.x, click.y);
    }
    for (size_t i = 0; i + 1 < options.keyAt.size(); i += 2) {
        if (options.keyAt[i] != f) continue;
        const int value = options.keyAt[i + 1];
        if (value < 40000) scene.onKeyDown(value);
        else commands.push_back(value);
        options.keyAt[i] = -1;
    }
    for (const auto& [at, keySpec] : options.sdlKeyAt) {
        if (at != f) continue;
        SDL_Event event;
        makeScriptedEvent(keySpec.c_str(), window ? SDL_GetWindowID(window) : 0, event);
        SDL_PushEvent(&event);
    }
    if (f == 2 && options.walkX >= 0 && scene.actors[0]) scene.actors[0]->walkTo(options.walkX, options.walkY, 0, -1);
}

void HostLoop::stepFrame() {
    ++globals.idleDepth;
    if (steppedClock) {
        const auto step = static_cast<uint32_t>(options.fixedStepMs);
        *steppedClock += step;
        if (mixStep) mixStep(step);
    }
    Scene& scene = inputScene();
    scriptedInput(scene);
    pollTimers(globals);
    scene.update(true);
    if (scene.compose(false)) {
        copySceneToScreen(sceneSurface, screen, scene.presentRect);
        ++globals.screenChanges;
        scene.presentRect = Rect{};
    }
    if (!globals.menuOpen && ctx.scene->inventory && ctx.scene->inventory->draw()) {
        copySceneToScreen(sceneSurface, screen, ctx.scene->inventory->takeOutputRect());
        ++globals.screenChanges;
        rendererRedrawStatusText(globals);
    }
    showScreen();
    scene.dispatchEvents();
    if (gameMode) {
        // Compared as a pair: a scene number from a save may be any int.
        auto code = [this] {
            return ctx.game ? std::pair{ctx.game->location, ctx.game->sceneNumber} : std::pair{-1, -1};
        };
        if (!globals.menuOpen && ctx.game) ctx.game->tick();
        const auto before = code();
        if (!globals.menuOpen) processLocationChange(ctx);
        const auto after = code();
        saveProcess(ctx);
        if (ctx.save.quitUnsaved) exitCode = 1;
        if (ctx.game && (code() != before || after != code()))
            std::fprintf(stderr, "Schauplatz %d / Szene %d\n", ctx.game->location, ctx.game->sceneNumber);
        if (!ctx.game && frame == 0 && !options.play)
            std::fprintf(stderr, "Schauplatz %d/%d nicht verfügbar\n", options.gameLoc, options.gameScene);
        // A game with nothing left to run and nothing on its way would show a
        // black window that no key leaves. A developer's start of a number
        // without a class stays open. A location without its data ends any
        // game, and nothing asked for after it is carried out.
        const bool nothingComing = !ctx.request.pending && ctx.save.request == kRequestNone && !globals.menuOpen;
        if (!ctx.game && !quit && (ctx.locationDataMissing || (options.play && nothingComing))) {
            std::fprintf(stderr, "Kein Schauplatz spielbar – Spiel beendet\n");
            quit = true;
            exitCode = 1;
        }
    }
    if (!steppedClock && options.frameMs > 0) SDL_Delay(static_cast<Uint32>(options.frameMs));
    ++frame;
    if (options.frames >= 0 && frame >= options.frames) quit = true;
    --globals.idleDepth;
}

void HostLoop::showScreen() {
    if (!presenter) return;
    // Comparing an unchanged 640x480 frame would cost most of an idle step.
    if (!frameHanded || globals.screenChanges != handedChanges)
        presenter->setFrame(screen.pixels.data(), screen.width, screen.height);
    frameHanded = true;
    handedChanges = globals.screenChanges;
    if (overlay) overlay->present(nullptr);
    else presenter->present(false, nullptr);
}

void HostLoop::run() {
    // The window's close is its own event, so that SDL's quit event tells
    // of a stop by signal alone: only the player at the window is asked.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    while (!quit) {
        const int result = ctx.pumpEvents();
        if (result == kPumpCommand) onCommand(ctx, ctx.command);
        else if (result == kPumpIdle) ctx.stepFrame();
        if (globals.idleDepth == 0) {
            carryOutHeldCommands(ctx);
            while (!ctx.retired.empty()) ctx.retired.pop_back();
            if (turnDone) turnDone();
        }
    }
}

}  // namespace qzt
