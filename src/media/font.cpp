// Fonts over FreeType: sizing from the OS/2 Windows metrics, 1-bit glyph
// drawing from a per-font glyph cache, and the folders searched for the
// system font.
#include "media/font.h"

#include "data/file_system.h"
#include "media/code_page.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace qzt {

// A named namespace: Font::Impl, which has external linkage, holds a cache.
namespace font_glyphs {

// One character as FreeType renders it, kept so that it is rendered once per
// font rather than each time it is measured or drawn.
struct Glyph {
    bool loaded = false;  // a character that does not load draws nothing and has no width
    int64_t advance = 0;
    int64_t left = 0, top = 0;
    int64_t width = 0, rows = 0, pitch = 0;  // 1-bit rows, top row first
    std::vector<uint8_t> bits;
};

// Glyphs by Windows-1252 byte, each rendered on first use.
class GlyphCache {
public:
    const Glyph& get(FT_Face face, uint8_t byte);

private:
    std::array<std::optional<Glyph>, 256> glyphs_;
};

const Glyph& GlyphCache::get(FT_Face face, uint8_t byte) {
    std::optional<Glyph>& cached = glyphs_[byte];
    if (cached) return *cached;
    Glyph& glyph = cached.emplace();
    if (FT_Load_Char(face, cp1252ToUnicode(byte), FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    const FT_GlyphSlot slot = face->glyph;
    glyph.loaded = true;
    glyph.advance = (int64_t(slot->advance.x) + 32) >> 6;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || !bitmap.buffer || bitmap.rows == 0 || bitmap.width == 0)
        return glyph;
    glyph.width = bitmap.width;
    glyph.rows = bitmap.rows;
    glyph.pitch = bitmap.pitch < 0 ? -int64_t(bitmap.pitch) : bitmap.pitch;
    glyph.bits.resize(size_t(glyph.pitch * glyph.rows));
    for (int64_t i = 0; i < glyph.rows; ++i) {
        // A negative pitch stores the rows bottom first.
        const int64_t from = bitmap.pitch < 0 ? glyph.rows - 1 - i : i;
        std::memcpy(glyph.bits.data() + i * glyph.pitch, bitmap.buffer + from * glyph.pitch, size_t(glyph.pitch));
    }
    return glyph;
}

}  // namespace font_glyphs

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int cellHeight = 0;
    int ascent = 0;
    font_glyphs::GlyphCache glyphs;  // belongs to the face at its size

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Halves away from zero; den is positive.
int64_t roundedQuotient(int64_t num, int64_t den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

struct Bounds {
    int64_t left, top, right, bottom;
};

void drawGlyph(Surface565& surface, const font_glyphs::Glyph& glyph, int64_t originX, int64_t originY, const Bounds& b,
               uint16_t colour) {
    for (int64_t i = 0; i < glyph.rows; ++i) {
        const int64_t sy = originY + i;
        if (sy < b.top || sy >= b.bottom) continue;
        const uint8_t* row = glyph.bits.data() + i * glyph.pitch;
        uint16_t* out = surface.pixels.data() + sy * surface.width;
        for (int64_t j = 0; j < glyph.width; ++j) {
            const int64_t sx = originX + j;
            if (sx < b.left || sx >= b.right) continue;
            if (row[j >> 3] & (0x80 >> (j & 7))) out[sx] = colour;
        }
    }
}

// WINDIR and LOCALAPPDATA name the Windows font folders; elsewhere the usual
// Linux font folders stand in for them.
std::vector<std::filesystem::path> systemFontFolders() {
    std::vector<std::filesystem::path> folders;
    auto fromVariable = [&](const char* name, const char* below) {
        const char* value = std::getenv(name);
        if (value && *value) folders.push_back(std::filesystem::path(value) / below);
    };
    fromVariable("WINDIR", "Fonts");
    fromVariable("LOCALAPPDATA", "Microsoft/Windows/Fonts");
#ifndef _WIN32
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    fromVariable("HOME", ".local/share/fonts");
#endif
    return folders;
}

// The first file below the folder named like each of the names, in the
// walk's order; one walk for all of them, since a font folder can be large.
// The walk ends early once the first name is found: it wins over the others.
template <size_t N>
std::array<std::string, N> findFilesBelow(const std::filesystem::path& folder,
                                          const std::array<std::string_view, N>& names) {
    namespace fs = std::filesystem;
    std::array<std::string, N> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && found[0].empty(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = pathToUtf8(it->path().filename());
        for (size_t k = 0; k < N; ++k)
            if (found[k].empty() && equalsNoCase(name, names[k])) found[k] = pathToUtf8(it->path());
    }
    return found;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::open(const std::string& file, int cellHeight, std::string* error) {
    impl.reset();
    auto fail = [&](const char* text) {
        if (error) *error = text;
        return false;
    };
    auto fresh = std::make_unique<Impl>();
    if (FT_Init_FreeType(&fresh->library) != 0) {
        fresh->library = nullptr;
        return fail("FreeType nicht initialisiert");
    }
    if (FT_New_Face(fresh->library, file.c_str(), 0, &fresh->face) != 0) {
        fresh->face = nullptr;
        return fail("Schriftdatei nicht lesbar");
    }
    FT_Face face = fresh->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool winMetrics = os2 && (os2->usWinAscent != 0 || os2->usWinDescent != 0);
    const int64_t designHeight = winMetrics ? int64_t(os2->usWinAscent) + os2->usWinDescent
                                            : int64_t(face->ascender) - face->descender;
    const int64_t designAscent = winMetrics ? int64_t(os2->usWinAscent) : int64_t(face->ascender);
    // A face without a positive height cannot be sized (and must not divide by zero).
    if (designHeight <= 0) return fail("Schriftgröße nicht setzbar");
    const int64_t pixelSize = roundedQuotient(int64_t(cellHeight) * face->units_per_EM, designHeight);
    if (pixelSize < 1 || pixelSize > 0xFFFF || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0)
        return fail("Schriftgröße nicht setzbar");
    fresh->cellHeight = cellHeight;
    fresh->ascent = int(roundedQuotient(int64_t(cellHeight) * designAscent, designHeight));
    impl = std::move(fresh);
    return true;
}

bool Font::isOpen() const { return impl != nullptr; }
int Font::cellHeight() const { return impl ? impl->cellHeight : 0; }
int Font::ascent() const { return impl ? impl->ascent : 0; }

unsigned int Font::textWidth(std::string_view text) const {
    if (!impl) return 0;
    int64_t width = 0;
    for (char c : text) width += impl->glyphs.get(impl->face, uint8_t(c)).advance;
    return static_cast<unsigned int>(width);
}

void Font::textOut(Surface565& surface, int x, int y, std::string_view text, TextAlign align, uint16_t colour,
                   const Rect* clip) const {
    if (!impl) return;
    // Signed: a text wider than the space left of x must start left of 0, not
    // wrap around to a huge x.
    int64_t penX = x;
    if (align == TextAlign::Right) penX -= int64_t(textWidth(text));
    else if (align == TextAlign::Center) penX -= int64_t(textWidth(text)) / 2;
    Bounds bounds{0, 0, surface.width, surface.height};
    if (clip) {
        bounds.left = std::max<int64_t>(bounds.left, clip->left);
        bounds.top = std::max<int64_t>(bounds.top, clip->top);
        bounds.right = std::min<int64_t>(bounds.right, clip->right);
        bounds.bottom = std::min<int64_t>(bounds.bottom, clip->bottom);
    }
    for (char c : text) {
        const font_glyphs::Glyph& glyph = impl->glyphs.get(impl->face, uint8_t(c));
        if (!glyph.loaded) continue;
        drawGlyph(surface, glyph, penX + glyph.left, int64_t(y) - glyph.top, bounds, colour);
        penX += glyph.advance;
    }
}

std::string Font::findSystemFont(bool bold, bool italic) {
    const size_t index = (italic ? 2 : 0) + (bold ? 1 : 0);
    // Arial in any folder comes before Liberation Sans in an earlier one.
    std::string liberation;
    for (const auto& folder : systemFontFolders()) {
        auto [arial, lib] = findFilesBelow(folder, std::array{kArial[index], kLib[index]});
        if (!arial.empty()) return arial;
        if (liberation.empty()) liberation = std::move(lib);
    }
    return liberation;
}

}  // namespace qzt
