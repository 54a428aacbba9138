// Game file lookups through folder mounts: warm lookups per second, and the
// cost of the first visit of a large folder (one host listing, then keys).
#include "data/data_paths.h"

#include "kit/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using qzt::test::TempDir;

std::string numbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

void BM_FindFileWarm(benchmark::State& state) {
    TempDir cd, common;
    for (int loc = 1; loc <= 3; ++loc)
        for (int i = 0; i < 200; ++i) cd.write(numbered("GAME/LOC%02d/", loc) + numbered("S%03d.WAV", i), "x");
    for (int i = 0; i < 200; ++i) common.write(numbered("C%03d.WAV", i), "x");
    qzt::Vfs vfs;
    vfs.mountPath(cd.path(), nullptr);
    vfs.mountPath(common.path(), nullptr);
    qzt::DataPaths paths(&vfs, nullptr);
    paths.setLocation(2);
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back(numbered("s%03d", i));
    for (const auto& n : names) paths.findFile(n, "wav");  // warm the folder caches
    size_t i = 0, found = 0;
    for (auto _ : state) {
        found += paths.findFile(names[i++ % names.size()], "wav").has_value();
    }
    benchmark::DoNotOptimize(found);
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindFileWarm);

void BM_FirstVisitOf2000Entries(benchmark::State& state) {
    TempDir cd;
    for (int i = 0; i < 2000; ++i) cd.write(numbered("GAME/LOC01/F%04d.TCC", i), "");
    for (auto _ : state) {
        qzt::DirFileSystem fs(cd.path());  // a fresh cache each time
        benchmark::DoNotOptimize(fs.exists("game/loc01/f1999.tcc"));
    }
    state.counters["visits/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstVisitOf2000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
