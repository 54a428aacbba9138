// A hand-driven clock and hooks that record their calls, for engine tests.
#pragma once

#include "engine/engine_globals.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qzt::test {

struct FakeClock {
    uint32_t ms = 0;
    void install(EngineGlobals& globals) {
        globals.now = [this] { return ms; };
    }
    void advance(uint32_t by) { ms += by; }
};

// Installs an event procedure and host hooks that note every call.
struct RecordingHooks {
    struct Fired {
        int number;
        int reason;
        int type;
        bool operator==(const Fired&) const = default;
    };
    std::vector<Fired> events;
    std::vector<int> commands;
    std::vector<Rect> blits;
    std::vector<std::pair<Rect, std::string>> statusTexts;

    void install(EngineGlobals& globals) {
        globals.eventProc = [this](Event& e, int reason) { events.push_back({e.number, reason, e.type}); };
        globals.postCommand = [this](int id) { commands.push_back(id); };
        globals.blitSceneRect = [this](const Rect& r) { blits.push_back(r); };
        globals.drawStatusText = [this](const Rect& r, const std::string& t) { statusTexts.emplace_back(r, t); };
    }
};

}  // namespace qzt::test
