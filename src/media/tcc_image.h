// TCC pictures (four run-length-coded byte planes) and A16 animations (TCC
// records back to back, key and delta frames), decoded into planar pictures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qzt {

constexpr uint32_t kTccHeaderSize = 28;
constexpr uint32_t kTccMaxSide = 4096;
constexpr uint32_t kTccFlag4Bit = 0x01;
constexpr uint32_t kTccFlagDelta = 0x10;
// Spare bytes after each colour plane; a stream may write into them.
constexpr size_t kTccPlaneSpare = 16;
constexpr int kMaxA16Frames = 300;

struct TccHeader {
    uint32_t flags = 0;
    uint32_t redSize = 0;
    uint32_t greenSize = 0;
    uint32_t blueSize = 0;
    uint32_t alphaSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;

    uint64_t streamBytes() const { return uint64_t(redSize) + greenSize + blueSize + alphaSize; }
};

// False when fewer than 28 bytes remain at the offset.
bool tccReadHeader(std::span<const uint8_t> bytes, uint64_t offset, TccHeader& header);

// Row-major planes, top row first; an empty alpha plane means opaque.
struct TccPlanes {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> red;
    std::vector<uint8_t> green;
    std::vector<uint8_t> blue;
    std::vector<uint8_t> alpha;

    size_t pixelCount() const { return size_t(width) * size_t(height); }
};

struct TccColorAdd {
    int red = 0;
    int green = 0;
    int blue = 0;

    void apply(TccPlanes& planes) const;
    bool operator==(const TccColorAdd&) const = default;
};

struct TccImage {
    TccPlanes planes;

    bool load(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

// Draws the record over the picture already in the planes, then applies the add.
bool tccRedecode(std::span<const uint8_t> bytes, TccPlanes& planes, const TccColorAdd& add);
bool tccRleDecode(std::span<const uint8_t> stream, std::span<uint8_t> plane);
void tccExpand4(std::span<uint8_t> plane, size_t count);

struct A16Anim {
    std::vector<uint8_t> data;
    std::array<int64_t, kMaxA16Frames> frameOffset{};
    std::array<bool, kMaxA16Frames> keyFrame{};
    int frameCount = 0;
    int64_t dataPos = -1;
    int64_t dataSize = 0;
    bool pending = false;
    int curFrame = 0;
    int decodedCount = 0;
    TccPlanes planes;
    TccColorAdd colorAdd;

    bool load(std::vector<uint8_t> bytes, std::string* error = nullptr);
    bool next();
    bool seek(int frame);
    void rewind();
    void setColor(const TccColorAdd& add, bool redecode);
    void clearAlphaRows(int rows);
    bool decodeAt(int64_t offset, bool init);

private:
    bool decodeFollowing();
    bool decodeOver(int64_t record, bool init);

    // The colour planes as decoded, before the add; kept while an add is
    // shown, so that a delta frame is drawn over them and the add acts once.
    std::vector<uint8_t> plainColour[3];
    bool addShown = false;
};

}  // namespace qzt
