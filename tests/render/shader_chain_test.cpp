/*
 * Builds small shader chains from presets and in-memory files, runs them on tiny textures and
 * checks the resulting pixels. build() compiles a preset with the presenter's OpenGL functions and
 * samplers; run() uploads a frame, binds the quad, runs the chain and reads its last output back.
 * The test shaders turn what they are given, such as sizes, counters and parameters, into colours,
 * so a wrong input shows as a wrong pixel. Chains are locals of the tests and so end before the
 * presenter, whose context holds their objects.
 */
#include "render/shader_chain.h"

#include "kit/gl_textures.h"
#include "kit/png_writer.h"
#include "kit/test_shaders.h"
#include "kit/test_window.h"
#include "render/gl_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qzt::shader_chain_test {
namespace {

using test::fileTable;
using test::passShader;

TEST(PassExtent, FollowsTheScaleTypeAndClamps) {
    // Converting NaN to an integer is undefined in C++, so passExtent() has to catch it first; the
    // expected result is the lower limit, 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ScaleType type;
        float scale;
        // Matters only for an unset type, which then follows the viewport instead of the source:
        // 1.5 * 1440 = 2160 against 1.5 * 640 = 960.
        bool last;
        int expected;
    } cases[] = {
        {ScaleType::kSource, 2.0f, false, 1280},    // 640 source
        {ScaleType::kSource, 1.0f, true, 640},      // source stays source on the last pass
        {ScaleType::kViewport, 1.0f, false, 1440},  // 1440 viewport
        {ScaleType::kAbsolute, 100.4f, false, 100},
        {ScaleType::kAbsolute, 2.5f, false, 3},      // halves away from zero
        {ScaleType::kUnset, 1.5f, false, 960},       // unset and not last: the source
        {ScaleType::kUnset, 1.5f, true, 2160},       // unset and last: the viewport
        {ScaleType::kViewport, 10.0f, true, 8192},
        {ScaleType::kViewport, 0.0f, true, 1},
        {ScaleType::kSource, -3.0f, false, 1},
        {ScaleType::kAbsolute, 0.4f, false, 1},
        {ScaleType::kAbsolute, nan, false, 1},
        {ScaleType::kAbsolute, std::numeric_limits<float>::infinity(), false, 8192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passExtent(c.type, c.scale, 640, 1440, c.last), c.expected)
            << int(c.type) << " " << c.scale << " last=" << c.last;
    // The limit holds for the viewport itself too, not just for large scales.
    EXPECT_EQ(passExtent(ScaleType::kViewport, 1.0f, 640, 10000, true), 8192);
}

// Makes a pass that scales both axes alike. The default is the source's size, set explicitly, so
// that even a last pass keeps the frame's size whatever the viewport is.
PassDesc pass(std::string shader, ScaleType type = ScaleType::kSource, float scale = 1.0f) {
    PassDesc p;
    p.shader = std::move(shader);
    p.scaleTypeX = p.scaleTypeY = type;
    p.scaleX = p.scaleY = scale;
    return p;
}

// A GL context from a real presenter, so the chain gets the presenter's samplers and quad.
class ChainTest : public testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test's body, so the tests can use the
    // presenter without checking it.
    void SetUp() override {
        ASSERT_TRUE(window) << SDL_GetError();
        std::string err;
        presenter = GlPresenter::create(window.get(), &err);
        ASSERT_NE(presenter, nullptr) << err;
    }

    std::unique_ptr<Chain> build(const PresetDesc& preset, std::map<std::string, std::string> files,
                                 std::string* err = nullptr) {
        std::string message;
        auto chain = Chain::build(presenter->api(), presenter->samplers(), preset, &message,
                                  fileTable(std::move(files)));
        if (err) *err = message;
        // A caller that passes err expects a failure and checks it itself. Without err a failure
        // is reported here, with the reason.
        EXPECT_TRUE(chain || err) << message;
        return chain;
    }

    // Runs the chain on a frame texture and returns the last output's pixels.
    std::vector<uint8_t> run(Chain& chain, const std::vector<uint8_t>& frame, int w, int h, int viewW = 0,
                             int viewH = 0, uint32_t count = 0, Chain::Output* result = nullptr) {
        gl::Api& api = presenter->api();
        const GLuint texture = test::makeTexture(api, w, h, frame);
        // The chain is not handed the quad, so its vertex array is bound around the run.
        api.glBindVertexArray(presenter->quadVao());
        Chain::Output out;
        // A view size of 0 stands for the frame's own size.
        EXPECT_TRUE(chain.run(texture, w, h, viewW ? viewW : w, viewH ? viewH : h, count, &out));
        api.glBindVertexArray(0);
        std::vector<uint8_t> pixels = test::readTexture(api, out.texture, out.width, out.height);
        // Only the frame's texture is deleted: the output texture belongs to the chain, which uses
        // it again on the next run.
        api.glDeleteTextures(1, &texture);
        if (result) *result = out;
        return pixels;
    }

    // Built before SetUp() runs and destroyed after the presenter, which is declared below it. Its
    // size does not matter, since the viewport is passed to the chain as numbers.
    test::TestWindow window{64, 64, SDL_WINDOW_OPENGL};
    std::unique_ptr<GlPresenter> presenter;
};

// Four pixels in a row: red, green, blue, white.
const std::vector<uint8_t> kRow = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

std::vector<uint8_t> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Four bytes a pixel, rows from the start of the data: x 2, y 1 in a picture 8 wide is at (8 +
    // 2) * 4 = 40.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba.begin() + at, rgba.begin() + at + 4};
}

TEST_F(ChainTest, BuildFailuresNameTheFile) {
    // Only the vertex half is broken; the fragment half is valid, so the message has to come from
    // the vertex stage.
    const std::string vertexBroken =
        "#version 130\n#if defined(VERTEX)\nvoid main() { nonsense }\n#else\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    const std::string fragmentBroken = passShader("", "undeclared(uv)");
    // Declared, called and never defined: only the linker can tell.
    const std::string unlinkable = passShader("vec4 neverDefined();", "neverDefined()");
    struct Case {
        std::vector<LutDesc> luts;
        std::map<std::string, std::string> files;
        // Only the start is compared, because the compiler log that follows differs between
        // drivers.
        std::string start;
    } cases[] = {
        {{}, {}, "p.glsl nicht eingebettet"},
        {{{"LUT", "lut.png", false}}, {{"p.glsl", test::copyShader()}}, "LUT lut.png nicht lesbar"},
        {{{"LUT", "lut.png", false}}, {{"p.glsl", test::copyShader()}, {"lut.png", "no picture"}},
         "LUT lut.png nicht lesbar"},
        {{{"LUT", "", false}}, {{"p.glsl", test::copyShader()}}, "LUT  nicht lesbar"},
        {{}, {{"p.glsl", vertexBroken}}, "p.glsl: Vertex: "},
        {{}, {{"p.glsl", fragmentBroken}}, "p.glsl: Fragment: "},
        {{}, {{"p.glsl", unlinkable}}, "p.glsl: Link: "},
    };
    for (Case& c : cases) {
        std::string err;
        PresetDesc preset{{pass("p.glsl")}, c.luts, {}};
        // The message is asked for, so build() does not count the failure against the test.
        EXPECT_EQ(build(preset, c.files, &err), nullptr) << c.start;
        EXPECT_EQ(err.substr(0, c.start.size()), c.start);
    }
}

TEST_F(ChainTest, PassesSeeTheirInputsAndSizes) {
    const std::map<std::string, std::string> files = {
        {"copy.glsl", test::copyShader()},
        // Before the third pass has run, Pass3 is not set: its size stays 0.
        {"early.glsl", passShader("uniform sampler2D PassPrev2Texture; uniform vec2 Pass3TextureSize;",
                                  "Pass3TextureSize.x == 0.0 ? texture(PassPrev2Texture, uv) : vec4(0.5)")},
        {"sizes.glsl", passShader("uniform int FrameCount; uniform vec2 OutputSize; uniform vec2 TextureSize; "
                                  "uniform vec2 OrigInputSize; uniform int FrameDirection;",
                                  "vec4(float(FrameCount), OutputSize.x, TextureSize.x, OrigInputSize.x + "
                                  "float(FrameDirection)) / 255.0")},
        {"pass1.glsl", passShader("uniform sampler2D Pass1Texture;", "texture(Pass1Texture, uv)")},
    };
    {
        auto chain = build({{pass("early.glsl")}, {}, {}}, files);
        ASSERT_NE(chain, nullptr);
        // A nonzero Pass3TextureSize would have given plain grey instead of the row.
        EXPECT_EQ(run(*chain, kRow, 4, 1), kRow) << "PassPrev2 of the first pass is the frame";
    }
    {
        auto chain = build({{pass("copy.glsl", ScaleType::kSource, 2.0f), pass("sizes.glsl", ScaleType::kAbsolute, 3.0f)},
                            {}, {}},
                           files);
        ASSERT_NE(chain, nullptr);
        Chain::Output out;
        // The frame is 4 wide and the first pass doubles it, so the second sees TextureSize 8 and
        // writes 3x3 pixels. With count 7 and the original width 4 plus direction 1, the bytes are
        // 7, 3, 8 and 5.
        const std::vector<uint8_t> pixels = run(*chain, kRow, 4, 1, 0, 0, 7, &out);
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 3);
        EXPECT_EQ(pixelAt(pixels, 3, 0, 0), (std::vector<uint8_t>{7, 3, 8, 5}));
    }
    {
        // Pass1 is the first pass's output, read by the third.
        auto chain = build({{pass("copy.glsl"), pass("sizes.glsl"), pass("pass1.glsl")}, {}, {}}, files);
        ASSERT_NE(chain, nullptr);
        // The pass in between writes numbers, not the picture, so the row can come out only if
        // Pass1Texture reads past it to the first pass.
        EXPECT_EQ(run(*chain, kRow, 4, 1), kRow);
    }
}

TEST_F(ChainTest, FloatFramebuffersKeepValuesAboveOne) {
    const std::map<std::string, std::string> files = {
        {"bright.glsl", passShader("", "vec4(2.0)")},
        {"quarter.glsl", passShader("uniform sampler2D Texture;", "texture(Texture, uv) * 0.25")},
    };
    // The first pass writes 2.0. An 8-bit target cuts it to 1.0, and a quarter of that is 64 of
    // 255; a float target keeps it, and the quarter is 0.5, or 128.
    for (bool isFloat : {false, true}) {
        PassDesc first = pass("bright.glsl");
        first.floatFramebuffer = isFloat;
        auto chain = build({{first, pass("quarter.glsl")}, {}, {}}, files);
        ASSERT_NE(chain, nullptr);
        const std::vector<uint8_t> pixels = run(*chain, kRow, 4, 1);
        EXPECT_NEAR(pixels[0], isFloat ? 128 : 64, 1) << "float=" << isFloat;
    }
}

TEST_F(ChainTest, LookupTexturesAndParameters) {
    // Black then white: halfway between them tells nearest from bilinear sampling.
    const std::vector<uint8_t> lutPixels = {0, 0, 0, 255, 255, 255, 255, 255};
    // The lookup picture goes through real PNG encoding, because the chain decodes it from the
    // file's bytes.
    const std::vector<uint8_t> png = test::pngRgba(2, 1, lutPixels);
    const std::map<std::string, std::string> files = {
        {"lut.glsl", passShader("uniform sampler2D LUT;", "texture(LUT, vec2(0.4, 0.5))")},
        {"lut.png", std::string(png.begin(), png.end())},
        {"gain.glsl", passShader("#pragma parameter GAIN \"Gain\" 0.5 0.0 1.0 0.1\n"
                                 "#pragma parameter OTHER \"Other\" 0.25 0.0 1.0 0.1\n"
                                 "#ifdef PARAMETER_UNIFORM\nuniform float GAIN;\nuniform float OTHER;\n"
                                 "#else\nconst float GAIN = 0.0;\nconst float OTHER = 0.0;\n#endif",
                                 "vec4(GAIN, OTHER, 0.0, 1.0)")},
    };
    for (bool linear : {false, true}) {
        auto chain = build({{pass("lut.glsl")}, {{"LUT", "lut.png", linear}}, {}}, files);
        ASSERT_NE(chain, nullptr);
        // The shader reads at 0.4 * 2 = 0.8 texels, and the texel centres are at 0.5 and 1.5.
        // Nearest takes the black one; bilinear mixes in 0.3 of white, 0.3 * 255 = 76.5.
        const uint8_t red = run(*chain, kRow, 4, 1)[0];
        if (linear)
            EXPECT_NEAR(red, 77, 2);
        else
            EXPECT_EQ(red, 0);
    }
    auto chain = build({{pass("gain.glsl")}, {}, {{"GAIN", 1.0f}, {"UNUSED", 0.5f}}}, files);
    ASSERT_NE(chain, nullptr);
    // If PARAMETER_UNIFORM were not defined, the shader's constants would make both channels 0.
    const std::vector<uint8_t> pixels = run(*chain, kRow, 4, 1);
    EXPECT_EQ(pixels[0], 255) << "the preset's value wins";
    EXPECT_NEAR(pixels[1], 64, 1) << "the pragma's default";
}

TEST_F(ChainTest, InputsClampToTheEdgeOrToABlackBorder) {
    const std::map<std::string, std::string> files = {
        {"shift.glsl", passShader("uniform sampler2D Texture;", "texture(Texture, uv - vec2(0.5, 0.0))")},
    };
    for (bool border : {false, true}) {
        PassDesc shifted = pass("shift.glsl");
        shifted.wrapBorder = border;
        auto chain = build({{shifted}, {}, {}}, files);
        ASSERT_NE(chain, nullptr);
        // The first pixel's centre is at 0.125, so it reads at -0.375, more than a texel outside:
        // the edge gives red, the border opaque black. The last reads at 0.875 - 0.5 = 0.375, the
        // centre of the green pixel, whatever the wrap mode.
        const std::vector<uint8_t> pixels = run(*chain, kRow, 4, 1);
        EXPECT_EQ(pixelAt(pixels, 4, 0, 0), border ? (std::vector<uint8_t>{0, 0, 0, 255})
                                                   : (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(pixels, 4, 3, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
    }
}

TEST_F(ChainTest, ASourceSamplerNamedOtherwiseStillReadsTheSource) {
    const std::map<std::string, std::string> files = {
        {"decal.glsl", passShader("uniform sampler2D decal;", "texture(decal, uv)")},
    };
    // The shader calls its input "decal" rather than "Texture", so the chain cannot find it by the
    // usual name.
    auto chain = build({{pass("decal.glsl")}, {}, {}}, files);
    ASSERT_NE(chain, nullptr);
    run(*chain, kRow, 4, 1);
    // A new frame, with the chain's own output left on unit 0 as a previous final blit leaves it.
    gl::Api& api = presenter->api();
    // One even grey, unlike any pixel of the first frame, so a picture left over from the first
    // run cannot pass for the new one.
    const std::vector<uint8_t> other = {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255};
    const GLuint frame = test::makeTexture(api, 4, 1, other);
    // glBindTexture acts on the active unit, so unit 0 is selected first. A sampler uniform that
    // is not set reads unit 0 and would get this texture instead of the frame.
    api.glActiveTexture(GL_TEXTURE0);
    api.glBindTexture(GL_TEXTURE_2D, chain->passes[0].texture);
    api.glBindVertexArray(presenter->quadVao());
    Chain::Output out;
    ASSERT_TRUE(chain->run(frame, 4, 1, 4, 1, 0, &out));
    api.glBindVertexArray(0);
    EXPECT_EQ(test::readTexture(api, out.texture, 4, 1), other);
    api.glDeleteTextures(1, &frame);
}

TEST_F(ChainTest, PassTexturesAreSizedOnceForEachSizeSet) {
    const std::map<std::string, std::string> files = {{"copy.glsl", test::copyShader()}};
    auto chain = build({{pass("copy.glsl"), pass("copy.glsl", ScaleType::kViewport, 1.0f)}, {}, {}}, files);
    ASSERT_NE(chain, nullptr);
    // No real size is -1, so the first run cannot mistake the textures for ready ones.
    EXPECT_EQ(chain->sizedFor, (std::array<int, 4>{-1, -1, -1, -1}));
    run(*chain, kRow, 4, 1, 8, 2);
    // Frame width and height, then viewport width and height. A pass can depend on either pair, so
    // both are part of the key.
    EXPECT_EQ(chain->sizedFor, (std::array<int, 4>{4, 1, 8, 2}));
    EXPECT_EQ(chain->passes[0].outWidth, 4);
    EXPECT_EQ(chain->passes[1].outWidth, 8);
    EXPECT_EQ(chain->passes[1].outHeight, 2);
    // The same four sizes again: the picture must still be right when the sizes have not changed.
    const std::vector<uint8_t> wide = run(*chain, kRow, 4, 1, 8, 2);
    // Output pixel 2 of 8 has its centre at 2.5 / 8 * 4 = 1.25 in the frame, which is pixel 1,
    // green; both output rows come from the single frame row.
    EXPECT_EQ(pixelAt(wide, 8, 2, 1), pixelAt(kRow, 4, 1, 0)) << "nearest doubling";
}

}  // namespace
}  // namespace qzt::shader_chain_test
