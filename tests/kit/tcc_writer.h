// Fixture writer for TCC records and A16 files: streams packet by packet, an
// encoder of whole planes (fill runs, literals, skips against a previous
// frame), 4-bit packing, and pictures made from a pixel function.
#pragma once

#include "media/tcc_image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace qzt::test {

// One run-length-coded stream. The flag bytes default to the plain ones; other
// flag bits may be set to show that they are ignored.
class TccStream {
public:
    TccStream& fill(uint8_t count, uint8_t value, uint8_t flag = 0x01);
    TccStream& skip(uint8_t count, uint8_t flag = 0x02);
    TccStream& literal(std::initializer_list<uint8_t> values, uint8_t flag = 0x00);
    TccStream& literal(std::span<const uint8_t> values, uint8_t flag = 0x00);  // at most 255
    TccStream& raw(std::initializer_list<uint8_t> bytes);                     // e.g. a cut packet

    std::vector<uint8_t> bytes;
};

struct TccRecord {
    uint32_t flags = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> red;  // the streams
    std::vector<uint8_t> green;
    std::vector<uint8_t> blue;
    std::vector<uint8_t> alpha;

    // The 28-byte header with the streams' sizes, then the streams.
    std::vector<uint8_t> bytes() const;
};

// Fill packets for runs of three or more, literals otherwise; with a previous
// plane, bytes that did not change become skips.
std::vector<uint8_t> tccEncodePlane(std::span<const uint8_t> plane, std::span<const uint8_t> previous = {});
// Two 4-bit samples (0 to 15) a byte, the earlier one in the high nibble.
std::vector<uint8_t> tccPack4(std::span<const uint8_t> samples);

// Planes as the decoder leaves them (16 zero spare bytes after each colour
// plane and after alpha), from a function of the pixel giving r, g, b, a.
using PixelFunction = std::function<std::array<uint8_t, 4>(uint32_t x, uint32_t y)>;
TccPlanes tccPlanesOf(uint32_t width, uint32_t height, bool withAlpha, const PixelFunction& pixel);

// A picture like the game's sprites, for benchmarks: an opaque ellipse with a
// soft edge on transparent margins, its inside half flat colour areas, half
// fine texture, so that its record mixes fill, literal and alpha packets.
TccPlanes tccSamplePicture(uint32_t width, uint32_t height);
// A picture of noise colours of which every pixel is blended, as in shadows,
// smoke and glows: alpha 128 throughout, or with `randomAlpha` any of 1 to 254.
TccPlanes tccBlendedPicture(uint32_t width, uint32_t height, bool randomAlpha);

// The record of a whole picture (key frame), or with a previous picture of
// the same size a delta frame that skips what did not change.
TccRecord tccEncode(const TccPlanes& picture, const TccPlanes* previous = nullptr);
// A 4-bit record: the colour samples (0 to 15 each) are packed, then encoded.
TccRecord tccEncode4(const TccPlanes& samples);

// Records back to back.
std::vector<uint8_t> a16File(std::span<const TccRecord> records);

}  // namespace qzt::test
