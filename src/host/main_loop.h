// The main loop: the event pump that hands at most one input event or queued
// menu command to the engine per call, and the frame step that advances,
// composes and shows one frame. Both are re-entered by nested script waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

union SDL_Event;
struct SDL_Window;

namespace qzt {

class GameOverlay;
class Presenter;
class Scene;
struct Cursors;
struct EngineGlobals;
struct GameContext;
struct Options;
struct Surface565;

struct HostLoop {
    Options& options;
    GameContext& ctx;
    EngineGlobals& globals;
    Surface565& sceneSurface;
    Surface565& screen;
    SDL_Window* window = nullptr;
    Presenter* presenter = nullptr;
    Cursors* cursors = nullptr;
    bool gameMode = false;
    GameOverlay* overlay = nullptr;
    // After every turn of the loop that no script's wait is inside of, the
    // last one included.
    std::function<void()> turnDone{};

    bool quit = false;
    int exitCode = 0;  // the process's, when the loop ends
    int frame = 0;
    bool frameHanded = false;
    uint32_t handedChanges = 0;  // the screen's write count when it was last handed on
    std::deque<int> commands{};
    // The game's clock under --fixed-step, null on the wall clock: every frame
    // step, nested ones too, moves it on by the step before anything reads it,
    // mixes that step's sound and never sleeps.
    uint32_t* steppedClock = nullptr;
    std::function<void(uint32_t ms)> mixStep{};

    // The menu scene while the in-game menu is open, else the game scene.
    Scene& inputScene() const;

    int pumpEvents();
    void stepFrame();
    // The window's picture was lost (uncovered, resized, moved to another
    // display): the next frame is drawn again though it did not change.
    void redrawWhenLost(const SDL_Event& event);
    void updateCursor(int x, int y);
    // The screen surface to the window, through the overlay when there is one.
    void showScreen();
    void run();

private:
    void scriptedInput(Scene& scene);
    // The window's close button, or a stop by signal; with save-on-close
    // either saves first.
    int windowClosed(bool bySignal);
};

// Builds the synthetic event of a --sdl-key-at keySpec ("click:x,y", "up:", "alt+", "shift+", "ctrl+").
void makeScriptedEvent(const char* keySpec, unsigned windowId, SDL_Event& event);

}  // namespace qzt
