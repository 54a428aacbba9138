// Little-endian byte writer for building game-format fixtures in tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace qzt::test {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteWriter& le16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    ByteWriter& le32(uint32_t v) { return le16(uint16_t(v)).le16(uint16_t(v >> 16)); }
    ByteWriter& be16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    ByteWriter& be32(uint32_t v) { return be16(uint16_t(v >> 16)).be16(uint16_t(v)); }
    ByteWriter& text(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteWriter& raw(std::span<const uint8_t> data) {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    ByteWriter& fill(size_t count, uint8_t v = 0) {
        bytes.insert(bytes.end(), count, v);
        return *this;
    }
    // Pads with zero bytes up to an absolute size.
    ByteWriter& padTo(size_t size) {
        if (bytes.size() < size) bytes.resize(size, 0);
        return *this;
    }
    // Overwrites bytes already written, for sizes and offsets known only later.
    void patchLe32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(v >> (8 * i));
    }
    void patchLe16(size_t at, uint16_t v) {
        bytes.at(at) = uint8_t(v);
        bytes.at(at + 1) = uint8_t(v >> 8);
    }

    size_t size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace qzt::test
