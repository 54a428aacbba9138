// Animation fixtures for engine tests: A16 files whose frames tell which one
// is shown, and found files over an in-memory file system.
#pragma once

#include "data/data_paths.h"
#include "kit/memory_file_system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qzt::test {

// Frame i is width x height pixels of red i (green and blue 0); its alpha is
// 255 in column i % width only, so the alpha box moves with the frame.
std::vector<uint8_t> numberedA16(int frames, uint32_t width = 4, uint32_t height = 2);

// Files by path, handed out as the data search would.
struct AnimFiles {
    MemoryFileSystem fs;
    FoundFile add(const std::string& path, std::vector<uint8_t> bytes);
    FoundFile found(const std::string& path) const { return FoundFile{&fs, path}; }
};

}  // namespace qzt::test
