// Word wrapping and the placement of wrapped and labelled text.
#include "media/text_layout.h"

#include <algorithm>
#include <climits>

namespace qzt {
namespace {

// The paragraphs between line breaks (CR LF, a lone CR or a lone LF).
std::vector<std::string_view> paragraphsOf(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A break at the very end starts no further paragraph; an empty text is one.
    if (start < text.size() || paragraphs.empty()) paragraphs.push_back(text.substr(start));
    return paragraphs;
}

int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

std::vector<std::string> wrapText(const Font& font, std::string_view text, int maxWidth) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : paragraphsOf(text)) {
        std::string line;
        size_t start = 0;
        while (true) {
            const size_t space = paragraph.find(' ', start);
            const std::string_view word = paragraph.substr(start, space == std::string_view::npos ? space : space - start);
            if (line.empty()) {
                line = word;
            } else {
                std::string candidate = line + ' ' + std::string(word);
                if (int64_t(font.textWidth(candidate)) > maxWidth) {
                    lines.push_back(std::move(line));
                    line = word;
                } else {
                    line = std::move(candidate);
                }
            }
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void drawTextWordBreak(const Font& font, Surface565& surface, const Rect& rect, std::string_view text,
                       uint16_t colour) {
    const int64_t width = int64_t(rect.right) - rect.left;
    int64_t top = rect.top;
    for (const std::string& line : wrapText(font, text, clampToInt(width))) {
        if (top >= rect.bottom) break;
        // Signed, so that a line wider than the rectangle overhangs both sides.
        const int64_t x = rect.left + (width - int64_t(font.textWidth(line))) / 2;
        font.textOut(surface, clampToInt(x), clampToInt(top + font.ascent()), line, TextAlign::Left, colour, &rect);
        top += font.cellHeight();
    }
}

TextAlign areaTextAlign(int characters, int x) {
    const int64_t halfWidth = 4 * int64_t(characters);
    if (x < halfWidth) return TextAlign::Left;
    if (x + halfWidth <= 640) return TextAlign::Center;
    return TextAlign::Right;
}

}  // namespace qzt
