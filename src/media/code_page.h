// The game's texts are Windows-1252 bytes; these turn them into Unicode code
// points for glyph lookup and into UTF-8 for the user interface, and back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qzt {

// Bytes 0x80 to 0x9F; the five bytes the code page leaves undefined are U+FFFD.
inline constexpr std::array<char32_t, 32> k80 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

constexpr char32_t cp1252ToUnicode(uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? k80[byte - 0x80] : char32_t(byte);
}

std::string cp1252ToUtf8(std::string_view text);

// For the console and the log, where the program's own UTF-8 messages carry
// the game's Windows-1252 names: well-formed UTF-8 sequences stay, every other
// byte is read as Windows-1252.
std::string mixedToUtf8(std::string_view text);

// Drops what the code page cannot show, control characters included.
std::string utf8ToCp1252(std::string_view text);

}  // namespace qzt
