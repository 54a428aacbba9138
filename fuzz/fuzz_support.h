// What every fuzz target shares: the seed writer that each target file fills
// from the test kit's fixture writers, and a private scratch folder for the
// parsers that read from a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace qzt::fuzz {

// Collects a target's seed inputs into one folder, one file per seed.
class Seeds {
public:
    explicit Seeds(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void add(std::string_view name, std::span<const uint8_t> bytes);
    void add(std::string_view name, std::string_view text);
    size_t count() const { return count_; }

private:
    std::filesystem::path folder_;
    size_t count_ = 0;
};

// Each target file defines this; `<target> --write-seeds DIR` calls it and exits.
void writeSeeds(Seeds& seeds);

// A folder of this process alone (fuzzing workers run side by side), removed
// when the process ends normally.
const std::filesystem::path& scratchDir();

// Writes one whole file, replacing what was there: zeros zero bytes, then
// bytes. False when it fails.
bool writeScratchFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, size_t zeros = 0);

}  // namespace qzt::fuzz
