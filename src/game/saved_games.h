// Saved games in the running game: writing and reading the save files, the
// slot names, and the save requests carried out at the end of a frame step.
#pragma once

#include "game/box_text.h"
#include "game/scene_list.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

struct GameContext;
struct SaveGlobals;

// Name of the automatic save, written when the game is left.
inline constexpr const char* kAutoSaveFile = "SaveGameExit.qzt";
inline constexpr const char* kAutoSaveName = "AutoSaveGame";
constexpr int kSaveSlots = 9;
// Why nothing is saved when the host found no folder for the user's data.
inline constexpr const char* kNoUserDataFolder = "Benutzer-Datenordner nicht verfügbar";

std::string slotPath(const SaveGlobals& save, int slot);
// Save paths are UTF-8 like every host path.
std::filesystem::path savePath(std::string_view utf8);

// Writes SaveGlobals::path; needs a running location with a visible hero.
bool saveWrite(GameContext& ctx, std::string* error = nullptr);
// Applies a checked file's bytes over the running game's values, as the
// game has always read a save.
bool saveReadBytes(GameContext& ctx, std::span<const uint8_t> bytes, std::string* error = nullptr);
// A load as the menu asks for one: the bytes checked, then the running
// location replaced by the saved one. A refused file changes nothing.
bool loadSaveBytes(GameContext& ctx, std::span<const uint8_t> bytes, std::string* error);

// Carries out SaveGlobals::request unless the game menu is open.
void saveProcess(GameContext& ctx);

// Whether the bytes are a saved game that a load can apply: the whole fixed
// layout (a longer file is read by its first 17122 bytes), version 1, the
// state size 16656, a location that has a class and a scene that its class
// takes. The reason is German.
bool checkSaveBytes(std::span<const uint8_t> bytes, const LocationScenes& scenes, std::string* error);
// The bytes of a save file that its layout holds: a longer file is read by
// its first 17122 bytes, never whole.
std::optional<std::vector<uint8_t>> readSaveBytes(const std::string& path, std::string* error);
// checkSaveBytes for a file read so; its bytes on the way.
bool checkSaveFile(const std::string& path, const LocationScenes& scenes, std::string* error,
                   std::vector<uint8_t>* bytes = nullptr);

// A save slot as the menus list it. A folder of the slot's name is there and
// damaged. The name is the header's (Windows-1252) whenever its version reads
// as 1, a damaged file's too; the reason is why a damaged one cannot be loaded.
struct SaveSlot {
    bool exists = false;
    bool damaged = false;
    std::string name;
    std::string reason;
};
SaveSlot readSaveSlot(const std::string& path, const LocationScenes& scenes);

// The box that tells the player of a save file that was not saved or cannot
// be loaded (what: "nicht gespeichert", "nicht ladbar"): the file named once,
// by its name, the reason on a line of its own, and the file's folder where
// the reason came from the disk there.
BoxText saveBox(std::string_view what, const std::string& path, const std::string& reason);

}  // namespace qzt
