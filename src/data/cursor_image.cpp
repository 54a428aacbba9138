// Cursor groups and their cursor resources: a hotspot, a bitmap header, two
// palette entries, then the colour and the transparency mask, both bottom-up.
#include "data/cursor_image.h"

#include "data/byte_reader.h"

namespace qzt {

namespace {

constexpr uint32_t kResourceCursor = 1;
constexpr uint32_t kResourceCursorGroup = 12;
// A group starts with six bytes, the last two of them the member count; the 14-byte members
// follow, each with its cursor's resource number at offset 12.
constexpr uint64_t kGroupMembersStart = 6;
constexpr uint64_t kGroupMemberSize = 14;
constexpr uint64_t kHeaderStart = 4;  // after the hotspot
constexpr uint64_t kPaletteSize = 8;  // two entries of blue, green, red, reserved

// The three colour bytes add up to at most 765, so a sum of 383 or more, just over half, counts as
// white. The fourth byte is ignored.
bool isWhite(std::span<const uint8_t> entry) { return entry[0] + entry[1] + entry[2] > 382; }

// The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
bool bitAt(std::span<const uint8_t> row, int x) { return (row[size_t(x) / 8] >> (7 - x % 8)) & 1; }

std::optional<CursorImage> decodeCursor(std::span<const uint8_t> data) {
    // This keeps the fixed header reads below inside the data, which is why their results are
    // dereferenced unchecked.
    if (data.size() < 44) return std::nullopt;
    const uint64_t headerSize = *ByteReader::le32At(data, kHeaderStart);
    const int32_t width = static_cast<int32_t>(*ByteReader::le32At(data, kHeaderStart + 4));
    const int32_t headerHeight = static_cast<int32_t>(*ByteReader::le32At(data, kHeaderStart + 8));
    const uint16_t bitCount = *ByteReader::le16At(data, kHeaderStart + 14);
    if (width <= 0 || bitCount != 1 || headerHeight <= 0 || headerHeight % 2 != 0) return std::nullopt;

    // The header's height counts both masks.
    const int height = headerHeight / 2;
    // Mask rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, 33 takes 8.
    const uint64_t rowBytes = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t palette = kHeaderStart + headerSize;
    const uint64_t colourMask = palette + kPaletteSize;
    const uint64_t maskBytes = uint64_t(height) * rowBytes;
    // This one check covers the palette and both masks, so the subspans below need none. A 32 by
    // 32 cursor with a 40-byte header has its palette at 44, its colour mask at 52 and two masks
    // of 128 bytes, 308 bytes in all. It also bounds the pixel buffer, as each pixel needs its
    // mask bits in the data.
    if (data.size() < colourMask + 2 * maskBytes) return std::nullopt;
    const bool white[2] = {isWhite(data.subspan(size_t(palette), 4)), isWhite(data.subspan(size_t(palette) + 4, 4))};
    const auto colour = data.subspan(size_t(colourMask), size_t(maskBytes));
    const auto transparency = data.subspan(size_t(colourMask + maskBytes), size_t(maskBytes));

    CursorImage image;
    image.width = width;
    image.height = height;
    image.hotX = *ByteReader::le16At(data, 0);
    image.hotY = *ByteReader::le16At(data, 2);
    image.pixels.resize(size_t(width) * size_t(height));
    uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        // Output row 0 comes from the last stored row, which turns the image the right way up.
        const size_t row = size_t(height - 1 - y) * size_t(rowBytes);
        const auto colourRow = colour.subspan(row, size_t(rowBytes));
        const auto transparencyRow = transparency.subspan(row, size_t(rowBytes));
        for (int x = 0; x < width; ++x) {
            // The colour bit picks a palette entry, so either entry may be the white one. Where
            // the transparency bit is set, black leaves the screen as it is and white inverts it.
            const bool isWhitePixel = white[bitAt(colourRow, x)];
            if (bitAt(transparencyRow, x))
                *out++ = isWhitePixel ? 3 : 0;
            else
                *out++ = isWhitePixel ? 2 : 1;
        }
    }
    return image;
}

}  // namespace

std::optional<CursorImage> loadCursor(const PeResources& res, uint32_t group) {
    const auto groupData = res.find(kResourceCursorGroup, group);
    if (!groupData || groupData->size() <= 5) return std::nullopt;
    const uint16_t count = *ByteReader::le16At(*groupData, 4);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t member = kGroupMembersStart + i * kGroupMemberSize;
        // Later members lie even further on, so a group cut short ends the search, while a missing
        // or undecodable cursor only moves it to the next member.
        if (member + kGroupMemberSize > groupData->size()) break;
        const auto cursor = res.find(kResourceCursor, *ByteReader::le16At(*groupData, member + 12));
        if (!cursor) continue;
        if (auto image = decodeCursor(*cursor)) return image;
    }
    return std::nullopt;
}

}  // namespace qzt
