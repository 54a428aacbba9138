// The clickable places of the room as the in-game overlay marks them: each
// hotspot's info text and the rectangles where the hit test finds it.
#pragma once

#include <SDL3/SDL_rect.h>

#include <string>
#include <vector>

namespace qzt {

struct EngineGlobals;
struct GameContext;

struct HotspotView {
    std::string name;              // UTF-8
    std::vector<SDL_FRect> rects;  // 640x480 frame pixels
};

// Probes the room of the game scene on a grid of 4x4-pixel cells with the
// scene's own hit test, so the marks show exactly what a click would hit. One
// view per area in the order first met; the actors' own areas are left out.
// Empty while the menu is open and, in game mode, while no location runs.
std::vector<HotspotView> collectHotspots(const EngineGlobals& globals, bool gameMode, const GameContext& ctx);

}  // namespace qzt
