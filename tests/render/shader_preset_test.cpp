/*
 * Checks how preset text turns into a PresetDesc of passes, LUTs and parameters, with both the
 * embedded presets and short texts written inline. The embedded route looks a path up with
 * embeddedFile, cuts the folder off that path and passes text and folder to parsePreset. The
 * inline route mostly runs through parsedOk, which supplies a folder and records a failure if the
 * text is refused. Expected values are put together with pass, desc, floatPass and borderPass,
 * then compared through sameDesc, which prints both sides when they differ.
 */
#include "render/embedded_shaders.h"
#include "render/shader_preset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace qzt::shader_preset_test {

namespace {

// GoogleTest looks for a printer in the printed type's namespace, the
// library's, where a test file declares nothing; so these comparisons print
// their values themselves.
void describe(const PassDesc& p, std::ostream& os) {
    // The scale types print as numbers through the int casts, and the flags as 0 or 1.
    os << "{" << p.shader << " linear=" << p.filterLinear << " type=" << int(p.scaleTypeX) << "/"
       << int(p.scaleTypeY) << " scale=" << p.scaleX << "/" << p.scaleY << " float=" << p.floatFramebuffer
       << " border=" << p.wrapBorder << "}";
}

void describe(const LutDesc& l, std::ostream& os) {
    os << "{" << l.name << " " << l.path << " linear=" << l.linear << "}";
}

// The overloads for single items must stay above this template. When it is instantiated,
// argument-dependent lookup searches only the namespaces of the argument types, so an overload in
// this namespace declared further down would not be found. An empty vector prints nothing.
template <class T>
void describe(const std::vector<T>& items, std::ostream& os) {
    for (const T& item : items) describe(item, os);
}

// Parameters come out in name order because they sit in a std::map, so both sides of a failure
// line up for reading.
void describe(const PresetDesc& d, std::ostream& os) {
    describe(d.passes, os);
    describe(d.luts, os);
    for (const auto& [name, value] : d.params) os << " " << name << "=" << value;
}

// EXPECT_PRED_FORMAT2 fixes this parameter order: the two expressions as text, then the two
// values. T is deduced from both values, so they must have exactly the same type.
template <class T>
testing::AssertionResult sameDesc(const char* gotText, const char* wantText, const T& got, const T& want) {
    if (got == want) return testing::AssertionSuccess();
    std::ostringstream message;
    message << "Expected equality of these values:\n  " << gotText << "\n    Which is: ";
    describe(got, message);
    message << "\n  " << wantText << "\n    Which is: ";
    describe(want, message);
    return testing::AssertionFailure() << message.str();
}

// Sets both axes alike; a test that needs them to differ changes the result afterwards. The
// defaults, kUnset and 1.0, are what a pass without any scale lines is expected to hold.
PassDesc pass(std::string shader, bool linear, ScaleType type = ScaleType::kUnset, float scale = 1.0f) {
    PassDesc p;
    p.shader = std::move(shader);
    p.filterLinear = linear;
    p.scaleTypeX = p.scaleTypeY = type;
    p.scaleX = p.scaleY = scale;
    return p;
}

PresetDesc desc(std::vector<PassDesc> passes, std::vector<LutDesc> luts = {},
                std::map<std::string, float> params = {}) {
    return {std::move(passes), std::move(luts), std::move(params)};
}

// Takes and returns the pass by value, so it can wrap a pass() call inside a table row.
PassDesc floatPass(PassDesc p) {
    p.floatFramebuffer = true;
    return p;
}

PassDesc borderPass(PassDesc p) {
    p.wrapBorder = true;
    return p;
}

// As the picture filters load a preset: relative to the preset's own folder.
std::optional<PresetDesc> loadEmbedded(std::string_view path, std::string* err) {
    const std::optional<std::string_view> text = embeddedFile(path);
    // An unknown path leaves err untouched, so the assertion that follows in a test prints no
    // reason from the parser.
    if (!text) return std::nullopt;
    // "crt/crt-geom.glslp" gives the folder "crt", so a shader named "shaders/x.glsl" in it
    // becomes "crt/shaders/x.glsl". A path without a slash gives an empty folder.
    const size_t slash = path.rfind('/');
    return parsePreset(*text, slash == std::string_view::npos ? std::string_view() : path.substr(0, slash), err);
}

PresetDesc parsedOk(std::string_view text, std::string_view baseDir = "dir") {
    std::string err;
    const std::optional<PresetDesc> preset = parsePreset(text, baseDir, &err);
    // ASSERT macros only work in functions returning void. A refused text is therefore recorded
    // here and the test carries on with an empty preset.
    EXPECT_TRUE(preset) << err;
    return preset.value_or(PresetDesc{});
}

// An unset scale type is kept apart from an explicit source scale of 1.0, which is why some rows
// pass kSource and 1.0f while others leave both out.
TEST(ShaderPreset, EmbeddedPresets) {
    constexpr ScaleType kSource = ScaleType::kSource;
    constexpr ScaleType kViewport = ScaleType::kViewport;
    const PresetDesc hq2x = desc({pass("hqx/shader-files/hqx-pass1.glsl", false, kSource, 1.0f),
                                  pass("hqx/shader-files/hqx-pass2.glsl", false, kSource, 2.0f)},
                                 {{"LUT", "hqx/resources/hq2x.png", false}}, {{"SCALE", 2.0f}});
    const PresetDesc hq4x = desc({pass("hqx/shader-files/hqx-pass1.glsl", false, kSource, 1.0f),
                                  pass("hqx/shader-files/hqx-pass2.glsl", false, kSource, 4.0f)},
                                 {{"LUT", "hqx/resources/hq4x.png", false}}, {{"SCALE", 4.0f}});
    const struct {
        const char* path;
        PresetDesc want;
    } cases[] = {
        {"crt/crt-geom.glslp", desc({pass("crt/shaders/crt-geom.glsl", false)})},
        {"crt/crt-lottes.glslp", desc({pass("crt/shaders/crt-lottes.glsl", false)})},
        // "clamp_to_edge" is not a border, quoted or not.
        {"fsr/fsr.glslp",
         desc({pass("fsr/shaders/fsr-pass0.glsl", true, kViewport, 1.0f),
               pass("fsr/shaders/fsr-pass1.glsl", true, kSource, 1.0f)})},
        {"hqx/hq2x.glslp", hq2x},
        {"hqx/hq4x.glslp", hq4x},
        {"interpolation/sharp-bilinear-simple.glslp",
         desc({pass("interpolation/shaders/sharp-bilinear-simple.glsl", true)})},
        // Every value of this one is quoted.
        {"misc/deband.glslp", desc({borderPass(pass("misc/shaders/deband.glsl", false))})},
        {"scalefx/scalefx.glslp",
         desc({floatPass(pass("scalefx/shaders/scalefx-pass0.glsl", false, kSource, 1.0f)),
               floatPass(pass("scalefx/shaders/scalefx-pass1.glsl", false, kSource, 1.0f)),
               pass("scalefx/shaders/scalefx-pass2.glsl", false, kSource, 1.0f),
               pass("scalefx/shaders/scalefx-pass3.glsl", false, kSource, 1.0f),
               pass("scalefx/shaders/scalefx-pass4.glsl", false, kSource, 3.0f)})},
        {"xbr/xbr-lv2.glslp", desc({pass("xbr/shaders/xbr-lv2.glsl", false)})},
        {"xbrz/xbrz-freescale.glslp", desc({pass("xbrz/shaders/xbrz-freescale.glsl", false, kViewport, 1.0f)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string err;
        const std::optional<PresetDesc> got = loadEmbedded(c.path, &err);
        // Leaves the whole test, not just this round of the loop, because *got below needs a
        // value. A mere mismatch lets the remaining presets run.
        ASSERT_TRUE(got) << err;
        EXPECT_PRED_FORMAT2(sameDesc, *got, c.want);
    }
}

// The lookup does no tidying of its own: case, extension, slashes at either end and backslashes
// must all match. A path from elsewhere has to go through normalizePath first, which would turn
// "crt\\crt-geom.glslp" into the name that is found.
TEST(ShaderPreset, EmbeddedFileMatchesWholePathExactly) {
    EXPECT_TRUE(embeddedFile("crt/crt-geom.glslp"));
    for (const char* path : {"CRT/crt-geom.glslp", "crt/crt-geom.glsl", "crt/crt-geom.glslp/", "/crt/crt-geom.glslp",
                             "crt\\crt-geom.glslp", ""})
        EXPECT_FALSE(embeddedFile(path)) << path;
}

// Backslashes count as slashes, and empty and "." segments drop out. A ".." removes the segment
// before it or, with none left, just vanishes: in "a/../../b" the first takes away "a", the second
// finds nothing, and "b" remains. Three dots are an ordinary name.
TEST(ShaderPreset, NormalizePath) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"crt/shaders/../shaders/./crt-geom.glsl", "crt/shaders/crt-geom.glsl"},
        {"/a//b\\c/", "a/b/c"},
        {"../x", "x"},
        {"a/../../b", "b"},
        {"./.", ""},
        {"", ""},
        {"...", "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizePath(c.in), c.out) << c.in;
}

// One to sixteen passes are accepted. The quoted " +3" shows that a space and a plus sign inside
// the quotes do no harm, and the row of twenty nines is too large even for 64 bits.
TEST(ShaderPreset, PassCount) {
    const struct {
        const char* value;
        size_t passes;  // 0: refused
    } cases[] = {
        {"0", 0}, {"17", 0}, {"abc", 0}, {"-1", 0}, {"", 0}, {"99999999999999999999", 0},
        {"16", 16}, {"1", 1}, {"\" +3\"", 3},
    };
    // Every row gets all sixteen shader lines, so a refusal can't come from a missing shader. Rows
    // with a smaller count also show that surplus lines are ignored: with "1", only shader0
    // becomes a pass.
    std::string shaderLines;
    for (int i = 0; i < 16; ++i) shaderLines += "shader" + std::to_string(i) + " = s.glsl\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string err;
        const std::optional<PresetDesc> preset =
            parsePreset(std::string("shaders = ") + c.value + "\n" + shaderLines, "", &err);
        if (c.passes == 0) {
            EXPECT_FALSE(preset);
            // An empty value counts as a bad number, not as a missing key, which would give
            // "shaders fehlt".
            EXPECT_EQ(err, "ungültige Anzahl Durchgänge");
        } else {
            ASSERT_TRUE(preset) << err;
            EXPECT_EQ(preset->passes.size(), c.passes);
        }
    }
}

// A line that is commented out or has no '=' defines nothing, so the second row fails just like
// the empty text.
TEST(ShaderPreset, MissingKeys) {
    const struct {
        const char* text;
        const char* err;
    } cases[] = {
        {"", "shaders fehlt"},
        {"# shaders = 1\nshaders\nshader0 = a.glsl\n", "shaders fehlt"},
        {"shaders = 2\nshader0 = a.glsl\n", "shader1 fehlt"},
        {"shaders = 2\nshader1 = b.glsl\n", "shader0 fehlt"},  // the first one met
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(parsePreset(c.text, "dir", &err)) << c.text;
        EXPECT_EQ(err, c.err) << c.text;
        // The error pointer is optional; a refusal without one must still return an empty result.
        EXPECT_FALSE(parsePreset(c.text, "dir", nullptr));
    }
}

// The order of the steps shows in the results. The comment is cut first, so "a#b.glsl" in quotes
// shrinks to an opening quote and an a, and that quote stays because its partner is gone. The
// folder is put in front before normalising: "dir/../../up.glsl" ends as "up.glsl", and an empty
// name leaves just "dir".
TEST(ShaderPreset, ShaderValues) {
    const struct {
        const char* value;
        const char* shader;
    } cases[] = {
        {"\"x.glsl\"", "dir/x.glsl"},
        {"\"", "dir/\""},  // a lone quote stays
        {"\"\"", "dir"},
        {"\"a#b.glsl\"", "dir/\"a"},  // the comment cuts inside quotes too
        {"a = b", "dir/a = b"},       // only the first '=' splits
        {"\t sub\\x.glsl \r", "dir/sub/x.glsl"},
        {"../../up.glsl", "up.glsl"},
    };
    for (const auto& c : cases) {
        const PresetDesc preset = parsedOk(std::string("shaders = 1\nshader0 = ") + c.value + "\n");
        ASSERT_EQ(preset.passes.size(), 1u);
        EXPECT_EQ(preset.passes[0].shader, c.shader) << c.value;
    }
    // With an empty folder no slash may appear in front of the name.
    EXPECT_EQ(parsedOk("shaders = 1\nshader0 = x.glsl\n", "").passes[0].shader, "x.glsl");
}

// Only "1" and lower-case "true" switch a flag on, once comment and quotes are gone. Anything else
// means off and is no error.
TEST(ShaderPreset, Flags) {
    const struct {
        const char* value;
        bool on;
    } cases[] = {
        {"1", true}, {"true", true}, {"\"true\"", true}, {"true # yes", true},
        {"TRUE", false}, {"yes", false}, {"0", false}, {"", false},
    };
    for (const auto& c : cases) {
        const PresetDesc preset = parsedOk(std::string("shaders = 1\nshader0 = s\nfilter_linear0 = ") + c.value +
                                           "\nfloat_framebuffer0 = " + c.value + "\n");
        EXPECT_EQ(preset.passes[0].filterLinear, c.on) << c.value;
        EXPECT_EQ(preset.passes[0].floatFramebuffer, c.on) << c.value;
    }
    // The last wrap_mode line ends in a carriage return. It has to be trimmed before the quotes
    // are taken off, or the closing quote would not be the last character and the value would not
    // match.
    const PresetDesc wraps = parsedOk(
        "shaders = 3\nshader0 = a\nshader1 = b\nshader2 = c\n"
        "wrap_mode0 = clamp_to_border\nwrap_mode1 = clamp_to_edge\nwrap_mode2 = \"clamp_to_border\"\r\n"
        "filter_linear1 = true\nfilter_linear1 = false\n");  // a later line wins
    EXPECT_TRUE(wraps.passes[0].wrapBorder);
    EXPECT_FALSE(wraps.passes[1].wrapBorder);
    EXPECT_TRUE(wraps.passes[2].wrapBorder);
    EXPECT_FALSE(wraps.passes[1].filterLinear);
}

TEST(ShaderPreset, ScaleTypesAndFactors) {
    const PresetDesc preset = parsedOk(
        "shaders = 3\nshader0 = a\nshader1 = b\nshader2 = c\n"
        "scale_type_y0 = absolute\nscale_type0 = viewport\nscale0 = 2\nscale_y0 = 100.5px\n"
        "scale_type1 = Source\nscale_type_x1 = source\nscale_x1 = abc\n"
        "scale_type2 = absolute\nscale_type_y2 = bogus\nscale2 = \" 0.25\"\n");
    // The key for one axis beats the general key even when it stands earlier in the text:
    // scale_type_y0 comes first, yet Y stays absolute while X takes viewport. "100.5px" is read up
    // to the first character that does not belong to the number.
    PassDesc want0 = pass("dir/a", false, ScaleType::kViewport, 2.0f);
    want0.scaleTypeY = ScaleType::kAbsolute;
    want0.scaleY = 100.5f;
    // "Source" with a capital is not recognised, so Y stays unset. The factor "abc" reads as 0,
    // not as the default 1.
    PassDesc want1 = pass("dir/b", false);
    want1.scaleTypeX = ScaleType::kSource;
    want1.scaleX = 0.0f;
    // An unknown type for one axis changes nothing: Y keeps the absolute of the general key.
    const PassDesc want2 = pass("dir/c", false, ScaleType::kAbsolute, 0.25f);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_PRED_FORMAT2(sameDesc, preset.passes, (std::vector<PassDesc>{want0, want1, want2}));
}

TEST(ShaderPreset, TexturesAndParameters) {
    const PresetDesc preset = parsedOk(
        "shaders = 1\nshader0 = s.glsl\n"
        "textures = \"A; ;B ;;\tC\"\n"
        "A = pics/a.png\nA_linear = true\nC = ../c.png\nC_linear = 0\n"
        "parameters = P;Q; R ;SCALE\n"
        "P = 0.5\nR = 3e1x\nSCALE = \"2.0\"\n");
    // Names are trimmed and empty ones dropped, which leaves A, B and C. B has no path line and
    // keeps an empty path; the folder alone is not filled in.
    EXPECT_PRED_FORMAT2(sameDesc, preset.luts,
                        (std::vector<LutDesc>{{"A", "dir/pics/a.png", true}, {"B", "", false}, {"C", "c.png", false}}));
    // Q is listed but has no value line, so it is left out instead of entering as 0. "3e1x" reads
    // as 30.
    EXPECT_EQ(preset.params, (std::map<std::string, float>{{"P", 0.5f}, {"R", 30.0f}, {"SCALE", 2.0f}}));
}

TEST(ShaderPreset, AppendPresetJoinsInOrder) {
    std::string err;
    std::optional<PresetDesc> joined = loadEmbedded("misc/deband.glslp", &err);
    const std::optional<PresetDesc> hq2x = loadEmbedded("hqx/hq2x.glslp", &err);
    ASSERT_TRUE(joined && hq2x) << err;
    // Sets up a clash: SCALE is also a parameter of hq2x, whose 2.0 must replace this 1.0, while
    // "other" has to survive.
    joined->params = {{"SCALE", 1.0f}, {"other", 5.0f}};
    appendPreset(*joined, *hq2x);
    ASSERT_EQ(joined->passes.size(), 3u);
    EXPECT_EQ(joined->passes[0].shader, "misc/shaders/deband.glsl");
    EXPECT_PRED_FORMAT2(sameDesc, joined->passes[1], hq2x->passes[0]);
    EXPECT_PRED_FORMAT2(sameDesc, joined->passes[2], hq2x->passes[1]);
    EXPECT_PRED_FORMAT2(sameDesc, joined->luts, hq2x->luts);
    EXPECT_EQ(joined->params, (std::map<std::string, float>{{"SCALE", 2.0f}, {"other", 5.0f}}));
}

}  // namespace
}  // namespace qzt::shader_preset_test
