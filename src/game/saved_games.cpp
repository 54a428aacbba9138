// Saving, loading, starting a new game and quitting, as requests that the
// menu, the host and the last location record for the end of a frame step.
#include "game/saved_games.h"

#include "data/host_file.h"
#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "engine/status_line.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/game_menu.h"
#include "game/location_switch.h"
#include "game/save_file.h"
#include "media/code_page.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

namespace qzt {

namespace {

// Where a new game starts: the introduction, or the first room after it.
constexpr int kNewGameLocation = 40, kNewGameScene = 114, kNewGameFrom = 0;
constexpr int kSkipIntroLocation = 1, kSkipIntroScene = 7, kSkipIntroFrom = 5;

// The running game's values, which every field a short file lacks keeps.
SaveFile currentValues(const GameContext& ctx) {
    SaveFile file;
    const SaveGlobals& save = ctx.save;
    std::copy(std::begin(save.name), std::end(save.name), file.name.begin());
    file.version = save.version;
    file.prevLocation = ctx.request.prevLocation;
    file.from = ctx.request.from;
    file.location = ctx.request.location;
    file.scene = ctx.request.scene;
    file.heroX = save.heroX;
    file.heroY = save.heroY;
    file.heroDir = save.heroDir;
    file.state = ctx.state.values;
    return file;
}

void retireRunning(GameContext& ctx) {
    if (ctx.game) {
        ctx.game->shutdown();
        ctx.retired.push_back(std::move(ctx.game));
    } else {
        ctx.scene->reset();
    }
}

// A new game starts on black, as from the start menu: the introduction's
// films draw over no room, and the room the game was in would stay around
// them, its hero included.
void clearPicture(GameContext& ctx) {
    Surface565& surface = *ctx.scene->surface;
    std::fill(surface.pixels.begin(), surface.pixels.end(), 0);
    EngineGlobals& globals = *ctx.globals;
    rendererClearStatusText(globals);
    if (globals.blitSceneRect) globals.blitSceneRect(Rect{0, 0, surface.width, surface.height});
}

void report(const char* what, const std::string& path, const std::string& error) {
    std::fprintf(stderr, "Spielstand %s nicht %s: %s\n", path.c_str(), what, error.c_str());
}

// The player is told as well: once the menu has closed, a save that did not
// happen would look like one that did.
BoxText reportUnsaved(const std::string& path, const std::string& error) {
    report("gespeichert", path, error);
    return saveBox("nicht gespeichert", path, error);
}

// Where nobody can be asked, the player's wish to quit stands: the reason is
// on standard error already.
bool quitUnsaved(const GameContext& ctx, BoxText box) {
    if (!ctx.showBox) return true;
    box.title = ctx.exeString ? cp1252ToUtf8(ctx.exeString(kTextQuestionCaption)) : std::string();
    box.question = "Trotzdem beenden?";
    box.unaskedAnswer = true;
    return ctx.showBox(box);
}

}  // namespace

std::string slotPath(const SaveGlobals& save, int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "SaveGame%02d.qzt", slot);
    return save.folder + name;
}

std::filesystem::path savePath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool checkSaveBytes(std::span<const uint8_t> bytes, const LocationScenes& scenes, std::string* error) {
    SaveFile file;
    if (!decodeSave(bytes, file, error)) return false;
    // The game itself loads a cut file over the running values; what comes
    // of it is a request for location 0 or a state half from another game.
    // A scene its location does not start in opens a room without a hero.
    const std::optional<SceneList> known = scenes ? scenes(file.location) : std::nullopt;
    char reason[80] = "";
    if (bytes.size() < kSaveFileBytes)
        std::snprintf(reason, sizeof reason, "Datei zu kurz: %zu statt %zu Bytes", bytes.size(), kSaveFileBytes);
    else if (file.stateSize != kSaveStateBytes)
        std::snprintf(reason, sizeof reason, "Zustandsgröße %d statt %d", file.stateSize, kSaveStateBytes);
    else if (scenes && !known)
        std::snprintf(reason, sizeof reason, "Schauplatz %d nicht vorhanden", file.location);
    else if (known && !known->accepts(file.scene))
        std::snprintf(reason, sizeof reason, "Szene %d in Schauplatz %d nicht vorhanden", file.scene, file.location);
    if (reason[0] == '\0') return true;
    if (error) *error = reason;
    return false;
}

std::optional<std::vector<uint8_t>> readSaveBytes(const std::string& path, std::string* error) {
    HostFile file;
    if (!file.open(savePath(path), error)) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file.size(), kSaveFileBytes)));
    if (!file.readAt(0, bytes.data(), bytes.size())) {
        if (error) *error = "nicht ganz lesbar";
        return std::nullopt;
    }
    return bytes;
}

bool checkSaveFile(const std::string& path, const LocationScenes& scenes, std::string* error,
                   std::vector<uint8_t>* bytes) {
    std::string reason;
    std::optional<std::vector<uint8_t>> read = readSaveBytes(path, &reason);
    if (!read || !checkSaveBytes(*read, scenes, &reason)) {
        if (error) *error = reason;
        return false;
    }
    if (bytes) *bytes = std::move(*read);
    return true;
}

BoxText saveBox(std::string_view what, const std::string& path, const std::string& reason) {
    const size_t slash = path.find_last_of("/\\");
    BoxText box;
    box.title = "Borkwin";
    std::string told = reason;
    // The disk's reasons name the file by its whole path, the box by its
    // name alone; the folder then tells where the disk failed.
    if (const size_t at = path.empty() ? std::string::npos : told.find(path); at != std::string::npos) {
        size_t from = at;
        for (const std::string_view joint : {" von ", " nach ", " "}) {
            if (from >= joint.size() && told.compare(from - joint.size(), joint.size(), joint) == 0) {
                from -= joint.size();
                break;
            }
        }
        told.erase(from, at + path.size() - from);
        if (slash != std::string::npos) box.folder = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    }
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    box.lines = "Spielstand " + name + " " + std::string(what) + ":\n" + told;
    return box;
}

SaveSlot readSaveSlot(const std::string& path, const LocationScenes& scenes) {
    SaveSlot slot;
    slot.exists = hostFileKind(savePath(path)) != HostFileKind::kMissing;
    if (!slot.exists) return slot;
    const std::optional<std::vector<uint8_t>> bytes = readSaveBytes(path, &slot.reason);
    slot.damaged = !bytes || !checkSaveBytes(*bytes, scenes, &slot.reason);
    const SaveHeader header = bytes ? readSaveHeader(*bytes) : SaveHeader();
    if (header.versionRead && header.version == kSaveVersion) slot.name = saveName(header.name);
    return slot;
}

bool saveWrite(GameContext& ctx, std::string* error) {
    Game* game = ctx.game.get();
    if (!game || !game->hero || !game->hero->visible) {
        if (error) *error = "kein Schauplatz mit sichtbarem Helden";
        return false;
    }
    SaveGlobals& save = ctx.save;
    // Without a folder of its own a save would land wherever the program
    // was started.
    if (save.folder.empty()) {
        if (error) *error = kNoUserDataFolder;
        return false;
    }
    save.version = kSaveVersion;
    save.heroX = game->hero->footX;
    save.heroY = game->hero->footY;
    save.heroDir = game->hero->direction;

    SaveFile file = currentValues(ctx);
    file.version = kSaveVersion;
    if (const InventoryBar* bar = ctx.scene->inventory.get())
        for (int i = 0; i < kSaveItems; ++i) file.items[static_cast<size_t>(i)] = bar->has(i) ? 1 : 0;
    file.stateSize = kSaveStateBytes;
    const int sceneNumber = ctx.scene->sceneNumber;
    if (sceneNumber >= 0 && sceneNumber < kSceneValues) {
        ctx.state.values[static_cast<size_t>(sceneNumber)] = game->hintCountdown;
        file.state[static_cast<size_t>(sceneNumber)] = game->hintCountdown;
    }
    const std::vector<uint8_t> bytes = encodeSave(file);
    return writeFileReplacing(savePath(save.path), bytes, error);
}

bool saveReadBytes(GameContext& ctx, std::span<const uint8_t> bytes, std::string* error) {
    SaveFile file = currentValues(ctx);
    if (!decodeSave(bytes, file, error)) return false;
    SaveGlobals& save = ctx.save;
    save.version = file.version;
    std::copy(file.name.begin(), file.name.end(), std::begin(save.name));
    ctx.request.prevLocation = file.prevLocation;
    ctx.request.from = file.from;
    ctx.request.location = file.location;
    ctx.request.scene = file.scene;
    save.heroX = file.heroX;
    save.heroY = file.heroY;
    // The direction indexes the hero's frame tables: one from a damaged
    // file must not reach them.
    save.heroDir = file.heroDir >= 0 && file.heroDir <= 7 ? file.heroDir : 0;
    if (InventoryBar* bar = ctx.scene->inventory.get()) {
        bar->clear();
        for (int i = 0; i < kSaveItems; ++i)
            if (file.items[static_cast<size_t>(i)] != 0) bar->add(i);
    }
    ctx.state.values = file.state;
    save.restorePos = true;
    return true;
}

bool loadSaveBytes(GameContext& ctx, std::span<const uint8_t> bytes, std::string* error) {
    // Checked before anything is shut down: a file that cannot be loaded
    // leaves the running game as it is.
    if (!checkSaveBytes(bytes, ctx.locationScenes, error)) return false;
    retireRunning(ctx);
    if (!saveReadBytes(ctx, bytes, error)) return false;
    if (switchLocation(ctx)) return true;
    if (error) *error = "kein Schauplatz gestartet";
    return false;
}

void saveProcess(GameContext& ctx) {
    if (ctx.globals->menuOpen) return;
    SaveGlobals& save = ctx.save;
    const int32_t request = save.request;
    if (request < kRequestLoad || request > kRequestQuit) return;
    // A script of the running location may still wait further up the stack:
    // the request waits for a frame step in which it can be replaced.
    if ((request == kRequestLoad || request == kRequestNewGame) && ctx.game && !canReplaceLocation(ctx)) return;
    save.request = kRequestNone;
    const bool bySignal = std::exchange(save.bySignal, false);

    switch (request) {
    case kRequestLoad: {
        std::string error;
        const std::optional<std::vector<uint8_t>> bytes = readSaveBytes(save.path, &error);
        if (!bytes || !loadSaveBytes(ctx, *bytes, &error)) report("geladen", save.path, error);
        return;
    }
    case kRequestSave:
        if (ctx.game) {
            std::string error;
            if (!saveWrite(ctx, &error)) {
                const BoxText box = reportUnsaved(save.path, error);
                if (ctx.showBox) ctx.showBox(box);
            }
        }
        return;
    case kRequestNewGame:
        retireRunning(ctx);
        clearPicture(ctx);
        ctx.state.reset();
        if (ctx.scene->inventory) ctx.scene->inventory->clear();
        if (save.skipIntro) {
            ctx.request.location = kSkipIntroLocation;
            ctx.request.scene = kSkipIntroScene;
            ctx.request.from = kSkipIntroFrom;
        } else {
            ctx.request.location = kNewGameLocation;
            ctx.request.scene = kNewGameScene;
            ctx.request.from = kNewGameFrom;
        }
        switchLocation(ctx);
        return;
    case kRequestSaveAndQuit:
        if (ctx.game && save.canSave) {
            save.path = save.folder + kAutoSaveFile;
            copySaveName(std::span<char, kSaveNameBytes>(save.name), std::string_view(kAutoSaveName));
            std::string error;
            if (!saveWrite(ctx, &error)) {
                const BoxText box = reportUnsaved(save.path, error);
                // Stopped by a signal, the program ends with the reason on
                // standard error: nobody may be at the screen to answer.
                if (!bySignal && !quitUnsaved(ctx, box)) return;
                save.quitUnsaved = true;
            }
        }
        if (ctx.requestQuit) ctx.requestQuit();
        return;
    case kRequestQuit:
        if (ctx.requestQuit) ctx.requestQuit();
        return;
    }
}

}  // namespace qzt
