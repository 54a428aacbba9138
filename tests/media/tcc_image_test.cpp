// TCC records: packets, 4-bit planes, header checks, colour add, re-decoding.
#include "media/tcc_image.h"

#include "kit/byte_writer.h"
#include "kit/tcc_writer.h"

#include <gtest/gtest.h>

namespace qzt::tcc_image_test {
namespace {

using test::TccRecord;
using test::TccStream;

// A record of the given size whose red stream is given and whose other
// streams are empty.
TccRecord redOnly(uint32_t width, uint32_t height, std::vector<uint8_t> red) {
    TccRecord r;
    r.width = width;
    r.height = height;
    r.red = std::move(red);
    return r;
}

// A packet is a flag byte, a count byte and then its data. The two lowest flag bits choose the
// kind: 0 is a literal, 1 a fill and 2 a skip, which is why 0xFC, 0xF1 and 0xFE work as those
// three. A packet that lacks bytes or runs past the plane makes the whole decode fail.
TEST(TccRleDecode, Packets) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        bool ok;
        std::vector<uint8_t> plane;  // from 8 bytes of 0xEE
    } cases[] = {
        {"fill", TccStream().fill(3, 7).bytes, true, {7, 7, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"fill of 0 takes its value byte", TccStream().fill(0, 7).literal({1}).bytes, true,
         {1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"literal of 0 takes two bytes", TccStream().literal({}).fill(1, 5).bytes, true,
         {5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"skip keeps", TccStream().skip(2).literal({1, 2}).skip(1).fill(1, 9).bytes, true,
         {0xEE, 0xEE, 1, 2, 0xEE, 9, 0xEE, 0xEE}},
        {"other flag bits ignored", TccStream().fill(1, 4, 0xF1).skip(1, 0xFE).literal({6}, 0xFC).bytes, true,
         {4, 0xEE, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"up to the end", TccStream().fill(8, 3).bytes, true, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"empty stream", {}, true, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"lone flag byte", TccStream().fill(1, 1).raw({0x01}).bytes, false, {}},
        {"fill without value", TccStream().raw({0x01, 0x02}).bytes, false, {}},
        {"literal one byte short", TccStream().raw({0x00, 0x03, 1, 2}).bytes, false, {}},
        {"fill past the plane", TccStream().fill(9, 1).bytes, false, {}},
        {"literal past the plane", TccStream().skip(7).literal({1, 2}).bytes, false, {}},
        {"skip past the plane", TccStream().skip(9).bytes, false, {}},
    };
    for (const Case& c : cases) {
        // Bytes the stream skips or never reaches keep this 0xEE, so they can be told from bytes
        // written as zero.
        std::vector<uint8_t> plane(8, 0xEE);
        EXPECT_EQ(tccRleDecode(c.stream, plane), c.ok) << c.what;
        // A failed decode may already have written part of the plane, so the content is compared
        // for good streams alone.
        if (c.ok) {
            EXPECT_EQ(plane, c.plane) << c.what;
        }
    }
}

// The packed bytes lie at the start of the plane and are expanded in place, high half first. With
// 0x12 0x34 and count 4, 0x34 becomes samples 2 and 3, then 0x12 becomes 0 and 1. Going forwards,
// the first pair would overwrite 0x34 before it was read.
TEST(TccExpand4, FromTheEnd) {
    struct Case {
        std::vector<uint8_t> plane;
        // The number of samples wanted. It may be larger than the plane, as 9 is for a plane of
        // two bytes, and is then cut to the plane's size.
        size_t count;
        std::vector<uint8_t> expected;
    } cases[] = {
        {{0xAB, 0}, 2, {0xA0, 0xB0}},
        {{0x12, 0x34, 0, 0}, 4, {0x10, 0x20, 0x30, 0x40}},
        // An odd count pairs from the end: sample 0 keeps the packed byte.
        {{0x12, 0x34, 0}, 3, {0x12, 0x10, 0x20}},
        {{0x12, 0x34}, 9, {0x10, 0x20}},  // never past the plane
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> plane = c.plane;
        tccExpand4(plane, c.count);
        EXPECT_EQ(plane, c.expected);
    }
}

TEST(TccImage, RoundTripWithAndWithoutAlpha) {
    for (bool withAlpha : {false, true}) {
        // Red stays at 9 for twenty columns and then changes with each column, so the streams have
        // to carry long runs as well as differing bytes.
        const TccPlanes picture = test::tccPlanesOf(37, 5, withAlpha, [](uint32_t x, uint32_t y) {
            return std::array<uint8_t, 4>{uint8_t(x < 20 ? 9 : x * 7), uint8_t(y * 40), uint8_t(x ^ y),
                                          uint8_t(x < 3 ? 0 : 255 - x)};
        });
        TccImage image;
        std::string error;
        ASSERT_TRUE(image.load(test::tccEncode(picture).bytes(), &error)) << error;
        EXPECT_EQ(image.planes.width, 37u);
        EXPECT_EQ(image.planes.height, 5u);
        // Whole planes are compared, the spare bytes behind the pixels included.
        EXPECT_EQ(image.planes.red, picture.red);
        EXPECT_EQ(image.planes.green, picture.green);
        EXPECT_EQ(image.planes.blue, picture.blue);
        EXPECT_EQ(image.planes.alpha, picture.alpha);
    }
}

TEST(TccImage, FourBitPlanes) {
    // Colours are given here as 4-bit values and alpha as a full byte. A loaded colour sits in the
    // upper half of its byte with zeros below, so 0xA comes back as 0xA0, not 0xAA.
    const TccPlanes samples = test::tccPlanesOf(2, 1, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{uint8_t(x ? 0xB : 0xA), 0xF, 0x1, 0x77};
    });
    TccImage image;
    ASSERT_TRUE(image.load(test::tccEncode4(samples).bytes()));
    EXPECT_EQ(image.planes.red[0], 0xA0);
    EXPECT_EQ(image.planes.red[1], 0xB0);
    EXPECT_EQ(image.planes.green[1], 0xF0);
    EXPECT_EQ(image.planes.blue[0], 0x10);
    EXPECT_EQ(image.planes.alpha[1], 0x77);  // alpha is never 4-bit
}

TEST(TccImage, PartialStreamsAndSpareBytes) {
    // A loaded picture leaves no trace in the next one: what its streams do
    // not reach (skips included) is zero, also after a failure part-way.
    TccImage image;
    const TccPlanes full = test::tccPlanesOf(4, 2, true, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{9, 9, 9, 9};
    });
    ASSERT_TRUE(image.load(test::tccEncode(full).bytes()));
    ASSERT_TRUE(image.load(redOnly(4, 2, TccStream().skip(1).fill(2, 5).bytes).bytes()));
    // 4 × 2 pixels and 16 spare bytes, 24 in all.
    EXPECT_EQ(image.planes.red.size(), 4u * 2 + 16);
    EXPECT_EQ(image.planes.red, (std::vector<uint8_t>{0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0}));
    EXPECT_EQ(image.planes.green, std::vector<uint8_t>(24, 0));
    EXPECT_TRUE(image.planes.alpha.empty());
    // Fills the planes with nines again, so that the failing load below has old content it could
    // leave behind.
    ASSERT_TRUE(image.load(test::tccEncode(full).bytes()));
    // Ten bytes for eight pixels: the last two land in the spare bytes at index 8 and 9.
    TccRecord broken = redOnly(4, 2, TccStream().literal({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).bytes);
    // Two good bytes and then a lone flag byte, so the load fails in the green stream after red is
    // complete.
    broken.green = TccStream().fill(2, 4).raw({0x01}).bytes;
    EXPECT_FALSE(image.load(broken.bytes()));
    EXPECT_EQ(image.planes.red[9], 10);
    EXPECT_EQ(image.planes.red[10], 0);
    EXPECT_EQ(image.planes.green[1], 4);
    EXPECT_EQ(image.planes.green[2], 0);
    // Blue was not decoded before the failure and is zero, not 9, so the old planes are cleared
    // before any stream is read.
    EXPECT_EQ(image.planes.blue, std::vector<uint8_t>(24, 0));
    // A stream may run into the 16 spare bytes, but not past them.
    EXPECT_TRUE(image.load(redOnly(4, 2, TccStream().fill(24, 1).bytes).bytes()));
    EXPECT_FALSE(image.load(redOnly(4, 2, TccStream().fill(25, 1).bytes).bytes()));
}

TEST(TccImage, Failures) {
    // Seven 32-bit values make a header of 28 bytes, so the case of 27 zero bytes is one short.
    // tail adds bytes for streams. In the wrapping case 0xFFFFFFFF + 2 is 1 in 32 bits, just the
    // one byte that follows, and a 32-bit sum would accept it.
    const auto header = [](uint32_t red, uint32_t green, uint32_t width, uint32_t height, size_t tail = 0) {
        test::ByteWriter w;
        w.le32(0).le32(red).le32(green).le32(0).le32(0).le32(width).le32(height).fill(tail);
        return w.bytes;
    };
    // A literal of five with one byte present. The colour streams are empty and decode, so the
    // separate message for alpha is reached.
    TccRecord badAlpha = redOnly(2, 2, {});
    badAlpha.alpha = TccStream().raw({0x00, 0x05, 1}).bytes;
    // The red stream's literal is cut by its size; the green stream follows.
    TccRecord cutLiteral = redOnly(4, 1, TccStream().raw({0x00, 0x03, 1, 2}).bytes);
    // If red were read beyond its own size, the first byte of this stream would complete its
    // literal and the fault would go unnoticed.
    cutLiteral.green = TccStream().literal({3}).bytes;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"27 bytes", std::vector<uint8_t>(27, 0), "TCC-Kopf abgeschnitten"},
        {"width 0", header(0, 0, 0, 1), "TCC-Kopf unplausibel"},
        {"width 4097", header(0, 0, 4097, 1), "TCC-Kopf unplausibel"},
        {"height 0", header(0, 0, 1, 0), "TCC-Kopf unplausibel"},
        {"height 4097", header(0, 0, 1, 4097), "TCC-Kopf unplausibel"},
        {"stream past the end", header(1, 0, 1, 1), "TCC-Kopf unplausibel"},
        {"sizes wrap in 32 bits", header(0xFFFFFFFF, 2, 1, 1, 1), "TCC-Kopf unplausibel"},
        {"literal past its stream", cutLiteral.bytes(), "TCC-RLE fehlerhaft"},
        {"bad alpha", badAlpha.bytes(), "Alpha-RLE fehlerhaft"},
    };
    for (const Case& c : cases) {
        TccImage image;
        std::string error;
        EXPECT_FALSE(image.load(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // The error string may be left out, and empty input has to fail without writing to it.
    EXPECT_FALSE(TccImage().load({}));  // without an error string
}

TEST(TccImage, LargestPictureAndAlphaEndingTheFile) {
    // 4096 is the largest side accepted, as 4097 fails in the test above. The streams are nearly
    // empty, so the file is tiny while the planes have full size. Alpha is the last stream and
    // ends exactly with the file, which must not count as running past it.
    TccRecord r = redOnly(4096, 4096, {});
    r.alpha = TccStream().fill(1, 255).bytes;
    TccImage image;
    std::string error;
    ASSERT_TRUE(image.load(r.bytes(), &error)) << error;
    EXPECT_EQ(image.planes.alpha.size(), 4096u * 4096 + 16);
    EXPECT_EQ(image.planes.alpha[0], 255);
}

TEST(TccColorAdd, ClampsColourPlanesOnly) {
    TccPlanes planes = test::tccPlanesOf(3, 1, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{uint8_t(x * 120), uint8_t(x * 120), uint8_t(x * 120), 9};
    });
    planes.red[3] = 200;  // a spare byte
    // The samples are 0, 120 and 240. Red becomes 100, 220 and 340, cut to 255; green becomes
    // -100, cut to 0, then 20 and 140. The spare byte keeps its 200, so the add stops after width
    // × height samples.
    TccColorAdd{100, -100, 0}.apply(planes);
    EXPECT_EQ(planes.red, (std::vector<uint8_t>{100, 220, 255, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(planes.green.begin(), planes.green.begin() + 3), (std::vector<uint8_t>{0, 20, 140}));
    EXPECT_EQ(planes.blue[2], 240);
    EXPECT_EQ(planes.alpha[0], 9);
    // 100 + INT32_MAX does not fit into an int, so the sum must be formed in a wider type or
    // limited beforehand to clamp correctly.
    TccColorAdd{INT32_MAX, INT32_MIN, 0}.apply(planes);
    EXPECT_EQ(planes.red[0], 255);
    EXPECT_EQ(planes.green[2], 0);
}

TEST(TccRedecode, DrawsOverThePlanesWithTheAdd) {
    TccImage image;
    ASSERT_TRUE(image.load(redOnly(4, 1, TccStream().fill(4, 10).bytes).bytes()));
    const auto over = redOnly(4, 1, TccStream().skip(2).fill(2, 50).bytes).bytes();
    // The add is applied to the whole plane after decoding, not just to the bytes the stream
    // writes: the two skipped pixels go from 10 to 15 and the new ones from 50 to 55. Decoding
    // over the same planes again would therefore add to skipped pixels again.
    ASSERT_TRUE(tccRedecode(over, image.planes, {5, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(image.planes.red.begin(), image.planes.red.begin() + 4),
              (std::vector<uint8_t>{15, 15, 55, 55}));
    EXPECT_EQ(image.planes.blue[0], 1);
    // 2 × 2 has the same four pixels as 4 × 1, so comparing pixel counts would not be enough to
    // refuse it.
    EXPECT_FALSE(tccRedecode(redOnly(2, 2, {}).bytes(), image.planes, {}));  // another size
    EXPECT_EQ(image.planes.red[0], 15);
}

}  // namespace
}  // namespace qzt::tcc_image_test
