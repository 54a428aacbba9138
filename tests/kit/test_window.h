// A hidden SDL window on the offscreen video driver, with SDL's video part
// started for the test's lifetime; OpenGL comes through EGL on Mesa. Leak
// checking is off while it lives: Mesa leaves allocations behind on unload.
#pragma once

#include "kit/leak_check.h"

#include <SDL3/SDL.h>

namespace qzt::test {

class TestWindow {
public:
    TestWindow(int width, int height, SDL_WindowFlags flags);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    SDL_Window* get() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }

private:
    ScopedLeakCheckOff mesaLeaks_;  // first in, last out
    SDL_Window* window_ = nullptr;
};

}  // namespace qzt::test
