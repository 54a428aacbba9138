// Outlined hotspot labels.
#include "engine/area_text.h"

#include "engine/area.h"
#include "media/text_layout.h"

#include <array>
#include <string>
#include <utility>

namespace qzt {

namespace {

// The four diagonal neighbours give the outline.
constexpr std::array<std::pair<int, int>, 4> kOutline = {{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
constexpr uint16_t kOutlineColour = 0x0000;
constexpr uint16_t kLabelColour = 0xFFFF;

}  // namespace

void drawAreaText(const Font& font, Surface565& surface, const Area& area, int x, int y) {
    const std::string& label = area.text.empty() ? area.name : area.text;
    if (label.empty()) return;
    // Chosen once from the unshifted x, so that the outline and the label share one alignment.
    const TextAlign align = areaTextAlign(static_cast<int>(label.size()), x);
    // The black copies go first, because the white label must cover them: for (100, 50) they lie
    // at (99, 49), (99, 51), (101, 49) and (101, 51).
    for (const auto& [dx, dy] : kOutline) font.textOut(surface, x + dx, y + dy, label, align, kOutlineColour, nullptr);
    font.textOut(surface, x, y, label, align, kLabelColour, nullptr);
}

}  // namespace qzt
