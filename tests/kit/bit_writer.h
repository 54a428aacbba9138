// Least-significant-bit-first bit writer, the bit order of Indeo 5 packets.
#pragma once

#include <cstdint>
#include <vector>

namespace qzt::test {

class BitWriter {
public:
    // The n low bits of value (n up to 32), lowest first.
    BitWriter& put(uint64_t value, int n) {
        for (int i = 0; i < n; ++i) putBit((value >> i) & 1);
        return *this;
    }
    // The n low bits of value, highest first, as Indeo code indices are stored.
    BitWriter& putMsbFirst(uint64_t value, int n) {
        for (int i = n - 1; i >= 0; --i) putBit((value >> i) & 1);
        return *this;
    }
    BitWriter& alignToByte() {
        while (bitCount % 8 != 0) putBit(0);
        return *this;
    }

    uint64_t bitCount = 0;
    std::vector<uint8_t> bytes;

private:
    void putBit(uint64_t bit) {
        if (bitCount % 8 == 0) bytes.push_back(0);
        bytes.back() |= static_cast<uint8_t>(bit << (bitCount % 8));
        ++bitCount;
    }
};

}  // namespace qzt::test
