// The start menu's work apart from drawing: its choice and fixed inputs, the
// save-slot scan, the inbox of the native file dialogs, the extraction worker
// and the automation commands. Kept apart so that it runs without a window.
#pragma once

#include "game/saved_games.h"
#include "host/launcher_settings.h"
#include "host/options.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qzt {

struct LaunchChoice {
    enum Kind : int { kQuit = 0, kContinue = 1, kNewGame = 2, kLoad = 3 };
    Kind kind = kQuit;
    std::string save;    // the automatic save or the slot to load
    std::string common;  // the Common folder to use; empty for kQuit
};

struct LauncherEnv {
    std::filesystem::path settingsPath;
    std::filesystem::path installDir;  // target of the extraction
    std::string userDataDir;           // also the default save folder
    bool unshieldAvailable = true;
};

struct SaveEntry {
    std::string path;
    std::string name;  // UTF-8, from the header's Windows-1252 name
    std::string date;  // "%d.%m.%Y %H:%M", local time
    bool exists = false;
    bool damaged = false;  // there, but not a saved game that can be loaded
};

struct DialogResult {
    static constexpr int32_t kSources = 0;
    static constexpr int32_t kCommon = 1;
    static constexpr int32_t kSaveDir = 2;
    int32_t kind = kSources;
    std::vector<std::string> paths;  // at least one
};

// The menu's nine slots of a save folder; the automatic save goes to autoSave.
// Without a folder every slot is empty: nothing is looked for where the
// program happens to run.
std::vector<SaveEntry> scanSaves(std::string folder, SaveEntry& autoSave);
SaveEntry readSaveEntry(const std::string& path);

// Where dialog results wait for the menu. A dialog holds its own reference,
// so a callback that comes after the menu has ended writes into an inbox
// nobody reads instead of into freed memory.
struct DialogInbox {
    std::mutex mutex;
    std::vector<DialogResult> results;
    std::string error;
};

// The user data of one open dialog; onDialog deletes it.
struct DialogRequest {
    std::shared_ptr<DialogInbox> inbox;
    int32_t kind = DialogResult::kSources;
};

// SDL's file-dialog callback, on any thread. A null list is a failed dialog,
// an empty one a cancelled dialog.
void onDialog(void* userdata, const char* const* filelist, int filter);

// The cabinet extraction on a thread of its own, with a private Vfs over a
// copy of the sources. Results are stored before the finished flag.
class ExtractionWorker {
public:
    ExtractionWorker() = default;
    ~ExtractionWorker() { join(); }
    ExtractionWorker(const ExtractionWorker&) = delete;
    ExtractionWorker& operator=(const ExtractionWorker&) = delete;

    // Only when no worker runs or waits to be joined.
    void start(std::vector<std::string> sources, std::filesystem::path installDir);
    void join();
    bool joinable() const { return thread_.joinable(); }

    bool finished() const { return finished_.load(); }
    int32_t done() const { return progressDone_.load(); }
    int32_t total() const { return progressTotal_.load(); }
    // The copy of the cabinet before the files: bytes so far of its size
    // (0 until the first piece came).
    uint64_t copied() const { return copied_.load(); }
    uint64_t cabinetSize() const { return cabinetSize_.load(); }
    // Read only after finished() was seen true.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    void run(std::vector<std::string> sources, std::filesystem::path installDir);

    std::thread thread_;
    std::atomic<int32_t> progressDone_{0};
    std::atomic<int32_t> progressTotal_{0};
    std::atomic<uint64_t> copied_{0};
    std::atomic<uint64_t> cabinetSize_{0};
    std::atomic<bool> finished_{false};
    bool ok_ = false;
    std::string error_;
};

// "Launcher::sourcesValid": checked, at least one source, nothing unreadable
// or missing, and Common files to be had from a folder or the cabinet.
bool sourcesValid(bool checked, const DataCheck& check, const LauncherSettings& settings, const LauncherEnv& env);

// The lines under "Prüfung" of the data-source tab. Without a source there is
// nothing to check yet, so one line says so instead of listing every folder
// as missing.
struct CheckLine {
    enum Tone : int { kPlain = 0, kNote = 1, kGood = 2, kBad = 3 };
    Tone tone = kPlain;
    std::string text;

    bool operator==(const CheckLine&) const = default;
};
std::vector<CheckLine> sourceCheckLines(const DataCheck& check, size_t sourceCount);
// Of those, the game folders found and missing, with the hint that only one
// of the CDs may be given: also what a command-line start says of its sources.
std::vector<CheckLine> gameFolderLines(const DataCheck& check);
// Of those, the sentence that only one of the CDs seems to be given; empty
// when the folders found do not point to that.
std::string oneCdNote(const DataCheck& check);

// The slot of an automation command "load:n": none for anything but a
// number of 0 to 8 after the colon (leading blanks allowed).
std::optional<int> autoLoadSlot(std::string_view command);

// The extraction popup's bar: while no file is unpacked yet, the share of the
// cabinet copied, then the files done of all.
struct ExtractionBar {
    float fraction = 0.0f;
    std::string label;

    bool operator==(const ExtractionBar&) const = default;
};
ExtractionBar extractionBar(uint64_t copied, uint64_t cabinetSize, int32_t done, int32_t total);

// The save folder: the settings' own, else the user data folder.
std::string saveFolder(const LauncherSettings& settings, const LauncherEnv& env);

// The Common folder a choice without one uses: "Common" in the install folder.
std::string defaultCommon(const LauncherEnv& env);

// The menu's choice fills the options as a command line of the game would.
void applyLaunchChoice(const LaunchChoice& choice, const LauncherSettings& settings, Options& options);

}  // namespace qzt
