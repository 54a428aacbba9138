// Fixture writer for ZBF depth maps: the bare 640 × 360 bytes, or a header
// with the two reference pairs in front of them.
#pragma once

#include <cstdint>
#include <vector>

namespace qzt::test {

struct Zbf {
    std::vector<uint8_t> depth = std::vector<uint8_t>(640 * 360, 0);  // written as given, any length
    bool withHeader = true;
    uint32_t headerSize = 20;  // the depth bytes start here; the gap is zero-filled
    float z0 = 0;
    int32_t y0 = 0;
    float z1 = 0;
    int32_t y1 = 0;

    std::vector<uint8_t> bytes() const;
};

// A depth map of one byte everywhere except a rectangle of another.
std::vector<uint8_t> depthWithBox(uint8_t outside, int left, int top, int right, int bottom, uint8_t inside);

}  // namespace qzt::test
