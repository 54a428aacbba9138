/*
 * Feeds hand-built byte strings to parseLipSync and compares the result, the entries and the rate.
 * The accepted files come first, with and without a header, down to empty and odd-length ones;
 * then come headers that reach past the end of the data. Both tables run with outputs filled
 * beforehand, which shows that success replaces them and failure leaves them alone.
 */
#include "media/lip_sync.h"

#include "kit/byte_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qzt::lip_sync_test {
namespace {

using test::ByteWriter;

std::vector<uint16_t> entries(std::initializer_list<uint16_t> values, size_t total) {
    std::vector<uint16_t> out(values);
    out.resize(total, kLipSyncEnd);
    return out;
}

TEST(LipSync, EntriesHeaderAndPadding) {
    std::vector<uint16_t> counting;
    ByteWriter plain;
    for (uint16_t i = 0; i < 100; ++i) plain.le16(i), counting.push_back(i);
    counting.resize(150, kLipSyncEnd);

    ByteWriter withHeader;
    withHeader.le16(0xFFFF).le16(6).le16(25);
    for (uint16_t i = 0; i < 10; ++i) withHeader.le16(uint16_t(i + 40));

    // An expected table is as long as half the file's bytes, header included and rounded down,
    // plus 50. A 6-byte header with 20 data bytes gives 26 / 2 + 50 = 63 entries, 10 of them data;
    // the 9-byte file gives 4 + 50 = 54.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint16_t> frames;
        int rate;
    } cases[] = {
        {"no header, 200 bytes", plain.bytes, counting, 20},
        {"header 6 bytes, rate 25, 20 data bytes", withHeader.bytes,
         entries({40, 41, 42, 43, 44, 45, 46, 47, 48, 49}, 63), 25},
        {"empty file", {}, entries({}, 50), 20},
        {"one byte: the high half is completed", {0x07}, entries({0xFF07}, 50), 20},
        {"odd data after a header", ByteWriter().le16(0xFFFF).le16(6).le16(10).u8(3).u8(0).u8(9).bytes,
         entries({3, 0xFF09}, 54), 10},
        {"a header of 0 bytes: the marker is the first entry", ByteWriter().le16(0xFFFF).le16(0).le16(30).bytes,
         entries({0xFFFF, 0, 30}, 53), 30},
        {"a header of 4 bytes: too short for the rate", ByteWriter().le16(0xFFFF).le16(4).bytes, entries({}, 52),
         0xFFFF},
        {"no marker: the first value is an entry", ByteWriter().le16(0xFFFE).le16(6).le16(25).bytes,
         entries({0xFFFE, 6, 25}, 53), 20},
    };
    for (const Case& c : cases) {
        // Old entries must be replaced, not added to. The rate starts at 20, which is also what a
        // file without the marker must end with.
        std::vector<uint16_t> frames{1, 2, 3};
        int rate = 20;
        std::string error;
        ASSERT_TRUE(parseLipSync(c.file, frames, &rate, &error)) << c.what << ": " << error;
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(rate, c.rate) << c.what;
    }
}

TEST(LipSync, HeaderPastTheEndIsRejected) {
    // The missing half of a size is filled with 0xFF, so a lone byte 2 after the marker reads as
    // 0xFF02 and lies far past the end.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"marker only: the header size reads 0xFFFF", ByteWriter().le16(0xFFFF).bytes},
        {"marker and one byte", ByteWriter().le16(0xFFFF).u8(2).bytes},
        {"header size one past the end", ByteWriter().le16(0xFFFF).le16(9).le16(20).le16(1).bytes},
        {"header size 0xFFFF in a long file", ByteWriter().le16(0xFFFF).le16(0xFFFF).le16(20).le16(1).le16(2).bytes},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> frames{1, 2, 3};
        int rate = 17;
        std::string error;
        EXPECT_FALSE(parseLipSync(c.file, frames, &rate, &error)) << c.what;
        EXPECT_EQ(frames, (std::vector<uint16_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(rate, 17) << c.what;
        EXPECT_NE(error.find("ACS-Datei"), std::string::npos) << c.what;
    }
    // A header that ends exactly at the end of the file is still a file.
    std::vector<uint16_t> frames;
    // The rate pointer may be null. These 6 bytes hold no data, so 3 + 50 end marks remain.
    EXPECT_TRUE(parseLipSync(ByteWriter().le16(0xFFFF).le16(6).le16(20).bytes, frames, nullptr));
    EXPECT_EQ(frames, entries({}, 53));
}

}  // namespace
}  // namespace qzt::lip_sync_test
