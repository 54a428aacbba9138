// The location switch: creating and starting the requested location, the
// retired list, and the fall-back to the location that asked.
#include "game/location_switch.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "engine/status_line.h"
#include "game/game.h"
#include "game/game_context.h"
#include "media/z_map.h"

#include <cstdio>

namespace qzt {

void requestLocation(LocationRequest& request, int location, int scene, int from, bool deferred) {
    request.prevLocation = request.location;
    request.location = location;
    request.scene = scene;
    request.from = from;
    request.deferred = deferred;
    request.pending = true;
}

bool canReplaceLocation(const GameContext& ctx) {
    return ctx.globals->idleDepth <= 1 || !ctx.game || !ctx.game->waitsBusy();
}

void processLocationChange(GameContext& ctx) {
    LocationRequest& request = ctx.request;
    if (request.deferred || !canReplaceLocation(ctx)) {
        if (ctx.globals->idleDepth != 1) return;
        request.deferred = false;
    }
    if (!request.pending) return;
    request.pending = false;

    // Its code may still be on the call stack: the main loop deletes it later.
    if (ctx.game) {
        ctx.game->shutdown();
        ctx.retired.push_back(std::move(ctx.game));
    }
    if (switchLocation(ctx)) return;

    const int failedScene = request.scene;
    request.location = request.prevLocation;
    request.scene = request.from;
    request.from = failedScene;
    if (switchLocation(ctx)) return;
    ctx.scene->reset();
}

bool switchLocation(GameContext& ctx) {
    const LocationRequest& request = ctx.request;
    Scene& scene = *ctx.scene;
    ctx.paths->setLocation(request.location);
    scene.location = request.location;
    scene.sceneNumber = request.scene;

    std::unique_ptr<Game> made = createLocation(ctx, request.location, request.scene, request.from);
    std::unique_ptr<Game> previous = std::move(ctx.game);
    ctx.game = std::move(made);
    previous.reset();
    if (!ctx.game) {
        std::fprintf(stderr, "Schauplatz %d / Szene %d noch nicht portiert\n", request.location, request.scene);
        return false;
    }
    Game& game = *ctx.game;
    scene.locationActive = true;

    SaveGlobals& save = ctx.save;
    game.restored = false;
    game.placeLost = false;
    if (save.restorePos && scene.actors[0]) {
        save.restorePos = false;
        // A foot outside the room (a damaged file) is no place to stand: the
        // entry places him.
        if (save.heroX >= 0 && save.heroX < kZMapWidth && save.heroY >= 0 && save.heroY < kZMapHeight) {
            game.restored = true;
            scene.actors[0]->setPosition(save.heroX, save.heroY, false);
            scene.actors[0]->setDirection(save.heroDir);
        } else {
            game.placeLost = true;
        }
    }
    game.start();
    if (ctx.help) ctx.help->setup(&scene, {}, false);
    // The old location's hotspot name must not stay over the new room.
    rendererClearStatusText(*ctx.globals);
    if (scene.inventory) scene.inventory->dirty = true;
    return true;
}

std::unique_ptr<Game> createLocation(GameContext& ctx, int location, int scene, int from) {
    if (ctx.testLocations)
        if (std::unique_ptr<Game> game = ctx.testLocations(ctx, location, scene, from)) return game;
    return ctx.locations ? ctx.locations(ctx, location, scene, from) : nullptr;
}

}  // namespace qzt
