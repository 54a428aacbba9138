// CPU cost of handing frames to the two presenters (the unchanged-frame compare,
// and compare plus upload), and frames per second of the plain picture shown,
// OpenGL beside SDL's renderer in one run. A software rasteriser says nothing
// about GPU time, so that is not measured.
#include "render/presenter.h"

#include "kit/frame_pictures.h"
#include "kit/test_window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kOutputName[] = {"opengl", "sdl"};

struct Output {
    explicit Output(int kind) {
        if (!std::getenv("SDL_VIDEO_DRIVER")) SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        window = std::make_unique<qzt::test::TestWindow>(1280, 960,
                                                         kind == qzt::Presenter::kOpenGl ? SDL_WINDOW_OPENGL : 0);
        if (*window) presenter = qzt::Presenter::create(window->get(), kind == qzt::Presenter::kOpenGl, nullptr);
    }
    ~Output() { presenter.reset(); }

    std::unique_ptr<qzt::test::TestWindow> window;
    std::unique_ptr<qzt::Presenter> presenter;
};

// Two frames that differ only in their last pixel, the worst case for the compare.
struct Frames {
    Frames() : a(qzt::test::patternFrame(640, 480)), b(a) { b.back() ^= 0xFFFF; }
    std::vector<uint16_t> a, b;
};

bool ready(benchmark::State& state, const Output& output) {
    if (output.presenter && output.presenter->kind() == state.range(0)) return true;
    state.SkipWithError("output not available");
    return false;
}

void BM_SetFrameUnchanged(benchmark::State& state) {
    Output output(static_cast<int>(state.range(0)));
    if (!ready(state, output)) return;
    state.SetLabel(kOutputName[state.range(0)]);
    Frames frames;
    output.presenter->setFrame(frames.a.data(), 640, 480);
    for (auto _ : state) output.presenter->setFrame(frames.a.data(), 640, 480);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SetFrameUnchanged)->Arg(qzt::Presenter::kOpenGl)->Arg(qzt::Presenter::kSdlRenderer);

// A new frame every time; with present, shown with the plain picture in 1280x960.
void newFrames(benchmark::State& state, bool present) {
    Output output(static_cast<int>(state.range(0)));
    if (!ready(state, output)) return;
    state.SetLabel(kOutputName[state.range(0)]);
    Frames frames;
    bool flip = false;
    for (auto _ : state) {
        output.presenter->setFrame((flip ? frames.b : frames.a).data(), 640, 480);
        if (present) output.presenter->present(false, nullptr);
        flip = !flip;
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SetFrameChanged(benchmark::State& state) { newFrames(state, false); }
BENCHMARK(BM_SetFrameChanged)->Arg(qzt::Presenter::kOpenGl)->Arg(qzt::Presenter::kSdlRenderer);

void BM_PlainFrameShown(benchmark::State& state) { newFrames(state, true); }
BENCHMARK(BM_PlainFrameShown)->Arg(qzt::Presenter::kOpenGl)->Arg(qzt::Presenter::kSdlRenderer)->UseRealTime();

}  // namespace
