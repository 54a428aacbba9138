// Reads the transparency plane that Indeo Video 5 frames carry after their
// colour bands, straight from the compressed packets, since FFmpeg's decoder
// drops it; the result is one byte per pixel, 0 transparent and 1 opaque.
#pragma once

#include "media/bit_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qzt {

// Picture sizes of the GOP header's 4-bit size index; 15 means explicit.
constexpr int kPicW[15] = {640, 320, 160, 704, 352, 352, 176, 240, 640, 704, 80, 88, 0, 0, 0};
constexpr int kPicH[15] = {480, 240, 120, 480, 240, 288, 144, 180, 240, 240, 60, 72, 0, 0, 0};

class Indeo5Mask {
public:
    struct Code {
        uint8_t length = 0;  // bits; 0 = no code
        uint8_t symbol = 0;
    };

    // Results of decode.
    static constexpr int kNoTransparency = 0;
    static constexpr int kMask = 1;
    static constexpr int kNoMask = 2;

    // With the video's frame size (both above 0), a picture of another size
    // gives no mask, before any mask memory is taken for it.
    int decode(const uint8_t* bytes, size_t size, int frameWidth = 0, int frameHeight = 0);

    bool parseGop(BitReader& bits);
    void buildCodes();
    bool decodeRuns(const uint8_t* bytes, size_t size, int rows, int stride, bool xorRows);

    // State carried from packet to packet: the last intra frame's GOP header
    // and the last transmitted code table.
    int width = 0;
    int height = 0;
    int bandCount = 0;
    bool gopValid = false;
    bool hasTransparency = false;
    std::vector<uint8_t> descriptor;  // bit count per row, at most 15 rows of 0 to 8
    std::vector<Code> codes;          // 2^maxLen entries, indexed by the next maxLen bits
    int maxLen = 0;
    std::vector<uint8_t> mask;        // width x height, top row first
};

}  // namespace qzt
