// A location class driven by a test's script.
#include "kit/scripted_location.h"

#include "engine/engine_globals.h"

namespace qzt::test {

ScriptedLocation::ScriptedLocation(GameContext& context, int locationNumber, int scene, int fromScene,
                                   Script locationScript)
    : Game(context, locationNumber, scene, fromScene), script(std::move(locationScript)) {
    getViewObjects();
}

ScriptedLocation::~ScriptedLocation() { shutdown(); }

void ScriptedLocation::start() {
    ++starts;
    restoredAtStart = restored;
    setEventProc(&ScriptedLocation::onEvent);
    post(kStartEvent, 0);
}

void ScriptedLocation::destroyLocal() {
    ++destroyed;
    // A cue left armed would complete the next location's wait slots. The
    // events themselves stay: one of them may be firing further up the stack.
    for (auto& [number, cue] : cues) {
        detachTimer(*cue);
        cue->enabled = false;
        cue->pending = false;
    }
    if (onDestroyLocal) onDestroyLocal();
}

void ScriptedLocation::onEvent(Event& event, int) {
    if (script) script(*this, event.type);
}

bool ScriptedLocation::waitMs(uint32_t ms) {
    Event timer;
    setTimerHandler(timer, ms, 0, beginWait());
    return wait();
}

void ScriptedLocation::post(int number, uint32_t ms) {
    std::unique_ptr<Event>& cue = cues[number];
    if (!cue) cue = std::make_unique<Event>();
    setTimerHandler(*cue, ms, 0, number);
}

}  // namespace qzt::test
