// The start menu's settings as kept in "launcher.ini", and the check whether
// the configured data sources hold the game.
#pragma once

#include "render/picture_filters.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qzt {

class FileSystem;

struct LauncherSettings {
    std::vector<std::string> sources;  // folders, .iso images or .cue sheets, in priority order
    std::string common;                // empty: the Common files come from the first CD's cabinet
    std::string saveDir;               // empty: the user data folder
    bool subtitles = false;
    bool mute = false;
    bool audio3d = false;
    int32_t musicVolume = 100;
    int32_t sfxVolume = 100;
    int32_t speechVolume = 100;
    bool saveOnClose = false;
    bool fullscreen = false;
    bool skipIntro = false;
    bool fixWalkJump = false;
    bool hotspotKey = true;
    DisplaySettings display;

    bool operator==(const LauncherSettings&) const = default;
};

// The settings that the game menu changes as well.
struct MenuOptions {
    bool subtitles = false;
    int32_t musicVolume = 100;
    int32_t sfxVolume = 100;
    int32_t speechVolume = 100;

    bool operator==(const MenuOptions&) const = default;
};

struct DataCheck {
    std::vector<std::string> unreadable;  // "<source>: <reason>"
    std::vector<std::string> missing;     // names of kGameDirs not found, in table order
    int32_t found = 0;
    int32_t total = 0;
    bool cabFound = false;
    // Sources that mount but cannot be played from, by their source string.
    std::vector<std::string> withoutGame;       // no "GAME" folder at all
    std::vector<std::string> truncated;         // images that end before their volume
    std::vector<std::string> withoutLongNames;  // images without Joliet names
};

// The folders a complete pair of game CDs holds under "GAME/"; the location
// numbers left out have no folder of their own.
inline constexpr std::array<const char*, 35> kGameDirs{
    "COMMONCD", "MENU",  "LOC01", "LOC02", "LOC03", "LOC04", "LOC05", "LOC06", "LOC07",
    "LOC08",    "LOC09", "LOC10", "LOC12", "LOC14", "LOC15", "LOC16", "LOC17", "LOC18",
    "LOC19",    "LOC20", "LOC21", "LOC22", "LOC23", "LOC24", "LOC25", "LOC26", "LOC27",
    "LOC28",    "LOC29", "LOC30", "LOC31", "LOC35", "LOC37", "LOC40", "LOC41",
};

enum class SettingsLoad {
    kLoaded,
    kMissing,   // no file: the defaults stand and the first save makes one
    kUnusable,  // a file that cannot be read or holds no setting
};

// Every key the file lacks takes its default. A file that is missing or
// unusable leaves the settings untouched; an unusable one has its German
// reason in error, and the caller must not write defaults over it (it may be
// another instance's file, or the user's to mend).
SettingsLoad loadLauncherSettings(const std::filesystem::path& path, LauncherSettings& settings,
                                  std::string* error = nullptr);

// Replaces the file whole, so a failed write keeps the old file and a reader
// never sees half of it. Only the settings' own keys change: other keys,
// sections, comments and blank lines stay where they are, and a symbolic link
// is written through to the file it names. A file that cannot be read is not
// written over, nor one that the settings would grow past the megabyte the
// reader reads.
bool saveLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings,
                          std::string* error = nullptr);

// The write after a change: nothing where the settings have no file (an
// empty path), a German line on standard error when the write fails.
void storeLauncherSettings(const std::filesystem::path& path, const LauncherSettings& settings);

// The game menu's options that differ from `before` go into the settings and
// into the file. The file's other keys stay as the file has them: on the
// command-line path the settings in memory hold the command line's picture
// options, which are not the player's choice for the next start. Nothing is
// written where the settings have no file (an empty path) or it has become
// unusable (a German line on standard error).
void storeMenuOptions(const std::filesystem::path& path, LauncherSettings& settings, const MenuOptions& before,
                      const MenuOptions& now);

DataCheck checkDataSources(const std::vector<std::string>& sources);

// The game's folders of kGameDirs in mounted sources: `found`, `missing`,
// `total` and `cabFound` of the check.
void checkGameFolders(const FileSystem& sources, DataCheck& check);

}  // namespace qzt
