// Windows-1252 to UTF-8 and back, as the user interface and the save names
// need them.
#include "media/code_page.h"

#include <optional>

namespace qzt {
namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The first byte from 0x20 up that shows the code point.
std::optional<uint8_t> cp1252ByteOf(char32_t cp) {
    if ((cp >= 0x20 && cp < 0x80) || (cp >= 0xA0 && cp <= 0xFF)) return uint8_t(cp);
    for (size_t i = 0; i < k80.size(); ++i)
        if (k80[i] == cp) return uint8_t(0x80 + i);
    return std::nullopt;
}

// Length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
size_t utf8SequenceLength(std::string_view text) {
    const uint8_t lead = uint8_t(text[0]);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t b = uint8_t(text[i]);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

}  // namespace

std::string mixedToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (const size_t n = uint8_t(text[i]) >= 0x80 ? utf8SequenceLength(text.substr(i)) : 0; n != 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            appendUtf8(out, cp1252ToUnicode(uint8_t(text[i++])));
        }
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, cp1252ToUnicode(uint8_t(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = uint8_t(text[i++]);
        char32_t cp = lead;
        size_t following = 0;
        // No validation: the bytes after a lead byte count whatever they are,
        // and a sequence cut off by the end of the text ends there.
        if (lead >= 0xF0) {
            cp = lead & 0x07;
            following = 3;
        } else if (lead >= 0xE0) {
            cp = lead & 0x0F;
            following = 2;
        } else if (lead >= 0xC0) {
            cp = lead & 0x1F;
            following = 1;
        }
        for (; following > 0 && i < text.size(); --following) cp = (cp << 6) | (uint8_t(text[i++]) & 0x3F);
        if (const auto byte = cp1252ByteOf(cp)) out += char(*byte);
    }
    return out;
}

}  // namespace qzt
