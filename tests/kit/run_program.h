// Runs the real borkwin binary for end-to-end tests and captures its output.
#pragma once

#include "game/save_file.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct ProgramOptions {
    std::vector<std::pair<std::string, std::string>> env;  // added to or replacing the parent's
    bool closeStdout = false;                              // start with standard output closed
    bool closeStderr = false;
    int timeoutSeconds = 60;
    // Sends terminateSignal once standard error holds this text (SDL makes
    // SIGTERM and SIGINT a quit event), for runs that would otherwise go on
    // until the timeout. A run that the signal ends after its loop, while it
    // ends by itself, exits 0.
    std::string terminateOn;
    int terminateSignal = SIGTERM;
    // Another program than borkwin, started in a folder of its own when
    // workingDir is given.
    std::filesystem::path binary{};
    std::filesystem::path workingDir{};
};

ProgramResult runProgram(const std::vector<std::string>& args, const ProgramOptions& options = {});

// A run of the game as a player starts it, hidden and on SDL's dummy video
// driver, with a user data folder of the test's own. Empty paths leave their
// option out.
struct GameRun {
    std::filesystem::path home{};  // XDG_DATA_HOME
    std::filesystem::path cd{};
    std::filesystem::path common{};
    std::filesystem::path saveDir{};
    bool mute = false;
};

// The game time of a frame in the test runs of the program, the harness's
// frame: with --fixed-step a run plays the same on any machine under any
// load, and as fast as the machine can. A test's own --fixed-step comes later
// and wins; --fixed-step 0 gives a run the wall clock.
inline constexpr int kStepMs = 20;
inline const std::vector<std::string> kFixedStep = {"--fixed-step", std::to_string(kStepMs)};

// runProgram with --cd, --common, --save-dir, --hidden, --renderer sdl,
// --mute as the run asks and kFixedStep, then the test's own arguments.
ProgramResult runBorkwin(const GameRun& run, std::vector<std::string> args, ProgramOptions options = {});

// The saved game a run left at `path`, decoded; nothing, with the reason in
// `error`, when it cannot be read.
std::optional<SaveFile> readSavedGame(const std::filesystem::path& path, std::string& error);

// The borkwin binary built next to the tests.
std::filesystem::path programPath();

// How often a text holds the part (standard error's notes, a line of them).
size_t timesIn(std::string_view text, std::string_view part);

// The processor time, user and system, of the child processes waited for so
// far, in seconds: what the programs a benchmark ran used.
double childCpuSeconds();

}  // namespace qzt::test
