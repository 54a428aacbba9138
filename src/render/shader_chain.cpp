// Building and running shader chains. Uniform locations are looked up once at
// build time and parameters set once; per frame only the sizes, the frame
// count and the texture bindings change.
#include "render/shader_chain.h"

#include <stb/stb_image.h>

#include <climits>
#include <cmath>
#include <cstdio>

namespace qzt {

namespace {

// Longer logs are cut to this size, terminator included.
constexpr GLsizei kLogSize = 2048;

// The buffer starts zeroed, so a driver that writes no log yields an empty string.
std::string shaderLog(gl::Api& api, GLuint shader) {
    char log[kLogSize] = {};
    api.glGetShaderInfoLog(shader, kLogSize, nullptr, log);
    log[kLogSize - 1] = '\0';
    return log;
}

std::string programLog(gl::Api& api, GLuint program) {
    char log[kLogSize] = {};
    api.glGetProgramInfoLog(program, kLogSize, nullptr, log);
    log[kLogSize - 1] = '\0';
    return log;
}

// Returns 0 on failure, which is never a valid shader name. The log has to be fetched before the
// shader is deleted.
GLuint compileStage(gl::Api& api, GLenum stage, const std::string& text, const char* label, std::string* err) {
    GLuint shader = api.glCreateShader(stage);
    const GLchar* source = text.c_str();
    api.glShaderSource(shader, 1, &source, nullptr);
    api.glCompileShader(shader);
    GLint ok = GL_FALSE;
    api.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    if (err) *err = label + shaderLog(api, shader);
    api.glDeleteShader(shader);
    return 0;
}

// A uniform the shader does not declare, or that the linker dropped as unused, gives -1, which
// TexRef::used and the checks in run rely on.
TexRef texRef(gl::Api& api, GLuint program, const std::string& prefix) {
    return {api.glGetUniformLocation(program, (prefix + "Texture").c_str()),
            api.glGetUniformLocation(program, (prefix + "TextureSize").c_str()),
            api.glGetUniformLocation(program, (prefix + "InputSize").c_str())};
}

// An input of a pass as the passes after it see it.
struct Out {
    // Borrowed: the caller's frame texture for the first entry, a pass's own texture for the
    // others.
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    bool linear = false;  // how the pass reading it as its source samples it
};

}  // namespace

// Both stages are compiled before a program exists, so a failed fragment stage only has the vertex
// shader to clean up. The caller owns the returned program.
GLuint compileProgram(gl::Api& api, const ShaderSource& source, std::string* err) {
    GLuint vertex = compileStage(api, GL_VERTEX_SHADER, source.vertex, "Vertex: ", err);
    if (!vertex) return 0;
    GLuint fragment = compileStage(api, GL_FRAGMENT_SHADER, source.fragment, "Fragment: ", err);
    if (!fragment) {
        api.glDeleteShader(vertex);
        return 0;
    }
    GLuint program = api.glCreateProgram();
    api.glAttachShader(program, vertex);
    api.glAttachShader(program, fragment);
    // Attribute locations take effect only at linking, so they are bound before it. The fixed
    // numbers let one vertex array serve every pass.
    api.glBindAttribLocation(program, 0, "VertexCoord");
    api.glBindAttribLocation(program, 1, "TexCoord");
    api.glBindAttribLocation(program, 2, "COLOR");
    api.glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program. This way
    // neither outcome of the link leaves a shader behind.
    api.glDeleteShader(vertex);
    api.glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    api.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    if (err) *err = "Link: " + programLog(api, program);
    api.glDeleteProgram(program);
    return 0;
}

// An unset type means the source's size, except in the last pass, where it means the viewport's.
// With source 640, viewport 1280 and scale 1 an unset pass gives 640 in the middle of a chain and
// 1280 at its end. An absolute scale is itself the size in pixels.
int passExtent(ScaleType type, float scale, int source, int viewport, bool last) {
    double size = 0;
    if (type == ScaleType::kAbsolute)
        size = scale;
    else if (type == ScaleType::kViewport || (type == ScaleType::kUnset && last))
        size = static_cast<double>(scale) * viewport;
    else
        size = static_cast<double>(scale) * source;
    // Clamped before rounding, which gives the same whole numbers and keeps a
    // NaN or infinite scale from the preset out of the conversion.
    if (!(size >= 1.0)) return 1;
    // An infinite scale ends here, a NaN already failed the comparison above and became 1.
    if (size > kMaxPassSize) return kMaxPassSize;
    return static_cast<int>(std::lround(size));
}

// Lookup textures come before the passes, because addPass searches each program for samplers named
// after the entries in luts. On failure the unique_ptr destroys the half-built chain, and the
// destructor frees whatever GL objects it already holds.
std::unique_ptr<Chain> Chain::build(gl::Api& api, const SamplerSet& samplers, const PresetDesc& preset,
                                    std::string* err, const ShaderFileLookup& lookup) {
    std::unique_ptr<Chain> chain(new Chain(api, samplers));
    for (const LutDesc& lut : preset.luts)
        if (!chain->addLut(lut, lookup, err)) return nullptr;
    for (const PassDesc& pass : preset.passes)
        if (!chain->addPass(pass, preset, lookup, err)) return nullptr;
    return chain;
}

bool Chain::addLut(const LutDesc& desc, const ShaderFileLookup& lookup, std::string* err) {
    const std::optional<std::string_view> file = lookup(desc.path);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = nullptr;
    // stb takes the length as an int, hence the bound before the cast. The last argument asks for
    // four channels whatever the file has, which matches the GL_RGBA upload below.
    if (file && file->size() <= static_cast<size_t>(INT_MAX))
        pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file->data()),
                                       static_cast<int>(file->size()), &width, &height, &channels, 4);
    if (!pixels) {
        if (err) *err = "LUT " + desc.path + " nicht lesbar";
        return false;
    }
    Lut lut{desc.name, 0, desc.linear};
    api_.glGenTextures(1, &lut.texture);
    api_.glBindTexture(GL_TEXTURE_2D, lut.texture);
    api_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // 4 is GL's default, restored because pixel store state applies to all later uploads in the
    // context.
    api_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 exists. With the maximum level at 0 the texture counts as complete even under a
    // mipmapping filter.
    api_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // glTexImage2D has copied the pixels by the time it returns.
    stbi_image_free(pixels);
    luts.push_back(std::move(lut));
    return true;
}

// Compiles one pass and records which inputs its program uses, so that run only touches those.
// Storage for the output waits until allocate knows the sizes.
bool Chain::addPass(const PassDesc& desc, const PresetDesc& preset, const ShaderFileLookup& lookup,
                    std::string* err) {
    const std::optional<std::string_view> file = lookup(desc.shader);
    if (!file) {
        if (err) *err = desc.shader + " nicht eingebettet";
        return false;
    }
    const ShaderSource source = prepareShader(*file);
    // Collected apart from err so the shader's path can be put in front of the compiler's text.
    std::string message;
    Pass pass;
    pass.desc = desc;
    pass.program = compileProgram(api_, source, &message);
    if (!pass.program) {
        if (err) *err = desc.shader + ": " + message;
        return false;
    }

    const GLuint program = pass.program;
    auto location = [&](const char* name) { return api_.glGetUniformLocation(program, name); };
    pass.uniforms = {location("MVPMatrix"), location("FrameDirection"), location("FrameCount"),
                     location("OutputSize"), location("Texture"),        location("TextureSize"),
                     location("InputSize")};
    pass.orig = texRef(api_, program, "Orig");
    // Tries the names PassPrev1 to PassPrev16 and Pass1 to Pass16 and keeps those with at least
    // one live uniform. The number is stored with the reference, as the lists may have gaps.
    for (int n = 1; n <= kMaxPassReferences; ++n) {
        if (TexRef ref = texRef(api_, program, "PassPrev" + std::to_string(n)); ref.used())
            pass.passPrev.emplace_back(n, ref);
        if (TexRef ref = texRef(api_, program, "Pass" + std::to_string(n)); ref.used())
            pass.passOut.emplace_back(n, ref);
    }
    // Stores the index into luts, not a pointer, along with the sampler's location.
    for (size_t k = 0; k < luts.size(); ++k)
        if (GLint at = location(luts[k].name.c_str()); at >= 0) pass.lutUses.emplace_back(k, at);

    // glUniform calls act on the program in use, and the values stay with that program, so the
    // parameters need no setting per frame.
    api_.glUseProgram(program);
    for (const ShaderParam& param : source.params) {
        const GLint at = location(param.name.c_str());
        if (at < 0) continue;
        const auto preset_value = preset.params.find(param.name);
        // A value from the preset beats the default declared in the shader.
        api_.glUniform1f(at, preset_value != preset.params.end() ? preset_value->second : param.value);
    }
    api_.glUseProgram(0);

    api_.glGenFramebuffers(1, &pass.framebuffer);
    api_.glGenTextures(1, &pass.texture);
    // From here on the destructor frees the program, framebuffer and texture.
    passes.push_back(std::move(pass));
    return true;
}

// The GL context must be current. The samplers and the frame texture are not deleted, as the chain
// does not own them.
Chain::~Chain() {
    for (Pass& pass : passes) {
        if (pass.program) api_.glDeleteProgram(pass.program);
        if (pass.framebuffer) api_.glDeleteFramebuffers(1, &pass.framebuffer);
        if (pass.texture) api_.glDeleteTextures(1, &pass.texture);
    }
    for (Lut& lut : luts)
        if (lut.texture) api_.glDeleteTextures(1, &lut.texture);
}

// Walks the passes in order, since each output size is the source size of the next. For a 640x480
// frame and a 1280x960 viewport, a source scale of 2 gives 1280x960, and a following source scale
// of 0.5 gives 640x480 again.
bool Chain::allocate(int frameWidth, int frameHeight, int viewportWidth, int viewportHeight) {
    sizedFor = {frameWidth, frameHeight, viewportWidth, viewportHeight};
    int prevWidth = frameWidth, prevHeight = frameHeight;
    for (size_t i = 0; i < passes.size(); ++i) {
        Pass& pass = passes[i];
        const bool last = i + 1 == passes.size();
        pass.outWidth = passExtent(pass.desc.scaleTypeX, pass.desc.scaleX, prevWidth, viewportWidth, last);
        pass.outHeight = passExtent(pass.desc.scaleTypeY, pass.desc.scaleY, prevHeight, viewportHeight, last);
        prevWidth = pass.outWidth;
        prevHeight = pass.outHeight;

        const bool isFloat = pass.desc.floatFramebuffer;
        api_.glBindTexture(GL_TEXTURE_2D, pass.texture);
        // The null pointer only reserves storage; the pass fills it when it draws.
        api_.glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, pass.outWidth, pass.outHeight, 0,
                          GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        api_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        api_.glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
        api_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pass.texture, 0);
        if (api_.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            api_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            std::fprintf(stderr, "Bildfilter: %s\n", ("Framebuffer unvollständig (" + pass.desc.shader + ")").c_str());
            // No frame has width -1, so the comparison in run fails next time and the sizes are
            // worked out again.
            sizedFor[0] = -1;
            return false;
        }
    }
    api_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Draws the passes one after another, each into its own texture, and hands back the last one. That
// texture stays the chain's; out is written only on success.
bool Chain::run(GLuint frameTexture, int frameWidth, int frameHeight, int viewportWidth, int viewportHeight,
                uint32_t frameCount, Output* out) {
    if (sizedFor != std::array<int, 4>{frameWidth, frameHeight, viewportWidth, viewportHeight} &&
        !allocate(frameWidth, frameHeight, viewportWidth, viewportHeight))
        return false;

    std::vector<Out> outs;
    outs.reserve(passes.size() + 1);
    // outs[0] is the frame and outs[i + 1] the output of pass i, so the list always ends with the
    // source of the pass about to run.
    outs.push_back({frameTexture, frameWidth, frameHeight, !passes.empty() && passes[0].desc.filterLinear});

    for (size_t i = 0; i < passes.size(); ++i) {
        const Pass& pass = passes[i];
        const int border = pass.desc.wrapBorder ? 1 : 0;
        api_.glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
        api_.glViewport(0, 0, pass.outWidth, pass.outHeight);
        api_.glUseProgram(pass.program);

        const Pass::Uniforms& u = pass.uniforms;
        if (u.mvpMatrix >= 0) api_.glUniformMatrix4fv(u.mvpMatrix, 1, GL_FALSE, kMvp.data());
        if (u.frameDirection >= 0) api_.glUniform1i(u.frameDirection, 1);
        if (u.frameCount >= 0) api_.glUniform1i(u.frameCount, static_cast<GLint>(frameCount));
        if (u.outputSize >= 0)
            api_.glUniform2f(u.outputSize, static_cast<float>(pass.outWidth), static_cast<float>(pass.outHeight));

        int unit = 0;
        // A sampler object bound to a unit overrides the texture's own filter and wrap settings,
        // so one texture can be read differently by different passes.
        auto bindUnit = [&](int at, GLuint texture, int sampler) {
            api_.glActiveTexture(GL_TEXTURE0 + at);
            api_.glBindTexture(GL_TEXTURE_2D, texture);
            api_.glBindSampler(at, samplers_[sampler]);
        };
        // Both sizes are the same because the textures hold the picture without padding.
        auto setSizes = [&](GLint textureSize, GLint inputSize, const Out& input) {
            const float w = static_cast<float>(input.width), h = static_cast<float>(input.height);
            if (textureSize >= 0) api_.glUniform2f(textureSize, w, h);
            if (inputSize >= 0) api_.glUniform2f(inputSize, w, h);
        };
        // Sizes are set even if the sampler itself is not declared; such a reference takes up no
        // texture unit.
        auto bindRef = [&](const TexRef& ref, const Out& input) {
            setSizes(ref.textureSize, ref.inputSize, input);
            if (ref.texture < 0) return;
            bindUnit(unit, input.texture, (input.linear ? 2 : 0) + border);
            api_.glUniform1i(ref.texture, unit);
            ++unit;
        };

        // The source always takes unit 0, declared as "Texture" or not: a shader
        // that names its source sampler otherwise (xBR's "decal") leaves it at
        // unit 0 and must not read a stale texture there, least of all its own
        // output, which would be a feedback loop.
        const Out& source = outs.back();
        setSizes(u.textureSize, u.inputSize, source);
        bindUnit(0, source.texture, (pass.desc.filterLinear ? 2 : 0) + border);
        if (u.texture >= 0) api_.glUniform1i(u.texture, 0);
        unit = 1;

        bindRef(pass.orig, outs.front());
        for (const auto& [n, ref] : pass.passPrev) {
            // PassPrev counts backwards from the current source. In the third pass outs has three
            // entries: 1 gives outs[2], the source, 2 gives outs[1], and 3 or more ends at the
            // frame.
            const int64_t at = static_cast<int64_t>(outs.size()) - n;
            bindRef(ref, at <= 0 ? outs.front() : outs[static_cast<size_t>(at)]);
        }
        // Pass counts from the start, with 1 for the first pass's output. Numbers from the current
        // pass onwards are skipped, since those outputs are not in the list yet.
        for (const auto& [n, ref] : pass.passOut)
            if (static_cast<size_t>(n) < outs.size()) bindRef(ref, outs[static_cast<size_t>(n)]);
        for (const auto& [k, at] : pass.lutUses) {
            const Lut& lut = luts[k];
            bindUnit(unit, lut.texture, lut.linear ? 2 : 0);
            api_.glUniform1i(at, unit);
            ++unit;
        }

        api_.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Leftover sampler objects would override texture settings in later drawing by others.
        // Counting down also leaves unit 0 active.
        for (int used = unit - 1; used >= 0; --used) {
            api_.glActiveTexture(GL_TEXTURE0 + used);
            api_.glBindSampler(used, 0);
        }
        const bool nextLinear = i + 1 < passes.size() && passes[i + 1].desc.filterLinear;
        outs.push_back({pass.texture, pass.outWidth, pass.outHeight, nextLinear});
    }

    // The viewport keeps the last pass's size, so the caller sets its own before drawing to the
    // window.
    api_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api_.glUseProgram(0);
    // A chain without passes returns the frame texture unchanged.
    if (out) *out = {outs.back().texture, outs.back().width, outs.back().height};
    return true;
}

}  // namespace qzt
