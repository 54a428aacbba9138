// Where the program's diagnostics land: the caller's terminal or redirection,
// else a log file in the user data folder, shown in a box after a failed exit.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// The failure box's text for a log file (empty: none was written): the
// sentence, then the log's last 3000 bytes and its path.
std::string failureMessage(const std::string& logPath);

}  // namespace qzt
