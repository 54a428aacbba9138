// The BMP reader: uncompressed 24-bit bitmaps with a 40-byte info header only,
// stored bottom row first or (negative height) top row first.
#include "media/image565.h"

#include "data/byte_reader.h"
#include "media/surface565.h"

#include <cstdlib>

namespace qzt {

namespace {

constexpr size_t kBmpHeadersSize = 54;
constexpr uint32_t kBmpInfoHeaderSize = 40;

}  // namespace

bool loadBmp565(std::span<const uint8_t> bytes, Image565& image, std::string* error) {
    if (bytes.size() < kBmpHeadersSize || bytes[0] != 'B' || bytes[1] != 'M') return failWith(error, "kein BMP");
    ByteReader reader(bytes);
    reader.seek(10);
    const uint32_t dataOffset = reader.readLe32();
    const uint32_t infoSize = reader.readLe32();
    const int32_t width = reader.readLeS32();
    const int32_t height = reader.readLeS32();
    reader.skip(2);  // planes
    const uint16_t bitsPerPixel = reader.readLe16();
    const uint32_t compression = reader.readLe32();
    if (height == 0 || width <= 0 || infoSize != kBmpInfoHeaderSize || bitsPerPixel != 24 || compression != 0)
        return failWith(error, "BMP-Variante nicht unterstützt");

    // 64 bits throughout: a height of INT_MIN has no 32-bit magnitude.
    const uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    const uint64_t stride = (3 * uint64_t(width) + 3) / 4 * 4;
    if (uint64_t(dataOffset) + stride * rows > bytes.size()) return failWith(error, "BMP zu kurz");

    Image565 out;
    out.width = uint32_t(width);
    out.height = uint32_t(rows);
    out.pixels.resize(size_t(width) * size_t(rows));
    for (uint64_t r = 0; r < rows; ++r) {
        const uint64_t stored = height > 0 ? rows - 1 - r : r;
        const uint8_t* src = bytes.data() + dataOffset + stored * stride;
        uint16_t* dst = out.pixels.data() + r * uint64_t(width);
        for (int32_t x = 0; x < width; ++x, src += 3) dst[x] = rgb565(src[2], src[1], src[0]);
    }
    image = std::move(out);
    return true;
}

}  // namespace qzt
