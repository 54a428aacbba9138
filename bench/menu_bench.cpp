// What opening the game menu costs: the menu scene built from its files (once
// per start of the game), and each opening over a running room, with the
// host's frame steps and a real presenter (the plain renderer on SDL's dummy
// driver, OpenGL through the offscreen driver) on the game's stepped clock of
// 20 ms a frame. The opening's own work is the processor time per opening;
// `game_ms` is the time the panels' slide-in takes on the game's clock, which
// the player waits whatever the machine, and `work_share` the part of it the
// program spends working. `reads` counts the menu's file reads per opening.
#include "engine/engine_globals.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/game_menu.h"
#include "host/main_loop.h"
#include "kit/memory_file_system.h"
#include "kit/menu_host.h"
#include "kit/menu_scene.h"
#include "render/presenter.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace qzt;

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct SdlVideo {
    bool ok;
    explicit SdlVideo(const char* driver) {
        setenv("SDL_VIDEO_DRIVER", driver, 1);
        ok = SDL_Init(SDL_INIT_VIDEO);
    }
    ~SdlVideo() { SDL_Quit(); }
};

// The menu over a running room as the program sets it up, showing through a
// real presenter in a hidden window.
struct MenuRig {
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<test::MenuHost> host;
    std::string error;

    explicit MenuRig(bool openGl) {
        window = SDL_CreateWindow("Borkwin", 1280, 960, SDL_WINDOW_HIDDEN | (openGl ? SDL_WINDOW_OPENGL : 0));
        std::string note;
        if (window) presenter = Presenter::create(window, openGl, &note);
        if (!presenter || (presenter->kind() == Presenter::kOpenGl) != openGl) {
            error = "Ausgabe: " + (note.empty() ? std::string(SDL_GetError()) : note);
            return;
        }
        host = std::make_unique<test::MenuHost>(presenter.get(), window);
        error = host->error;
    }
    ~MenuRig() {
        host.reset();
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

// Ctrl+F2 to the save page standing in full, then the key that closes it and
// the frame that shows the room again (untimed).
void BM_MenuOpening(benchmark::State& state) {
    const bool openGl = state.range(0) != 0;
    SdlVideo video(openGl ? "offscreen" : "dummy");
    if (!video.ok) return state.SkipWithError(SDL_GetError());
    MenuRig rig(openGl);
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    state.SetLabel(rig.presenter->info());
    double work = 0, gameMs = 0;
    test::MenuHost& host = *rig.host;
    const int readsBefore = host.files.readCalls;
    for (auto _ : state) {
        const uint32_t before = host.steppedMs;
        const double start = processSeconds();
        onCommand(*host.ctx, kCmdMenuSaves);
        work += processSeconds() - start;
        gameMs += host.steppedMs - before;
        state.PauseTiming();
        if (!host.globals.menuOpen) return state.SkipWithError("Menü nicht geöffnet");
        onCommand(*host.ctx, kCmdMenuClose);
        host.loop->stepFrame();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["work_ms"] = work * 1000 / n;
    state.counters["game_ms"] = gameMs / n;
    state.counters["work_share"] = work * 1000 / gameMs;
    state.counters["reads"] = double(host.files.readCalls - readsBefore) / n;
}

// The menu scene built from its files and every layer decoded, as the
// program does once when a game starts.
void BM_MenuBuild(benchmark::State& state) {
    test::MemoryFileSystem files;
    for (auto& [path, bytes] : test::MenuScene::files()) files.add(path, std::move(bytes));
    DataPaths paths{&files, &files};
    paths.setLocation(0);
    EngineGlobals globals;
    globals.now = [] { return 1000u; };
    Surface565 surface{640, 420};
    Scene gameScene(paths, globals, surface, 0, 0);
    GameContext ctx(&globals, &paths, &gameScene);
    for (auto _ : state) {
        Scene menuScene(paths, globals, surface, 0, 0);
        createGameMenu(ctx, menuScene);
        benchmark::DoNotOptimize(ctx.menu.get());
        ctx.menu.reset();
    }
    state.counters["builds"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MenuOpening)->ArgName("opengl")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MenuBuild)->Unit(benchmark::kMillisecond);

}  // namespace
