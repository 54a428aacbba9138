// Proves the set-up: every library the engine needs links and answers, and an
// OpenGL 3.3 compatibility context opens headless and draws one ImGui frame.
#include <SDL3/SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl3.h>
#include <libunshield.h>
#include <stb/stb_image.h>
#include <zlib.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "kit/leak_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qzt::deps_smoke_test {
namespace {

TEST(DependencySmoke, LibrariesLinkAndAnswer) {
    FT_Library ft = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&ft), 0);
    FT_Done_FreeType(ft);

    // The lookup returns null when the linked libavcodec was built without this decoder, so this
    // tests how the library was configured as well as whether it links.
    EXPECT_NE(avcodec_find_decoder(AV_CODEC_ID_INDEO5), nullptr) << "the Indeo 5 decoder must be there";
    EXPECT_NE(av_find_input_format("avi"), nullptr);
    EXPECT_GT(swscale_version(), 0u);

    // Level 0 keeps libunshield quiet, since the next call is meant to fail on a missing file.
    unshield_set_log_level(0);
    EXPECT_EQ(unshield_open("/nonexistent/data1.cab"), nullptr);

    // A 1x1 PNG made on the spot, so stb_image's PNG decoding is exercised.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
        0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
        0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA output; n receives the number of channels in the file itself.
    unsigned char* pixels = stbi_load_from_memory(png, sizeof png, &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    stbi_image_free(pixels);

    EXPECT_NE(zlibVersion(), nullptr);
}

TEST(DependencySmoke, OpenGlContextDrawsAnImGuiFrame) {
    // Declared first so that it is destroyed last, after everything below has been shut down. Only
    // its lifetime matters, hence maybe_unused.
    [[maybe_unused]] test::ScopedLeakCheckOff mesaLeaks;
    // The offscreen driver gives OpenGL through EGL without any display.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    // Has to come after the hint, because the video driver is chosen here.
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    // These attributes apply to windows and contexts created later, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("smoke", 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    ASSERT_NE(gl, nullptr) << SDL_GetError();
    int major = 0, minor = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    // The driver may give a newer version than asked for: 3.3 becomes 33 and passes, as does 4.6
    // as 46, while 3.2 fails.
    EXPECT_GE(major * 10 + minor, 33);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Without a file name ImGui neither reads nor writes its settings file in the working
    // directory.
    ImGui::GetIO().IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(window, gl));
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
    // A new window is measured in its first frame and drawn from the second.
    for (int frame = 0; frame < 2; ++frame) {
        // Both backends prepare their part before ImGui::NewFrame, which uses the window size and
        // input they supply.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
        ImGui::Begin("smoke");
        ImGui::TextUnformatted("Borkwin");
        ImGui::End();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }
    // The draw data stays valid until the next NewFrame, so this looks at the second frame.
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);

    // Shut down in reverse order: the renderer backend still needs the OpenGL context to delete
    // its objects, and both backends need the ImGui context.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DestroyContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace qzt::deps_smoke_test
