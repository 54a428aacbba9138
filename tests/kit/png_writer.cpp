// PNG chunks around one zlib stream of filter-free rows.
#include "kit/png_writer.h"

#include "kit/byte_writer.h"

#include <zlib.h>

#include <string_view>

namespace qzt::test {

namespace {

// The length counts the data alone, while the checksum covers type and data, so start is taken
// after the length is written. An empty chunk still gets a checksum over its type.
void chunk(ByteWriter& out, std::string_view type, std::span<const uint8_t> data) {
    out.be32(static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.text(type).raw(data);
    const uLong crc = crc32(0, out.bytes.data() + start, static_cast<uInt>(out.size() - start));
    out.be32(static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> pngRgba(int width, int height, std::span<const uint8_t> rgba) {
    ByteWriter header;
    header.be32(static_cast<uint32_t>(width)).be32(static_cast<uint32_t>(height));
    header.u8(8).u8(6).u8(0).u8(0).u8(0);  // 8 bits, RGBA, deflate, no filter, no interlace

    std::vector<uint8_t> raw;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // Every row starts with its filter type, 0 for none, so a 2 by 2 picture gives 2 * (1 + 8)
        // = 18 bytes to compress.
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + static_cast<ptrdiff_t>(y * rowBytes),
                   rgba.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes));
    }
    // The buffer is sized for the worst case; compress() then replaces packedSize with the real
    // length, and the resize cuts off the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    ByteWriter out;
    out.raw(std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    chunk(out, "IHDR", header.bytes);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out.bytes;
}

}  // namespace qzt::test
