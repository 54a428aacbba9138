// The overlay's hotspot marks: one collectHotspots call makes 160 x 90 hit
// tests of the room, every frame while Tab is held; microseconds per call on a
// room of 60 areas, against a goal of under 1000.
#include "host/hotspot_view.h"

#include "kit/hotspot_room.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CollectHotspots60Areas(benchmark::State& state) {
    qzt::test::HotspotRoom room;
    room.addSpread(60);
    if (collectHotspots(room.globals, false, *room.ctx).size() != 60) {
        state.SkipWithError("not every area was found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(collectHotspots(room.globals, false, *room.ctx));
    // An inverted rate of iterations in millions is microseconds per call.
    state.counters["us/call"] =
        benchmark::Counter(double(state.iterations()) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectHotspots60Areas)->Unit(benchmark::kMicrosecond);

}  // namespace
