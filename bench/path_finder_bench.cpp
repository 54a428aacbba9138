// Path searches per second on the 160 x 90 grid: open floor corner to corner,
// the maze, the zigzag (the longest way round, a search through nearly every
// cell that succeeds), the serpentine of one-cell corridors (the worst case:
// about 7,000 cells of way in 44 long legs; goal under 500 us for the first
// search after a grid change) and no path, which the grid's regions answer at
// once. A search after a change pays for finding the regions again; the
// repeated search beside it in the same run is its comparator.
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
    const bool change = state.range(0) != 0;
    bool blocked = false;
    for (auto _ : state) {
        if (change) {
            // A wall cell in the top-left corner, touched by no way: the grid
            // changes, the answer does not.
            blocked = !blocked;
            if (blocked) qzt::pathBlockRect(grid, 0, 0, 0, 0);
            else qzt::pathUnblockRect(grid, 0, 0, 0, 0);
        }
        benchmark::DoNotOptimize(finder.find(sx, sy, tx, ty));
    }
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenFloorCornerToCorner(benchmark::State& state) {
    searches(state, qzt::test::openWalkMap(), 6, 6, 633, 353, true);
}
BENCHMARK(BM_OpenFloorCornerToCorner)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Maze(benchmark::State& state) { searches(state, qzt::test::mazeWalkMap(), 60, 60, 580, 300, true); }
BENCHMARK(BM_Maze)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Zigzag(benchmark::State& state) { searches(state, qzt::test::zigzagWalkMap(), 10, 10, 630, 350, true); }
BENCHMARK(BM_Zigzag)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Serpentine(benchmark::State& state) { searches(state, qzt::test::serpentineWalkMap(), 6, 6, 6, 350, true); }
BENCHMARK(BM_Serpentine)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The walker is shut in: a search from the open target would fill the room.
void BM_NoPath(benchmark::State& state) { searches(state, qzt::test::ringWalkMap(), 550, 250, 40, 40, false); }
BENCHMARK(BM_NoPath)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
