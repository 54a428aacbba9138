// Text laid out with a Font: word wrapping, the centred lines of a rectangle,
// and where a hotspot label goes relative to its x.
#pragma once

#include "media/font.h"
#include "media/surface565.h"

#include <string>
#include <string_view>
#include <vector>

namespace qzt {

// Breaks at CR LF, CR or LF and between words; a word wider than maxWidth
// stands alone on its line, unbroken.
std::vector<std::string> wrapText(const Font& font, std::string_view text, int maxWidth);

// Each wrapped line centred in the rectangle and clipped to it, from its top
// until the rectangle's bottom is reached.
void drawTextWordBreak(const Font& font, Surface565& surface, const Rect& rect, std::string_view text,
                       uint16_t colour);

// Assumes 4 pixels per character for half a label and a room 640 wide.
TextAlign areaTextAlign(int characters, int x);

}  // namespace qzt
