// Hotspot areas and the coarse hotspot grid.
#include "engine/area.h"

#include "engine/engine_globals.h"
#include "engine/layer.h"

#include <algorithm>

namespace qzt {

void Area::markGrid(const Rect& r) const {
    if (!grid) return;
    if (r.left > 639 || r.top > 359 || r.right <= 0 || r.bottom <= 0) return;
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, 640), std::min(r.bottom, 360)};
    if (c.empty() || name.rfind("Revuvuz", 0) == 0) return;
    // Every cell the rectangle touches, the partly covered last column and row
    // included: stepping 8 pixels from the edges left those unmarked, so their
    // pixels never hit. The hit test checks the rectangle itself afterwards.
    for (int cy = c.top / 8; cy <= (c.bottom - 1) / 8; ++cy)
        for (int cx = c.left / 8; cx <= (c.right - 1) / 8; ++cx) grid[cy * kHotspotGridColumns + cx] = 1;
}

void Area::attach(Layer& target) {
    if (layer && layer->area == this) layer->area = nullptr;
    layer = &target;
    target.area = this;
    rect = target.getRect();
}

bool hotspotGridHit(const uint8_t* grid, int x, int y) {
    if (x < 0 || y < 0 || x >= 640 || y >= 360) return false;
    return grid[(y / 8) * kHotspotGridColumns + x / 8] != 0;
}

}  // namespace qzt
