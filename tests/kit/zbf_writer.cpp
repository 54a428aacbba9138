// ZBF fixture writing.
#include "kit/zbf_writer.h"

#include "kit/byte_writer.h"

#include <bit>

namespace qzt::test {

std::vector<uint8_t> Zbf::bytes() const {
    ByteWriter w;
    if (withHeader) {
        // The bit cast stores the float's own bits, so 1.0f becomes 0x3F800000, not the integer 1.
        w.le32(headerSize).le32(std::bit_cast<uint32_t>(z0)).le32(uint32_t(y0));
        w.le32(std::bit_cast<uint32_t>(z1)).le32(uint32_t(y1));
        w.padTo(headerSize);
    }
    w.raw(depth);
    return std::move(w.bytes);
}

std::vector<uint8_t> depthWithBox(uint8_t outside, int left, int top, int right, int bottom, uint8_t inside) {
    std::vector<uint8_t> depth(640 * 360, outside);
    // Right and bottom are exclusive: left 10, right 12 fills columns 10 and 11. Nothing clips, so
    // the box must fit 640 × 360.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) depth[size_t(y) * 640 + size_t(x)] = inside;
    return depth;
}

}  // namespace qzt::test
