// Raw sector layouts: MODE1/2352 sync + header, MODE2/2352 sync + header +
// sub-header, MODE2/2336 sub-header only; the bytes after the user data are
// filled with a pattern, since no reader checks them.
#include "kit/bin_cue_writer.h"

#include <algorithm>
#include <stdexcept>

namespace qzt::test {

namespace {

constexpr size_t kUser = 2048;

// Two decimal digits in one byte, 59 giving 0x59; v must stay below 100.
uint8_t bcd(unsigned v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

}  // namespace

std::vector<uint8_t> wrapIsoAsBin(std::span<const uint8_t> iso, std::string_view mode) {
    // Returned as it is: an image whose length is not a multiple of 2048 gets no padding here,
    // unlike in the raw modes.
    if (mode == "MODE1/2048") return {iso.begin(), iso.end()};
    size_t sectorSize, dataOffset;
    if (mode == "MODE1/2352") sectorSize = 2352, dataOffset = 16;
    else if (mode == "MODE2/2352") sectorSize = 2352, dataOffset = 24;
    else if (mode == "MODE2/2336") sectorSize = 2336, dataOffset = 8;
    else throw std::invalid_argument("unknown mode");

    // Rounds up: 5000 bytes make 3 sectors, the last with 904 bytes of data and 1144 zeros.
    const size_t count = (iso.size() + kUser - 1) / kUser;
    std::vector<uint8_t> bin(count * sectorSize, 0xA5);
    for (size_t n = 0; n < count; ++n) {
        uint8_t* sector = bin.data() + n * sectorSize;
        if (sectorSize == 2352) {
            static const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
            std::copy(std::begin(sync), std::end(sync), sector);
            // Disc addresses count from 150 frames (two seconds at 75 per second) before the first
            // data sector, so sector 0 is stamped 00:02:00 and sector 4350 gives 4500 frames,
            // 01:00:00.
            const unsigned frames = static_cast<unsigned>(n) + 150;
            sector[12] = bcd(frames / (75 * 60));
            sector[13] = bcd(frames / 75 % 60);
            sector[14] = bcd(frames % 75);
            sector[15] = dataOffset == 16 ? 1 : 2;
        }
        // The 8 bytes before the user data: from 16 in a 2352-byte sector, after the header, and
        // from 0 in a 2336-byte one.
        if (dataOffset != 16) std::fill(sector + dataOffset - 8, sector + dataOffset, 0);  // mode 2 sub-header
        const size_t take = std::min(kUser, iso.size() - n * kUser);
        std::copy_n(iso.data() + n * kUser, take, sector + dataOffset);
        std::fill(sector + dataOffset + take, sector + dataOffset + kUser, 0);
    }
    return bin;
}

std::string cueSheetText(std::string_view binName, std::string_view mode) {
    return "FILE \"" + std::string(binName) + "\" BINARY\r\n  TRACK 01 " + std::string(mode) +
           "\r\n    INDEX 01 00:00:00\r\n";
}

}  // namespace qzt::test
