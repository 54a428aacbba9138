// The room's frame cost: update + compose on a room of 40 layers (640x360
// background, alpha TCC layers of mixed size, a 100x200 sprite) when idle,
// with the sprite moving and on a full repaint (goals: moving under 167 us,
// full repaint under 1.7 ms), and the load of rooms with 40 layers or with 60
// bare areas whose names come from a 50 KB text file. Every frame the dirty
// rectangle handed to the presenter is cleared, as the host loop does. The
// room comes in two layouts: objects apart on a grid, and objects piled over
// one another, where the sprite moves among 39 overlapping still layers.
#include "engine/scene.h"

#include "engine/engine_globals.h"
#include "kit/bmp_writer.h"
#include "kit/engine_fakes.h"
#include "kit/memory_file_system.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

using namespace qzt;

constexpr int kStillLayers = 39;
constexpr int kAreas = 60;

// A disc of colour on a transparent square, so the blit takes the alpha path.
std::vector<uint8_t> discTcc(int w, int h, uint8_t shade) {
    return test::tccEncode(test::tccPlanesOf(w, h, true, [=](uint32_t x, uint32_t y) {
               const int dx = int(x) - w / 2, dy = int(y) - h / 2;
               const bool inside = dx * dx * h * h + dy * dy * w * w <= (w * w * h * h) / 4;
               return std::array<uint8_t, 4>{shade, uint8_t(255 - shade), uint8_t(x ^ y),
                                             static_cast<uint8_t>(inside ? 255 : 0)};
           }))
        .bytes();
}

// The location's text file: the 60 area names among filler entries, 50 KB in all.
std::string areaTextFile() {
    std::string text = "[AREA_TEXT]\n";
    for (int i = 0; i < kAreas; ++i) text += "Bereich" + std::to_string(i) + "=Ein Ding Nummer " + std::to_string(i) + "\n";
    for (int i = 0; text.size() < 50 * 1024; ++i)
        text += "Fuell" + std::to_string(i) + "=Ein Satz, der nur den Platz eines echten Textes einnimmt.\n";
    return text;
}

struct BenchRoom {
    test::MemoryFileSystem cd;
    DataPaths paths{&cd, nullptr};
    EngineGlobals globals;
    test::FakeClock clock;
    Surface565 surface{640, 420};
    std::unique_ptr<Scene> scene;
    Layer* sprite = nullptr;

    BenchRoom(int stillLayers, int areas, bool overlapping) {
        clock.install(globals);
        globals.eventProc = [](Event&, int) {};
        paths.setLocation(1);
        std::vector<uint8_t> back(640 * 360 * 3);
        for (size_t i = 0; i < back.size(); ++i) back[i] = uint8_t(i * 7 / 3);
        cd.add("GAME/LOC01/BACK.BMP", test::Bmp24(640, 360, back).bytes());
        test::Zbf depth;
        depth.depth = test::depthWithBox(200, 260, 100, 120, 200, 40);
        cd.add("GAME/LOC01/Z.ZBF", depth.bytes());
        cd.add("GAME/LOC01/LOC01.GER", areaTextFile());
        cd.add("GAME/LOC01/SPRITE.TCC", discTcc(100, 200, 200));

        test::SznWriter szn;
        szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF");
        for (int i = 0; i < stillLayers; ++i) {
            // Apart: one object in each 80x72 cell of an 8x5 grid.
            int w = 16 + (i * 37) % 60, h = 16 + (i * 53) % 52;
            int x = (i % 8) * 80 + 2, y = (i / 8) * 72 + 2;
            if (overlapping) {
                w = 16 + (i * 37) % 180, h = 16 + (i * 53) % 140;
                x = (i * 97) % (640 - w), y = (i * 61) % (360 - h);
            }
            const std::string file = "L" + std::to_string(i) + ".TCC";
            cd.add("GAME/LOC01/" + file, discTcc(w, h, uint8_t(i * 6)));
            szn.layer("Ebene" + std::to_string(i), file).key("X", x).key("Y", y).key("Z", 30 + (i * 41) % 200);
        }
        if (stillLayers > 0) szn.layer("Figur", "SPRITE.TCC").key("X", 40).key("Y", 120).key("Z", 150);
        for (int i = 0; i < areas; ++i)
                szn.area("Bereich" + std::to_string(i), (i % 10) * 64, (i / 10) * 60, (i % 10) * 64 + 60,
                         (i / 10) * 60 + 55);
        cd.add("GAME/LOC01/T.szn", szn.bytes());
        scene = std::make_unique<Scene>(paths, globals, surface, 0, 0);
        scene->location = 1;
    }

    bool load() {
        if (!scene->load("T", 0xFFFF) || !scene->background) return false;
        scene->background->enable();
        for (Layer* layer : scene->layers)
            if (layer) layer->enable();
        sprite = scene->getObject("Figur");
        scene->update(false);
        scene->compose(true);
        return sprite != nullptr;
    }

    // One step of the host loop; the pixels handed to the presenter are
    // added to presented, which shows how far the repaint spread.
    void frame(double& presented) {
        clock.advance(16);
        scene->update(true);
        if (scene->compose(false)) {
            const Rect& r = scene->presentRect;
            presented += double(std::max(0, r.right - r.left)) * double(std::max(0, r.bottom - r.top));
            scene->presentRect = Rect{};
        }
    }
};

void countPresented(benchmark::State& state, double sum) {
    state.counters["presented px"] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
}

void BM_FrameIdle(benchmark::State& state) {
    BenchRoom room(kStillLayers, 0, state.range(0) != 0);
    if (!room.load()) return state.SkipWithError("Raum nicht geladen");
    double presented = 0;
    for (auto _ : state) {
        room.frame(presented);
        benchmark::DoNotOptimize(room.surface.pixels.data());
    }
    countPresented(state, presented);
}

void BM_FrameMovingSprite(benchmark::State& state) {
    BenchRoom room(kStillLayers, 0, state.range(0) != 0);
    if (!room.load()) return state.SkipWithError("Raum nicht geladen");
    int x = 40, dx = 3;
    double presented = 0;
    for (auto _ : state) {
        if (x < 10 || x > 500) dx = -dx;
        x += dx;
        room.sprite->setPos(x, 120);
        room.frame(presented);
        benchmark::DoNotOptimize(room.surface.pixels.data());
    }
    countPresented(state, presented);
}

void BM_FrameFullRepaint(benchmark::State& state) {
    BenchRoom room(kStillLayers, 0, state.range(0) != 0);
    if (!room.load()) return state.SkipWithError("Raum nicht geladen");
    double presented = 0;
    for (auto _ : state) {
        room.scene->invalidateAll();
        room.frame(presented);
        benchmark::DoNotOptimize(room.surface.pixels.data());
    }
    countPresented(state, presented);
}

// The room of 40 layers, and a room of 60 bare areas beside the same room
// without them: the difference is what re-reading the text file for every
// area costs.
void BM_LoadRoom(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<BenchRoom>(int(state.range(0)), int(state.range(1)), false);
        state.ResumeTiming();
        if (!room->scene->load("T", 0xFFFF)) return state.SkipWithError("Raum nicht geladen");
        if (state.range(1) != 0 && !room->scene->areas[state.range(1) - 1])
            return state.SkipWithError("nicht alle Bereiche geladen");
        benchmark::DoNotOptimize(room->scene->areas[0].get());
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FrameIdle)->ArgName("overlapping")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMovingSprite)->ArgName("overlapping")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFullRepaint)->ArgName("overlapping")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRoom)
    ->ArgNames({"layers", "areas"})
    ->Args({kStillLayers, 0})
    ->Args({0, 0})
    ->Args({0, kAreas})
    ->Unit(benchmark::kMillisecond);

}  // namespace
