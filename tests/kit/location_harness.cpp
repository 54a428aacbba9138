// The location harness: the stand-in in the fake host's files, the host's
// class table, and the watch for keys the stand-in lacks.
#include "kit/location_harness.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/location_switch.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "game/speech.h"
#include "kit/menu_scene.h"
#include "kit/save_writer.h"
#include "kit/scripted_location.h"
#include "locations/location_table.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace qzt::test {

namespace {

// The clock of a real run is never 0; Game::random is seeded from it.
constexpr uint32_t kStartClock = 123457;
constexpr int kItemStripY = 450;  // the middle of the strip, in frame rows
// The room's first row in the frame, and the frame's height.
constexpr int kRoomTop = 60;
constexpr int kFrameHeight = 480;
constexpr std::string_view kMissingSpeech = "Sorry, but Speech [";
// The stand-in's subtitle of a voice line is this and its key.
constexpr std::string_view kStandinLinePrefix = "Text ";
// Files the engine looks for that no game has for every key: lip-sync
// tracks and hint pages.
constexpr std::string_view kOptionalExtensions[] = {".ACS", ".HLP"};

std::string upper(std::string_view text) { return toUpperAscii(text); }

}  // namespace

LocationHarness::LocationHarness(const LocationManifest& manifest, HarnessSound sound)
    : LocationHarness(std::vector<LocationManifest>{manifest}, sound) {}

LocationHarness::LocationHarness(const std::vector<LocationManifest>& manifests, HarnessSound sound)
    : LocationHarness(writeStandinFiles(manifests), sound) {}

LocationHarness::LocationHarness(const StandinFiles& standin, HarnessSound sound) {
    ::testing::internal::CaptureStderr();
    host.clock.ms = kStartClock;
    host.ctx.locations = &makeLocation;
    // A load judges a save as the program does: what the game writes must pass.
    host.ctx.locationScenes = &locationScenes;
    host.ctx.testLocations = [this, scripted = host.ctx.testLocations](GameContext& ctx, int loc, int sceneNumber,
                                                                      int from) -> std::unique_ptr<Game> {
        // A place a switch names must be one that the load of a save made
        // there takes, as the program's own check judges it.
        if (hasLocationClass(loc) && !unlisted_.contains({loc, sceneNumber})) {
            SaveFields place;
            place.location = loc;
            place.scene = sceneNumber;
            std::string refused;
            if (!checkSaveBytes(saveFileBytes(place), &locationScenes, &refused))
                ADD_FAILURE() << "Wechsel von " << ctx.request.prevLocation << "/" << ctx.request.from << " nach "
                              << loc << "/" << sceneNumber << ": " << refused;
        }
        switches_.push_back({loc, sceneNumber, from});
        if (testLocations)
            if (auto game = testLocations(ctx, loc, sceneNumber, from)) return game;
        if (auto game = scripted(ctx, loc, sceneNumber, from)) return game;
        // A road that leaves the stand-ins ends where it is asked for: the
        // real class there would play without its data.
        if (!own_.contains(loc) && !withoutData_.contains(loc)) return std::make_unique<ScriptedLocation>(ctx, loc, sceneNumber, from, nullptr);
        return nullptr;
    };
    own_ = standin.locations;
    // The fake host's Common folder is the root of its one file system.
    for (const StandinFiles::File& file : standin.files) host.files.add(file.path, file.bytes);
    layout = standin.layout;
    for (const auto& [path, bytes] : MenuScene::files()) host.files.add(path, bytes);
    videos.frames = layout.filmFrames;
    host.globals.openVideo = videos.hook();
    host.globals.keyMissing = [this](const char* kind, std::string_view name) {
        missingNames_.push_back(std::string(kind) + " " + std::string(name));
    };
    host.onFrame = [this](int) { onFrame(); };
    if (sound == HarnessSound::Mixer) {
        mixer_ = std::make_unique<Mixer>();
        audio_ = std::make_unique<AudioManager>(host.globals, mixer_.get(), false);
        host.globals.audio = audio_.get();
    }
    host.files.recordLookups = true;
}

LocationHarness::~LocationHarness() {
    // Every sound goes before its manager, and the location before the scene.
    host.ctx.game.reset();
    host.ctx.retired.clear();
    host.ctx.music.reset();
    speechStop(host.globals);
    host.scene.reset();  // the actors' step sounds
    host.globals.keyMissing = nullptr;
    host.onFrame = nullptr;
    ::testing::internal::GetCapturedStderr();
}

void LocationHarness::onFrame() {
    // Scripted input comes first in a frame step, as the host's does.
    while (!clicks_.empty()) {
        const ClickPoint click = clicks_.front();
        clicks_.pop_front();
        Scene& input = host.globals.menuOpen && host.ctx.menuScene ? *host.ctx.menuScene : host.scene;
        input.onMouseMove(click.x, click.y);
        if (!clickTaken) {
            input.onClick(click.x, click.y);
            continue;
        }
        // The hit test the click itself makes next; the click reached it when
        // it marked that area's click event.
        const bool inRoom = click.y >= kRoomTop && click.y < kFrameHeight;
        Area* hit = inRoom ? input.hitTest(click.x, click.y - kRoomTop) : nullptr;
        const auto clickMark = [](const Area* area) {
            return area && area->event->pending && area->event->reason == kAreaClick;
        };
        const bool markedBefore = clickMark(hit);
        ClickTaken taken;
        taken.at = click;
        taken.inputOn = input.inputEnabled;
        input.onClick(click.x, click.y);
        if (hit && !markedBefore && clickMark(hit)) {
            const Event& event = *hit->event;
            taken.area = hit->name;
            taken.live = event.enabled && (event.number != 0 || event.handler);
            const InventoryBar* bar = input.inventory.get();
            taken.strip = bar && hit == bar->area.get();
            taken.hero = input.actors[0] && hit == input.actors[0]->area;
            // The cell the strip's own click handler picks.
            const int cell = taken.strip ? bar->scroll + click.x / kInventoryCellWidth : -1;
            if (cell >= 0 && cell < bar->count) taken.item = bar->entries[cell].item;
        }
        clickTaken(taken);
    }
    const Game* game = host.ctx.game.get();
    // A line that follows another in the same frame step may take its memory;
    // one that a second replaces within a frame step is not seen.
    const Speech* speech = game && host.globals.speechActive ? game->speech.get() : nullptr;
    if (speech && (speech != lastSpeech_ || speech->text != lastText_)) {
        const std::string_view text = speech->text;
        const AnimLayer* speaker = host.globals.speaker;
        spoken.push_back({std::string(text.starts_with(kStandinLinePrefix) ? text.substr(kStandinLinePrefix.size()) : text),
                          speaker ? speaker->name : std::string(), host.globals.speakerIsActor});
    }
    lastSpeech_ = speech;
    lastText_ = speech ? speech->text : std::string();
    if (!host.ctx.musicName.empty() && (musicNames_.empty() || musicNames_.back() != host.ctx.musicName))
        musicNames_.push_back(host.ctx.musicName);
    if (duringFrame) duringFrame(host.frame);
    // A voice line whose text is missing shows this for as long as it runs.
    game = host.ctx.game.get();
    if (game && game->speech && game->speech->text.starts_with(kMissingSpeech)) {
        const std::string& text = game->speech->text;
        const size_t end = text.find(']', kMissingSpeech.size());
        const std::string line = "Sprache " + text.substr(kMissingSpeech.size(), end - kMissingSpeech.size());
        if (std::find(missingNames_.begin(), missingNames_.end(), line) == missingNames_.end())
            missingNames_.push_back(line);
    }
}

bool LocationHarness::startGame(int loc, int sceneNumber, int origin, const Flags& flags,
                                const std::vector<int>& items, int frameLimit) {
    host.ctx.state.reset();
    for (const auto& [index, value] : flags) host.ctx.state.flag(index) = value;
    host.scene.inventory->clear();
    for (int item : items) host.scene.inventory->add(item);
    const bool started = enter(loc, sceneNumber, origin, frameLimit);
    switches_.clear();
    return started;
}

bool LocationHarness::enter(int loc, int sceneNumber, int origin, int frameLimit) {
    // Counted by the switch, so that entering the running location again
    // waits for its successor.
    const size_t before = switches_.size();
    host.request(loc, sceneNumber, origin);
    return runUntil([&] { return switches_.size() > before && location() == loc; }, frameLimit);
}

bool LocationHarness::restore(int loc, int sceneNumber, int origin, const Flags& flags,
                              const std::vector<int>& items, HeroPlace hero) {
    SaveFields fields;
    fields.location = loc;
    fields.scene = sceneNumber;
    fields.from = origin;
    fields.heroX = hero.x;
    fields.heroY = hero.y;
    fields.heroDir = hero.direction;
    fields.heldItems = items;
    fields.state = startFlags();
    for (const auto& [index, value] : flags) fields.state[kSceneValues + index] = value;
    std::string error;
    if (!saveReadBytes(host.ctx, saveFileBytes(fields), &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    // As a load from the menu does: the switch at once, not in a frame step.
    switchLocation(host.ctx);
    switches_.clear();
    return location() == loc;
}

bool LocationHarness::runUntil(const std::function<bool()>& done, int frameLimit) {
    // A script that waits runs its frames inside one main-loop pass; the
    // host's frame limit makes the pump answer quit, so a wait that never
    // ends unwinds instead of hanging the test.
    const int last = host.frame + frameLimit;
    const int previousLimit = host.frameLimit;
    host.frameLimit = std::min(previousLimit, last);
    while (!done() && !host.quit && host.frame < last) host.run(1);
    host.frameLimit = previousLimit;
    return done();
}

bool LocationHarness::waitForInput(int frameLimit) {
    return runUntil([this] { return inputOn() && host.ctx.game; }, frameLimit);
}

bool LocationHarness::clickArea(const std::string& name, int frameLimit) {
    // Looked up without the missing-key hook: the scene may still be loading.
    auto find = [&]() -> const Area* {
        for (const auto& area : host.scene.areas)
            if (area && area->active && equalsNoCase(area->name, name)) return area.get();
        return nullptr;
    };
    if (!runUntil([&] { return inputOn() && host.ctx.game && find(); }, frameLimit)) {
        if (!find()) host.scene.getArea(name);  // a name the scene does not have is a missing key
        return false;
    }
    // An area that follows a layer has the layer's place, which the stand-in knows.
    const Rect r = find()->rect;
    const auto known = layout.clickPoints.find(name);
    if (r.empty() && known != layout.clickPoints.end()) clickAt(known->second.x, known->second.y);
    else clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60);
    runUntil([this] { return clicks_.empty(); }, frameLimit);
    return true;
}

bool LocationHarness::clickItem(int item, int frameLimit) {
    if (!waitForInput(frameLimit)) return false;
    const std::optional<ClickPoint> cell = itemCell(item);
    if (!cell) return false;
    clickAt(cell->x, cell->y);
    runUntil([this] { return clicks_.empty(); }, frameLimit);
    return true;
}

std::optional<ClickPoint> LocationHarness::itemCell(int item) {
    InventoryBar& bar = *host.scene.inventory;
    const int index = bar.find(item);
    if (index < 0) return std::nullopt;
    bar.scroll = std::clamp(index - kInventoryVisibleCells + 1, 0, std::max(bar.scroll, index));
    return ClickPoint{(index - bar.scroll) * kInventoryCellWidth + kInventoryCellWidth / 2, kItemStripY};
}

void LocationHarness::clickAt(int x, int y) { clicks_.push_back({x, y}); }

void LocationHarness::quit() { host.quit = true; }

void LocationHarness::standIn(int loc) {
    host.locations[loc] = [](ScriptedLocation&, int) {};
}

void LocationHarness::runFrames(int frames) {
    const int until = host.frame + frames;
    runUntil([&] { return host.frame >= until; }, frames + 1);
}

int LocationHarness::location() const { return host.ctx.game ? host.ctx.game->location : -1; }
int LocationHarness::scene() const { return host.ctx.game ? host.ctx.game->sceneNumber : -1; }
int LocationHarness::origin() const { return host.ctx.game ? host.ctx.game->from : -1; }

bool LocationHarness::exitReached(int loc, int sceneNumber) const {
    const LocationRequest& r = host.ctx.request;
    if (r.pending && r.location == loc && r.scene == sceneNumber) return true;
    return std::any_of(switches_.begin(), switches_.end(),
                       [&](const Switch& s) { return s.location == loc && s.scene == sceneNumber; });
}

std::vector<std::string> LocationHarness::saidKeys() const {
    std::vector<std::string> keys;
    for (const Line& line : spoken) keys.push_back(line.key);
    return keys;
}

bool LocationHarness::said(const std::string& key) const { return timesSaid(key) > 0; }

int LocationHarness::timesSaid(const std::string& key) const {
    return int(std::count_if(spoken.begin(), spoken.end(), [&](const Line& line) { return line.key == key; }));
}

Layer* LocationHarness::layer(std::string_view name) const {
    for (Layer* each : host.scene.layers)
        if (each && equalsNoCase(each->name, name)) return each;
    return nullptr;
}

Area* LocationHarness::area(std::string_view name) const {
    for (const auto& each : host.scene.areas)
        if (each && equalsNoCase(each->name, name)) return each.get();
    return nullptr;
}

std::vector<int> LocationHarness::inventory() const {
    std::vector<int> items;
    const InventoryBar& bar = *host.scene.inventory;
    for (int i = 0; i < bar.count; ++i) items.push_back(bar.entries[i].item);
    return items;
}

std::string LocationHarness::errors() {
    captured_ += ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    return captured_;
}

std::vector<std::string> LocationHarness::debugLines() {
    std::vector<std::string> lines;
    std::istringstream in(errors());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("[debug] ")) lines.push_back(line);
    return lines;
}

bool LocationHarness::saveInto(const std::filesystem::path& folder, std::string* error) {
    host.ctx.save.folder = folder.string() + "/";
    host.ctx.save.path = (folder / "SaveGame01.qzt").string();
    if (!saveWrite(host.ctx, error)) return false;
    // A save of the game's own must load again.
    std::string refused;
    if (!checkSaveFile(host.ctx.save.path, host.ctx.locationScenes, &refused))
        ADD_FAILURE() << "Spielstand nicht ladbar: " << refused;
    return true;
}

std::vector<std::string> LocationHarness::missingKeys() const {
    // A file counts as missing when no search place had it.
    std::map<std::string, std::pair<std::string, bool>> files;
    for (const MemoryFileSystem::Lookup& lookup : host.files.lookups) {
        const std::string key = upper(lookup.path);
        const size_t slash = key.find_last_of('/');
        const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
        auto& [path, found] = files[name];
        if (path.empty()) path = key.starts_with("GAME/") ? key.substr(5) : key;
        found = found || lookup.found;
    }
    std::vector<std::string> out;
    for (const auto& [name, entry] : files) {
        if (entry.second) continue;
        const bool optional = std::any_of(std::begin(kOptionalExtensions), std::end(kOptionalExtensions),
                                          [&file = name](std::string_view ext) { return file.ends_with(ext); });
        if (!optional) out.push_back("Datei " + entry.first);
    }
    std::set<std::string> seen;
    for (const std::string& name : missingNames_)
        if (seen.insert(name).second) out.push_back(name);
    return out;
}

::testing::AssertionResult noMissingKeys(const LocationHarness& harness) {
    const std::vector<std::string> missing = harness.missingKeys();
    if (missing.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "Die Stand-in-Daten haben nicht:";
    for (const std::string& key : missing) failure << "\n  " << key;
    return failure;
}

}  // namespace qzt::test
