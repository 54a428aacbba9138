// Writes small RGBA PNG files for lookup-texture fixtures.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qzt::test {

// rgba holds width * height * 4 bytes, rows top to bottom.
std::vector<uint8_t> pngRgba(int width, int height, std::span<const uint8_t> rgba);

}  // namespace qzt::test
