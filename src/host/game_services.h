// The host's part of saved games and the game menu: the executable's texts,
// the save folder, the menu scene, the first save request, and the modal
// boxes and name entry the game asks through its hooks.
#pragma once

#include "data/data_paths.h"
#include "data/pe_resources.h"
#include "media/surface565.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_MessageBoxData;
struct SDL_Window;

namespace qzt {

class FileSystem;
class Font;
class Scene;
class Vfs;
struct EngineGlobals;
struct GameContext;
struct HostLoop;
struct Options;

struct GameServices {
    GameServices() = default;
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;
    // The menu goes before its scene.
    ~GameServices();

    GameContext* ctx = nullptr;
    PeResources exeTexts;
    bool exeRead = false;
    std::unique_ptr<DataPaths> menuPaths;
    std::unique_ptr<Scene> menuScene;
};

// The executable's texts, the save folder, the menu paths and, in game mode,
// the menu scene with the menu on it.
void setUpGameServices(GameServices& services, GameContext& ctx, const Options& options, bool gameMode,
                       const std::string& userDir, const std::filesystem::path& exePath, Vfs& vfs,
                       FileSystem* common, Surface565& sceneSurface);

// The first request with --play: a given save, else the automatic save when
// there is one, else a new game. False when --play was not given.
bool requestFirstGame(GameContext& ctx, const Options& options);

// A stand-in for SDL's message box that answers for the player.
using ShowMessageBox = bool (*)(const SDL_MessageBoxData* box, int* buttonId);

// The yes/no question, the game's boxes and the name entry; the entry runs
// its own event loop and shows its frames through the loop's overlay like
// every other frame. A box's lines fit the window and its screen, and the
// window is drawn again once a box has closed. The boxes are SDL's unless a
// stand-in is given.
void installDialogHooks(GameContext& ctx, const Options& options, HostLoop& loop, SDL_Window* window,
                        Surface565& screen, const Font& textFont, ShowMessageBox standIn = nullptr);

// The entry box of the name entry, drawn into the screen.
void drawNameBox(Surface565& screen, const Rect& r);

}  // namespace qzt
