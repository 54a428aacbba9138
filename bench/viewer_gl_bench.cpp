// Frames per second of the real scene viewer on the synthetic room, with the
// OpenGL presenter's plain picture (Mesa llvmpipe through SDL's offscreen
// driver) beside SDL's 2D renderer in the same run. Two runs of different
// lengths are timed and their difference taken, so start-up and shut-down
// drop out.
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kShortRun = 10;
constexpr int kLongRun = 310;
constexpr const char* kRenderer[] = {"gl", "sdl"};

// Seconds the viewer took for the given number of frames; negative on failure.
// With info, the presenter's description is kept there.
double timedRun(const qzt::test::TempDir& cd, const qzt::test::TempDir& home, const char* renderer, int frames,
                std::string* info = nullptr) {
    qzt::test::ProgramOptions options;
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
    options.env = {{"XDG_DATA_HOME", qzt::pathToUtf8(home.path())},
                   {"SDL_VIDEO_DRIVER", "offscreen"},
                   {"SDL_AUDIO_DRIVER", "dummy"},
                   {"ASAN_OPTIONS", asan}};
    options.timeoutSeconds = 300;
    std::vector<std::string> args = {"--cd",   qzt::pathToUtf8(cd.path()), "--hidden", "--mute", "--renderer",
                                     renderer, "--frames", std::to_string(frames), "--frame-ms", "0"};
    if (info) args.push_back("--debug");
    const auto start = std::chrono::steady_clock::now();
    const qzt::test::ProgramResult result = qzt::test::runProgram(args, options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (result.exitCode != 0 || result.err.find("Darstellung ohne Bildfilter") != std::string::npos) return -1;
    if (info) {
        const std::string tag = "[debug] Ausgabe: ";
        const size_t at = result.err.find(tag);
        if (at != std::string::npos) *info = result.err.substr(at + tag.size(), result.err.find('\n', at) - at - tag.size());
    }
    return took.count();
}

void BM_ViewerFrames(benchmark::State& state) {
    const char* renderer = kRenderer[state.range(0)];
    qzt::test::TempDir cd, home;
    qzt::test::SyntheticCd::write(cd.path());
    std::string info = renderer;
    if (timedRun(cd, home, renderer, 1, &info) < 0) {
        state.SkipWithError("viewer run failed");
        return;
    }
    state.SetLabel(info);
    double seconds = 0;
    for (auto _ : state) {
        const double shortRun = timedRun(cd, home, renderer, kShortRun);
        const double longRun = timedRun(cd, home, renderer, kLongRun);
        if (shortRun < 0 || longRun < 0) {
            state.SkipWithError("viewer run failed");
            return;
        }
        seconds += longRun - shortRun;
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(kLongRun - kShortRun) * double(state.iterations()) / seconds);
}
BENCHMARK(BM_ViewerFrames)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
