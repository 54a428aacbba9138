/*
 * Opens real OpenGL windows and checks what the presenter draws by reading the picture back. A
 * test opens a window, hands over shader files if a filter needs them, sets a frame and a display
 * choice, then presents and compares the returned shot with the frame at its expected place and
 * scale. Counters and chain pointers show what was reused, which the picture alone could not tell.
 * The fixture owns window and presenter as a pair and open() replaces both, so the frame, settings
 * and shader files have to be given again after it.
 */
#include "render/gl_presenter.h"

#include "kit/frame_pictures.h"
#include "kit/png_writer.h"
#include "kit/test_shaders.h"
#include "kit/test_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace qzt::gl_presenter_test {
namespace {

using test::fileTable;
using test::patternFrame;
using test::upscaleMismatches;

// Frees the surface that present() hands out, also when a failed ASSERT leaves the test early.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_DestroySurface(s); }
};
using Shot = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The defaults are the plain case: no CRT filter, no debanding, whole-number scaling. A test names
// only what it varies.
DisplaySettings settings(std::string filter, std::string crt = "off", bool deband = false, bool integer = true) {
    return {std::move(filter), std::move(crt), deband, integer};
}

// Copy shaders under the real filters' paths, and a lookup picture for the hqx passes.
ShaderFileLookup filterFiles() {
    // One opaque black pixel is enough: the picture has to decode for the chain to build, but the
    // copy shaders do not sample it.
    const std::vector<uint8_t> lut = test::pngRgba(1, 1, std::vector<uint8_t>{0, 0, 0, 255});
    std::map<std::string, std::string> files;
    for (const char* path : {"xbrz/shaders/xbrz-freescale.glsl", "hqx/shader-files/hqx-pass1.glsl",
                             "hqx/shader-files/hqx-pass2.glsl", "misc/shaders/deband.glsl",
                             "scalefx/shaders/scalefx-pass0.glsl", "scalefx/shaders/scalefx-pass1.glsl",
                             "scalefx/shaders/scalefx-pass2.glsl", "scalefx/shaders/scalefx-pass3.glsl",
                             "scalefx/shaders/scalefx-pass4.glsl"})
        files[path] = test::copyShader();
    // The table holds strings, so the PNG travels as one. Building it from iterators keeps the
    // zero bytes, where a C string would end at the first.
    files["hqx/resources/hq2x.png"] = std::string(lut.begin(), lut.end());
    return fileTable(std::move(files));
}

class GlPresenterTest : public testing::Test {
protected:
    void open(int w, int h) {
        // The presenter was made from the old window and goes first; the window must outlive it.
        presenter.reset();
        window.reset();
        window = std::make_unique<test::TestWindow>(w, h, SDL_WINDOW_OPENGL);
        ASSERT_TRUE(*window) << SDL_GetError();
        std::string err;
        presenter = GlPresenter::create(window->get(), &err);
        ASSERT_NE(presenter, nullptr) << err;
    }

    Shot shoot() {
        SDL_Surface* shot = nullptr;
        presenter->present(false, &shot);
        EXPECT_NE(shot, nullptr);
        // The caller owns the surface from here on. A null shot becomes an empty pointer, which
        // the tests check before reading pixels.
        return Shot(shot);
    }

    void TearDown() override {
        presenter.reset();
        window.reset();
    }

    // Declared before the presenter, so that plain member destruction, which runs backwards, would
    // also end the presenter first.
    std::unique_ptr<test::TestWindow> window;
    std::unique_ptr<GlPresenter> presenter;
};

TEST_F(GlPresenterTest, ShowsTheFrameUprightScaledAndCentred) {
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    struct Case {
        int w, h;
        // The picture's top left corner in the window, and its scale. At 1920x1080 the doubled
        // frame is 1280x960, so x = (1920 - 1280) / 2 = 320 and y = 60. At 1278x951 the corner is
        // outside: -2 / 2 = -1, and -9 / 2 is cut to -4.
        int x, y, scale;
    } cases[] = {{1280, 960, 0, 0, 2}, {1920, 1080, 320, 60, 2}, {1278, 951, -1, -4, 2}};  // the last cropped
    for (const Case& c : cases) {
        open(c.w, c.h);
        presenter->setFrame(frame.data(), 640, 480);
        Shot shot = shoot();
        ASSERT_NE(shot, nullptr);
        // On a little-endian machine the bytes of a pixel lie as red, green, blue, alpha.
        EXPECT_EQ(shot->format, SDL_PIXELFORMAT_ABGR8888);
        EXPECT_EQ(shot->w, c.w);
        EXPECT_EQ(shot->h, c.h);
        EXPECT_EQ(upscaleMismatches(shot.get(), frame, 640, 480, c.x, c.y, c.scale), 0) << c.w << "x" << c.h;
        EXPECT_FALSE(presenter->lastBlitLinear());
        // Each case has a presenter of its own, so the count starts again from 0.
        EXPECT_EQ(presenter->frameCounter(), 1u);
    }
}

TEST_F(GlPresenterTest, SmoothScalesBilinearly) {
    open(1280, 960);
    const std::vector<uint16_t> frame = test::splitFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    // The frame is set once for both choices, so the sampling has to follow setDisplay() alone.
    for (const char* filter : {"original", "smooth"}) {
        ASSERT_TRUE(presenter->setDisplay(settings(filter), nullptr));
        Shot shot = shoot();
        ASSERT_NE(shot, nullptr);
        // Column 639 has its centre at 639.5 / 2 = 319.75 in frame pixels. Nearest sampling takes
        // black column 319; bilinear sampling adds a quarter of white column 320, which gives
        // about 64.
        const uint8_t edge = test::shotPixel(shot.get(), 639, 480)[0];
        if (std::string(filter) == "smooth")
            EXPECT_TRUE(edge > 5 && edge < 250) << int(edge);
        else
            EXPECT_LE(edge, 5);
    }
}

TEST_F(GlPresenterTest, WithoutAFrameOnlyBlackIsShown) {
    open(800, 600);
    Shot shot = shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(upscaleMismatches(shot.get(), std::vector<uint16_t>(640 * 480), 640, 480, 0, 0, 1), 0);
    EXPECT_EQ(test::shotPixel(shot.get(), 0, 0)[3], 255);
    EXPECT_EQ(presenter->frameCounter(), 0u);
    // With no frame the rectangle is laid out for 640x480: it fits once into 800x600, leaving (800
    // - 640) / 2 = 80 and (600 - 480) / 2 = 60.
    EXPECT_EQ(presenter->outRect(), (OutRect{80, 60, 640, 480}));
}

TEST_F(GlPresenterTest, UnchangedFramesAndIdlePicturesCostNothing) {
    open(640, 480);
    std::vector<uint16_t> frame = patternFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    // The same pixels again: this must lead to neither an upload nor a present.
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    EXPECT_EQ(presenter->uploadCount(), 1u);
    EXPECT_EQ(presenter->presentCount(), 1u);
    presenter->invalidate();  // what was drawn over the picture has gone
    presenter->present(false, nullptr);
    presenter->present(false, nullptr);
    // invalidate() is good for one redraw from the texture already there, so of the two calls just
    // one counts.
    EXPECT_EQ(presenter->uploadCount(), 1u);
    EXPECT_EQ(presenter->presentCount(), 2u);

    // The buffer's address and size stay the same, so the change can be noticed only in the
    // contents. Flipping all bits makes sure the pixel differs.
    frame[0] ^= 0xFFFF;
    presenter->setFrame(frame.data(), 640, 480);
    Shot shot = shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(upscaleMismatches(shot.get(), frame, 640, 480, 0, 0, 1), 0) << "the same size is updated in place";
    EXPECT_EQ(presenter->uploadCount(), 2u);

    const std::vector<uint16_t> small = patternFrame(320, 240);
    presenter->setFrame(small.data(), 320, 240);
    shot = shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(upscaleMismatches(shot.get(), small, 320, 240, 0, 0, 2), 0) << "a new size is a new texture";
}

TEST_F(GlPresenterTest, MapsWindowPositionsToTheFrame) {
    open(1920, 1080);
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    presenter->present(false, nullptr);
    // The doubled picture starts at 320,60, so 961 maps to (961 - 320) / 2 = 320.5. Positions
    // beside the picture are not clamped: the window's corner gives -160,-30.
    struct Case {
        float wx, wy, fx, fy;
    } cases[] = {{320, 60, 0, 0}, {1600, 1020, 640, 480}, {0, 0, -160, -30}, {961, 541, 320.5f, 240.5f}};
    for (const Case& c : cases) {
        float fx = 0, fy = 0;
        presenter->windowToFrame(c.wx, c.wy, &fx, &fy);
        EXPECT_FLOAT_EQ(fx, c.fx) << c.wx;
        EXPECT_FLOAT_EQ(fy, c.fy) << c.wy;
    }
}

TEST_F(GlPresenterTest, AFailingFilterFallsBackToThePlainPicture) {
    open(1280, 960);
    // With an empty table each shader lookup fails, so a choice that needs a shader cannot be
    // built.
    presenter->setShaderFiles(fileTable({}));
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    std::string err;
    EXPECT_FALSE(presenter->setDisplay(settings("xbrz"), &err));
    EXPECT_EQ(err, "xbrz/shaders/xbrz-freescale.glsl nicht eingebettet");
    EXPECT_FALSE(presenter->setDisplay(settings("xbrz"), &err));
    EXPECT_EQ(err, "Shader konnte nicht übersetzt werden") << "a failed key is not built again";
    // The refused choice is still reported as the current one; only the drawing falls back.
    EXPECT_EQ(presenter->display(), settings("xbrz"));
    EXPECT_EQ(presenter->current(), nullptr);
    Shot shot = shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(upscaleMismatches(shot.get(), frame, 640, 480, 0, 0, 2), 0);

    // Another choice has a key of its own, so it is tried and names its own missing file.
    EXPECT_FALSE(presenter->setDisplay(settings("original", "lottes"), &err));
    EXPECT_EQ(err, "crt/shaders/crt-lottes.glsl nicht eingebettet");
    // Bilinear scaling needs no shader file and works even with the empty table.
    EXPECT_TRUE(presenter->setDisplay(settings("smooth"), &err));
}

TEST_F(GlPresenterTest, ChainsRunAndTheFinalBlitSamplesAsTheChoiceAsks) {
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    struct Case {
        DisplaySettings display;
        int winW, winH;
        int outW, outH;   // the last pass's output
        // Filter output that already has the size of the output rectangle is copied with nearest
        // sampling, any other size is blended: scalefx makes 1920x1440, which must shrink to
        // 1280x960. With debanding alone the scaler decides instead, so "original" stays nearest
        // although 640x480 is enlarged.
        bool linearBlit;  // the final blit's sampling
    } cases[] = {
        {settings("hq2x"), 1280, 960, 1280, 960, false},  // output = outRect: copied 1:1
        {settings("hq2x", "off", false, false), 1920, 1080, 1280, 960, true},
        {settings("xbrz", "off", false, false), 1920, 1080, 1440, 1080, false},
        {settings("original", "off", true), 1920, 1080, 640, 480, false},  // debanding alone
        {settings("smooth", "off", true), 1920, 1080, 640, 480, true},
        {settings("scalefx"), 1280, 960, 1920, 1440, true},
    };
    for (const Case& c : cases) {
        open(c.winW, c.winH);
        // Must come before setDisplay(), which looks the files up while building the chain.
        presenter->setShaderFiles(filterFiles());
        presenter->setFrame(frame.data(), 640, 480);
        std::string err;
        ASSERT_TRUE(presenter->setDisplay(c.display, &err)) << err;
        ASSERT_NE(presenter->current(), nullptr);
        // The passes get their sizes when the chain runs, so a picture is made before they are
        // read.
        Shot shot = shoot();
        ASSERT_NE(shot, nullptr);
        const Pass& last = presenter->current()->passes.back();
        EXPECT_EQ(last.outWidth, c.outW) << c.display.filter;
        EXPECT_EQ(last.outHeight, c.outH) << c.display.filter;
        EXPECT_EQ(presenter->lastBlitLinear(), c.linearBlit) << c.display.filter;
    }
}

TEST_F(GlPresenterTest, AChainOfCopiesShowsTheFrameUnchanged) {
    open(1280, 960);
    presenter->setShaderFiles(filterFiles());
    const std::vector<uint16_t> frame = patternFrame(640, 480);
    presenter->setFrame(frame.data(), 640, 480);
    ASSERT_TRUE(presenter->setDisplay(settings("hq2x"), nullptr));
    Shot shot = shoot();
    ASSERT_NE(shot, nullptr);
    // The frame went through two passes and the final blit; a picture left flipped or shifted on
    // the way would show here.
    EXPECT_EQ(upscaleMismatches(shot.get(), frame, 640, 480, 0, 0, 2), 0);
}

TEST_F(GlPresenterTest, ChainsAreBuiltOncePerChoice) {
    open(640, 480);
    presenter->setShaderFiles(filterFiles());
    ASSERT_TRUE(presenter->setDisplay(settings("scalefx"), nullptr));
    // The presenter owns the chain. The address is kept to show later that the same object comes
    // back.
    const Chain* first = presenter->current();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->passes.size(), 5u);
    EXPECT_TRUE(first->passes[0].desc.floatFramebuffer);
    EXPECT_TRUE(first->passes[1].desc.floatFramebuffer);
    EXPECT_FALSE(first->passes[2].desc.floatFramebuffer);
    ASSERT_TRUE(presenter->setDisplay(settings("original"), nullptr));
    EXPECT_EQ(presenter->current(), nullptr);
    ASSERT_TRUE(presenter->setDisplay(settings("scalefx"), nullptr));
    EXPECT_EQ(presenter->current(), first);
    EXPECT_EQ(presenter->chainCount(), 1u);
    // Debanding alone is keyed by the scaler id too.
    ASSERT_TRUE(presenter->setDisplay(settings("original", "off", true), nullptr));
    ASSERT_TRUE(presenter->setDisplay(settings("smooth", "off", true), nullptr));
    // The scalefx chain and two debanding chains, which share a shader but differ in how the final
    // blit samples.
    EXPECT_EQ(presenter->chainCount(), 3u);
}

}  // namespace
}  // namespace qzt::gl_presenter_test
