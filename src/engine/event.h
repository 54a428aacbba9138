// The engine's one notification object, and the timers that mark events on
// the millisecond clock. Owners mark events; the dispatcher fires them later.
#pragma once

#include <cstdint>
#include <functional>

namespace qzt {

struct EngineGlobals;

// Reason codes of a mark, handed to every receiver.
enum EventReason : int {
    kAnimDone = 1,
    kTweenDone = 2,
    kAnimFrame = 3,
    kAnimCount = 4,
    kAreaClick = 11,
    kAreaHover = 13,
    kTimerDue = 21,
    kFreeClick = 22,
    kSoundDone = 31,
    kWalkDone = 41,
    kWalkReplaced = 42,
};

// Numbers above this go through the handler map, the others to the event procedure.
constexpr int kLastProcEvent = 4094;

struct Event {
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    void bind(int n) {
        pending = false;
        number = n;
        handler = nullptr;
        enabled = true;
    }
    void mark(EngineGlobals&, int why) {
        pending = true;
        reason = why;
        type = why;
    }

    bool enabled = false;
    bool pending = false;
    int32_t reasonAsType = 1;
    int32_t reason = 0;
    int32_t number = 0;
    std::function<void(Event&, int)> handler;
    int32_t type = 0;
    bool hasTimer = false;
    bool timerRunning = false;
    bool timerRepeat = false;
    int32_t timerInterval = 0;
    uint32_t timerDue = 0;
    EngineGlobals* globals = nullptr;
};

void fireEvent(EngineGlobals& globals, Event& event, int reason);
void setEventTimer(EngineGlobals& globals, Event& event, uint32_t ms, uint32_t repeat);
void pollTimers(EngineGlobals& globals);
void fireTimers(EngineGlobals& globals);

// Takes an event out of the timer registry, for owners that go before it.
void detachTimer(Event& event);

}  // namespace qzt
