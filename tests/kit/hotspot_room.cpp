// Rooms of bare hotspot areas.
#include "kit/hotspot_room.h"

#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"

#include <array>
#include <string>

namespace qzt::test {

HotspotRoom::HotspotRoom() {
    scene = std::make_unique<Scene>(paths, globals, surface, 0, 0);
    ctx = std::make_unique<GameContext>(&globals, &paths, scene.get());
}

// The context was given a pointer to the scene, so it goes first; the scene goes before the
// members it was built on.
HotspotRoom::~HotspotRoom() {
    ctx.reset();
    scene.reset();
}

Area* HotspotRoom::add(const std::string& text, Rect rect) {
    // The name comes from the top left corner, as "A67_5", so areas at the same corner share a
    // name.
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
        // Cells are 64 by 60 pixels. Area 3 is a wide one and runs from x 195 to 275, past 259,
        // where area 4 begins.
        const Rect rect{column * 64 + 3, row * 60 + 5, column * 64 + 3 + width, row * 60 + 45};
        add("Stelle " + std::to_string(i), rect);
    }
}

void HotspotRoom::addLayers(int count, bool activeAreas) {
    paths.setLocation(1);
    SznWriter szn;
    for (int i = 0; i < count; ++i) {
        // Widths stay within 24 to 143 and heights within 24 to 123, so the remainders for X and Y
        // below have positive divisors and each picture fits into 640 x 360. Layer 1 is 61 x 77 at
        // X 97, Y 61, Z 42.
        const int w = 24 + (i * 37) % 120, h = 24 + (i * 53) % 100;
        const std::string file = "HS" + std::to_string(i) + ".TCC";
        cd.add("GAME/LOC01/" + file, tccEncode(tccPlanesOf(w, h, true, [=](uint32_t x, uint32_t y) {
                                        const int dx = int(x) - w / 2, dy = int(y) - h / 2;
                                        // The ellipse that touches the picture's edges, multiplied
                                        // out to stay in integers; the largest product is about
                                        // 309 million and fits an int.
                                        const bool inside = dx * dx * h * h + dy * dy * w * w <= (w * w * h * h) / 4;
                                        return std::array<uint8_t, 4>{200, 100, 50, uint8_t(inside ? 255 : 0)};
                                    }))
                                         .bytes());
        szn.layer("Ebene" + std::to_string(i), file)
            .key("X", (i * 97) % (640 - w))
            .key("Y", (i * 61) % (360 - h))
            .key("Z", 1 + (i * 41) % 240);
    }
    cd.add("GAME/LOC01/HS.szn", szn.bytes());
    scene->load("HS", 0xFFFF);
    for (Layer* layer : scene->layers) {
        if (!layer) break;
        layer->enable();
        if (layer->area) layer->area->active = activeAreas;
    }
}

}  // namespace qzt::test
