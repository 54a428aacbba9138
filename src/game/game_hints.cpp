// The hint countdown of a running location: which page applies to its scene,
// the time left until the help icon shows, and showing the page on a click.
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/hint_table.h"

#include <cstring>

namespace qzt {

namespace {

// Ticks closer together than this do nothing.
constexpr int32_t kHintTickMs = 5001;

}  // namespace

void Game::tick() {
    const uint32_t now = globals.now();
    const int32_t sinceLast = static_cast<int32_t>(now - lastTick);
    if (lastTick != 0 && sinceLast < kHintTickMs) return;
    const int32_t elapsed = lastTick != 0 ? sinceLast : 0;
    lastTick = now;
    selectHint();
    if (hintCountdown > 0 && hintId) {
        hintCountdown -= elapsed;
        if (hintCountdown < 0) {
            hintCountdown = -1;
            if (ctx.help) ctx.help->iconOn();
        }
    }
}

void Game::selectHint() {
    const InventoryBar* bar = scene.inventory.get();
    const HintChoice choice = chooseHint(sceneNumber, ctx.state, [bar](int item) { return bar && bar->has(item); });
    setHint(choice.id, choice.delay);
}

void Game::setHint(const char* id, int ms) {
    if (!id) {
        if (ctx.help) ctx.help->iconOff();
        hintId = nullptr;
        hintCountdown = 0;
        return;
    }
    // Without an id yet, a countdown loaded from a saved game runs on.
    if (hintCountdown == 0 || (hintId && std::strcmp(hintId, id) != 0)) hintCountdown = ms;
    hintId = id;
}

void Game::showHint() {
    if (hintId && hintCountdown == -1 && ctx.help) ctx.help->show(hintId);
}

}  // namespace qzt
