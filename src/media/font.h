// A TrueType face drawn as 1-bit glyphs in one colour straight into an RGB565
// surface, and the search for the system font the host opens when none is given.
#pragma once

#include "media/surface565.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace qzt {

// Where x lies on the text that Font::textOut draws.
enum class TextAlign { Left = 0, Center = 1, Right = 2 };

// System font file names, indexed by italic * 2 + bold.
inline constexpr std::array<std::string_view, 4> kArial = {"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"};
inline constexpr std::array<std::string_view, 4> kLib = {
    "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
    "LiberationSans-BoldItalic.ttf"};

// Texts are Windows-1252 bytes. Each character is rendered by FreeType once
// per open and kept, so measuring and drawing reuse the same glyph.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Sizes the face so that lines are cellHeight pixels apart.
    bool open(const std::string& file, int cellHeight, std::string* error);
    bool isOpen() const;
    int cellHeight() const;
    int ascent() const;

    unsigned int textWidth(std::string_view text) const;
    // y is the baseline; pixels are written unblended, the rest is left alone.
    void textOut(Surface565& surface, int x, int y, std::string_view text, TextAlign align, uint16_t colour,
                 const Rect* clip) const;

    // A UTF-8 path, empty when no font file of the style is found.
    static std::string findSystemFont(bool bold, bool italic);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace qzt
