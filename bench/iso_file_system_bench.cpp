// Reading a 64 MB file from an ISO image and from a MODE1/2352 BIN track,
// against reading the same bytes from a folder in the same run; the image
// rates are also given as a share of the folder's rate.
#include "data/iso_file_system.h"

#include "kit/bin_cue_writer.h"
#include "kit/iso_writer.h"
#include "kit/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using qzt::test::TempDir;

constexpr size_t kFileBytes = 64u << 20;

struct Sources {
    Sources() {
        std::vector<uint8_t> data(kFileBytes);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        dir.write("cd/GAME/BIG.BIN", data);
        qzt::test::IsoNode file;
        file.name = "BIG.BIN;1";
        file.data = std::move(data);
        const std::vector<uint8_t> iso =
            qzt::test::writeIsoImage(qzt::test::isoDir("", {qzt::test::isoDir("GAME", {std::move(file)})}));
        isoPath = dir.write("cd.iso", iso);
        dir.write("cd.bin", qzt::test::wrapIsoAsBin(iso, "MODE1/2352"));
        cuePath = dir.write("cd.cue", qzt::test::cueSheetText("cd.bin", "MODE1/2352"));
    }
    TempDir dir;
    std::filesystem::path isoPath, cuePath;
};

Sources& sources() {
    static Sources s;
    return s;
}

double folderBytesPerSecond = 0;

// Reads the file until the state stops; returns bytes per second of wall time.
double readAll(benchmark::State& state, const qzt::FileSystem& fs) {
    fs.read("GAME/BIG.BIN");  // warm the page cache and the directory cache
    const auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    for (auto _ : state) {
        auto contents = fs.read("GAME/BIG.BIN");
        if (!contents) {
            state.SkipWithError("read failed");
            return 0;
        }
        bytes += contents->size();
        benchmark::DoNotOptimize(contents->data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
    return seconds > 0 ? bytes / seconds : 0;
}

void reportShare(benchmark::State& state, double rate) {
    if (folderBytesPerSecond > 0) state.counters["of folder"] = rate / folderBytesPerSecond;
}

void BM_ReadFromFolder(benchmark::State& state) {
    qzt::DirFileSystem folder(sources().dir / "cd");
    folderBytesPerSecond = readAll(state, folder);
}
BENCHMARK(BM_ReadFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFromIso(benchmark::State& state) {
    auto iso = qzt::IsoFileSystem::open(sources().isoPath, nullptr);
    reportShare(state, readAll(state, *iso));
}
BENCHMARK(BM_ReadFromIso)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFromBinMode1(benchmark::State& state) {
    auto bin = qzt::IsoFileSystem::open(sources().cuePath, nullptr);
    reportShare(state, readAll(state, *bin));
}
BENCHMARK(BM_ReadFromBinMode1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
