// TCC and A16 decoding: decoded bytes per second of a 640x360 key frame with
// alpha and of a delta frame through A16Anim::next, and their ratio to memcpy
// of the same output planes ("of memcpy"; the goal for the key frame is 0.1).
#include "media/tcc_image.h"

#include "kit/memcpy_yardstick.h"
#include "kit/tcc_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace qzt;

size_t outputBytes(const TccPlanes& p) { return p.red.size() + p.green.size() + p.blue.size() + p.alpha.size(); }

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The ratio is taken over the loop's own wall time, so that it prints as a
// plain number.
void setRates(benchmark::State& state, size_t bytesPerIteration, double seconds) {
    const double bytes = double(bytesPerIteration) * double(state.iterations());
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["of memcpy"] = bytes / seconds / test::memcpyBytesPerSecond(bytesPerIteration);
}

void BM_TccKeyFrame640x360(benchmark::State& state) {
    const TccPlanes picture = test::tccSamplePicture(640, 360);
    const std::vector<uint8_t> record = test::tccEncode(picture).bytes();
    TccImage image;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!image.load(record)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.planes.red.data());
    }
    const double seconds = secondsSince(start);
    state.counters["record bytes"] = double(record.size());
    setRates(state, outputBytes(image.planes), seconds);
}
BENCHMARK(BM_TccKeyFrame640x360);

// A key frame, then delta frames that move a 160x90 block to and fro, as the
// game's animations change only part of their picture.
void BM_A16NextDeltaFrame(benchmark::State& state) {
    const TccPlanes key = test::tccSamplePicture(640, 360);
    TccPlanes moved = key;
    for (uint32_t y = 100; y < 190; ++y)
        for (uint32_t x = 200; x < 360; ++x) {
            const size_t i = size_t(y) * 640 + x;
            moved.red[i] = uint8_t(moved.red[i] + 40);
            moved.alpha[i] = 255;
        }
    std::vector<test::TccRecord> records = {test::tccEncode(key)};
    const test::TccRecord there = test::tccEncode(moved, &key);
    const test::TccRecord back = test::tccEncode(key, &moved);
    for (int n = 1; n < kMaxA16Frames; ++n) records.push_back(n % 2 ? there : back);
    A16Anim anim;
    if (!anim.load(test::a16File(records))) state.SkipWithError("load failed");
    anim.next();
    double paused = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!anim.next()) {
            state.PauseTiming();
            const auto pause = Clock::now();
            anim.seek(0);
            anim.next();
            paused += secondsSince(pause);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(anim.planes.red.data());
    }
    const double seconds = secondsSince(start) - paused;
    state.counters["delta bytes"] = double(there.bytes().size());
    setRates(state, outputBytes(anim.planes), seconds);
}
BENCHMARK(BM_A16NextDeltaFrame);

}  // namespace
