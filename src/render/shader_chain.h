// A picture filter turned into OpenGL objects: a row of shader passes, each
// rendering into a texture of its own, plus the lookup textures they sample.
// The shaders see the inputs and uniform names of the libretro GLSL format.
#pragma once

#include "render/embedded_shaders.h"
#include "render/gl_functions.h"
#include "render/shader_preset.h"
#include "render/shader_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt {

// Where a chain takes its shader files and lookup pictures from.
using ShaderFileLookup = std::function<std::optional<std::string_view>(std::string_view path)>;

// Column-major; the unit quad (0..1) onto clip space (-1..1).
inline constexpr std::array<float, 16> kMvp{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
// The same mirrored vertically: only the final blit to the window uses it, so
// the frame's first row lands at the top while every pass works bottom-up.
inline constexpr std::array<float, 16> kMvpFlip{2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};

// Index linear * 2 + border.
using SamplerSet = std::array<GLuint, 4>;

inline constexpr int kMaxPassSize = 8192;
inline constexpr int kMaxPassReferences = 16;

// Returns 0 on failure with "Vertex: ", "Fragment: " or "Link: " and the GL log in err.
GLuint compileProgram(gl::Api& api, const ShaderSource& source, std::string* err);

// The three uniforms of one named input: prefix + "Texture", "TextureSize", "InputSize".
struct TexRef {
    GLint texture = -1;
    GLint textureSize = -1;
    GLint inputSize = -1;

    bool used() const { return texture >= 0 || textureSize >= 0 || inputSize >= 0; }
};

struct Pass {
    struct Uniforms {
        GLint mvpMatrix = -1;
        GLint frameDirection = -1;
        GLint frameCount = -1;
        GLint outputSize = -1;
        GLint texture = -1;
        GLint textureSize = -1;
        GLint inputSize = -1;
    };

    PassDesc desc;
    GLuint program = 0;
    Uniforms uniforms;
    TexRef orig;
    std::vector<std::pair<int, TexRef>> passPrev;
    std::vector<std::pair<int, TexRef>> passOut;
    std::vector<std::pair<uint64_t, GLint>> lutUses;  // index into Chain::luts, sampler location
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int outWidth = 0;
    int outHeight = 0;
};

class Chain {
public:
    struct Lut {
        std::string name;  // also the sampler uniform's name
        GLuint texture = 0;
        bool linear = false;
    };

    struct Output {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };

    // The table and the samplers are the presenter's and must outlive the chain.
    // Null with the reason in err when a file is missing or a shader does not build.
    static std::unique_ptr<Chain> build(gl::Api& api, const SamplerSet& samplers, const PresetDesc& preset,
                                        std::string* err, const ShaderFileLookup& lookup = embeddedFile);

    ~Chain();
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    // The caller has bound the unit quad's vertex array. Fails only when a pass's
    // framebuffer is incomplete; the sizes are then worked out again next time.
    bool run(GLuint frameTexture, int frameWidth, int frameHeight, int viewportWidth, int viewportHeight,
             uint32_t frameCount, Output* out);

    std::vector<Pass> passes;
    std::vector<Lut> luts;
    std::array<int, 4> sizedFor{-1, -1, -1, -1};  // frame w, h, viewport w, h

private:
    Chain(gl::Api& api, const SamplerSet& samplers) : api_(api), samplers_(samplers) {}

    bool addLut(const LutDesc& desc, const ShaderFileLookup& lookup, std::string* err);
    bool addPass(const PassDesc& desc, const PresetDesc& preset, const ShaderFileLookup& lookup, std::string* err);
    bool allocate(int frameWidth, int frameHeight, int viewportWidth, int viewportHeight);

    gl::Api& api_;
    SamplerSet samplers_;
};

// One axis of a pass: the size its scale type asks for, clamped to 1..8192.
int passExtent(ScaleType type, float scale, int source, int viewport, bool last);

}  // namespace qzt
