// SDL renderer output. Like the OpenGL one it skips unchanged frames and does
// not draw at all while nothing changed, so an idle picture costs nothing.
#include "render/sdl_presenter.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstring>

namespace qzt {

namespace {

// An entry that findFilter does not find counts as needing no shaders, so only a known filter with
// a preset, or debanding, makes setDisplay report failure.
bool needsShaders(const DisplaySettings& display) {
    const FilterInfo* scaler = findFilter(kScalers, display.filter);
    const FilterInfo* crt = findFilter(kCrt, display.crt);
    return (scaler && scaler->preset) || (crt && crt->preset) || display.deband;
}

}  // namespace

SdlPresenter::SdlPresenter(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

// The texture goes first: SDL_DestroyRenderer frees the textures of its renderer, so destroying
// one afterwards would touch freed memory.
SdlPresenter::~SdlPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

std::string SdlPresenter::info() const {
    const char* name = SDL_GetRendererName(renderer_);
    return std::string("SDL_Renderer ") + (name ? name : "?") + " (ohne Bildfilter)";
}

void SdlPresenter::imguiInit() {
    ImGui_ImplSDL3_InitForSDLRenderer(window_, renderer_);
    ImGui_ImplSDLRenderer3_Init(renderer_);
}

void SdlPresenter::imguiShutdown() {
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
}

void SdlPresenter::imguiNewFrame() {
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
}

// Scaling is a property of the texture, so it is set again for each new texture and on each change
// of settings. Both callers check that texture_ exists.
void SdlPresenter::applyScaleMode() {
    SDL_SetTextureScaleMode(texture_, scalerLinear(display_) ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
}

void SdlPresenter::setFrame(const uint16_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The size test comes before memcmp, which may only read as many values as the copy holds.
    // After clearFrame the stored size is 0 by 0, so even the same picture is uploaded again.
    if (width == frameWidth_ && height == frameHeight_ && frameCopy_.size() == count &&
        std::memcmp(frameCopy_.data(), pixels, count * sizeof(uint16_t)) == 0)
        return;
    if (width != frameWidth_ || height != frameHeight_ || !texture_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) {
            // The old texture is gone, so the stored copy goes too; otherwise the next equal frame
            // would be taken for one already uploaded.
            clearFrame();
            return;
        }
        applyScaleMode();
    }
    // The pitch counts bytes, two per RGB565 value: 1280 for a row of 640.
    SDL_UpdateTexture(texture_, nullptr, pixels, width * 2);
    ++uploads_;
    frameCopy_.assign(pixels, pixels + count);
    frameWidth_ = width;
    frameHeight_ = height;
    dirty_ = true;
}

// The texture stays allocated, but a width of 0 keeps present from drawing it and makes the next
// setFrame create a new one.
void SdlPresenter::clearFrame() {
    frameWidth_ = frameHeight_ = 0;
    frameCopy_.clear();
    dirty_ = true;
}

bool SdlPresenter::setDisplay(const DisplaySettings& settings, std::string* err) {
    display_ = settings;
    dirty_ = true;
    if (texture_) applyScaleMode();
    if (!needsShaders(display_)) return true;
    if (err) *err = "Bildfilter brauchen OpenGL 3.3";
    return false;
}

void SdlPresenter::present(bool drawUi, SDL_Surface** shot) {
    if (shot) *shot = nullptr;
    int ow = 0, oh = 0;
    SDL_GetRenderOutputSize(renderer_, &ow, &oh);
    // A resize needs no invalidate call, as the output size is compared here. The user interface
    // and a requested shot force a full draw.
    if (!drawUi && !shot && !dirty_ && ow == lastWidth_ && oh == lastHeight_) return;
    lastWidth_ = ow;
    lastHeight_ = oh;
    dirty_ = false;
    // Without a frame 640x480 stands in, so windowToFrame still has a rectangle to work with.
    outRect_ = computeOutRect(ow, oh, frameWidth_ ? frameWidth_ : 640, frameHeight_ ? frameHeight_ : 480,
                              display_.integerScale);

    // The frame is opaque: where it covers the whole output a black clear
    // under it would be painted over at once, at the cost of a full fill.
    const bool frameCovers = texture_ && frameWidth_ > 0 && outRect_.x <= 0 && outRect_.y <= 0 &&
                             outRect_.x + outRect_.w >= ow && outRect_.y + outRect_.h >= oh;
    // A cropped picture covers too: 640x480 at scale 2 in a 1270x950 output starts at -5, -5 and
    // reaches 1275, 955.
    if (!frameCovers) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (texture_ && frameWidth_ > 0) {
        const SDL_FRect dst{static_cast<float>(outRect_.x), static_cast<float>(outRect_.y),
                            static_cast<float>(outRect_.w), static_cast<float>(outRect_.h)};
        SDL_RenderTexture(renderer_, texture_, nullptr, &dst);
    }
    // Without a user-interface layer there is nothing to draw.
    if (drawUi && ImGui::GetCurrentContext()) {
        if (ImDrawData* data = ImGui::GetDrawData()) {
            SDL_SetRenderScale(renderer_, data->FramebufferScale.x, data->FramebufferScale.y);
            ImGui_ImplSDLRenderer3_RenderDrawData(data, renderer_);
            // Back to 1, since outRect_ is in output pixels and the next picture must not be
            // scaled twice.
            SDL_SetRenderScale(renderer_, 1.0f, 1.0f);
        }
    }
    if (shot) {
        // Read before SDL_RenderPresent, after which the back buffer's contents are no longer
        // defined.
        if (SDL_Surface* read = SDL_RenderReadPixels(renderer_, nullptr)) {
            *shot = SDL_ConvertSurface(read, SDL_PIXELFORMAT_ABGR8888);
            SDL_DestroySurface(read);
        }
    }
    SDL_RenderPresent(renderer_);
    ++presents_;
}

// Window coordinates become output pixels first, then frame positions. With a 1280x960 window, a
// 2560x1920 output filled by a 640x480 frame and wx 640, px is 1280 and fx 320. The rectangle is
// that of the last drawn present.
void SdlPresenter::windowToFrame(float wx, float wy, float* fx, float* fy) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRenderOutputSize(renderer_, &ow, &oh);
    float px = wx, py = wy;
    if (ww >= 1 && wh >= 1) {
        px = wx * static_cast<float>(ow) / static_cast<float>(ww);
        py = wy * static_cast<float>(oh) / static_cast<float>(wh);
    }
    const float frameW = static_cast<float>(frameWidth_ ? frameWidth_ : 640);
    const float frameH = static_cast<float>(frameHeight_ ? frameHeight_ : 480);
    // Before the first present the rectangle is empty; the position then passes through in output
    // pixels instead of being divided by zero.
    if (fx) *fx = outRect_.w >= 1 ? (px - static_cast<float>(outRect_.x)) * frameW / static_cast<float>(outRect_.w) : px;
    if (fy) *fy = outRect_.h >= 1 ? (py - static_cast<float>(outRect_.y)) * frameH / static_cast<float>(outRect_.h) : py;
}

}  // namespace qzt
