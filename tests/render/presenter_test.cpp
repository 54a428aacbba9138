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
