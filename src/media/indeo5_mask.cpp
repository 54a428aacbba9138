// The Indeo 5 transparency plane: GOP and picture headers are walked only as
// far as needed to find the plane, whose run-length codes are decoded here.
#include "media/indeo5_mask.h"

#include <algorithm>
#include <cstring>

namespace qzt {

namespace {

constexpr uint8_t kPictureStartCode = 0x1F;
constexpr int kIntraFrame = 0;
constexpr int kFirstInvalidFrameType = 5;
constexpr int kExplicitSize = 15;
constexpr int kMaxDescriptorBits = 8;
constexpr int kMaxSymbols = 256;
constexpr int kLongRun = 255;  // what the symbol 0 stands for

uint32_t reverseBits(uint32_t value, int count) {
    uint32_t out = 0;
    for (int i = 0; i < count; ++i) out |= ((value >> i) & 1u) << (count - 1 - i);
    return out;
}

}  // namespace

bool Indeo5Mask::parseGop(BitReader& bits) {
    const uint32_t flags = bits.get(8);
    const bool hasHeaderSize = flags & 0x01;
    const uint32_t headerSize = hasHeaderSize ? bits.get(16) : 0;
    if (flags & 0x60) return false;  // the variants these videos never use

    const uint32_t layout = bits.get(3);
    if (layout != 0 && layout != 1 && layout != 2 && layout != 6) return false;
    const int lumaBands = static_cast<int>(layout & 3) * 3 + 1;
    const int chromaBands = (layout & 4) ? 4 : 1;
    bandCount = lumaBands + 2 * chromaBands;

    const uint32_t sizeIndex = bits.get(4);
    if (sizeIndex < kExplicitSize) {
        width = kPicW[sizeIndex];
        height = kPicH[sizeIndex];
    } else {
        const uint32_t size = bits.get(26);
        height = static_cast<int>(size & 0x1FFF);
        width = static_cast<int>(size >> 13);
    }
    if (width <= 0 || height <= 0) return false;

    for (int band = 0; band < lumaBands + chromaBands; ++band) {
        if ((bits.get(6) & 0x38) != 0 && bits.get(2) != 0) return false;
    }

    hasTransparency = flags & 0x08;
    if (hasTransparency) {
        const uint32_t transparency = bits.get(4);
        if (transparency & 0x07) return false;
        if (transparency & 0x08) bits.skip(24);
    }

    bits.alignToByte();
    bits.skip(23);
    if (bits.get(1)) {
        // Reads past the end give zero words, so this ends on any packet.
        while (bits.get(16) & 0x8000) {
        }
    }
    bits.alignToByte();
    if (bits.pos > uint64_t(bits.size) * 8) return false;  // the packet ended inside the header
    if (hasHeaderSize && bits.pos != uint64_t(headerSize) * 8 + 16) return false;
    gopValid = true;
    return true;
}

void Indeo5Mask::buildCodes() {
    struct Entry {
        uint32_t bits;
        int length;
        int symbol;
    };
    std::vector<Entry> entries;
    const int rows = static_cast<int>(descriptor.size());
    int symbol = 0;
    for (int row = 0; row < rows && symbol < kMaxSymbols; ++row) {
        const int indexBits = descriptor[static_cast<size_t>(row)];
        const bool lastRow = row == rows - 1;
        // A code of row r is r one bits, a zero bit unless it is the last
        // row, then its index most significant bit first.
        const int indexShift = row + (lastRow ? 0 : 1);
        const uint32_t prefix = (uint32_t(1) << row) - 1;
        for (uint32_t index = 0; index < (uint32_t(1) << indexBits) && symbol < kMaxSymbols; ++index) {
            entries.push_back({prefix | (reverseBits(index, indexBits) << indexShift), indexShift + indexBits, symbol++});
        }
    }
    maxLen = 0;
    for (const Entry& e : entries) maxLen = std::max(maxLen, e.length);
    // Grown by doubling: a code of length n entered into the table of 2^n
    // entries is copied into every entry with the same low n bits.
    codes.assign(1, Code{});
    codes.reserve(size_t(1) << maxLen);
    for (int length = 1; length <= maxLen; ++length) {
        const size_t half = codes.size();
        codes.resize(half * 2);
        std::copy_n(codes.begin(), half, codes.begin() + static_cast<std::ptrdiff_t>(half));
        for (const Entry& e : entries) {
            if (e.length == length) codes[e.bits] = Code{static_cast<uint8_t>(e.length), static_cast<uint8_t>(e.symbol)};
        }
    }
}

bool Indeo5Mask::decodeRuns(const uint8_t* bytes, size_t size, int rows, int stride, bool xorRows) {
    if (codes.empty() || maxLen <= 0 || rows < 0 || width < 0 || stride < width) return false;
    mask.resize(size_t(width) * size_t(rows));

    const uint64_t total = uint64_t(rows) * uint64_t(stride);
    const uint64_t endBit = uint64_t(size) * 8;
    uint8_t value = size > 0 ? (bytes[0] & 1) : 0;
    BitReader bits{bytes, size, 1};
    uint64_t produced = 0;
    while (produced < total) {
        const Code code = codes[bits.peek(maxLen)];
        if (code.length == 0 || bits.pos + code.length > endBit) return false;
        bits.skip(code.length);
        uint64_t count = std::min<uint64_t>(code.symbol ? code.symbol : kLongRun, total - produced);
        // Runs cross row ends; only the first width values of each stride row are kept.
        while (count > 0) {
            const uint64_t row = produced / uint64_t(stride);
            const uint64_t column = produced % uint64_t(stride);
            const uint64_t span = std::min<uint64_t>(count, uint64_t(stride) - column);
            if (column < uint64_t(width)) {
                uint8_t* out = mask.data() + row * uint64_t(width);
                std::fill(out + column, out + std::min<uint64_t>(column + span, uint64_t(width)), value);
            }
            produced += span;
            count -= span;
        }
        if (code.symbol != 0) value ^= 1;
    }

    if (xorRows) {
        for (int row = 1; row < rows; ++row) {
            uint8_t* line = mask.data() + size_t(row) * size_t(width);
            const uint8_t* above = line - width;
            int x = 0;
            for (; x + 8 <= width; x += 8) {  // eight mask bytes at a time
                uint64_t a, b;
                std::memcpy(&a, line + x, 8);
                std::memcpy(&b, above + x, 8);
                a ^= b;
                std::memcpy(line + x, &a, 8);
            }
            for (; x < width; ++x) line[x] ^= above[x];
        }
    }
    return true;
}

int Indeo5Mask::decode(const uint8_t* bytes, size_t size, int frameWidth, int frameHeight) {
    if (bytes == nullptr || size == 0 || (bytes[0] & kPictureStartCode) != kPictureStartCode) return kNoMask;
    const int frameType = bytes[0] >> 5;
    if (frameType >= kFirstInvalidFrameType) return kNoMask;

    BitReader bits{bytes, size, 16};  // after start code, frame type and frame number
    if (frameType == kIntraFrame && !parseGop(bits)) {
        gopValid = false;
        return kNoMask;
    }
    if (!gopValid) return kNoMask;
    if (!hasTransparency) return kNoTransparency;

    // Picture header: nothing in it is needed but its length.
    const uint32_t pictureFlags = bits.get(8);
    if (pictureFlags & 0x01) bits.skip(24);
    if (pictureFlags & 0x10) bits.skip(16);
    if (pictureFlags & 0x20) {
        for (uint32_t length = bits.get(8); length != 0; length = bits.get(8)) bits.skip(uint64_t(length) * 8);
    }
    if ((pictureFlags & 0x40) && bits.get(3) == 7) bits.skip(uint64_t(bits.get(4)) * 4);
    bits.skip(3);
    bits.alignToByte();
    if (!(pictureFlags & 0x80)) return kNoMask;  // without band sizes the plane cannot be found

    uint64_t at = bits.bytePos();
    for (int band = 0; band < bandCount; ++band) {
        if (at > size || size - at < 4) return kNoMask;
        const uint8_t* head = bytes + at;
        if (head[0] & 1) {
            at += 1;  // an empty band
        } else {
            at += uint64_t(head[1]) | uint64_t(head[2]) << 8 | uint64_t(head[3]) << 16;
        }
    }
    if (at >= size) return kNoMask;

    const uint8_t* block = bytes + at;
    const size_t blockSize = size - static_cast<size_t>(at);
    BitReader plane{block, blockSize, (pictureFlags & 0x01) ? 24u : 0u};
    plane.skip(uint64_t(plane.get(3)) * 64);
    const bool xorRows = plane.get(1);
    if (plane.get(1)) {
        const uint32_t rows = plane.get(4);
        if (rows == 0) return kNoMask;
        std::vector<uint8_t> fresh;
        for (uint32_t row = 0; row < rows; ++row) {
            const uint32_t rowBits = plane.get(4);
            if (rowBits > kMaxDescriptorBits) return kNoMask;
            fresh.push_back(static_cast<uint8_t>(rowBits));
        }
        descriptor = std::move(fresh);
        buildCodes();
    }
    plane.alignToByte();
    if (!plane.byteLeft()) return kNoMask;
    const uint64_t headerEnd = plane.bytePos();

    // A damaged header can ask for up to 8191 x 8191, which no frame of the video has.
    if (frameWidth > 0 && frameHeight > 0 && (width != frameWidth || height != frameHeight)) return kNoMask;
    const bool fillAll = plane.get(1);
    const bool value = plane.get(1);
    if (fillAll) {
        mask.assign(size_t(width) * size_t(height), value ? 1 : 0);
        return kMask;
    }
    mask.assign(size_t(width) * size_t(height), 0);
    uint64_t runStart = headerEnd + 1;
    if (value) {
        if (plane.get(8) == 255) plane.skip(24);
        plane.alignToByte();
        runStart = plane.bytePos();
    }
    if (runStart >= blockSize || descriptor.empty()) return kNoMask;
    const int stride = (width + 31) / 32 * 32;
    return decodeRuns(block + runStart, blockSize - static_cast<size_t>(runStart), height, stride, xorRows) ? kMask
                                                                                                         : kNoMask;
}

}  // namespace qzt
