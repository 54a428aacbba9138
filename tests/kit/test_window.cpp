// Opening and closing SDL's video part around one hidden test window.
#include "kit/test_window.h"

namespace qzt::test {

TestWindow::TestWindow(int width, int height, SDL_WindowFlags flags) {
    if (!SDL_Init(SDL_INIT_VIDEO)) return;
    window_ = SDL_CreateWindow("test", width, height, flags | SDL_WINDOW_HIDDEN);
}

TestWindow::~TestWindow() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace qzt::test
