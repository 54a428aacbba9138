// The whole story's run of the real program, as the walkthrough test makes
// it: from the road's last save, made before the battle, through the battle
// to the credits over every location's stand-in, on the game's clock of
// --fixed-step. It prints the game time the run covers per millisecond of
// the wall clock ("game_per_wall"), the game time of a run ("game_ms") and
// the processor time it used ("cpu_ms"). Before the first run the road is
// played in-process to make the save and its clicks, which takes seconds
// (a minute more where the build tree has not made the stand-in's films).
#include "kit/run_program.h"
#include "kit/story_road.h"
#include "kit/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qzt;

struct Story {
    test::TempDir saves;
    std::unique_ptr<test::StoryReplay> replay;
    Story() {
        const test::PlayedRoad played = test::playStoryRoad(saves.path());
        if (played.complete && !played.saves.empty())
            replay = std::make_unique<test::StoryReplay>(played.saves.back(), played.clicksSinceLoad);
    }
};

const Story& story() {
    static const Story made;
    return made;
}

// The frames the run played, from its last line under --debug; 0 without it.
long framesPlayed(const std::string& err) {
    const std::string key = "[debug] Ende nach ";
    const size_t at = err.rfind(key);
    return at == std::string::npos ? 0 : std::strtol(err.c_str() + at + key.size(), nullptr, 10);
}

void BM_StoryToTheCredits(benchmark::State& state) {
    if (!story().replay) return state.SkipWithError("the story's road did not reach its end");
    const test::StoryReplay& replay = *story().replay;
    std::vector<std::string> args = replay.args;
    args.push_back("--debug");
    double gameMs = 0, wallMs = 0;
    const double cpuBefore = test::childCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramResult result = test::runBorkwin(replay.run, args, replay.options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        const long frames = framesPlayed(result.err);
        if (result.exitCode != 0 || result.err.find("Schauplatz 41 / Szene 112\n") == std::string::npos || frames <= 0)
            return state.SkipWithError(("borkwin: " + result.err).c_str());
        gameMs += double(frames) * test::kStepMs;
        wallMs += seconds * 1000.0;
    }
    state.counters["game_per_wall"] = gameMs / wallMs;
    state.counters["game_ms"] = gameMs / double(state.iterations());
    state.counters["cpu_ms"] = (test::childCpuSeconds() - cpuBefore) * 1000.0 / double(state.iterations());
}

// Medians of several runs: the machine is shared, so single runs are noisy.
BENCHMARK(BM_StoryToTheCredits)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
