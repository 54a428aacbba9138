// The mixer's cost per output frame of mix(1024) for 1, 8 and 32 voices of
// each sample format, plain or positional, with reverb off or on; also the
// ratio to real time (1024 frames are 46 ms) and heap allocations per call.
// Goal: 32 voices with reverb at least 200 x real time in every variant (the
// game needs 1 x).
#include "media/mixer.h"

#include "kit/wave_writer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC takes the
// free() of a pointer from a replaced operator new for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    if (!p) std::abort();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using qzt::test::WaveFormat;

constexpr int kFrames = 1024;

// Format index: 0 mono 8-bit, 1 mono 16-bit, 2 stereo 8-bit, 3 stereo 16-bit.
std::shared_ptr<const qzt::Wave> noiseWave(int format) {
    WaveFormat f;
    if (format & 2) f.stereo();
    f.bits(format & 1 ? 16 : 8);
    std::vector<uint8_t> samples(size_t(f.alignOrDefault()) * 22050);
    uint32_t seed = 1;
    for (uint8_t& b : samples) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return qzt::test::makeWave(f, std::move(samples));
}

void BM_Mix1024(benchmark::State& state) {
    const int voiceCount = int(state.range(0));
    const int format = int(state.range(1));
    const bool positional = state.range(2) != 0;
    const bool reverb = state.range(3) != 0;
    static const char* const kFormats[] = {"mono 8", "mono 16", "stereo 8", "stereo 16"};
    state.SetLabel(std::string(kFormats[format]) + (positional ? ", positional" : "") + (reverb ? ", reverb" : ""));

    qzt::Mixer mixer;
    if (reverb) mixer.setReverb(0, 0.5f, 1.493f, 0.5f);
    const auto wave = noiseWave(format);
    for (int v = 0; v < voiceCount; ++v) {
        const int id = mixer.create(wave, positional);
        mixer.setFrequency(id, 19000 + v * 211);  // off the output rate, so every frame interpolates
        mixer.setPosition3D(id, float(v % 7) - 3, 0, float(v % 5) + 1);
        mixer.setVolume(id, -v * 20);
        mixer.play(id, true);
    }
    std::vector<int16_t> out(2 * kFrames);
    mixer.mix(out.data(), kFrames);  // the first call sizes the buffers
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = double(state.iterations()) * kFrames;
    state.counters["ns/frame"] = seconds * 1e9 / frames;
    state.counters["x real time"] = frames / qzt::Mixer::kOutputRate / seconds;

    // Counted outside the timed loop, where the benchmark library allocates too.
    constexpr int kCounted = 100;
    const long before = allocations.load();
    for (int i = 0; i < kCounted; ++i) mixer.mix(out.data(), kFrames);
    state.counters["allocs/mix"] = double(allocations.load() - before) / kCounted;
}
BENCHMARK(BM_Mix1024)
    ->ArgsProduct({{1, 8, 32}, {0, 1, 2, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"voices", "format", "pos", "reverb"});

}  // namespace
