// The game menu over a running room as the program sets it up: a stand-in
// room with a location, the menu scene on the same surface and the host's
// loop with its hooks on the game's stepped clock, showing through a
// presenter of the caller's, minus sound, fonts and cursors.
#pragma once

#include "data/data_paths.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "host/main_loop.h"
#include "host/options.h"
#include "kit/memory_file_system.h"
#include "media/surface565.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace qzt {
class Presenter;
}

namespace qzt::test {

struct MenuHost {
    static constexpr int kStepMs = 20;

    MemoryFileSystem files;
    DataPaths gamePaths{&files, &files};
    DataPaths menuPaths{&files, &files};
    EngineGlobals globals;
    Surface565 sceneSurface{640, 420};
    Surface565 screen{640, 480};
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Scene> menuScene;
    std::unique_ptr<GameContext> ctx;
    Options options;
    uint32_t steppedMs = 1000;
    std::unique_ptr<HostLoop> loop;
    std::string error;  // why the set-up failed, empty when it did not

    // Location 11, scene 38 of a door and a burning fire, a few frames in.
    MenuHost(Presenter* presenter, SDL_Window* window);
    ~MenuHost();
};

}  // namespace qzt::test
