// The help overlay's pictures for tests: the icon and both page masks as flat
// opaque TCC pictures of known colours, added to an in-memory file system.
#pragma once

#include "kit/memory_file_system.h"
#include "media/surface565.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt::test {

constexpr uint16_t kHelpIconColour = rgb565(255, 0, 0);   // 60 x 60
constexpr uint16_t kHelpLeftColour = rgb565(0, 255, 0);   // 40 x 30
constexpr uint16_t kHelpRightColour = rgb565(0, 0, 255);  // 40 x 30

// "HelpIcon.tcc", "Helpmask.tcc" and "Helpmaskr.tcc" in the folder (with its
// trailing slash, or empty for the root).
void addHelpPictures(MemoryFileSystem& files, std::string_view folder, bool icon = true, bool masks = true);

// The same pictures by file name, for writing them into a host folder.
std::vector<std::pair<std::string, std::vector<uint8_t>>> helpPictures(bool icon = true, bool masks = true);

}  // namespace qzt::test
