// Test fonts: the system's Liberation Sans and metric-patched copies of it.
#include "kit/font_files.h"

#include "media/font.h"

namespace qzt::test {
namespace {

uint32_t readBe32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void writeBe16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

}  // namespace

std::string liberationSans(int style) {
    return "/usr/share/fonts/truetype/liberation/" + std::string(kLib.at(size_t(style)));
}

std::optional<std::vector<uint8_t>> withWinMetrics(std::vector<uint8_t> ttf, uint16_t winAscent,
                                                   uint16_t winDescent) {
    // The sfnt header: version, table count, then 16-byte records of tag,
    // checksum, offset and length. FreeType does not check the checksums.
    constexpr size_t kRecords = 12, kRecordSize = 16, kWinAscentAt = 74;
    if (ttf.size() < kRecords) return std::nullopt;
    const size_t tables = size_t(ttf[4]) << 8 | ttf[5];
    for (size_t t = 0; t < tables; ++t) {
        const size_t record = kRecords + t * kRecordSize;
        if (record + kRecordSize > ttf.size()) return std::nullopt;
        if (readBe32(ttf, record) != 0x4F532F32) continue;  // "OS/2"
        const uint64_t offset = readBe32(ttf, record + 8), length = readBe32(ttf, record + 12);
        if (length < kWinAscentAt + 4 || offset + length > ttf.size()) return std::nullopt;
        writeBe16(ttf, size_t(offset) + kWinAscentAt, winAscent);
        writeBe16(ttf, size_t(offset) + kWinAscentAt + 2, winDescent);
        return ttf;
    }
    return std::nullopt;
}

}  // namespace qzt::test
