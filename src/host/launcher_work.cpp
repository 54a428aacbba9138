// The start menu's work apart from drawing: save slots, dialog results, the
// extraction worker and the automation commands.
#include "host/launcher_work.h"

#include "data/cab_install.h"
#include "data/file_system.h"
#include "game/game_context.h"
#include "host/platform.h"
#include "locations/location_table.h"
#include "media/code_page.h"

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace qzt {

namespace {

// Does the start menu's work behind the drawing: it reads a save folder into rows, collects
// file-dialog answers, unpacks the cabinet on a second thread, and turns check results and the
// menu's choice into text lines and game options. Two paths cross threads. onDialog puts its
// results into an inbox under a mutex, and ExtractionWorker reports progress through atomics and
// its outcome through the finished flag, which must be seen true before ok or error is read. The
// other functions work from their arguments and keep nothing between calls.
std::string lastWriteText(const std::string& path) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(pathFromUtf8(path), ec);
    // The error_code overload does not throw for a file that is missing or unreadable; such a row
    // just gets an empty date.
    if (ec) return {};
    const std::time_t time = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    std::array<char, 32> text{};
    const size_t length = std::strftime(text.data(), text.size(), "%d.%m.%Y %H:%M", &local);
    return std::string(text.data(), length);
}

// Where the menu has a field for what the failed dialog would have given.
const char* typeInstead(int32_t kind) {
    switch (kind) {
    case DialogResult::kCommon:
        return "den Common-Ordner unter „Datenquelle“ in das Feld unter „Vorhandenen Common-Ordner verwenden“ "
               "eintippen, Enter übernimmt.";
    case DialogResult::kSaveDir:
        return "den Ordner unter „Optionen“ in das Feld unter „Eigener Ordner“ eintippen, Enter übernimmt.";
    default:
        return "den Pfad unter „Datenquelle“ in das Feld „oder Pfad eintippen …“ eintippen und „Hinzufügen“ "
               "drücken.";
    }
}

// Compares directly, so bytes above 127, negative where char is signed, need no cast as they would
// for std::isspace.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

SaveEntry readSaveEntry(const std::string& path) {
    SaveEntry entry;
    entry.path = path;
    const SaveSlot slot = readSaveSlot(path, &locationScenes);
    entry.exists = slot.exists;
    // A missing slot keeps its path and the defaults, so damaged can be true only where exists is.
    if (!entry.exists) return entry;
    entry.damaged = slot.damaged;
    // A damaged file's name is not shown: its row is no saved game to choose.
    if (!entry.damaged) entry.name = cp1252ToUtf8(slot.name);
    entry.date = lastWriteText(path);
    return entry;
}

// Without an early return the index in the result is the slot number; with or without a folder it
// has kSaveSlots entries. folder is taken by value because a separator may be appended.
std::vector<SaveEntry> scanSaves(std::string folder, SaveEntry& autoSave) {
    if (folder.empty()) {
        // Resets the caller's entry too, so no automatic save of an earlier folder stays on show.
        autoSave = SaveEntry();
        return std::vector<SaveEntry>(kSaveSlots);
    }
    // The file name is appended directly below, so "saves" must become "saves/"; a folder already
    // ending in either separator is left as it is.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    SaveGlobals save;
    save.folder = folder;
    std::vector<SaveEntry> slots;
    slots.reserve(kSaveSlots);
    for (int slot = 0; slot < kSaveSlots; ++slot) slots.push_back(readSaveEntry(slotPath(save, slot)));
    autoSave = readSaveEntry(folder + kAutoSaveFile);
    return slots;
}

void onDialog(void* userdata, const char* const* filelist, int /*filter*/) {
    // Takes ownership first, so the request is freed on every way out, including the early
    // returns.
    const std::unique_ptr<DialogRequest> request(static_cast<DialogRequest*>(userdata));
    if (!request || !request->inbox) return;
    DialogInbox& inbox = *request->inbox;
    // Declared after request, so it is released before request is destroyed. That matters when the
    // request holds the last reference to the inbox: the mutex must be unlocked before it goes.
    const std::lock_guard lock(inbox.mutex);
    if (!filelist) {
        // SDL's reason is English and for whoever looks into the log; the
        // player is told where to type the path instead.
        std::fprintf(stderr, "[debug] Dateiauswahl: %s\n", SDL_GetError());
        inbox.error = std::string("Dateiauswahl nicht verfügbar – bitte ") + typeInstead(request->kind);
        return;
    }
    DialogResult result;
    result.kind = request->kind;
    // The list ends with a null pointer. The paths are copied because SDL's list is not to be used
    // after the callback.
    for (const char* const* path = filelist; *path; ++path) result.paths.emplace_back(*path);
    // A cancelled dialog leaves no paths and adds nothing, which keeps the rule that a stored
    // result has at least one.
    if (!result.paths.empty()) inbox.results.push_back(std::move(result));
}

void ExtractionWorker::start(std::vector<std::string> sources, std::filesystem::path installDir) {
    // Assigning to a thread that is still joinable would end the program, so an earlier run is
    // waited for here.
    join();
    // All the resets come before the thread starts; done later, they could wipe out what the new
    // run has already reported.
    finished_.store(false);
    progressDone_.store(0);
    progressTotal_.store(0);
    copied_.store(0);
    cabinetSize_.store(0);
    ok_ = false;
    error_.clear();
    // The lists are moved into the thread's own storage, so the worker does not depend on the
    // caller's variables.
    thread_ = std::thread(&ExtractionWorker::run, this, std::move(sources), std::move(installDir));
}

void ExtractionWorker::join() {
    // Joining a thread that is not joinable throws; the test makes repeated calls harmless. The
    // destructor comes through here as well, so destroying a worker waits until its extraction has
    // ended.
    if (thread_.joinable()) thread_.join();
}

void ExtractionWorker::run(std::vector<std::string> sources, std::filesystem::path installDir) {
    Vfs vfs;
    std::string error;
    bool mounted = true;
    // The remaining sources are still tried after a failure, but a single failure is enough to
    // skip the installation.
    for (const std::string& source : sources)
        if (!vfs.mountPath(pathFromUtf8(source), &error)) mounted = false;
    bool ok = false;
    if (mounted) {
        ok = installFromCab(
            vfs, installDir, &error,
            [this](int done, int total) {
                // Two separate stores: a reader in between can see the new count beside the old
                // total.
                progressDone_.store(done);
                progressTotal_.store(total);
            },
            [this](uint64_t copied, uint64_t size) {
                copied_.store(copied);
                cabinetSize_.store(size);
            });
    }
    // Neither member is atomic or locked. They must be written before the store to finished_,
    // which is what makes them visible to a thread that loads it as true.
    ok_ = ok;
    error_ = std::move(error);
    finished_.store(true, std::memory_order_seq_cst);
}

bool sourcesValid(bool checked, const DataCheck& check, const LauncherSettings& settings, const LauncherEnv& env) {
    // A Common folder of the user's own makes the cabinet unnecessary. Without one, a cabinet that
    // was found still gives false if unshield is not available.
    return checked && !settings.sources.empty() && check.unreadable.empty() && check.missing.empty() &&
           check.truncated.empty() && check.withoutLongNames.empty() &&
           (!settings.common.empty() || (check.cabFound && env.unshieldAvailable));
}

std::vector<CheckLine> sourceCheckLines(const DataCheck& check, size_t sourceCount) {
    if (sourceCount == 0)
        return {{CheckLine::kNote, "Keine Datenquelle angegeben – geprüft wird, sobald eine CD angegeben ist."}};
    std::vector<CheckLine> lines;
    for (const std::string& line : check.unreadable) lines.push_back({CheckLine::kBad, "Nicht lesbar: " + line});
    for (const std::string& source : check.withoutGame)
        lines.push_back({CheckLine::kBad, source + " enthält keine Spieldaten (kein Ordner GAME)"});
    for (const std::string& source : check.truncated)
        lines.push_back({CheckLine::kBad, source + " ist unvollständig (endet vor seinem Dateisystem) – Abbild beschädigt?"});
    for (const std::string& source : check.withoutLongNames)
        lines.push_back({CheckLine::kBad, source + " enthält keine langen Dateinamen (Joliet) – Abbild mit Joliet-Namen "
                                                   "erstellen (z. B. mkisofs -J)"});
    // The single sources' faults come first, then the summary of the game folders.
    for (CheckLine& line : gameFolderLines(check)) lines.push_back(std::move(line));
    return lines;
}

// With 3 of 5 folders found this gives a bad line with the count, a plain line naming the missing
// ones and the note about the CDs; with none missing, only the count, marked good.
std::vector<CheckLine> gameFolderLines(const DataCheck& check) {
    std::vector<CheckLine> lines;
    const CheckLine::Tone tone = check.missing.empty() ? CheckLine::kGood : CheckLine::kBad;
    lines.push_back({tone, "Spielordner gefunden: " + std::to_string(check.found) + " von " +
                               std::to_string(check.total)});
    if (check.missing.empty()) return lines;
    std::string names;
    for (const std::string& name : check.missing) names += (names.empty() ? "" : ", ") + name;
    lines.push_back({CheckLine::kPlain, "Fehlt: " + names});
    if (std::string note = oneCdNote(check); !note.empty()) lines.push_back({CheckLine::kNote, std::move(note)});
    return lines;
}

std::string oneCdNote(const DataCheck& check) {
    // With nothing of the game found, the sources are wrong, not one CD short.
    if (check.missing.empty() || check.found == 0) return {};
    return "Fehlen viele Schauplätze, ist vermutlich nur eine der beiden CDs angegeben.";
}

std::optional<int> autoLoadSlot(std::string_view command) {
    constexpr std::string_view kPrefix = "load:";
    if (!command.starts_with(kPrefix)) return std::nullopt;
    std::string_view rest = command.substr(kPrefix.size());
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    // -1 stands for no digit read yet, which tells "load:" (no slot) from "load:0" (slot 0).
    int slot = -1;
    for (const char c : rest) {
        // Reading stops at the first character that is no digit. In "load: 12" the 1 passes, then
        // 12 is beyond the last slot and gives none.
        if (c < '0' || c > '9') break;
        slot = (slot < 0 ? 0 : slot) * 10 + (c - '0');
        // Any further digit only grows it: long numbers cannot wrap into range.
        if (slot >= kSaveSlots) return std::nullopt;
    }
    if (slot < 0) return std::nullopt;
    return slot;
}

ExtractionBar extractionBar(uint64_t copied, uint64_t cabinetSize, int32_t done, int32_t total) {
    // A known total means files are being unpacked, and it takes precedence over the copy: 3 of 4
    // gives 0.75 and "3 / 4". The tests for zero here and below also guard the divisions.
    if (total > 0)
        return {static_cast<float>(done) / static_cast<float>(total),
                std::to_string(done) + " / " + std::to_string(total)};
    if (cabinetSize == 0) return {0.0f, "DATA1.CAB wird kopiert …"};
    // The two atomics may come from different reports: never past the end.
    const uint64_t part = std::min(copied, cabinetSize);
    // The integer division rounds down, so 199 of 200 bytes read 99 % and 100 % appears only when
    // the copy is complete.
    return {static_cast<float>(static_cast<double>(part) / static_cast<double>(cabinetSize)),
            "DATA1.CAB wird kopiert: " + std::to_string(part * 100 / cabinetSize) + " %"};
}

std::string saveFolder(const LauncherSettings& settings, const LauncherEnv& env) {
    return settings.saveDir.empty() ? env.userDataDir : settings.saveDir;
}

std::string defaultCommon(const LauncherEnv& env) { return pathToUtf8(env.installDir / "Common"); }

// Overwrites the fields listed and leaves the others as they were. play becomes true for any kind,
// kQuit included, so a caller has to deal with quitting beforehand.
void applyLaunchChoice(const LaunchChoice& choice, const LauncherSettings& settings, Options& options) {
    options.cds = settings.sources;
    options.common = choice.common;
    options.saveDir = settings.saveDir;
    options.subtitles = settings.subtitles;
    options.mute = settings.mute;
    options.audio3d = settings.audio3d;
    options.musicVol = settings.musicVolume;
    options.sfxVol = settings.sfxVolume;
    options.speechVol = settings.speechVolume;
    options.saveOnClose = settings.saveOnClose;
    options.fullscreen = settings.fullscreen;
    options.skipIntro = settings.skipIntro;
    options.fixWalkJump = settings.fixWalkJump;
    options.play = true;
    options.autoLoad = false;
    // A new game clears the path even if the choice carries one; otherwise an old save would be
    // loaded instead.
    options.load = choice.kind == LaunchChoice::kNewGame ? std::string() : choice.save;
}

}  // namespace qzt
