// Milliseconds per frame of every picture filter and CRT choice in the OpenGL
// presenter (Mesa llvmpipe through SDL's offscreen driver): a 640x480 frame
// that changes every step is uploaded and shown in 1280x960, and the step
// waits for the GPU with glFinish, so the filter's own work is in the figure
// rather than queued behind the next frame. The plain picture ("original",
// CRT off) is the comparator of the same run.
#include "render/picture_filters.h"
#include "render/presenter.h"

#include "kit/frame_pictures.h"
#include "kit/test_window.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Finish = void (*)();

void showFrames(benchmark::State& state, const qzt::DisplaySettings& settings) {
    if (!std::getenv("SDL_VIDEO_DRIVER")) SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    qzt::test::TestWindow window(1280, 960, SDL_WINDOW_OPENGL);
    std::unique_ptr<qzt::Presenter> presenter;
    if (window) presenter = qzt::Presenter::create(window.get(), true, nullptr);
    if (!presenter || presenter->kind() != qzt::Presenter::kOpenGl) return state.SkipWithError("kein OpenGL");
    std::string err;
    if (!presenter->setDisplay(settings, &err)) return state.SkipWithError(("Bildfilter: " + err).c_str());
    const auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (!finish) return state.SkipWithError("glFinish fehlt");
    state.SetLabel(qzt::displayLabel(settings));

    std::vector<uint16_t> frames[2] = {qzt::test::patternFrame(640, 480), qzt::test::patternFrame(640, 480)};
    frames[1].back() ^= 0xFFFF;
    // The first frame compiles and links what the chain needs.
    presenter->setFrame(frames[1].data(), 640, 480);
    presenter->present(false, nullptr);
    finish();
    int flip = 0;
    for (auto _ : state) {
        presenter->setFrame(frames[flip].data(), 640, 480);
        presenter->present(false, nullptr);
        finish();
        flip ^= 1;
    }
    // An inverted rate is seconds per frame, printed with its prefix (5.2ms).
    state.counters["time/frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    presenter.reset();
}

void BM_Scaler(benchmark::State& state) {
    qzt::DisplaySettings settings;
    settings.filter = qzt::scalerFilters()[size_t(state.range(0))].id;
    showFrames(state, settings);
}
BENCHMARK(BM_Scaler)->DenseRange(0, int(qzt::kScalers.size()) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crt(benchmark::State& state) {
    qzt::DisplaySettings settings;
    settings.crt = qzt::crtFilters()[size_t(state.range(0))].id;
    showFrames(state, settings);
}
BENCHMARK(BM_Crt)->DenseRange(1, int(qzt::kCrt.size()) - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
