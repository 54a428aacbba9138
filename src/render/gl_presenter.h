// The OpenGL 3.3 output: uploads the RGB565 frame into a texture, runs it
// through the chosen filter's shader chain when there is one and blits the
// result into the output rectangle. One compiled chain is kept per filter
// choice, so switching back and forth does not compile again.
#pragma once

#include "render/gl_functions.h"
#include "render/presenter.h"
#include "render/shader_chain.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qzt {

class GlPresenter final : public Presenter {
public:
    // Null with the reason in err ("OpenGL 3.3: …", "OpenGL: <name> fehlt" or
    // "OpenGL: " and the blit shader's log); nothing is left behind then.
    static std::unique_ptr<GlPresenter> create(SDL_Window* window, std::string* err);
    ~GlPresenter() override;

    int kind() const override { return kOpenGl; }
    std::string info() const override { return infoText_; }

    void imguiInit() override;
    void imguiShutdown() override;
    void imguiNewFrame() override;

    void setFrame(const uint16_t* pixels, int width, int height) override;
    void clearFrame() override;
    bool setDisplay(const DisplaySettings& settings, std::string* err) override;
    void present(bool drawUi, SDL_Surface** shot) override;
    void windowToFrame(float wx, float wy, float* fx, float* fy) const override;

    // Where chains take their shader files and lookup pictures; the embedded
    // files unless a test hands in its own. Chains built before keep theirs.
    void setShaderFiles(ShaderFileLookup lookup) { lookup_ = std::move(lookup); }

    // The context's table, samplers and unit quad, for running chains outside present.
    gl::Api& api() { return api_; }
    const SamplerSet& samplers() const { return samplers_; }
    GLuint quadVao() const { return quadVao_; }

    const Chain* current() const { return current_; }
    size_t chainCount() const { return chains_.size(); }
    uint32_t frameCounter() const { return frameCounter_; }
    uint64_t uploadCount() const { return uploads_; }
    uint64_t presentCount() const { return presents_; }
    // Whether the last present blitted its picture with bilinear sampling.
    bool lastBlitLinear() const { return lastBlitLinear_; }

private:
    GlPresenter(SDL_Window* window, SDL_GLContext context, const gl::Api& api);

    bool fail(const std::string& message, std::string* err);

    SDL_Window* window_;
    SDL_GLContext context_;
    gl::Api api_;
    SamplerSet samplers_{};
    GLuint quadVao_ = 0;
    GLuint quadVbo_ = 0;
    GLuint blitProgram_ = 0;
    GLuint frameTexture_ = 0;
    GLint blitMvp_ = -1;
    GLint blitTexture_ = -1;
    std::map<std::string, std::unique_ptr<Chain>> chains_;
    Chain* current_ = nullptr;
    bool linearPlain_ = false;
    bool smoothFinal_ = true;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    std::vector<uint16_t> frameCopy_;
    uint32_t frameCounter_ = 0;
    std::string infoText_;
    ShaderFileLookup lookup_ = embeddedFile;
    uint64_t uploads_ = 0;
    uint64_t presents_ = 0;
    bool lastBlitLinear_ = false;
};

}  // namespace qzt
