// OpenGL output. The frame texture has no sampling parameters of its own: every
// draw binds one of the four sampler objects, so one texture can be read
// nearest by one pass and bilinearly by the next.
#include "render/gl_presenter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl3.h>

#include <cstdio>
#include <cstring>

namespace qzt {

namespace {

// Both stages in one file like the filters' shaders, so it goes through the same preparation.
constexpr char kBlitShader[] =
    "#version 130\n"
    "#if defined(VERTEX)\n"
    "in vec4 VertexCoord;\n"
    "in vec4 TexCoord;\n"
    "out vec2 uv;\n"
    "uniform mat4 MVPMatrix;\n"
    "void main() {\n"
    "    gl_Position = MVPMatrix * VertexCoord;\n"
    "    uv = TexCoord.xy;\n"
    "}\n"
    "#elif defined(FRAGMENT)\n"
    "in vec2 uv;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D Texture;\n"
    "void main() {\n"
    "    fragColor = vec4(texture(Texture, uv).rgb, 1.0);\n"
    "}\n"
    "#endif\n";

// VertexCoord (x, y, 0, 1), TexCoord (x, y, 0, 0), COLOR white, for the corners of a triangle strip.
constexpr float kQuad[4][12] = {
    {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1},
    {0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1},
    {1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1},
};
// Four corners of twelve 4-byte floats, 4 * 48 bytes. The stride below and the attribute offsets
// in create rely on this layout, so a changed vertex must change all of them.
static_assert(sizeof kQuad == 192);
constexpr GLsizei kQuadStride = 48;

// glGetString returns null on an error, which std::string must not be built from.
std::string glText(gl::Api& api, GLenum name) {
    const GLubyte* text = api.glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "?";
}

}  // namespace

GlPresenter::GlPresenter(SDL_Window* window, SDL_GLContext context, const gl::Api& api)
    : window_(window), context_(context), api_(api) {}

std::unique_ptr<GlPresenter> GlPresenter::create(SDL_Window* window, std::string* err) {
    // These attributes are read when the context is created, so they have to be set first. The
    // compatibility profile still accepts GLSL 1.30, which the blit shader and the ImGui backend
    // are given.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (err) *err = std::string("OpenGL 3.3: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);

    gl::Api api;
    const char* missing = nullptr;
    if (!api.load(&missing)) {
        if (err) *err = std::string("OpenGL: ") + (missing ? missing : "?") + " fehlt";
        // No presenter owns the context yet, so it is destroyed by hand. From the construction
        // below onwards the destructor does it, and later failures just return.
        SDL_GL_DestroyContext(context);
        return nullptr;
    }
    std::unique_ptr<GlPresenter> self(new GlPresenter(window, context, api));
    gl::Api& gl = self->api_;

    gl.glGenVertexArrays(1, &self->quadVao_);
    gl.glBindVertexArray(self->quadVao_);
    gl.glGenBuffers(1, &self->quadVbo_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, self->quadVbo_);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    // Attributes 0, 1 and 2 are position, texture coordinate and colour at byte offsets 0, 16 and
    // 32 of each corner. The vertex array records the buffer bound at this moment, so drawing
    // later needs only quadVao_. Programs drawn with it must use the same attribute numbers.
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        const auto offset = static_cast<uintptr_t>(attribute * 16);
        gl.glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, kQuadStride, reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(attribute);
    }
    gl.glBindVertexArray(0);

    const GLfloat black[4] = {0, 0, 0, 1};
    // Bit 1 of the index selects linear over nearest, bit 0 border over edge: 0 is nearest/edge, 1
    // nearest/border, 2 linear/edge, 3 linear/border. present picks 0 or 2 by number and the
    // chains receive the whole set, so the order must stay.
    for (int index = 0; index < 4; ++index) {
        GLuint& sampler = self->samplers_[index];
        const GLint filter = index >= 2 ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = index % 2 ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
        gl.glGenSamplers(1, &sampler);
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
        gl.glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, black);
    }

    std::string message;
    self->blitProgram_ = compileProgram(gl, prepareShader(kBlitShader), &message);
    if (!self->blitProgram_) {
        if (err) *err = "OpenGL: " + message;
        return nullptr;
    }
    self->blitMvp_ = gl.glGetUniformLocation(self->blitProgram_, "MVPMatrix");
    self->blitTexture_ = gl.glGetUniformLocation(self->blitProgram_, "Texture");
    gl.glGenTextures(1, &self->frameTexture_);

    // Swapping does not wait for the display's refresh, so present sets no pace of its own.
    SDL_GL_SetSwapInterval(0);
    self->infoText_ = "OpenGL " + glText(gl, GL_VERSION) + " – " + glText(gl, GL_RENDERER);
    self->setDisplay(DisplaySettings{}, nullptr);
    return self;
}

// Chains go first, while the context still exists: left to member destruction they would outlive
// it, since members die after this body. The zero checks cover a create that gave up halfway, for
// example before the frame texture was generated.
GlPresenter::~GlPresenter() {
    current_ = nullptr;
    chains_.clear();
    if (frameTexture_) api_.glDeleteTextures(1, &frameTexture_);
    if (blitProgram_) api_.glDeleteProgram(blitProgram_);
    if (quadVbo_) api_.glDeleteBuffers(1, &quadVbo_);
    if (quadVao_) api_.glDeleteVertexArrays(1, &quadVao_);
    for (GLuint& sampler : samplers_)
        if (sampler) api_.glDeleteSamplers(1, &sampler);
    SDL_GL_DestroyContext(context_);
}

// The ImGui context must exist already. The platform backend is set up before the renderer, and
// imguiShutdown undoes them in reverse.
void GlPresenter::imguiInit() {
    ImGui_ImplSDL3_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 130");
}

void GlPresenter::imguiShutdown() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
}

void GlPresenter::imguiNewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
}

void GlPresenter::setFrame(const uint16_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool sameSize = width == frameWidth_ && height == frameHeight_;
    // An unchanged picture costs a compare instead of an upload and leaves dirty_ alone, which
    // lets present skip the frame. After clearFrame the stored size is 0, so even an identical
    // picture is uploaded again.
    if (sameSize && frameCopy_.size() == count &&
        std::memcmp(frameCopy_.data(), pixels, count * sizeof(uint16_t)) == 0)
        return;
    api_.glBindTexture(GL_TEXTURE_2D, frameTexture_);
    // Rows are tightly packed 2-byte pixels. With the default alignment of 4, a 3 pixel wide row
    // of 6 bytes would be read as 8 and the picture would shear; the default is restored after the
    // upload.
    api_.glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    if (sameSize) {
        api_.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
    } else {
        api_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
        // Only level 0 is ever filled, so the texture has to be declared complete without mipmaps.
        api_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    api_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ++uploads_;
    frameCopy_.assign(pixels, pixels + count);
    frameWidth_ = width;
    frameHeight_ = height;
    dirty_ = true;
}

void GlPresenter::clearFrame() {
    frameWidth_ = frameHeight_ = 0;
    frameCopy_.clear();
    dirty_ = true;
}

bool GlPresenter::setDisplay(const DisplaySettings& settings, std::string* err) {
    display_ = settings;
    dirty_ = true;
    current_ = nullptr;

    bool linear = false;
    std::string message;
    const std::optional<PresetDesc> preset = buildChain(display_, &linear, &message);
    linearPlain_ = linear;
    smoothFinal_ = true;
    // An empty message means that no shader is needed, which is success; a filled one means that a
    // preset did not load.
    if (!preset) {
        if (!message.empty()) return fail(message, err);
        smoothFinal_ = linear;
        return true;
    }

    const FilterInfo* crt = findFilter(kCrt, display_.crt);
    const FilterInfo* scaler = findFilter(kScalers, display_.filter);
    const bool crtShader = crt && crt->preset;
    // Only debanding asked for a chain: its output still has to be scaled like the plain picture.
    if (!crtShader && !(scaler && scaler->preset)) smoothFinal_ = linear;

    // The key names what was compiled, such as "crt:lottes+deband" or "original+deband". The
    // prefix keeps CRT ids apart from scaler ids.
    std::string key = crtShader ? "crt:" + display_.crt : display_.filter;
    if (display_.deband) key += "+deband";

    if (auto found = chains_.find(key); found != chains_.end()) {
        if (!found->second) return fail("Shader konnte nicht übersetzt werden", err);
        current_ = found->second.get();
        return true;
    }
    std::unique_ptr<Chain> chain = Chain::build(api_, samplers_, *preset, &message, lookup_);
    Chain* built = chain.get();
    // A failed build is stored as null, so choosing the same filter again fails at once above
    // instead of compiling again.
    chains_.emplace(key, std::move(chain));
    if (!built) return fail(message, err);
    current_ = built;
    return true;
}

// Falls back to the plain picture, so output continues after a failure. The sampling flag is taken
// from the scaler again because buildChain may have reported the CRT row's: with "smooth" and a
// failing "lottes" the picture is still drawn bilinearly.
bool GlPresenter::fail(const std::string& message, std::string* err) {
    std::fprintf(stderr, "Bildfilter %s: %s\n", displayLabel(display_).c_str(), message.c_str());
    if (err) *err = message;
    linearPlain_ = smoothFinal_ = scalerLinear(display_);
    current_ = nullptr;
    return false;
}

void GlPresenter::present(bool drawUi, SDL_Surface** shot) {
    if (shot) *shot = nullptr;
    int ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(window_, &ww, &wh);
    // Skipping also leaves the swap and the frame counter out. A user interface or a screenshot
    // forces a full draw, as does a resized window.
    if (!drawUi && !shot && !dirty_ && ww == lastWidth_ && wh == lastHeight_) return;
    lastWidth_ = ww;
    lastHeight_ = wh;
    dirty_ = false;
    outRect_ = computeOutRect(ww, wh, frameWidth_ ? frameWidth_ : 640, frameHeight_ ? frameHeight_ : 480,
                              display_.integerScale);

    // The scissor test would clip even the clear, and blending, depth or culling left on by other
    // drawing would alter the passes.
    api_.glDisable(GL_SCISSOR_TEST);
    api_.glDisable(GL_BLEND);
    api_.glDisable(GL_DEPTH_TEST);
    api_.glDisable(GL_CULL_FACE);
    api_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api_.glViewport(0, 0, ww, wh);
    api_.glClearColor(0, 0, 0, 1);
    api_.glClear(GL_COLOR_BUFFER_BIT);

    if (frameWidth_ > 0 && outRect_.w > 0) {
        api_.glBindVertexArray(quadVao_);
        GLuint picture = frameTexture_;
        bool linear = linearPlain_;
        if (current_) {
            Chain::Output out;
            if (current_->run(frameTexture_, frameWidth_, frameHeight_, outRect_.w, outRect_.h, frameCounter_, &out)) {
                picture = out.texture;
                // A chain result that already has the output's size is copied pixel for pixel;
                // bilinear sampling is used only if it must still be scaled.
                linear = smoothFinal_ && (out.width != outRect_.w || out.height != outRect_.h);
            } else {
                // The plain picture is drawn in this same frame, and the chain is not tried again
                // until setDisplay selects it.
                current_ = nullptr;
            }
        }
        ++frameCounter_;
        api_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // OpenGL counts rows from the bottom.
        api_.glViewport(outRect_.x, wh - outRect_.y - outRect_.h, outRect_.w, outRect_.h);
        api_.glUseProgram(blitProgram_);
        api_.glUniformMatrix4fv(blitMvp_, 1, GL_FALSE, kMvpFlip.data());
        api_.glActiveTexture(GL_TEXTURE0);
        api_.glBindTexture(GL_TEXTURE_2D, picture);
        api_.glBindSampler(0, samplers_[linear ? 2 : 0]);
        api_.glUniform1i(blitTexture_, 0);
        api_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // A bound sampler overrides the parameters of any texture on its unit, so it must not stay
        // for later drawing.
        api_.glBindSampler(0, 0);
        api_.glUseProgram(0);
        api_.glBindVertexArray(0);
        api_.glViewport(0, 0, ww, wh);
        lastBlitLinear_ = linear;
    }

    // Without a user-interface layer there is nothing to draw.
    if (drawUi && ImGui::GetCurrentContext())
        if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);

    // Read before the swap, after which the back buffer's content is undefined. OpenGL delivers
    // the bottom row first, so rows are copied in reverse, using the surface's own pitch. The
    // caller gets the surface, or null if it could not be created.
    if (shot) {
        *shot = SDL_CreateSurface(ww, wh, SDL_PIXELFORMAT_ABGR8888);
        if (*shot && ww > 0 && wh > 0) {
            const size_t rowBytes = static_cast<size_t>(ww) * 4;
            std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(wh));
            api_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            api_.glReadPixels(0, 0, ww, wh, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            auto* target = static_cast<uint8_t*>((*shot)->pixels);
            for (int y = 0; y < wh; ++y)
                std::memcpy(target + static_cast<size_t>(y) * static_cast<size_t>((*shot)->pitch),
                            rows.data() + static_cast<size_t>(wh - 1 - y) * rowBytes, rowBytes);
        }
    }
    SDL_GL_SwapWindow(window_);
    ++presents_;
}

// Uses the rectangle of the last drawn present. With density 2, a rectangle at x 40 that is 1280
// wide and a 640 wide frame, wx 100 gives (200 - 40) * 640 / 1280 = 80. Nothing is clamped, so
// points in the black borders come out below 0 or beyond the frame.
void GlPresenter::windowToFrame(float wx, float wy, float* fx, float* fy) const {
    const float density = SDL_GetWindowPixelDensity(window_);
    const float px = wx * density, py = wy * density;
    const float frameW = static_cast<float>(frameWidth_ ? frameWidth_ : 640);
    const float frameH = static_cast<float>(frameHeight_ ? frameHeight_ : 480);
    if (fx) *fx = outRect_.w > 0 ? (px - static_cast<float>(outRect_.x)) * frameW / static_cast<float>(outRect_.w) : px;
    if (fy) *fy = outRect_.h > 0 ? (py - static_cast<float>(outRect_.y)) * frameH / static_cast<float>(outRect_.h) : py;
}

}  // namespace qzt
