// The fonts tests draw with: Debian's Liberation Sans (fonts-liberation), and
// copies of it whose OS/2 Windows metrics are rewritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qzt::test {

// Path of the Liberation Sans file of a style (italic * 2 + bold).
std::string liberationSans(int style = 0);

// The TrueType file's bytes with usWinAscent and usWinDescent of its OS/2
// table replaced; empty when the file has no such table.
std::optional<std::vector<uint8_t>> withWinMetrics(std::vector<uint8_t> ttf, uint16_t winAscent,
                                                   uint16_t winDescent);

}  // namespace qzt::test
