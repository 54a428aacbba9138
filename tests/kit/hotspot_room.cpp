// Rooms of bare hotspot areas.
#include "kit/hotspot_room.h"

#include <string>

namespace qzt::test {

HotspotRoom::HotspotRoom() {
    scene = std::make_unique<Scene>(paths, globals, surface, 0, 0);
    ctx = std::make_unique<GameContext>(&globals, &paths, scene.get());
}

HotspotRoom::~HotspotRoom() {
    ctx.reset();
    scene.reset();
}

Area* HotspotRoom::add(const std::string& text, Rect rect) {
    const std::string name = "A" + std::to_string(rect.left) + "_" + std::to_string(rect.top);
    Area* area = scene->addArea(&name, &rect, 0);
    if (!area) return nullptr;
    area->text = text;
    area->active = true;
    return area;
}

void HotspotRoom::addSpread(int count) {
    for (int i = 0; i < count; ++i) {
        const int column = i % 10, row = i / 10;
        // Every seventh area reaches into its right neighbour, so slot order decides there.
        const int width = i % 7 == 3 ? 80 : 56;
        const Rect rect{column * 64 + 3, row * 60 + 5, column * 64 + 3 + width, row * 60 + 45};
        add("Stelle " + std::to_string(i), rect);
    }
}

}  // namespace qzt::test
