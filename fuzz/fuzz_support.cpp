// The seed mode of every fuzz target and the per-process scratch folder.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace qzt::fuzz {

// A seed that can't be written ends the process with status 1, so the count covers written files
// only. A name used twice replaces the first file but is counted twice.
void Seeds::add(std::string_view name, std::span<const uint8_t> bytes) {
    if (!writeScratchFile(folder_ / name, bytes)) {
        // A string_view need not end in a zero byte, hence the explicit length.
        std::fprintf(stderr, "seed %.*s not written\n", int(name.size()), name.data());
        std::exit(1);
    }
    ++count_;
}

void Seeds::add(std::string_view name, std::string_view text) {
    add(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {

class ScratchDir {
public:
    ScratchDir() {
        // Memory-backed where there is such a folder: targets write a file per run.
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        // The error_code overloads keep a missing folder from throwing here.
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
        // The process id keeps workers that run at the same time out of each other's files.
        path = base / ("borkwin-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path, ec);
    }
    // An exception leaving a destructor would end the program, so a failed removal is ignored.
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& scratchDir() {
    // Made on the first call, so a target that never asks for it creates no folder. Its destructor
    // runs on return from main or std::exit; a trap skips it and leaves the folder behind.
    static const ScratchDir dir;
    return dir.path;
}

bool writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, size_t zeros) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    static const char kZeros[4096] = {};
    // Zeros go out in blocks of up to 4096 bytes: 5000 of them take one write of 4096 and one of
    // 904. A failed stream ends the loop early.
    for (size_t left = zeros; left > 0 && out; left -= std::min(left, sizeof kZeros))
        out.write(kZeros, static_cast<std::streamsize>(std::min(left, sizeof kZeros)));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

}  // namespace qzt::fuzz

// libFuzzer calls this before it reads its own flags, so the seed mode never
// reaches it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Stopping one short of the end guarantees that a folder argument follows the option; as the
    // last argument it is passed over.
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp((*argv)[i], "--write-seeds") != 0) continue;
        const std::filesystem::path folder = (*argv)[i + 1];
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        qzt::fuzz::Seeds seeds(folder);
        qzt::fuzz::writeSeeds(seeds);
        std::printf("%zu seeds in %s\n", seeds.count(), folder.c_str());
        std::exit(0);
    }
    return 0;
}
