// Fixture writer for 24-bit Windows bitmaps, with the header fields that the
// reader checks open to change.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qzt::test {

struct Bmp24 {
    Bmp24(int32_t width, int32_t height, std::vector<uint8_t> rgb = {})
        : width(width), height(height), rgb(std::move(rgb)) {}

    int32_t width = 0;
    int32_t height = 0;      // negative: stored top row first
    std::vector<uint8_t> rgb;  // r, g, b per pixel, top row first; missing pixels are black
    uint32_t infoSize = 40;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t dataOffset = 54;  // the rows follow right after the headers unless moved

    // Rows padded to four bytes, in the order the height's sign gives.
    std::vector<uint8_t> bytes() const;
};

}  // namespace qzt::test
