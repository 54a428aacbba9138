/*
 * Draws area labels on a plain background and checks single pixels for white text with a one-pixel
 * black outline. Each case is drawn twice, once by drawAreaText and once by the font alone with
 * the expected text and alignment, and the white pixels of both must match. The outline is then
 * checked through the boxes around each colour and through the neighbours of every white pixel.
 */
#include "engine/area_text.h"

#include "engine/area.h"
#include "kit/font_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qzt::area_text_test {
namespace {

// Differs from both label colours, so a pixel can be told apart as text, outline or untouched.
constexpr uint16_t kBackground = 0x4208;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

Surface565 background() {
    Surface565 s(640, 420);
    s.fill(0, 0, 640, 420, kBackground);
    return s;
}

// Looking at one colour only lets an outlined label be compared with a plain one.
std::vector<bool> maskOf(const Surface565& s, uint16_t colour) {
    std::vector<bool> mask(s.pixels.size());
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = s.pixels[i] == colour;
    return mask;
}

// The box around every pixel of one colour; empty when there is none.
Rect boxOf(const Surface565& s, uint16_t colour) {
    // Starts inside out, so the first match sets all four edges. Right and bottom are exclusive: a
    // single pixel at (5,7) gives {5,7,6,8}.
    Rect box{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.pixels[size_t(y) * s.width + x] == colour)
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
    return box.empty() ? Rect{} : box;
}

TEST(AreaText, WhiteLabelWithABlackOutlineAtItsAlignment) {
    Font font;
    ASSERT_TRUE(font.open(test::liberationSans(3), 15, nullptr));
    struct Case {
        const char* name;
        const char* text;
        int x;
        std::string label;
        TextAlign align;
    } cases[] = {
        {"Tuer", "Schrankt\xFCr", 320, "Schrankt\xFCr", TextAlign::Center},  // the info text wins
        {"Fenster", "", 20, "Fenster", TextAlign::Left},  // 28 pixels assumed on each side
        {"Fenster", "", 630, "Fenster", TextAlign::Right},
    };
    for (const Case& c : cases) {
        Area area;
        area.name = c.name;
        area.text = c.text;
        Surface565 s = background();
        // With 28 pixels on each side, x = 20 would begin at -8 and is aligned left, while x = 630
        // would reach 658 and is aligned right.
        drawAreaText(font, s, area, c.x, 200);
        Surface565 label = background();
        font.textOut(label, c.x, 200, c.label, c.align, kWhite, nullptr);
        ASSERT_EQ(maskOf(s, kWhite), maskOf(label, kWhite)) << c.label << " at " << c.x;

        const Rect white = boxOf(s, kWhite);
        ASSERT_FALSE(white.empty());
        EXPECT_EQ(boxOf(s, kBlack), (Rect{white.left - 1, white.top - 1, white.right + 1, white.bottom + 1}));
        // Each white pixel has outline or more label on every diagonal.
        for (int y = white.top; y < white.bottom; ++y)
            for (int x = white.left; x < white.right; ++x) {
                // The neighbours below are read without a bounds check, so the label must stay a
                // pixel away from the surface's edges.
                if (s.pixels[size_t(y) * 640 + x] != kWhite) continue;
                for (int dy : {-1, 1})
                    for (int dx : {-1, 1})
                        EXPECT_NE(s.pixels[size_t(y + dy) * 640 + x + dx], kBackground) << x << "," << y;
            }
    }

    Surface565 untouched = background();
    // The whole surface is compared, so a stray pixel anywhere would fail.
    drawAreaText(font, untouched, Area{}, 300, 100);
    EXPECT_EQ(untouched.pixels, background().pixels) << "no name and no text: nothing drawn";
}

}  // namespace
}  // namespace qzt::area_text_test
