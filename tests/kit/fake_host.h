// The host's loop around a game context without a window: a pump that
// answers from a queue, a frame step in the host's order (timers, scene
// update, composition into `screen`, the inventory bar, dispatch, the
// location's tick, location change) on a fake clock, and the main loop that
// deletes retired locations when no frame step runs. While the game menu is
// open the frame step drives the menu scene; saved-game requests are carried
// out at its end.
#pragma once

#include "data/data_paths.h"
#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "kit/engine_fakes.h"
#include "kit/memory_file_system.h"
#include "kit/scripted_location.h"
#include "media/surface565.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace qzt::test {

// What the pump takes from its queue besides command ids.
constexpr int kInputEvent = 0;

class FakeHost {
public:
    explicit FakeHost(uint32_t frameMs = 20);
    ~FakeHost();

    int pump();
    void stepFrame();
    // Main-loop passes until the quit flag is set or `frames` frame steps ran.
    void run(int frames);
    // Records the first request as the host does at start.
    void request(int location, int scene, int from = 0);

    // The running location when it is one of the registered ones.
    ScriptedLocation* running() const;
    // A hero in actor slot 0 standing at a foot point on an open walk map,
    // facing down; the scene counts as loaded, so that it walks. A caller
    // that keeps a walk map of its own may hand it in instead.
    Actor* addHero(int x, int y, ZMap* walkMap = nullptr);

    FakeClock clock;
    EngineGlobals globals;
    MemoryFileSystem files;
    DataPaths paths{&files, &files};
    Surface565 surface{640, 420};
    Surface565 screen{640, 480};  // the composed frame, the room 60 rows down
    Scene scene{paths, globals, surface, 0, 0};
    GameContext ctx{&globals, &paths, &scene};

    uint32_t frameMs;
    bool quit = false;
    int frame = 0;  // frame steps completed
    // Like the host's frame limit: from this frame on the pump answers quit,
    // so a script that would wait for ever unwinds.
    int frameLimit = 10000;
    int maxDepth = 0;
    // Command ids, or kInputEvent for an input event that does nothing.
    std::deque<int> queue;
    // Commands that reached the main loop, held ones included.
    std::vector<int> carriedOut;
    // The main loop hands them to onCommand, as the host's does.
    bool carryOutCommands = false;
    // Scripted input at the start of a frame step, with its frame number.
    std::function<void(int frame)> onFrame;
    // Location numbers that have a class, and the scripts they run.
    std::map<int, ScriptedLocation::Script> locations;
};

}  // namespace qzt::test
