// Where the program's diagnostics land: the caller's terminal or redirection,
// else a log file in the user data folder, shown in a box after a failed exit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Window;

namespace qzt {

// Routes standard output and standard error; never fails visibly.
void platformInit();

// After a non-zero exit without a console, shows the failure box.
void platformExit(int code);

// An unattended run (--hidden) never waits on a box.
void platformSetHidden(bool hidden);

// The per-user preference folder of "BorkwinNativ", ending in a separator;
// empty when SDL gives none.
std::string userDataFolder();

// Host paths are UTF-8 text (command line, settings file, start menu).
std::filesystem::path pathFromUtf8(std::string_view text);

// The room a box's line may take, in characters: within the window and its
// screen, or the primary screen for none.
size_t boxColumns(SDL_Window* window);

// The failure box's text for a log file (empty: none was written): the
// sentence, then the log's last 3000 bytes and its path, in lines of at most
// so many characters.
std::string failureMessage(const std::string& logPath, size_t columns);

}  // namespace qzt
