// The location switch: creating and starting the requested location, the
// retired list, the fall-back to the location that asked for a number
// without a class, and the end of the game at a location without its data.
#include "game/location_switch.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "engine/status_line.h"
#include "game/game.h"
#include "game/game_context.h"
#include "media/code_page.h"
#include "media/z_map.h"

#include <cstdio>
#include <optional>
#include <string>

namespace qzt {

void requestLocation(LocationRequest& request, int location, int scene, int from, bool deferred) {
    request.prevLocation = request.location;
    request.location = location;
    request.scene = scene;
    request.from = from;
    request.deferred = deferred;
    request.pending = true;
}

namespace {

// A location whose folder no data source holds found no description of its
// room and would open a black room with nothing to do in it; most often the
// CD it is on was not given. (A film location loads a description that is
// not there on purpose, in a folder that is, so the folder is what counts.)
// The box names the folder and the sources searched; none when the location
// has its data.
std::optional<BoxText> missingLocationData(const GameContext& ctx, const LocationRequest& request) {
    const Scene& scene = *ctx.scene;
    if (scene.background || scene.descriptionsNotFound.empty()) return std::nullopt;
    const DataPaths::Dir& dir = ctx.paths->dirs[0];
    std::string folder = dir.prefix;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    if (dir.fs && !dir.fs->list(folder).empty()) return std::nullopt;
    char place[64];
    std::snprintf(place, sizeof place, "Schauplatz %d / Szene %d", request.location, request.scene);
    BoxText box;
    box.title = "Borkwin";
    box.lines = std::string(place) + " nicht spielbar: Ordner " + folder + " fehlt";
    if (ctx.missingCdNote)
        if (const std::string note = ctx.missingCdNote(); !note.empty()) box.lines += "\n" + note;
    if (ctx.dataSources.empty()) {
        box.lines += "\nKeine Datenquelle angegeben";
    } else {
        box.lines += "\nGesucht in den Datenquellen:";
        for (const std::string& source : ctx.dataSources) box.lines += "\n" + source;
    }
    return box;
}

}  // namespace

bool canReplaceLocation(const GameContext& ctx) {
    return ctx.globals->idleDepth <= 1 || !ctx.game || !ctx.game->waitsBusy();
}

void processLocationChange(GameContext& ctx) {
    LocationRequest& request = ctx.request;
    // The game has ended: what the old location's script asks for as its
    // waits give up is not carried out.
    if (ctx.locationDataMissing && !ctx.game) return;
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
    if (ctx.locationDataMissing) {
        // The old room is not entered again: its arrival script would play a
        // trip that never happened and write it into the story. Nothing
        // asked for before is carried out either, a save least of all: the
        // state stands halfway through a script.
        ctx.save.request = kRequestNone;
        ctx.scene->reset();
        return;
    }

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
    if (const std::optional<BoxText> box = missingLocationData(ctx, request)) {
        // Gone before the box, so that a close while it shows finds no
        // location to save.
        ctx.game->shutdown();
        ctx.retired.push_back(std::move(ctx.game));
        ctx.locationDataMissing = true;
        std::fprintf(stderr, "%s\n", boxLine(*box).c_str());
        if (ctx.showBox) ctx.showBox(*box);
        return false;
    }
    ctx.locationDataMissing = false;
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
