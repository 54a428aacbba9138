// The last station of every frame: shows the finished 640x480 RGB565 picture in
// the window, scaled and centred with black around it, draws the user interface
// over it and maps window positions back to frame coordinates. Two outputs sit
// behind this one interface: OpenGL with shader chains and SDL's 2D renderer.
#pragma once

#include "render/picture_filters.h"

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qzt {

// The picture's place in the window, in window pixels with the origin top-left.
struct OutRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

    bool operator==(const OutRect&) const = default;
};

// The largest whole scale of the frame that the window holds, where the
// window may be a few pixels short of it: at most a sixty-fourth of the scaled
// picture on either axis (20 by 15 pixels at 1280x960), as a window frame
// takes from a screen just as large. 0 when not even the frame's own size
// fits so, and for any size <= 0.
int wholeScale(int winW, int winH, int frameW, int frameH);

// Whole-number scaling when it fits at least once, else filling the window at
// the frame's aspect ratio; centred either way. A window a few pixels short of
// the scale crops the picture by them, half on each side (x or y below 0),
// rather than dropping to the scale below. All zero for any size <= 0.
OutRect computeOutRect(int winW, int winH, int frameW, int frameH, bool integer);

class Presenter {
public:
    static constexpr int kOpenGl = 0;
    static constexpr int kSdlRenderer = 1;

    // OpenGL when wanted and the window has it, else SDL's renderer. The reason
    // why OpenGL could not be used stays in err even when the plain renderer
    // took over; only a null result is a failure.
    static std::unique_ptr<Presenter> create(SDL_Window* window, bool wantGl, std::string* err);

    virtual ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    virtual int kind() const = 0;
    virtual std::string info() const = 0;

    virtual void imguiInit() = 0;
    virtual void imguiShutdown() = 0;
    virtual void imguiNewFrame() = 0;

    // Rows of width RGB565 values without padding. An unchanged frame is not uploaded again.
    virtual void setFrame(const uint16_t* pixels, int width, int height) = 0;
    virtual void clearFrame() = 0;
    // The settings are kept even when they cannot be applied as asked.
    virtual bool setDisplay(const DisplaySettings& settings, std::string* err) = 0;
    // With drawUi the user interface's draw data of this frame goes over the
    // picture. With shot the window's picture comes back as a new ABGR8888
    // surface (bytes R, G, B, A) that the caller owns, or null.
    virtual void present(bool drawUi, SDL_Surface** shot) = 0;
    // Not clamped: positions beside the picture map outside the frame.
    virtual void windowToFrame(float wx, float wy, float* fx, float* fy) const = 0;
    // The window's picture no longer shows what is due, though frame and
    // settings are unchanged (user interface drawn over it has gone): the
    // next present draws again.
    void invalidate() { dirty_ = true; }

    const DisplaySettings& display() const { return display_; }
    const OutRect& outRect() const { return outRect_; }

protected:
    Presenter() = default;

    DisplaySettings display_;
    OutRect outRect_;
    bool dirty_ = true;  // something changed since the last present
};

}  // namespace qzt
