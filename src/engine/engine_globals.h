// The engine-wide state shared by the host, the scene engine, the game
// runtime and the locations; the engine reaches the host only through the
// function-valued hooks here.
#pragma once

#include "data/data_paths.h"
#include "engine/event.h"
#include "engine/path_grid.h"
#include "media/surface565.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

class Area;
class AnimLayer;
class AudioBuffer;
class AudioManager;
class Game;
class VideoDecoder;

constexpr int kHotspotGridColumns = 80;
constexpr int kHotspotGridRows = 45;
constexpr int kHotspotGridSize = 3700;  // 3600 cells and 100 bytes that stay empty

struct FnHandler {
    Game* owner = nullptr;
    std::function<void(Event&, int)> fn;
};

struct EngineGlobals {
    EngineGlobals() = default;
    EngineGlobals(const EngineGlobals&) = delete;
    EngineGlobals& operator=(const EngineGlobals&) = delete;
    ~EngineGlobals();

    bool dirty = false;
    bool debug = false;
    bool fixWalkJump = false;
    std::function<void(Event&, int)> eventProc;
    std::function<std::unique_ptr<VideoDecoder>(const FoundFile&, std::string*)> openVideo;
    // Told of every layer or area name a scene was asked for and does not
    // hold ("Ebene", "Bereich"), so that test runs can list keys the data lacks.
    std::function<void(const char* kind, std::string_view name)> keyMissing;
    uint8_t hotspotGrid[kHotspotGridSize] = {};
    Event clickEvent;
    Event* timerSlots[10] = {};
    std::vector<Event*> runningTimers;
    int32_t eventVariant = 0;
    std::map<int, FnHandler> handlers;
    int32_t idleDepth = 0;
    bool menuOpen = false;
    std::function<void(int)> postCommand;
    std::function<void(Event&, int)> savedEventProc;
    bool infoTextShown = false;
    std::unique_ptr<Event> infoTextTimer;
    int32_t infoTextDelay = 250;
    std::function<void(Surface565&, const Area&, int, int)> drawAreaText;
    // The width in pixels that drawAreaText gives a text; unset with it.
    std::function<int(std::string_view)> areaTextWidth;
    std::function<uint32_t()> now = [] { return 0u; };
    Rect statusRect;
    std::string statusText;
    std::function<void(const Rect&)> blitSceneRect;
    std::function<void(const Rect&, const std::string&)> drawStatusText;
    Surface565* screen = nullptr;
    // Counts the writes into the screen, so that the host hands on only a
    // frame that may have changed.
    uint32_t screenChanges = 0;
    std::function<void(Surface565&, const Rect&, const std::string&)> drawWrappedText;
    Event speechEndEvent;
    bool speechActive = false;
    bool subtitles = false;
    Rect subtitleRect{40, 424, 600, 475};
    AudioManager* audio = nullptr;
    AudioBuffer* speechSound = nullptr;
    AnimLayer* speaker = nullptr;
    int32_t speakerMode = 0;
    int32_t talkFrom = -1;
    int32_t talkTo = -1;
    bool speakerIsActor = false;
    std::vector<uint16_t> lipSync;
    bool lipSyncLoaded = false;
    int32_t lipSyncRate = 20;
    PathGrid pathGrid{};
    int32_t stepSoundSeed = 1;
};

// "[debug] " and the formatted line on standard error while debugging is on.
// Game texts go in as arguments, never as the format.
void dbg(const EngineGlobals& globals, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One line on standard error, always: a damaged game file that the engine
// leaves out, with its name and the reason.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qzt
