// Path searches per second on the 160 x 90 grid, room by room: open floor
// corner to corner (about 7,300 nodes for a 158-cell way), the maze, the
// zigzag (the longest way round), the serpentine of one-cell corridors (about
// 7,000 cells of way in 44 long legs), out of a U, a tenth of the cells walled
// at random, and no path out of a ring, which the grid's regions answer at
// once. A search after a change pays for finding the regions again; the
// repeated search beside it in the same run is its comparator.
// BM_WorstRoom searches every room once per iteration after a change and
// names the slowest by measurement; goal: its time below 1 ms (a rate above
// 1,000 searches/s), a search running on a click within a 16.7 ms frame.
#include "engine/path_finder.h"

#include "kit/walk_map.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

struct Room {
    const char* name;
    qzt::ZMap (*map)();
    int sx, sy, tx, ty;
    bool found;
};

qzt::ZMap openFloor() { return qzt::test::openWalkMap(); }
qzt::ZMap randomWalls() { return qzt::test::randomWallWalkMap(10, 55); }

const Room kRooms[] = {
    {"open", openFloor, 6, 6, 633, 353, true},
    {"maze", qzt::test::mazeWalkMap, 60, 60, 580, 300, true},
    {"zigzag", qzt::test::zigzagWalkMap, 10, 10, 630, 350, true},
    {"serpentine", qzt::test::serpentineWalkMap, 6, 6, 6, 350, true},
    {"u", qzt::test::uWallWalkMap, 320, 180, 320, 320, true},
    {"random", randomWalls, 6, 6, 633, 353, true},
    // The walker is shut in: a search from the open target would fill the room.
    {"ring", qzt::test::ringWalkMap, 550, 250, 40, 40, false},
};

// One room's grid, its path finder and the wall cell that changes the grid.
class Search {
public:
    explicit Search(const Room& room) : room_(room), map_(room.map()), finder_(grid_, map_) {}

    bool expected() { return finder_.find(room_.sx, room_.sy, room_.tx, room_.ty) == room_.found; }

    // A wall cell in the top-left corner, touched by no way: the grid
    // changes, the answer does not.
    void change() {
        blocked_ = !blocked_;
        if (blocked_) qzt::pathBlockRect(grid_, 0, 0, 0, 0);
        else qzt::pathUnblockRect(grid_, 0, 0, 0, 0);
    }

    bool run() { return finder_.find(room_.sx, room_.sy, room_.tx, room_.ty); }

private:
    const Room& room_;
    qzt::ZMap map_;
    qzt::PathGrid grid_{};
    qzt::PathFinder finder_;
    bool blocked_ = false;
};

void searches(benchmark::State& state, const Room& room) {
    Search search(room);
    if (!search.expected()) {
        state.SkipWithError("unexpected search result");
        return;
    }
    const bool change = state.range(0) != 0;
    for (auto _ : state) {
        if (change) search.change();
        benchmark::DoNotOptimize(search.run());
    }
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenFloorCornerToCorner(benchmark::State& state) { searches(state, kRooms[0]); }
BENCHMARK(BM_OpenFloorCornerToCorner)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Maze(benchmark::State& state) { searches(state, kRooms[1]); }
BENCHMARK(BM_Maze)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Zigzag(benchmark::State& state) { searches(state, kRooms[2]); }
BENCHMARK(BM_Zigzag)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Serpentine(benchmark::State& state) { searches(state, kRooms[3]); }
BENCHMARK(BM_Serpentine)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OutOfAU(benchmark::State& state) { searches(state, kRooms[4]); }
BENCHMARK(BM_OutOfAU)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RandomWalls(benchmark::State& state) { searches(state, kRooms[5]); }
BENCHMARK(BM_RandomWalls)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_NoPath(benchmark::State& state) { searches(state, kRooms[6]); }
BENCHMARK(BM_NoPath)->ArgName("afterChange")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each room's rate is its own counter; "worst/s" is the lowest of them and
// the label names its room.
void BM_WorstRoom(benchmark::State& state) {
    constexpr size_t kCount = std::size(kRooms);
    std::unique_ptr<Search> rooms[kCount];
    for (size_t i = 0; i < kCount; ++i) {
        rooms[i] = std::make_unique<Search>(kRooms[i]);
        if (!rooms[i]->expected()) {
            state.SkipWithError((std::string("unexpected search result: ") + kRooms[i].name).c_str());
            return;
        }
    }
    std::chrono::duration<double> spent[kCount] = {};
    for (auto _ : state)
        for (size_t i = 0; i < kCount; ++i) {
            rooms[i]->change();
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(rooms[i]->run());
            spent[i] += std::chrono::steady_clock::now() - start;
        }
    size_t worst = 0;
    for (size_t i = 0; i < kCount; ++i) {
        state.counters[std::string(kRooms[i].name) + "/s"] = double(state.iterations()) / spent[i].count();
        if (spent[i] > spent[worst]) worst = i;
    }
    state.counters["worst/s"] = double(state.iterations()) / spent[worst].count();
    state.SetLabel(std::string("worst: ") + kRooms[worst].name);
}
BENCHMARK(BM_WorstRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
