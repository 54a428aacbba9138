// A temporary folder that is removed with its contents when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace qzt::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

    // Writes a file (folders on the way are made) and returns its path.
    std::filesystem::path write(std::string_view relative, std::span<const uint8_t> bytes) const;
    std::filesystem::path write(std::string_view relative, std::string_view text) const;
    std::filesystem::path makeDir(std::string_view relative) const;
    // A named pipe without a writer: opening it for reading the usual way waits for ever.
    std::filesystem::path makeFifo(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

// Writes a whole host file, making its folders.
void writeHostFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace qzt::test
