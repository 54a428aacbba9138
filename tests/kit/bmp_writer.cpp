// 24-bit BMP fixture writing.
#include "kit/bmp_writer.h"

#include "kit/byte_writer.h"

#include <cstdlib>

namespace qzt::test {

std::vector<uint8_t> Bmp24::bytes() const {
    // Widened to 64 bits first, because the absolute value of INT32_MIN does not fit in an
    // int32_t.
    const uint32_t rows = uint32_t(std::llabs(int64_t(height)));
    // A negative width goes into the header unchanged but writes no pixels.
    const uint32_t columns = width > 0 ? uint32_t(width) : 0;
    // Rows fill whole groups of four bytes: 5 columns take 15 bytes and a stride of 16.
    const uint32_t stride = (3 * columns + 3) / 4 * 4;
    ByteWriter w;
    w.bytes.reserve(size_t(dataOffset) + size_t(stride) * rows);  // a room's picture is a megabyte
    w.text("BM").le32(dataOffset + stride * rows).le32(0).le32(dataOffset);
    w.le32(infoSize).le32(uint32_t(width)).le32(uint32_t(height)).le16(1).le16(bitsPerPixel).le32(compression);
    w.le32(stride * rows).le32(2835).le32(2835).le32(0).le32(0);
    w.padTo(dataOffset);
    for (uint32_t stored = 0; stored < rows; ++stored) {
        // A positive height stores the bottom row first: of 3 rows, stored row 0 is picture row 2.
        const uint32_t row = height > 0 ? rows - 1 - stored : stored;
        const size_t start = w.size();
        for (uint32_t x = 0; x < columns; ++x) {
            const size_t i = (size_t(row) * columns + x) * 3;
            const auto at = [&](size_t k) { return i + k < rgb.size() ? rgb[i + k] : uint8_t(0); };
            w.u8(at(2)).u8(at(1)).u8(at(0));
        }
        w.padTo(start + stride);
    }
    return std::move(w.bytes);
}

}  // namespace qzt::test
