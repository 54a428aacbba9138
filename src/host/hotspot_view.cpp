// Hotspot marks from a grid of hit tests, merged into runs along each row.
#include "host/hotspot_view.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "media/code_page.h"
#include "media/tcc_sprite.h"

#include <utility>

namespace qzt {

namespace {

constexpr int kCell = 4;
constexpr int kTopStrip = 60;

}  // namespace

std::vector<HotspotView> collectHotspots(const EngineGlobals& globals, bool gameMode, const GameContext& ctx) {
    std::vector<HotspotView> views;
    if (globals.menuOpen || (gameMode && !ctx.game) || !ctx.scene) return views;
    const Scene& scene = *ctx.scene;
    const Area* actorAreas[kActorSlots] = {};
    for (int slot = 0; slot < kActorSlots; ++slot)
        if (scene.actors[slot]) actorAreas[slot] = scene.actors[slot]->area;

    std::vector<std::pair<const Area*, size_t>> viewOf;
    auto addRun = [&](const Area* area, int first, int end, int row) {
        size_t index = views.size();
        for (const auto& [known, at] : viewOf)
            if (known == area) index = at;
        if (index == views.size()) {
            viewOf.emplace_back(area, index);
            views.push_back({cp1252ToUtf8(area->text), {}});
        }
        views[index].rects.push_back(SDL_FRect{float(first), float(row + kTopStrip), float(end - first), float(kCell)});
    };

    // The scene does not change while it is scanned: its hit order is taken
    // once, and each row tries only the areas that reach into it.
    const Scene::HitOrder order = scene.hitOrder();
    for (int y = 0; y < kRoomHeight; y += kCell) {
        const Scene::HitOrder row = order.spanning(y + kCell / 2);
        const Area* run = nullptr;
        int runStart = 0;
        // One step past the last column counts as no hit and closes the row's last run.
        for (int x = 0; x <= kRoomWidth; x += kCell) {
            const Area* hit = nullptr;
            if (x < kRoomWidth) {
                hit = scene.hitTest(x + kCell / 2, y + kCell / 2, row);
                if (hit == actorAreas[0] || hit == actorAreas[1]) hit = nullptr;
            }
            if (hit == run) continue;
            if (run) addRun(run, runStart, x, y);
            run = hit;
            runStart = x;
        }
    }
    return views;
}

}  // namespace qzt
