#include "media/font.h"

#include "data/file_system.h"
#include "media/code_page.h"
#include "kit/font_files.h"
#include "kit/scoped_env.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>

namespace qzt::font_test {
namespace {

using test::liberationSans;
using test::TempDir;

constexpr uint16_t kInk = 0xF81F;
constexpr uint16_t kPaper = 0x1234;

Surface565 paper(int w, int h) {
    Surface565 s(w, h);
    s.fill(0, 0, w, h, kPaper);
    return s;
}

// The smallest rectangle around the ink; empty when there is none.
Rect inkBox(const Surface565& s) {
    Rect box{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.pixels[size_t(y) * s.width + x] == kInk) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
    return box.empty() ? Rect{} : box;
}

// What FreeType alone measures at a pixel size: the oracle for the size open chose.
unsigned widthAtPixelSize(const std::string& file, int pixels, std::u32string_view text) {
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    unsigned width = 0;
    for (char32_t c : text) {
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO);
        width += unsigned((face->glyph->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return width;
}

// FreeType's own 1-bit rendering of Windows-1252 text, plotted glyph by glyph:
// what textOut must draw.
Surface565 renderedByFreeType(const std::string& file, int pixels, int w, int h, int x, int y,
                              std::string_view text) {
    Surface565 s = paper(w, h);
    FT_Library lib;
    FT_Face face;
    EXPECT_EQ(FT_Init_FreeType(&lib), 0);
    EXPECT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    for (char c : text) {
        if (FT_Load_Char(face, cp1252ToUnicode(uint8_t(c)), FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
            continue;
        const FT_GlyphSlot g = face->glyph;
        EXPECT_GT(g->bitmap.pitch, 0);
        for (int r = 0; r < int(g->bitmap.rows); ++r)
            for (int col = 0; col < int(g->bitmap.width); ++col) {
                const int sx = x + g->bitmap_left + col, sy = y + r - g->bitmap_top;
                const bool bit = g->bitmap.buffer[r * g->bitmap.pitch + col / 8] & (0x80 >> (col % 8));
                if (bit && sx >= 0 && sx < w && sy >= 0 && sy < h) s.pixels[size_t(sy) * w + sx] = kInk;
            }
        x += int((g->advance.x + 32) >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return s;
}

TEST(Font, SizesFromTheWindowsMetrics) {
    // Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434,
    // hhea ascender 1854 and descender -434.
    struct Case {
        std::optional<std::pair<uint16_t, uint16_t>> win;  // none: the file as it is
        int cell, ascent, pixels;
    } cases[] = {
        {std::nullopt, 15, 12, 13},  // 15 * 2048 / 2288 = 13.43, 15 * 1854 / 2288 = 12.15
        {std::nullopt, 12, 10, 11},
        {std::pair{1000, 1000}, 15, 8, 15},  // ascent 7.5 rounds away from zero
        {std::pair{2048, 2048}, 15, 8, 8},   // both halves
        {std::pair{0, 0}, 15, 12, 13},       // no Windows metrics: ascender and descender
    };
    const std::string original = liberationSans();
    const std::string sample = "Hamburgefonstiv 0123456789";
    const std::u32string sample32(sample.begin(), sample.end());
    TempDir dir;
    for (const Case& c : cases) {
        std::string file = original;
        if (c.win) {
            auto bytes = test::withWinMetrics(*readFile(original), c.win->first, c.win->second);
            ASSERT_TRUE(bytes);
            file = (dir / "patched.ttf").string();
            test::writeHostFile(file, *bytes);
        }
        Font font;
        std::string error;
        ASSERT_TRUE(font.open(file, c.cell, &error)) << error;
        EXPECT_TRUE(font.isOpen());
        EXPECT_EQ(font.cellHeight(), c.cell);
        EXPECT_EQ(font.ascent(), c.ascent) << c.cell;
        EXPECT_EQ(font.textWidth(sample), widthAtPixelSize(original, c.pixels, sample32)) << c.pixels;
        EXPECT_NE(font.textWidth(sample), widthAtPixelSize(original, c.pixels + 1, sample32));
    }
}

TEST(Font, FailedOpenLeavesTheFontClosed) {
    TempDir dir;
    const std::string garbage = dir.write("garbage.ttf", "not a font").string();
    struct Case {
        std::string file;
        int cell;
        const char* error;
    } cases[] = {
        {(dir / "missing.ttf").string(), 15, "Schriftdatei nicht lesbar"},
        {garbage, 15, "Schriftdatei nicht lesbar"},
        {liberationSans(), 0, "Schriftgröße nicht setzbar"},
        {liberationSans(), -15, "Schriftgröße nicht setzbar"},
    };
    for (const Case& c : cases) {
        Font font;
        ASSERT_TRUE(font.open(liberationSans(), 15, nullptr));
        std::string error;
        EXPECT_FALSE(font.open(c.file, c.cell, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(font.open(c.file, c.cell, nullptr));
        EXPECT_FALSE(font.isOpen());
        EXPECT_EQ(font.cellHeight(), 0);
        EXPECT_EQ(font.ascent(), 0);
        EXPECT_EQ(font.textWidth("abc"), 0u);
        Surface565 s = paper(40, 20);
        font.textOut(s, 5, 15, "abc", TextAlign::Left, kInk, nullptr);
        EXPECT_TRUE(inkBox(s).empty());
    }
}

class OpenFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.open(liberationSans(), 15, nullptr)); }

    Surface565 drawn(int w, int h, int x, int y, std::string_view text, TextAlign align = TextAlign::Left,
                     const Rect* clip = nullptr) const {
        Surface565 s = paper(w, h);
        font.textOut(s, x, y, text, align, kInk, clip);
        return s;
    }

    Font font;
};

TEST_F(OpenFont, GlyphsSitOnTheBaselineAndWriteOnlyInk) {
    const Surface565 h = drawn(60, 40, 10, 20, "H");
    const Rect box = inkBox(h);
    EXPECT_EQ(box.bottom, 20);  // the last row above the baseline
    EXPECT_GT(box.top, 20 - font.ascent() - 1);
    EXPECT_GE(box.left, 10);
    EXPECT_LT(box.right, 10 + int(font.textWidth("H")) + 1);
    for (uint16_t p : h.pixels) EXPECT_TRUE(p == kInk || p == kPaper);
    EXPECT_GT(inkBox(drawn(60, 40, 10, 20, "g")).bottom, 20);  // descender

    // Bits run from the most significant, left to right: the L's stem is its
    // left column, its foot alone reaches the right one.
    const Surface565 l = drawn(60, 40, 10, 20, "L");
    const Rect lBox = inkBox(l);
    int leftInk = 0, rightInk = 0;
    for (int y = lBox.top; y < lBox.bottom; ++y) {
        leftInk += l.pixels[size_t(y) * l.width + lBox.left] == kInk;
        rightInk += l.pixels[size_t(y) * l.width + lBox.right - 1] == kInk;
    }
    EXPECT_EQ(leftInk, lBox.bottom - lBox.top);
    EXPECT_LE(rightInk, 2);
    EXPECT_EQ(l.pixels[size_t(lBox.bottom - 1) * l.width + lBox.right - 1], kInk);

    // Each character moves the pen by its advance.
    const unsigned wH = font.textWidth("H");
    EXPECT_EQ(font.textWidth("HH"), 2 * wH);
    const Surface565 hh = drawn(60, 40, 10, 20, "HH");
    const Rect second = inkBox(drawn(60, 40, 10 + int(wH), 20, "H"));
    EXPECT_EQ(inkBox(hh).right, second.right);
}

TEST(Font, DrawsFreeTypesGlyphs) {
    // Every byte from 0x20, each character several times, at two sizes of one
    // Font object.
    std::vector<std::string> texts;
    for (int first = 0x20; first < 0x100; first += 16) {
        std::string row;
        for (int b = first; b < first + 16; ++b) row += char(b);
        texts.push_back(row + row);
    }
    texts.push_back("Wolkenkuckucksheim");
    Font font;
    for (auto [cell, pixels] : {std::pair{15, 13}, {12, 11}, {15, 13}}) {
        ASSERT_TRUE(font.open(liberationSans(3), cell, nullptr));
        for (const std::string& text : texts) {
            Surface565 s = paper(420, 30);
            font.textOut(s, 3, 20, text, TextAlign::Left, kInk, nullptr);
            ASSERT_EQ(s.pixels, renderedByFreeType(liberationSans(3), pixels, 420, 30, 3, 20, text).pixels)
                << cell << ": " << cp1252ToUtf8(text);
        }
    }
}

TEST_F(OpenFont, AlignmentMovesXByTheSignedWidth) {
    for (std::string_view text : {"H", "Hallo Welt", "Ein langer Satz, viel breiter als der Abstand"}) {
        const int w = int(font.textWidth(text));
        for (int x : {5, 150, 200}) {
            EXPECT_EQ(drawn(300, 30, x, 20, text, TextAlign::Center).pixels,
                      drawn(300, 30, x - w / 2, 20, text).pixels)
                << text << " " << x;
            EXPECT_EQ(drawn(300, 30, x, 20, text, TextAlign::Right).pixels, drawn(300, 30, x - w, 20, text).pixels)
                << text << " " << x;
        }
    }
    // Right-aligned at x = 5, a wide text starts far left of 0 and shows its tail.
    const Rect tail = inkBox(drawn(300, 30, 5, 20, "Ein langer Satz", TextAlign::Right));
    EXPECT_FALSE(tail.empty());
    EXPECT_LE(tail.right, 5);
}

TEST_F(OpenFont, ClipsToTheSurfaceAndTheRectangle) {
    // A small surface shows exactly the window of a large one; nothing wraps
    // into the next row at the right edge.
    constexpr int kOffX = 100, kOffY = 50;
    for (auto [x, y] : {std::pair{-7, 12}, {30, 12}, {36, 3}, {5, 22}, {-200, 12}, {5, -40}, {400, 12}}) {
        const Surface565 small = drawn(40, 20, x, y, "Wg");
        const Surface565 large = drawn(240, 120, x + kOffX, y + kOffY, "Wg");
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 40; ++c)
                ASSERT_EQ(small.pixels[size_t(r) * 40 + c], large.pixels[size_t(r + kOffY) * 240 + c + kOffX])
                    << x << "," << y << " at " << c << "," << r;
    }
    // A clip rectangle keeps what lies inside it, left and top inclusive.
    const Surface565 whole = drawn(100, 30, 10, 20, "Wolkenkuckucksheim");
    for (Rect clip : {Rect{20, 10, 60, 18}, Rect{0, 0, 100, 30}, Rect{-50, -50, 30, 200}, Rect{40, 5, 40, 25}}) {
        const Surface565 clipped = drawn(100, 30, 10, 20, "Wolkenkuckucksheim", TextAlign::Left, &clip);
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 100; ++c) {
                const bool inside = c >= clip.left && c < clip.right && r >= clip.top && r < clip.bottom;
                const size_t i = size_t(r) * 100 + c;
                ASSERT_EQ(clipped.pixels[i], inside ? whole.pixels[i] : kPaper) << c << "," << r;
            }
    }
}

TEST_F(OpenFont, BytesAreWindows1252) {
    // a-umlaut is the byte 0xE4: the a with dots over it, as wide as the a.
    EXPECT_EQ(font.textWidth("\xE4"), font.textWidth("a"));
    const Rect a = inkBox(drawn(40, 30, 10, 20, "a")), umlaut = inkBox(drawn(40, 30, 10, 20, "\xE4"));
    EXPECT_EQ(umlaut.bottom, a.bottom);
    EXPECT_LT(umlaut.top, a.top);
    // 0x80 is the euro sign, not the control character U+0080 (which has no glyph).
    EXPECT_FALSE(inkBox(drawn(40, 30, 10, 20, "\x80")).empty());
    EXPECT_EQ(font.textWidth("\x80\x9F"), widthAtPixelSize(liberationSans(), 13, U"\u20AC\u0178"));
}

// The system font search, with the Windows folders given through their variables.
class SystemFont : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("WINDIR", (windir.path()).string());
        env.set("LOCALAPPDATA", (local.path()).string());
        env.set("HOME", home.path().string());
    }
    TempDir windir, local, home;
    test::ScopedEnv env;
};

TEST_F(SystemFont, ArialFirstThenLiberationInFolderOrder) {
    const auto winFonts = [&](std::string_view name) { return windir.write("Fonts/" + std::string(name), "x"); };
    const auto localFonts = [&](std::string_view name) {
        return local.write("Microsoft/Windows/Fonts/" + std::string(name), "x");
    };
    localFonts("arialbd.ttf");
    winFonts("LiberationSans-Bold.ttf");
    const auto bold = winFonts("Sub/Deeper/ARIALBD.TTF");
    EXPECT_EQ(Font::findSystemFont(true, false), pathToUtf8(bold));

    // Arial anywhere comes before Liberation Sans in an earlier folder.
    winFonts("LiberationSans-BoldItalic.ttf");
    const auto boldItalic = localFonts("x/ArialBI.ttf");
    EXPECT_EQ(Font::findSystemFont(true, true), pathToUtf8(boldItalic));

    // A folder with the wanted name is not the file.
    windir.makeDir("Fonts/ariali.ttf");
    const auto italic = winFonts("Other/ariali.ttf");
    EXPECT_EQ(Font::findSystemFont(false, true), pathToUtf8(italic));
}

TEST_F(SystemFont, LinuxFoldersStandInWithoutTheWindowsVariables) {
    env.set("WINDIR", std::nullopt);
    env.set("LOCALAPPDATA", std::nullopt);
    const auto own = home.write(".local/share/fonts/mine/arialbi.ttf", "x");
    const std::string boldItalic = Font::findSystemFont(true, true);
    // The user's Arial, unless the system folders have one of their own.
    EXPECT_TRUE(equalsNoCase(std::filesystem::path(boldItalic).filename().string(), "arialbi.ttf")) << boldItalic;
    if (!boldItalic.starts_with("/usr/")) {
        EXPECT_EQ(boldItalic, pathToUtf8(own));
    }
    // Debian's Liberation Sans (fonts-liberation) when no Arial is installed.
    const std::string regular = Font::findSystemFont(false, false);
    const std::string name = std::filesystem::path(regular).filename().string();
    EXPECT_TRUE(equalsNoCase(name, "arial.ttf") || name == "LiberationSans-Regular.ttf") << regular;
    Font font;
    EXPECT_TRUE(font.open(regular, 12, nullptr));
}

}  // namespace
}  // namespace qzt::font_test
