// The plain output through SDL's 2D renderer: no shader filters, only nearest
// or bilinear scaling, for machines without OpenGL 3.3 and for "--renderer sdl".
#pragma once

#include "render/presenter.h"

#include <SDL3/SDL_render.h>

#include <vector>

namespace qzt {

class SdlPresenter final : public Presenter {
public:
    // Takes the renderer over; the window stays the caller's.
    SdlPresenter(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlPresenter() override;

    int kind() const override { return kSdlRenderer; }
    std::string info() const override;

    void imguiInit() override;
    void imguiShutdown() override;
    void imguiNewFrame() override;

    void setFrame(const uint16_t* pixels, int width, int height) override;
    void clearFrame() override;
    bool setDisplay(const DisplaySettings& settings, std::string* err) override;
    void present(bool drawUi, SDL_Surface** shot) override;
    void windowToFrame(float wx, float wy, float* fx, float* fy) const override;

    // How often a frame went to the texture and a picture to the window.
    uint64_t uploadCount() const { return uploads_; }
    uint64_t presentCount() const { return presents_; }

private:
    void applyScaleMode();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    std::vector<uint16_t> frameCopy_;
    uint64_t uploads_ = 0;
    uint64_t presents_ = 0;
};

}  // namespace qzt
