// The choice between the two outputs and the placement rule they share.
#include "render/presenter.h"

#include "render/gl_presenter.h"
#include "render/sdl_presenter.h"

#include <algorithm>

namespace qzt {

namespace {

constexpr int64_t kCropShare = 64;  // of the scaled picture, the most a window may be short

}  // namespace

int wholeScale(int winW, int winH, int frameW, int frameH) {
    if (winW <= 0 || winH <= 0 || frameW <= 0 || frameH <= 0) return 0;
    // Short by at most scaled / kCropShare: scaled * (kCropShare - 1) <= window * kCropShare.
    const auto largest = [](int window, int frame) {
        return window * kCropShare / (frame * (kCropShare - 1));
    };
    return static_cast<int>(std::min(largest(winW, frameW), largest(winH, frameH)));
}

OutRect computeOutRect(int winW, int winH, int frameW, int frameH, bool integer) {
    if (winW <= 0 || winH <= 0 || frameW <= 0 || frameH <= 0) return {};
    const int k = wholeScale(winW, winH, frameW, frameH);
    int64_t w = 0, h = 0;
    if (integer && k >= 1) {
        w = static_cast<int64_t>(frameW) * k;
        h = static_cast<int64_t>(frameH) * k;
    } else if (static_cast<int64_t>(winW) * frameH > static_cast<int64_t>(winH) * frameW) {
        h = winH;
        w = static_cast<int64_t>(winH) * frameW / frameH;
    } else {
        w = winW;
        h = static_cast<int64_t>(winW) * frameH / frameW;
    }
    // Neither reaches past the window by more than a sixty-fourth of itself,
    // so the narrowing cannot lose anything.
    OutRect out;
    out.w = static_cast<int32_t>(w);
    out.h = static_cast<int32_t>(h);
    out.x = static_cast<int32_t>((winW - w) / 2);
    out.y = static_cast<int32_t>((winH - h) / 2);
    return out;
}

std::unique_ptr<Presenter> Presenter::create(SDL_Window* window, bool wantGl, std::string* err) {
    if (wantGl && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        if (std::unique_ptr<GlPresenter> gl = GlPresenter::create(window, err)) {
            gl->setDisplay(DisplaySettings{}, nullptr);
            return gl;
        }
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr)) {
        auto plain = std::make_unique<SdlPresenter>(window, renderer);
        plain->setDisplay(DisplaySettings{}, nullptr);
        return plain;
    }
    if (err) {
        if (!err->empty()) *err += "; ";
        *err += std::string("SDL_Renderer: ") + SDL_GetError();
    }
    return nullptr;
}

}  // namespace qzt
