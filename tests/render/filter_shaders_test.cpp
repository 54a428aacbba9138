// Compiles every embedded shader file under Mesa and renders small pictures
// through the filter presets, each checked for a property that shows the
// filter at work. A small chain local to this test runs the passes the way the
// presenter's chain does: same pass sizes, inputs, samplers and uniforms.
// With QZT_FILTER_SHOTS set to a folder, every picture rendered is written
// there as a PNG, to be looked at.
#include "kit/filter_measures.h"
#include "kit/filter_pictures.h"
#include "kit/leak_check.h"
#include "render/embedded_shaders.h"
#include "render/shader_preset.h"
#include "render/shader_source.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace qzt::filter_shaders_test {
namespace {

using test::crispShare;
using test::edgeRows;
using test::edgeWidth;
using test::scanlineContrast;
using test::stepsPerRow;
using test::wobble;

// OpenGL 1.1's pointer types are taken from its prototypes in SDL's header,
// the one the presenter's entry points use: glcorearb.h, which names them,
// fails in a batch where SDL's header came first.
#define QZT_TEST_GL_FUNCTIONS(X)                                                                                  \
    X(decltype(&::glViewport), Viewport) X(decltype(&::glGenTextures), GenTextures)                               \
    X(decltype(&::glDeleteTextures), DeleteTextures) X(decltype(&::glBindTexture), BindTexture)                   \
    X(decltype(&::glTexImage2D), TexImage2D) X(decltype(&::glTexParameteri), TexParameteri)                       \
    X(decltype(&::glPixelStorei), PixelStorei) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                           \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                                 \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                                 \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                               \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLLINKPROGRAMPROC, LinkProgram)                       \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM1IPROC, Uniform1i)                           \
    X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM2FPROC, Uniform2f)                                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                          \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)     \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(decltype(&::glDrawArrays), DrawArrays) X(decltype(&::glReadPixels), ReadPixels)                             \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLBINDSAMPLERPROC, BindSampler)                                     \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri) X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)           \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)

// The function list is expanded twice, once to declare the pointers and once to load them, so a
// function added to the list gets both. The pointers are null until load() has run with a context
// current.
struct Gl {
#define QZT_DECLARE(type, name) type name = nullptr;
    QZT_TEST_GL_FUNCTIONS(QZT_DECLARE)
#undef QZT_DECLARE

    bool load(std::string* missing) {
// Viewport in the list becomes a lookup of "glViewport". Loading stops at the first name not
// found, which goes to the caller; the pointers after it stay null.
#define QZT_LOAD(type, name)                                                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                          \
    if (!name) {                                                                               \
        *missing = "gl" #name;                                                                 \
        return false;                                                                          \
    }
        QZT_TEST_GL_FUNCTIONS(QZT_LOAD)
#undef QZT_LOAD
        return true;
    }
};

// The 15 shader files the presets name.
constexpr const char* kShaderFiles[] = {
    "crt/shaders/crt-geom.glsl",
    "crt/shaders/crt-lottes.glsl",
    "fsr/shaders/fsr-pass0.glsl",
    "fsr/shaders/fsr-pass1.glsl",
    "hqx/shader-files/hqx-pass1.glsl",
    "hqx/shader-files/hqx-pass2.glsl",
    "interpolation/shaders/sharp-bilinear-simple.glsl",
    "misc/shaders/deband.glsl",
    "scalefx/shaders/scalefx-pass0.glsl",
    "scalefx/shaders/scalefx-pass1.glsl",
    "scalefx/shaders/scalefx-pass2.glsl",
    "scalefx/shaders/scalefx-pass3.glsl",
    "scalefx/shaders/scalefx-pass4.glsl",
    "xbr/shaders/xbr-lv2.glsl",
    "xbrz/shaders/xbrz-freescale.glsl",
};

// Plain scaling, nearest or bilinear by the pass's sampler: the baselines.
constexpr const char* kPlainPath = "test/plain.glsl";
// The version line directly follows the opening bracket, since GLSL lets nothing but blanks and
// comments stand before it. Alpha is forced to 1, so only the colours come from the frame.
constexpr const char* kPlainShader = R"(#version 130
#if defined(VERTEX)
uniform mat4 MVPMatrix;
in vec4 VertexCoord;
in vec4 TexCoord;
out vec2 vTexCoord;
void main() { gl_Position = MVPMatrix * VertexCoord; vTexCoord = TexCoord.xy; }
#elif defined(FRAGMENT)
uniform sampler2D Texture;
in vec2 vTexCoord;
out vec4 FragColor;
void main() { FragColor = vec4(texture(Texture, vTexCoord).rgb, 1.0); }
#endif
)";

// Lets the plain shader run through the same render() as the embedded ones, so that a baseline
// differs from a filter in its shader and not in the way it is drawn.
std::optional<std::string_view> shaderFile(std::string_view path) {
    if (path == kPlainPath) return std::string_view(kPlainShader);
    return embeddedFile(path);
}

using Picture = test::RgbaPicture;

// Stored column by column: x and y become 2x - 1 and 2y - 1, so the quad's 0..1 fills clip space
// -1..1. Texture row 0 is drawn to row 0 of the target, so the picture is not flipped from pass to
// pass and the frame's first row is also the first one read back.
constexpr float kMvp[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};

// -1 is what GL returns for a uniform the linked program does not have, so a negative entry means
// there is nothing to set.
struct TexRef {
    GLint texture = -1, textureSize = -1, inputSize = -1;
};

// One picture in the chain: the frame or a pass's output. It does not own its texture; render()
// deletes that through its own list. linear is the filtering wanted by the pass that takes this
// picture as its direct input, and it also holds when later passes read the picture by name.
struct Out {
    GLuint texture;
    int width, height;
    bool linear;
};

// The window, context, quad and samplers are made once and shared by the tests of the suite. The
// textures, programs and framebuffers of a picture live only within one render() call, so the
// tests do not depend on their order.
class FilterShaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Made before SDL starts and reset only after SDL_Quit, so its scope spans the whole life
        // of the window and the context.
        leakCheckOff_ = std::make_unique<test::ScopedLeakCheckOff>();
        // The hint has to be set before SDL_Init, which picks the video driver. The offscreen
        // driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        // SDL reads these attributes when it creates the window and the context, so they come
        // first. Version 3.3 brings sampler objects into core OpenGL, and render() relies on them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        window_ = SDL_CreateWindow("filters", 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        std::string missing;
        ASSERT_TRUE(gl_.load(&missing)) << missing;

        // The presenter's unit quad: VertexCoord, TexCoord and COLOR per vertex.
        const float quad[48] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1,
                                0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1};
        gl_.GenVertexArrays(1, &vao_);
        gl_.BindVertexArray(vao_);
        gl_.GenBuffers(1, &vbo_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Four vertices of 12 floats, in the order a triangle strip needs: (0,0), (1,0), (0,1),
        // (1,1).
        gl_.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) {
            // A vertex takes 48 bytes and each attribute 16, so TexCoord, attribute 1, starts at
            // byte 16. The numbers 0 to 2 must match the locations compile() binds by name.
            gl_.VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 48, reinterpret_cast<const void*>(uintptr_t(a * 16)));
            gl_.EnableVertexAttribArray(a);
        }
        gl_.GenSamplers(4, samplers_);
        const float black[4] = {0, 0, 0, 1};
        // The index is 2 for linear plus 1 for border: sampler 0 is nearest with clamped edges,
        // sampler 3 linear with a black border. render() works out the same sum when it picks one,
        // so the two must change together.
        for (int i = 0; i < 4; ++i) {
            const GLint filter = i >= 2 ? GL_LINEAR : GL_NEAREST;
            const GLint wrap = i % 2 ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
            gl_.SamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
            gl_.SamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
            gl_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wrap);
            gl_.SamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wrap);
            gl_.SamplerParameterfv(samplers_[i], GL_TEXTURE_BORDER_COLOR, black);
        }
    }

    static void TearDownTestSuite() {
        // GL objects can only be deleted while their context exists, so they go first, then the
        // context, the window and SDL itself. The tests for null cover a setup that stopped
        // halfway.
        if (context_) {
            gl_.DeleteSamplers(4, samplers_);
            gl_.DeleteBuffers(1, &vbo_);
            gl_.DeleteVertexArrays(1, &vao_);
            SDL_GL_DestroyContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        context_ = nullptr;
        window_ = nullptr;
        leakCheckOff_.reset();
    }

    void SetUp() override {
        // Without a context the entry points were never loaded, and a test would call through null
        // pointers.
        if (!context_) GTEST_SKIP() << "no OpenGL context";
    }

    // As the chain compiles a pass: 0 and the log on failure.
    static GLuint compile(const ShaderSource& source, std::string* log) {
        // Builds one stage and returns 0 on failure, after deleting the shader and writing the log
        // with the stage's name in front.
        auto stage = [&](GLenum kind, const std::string& text, const char* name) -> GLuint {
            const GLuint shader = gl_.CreateShader(kind);
            const char* str = text.c_str();
            gl_.ShaderSource(shader, 1, &str, nullptr);
            gl_.CompileShader(shader);
            GLint ok = 0;
            gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (ok) return shader;
            // Filled with zeros so that it is a valid, empty string even if the driver writes no
            // log. Longer logs are cut off at 2047 characters.
            char buffer[2048] = {};
            gl_.GetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
            *log = std::string(name) + buffer;
            gl_.DeleteShader(shader);
            return 0;
        };
        const GLuint vertex = stage(GL_VERTEX_SHADER, source.vertex, "Vertex: ");
        if (!vertex) return 0;
        const GLuint fragment = stage(GL_FRAGMENT_SHADER, source.fragment, "Fragment: ");
        if (!fragment) {
            // The vertex shader has already compiled here and belongs to no program yet, so it has
            // to be deleted by hand.
            gl_.DeleteShader(vertex);
            return 0;
        }
        const GLuint program = gl_.CreateProgram();
        gl_.AttachShader(program, vertex);
        gl_.AttachShader(program, fragment);
        // Locations take effect at link time, so they are bound before LinkProgram. Fixing them
        // lets a single vertex array serve every program; a name the shader does not use does no
        // harm.
        gl_.BindAttribLocation(program, 0, "VertexCoord");
        gl_.BindAttribLocation(program, 1, "TexCoord");
        gl_.BindAttribLocation(program, 2, "COLOR");
        gl_.LinkProgram(program);
        // The shaders are still attached, so this only marks them: GL frees them together with the
        // program. That way neither the success nor the failure path has to remember them.
        gl_.DeleteShader(vertex);
        gl_.DeleteShader(fragment);
        GLint ok = 0;
        gl_.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) return program;
        char buffer[2048] = {};
        gl_.GetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        *log = std::string("Link: ") + buffer;
        gl_.DeleteProgram(program);
        return 0;
    }

    // Empty both when the file is not embedded and when it does not parse. The parser's message is
    // dropped here; the embedded shader tests report it.
    static std::optional<PresetDesc> preset(std::string_view path) {
        const std::optional<std::string_view> text = embeddedFile(path);
        if (!text) return std::nullopt;
        return parsePreset(*text, path.substr(0, path.rfind('/')), nullptr);
    }

    // One pass of the plain shader at viewport size, sampling nearest or bilinear.
    static PresetDesc plain(bool linear) {
        PassDesc pass;
        pass.shader = kPlainPath;
        pass.filterLinear = linear;
        return {{pass}, {}, {}};
    }

    // Size of one axis of a pass. An unset type means the viewport for the last pass and the
    // previous size for the others: with scale 1, viewport 270 and previous size 120, a last pass
    // gets 270 and an earlier one 120.
    static int passSize(ScaleType type, float scale, bool last, int viewport, int prev) {
        double size = 0;
        // Here the scale is itself the size in pixels and multiplies nothing.
        if (type == ScaleType::kAbsolute) size = scale;
        else if (type == ScaleType::kViewport || (type == ScaleType::kUnset && last)) size = scale * viewport;
        else size = scale * prev;
        // Halves round away from zero, so 1.5 times 15 gives 23. The lower bound keeps a tiny
        // scale from asking for a texture of size 0, which could not be rendered to.
        return std::clamp(static_cast<int>(std::lround(size)), 1, 8192);
    }

    // Runs the preset over the frame for an output rectangle of the given size
    // and returns the last pass's output; empty on any failure, with a message.
    static Picture render(const PresetDesc& desc, const Surface565& frame, int viewWidth, int viewHeight,
                          const std::string& shotName = {}) {
        // Every GL object made below goes into one of these lists or into luts soon after it is
        // created, so that cleanUp can delete it whichever way the function is left.
        std::vector<GLuint> textures, framebuffers, programs;
        struct Lut {
            std::string name;
            GLuint texture;
            bool linear;
        };
        std::vector<Lut> luts;
        Picture result;
        // Called once on each way out. The framebuffer and the program are unbound first, because
        // GL puts off deleting a program that is still in use. The lookup textures join the others
        // here and are deleted with them.
        auto cleanUp = [&] {
            gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl_.UseProgram(0);
            for (GLuint p : programs) gl_.DeleteProgram(p);
            if (!framebuffers.empty()) gl_.DeleteFramebuffers(GLsizei(framebuffers.size()), framebuffers.data());
            for (const Lut& l : luts) textures.push_back(l.texture);
            if (!textures.empty()) gl_.DeleteTextures(GLsizei(textures.size()), textures.data());
        };

        // Lookup pictures are loaded once, before the passes, and offered to each pass under the
        // name the preset gives them.
        for (const LutDesc& lut : desc.luts) {
            const std::optional<std::string_view> png = embeddedFile(lut.path);
            int w = 0, h = 0, n = 0;
            unsigned char* pixels =
                png ? stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png->data()), int(png->size()), &w,
                                            &h, &n, 4)
                    : nullptr;
            if (!pixels) {
                ADD_FAILURE() << "LUT " << lut.path << " nicht lesbar";
                cleanUp();
                return {};
            }
            GLuint texture = 0;
            gl_.GenTextures(1, &texture);
            gl_.BindTexture(GL_TEXTURE_2D, texture);
            gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Only level 0 is uploaded. Without this limit GL would expect a full set of mipmaps
            // and treat the texture as incomplete under a filter that uses them.
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            stbi_image_free(pixels);
            luts.push_back({lut.name, texture, lut.linear});
        }

        // The frame as the presenter uploads it.
        GLuint frameTexture = 0;
        gl_.GenTextures(1, &frameTexture);
        textures.push_back(frameTexture);
        gl_.BindTexture(GL_TEXTURE_2D, frameTexture);
        // A row of 16-bit pixels is a multiple of 2 bytes but not always of 4. With the default
        // alignment of 4, a row of 33 pixels (66 bytes) would be taken as 68 bytes, and each
        // further row would start two bytes too late.
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, frame.width, frame.height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                       frame.pixels.data());
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

        // Entry 0 is the frame and entry n the output of the nth pass; the named inputs below
        // count on this. The preset must have at least one pass, since the frame takes its
        // filtering from the first.
        std::vector<Out> outs{{frameTexture, frame.width, frame.height, desc.passes[0].filterLinear}};
        gl_.BindVertexArray(vao_);
        for (size_t i = 0; i < desc.passes.size(); ++i) {
            const PassDesc& pass = desc.passes[i];
            const bool last = i + 1 == desc.passes.size();
            const std::optional<std::string_view> text = shaderFile(pass.shader);
            if (!text) {
                ADD_FAILURE() << pass.shader << " nicht eingebettet";
                cleanUp();
                return {};
            }
            const ShaderSource source = prepareShader(*text);
            std::string log;
            const GLuint program = compile(source, &log);
            if (!program) {
                ADD_FAILURE() << pass.shader << ": " << log;
                cleanUp();
                return {};
            }
            programs.push_back(program);
            gl_.UseProgram(program);
            // A value given in the preset wins over the default written in the shader. A parameter
            // the linked program does not use has no location and is skipped.
            for (const ShaderParam& param : source.params) {
                const GLint location = gl_.GetUniformLocation(program, param.name.c_str());
                const auto given = desc.params.find(param.name);
                if (location >= 0) gl_.Uniform1f(location, given != desc.params.end() ? given->second : param.value);
            }

            // A reference into outs, like source0 below: it holds only until the push_back at the
            // end of the loop, which may move the entries.
            const Out& prev = outs.back();
            const int width = passSize(pass.scaleTypeX, pass.scaleX, last, viewWidth, prev.width);
            const int height = passSize(pass.scaleTypeY, pass.scaleY, last, viewHeight, prev.height);
            GLuint texture = 0, framebuffer = 0;
            gl_.GenTextures(1, &texture);
            textures.push_back(texture);
            gl_.BindTexture(GL_TEXTURE_2D, texture);
            // The null pointer reserves storage without filling it. A float target keeps negative
            // values, values above 1 and steps finer than 1/255 for the next pass; RGBA8 would
            // clamp and round them.
            gl_.TexImage2D(GL_TEXTURE_2D, 0, pass.floatFramebuffer ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA,
                           pass.floatFramebuffer ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl_.GenFramebuffers(1, &framebuffer);
            framebuffers.push_back(framebuffer);
            gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                ADD_FAILURE() << "Framebuffer unvollständig (" << pass.shader << ")";
                cleanUp();
                return {};
            }
            // Passes may differ in size, so the viewport is set for each one. Left at the last
            // size, the quad would cover only a part of a larger target.
            gl_.Viewport(0, 0, width, height);

            // Looks up a uniform in this pass's program. The values below go to the program in
            // use, so UseProgram must have come before.
            auto uniform = [&](const std::string& name) { return gl_.GetUniformLocation(program, name.c_str()); };
            if (GLint l = uniform("MVPMatrix"); l >= 0) gl_.UniformMatrix4fv(l, 1, GL_FALSE, kMvp);
            if (GLint l = uniform("FrameDirection"); l >= 0) gl_.Uniform1i(l, 1);
            // A fixed frame number, so that a shader that changes over time draws the same picture
            // on each run.
            if (GLint l = uniform("FrameCount"); l >= 0) gl_.Uniform1i(l, 0);
            if (GLint l = uniform("OutputSize"); l >= 0) gl_.Uniform2f(l, float(width), float(height));

            // The next free texture unit of this pass. bind() puts the texture, its sampler and
            // the uniform on the same unit and then moves on.
            int unit = 0;
            auto bind = [&](GLint location, GLuint tex, int sampler) {
                gl_.ActiveTexture(GL_TEXTURE0 + unit);
                gl_.BindTexture(GL_TEXTURE_2D, tex);
                // A bound sampler object overrides the filter and wrap settings of the texture
                // itself, so these do not have to be changed on the texture for each pass that
                // reads it.
                gl_.BindSampler(unit, samplers_[sampler]);
                gl_.Uniform1i(location, unit);
                ++unit;
            };
            // Offers a picture under a prefix, such as OrigTexture, OrigTextureSize and
            // OrigInputSize. Both sizes are equal because the textures have no padding. A unit is
            // used up only if the shader really reads the texture, so trying many names costs
            // none. Filtering comes from the picture, wrapping from the pass that reads it.
            auto bindRef = [&](const std::string& prefix, const Out& o) {
                const TexRef ref{uniform(prefix + "Texture"), uniform(prefix + "TextureSize"),
                                 uniform(prefix + "InputSize")};
                if (ref.textureSize >= 0) gl_.Uniform2f(ref.textureSize, float(o.width), float(o.height));
                if (ref.inputSize >= 0) gl_.Uniform2f(ref.inputSize, float(o.width), float(o.height));
                if (ref.texture >= 0) bind(ref.texture, o.texture, (o.linear ? 2 : 0) + (pass.wrapBorder ? 1 : 0));
            };
            // The direct input, under the names without a prefix: the frame for the first pass,
            // later the output of the pass before.
            const Out& source0 = outs.back();
            if (GLint l = uniform("TextureSize"); l >= 0) gl_.Uniform2f(l, float(source0.width), float(source0.height));
            if (GLint l = uniform("InputSize"); l >= 0) gl_.Uniform2f(l, float(source0.width), float(source0.height));
            if (GLint l = uniform("Texture"); l >= 0)
                bind(l, source0.texture, (pass.filterLinear ? 2 : 0) + (pass.wrapBorder ? 1 : 0));
            bindRef("Orig", outs.front());
            // Counts backwards from the direct input. In the third pass outs holds the frame and
            // two outputs, so PassPrev1 is the second output, PassPrev2 the first and PassPrev3
            // the frame. Higher numbers stay at the frame instead of running off the list.
            for (int n = 1; n <= 16; ++n) {
                const int index = int(outs.size()) - n;
                bindRef("PassPrev" + std::to_string(n), outs[std::max(index, 0)]);
            }
            // Counts forwards: Pass1 is the output of the first pass. The current pass is not in
            // outs yet, so it cannot be given its own target as input.
            for (int n = 1; n <= 16 && n < int(outs.size()); ++n) bindRef("Pass" + std::to_string(n), outs[n]);
            // Lookup pictures use sampler 0 or 2, which clamp at the edge: the pass's border
            // setting does not apply to them.
            for (const Lut& lut : luts)
                if (GLint l = uniform(lut.name); l >= 0) bind(l, lut.texture, lut.linear ? 2 : 0);

            // The quad covers the whole viewport, so each pixel of the target is written and
            // nothing needs to be cleared first.
            gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // Takes the samplers off again, as they would otherwise override the settings of
            // whatever is bound to these units later. Counting down also leaves unit 0 active,
            // where the next pass creates its texture.
            while (unit > 0) {
                --unit;
                gl_.ActiveTexture(GL_TEXTURE0 + unit);
                gl_.BindSampler(unit, 0);
            }
            // The next pass's filtering is stored with the output it will read. The last pass has
            // no successor, and the test for last keeps the index within the list.
            outs.push_back({texture, width, height, last ? false : desc.passes[i + 1].filterLinear});
        }

        // The size is that of the last pass, which need not be the viewport: hq2x turns 160x120
        // into 320x240 whatever the rectangle.
        result.width = outs.back().width;
        result.height = outs.back().height;
        result.rgba.resize(static_cast<size_t>(result.width) * result.height * 4);
        gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads from the last pass's framebuffer, which is still bound. It must come before
        // cleanUp, which unbinds and deletes it.
        gl_.ReadPixels(0, 0, result.width, result.height, GL_RGBA, GL_UNSIGNED_BYTE, result.rgba.data());
        cleanUp();

        // Pictures rendered without a name, such as the plain baselines, are not written.
        if (const char* folder = std::getenv("QZT_FILTER_SHOTS"); folder && !shotName.empty()) {
            const std::string file = std::string(folder) + "/" + shotName + ".png";
            stbi_write_png(file.c_str(), result.width, result.height, 4, result.rgba.data(), result.width * 4);
        }
        return result;
    }

    static Picture render(std::string_view presetPath, const Surface565& frame, int viewWidth, int viewHeight,
                          const std::string& shotName = {}) {
        const std::optional<PresetDesc> desc = preset(presetPath);
        if (!desc) {
            ADD_FAILURE() << presetPath << " nicht eingebettet";
            return {};
        }
        return render(*desc, frame, viewWidth, viewHeight, shotName);
    }

    // Static because GoogleTest makes a new fixture object for each test, while these have to last
    // for the whole suite.
    static inline std::unique_ptr<test::ScopedLeakCheckOff> leakCheckOff_;
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    static inline Gl gl_;
    static inline GLuint vao_ = 0, vbo_ = 0;
    static inline GLuint samplers_[4] = {};
};

// Needs no picture, so a shader that fails to build is named here with its log. The check on the
// program is not fatal, and the remaining files are still tried.
TEST_F(FilterShaders, EveryStageCompilesAndLinks) {
    for (const char* path : kShaderFiles) {
        const std::optional<std::string_view> text = embeddedFile(path);
        ASSERT_TRUE(text) << path;
        std::string log;
        const GLuint program = compile(prepareShader(*text), &log);
        EXPECT_NE(program, 0u) << path << ": " << log;
        if (program) gl_.DeleteProgram(program);
    }
}

// The plain shader is measured as well, to show that the measure can tell the two apart: nearest
// passes the same limit, bilinear stays under half.
TEST_F(FilterShaders, SharpBilinearKeepsACheckerboardCrisp) {
    const Surface565 frame = test::checkerboard(32, 24);
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const Picture sharp = render("interpolation/sharp-bilinear-simple.glslp", frame, 32 * scale, 24 * scale,
                                     "sharp-checker-" + std::to_string(scale) + "x");
        ASSERT_EQ(sharp.width, 32 * scale);
        EXPECT_GT(crispShare(sharp), 0.99);
        EXPECT_GT(crispShare(render(plain(false), frame, 32 * scale, 24 * scale)), 0.99);
        EXPECT_LT(crispShare(render(plain(true), frame, 32 * scale, 24 * scale)), 0.5);
    }
}

TEST_F(FilterShaders, EdgeScalersStraightenAStaircase) {
    const struct {
        const char* preset;
        int scale;  // the filter's own factor; viewport-sized ones are shown at 3x
        bool antiAliased;  // mixes colours along the edge
    } filters[] = {
        {"xbr/xbr-lv2.glslp", 3, true},     {"xbrz/xbrz-freescale.glslp", 3, true}, {"hqx/hq2x.glslp", 2, true},
        {"hqx/hq4x.glslp", 4, true},        {"scalefx/scalefx.glslp", 3, false},
    };
    // Two slopes: steps one pixel wide and steps two pixels wide. The frame grows with them, to 32
    // and 48 pixels across.
    for (int run : {1, 2}) {
        const Surface565 frame = test::staircase(16 + 16 * run, 48, run);
        for (const auto& f : filters) {
            SCOPED_TRACE(std::string(f.preset) + ", slope 1:" + std::to_string(run));
            const int w = frame.width * f.scale, h = frame.height * f.scale;
            const std::string name = std::string(f.preset).substr(0, std::string(f.preset).find('/'));
            const Picture scaled = render(f.preset, frame, w, h, name + "-stairs-" + std::to_string(run));
            ASSERT_EQ(scaled.width, w);
            ASSERT_EQ(scaled.height, h);
            const Picture nearest = render(plain(false), frame, w, h);
            const Picture bilinear = render(plain(true), frame, w, h);
            // The limit for the filter is relative, so the baseline must first show a clear
            // staircase. With a nearest wobble of 0.5, for example, the filter has to stay below
            // 0.3.
            const double nearestWobble = wobble(edgeRows(nearest, f.scale));
            EXPECT_GT(nearestWobble, 0.2);
            EXPECT_LT(wobble(edgeRows(scaled, f.scale)), 0.6 * nearestWobble);
            // Smoother not by blurring: the edge stays narrower than bilinear draws it.
            EXPECT_LT(edgeWidth(scaled), 0.7 * edgeWidth(bilinear));
            // A filter that mixes no colours has to leave the edge with no width at all, so the
            // exact comparison with 0.0 is meant.
            if (!f.antiAliased) {
                EXPECT_EQ(edgeWidth(scaled), 0.0);
            }
        }
    }
}

// The width is bounded on both sides: above zero, so the edge has some blending, and below 0.7 of
// the bilinear width. The 32x48 frame is shown at 3x.
TEST_F(FilterShaders, FsrDrawsEdgesSharperThanBilinear) {
    const Surface565 frame = test::staircase(32, 48, 1);
    const Picture fsr = render("fsr/fsr.glslp", frame, 96, 144, "fsr-stairs");
    ASSERT_EQ(fsr.width, 96);
    const double width = edgeWidth(fsr);
    EXPECT_GT(width, 0.0);
    EXPECT_LT(width, 0.7 * edgeWidth(render(plain(true), frame, 96, 144)));
}

// On an even grey any difference in brightness between rows comes from the filter and not from the
// picture.
TEST_F(FilterShaders, CrtFiltersDarkenScanlineRows) {
    const Surface565 frame = test::flatGrey(64, 48, 160);
    for (const char* preset : {"crt/crt-lottes.glslp", "crt/crt-geom.glslp"}) {
        for (int scale : {2, 4}) {
            SCOPED_TRACE(std::string(preset) + " at " + std::to_string(scale) + "x");
            // Cuts off the folder "crt/" (4 characters) and the ending: "crt/crt-lottes.glslp" has
            // its dot at 14, so 10 characters remain, "crt-lottes".
            const std::string name = std::string(preset).substr(4, std::string(preset).find('.') - 4);
            const Picture crt = render(preset, frame, 64 * scale, 48 * scale, name + "-grey-" + std::to_string(scale));
            ASSERT_EQ(crt.height, 48 * scale);
            EXPECT_LT(scanlineContrast(crt, scale), 0.85);
            // The lit rows still show the picture, not a dim copy of it.
            EXPECT_GT(crt.luma(crt.width / 2, crt.height / 2 - crt.height / 2 % scale), 0.3);
        }
    }
}

TEST_F(FilterShaders, DebandingMeltsTheStepsOfAGradient) {
    const Surface565 gradient = test::horizontalGradient(256, 16, 60, 100);
    std::optional<PresetDesc> debandHq2x = preset("misc/deband.glslp");
    ASSERT_TRUE(debandHq2x);
    // Debanding has to run first, on the frame's own pixels; hq2x then scales the result.
    appendPreset(*debandHq2x, *preset("hqx/hq2x.glslp"));
    const struct {
        const char* name;
        PresetDesc desc;
        int scale;
    } chains[] = {
        {"deband", *preset("misc/deband.glslp"), 1},
        {"deband-hq2x", *debandHq2x, 2},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.name);
        const int w = gradient.width * c.scale, h = gradient.height * c.scale;
        // The undebanded gradient is drawn at the same output size, so the two counts compare like
        // with like. With 16 steps before, fewer than 4 may remain. The check for more than 8
        // makes sure there are steps to remove.
        const double before = stepsPerRow(render(plain(false), gradient, w, h));
        EXPECT_GT(before, 8.0);
        EXPECT_LT(stepsPerRow(render(c.desc, gradient, w, h, std::string(c.name) + "-gradient")), before / 4);
    }

    // Detail well above the threshold stays as it was.
    const Surface565 board = test::checkerboard(32, 16);
    const Picture kept = render("misc/deband.glslp", board, 32, 16);
    ASSERT_EQ(kept.width, 32);
    EXPECT_GT(crispShare(kept), 0.99);
}

// The rectangle is 2.25 times the room, so the sizes show which presets fill it and which keep
// their own factor: hq2x gives 2x, scalefx 3x and hq4x 4x, the last two larger than the rectangle.
TEST_F(FilterShaders, EveryFilterRendersTheRoomAtItsSize) {
    const Surface565 room = test::syntheticRoom(160, 120);
    const struct {
        const char* preset;
        int width, height;  // in an output rectangle of 360x270
    } filters[] = {
        {"interpolation/sharp-bilinear-simple.glslp", 360, 270},
        {"fsr/fsr.glslp", 360, 270},
        {"xbr/xbr-lv2.glslp", 360, 270},
        {"xbrz/xbrz-freescale.glslp", 360, 270},
        {"hqx/hq2x.glslp", 320, 240},
        {"hqx/hq4x.glslp", 640, 480},
        {"scalefx/scalefx.glslp", 480, 360},
        {"crt/crt-lottes.glslp", 360, 270},
        {"crt/crt-geom.glslp", 360, 270},
        {"misc/deband.glslp", 360, 270},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.preset);
        const std::string path = f.preset;
        // The shot is named after the file without folder and ending: "hqx/hq2x.glslp" becomes
        // "room-hq2x".
        const Picture p = render(f.preset, room, 360, 270, "room-" + path.substr(path.rfind('/') + 1, path.rfind('.') - path.rfind('/') - 1));
        ASSERT_EQ(p.width, f.width);
        ASSERT_EQ(p.height, f.height);
        // The sun (yellow, three quarters across, a fifth down) shows where it should.
        const int sx = p.width * 3 / 4, sy = p.height / 5;
        // At 360x270 this is pixel (270, 54). Yellow has much red and little blue: with red at
        // 220, blue must be below 160. A picture turned upside down or with red and blue swapped
        // would be noticed here.
        EXPECT_GT(p.channel(sx, sy, 0), 150);
        EXPECT_LT(p.channel(sx, sy, 2), p.channel(sx, sy, 0) - 60);
    }
}

}  // namespace
}  // namespace qzt::filter_shaders_test
