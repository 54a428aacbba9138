// The scene viewer's frame rate on the synthetic CD, static and animated, with
// the plain renderer on SDL's dummy video driver: the host's frame step alone
// (goal for the animated room: under 0.2 ms), the frame step with the
// presenter (the static room's step is the idle step: goal 2 us at most,
// for the presenter is handed no unchanged frame), the idle step through
// the in-game overlay with nothing to show, as the program runs it, and
// whole runs of the program with 2,000 frames.
#include "data/data_paths.h"
#include "data/file_system.h"
#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "host/game_overlay.h"
#include "host/launcher_settings.h"
#include "host/main_loop.h"
#include "host/options.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "render/presenter.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace qzt;

// The viewer's set-up of one room, as the program makes it, minus the fonts,
// sound and cursors that a viewer frame of this room does not use.
struct ViewerRig {
    test::TempDir dir;
    std::unique_ptr<DirFileSystem> cd;
    std::unique_ptr<DataPaths> paths;
    EngineGlobals globals;
    Surface565 sceneSurface{640, 420};
    Surface565 screen{640, 480};
    std::unique_ptr<Scene> scene;
    std::unique_ptr<GameContext> ctx;
    Options options;
    SDL_Window* window = nullptr;
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<HostLoop> loop;
    std::string error;

    uint32_t fakeMs = 0;

    ViewerRig(bool animated, bool withPresenter, bool fakeClock = false) {
        test::SyntheticCd::write(dir.path(), animated);
        cd = std::make_unique<DirFileSystem>(dir.path());
        paths = std::make_unique<DataPaths>(cd.get(), nullptr);
        paths->setLocation(1);
        globals.now = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
        if (fakeClock) globals.now = [this] { return fakeMs; };
        globals.screen = &screen;
        globals.eventProc = [](Event&, int) {};
        scene = std::make_unique<Scene>(*paths, globals, sceneSurface, 0, 0);
        scene->location = 1;
        ctx = std::make_unique<GameContext>(&globals, paths.get(), scene.get());
        if (!scene->load("7A", 0xFFFF) || !scene->background) {
            error = "Szene 7A nicht geladen";
            return;
        }
        scene->background->enable();
        for (Layer* layer : scene->layers) {
            if (!layer) break;
            layer->enable();
            if (layer->animated) static_cast<AnimLayer*>(layer)->start(kPlayLoop);
        }
        options.frameMs = 0;
        if (withPresenter) {
            window = SDL_CreateWindow("Borkwin", 1280, 960, SDL_WINDOW_HIDDEN);
            std::string note;
            if (window) presenter = Presenter::create(window, false, &note);
            if (!presenter) {
                error = "Ausgabe: " + note;
                return;
            }
        }
        loop = std::make_unique<HostLoop>(HostLoop{.options = options,
                                                   .ctx = *ctx,
                                                   .globals = globals,
                                                   .sceneSurface = sceneSurface,
                                                   .screen = screen,
                                                   .window = window,
                                                   .presenter = presenter.get(),
                                                   .commands = {}});
    }
    ~ViewerRig() {
        loop.reset();
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

struct SdlVideo {
    bool ok;
    SdlVideo() {
        setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        ok = SDL_Init(SDL_INIT_VIDEO);
    }
    ~SdlVideo() { SDL_Quit(); }
};

void BM_ViewerFrameStep(benchmark::State& state) {
    SdlVideo video;
    if (!video.ok) return state.SkipWithError(SDL_GetError());
    ViewerRig rig(state.range(0) != 0, state.range(1) != 0);
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    for (auto _ : state) rig.loop->stepFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ViewerIdleStepThroughTheOverlay(benchmark::State& state) {
    SdlVideo video;
    if (!video.ok) return state.SkipWithError(SDL_GetError());
    ViewerRig rig(false, true);
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    LauncherSettings settings;
    GameOverlay overlay(rig.window, *rig.presenter, settings, rig.dir / "launcher.ini");
    rig.loop->overlay = &overlay;
    for (auto _ : state) rig.loop->stepFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Most steps of a real-time run fall inside a 200 ms window and draw
// nothing; here the clock moves 200 ms per step, so every step animates.
void BM_ViewerFrameStepEveryStepAnimates(benchmark::State& state) {
    SdlVideo video;
    if (!video.ok) return state.SkipWithError(SDL_GetError());
    ViewerRig rig(true, state.range(0) != 0, true);
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    for (auto _ : state) {
        rig.fakeMs += 200;
        rig.loop->stepFrame();
    }
}

// Whole runs as a user starts them, start-up and shut-down included.
void BM_ViewerRun2000Frames(benchmark::State& state) {
    test::TempDir dir;
    test::SyntheticCd::write(dir.path() / "cd", state.range(0) != 0);
    const std::vector<std::string> args{"--cd",     (dir.path() / "cd").string(), "--loc", "1", "--scene", "7A",
                                        "--hidden", "--frame-ms", "0", "--frames", "2000", "--renderer", "sdl"};
    test::ProgramOptions env;
    env.env = {{"SDL_VIDEO_DRIVER", "dummy"},
               {"SDL_AUDIO_DRIVER", "dummy"},
               {"XDG_DATA_HOME", (dir.path() / "xdg").string()}};
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramResult result = test::runProgram(args, env);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result.exitCode != 0) return state.SkipWithError(("borkwin: " + result.err).c_str());
    }
    state.counters["fps"] = 2000.0 * double(state.iterations()) / seconds;
}

BENCHMARK(BM_ViewerFrameStep)
    ->ArgNames({"animated", "presenter"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerIdleStepThroughTheOverlay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerFrameStepEveryStepAnimates)->ArgName("presenter")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerRun2000Frames)->ArgName("animated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
