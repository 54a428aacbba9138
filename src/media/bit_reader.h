// Least-significant-bit-first reading over a byte buffer, the bit order of
// Indeo 5 streams; bytes past the end read as zero so a short packet only
// yields zeros, never a read outside the buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qzt {

static_assert(std::endian::native == std::endian::little, "BitReader loads words as little-endian");

struct BitReader {
    const uint8_t* data = nullptr;
    size_t size = 0;  // bytes
    uint64_t pos = 0; // bit position

    // n from 1 to 32.
    uint32_t get(int n) {
        const uint32_t v = peek(n);
        pos += static_cast<uint64_t>(n);
        return v;
    }

    // The next n bits (1 to 32) without moving.
    uint32_t peek(int n) const {
        const uint64_t byte = pos / 8;
        const unsigned shift = static_cast<unsigned>(pos % 8);
        uint64_t window = 0;
        if (byte < size && size - byte >= 8) {
            std::memcpy(&window, data + byte, 8);  // the hot path in run decoding
        } else {
            for (uint64_t i = 0; i < 5; ++i) {
                if (byte + i < size) window |= uint64_t(data[byte + i]) << (8 * i);
            }
        }
        return static_cast<uint32_t>((window >> shift) & ((uint64_t(1) << n) - 1));
    }

    void skip(uint64_t bits) { pos += bits; }
    void alignToByte() { pos = (pos + 7) / 8 * 8; }
    uint64_t bytePos() const { return pos / 8; }
    // Whether at least one whole byte is left from the current (byte-aligned) position.
    bool byteLeft() const { return pos / 8 < size; }
};

}  // namespace qzt
