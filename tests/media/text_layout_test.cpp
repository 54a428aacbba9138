#include "media/text_layout.h"

#include "kit/font_files.h"

#include <gtest/gtest.h>

namespace qzt::text_layout_test {
namespace {

using Lines = std::vector<std::string>;

class Layout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.open(test::liberationSans(), 15, nullptr)); }
    int width(std::string_view text) const { return int(font.textWidth(text)); }
    Font font;
};

TEST_F(Layout, WrapTextBreaksAtLineBreaksAndBetweenWords) {
    struct Case {
        std::string text;
        std::string fits;  // the widest text that fits: max width is its width
        Lines lines;
    } cases[] = {
        {"a b", "a", {"a", "b"}},
        {"a b", "a b", {"a b"}},  // exactly as wide still fits
        {"a\r\n\r\nb", "a b", {"a", "", "b"}},
        {"a\rb\nc", "a b c", {"a", "b", "c"}},
        {"a\n", "a", {"a"}},  // no empty last line
        {"a\r\n", "a", {"a"}},
        {"\n", "a", {""}},
        {"", "a", {""}},
        {"a  b", "a  b", {"a  b"}},     // two spaces: an empty word between
        {" a", "a", {"a"}},             // an empty word on an empty line is nothing
        {"a  b", "a", {"a", "b"}},  // the empty word starts the line that b then takes
        {"x Donaudampfschiff y", "x", {"x", "Donaudampfschiff", "y"}},  // too wide, unbroken
        {"eins zwei drei vier", "eins zwei", {"eins zwei", "drei vier"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(font, c.text, width(c.fits)), c.lines) << c.text;

    Font closed;  // measures 0: every paragraph is one line
    EXPECT_EQ(wrapText(closed, "a b c\nd", 1), (Lines{"a b c", "d"}));
}

TEST_F(Layout, DrawTextWordBreakCentresEachLineInTheRectangle) {
    constexpr uint16_t kInk = 0xFFFF;
    const auto expected = [&](const Rect& rect, const Lines& lines) {
        Surface565 s(200, 100);
        int top = rect.top;
        for (const std::string& line : lines) {
            const int x = rect.left + (rect.right - rect.left - width(line)) / 2;
            font.textOut(s, x, top + font.ascent(), line, TextAlign::Left, kInk, &rect);
            top += font.cellHeight();
        }
        return s.pixels;
    };
    const auto drawn = [&](const Rect& rect, std::string_view text) {
        Surface565 s(200, 100);
        drawTextWordBreak(font, s, rect, text, kInk);
        return s.pixels;
    };
    const int oneWord = width("drei") + 2;
    const Rect tall{20, 10, 20 + oneWord, 100};
    EXPECT_EQ(drawn(tall, "eins zwei drei"), expected(tall, {"eins", "zwei", "drei"}));

    // The third line would start at the bottom: it is not drawn; the second
    // is cut at the bottom.
    const Rect twoLines{20, 10, 20 + oneWord, 10 + 2 * font.cellHeight() - 3};
    EXPECT_EQ(drawn(twoLines, "eins zwei drei"), expected(twoLines, {"eins", "zwei"}));

    // A word wider than the rectangle overhangs both sides equally and is clipped.
    const Rect narrow{80, 20, 100, 60};
    const Lines wide{"Donaudampfschiff"};
    ASSERT_GT(width(wide[0]), 20);
    const auto pixels = drawn(narrow, wide[0]);
    EXPECT_EQ(pixels, expected(narrow, wide));
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), kInk), 0);
}

TEST(AreaTextAlign, ByTheAssumedHalfWidth) {
    struct Case {
        int characters, x;
        TextAlign align;
    } cases[] = {
        {10, 39, TextAlign::Left},  {10, 40, TextAlign::Center}, {10, 600, TextAlign::Center},
        {10, 601, TextAlign::Right}, {0, 0, TextAlign::Center},   {0, 640, TextAlign::Center},
        {0, 641, TextAlign::Right},  {200, 800, TextAlign::Right},
    };
    for (const Case& c : cases) EXPECT_EQ(areaTextAlign(c.characters, c.x), c.align) << c.characters << "@" << c.x;
}

}  // namespace
}  // namespace qzt::text_layout_test
