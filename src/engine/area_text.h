// The hotspot label the scene shows over a hovered area: white with a black
// outline, placed by areaTextAlign so that it stays inside the room.
#pragma once

#include "media/font.h"
#include "media/surface565.h"

namespace qzt {

class Area;

// The area's info text, or its name when it has none; (x, y) is the baseline
// point in the surface's coordinates.
void drawAreaText(const Font& font, Surface565& surface, const Area& area, int x, int y);

}  // namespace qzt
