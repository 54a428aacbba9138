// Start-up speed: the real program from its start to the end of a run that
// presents exactly the first picture (goal: 50 ms at most), on location 2's
// stand-in with the plain renderer on SDL's dummy video driver. A run ends
// right after that present, so its time holds the shut-down too and is the
// upper bound of the time to the first present. In the game the first frame
// is presented before the location is built, so its run takes two frames:
// the second is the first that shows the room. Beside them the program
// printing its usage (what passes before main) and an empty program.
#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc02_manifest.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace qzt;

struct Standin {
    test::TempDir dir;
    std::string cd = (dir.path() / "cd").string();
    std::string common = (dir.path() / "cd" / "Common").string();
    Standin() { test::writeLocationStandin(test::loc02Manifest(), dir.path() / "cd"); }
};

const Standin& standin() {
    static const Standin made;
    return made;
}

// Wall time of whole runs of the program, in milliseconds per run, and the
// processor time the program used ("cpu_ms"), which a busy machine inflates
// far less than the wall time.
void timeRuns(benchmark::State& state, const std::vector<std::string>& args, int expectedExit) {
    test::ProgramOptions env;
    env.env = {{"SDL_VIDEO_DRIVER", "dummy"},
               {"SDL_AUDIO_DRIVER", "dummy"},
               {"DISPLAY", ""},
               {"WAYLAND_DISPLAY", ""},
               {"XDG_DATA_HOME", (standin().dir.path() / "xdg").string()}};
    const double cpuBefore = test::childCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramResult result = test::runProgram(args, env);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (result.exitCode != expectedExit) return state.SkipWithError(("borkwin: " + result.err).c_str());
    }
    state.counters["cpu_ms"] = (test::childCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
}

void BM_StartToFirstPresentGame(benchmark::State& state) {
    timeRuns(state,
             {"--cd", standin().cd, "--common", standin().common, "--game", "2", "13", "12", "--hidden", "--mute",
              "--renderer", "sdl", "--frames", "2"},
             0);
}

void BM_StartToFirstPresentViewer(benchmark::State& state) {
    timeRuns(state,
             {"--cd", standin().cd, "--common", standin().common, "--loc", "2", "--scene", "S0013", "--hidden",
              "--mute", "--renderer", "sdl", "--frames", "1"},
             0);
}

// A usage error ends before anything is set up: what passes before main.
void BM_StartUsageOnly(benchmark::State& state) { timeRuns(state, {"--help"}, 2); }

// A program that does nothing, started without the pipes: the cost of
// starting any process on this machine.
void BM_StartEmptyProgram(benchmark::State& state) {
    char program[] = "/bin/true";
    char* const argv[] = {program, nullptr};
    const double cpuBefore = test::childCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
            return state.SkipWithError("/bin/true cannot be started");
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["cpu_ms"] = (test::childCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
}

// Medians of many runs: the machine is shared, so single runs are noisy.
#define QZT_STARTUP_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(9) \
        ->ReportAggregatesOnly(true)

QZT_STARTUP_BENCHMARK(BM_StartToFirstPresentGame);
QZT_STARTUP_BENCHMARK(BM_StartToFirstPresentViewer);
QZT_STARTUP_BENCHMARK(BM_StartUsageOnly);
QZT_STARTUP_BENCHMARK(BM_StartEmptyProgram);

}  // namespace
