// Event routing and the ten timer slots.
#include "engine/event.h"

#include "engine/engine_globals.h"
#include "engine/audio_manager.h"

#include <algorithm>

namespace qzt {

// Events are marked first and delivered later, so that receivers run only when the dispatcher
// fires them. setEventTimer gives an event one of the ten slots and lists it as running;
// pollTimers only marks what is due, and fireTimers then hands each slotted event to fireEvent,
// which consumes the mark and picks the receiver. Both registries hold plain pointers, so a dying
// event must be detached from them.
Event::~Event() { detachTimer(*this); }

void detachTimer(Event& event) {
    EngineGlobals* globals = event.globals;
    if (!globals) return;
    for (Event*& slot : globals->timerSlots)
        if (slot == &event) slot = nullptr;
    auto& running = globals->runningTimers;
    running.erase(std::remove(running.begin(), running.end(), &event), running.end());
    // Makes a second call return at once: clickEvent is detached by ~EngineGlobals and again by
    // its own destructor, when runningTimers is already gone.
    event.globals = nullptr;
}

void fireEvent(EngineGlobals& globals, Event& event, int reason) {
    if (!event.enabled || (event.number == 0 && !event.handler)) {
        event.pending = false;
        return;
    }
    const bool wasPending = event.pending;
    // Cleared before the call, so a nested fireTimers inside the receiver cannot deliver the same
    // mark twice.
    event.pending = false;
    if (!wasPending) return;

    // Copies, because a receiver may re-bind or replace what it was called through.
    if (event.handler) {
        if (globals.eventVariant && event.reasonAsType) event.type = reason;
        auto handler = event.handler;
        handler(event, reason);
    } else if (event.number > kLastProcEvent) {
        if (globals.eventVariant && event.reasonAsType) event.type = reason;
        auto it = globals.handlers.find(event.number);
        if (it != globals.handlers.end()) {
            auto fn = it->second.fn;
            if (fn) fn(event, reason);
        }
    } else if (globals.eventProc) {
        // The procedure tells events apart by type, so the number replaces the reason that mark
        // stored there; the reason still arrives as the second argument.
        event.type = event.number;
        if (!event.timerRepeat) dbg(globals, "Ereignis %d (Typ 0x%X)", event.number, static_cast<unsigned>(reason));
        auto proc = globals.eventProc;
        proc(event, reason);
    }
    // A mark the receiver made on this event during the call is dropped.
    event.pending = false;
}

void setEventTimer(EngineGlobals& globals, Event& event, uint32_t ms, uint32_t repeat) {
    event.pending = false;
    if (!event.hasTimer) {
        for (Event*& slot : globals.timerSlots) {
            if (!slot) {
                slot = &event;
                break;
            }
        }
    }
    event.hasTimer = true;
    event.enabled = true;
    event.globals = &globals;
    event.timerInterval = static_cast<int32_t>(ms);
    event.timerRepeat = (repeat & 1u) != 0;
    event.timerDue = globals.now() + ms;
    event.timerRunning = true;
    auto& running = globals.runningTimers;
    if (std::find(running.begin(), running.end(), &event) == running.end()) running.push_back(&event);
}

void pollTimers(EngineGlobals& globals) {
    if (globals.audio) globals.audio->poll();
    // A snapshot: marking may not change the list, but a nested frame step may.
    const std::vector<Event*> snapshot = globals.runningTimers;
    for (Event* event : snapshot) {
        auto& running = globals.runningTimers;
        // Only the address is compared, so an event destroyed since the snapshot is skipped
        // without being touched.
        if (std::find(running.begin(), running.end(), event) == running.end()) continue;
        if (!event->timerRunning) continue;
        const uint32_t now = globals.now();
        if (static_cast<int32_t>(now - event->timerDue) < 0) continue;
        if (event->timerRepeat) {
            // Counted from the due time, not from now: due at 1000 with interval 100 and polled at
            // 1250, it marks once and is next due at 1100, catching up one interval per poll.
            event->timerDue += static_cast<uint32_t>(event->timerInterval);
        } else {
            event->timerRunning = false;
            running.erase(std::find(running.begin(), running.end(), event));
        }
        event->pending = true;
        event->reason = kTimerDue;
        event->type = kTimerDue;
    }
}

void fireTimers(EngineGlobals& globals) {
    // A one-shot timer keeps its slot after expiry, so marks made for other reasons are delivered
    // here too.
    for (int i = 0; i < 10; ++i)
        if (Event* event = globals.timerSlots[i]) fireEvent(globals, *event, event->reason);
}

}  // namespace qzt
