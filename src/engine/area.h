// A hotspot of the room: its rectangle, name, info text, cursor, the layer it
// follows and its click event; and the coarse grid that rules out empty places.
#pragma once

#include "engine/event.h"
#include "media/surface565.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qzt {

class Layer;

// Cursor slot reported for an area created with cursor 0.
constexpr uint32_t kDefaultAreaCursor = 10;

class Area {
public:
    Area() = default;
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // Marks the hotspot-grid cells under a rectangle; never the hero's own area.
    void markGrid(const Rect& r) const;
    void attach(Layer& target);

    Rect rect;
    std::string name;
    std::string text;
    uint32_t cursor = kDefaultAreaCursor;
    Layer* layer = nullptr;
    std::unique_ptr<Event> event = std::make_unique<Event>();
    bool active = false;
    uint8_t* grid = nullptr;
};

// Whether the coarse grid may hold an area at a room point; points outside
// the room never do.
bool hotspotGridHit(const uint8_t* grid, int x, int y);

}  // namespace qzt
