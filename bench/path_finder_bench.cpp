// Path searches per second on the 160 x 90 grid: open floor corner to corner,
// the maze, the zigzag (the longest way round, a search through nearly every
// cell that succeeds) and no path, which the grid's regions answer at once.
#include "engine/path_finder.h"

#include "kit/walk_map.h"

#include <benchmark/benchmark.h>

namespace {

void searches(benchmark::State& state, const qzt::ZMap& map, int sx, int sy, int tx, int ty, bool expected) {
    qzt::PathGrid grid{};
    qzt::PathFinder finder(grid, map);
    if (finder.find(sx, sy, tx, ty) != expected) {
        state.SkipWithError("unexpected search result");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(finder.find(sx, sy, tx, ty));
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenFloorCornerToCorner(benchmark::State& state) {
    searches(state, qzt::test::openWalkMap(), 6, 6, 633, 353, true);
}
BENCHMARK(BM_OpenFloorCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_Maze(benchmark::State& state) { searches(state, qzt::test::mazeWalkMap(), 60, 60, 580, 300, true); }
BENCHMARK(BM_Maze)->Unit(benchmark::kMicrosecond);

void BM_Zigzag(benchmark::State& state) { searches(state, qzt::test::zigzagWalkMap(), 10, 10, 630, 350, true); }
BENCHMARK(BM_Zigzag)->Unit(benchmark::kMicrosecond);

// The walker is shut in: a search from the open target would fill the room.
void BM_NoPath(benchmark::State& state) { searches(state, qzt::test::ringWalkMap(), 550, 250, 40, 40, false); }
BENCHMARK(BM_NoPath)->Unit(benchmark::kMicrosecond);

}  // namespace
