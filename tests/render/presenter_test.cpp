#include "render/presenter.h"

#include "kit/test_window.h"

#include <gtest/gtest.h>

namespace qzt::presenter_test {
namespace {

TEST(ComputeOutRect, ScalesWholeOrFillsAndCentres) {
    struct Case {
        int winW, winH;
        bool integer;
        OutRect expected;
    } cases[] = {
        {1280, 960, true, {0, 0, 1280, 960}},
        {1920, 1080, true, {320, 60, 1280, 960}},
        {1920, 1080, false, {240, 0, 1440, 1080}},
        {600, 400, true, {33, 0, 533, 400}},     // fits not even once: filled, truncated
        {640, 1000, false, {0, 260, 640, 480}},  // relatively taller: the width rules
        {1280, 960, false, {0, 0, 1280, 960}},   // equal aspect
        {1280, 0, true, {0, 0, 0, 0}},           // minimised
        {0, 960, false, {0, 0, 0, 0}},
        {-5, 960, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const OutRect r = computeOutRect(c.winW, c.winH, 640, 480, c.integer);
        EXPECT_EQ(r, c.expected) << c.winW << "x" << c.winH << " integer=" << c.integer << " gave " << r.x << ","
                                 << r.y << "," << r.w << "," << r.h;
    }
    EXPECT_EQ(computeOutRect(1280, 960, 0, 480, true), OutRect{});
    // A window whose sides multiplied overflow 32 bits.
    EXPECT_EQ(computeOutRect(100000, 60000, 640, 480, false), (OutRect{10000, 0, 80000, 60000}));
}

// A window manager's frame takes a few pixels from a window as large as the
// screen: the picture keeps its scale and loses them evenly at its edges.
TEST(ComputeOutRect, AWindowAFewPixelsShortKeepsItsScaleAndCrops) {
    struct Case {
        int winW, winH;
        int scale;
        OutRect integer;  // the fill mode never crops
    } cases[] = {
        {1278, 960, 2, {-1, 0, 1280, 960}},      // a 1280x1024 screen with a 1-pixel border
        {1280, 951, 2, {0, -4, 1280, 960}},      // title bar and panel; an odd shortfall loses more below
        {1260, 945, 2, {-10, -7, 1280, 960}},    // a sixty-fourth short on both axes
        {1259, 960, 1, {309, 240, 640, 480}},    // one more pixel short is too many
        {1280, 944, 1, {320, 232, 640, 480}},
        {1366, 719, 1, {363, 119, 640, 480}},    // a 1366x768 screen: 2x is far out of reach
        {1900, 1440, 3, {-10, 0, 1920, 1440}},
        {630, 473, 1, {-5, -3, 640, 480}},       // the frame's own size, a little short
        {629, 480, 0, {0, 4, 629, 471}},         // too short even for that: filled
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeScale(c.winW, c.winH, 640, 480), c.scale) << c.winW << "x" << c.winH;
        const OutRect r = computeOutRect(c.winW, c.winH, 640, 480, true);
        EXPECT_EQ(r, c.integer) << c.winW << "x" << c.winH << " gave " << r.x << "," << r.y << "," << r.w << ","
                                << r.h;
        const OutRect fill = computeOutRect(c.winW, c.winH, 640, 480, false);
        EXPECT_TRUE(fill.x >= 0 && fill.y >= 0 && fill.x + fill.w <= c.winW && fill.y + fill.h <= c.winH)
            << c.winW << "x" << c.winH;
    }
    EXPECT_EQ(wholeScale(1280, 0, 640, 480), 0);
    EXPECT_EQ(wholeScale(1280, 960, 0, 480), 0);
}

TEST(PresenterCreate, ChoosesTheOutput) {
    struct Case {
        SDL_WindowFlags flags;
        bool wantGl;
        int kind;
    } cases[] = {
        {SDL_WINDOW_OPENGL, true, Presenter::kOpenGl},
        {SDL_WINDOW_OPENGL, false, Presenter::kSdlRenderer},
        {0, true, Presenter::kSdlRenderer},  // a window without OpenGL is never tried
    };
    for (const Case& c : cases) {
        test::TestWindow window(320, 240, c.flags);
        ASSERT_TRUE(window) << SDL_GetError();
        std::string err = "kept";
        std::unique_ptr<Presenter> presenter = Presenter::create(window.get(), c.wantGl, &err);
        ASSERT_NE(presenter, nullptr) << err;
        EXPECT_EQ(presenter->kind(), c.kind);
        EXPECT_EQ(err, "kept");
        const std::string info = presenter->info();
        EXPECT_EQ(info.rfind(c.kind == Presenter::kOpenGl ? "OpenGL " : "SDL_Renderer ", 0), 0u) << info;
        EXPECT_EQ(presenter->display(), DisplaySettings{});
    }
}

TEST(PresenterCreate, FallsBackToThePlainRendererWithoutAContext) {
    test::TestWindow window(320, 240, SDL_WINDOW_OPENGL);
    ASSERT_TRUE(window) << SDL_GetError();
    // No context can be made once the OpenGL library is gone.
    SDL_GL_UnloadLibrary();
    std::string err;
    std::unique_ptr<Presenter> presenter = Presenter::create(window.get(), true, &err);
    ASSERT_NE(presenter, nullptr) << err;
    EXPECT_EQ(presenter->kind(), Presenter::kSdlRenderer);
    EXPECT_EQ(err.rfind("OpenGL 3.3: ", 0), 0u) << err;
}

}  // namespace
}  // namespace qzt::presenter_test
