// The running game: data paths, the scene, the location request and the
// running location, music, game state, save state, the in-game menu and the
// host's loop hooks.
#pragma once

#include "data/data_paths.h"
#include "engine/engine_globals.h"
#include "game/box_text.h"
#include "game/game_state.h"
#include "game/scene_list.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qzt {

class AudioStream;
class Game;
class HelpOverlay;
class Scene;

struct LocationRequest {
    int32_t location = 0;
    int32_t scene = 0;
    int32_t from = 0;
    int32_t prevLocation = 0;
    bool deferred = false;
    bool pending = false;
};

enum SaveRequest : int32_t {
    kRequestNone = 0,
    kRequestLoad = 1,
    kRequestSave = 2,
    kRequestNewGame = 3,
    kRequestSaveAndQuit = 4,
    kRequestQuit = 5,
};

struct SaveGlobals {
    int32_t request = kRequestNone;
    std::string path;
    char name[30] = {};
    int32_t version = 0;
    int32_t slot = 0;
    bool canSave = false;
    bool restorePos = false;
    int32_t heroX = 0;
    int32_t heroY = 0;
    int32_t heroDir = 0;
    std::string folder;
    bool skipIntro = false;
    // The program was told to stop by a signal: a failed save and quit then
    // ends without asking, where the menu's "Beenden" and closing the
    // window ask whether to quit all the same.
    bool bySignal = false;
    // The program quits though its save on the way out failed: its exit
    // status says so.
    bool quitUnsaved = false;
};

// Pages the in-game menu opens on.
constexpr int32_t kPageOptions = 1;
constexpr int32_t kPageSaves = 2;

// What the event pump answers.
constexpr int kPumpIdle = 0;
constexpr int kPumpEvent = 1;
constexpr int kPumpQuit = 18;
constexpr int kPumpCommand = 273;

struct GameContext {
    GameContext(EngineGlobals* engineGlobals, DataPaths* gamePaths, Scene* gameScene);
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;
    ~GameContext();

    EngineGlobals* globals;
    DataPaths* paths;
    Scene* scene;
    HelpOverlay* help = nullptr;
    LocationRequest request;
    std::unique_ptr<Game> game;
    std::unique_ptr<AudioStream> music;
    std::string musicName;
    GameState state;
    std::function<int()> pumpEvents;
    std::function<void()> stepFrame;
    std::vector<std::unique_ptr<Game>> retired;
    SaveGlobals save;
    std::function<void()> requestQuit;
    Scene* menuScene = nullptr;
    std::unique_ptr<Game> menu;
    int32_t menuMode = 0;
    std::function<bool(const std::string& text, const std::string& caption)> askYesNo;
    std::function<bool(const Rect&, std::string& name)> enterName;
    // The data sources as the player gave them (UTF-8), for what the game
    // tells him of a file it looked for there.
    std::vector<std::string> dataSources;
    // What the game folders the sources hold say of the CDs given, for the
    // note of a location without its data: the sentence that only one of
    // them seems to be there, or nothing.
    std::function<std::string()> missingCdNote;
    // The last switch found no data of the location it was asked for, and did
    // not enter it: the game ends, since going back would play an arrival
    // that never happened. Cleared by the next switch that enters one.
    bool locationDataMissing = false;
    // A box of the game's own for the player, a note or, with a question,
    // a question whose answer is true for yes (the box's unaskedAnswer
    // where none can be shown). UTF-8, as the paths it names.
    std::function<bool(const BoxText& box)> showBox;
    std::function<std::string(uint32_t address)> exeString;
    std::function<bool()> mouseHeld;
    int32_t command = 0;
    // Menu commands that met a waiting script, for the main loop.
    std::deque<int32_t> heldCommands;

    // The location classes. They live a layer above the runtime, so the host
    // installs them here.
    std::function<std::unique_ptr<Game>(GameContext&, int location, int scene, int from)> locations;
    // Only tests set it: their own location classes, asked before the built-in ones.
    std::function<std::unique_ptr<Game>(GameContext&, int location, int scene, int from)> testLocations;
    // The scenes each class of `locations` takes (none for a number
    // without a class), so that a save naming another place is refused
    // before the running game is shut down. Unset, every location and scene
    // counts as one (tests whose classes are their own).
    LocationScenes locationScenes;
};

}  // namespace qzt
