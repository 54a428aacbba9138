// A room of hotspot areas, for the overlay's hotspot marks and their
// benchmark: unbound, active areas at chosen rectangles, and layers (each with
// the area every layer gets) at many depths, with a game context around the scene.
#pragma once

#include "kit/memory_file_system.h"

#include "data/data_paths.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "media/surface565.h"

#include <memory>
#include <string>

namespace qzt::test {

struct HotspotRoom {
    MemoryFileSystem cd;
    DataPaths paths{&cd, nullptr};
    EngineGlobals globals;
    Surface565 surface{640, 420};
    std::unique_ptr<Scene> scene;
    std::unique_ptr<GameContext> ctx;

    HotspotRoom();
    ~HotspotRoom();

    // An active area bound to no layer; text is its info text in CP-1252.
    Area* add(const std::string& text, Rect rect);
    // count areas of 56x40 pixels in rows of ten, spread over the whole room
    // with gaps between them, and a few overlapping their neighbours.
    void addSpread(int count);
    // count visible layers of discs on transparent squares, overlapping one
    // another over the room at spread depths; their areas active or not.
    void addLayers(int count, bool activeAreas);
};

}  // namespace qzt::test
