// Bounds-checked little-endian reading over a byte span: every parser of game
// data reads through this, so a damaged file can only fail, never overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qzt {

// A parser's failure: false, with the reason where the caller asked for one.
inline bool failWith(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool failed() const { return failed_; }
    std::span<const uint8_t> bytes() const { return bytes_; }

    // Moves to an absolute position; a position past the end fails the reader.
    bool seek(uint64_t position) {
        if (position > bytes_.size()) return fail();
        pos_ = static_cast<size_t>(position);
        return true;
    }
    bool skip(uint64_t count) { return seek(static_cast<uint64_t>(pos_) + count); }

    bool has(uint64_t count) const { return !failed_ && count <= remaining(); }

    uint8_t readU8() { return static_cast<uint8_t>(readLe(1)); }
    uint16_t readLe16() { return static_cast<uint16_t>(readLe(2)); }
    uint32_t readLe32() { return static_cast<uint32_t>(readLe(4)); }
    int16_t readLeS16() { return static_cast<int16_t>(readLe16()); }
    int32_t readLeS32() { return static_cast<int32_t>(readLe32()); }
    uint16_t readBe16() {
        uint16_t v = readLe16();
        return static_cast<uint16_t>((v >> 8) | (v << 8));
    }

    // A view of the next count bytes; empty (and failed) when they are not there.
    std::span<const uint8_t> readBytes(uint64_t count) {
        if (!has(count)) {
            fail();
            return {};
        }
        auto out = bytes_.subspan(pos_, static_cast<size_t>(count));
        pos_ += static_cast<size_t>(count);
        return out;
    }

    // Reads at an absolute offset without moving; nullopt when out of range.
    static std::optional<uint32_t> le32At(std::span<const uint8_t> bytes, uint64_t offset) {
        if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
        const uint8_t* p = bytes.data() + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static std::optional<uint16_t> le16At(std::span<const uint8_t> bytes, uint64_t offset) {
        if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
        const uint8_t* p = bytes.data() + offset;
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }

private:
    bool fail() {
        failed_ = true;
        pos_ = bytes_.size();
        return false;
    }
    uint64_t readLe(unsigned width) {
        if (!has(width)) {
            fail();
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v |= uint64_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += width;
        return v;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace qzt
