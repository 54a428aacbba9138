// The game menu over a running room, with the host's loop around it.
#include "kit/menu_host.h"

#include "engine/layer.h"
#include "game/game_menu.h"
#include "kit/location_standin.h"
#include "kit/menu_scene.h"
#include "kit/scripted_location.h"

#include <span>
#include <utility>

namespace qzt::test {

MenuHost::MenuHost(Presenter* presenter, SDL_Window* window) {
    for (auto& [path, bytes] : MenuScene::files()) files.add(path, std::move(bytes));
    writeLocationStandin(
        {.location = 11,
         .scenes = {{.name = "38", .layers = {{.key = "38_Tuer"}, {.key = "38_Feuer", .animated = true, .frames = 4}}}}},
        [this](StandinPlace, const std::string& path, std::span<const uint8_t> bytes) {
            files.add(path, {bytes.begin(), bytes.end()});
        });
    // Game time is the steppedMs counter, starting at 1000, and the loop gets the address of the
    // same field below, so both work on one clock.
    globals.now = [this] { return steppedMs; };
    globals.screen = &screen;
    gamePaths.setLocation(11);
    menuPaths.setLocation(0);
    scene = std::make_unique<Scene>(gamePaths, globals, sceneSurface, 0, 0);
    ctx = std::make_unique<GameContext>(&globals, &gamePaths, scene.get());
    ctx->game = std::make_unique<ScriptedLocation>(*ctx, 11, 38, 0, nullptr);
    if (!scene->load("38", 0xFFFF) || !scene->background) {
        error = "Szene 38 nicht geladen";
        return;
    }
    ctx->game->getViewObjects();
    scene->background->enable();
    for (Layer* layer : scene->layers)
        if (layer) layer->enable();
    menuScene = std::make_unique<Scene>(menuPaths, globals, sceneSurface, 0, 0);
    createGameMenu(*ctx, *menuScene);

    options.frameMs = 0;
    options.fixedStepMs = kStepMs;
    loop = std::make_unique<HostLoop>(HostLoop{.options = options,
                                               .ctx = *ctx,
                                               .globals = globals,
                                               .sceneSurface = sceneSurface,
                                               .screen = screen,
                                               .window = window,
                                               .presenter = presenter,
                                               .gameMode = true});
    loop->steppedClock = &steppedMs;
    // These hooks let code that holds only the context run the host's loop. They dereference loop,
    // so it has to exist before anything calls them.
    ctx->pumpEvents = [this] { return loop->pumpEvents(); };
    ctx->stepFrame = [this] { loop->stepFrame(); };
    // The room as the player sees it before he opens the menu.
    for (int i = 0; i < 3; ++i) loop->stepFrame();
}

// Menu and game go first, while the loop, both scenes and the globals still exist. Left to member
// order, the loop, declared after ctx, would be gone before them.
MenuHost::~MenuHost() {
    if (ctx) {
        ctx->menu.reset();
        ctx->game.reset();
    }
}

}  // namespace qzt::test
