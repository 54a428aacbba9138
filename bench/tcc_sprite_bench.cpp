// The blitters: megapixels per second of a 640x360 alpha window with and
// without the depth test (a sprite that is mostly opaque, and one whose every
// pixel is blended), of the scaled blit at 50 % and 150 %, and of the
// opaque copy of the full room (goal for the alpha blit: 400 Mpixel/s), each
// also against memcpy of the destination pixels ("of memcpy").
#include "media/tcc_sprite.h"

#include "kit/memcpy_yardstick.h"
#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace qzt;

struct Room {
    TccPlanes picture = test::tccSamplePicture(640, 360);
    Surface565 surface{640, 420};
    // Mostly far, with a near block in front of a third of the picture.
    std::vector<uint8_t> depth = test::depthWithBox(250, 400, 0, 640, 360, 60);
};

using Clock = std::chrono::steady_clock;

// Runs the blit in the benchmark loop and sets the rates; the ratio is taken
// over the loop's own wall time, so that it prints as a plain number.
template <typename Blit>
void measure(benchmark::State& state, Surface565& surface, size_t pixelsPerIteration, Blit blit) {
    const auto start = Clock::now();
    for (auto _ : state) {
        blit();
        benchmark::DoNotOptimize(surface.pixels.data());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double pixels = double(pixelsPerIteration) * double(state.iterations());
    state.counters["Mpixel"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    const size_t bytes = pixelsPerIteration * sizeof(uint16_t);
    state.counters["of memcpy"] = pixels * sizeof(uint16_t) / seconds / test::memcpyBytesPerSecond(bytes);
}

void BM_BlitAlpha640x360(benchmark::State& state) {
    Room room;
    const DepthTest test{room.depth.data(), 100};
    const DepthTest* depth = state.range(0) ? &test : nullptr;
    measure(state, room.surface, 640 * 360,
            [&] { blitAlpha565(room.surface, room.picture, 0, 640, 360, 0, 0, 0, depth); });
}
BENCHMARK(BM_BlitAlpha640x360)->ArgName("depth")->Arg(0)->Arg(1);

// Every pixel of the window blended: alpha 128 throughout, or with random:1
// any alpha from 1 to 254.
void BM_BlitAlphaBlended640x360(benchmark::State& state) {
    Room room;
    room.picture = test::tccBlendedPicture(640, 360, state.range(0) != 0);
    const DepthTest test{room.depth.data(), 100};
    const DepthTest* depth = state.range(1) ? &test : nullptr;
    measure(state, room.surface, 640 * 360,
            [&] { blitAlpha565(room.surface, room.picture, 0, 640, 360, 0, 0, 0, depth); });
}
BENCHMARK(BM_BlitAlphaBlended640x360)->ArgNames({"random", "depth"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_BlitAlphaZoom(benchmark::State& state) {
    Room room;
    const int percent = int(state.range(0));
    const Rect dest{0, 0, 640 * percent / 100, 360 * percent / 100};
    const Rect visible{0, 0, std::min(dest.right, 640), std::min(dest.bottom, 360)};
    measure(state, room.surface, size_t(visible.right) * size_t(visible.bottom),
            [&] { blitAlphaZoom565(room.surface, room.picture, dest, visible, 0, 0, nullptr); });
}
BENCHMARK(BM_BlitAlphaZoom)->ArgName("percent")->Arg(50)->Arg(150);

void BM_BlitOpaqueRoom(benchmark::State& state) {
    Room room;
    measure(state, room.surface, 640 * 360, [&] { blitOpaque565(room.surface, room.picture, 0, 0); });
}
BENCHMARK(BM_BlitOpaqueRoom);

}  // namespace
