// The overlay's hotspot marks: one collectHotspots call makes 160 x 90 hit
// tests of the room, every frame while Tab is held; microseconds per call on
// a room of 60 bare areas and on rooms as the game builds them, where every
// layer brings its area: 40 layers at spread depths and 20 bare areas (the
// layer areas active, or inactive so that every test runs past all layers),
// and 10 layers with 20 bare areas. Goal: under 1000 in every case.
#include "host/hotspot_view.h"

#include "kit/hotspot_room.h"

#include <benchmark/benchmark.h>

namespace {

void collect(benchmark::State& state, qzt::test::HotspotRoom& room) {
    if (collectHotspots(room.globals, false, *room.ctx).empty()) {
        state.SkipWithError("no area was found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(collectHotspots(room.globals, false, *room.ctx));
    // An inverted rate is seconds per call, printed with its prefix (159.4us).
    state.counters["time/call"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CollectHotspots60Areas(benchmark::State& state) {
    qzt::test::HotspotRoom room;
    room.addSpread(60);
    if (collectHotspots(room.globals, false, *room.ctx).size() != 60) {
        state.SkipWithError("not every area was found");
        return;
    }
    collect(state, room);
}
BENCHMARK(BM_CollectHotspots60Areas)->Unit(benchmark::kMicrosecond);

void BM_CollectHotspotsLayers(benchmark::State& state) {
    qzt::test::HotspotRoom room;
    room.addLayers(int(state.range(0)), state.range(1) != 0);
    room.addSpread(20);
    collect(state, room);
}
BENCHMARK(BM_CollectHotspotsLayers)
    ->ArgNames({"layers", "active"})
    ->Args({40, 1})
    ->Args({40, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
