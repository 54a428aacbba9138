// 24-bit bitmaps: row order, padding, conversion and the refusals.
#include "media/image565.h"

#include "media/surface565.h"

#include "kit/bmp_writer.h"

#include <gtest/gtest.h>

namespace qzt::image565_test {
namespace {

using test::Bmp24;

// Pixels r, g, b of a 2 × 2 picture, top row first.
const std::vector<uint8_t> kTwoByTwo = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 4, 248};

TEST(LoadBmp565, RowOrderAndPadding) {
    for (int32_t height : {2, -2}) {
        const std::vector<uint8_t> bytes = Bmp24(2, height, kTwoByTwo).bytes();
        EXPECT_EQ(bytes.size(), 54u + 2 * 8);  // rows of 6 bytes padded to 8
        Image565 image;
        std::string error;
        ASSERT_TRUE(loadBmp565(bytes, image, &error)) << error;
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.pixels, (std::vector<uint16_t>{0xF800, 0x07E0, 0x001F, rgb565(8, 4, 248)})) << height;
    }
    // With a positive height the second stored row is the top row.
    std::vector<uint8_t> bytes = Bmp24(2, 2, kTwoByTwo).bytes();
    EXPECT_EQ(bytes[54 + 8 + 2], 255);  // red of the top-left pixel, stored second
    // The rows may start anywhere the offset says.
    Bmp24 moved(1, 1, {0, 0, 255});
    moved.dataOffset = 100;
    bytes = moved.bytes();
    Image565 image;
    ASSERT_TRUE(loadBmp565(bytes, image));
    EXPECT_EQ(image.pixels, std::vector<uint16_t>{0x001F});
}

void setLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 2 × 2 bitmap with one header field changed.
std::vector<uint8_t> variant(void (*change)(Bmp24&)) {
    Bmp24 bmp(2, 2);
    change(bmp);
    return bmp.bytes();
}

TEST(LoadBmp565, Refusals) {
    const std::vector<uint8_t> good = Bmp24(2, 2, kTwoByTwo).bytes();
    std::vector<uint8_t> noSignature = good;
    noSignature[1] = 'N';
    std::vector<uint8_t> intMinHeight = good;
    setLe32(intMinHeight, 22, 0x80000000u);
    std::vector<uint8_t> farOffset = good;
    setLe32(farOffset, 10, 0xFFFFFFFFu);
    std::vector<uint8_t> wideRows = good;  // stride × height would wrap in 32 bits
    setLe32(wideRows, 18, 0x7FFFFFFFu);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"53 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 53), "kein BMP"},
        {"no signature", noSignature, "kein BMP"},
        {"32 bits", variant([](Bmp24& b) { b.bitsPerPixel = 32; }), "BMP-Variante nicht unterstützt"},
        {"108-byte info header", variant([](Bmp24& b) { b.infoSize = 108; }),
         "BMP-Variante nicht unterstützt"},
        {"compressed", variant([](Bmp24& b) { b.compression = 1; }), "BMP-Variante nicht unterstützt"},
        {"width 0", variant([](Bmp24& b) { b.width = 0; }), "BMP-Variante nicht unterstützt"},
        {"negative width", variant([](Bmp24& b) { b.width = -2; }), "BMP-Variante nicht unterstützt"},
        {"height 0", variant([](Bmp24& b) { b.height = 0; }), "BMP-Variante nicht unterstützt"},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "BMP zu kurz"},
        {"height INT_MIN", intMinHeight, "BMP zu kurz"},
        {"offset past the end", farOffset, "BMP zu kurz"},
        {"huge width", wideRows, "BMP zu kurz"},
    };
    for (const Case& c : cases) {
        Image565 image{1, 1, {7}};
        std::string error;
        EXPECT_FALSE(loadBmp565(c.bytes, image, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(image.pixels, std::vector<uint16_t>{7}) << c.what;  // unchanged
    }
}

}  // namespace
}  // namespace qzt::image565_test
