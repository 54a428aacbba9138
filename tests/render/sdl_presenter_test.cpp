/*
 * Checks the presenter that draws through SDL_Renderer, the output used when OpenGL is not wanted
 * or not to be had. Tests set a frame and settings, present, and compare the picture read back
 * with the frame at its expected place and scale. This output has two ways of scaling, nearest and
 * bilinear; settings that need shaders are refused but still remembered. Counters tell whether a
 * call uploaded or presented anything.
 */
#include "render/sdl_presenter.h"

#include "kit/frame_pictures.h"
#include "kit/test_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace qzt::sdl_presenter_test {
namespace {

using test::patternFrame;
using test::upscaleMismatches;

// Lets a Shot own the surface that present() returns.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using Shot = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class SdlPresenterTest : public testing::Test {
protected:
    void open(int w, int h) {
        // Presenter first, then its window: the renderer inside must not outlive the window it
        // draws to.
        presenter.reset();
        window.reset();
        window = std::make_unique<test::TestWindow>(w, h, SDL_WindowFlags{0});
        ASSERT_TRUE(*window) << SDL_GetError();
        std::string err;
        std::unique_ptr<Presenter> made = Presenter::create(window->get(), false, &err);
        ASSERT_NE(made, nullptr) << err;
        // Checked before the cast below, because static_cast does not verify the type and would be
        // undefined for another kind of presenter.
        ASSERT_EQ(made->kind(), Presenter::kSdlRenderer);
        // release() gives up ownership without deleting, so the object has one owner throughout.
        presenter.reset(static_cast<SdlPresenter*>(made.release()));
    }

    Shot shoot() {
        SDL_Surface* shot = nullptr;
        presenter->present(false, &shot);
        EXPECT_NE(shot, nullptr);
        // EXPECT_NE lets the function run on, so a null shot must be kept from being read here.
        if (shot) {
            EXPECT_EQ(shot->format, SDL_PIXELFORMAT_ABGR8888);
        }
        return Shot(shot);
    }

    void TearDown() override {
        presenter.reset();
        window.reset();
    }

    std::unique_ptr<test::TestWindow> window;
    std::unique_ptr<SdlPresenter> presenter;
};

TEST_F(SdlPresenterTest, ShowsTheFrameScaledAndCentred) {
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    struct Case {
        int w, h;
        // Corner and scale of the picture. For 1278x951 the doubled frame is 2 pixels too wide and
        // 9 too high, so it starts at -1,-4 and is cut at the edges.
        int x, y, scale;
    } cases[] = {{1280, 960, 0, 0, 2},
                 {1920, 1080, 320, 60, 2},
                 {640, 480, 0, 0, 1},
                 {1278, 951, -1, -4, 2}};  // a few pixels short: cropped, not halved
    for (const Case& c : cases) {
        open(c.w, c.h);
        presenter->setFrame(frame.data(), 640, 480);
        Shot shot = shoot();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, c.w);
        EXPECT_EQ(shot->h, c.h);
        EXPECT_EQ(upscaleMismatches(shot.get(), frame, 640, 480, c.x, c.y, c.scale), 0) << c.w << "x" << c.h;
    }
}

TEST_F(SdlPresenterTest, UnchangedFramesAndIdlePicturesCostNothing) {
    open(1280, 960);
    std::vector<uint16_t> frame = patternFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    EXPECT_EQ(presenter->uploadCount(), 1u);
    EXPECT_EQ(presenter->presentCount(), 1u);
    // The frame has not changed, yet this call counts as a present; only calls without the
    // interface may be skipped.
    presenter->present(true, nullptr);  // the user interface always draws
    EXPECT_EQ(presenter->presentCount(), 2u);

    // The last pixel this time: a comparison that stops before the end of the frame would miss it.
    frame[640 * 480 - 1] ^= 0xFFFF;
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    EXPECT_EQ(presenter->uploadCount(), 2u);
    EXPECT_EQ(presenter->presentCount(), 3u);

    presenter->invalidate();  // what was drawn over the picture has gone
    presenter->present(false, nullptr);
    presenter->present(false, nullptr);
    // The redraw uses the texture already uploaded, and the second call finds nothing to do.
    EXPECT_EQ(presenter->uploadCount(), 2u);
    EXPECT_EQ(presenter->presentCount(), 4u);
}

TEST_F(SdlPresenterTest, ClearedFrameShowsBlackAndStillMapsTheMouse) {
    open(1920, 1080);
    // Not 640x480 on purpose: at 320x200 the picture would be scaled 5 times and start at 160,40,
    // so a size left over from the cleared frame would show in the rectangle below.
    const std::vector<uint16_t> frame = patternFrame(320, 200);
    presenter->setFrame(frame.data(), 320, 200);
    presenter->clearFrame();
    Shot shot = shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(upscaleMismatches(shot.get(), std::vector<uint16_t>(640 * 480), 640, 480, 0, 0, 1), 0);
    // After clearing, the layout is that of a 640x480 frame, doubled to 1280x960.
    EXPECT_EQ(presenter->outRect(), (OutRect{320, 60, 1280, 960}));

    // The mapping uses the same layout: the window's centre gives (960 - 320) / 2 = 320 and (540 -
    // 60) / 2 = 240, the middle of 640x480.
    struct Case {
        float wx, wy, fx, fy;
    } cases[] = {{320, 60, 0, 0}, {1600, 1020, 640, 480}, {0, 0, -160, -30}, {960, 540, 320, 240}};
    for (const Case& c : cases) {
        float fx = 0, fy = 0;
        presenter->windowToFrame(c.wx, c.wy, &fx, &fy);
        EXPECT_FLOAT_EQ(fx, c.fx) << c.wx;
        EXPECT_FLOAT_EQ(fy, c.fy) << c.wy;
    }
}

TEST_F(SdlPresenterTest, ShaderFiltersNeedOpenGl) {
    const std::vector<uint16_t> frame = test::splitFrame(640, 480);
    struct Case {
        DisplaySettings settings;
        // Unknown ids count as "original" and "off", so they succeed. Debanding is a shader as
        // well and is refused even with a plain scaler.
        bool ok;
        bool linear;
    } cases[] = {
        {{"original", "off", false, true}, true, false},
        {{"smooth", "off", false, true}, true, true},
        {{"unknown", "unknown", false, true}, true, false},
        {{"original", "lottes", false, true}, false, false},
        {{"smooth", "geom", false, true}, false, true},  // the scaling still follows the scaler
        {{"hq2x", "off", false, true}, false, false},
        {{"smooth", "off", true, true}, false, true},
    };
    // One presenter serves all cases, so the sampling has to switch both ways and a refusal must
    // not spoil the next choice.
    open(1280, 960);
    presenter->setFrame(frame.data(), 640, 480);
    for (const Case& c : cases) {
        // Success must leave the message alone, so it starts with text that can be recognised.
        std::string err = "before";
        EXPECT_EQ(presenter->setDisplay(c.settings, &err), c.ok) << c.settings.filter << "/" << c.settings.crt;
        EXPECT_EQ(err, c.ok ? "before" : "Bildfilter brauchen OpenGL 3.3");
        // A refused choice is kept too, just as it was given.
        EXPECT_EQ(presenter->display(), c.settings);
        Shot shot = shoot();
        ASSERT_NE(shot, nullptr);
        // Where black meets white in the doubled picture, bilinear scaling blends.
        const uint8_t edge = test::shotPixel(shot.get(), 639, 480)[0];
        // Blended, the pixel is three parts black and one part white, about 64; the wide limits
        // leave room for the renderer's rounding.
        if (c.linear)
            EXPECT_TRUE(edge > 5 && edge < 250) << int(edge);
        else
            EXPECT_LE(edge, 5);
    }
}

}  // namespace
}  // namespace qzt::sdl_presenter_test
