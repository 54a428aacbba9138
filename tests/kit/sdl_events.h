// SDL's event queue without a window, for tests that push input into the
// host's own loops (the pump, the name entry) and let them take it.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

namespace qzt::test {

class ScopedSdlEvents {
public:
    ScopedSdlEvents() {
        ok_ = SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    ~ScopedSdlEvents() {
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        if (ok_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    ScopedSdlEvents(const ScopedSdlEvents&) = delete;
    ScopedSdlEvents& operator=(const ScopedSdlEvents&) = delete;

    explicit operator bool() const { return ok_; }

    static bool push(SDL_Event event) { return SDL_PushEvent(&event); }

private:
    bool ok_ = false;
};

inline SDL_Event mouseButtonEvent(uint8_t button, uint8_t clicks, float x, float y) {
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = button;
    event.button.down = true;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The text must outlive the event's handling; SDL does not copy it.
inline SDL_Event textInputEvent(const char* text) {
    SDL_Event event{};
    event.type = SDL_EVENT_TEXT_INPUT;
    event.text.text = text;
    return event;
}

// The window's close button.
inline SDL_Event windowCloseEvent(SDL_WindowID window = 0) {
    SDL_Event event{};
    event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    event.window.windowID = window;
    return event;
}

// SDL's quit event, as a stop by signal makes it.
inline SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    return event;
}

}  // namespace qzt::test
