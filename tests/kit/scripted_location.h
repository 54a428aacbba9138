// A location class for tests: a script of the test receives every event of
// its procedure, and a few helpers let it wait on the fake clock.
#pragma once

#include "engine/event.h"
#include "game/game.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace qzt::test {

// The event number that start() raises in the next frame step.
constexpr int kStartEvent = 1;

class ScriptedLocation : public Game {
public:
    using Script = std::function<void(ScriptedLocation& self, int type)>;

    ScriptedLocation(GameContext& context, int locationNumber, int scene, int fromScene, Script script);
    ~ScriptedLocation() override;

    void start() override;
    void destroyLocal() override;
    void onEvent(Event& event, int reason);

    // A wait slot completed by a one-shot timer after ms; the wait's result.
    bool waitMs(uint32_t ms);
    // Raises number through the event procedure after ms, as a click would.
    void post(int number, uint32_t ms);

    Script script;
    // Runs in destroyLocal, where a location frees what it owns.
    std::function<void()> onDestroyLocal;
    std::map<int, std::unique_ptr<Event>> cues;
    int starts = 0;
    int destroyed = 0;
    bool restoredAtStart = false;
};

}  // namespace qzt::test
