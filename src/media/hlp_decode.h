// Hint pages (".hlp") may be stored scrambled; this undoes it so that the
// page's text can be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qzt {

// The one byte every byte of a scrambled page was XORed with. Plain pages are
// text and start below 0x80, so a scrambled one is told by its first byte.
constexpr uint8_t kHlpMask = 0xFF;

// Unscrambles the page in place when its first byte has the high bit set;
// the first byte is unscrambled too. Returns the text's size.
size_t hlpDecode(std::string& text);

}  // namespace qzt
