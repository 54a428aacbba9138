// The table of embedded files, looked up by relative path. The preset texts are
// the filters' own and are kept byte for byte; the shader files and lookup
// pictures come from src/render/shaders, made into arrays at build time.
#include "render/embedded_shaders.h"

#include "render/embedded_shader_files.h"

#include <cstddef>

namespace qzt {

namespace {

// A row owns nothing: its pointers refer to constants of static storage duration, so copies and
// views of them stay valid for the whole run.
struct EmbeddedFile {
    const char* path;
    const char* data;
    // Stored explicitly because the table also holds PNG pictures, whose bytes include zeros;
    // searching for a terminator would cut them short.
    size_t size;
};

// The arrays hold one terminating zero beyond the file's bytes.
template <size_t N>
constexpr EmbeddedFile fileRow(const char* path, const char (&text)[N]) {
    // N counts the terminating zero, so it is taken off: a text of "abc" has N = 4 and size 3. An
    // array added without that extra zero would lose its last real byte.
    return {path, text, N - 1};
}

// Shader paths are relative to the preset's own folder: shaders/crt-geom.glsl beside
// crt/crt-geom.glslp is the row crt/shaders/crt-geom.glsl. Renaming a row therefore means changing
// the preset that refers to it, and the other way round.
constexpr char kCrtGeomPreset[] =
    "shaders = 1\n"
    "\n"
    "shader0 = shaders/crt-geom.glsl\n"
    "filter_linear0 = false\n";

constexpr char kCrtLottesPreset[] =
    "shaders = 1\n"
    "\n"
    "shader0 = shaders/crt-lottes.glsl\n"
    "filter_linear0 = false\n";

// The first pass does the enlarging, since its output has the size of the viewport; the second
// works at source scale 1.0 and so keeps that size. Swapping the scale types would run the first
// pass at the picture's original size.
constexpr char kFsrPreset[] =
    "shaders = 2\n"
    "\n"
    "shader0 = shaders/fsr-pass0.glsl\n"
    "filter_linear0 = true\n"
    "scale_type0 = viewport\n"
    "scale0 = 1.0\n"
    "wrap_mode0 = \"clamp_to_edge\"\n"
    "\n"
    "shader1 = shaders/fsr-pass1.glsl\n"
    "filter_linear1 = true\n"
    "scale_type1 = source\n"
    "scale1 = 1.0\n"
    "wrap_mode1 = \"clamp_to_edge\"\n";

// The first pass keeps the picture's size and the second doubles it, so 640 x 360 becomes 1280 x
// 720. The factor stands in three places that have to agree: scale1, the SCALE parameter and the
// choice of lookup picture.
constexpr char kHq2xPreset[] =
    "shaders = 2\n"
    "\n"
    "shader0 = shader-files/hqx-pass1.glsl\n"
    "shader1 = shader-files/hqx-pass2.glsl\n"
    "\n"
    "filter_linear0 = false\n"
    "scale_type0 = source\n"
    "scale0 = 1.0\n"
    "\n"
    "filter_linear1 = false\n"
    "scale_type1 = source\n"
    "scale1 = 2.0\n"
    "\n"
    "textures = LUT\n"
    "LUT = resources/hq2x.png\n"
    "LUT_linear = false\n"
    "parameters = \"SCALE\"\n"
    "SCALE = 2.0\n";

// Uses the same two shader files as the hq2x preset; what makes it fourfold is scale1, SCALE and
// the hq4x lookup picture, so a change to either shader affects both presets.
constexpr char kHq4xPreset[] =
    "shaders = 2\n"
    "\n"
    "shader0 = shader-files/hqx-pass1.glsl\n"
    "shader1 = shader-files/hqx-pass2.glsl\n"
    "\n"
    "filter_linear0 = false\n"
    "scale_type0 = source\n"
    "scale0 = 1.0\n"
    "filter_linear1 = false\n"
    "scale_type1 = source\n"
    "scale1 = 4.0\n"
    "\n"
    "textures = LUT\n"
    "LUT = resources/hq4x.png\n"
    "LUT_linear = false\n"
    "parameters = \"SCALE\"\n"
    "SCALE = 4.0\n";

// Sets no scale type, so the output size is left to the default of whoever reads the preset.
// Linear filtering is on, unlike in the other single-pass presets.
constexpr char kSharpBilinearPreset[] =
    "shaders = 1\n"
    "shader0 = shaders/sharp-bilinear-simple.glsl\n"
    "filter_linear0 = true\n";

// Here even the pass count and the boolean stand in quotes, so a reader of these presets has to
// accept such values both quoted and bare.
constexpr char kDebandPreset[] =
    "shaders = \"1\"\n"
    "\n"
    "shader0 = \"shaders/deband.glsl\"\n"
    "filter_linear0 = \"false\"\n"
    "wrap_mode0 = \"clamp_to_border\"\n";

// Four passes at the source size prepare the last one, which enlarges threefold: 640 x 360 becomes
// 1920 x 1080. Only the first two ask for floating-point framebuffers.
constexpr char kScaleFxPreset[] =
    "shaders = 5\n"
    "\n"
    "shader0 = shaders/scalefx-pass0.glsl\n"
    "filter_linear0 = false\n"
    "scale_type0 = source\n"
    "scale0 = 1.0\n"
    "float_framebuffer0 = true\n"
    "\n"
    "shader1 = shaders/scalefx-pass1.glsl\n"
    "filter_linear1 = false\n"
    "scale_type1 = source\n"
    "scale1 = 1.0\n"
    "float_framebuffer1 = true\n"
    "\n"
    "shader2 = shaders/scalefx-pass2.glsl\n"
    "filter_linear2 = false\n"
    "scale_type2 = source\n"
    "scale2 = 1.0\n"
    "\n"
    "shader3 = shaders/scalefx-pass3.glsl\n"
    "filter_linear3 = false\n"
    "scale_type3 = source\n"
    "scale3 = 1.0\n"
    "\n"
    "shader4 = shaders/scalefx-pass4.glsl\n"
    "filter_linear4 = false\n"
    "scale_type4 = source\n"
    "scale4 = 3.0\n";

constexpr char kXbrPreset[] =
    "shaders = 1\n"
    "\n"
    "shader0 = shaders/xbr-lv2.glsl\n"
    "filter_linear0 = false\n";

// Scales straight to the viewport instead of by a fixed factor, so a single preset serves every
// output size.
constexpr char kXbrzPreset[] =
    "shaders = 1\n"
    "\n"
    "shader0 = shaders/xbrz-freescale.glsl\n"
    "filter_linear0 = false\n"
    "scale_type0 = viewport\n"
    "scale0 = 1.0\n";

// In path order.
constexpr EmbeddedFile kFiles[] = {
    fileRow("crt/crt-geom.glslp", kCrtGeomPreset),
    fileRow("crt/crt-lottes.glslp", kCrtLottesPreset),
    fileRow("crt/shaders/crt-geom.glsl", embedded::kEmbeddedCrtShadersCrtGeomGlsl),
    fileRow("crt/shaders/crt-lottes.glsl", embedded::kEmbeddedCrtShadersCrtLottesGlsl),
    fileRow("fsr/fsr.glslp", kFsrPreset),
    fileRow("fsr/shaders/fsr-pass0.glsl", embedded::kEmbeddedFsrShadersFsrPass0Glsl),
    fileRow("fsr/shaders/fsr-pass1.glsl", embedded::kEmbeddedFsrShadersFsrPass1Glsl),
    fileRow("hqx/hq2x.glslp", kHq2xPreset),
    fileRow("hqx/hq4x.glslp", kHq4xPreset),
    fileRow("hqx/resources/hq2x.png", embedded::kEmbeddedHqxResourcesHq2xPng),
    fileRow("hqx/resources/hq4x.png", embedded::kEmbeddedHqxResourcesHq4xPng),
    fileRow("hqx/shader-files/hqx-pass1.glsl", embedded::kEmbeddedHqxShaderFilesHqxPass1Glsl),
    fileRow("hqx/shader-files/hqx-pass2.glsl", embedded::kEmbeddedHqxShaderFilesHqxPass2Glsl),
    fileRow("interpolation/shaders/sharp-bilinear-simple.glsl",
             embedded::kEmbeddedInterpolationShadersSharpBilinearSimpleGlsl),
    fileRow("interpolation/sharp-bilinear-simple.glslp", kSharpBilinearPreset),
    fileRow("misc/deband.glslp", kDebandPreset),
    fileRow("misc/shaders/deband.glsl", embedded::kEmbeddedMiscShadersDebandGlsl),
    fileRow("scalefx/scalefx.glslp", kScaleFxPreset),
    fileRow("scalefx/shaders/scalefx-pass0.glsl", embedded::kEmbeddedScalefxShadersScalefxPass0Glsl),
    fileRow("scalefx/shaders/scalefx-pass1.glsl", embedded::kEmbeddedScalefxShadersScalefxPass1Glsl),
    fileRow("scalefx/shaders/scalefx-pass2.glsl", embedded::kEmbeddedScalefxShadersScalefxPass2Glsl),
    fileRow("scalefx/shaders/scalefx-pass3.glsl", embedded::kEmbeddedScalefxShadersScalefxPass3Glsl),
    fileRow("scalefx/shaders/scalefx-pass4.glsl", embedded::kEmbeddedScalefxShadersScalefxPass4Glsl),
    fileRow("xbr/shaders/xbr-lv2.glsl", embedded::kEmbeddedXbrShadersXbrLv2Glsl),
    fileRow("xbr/xbr-lv2.glslp", kXbrPreset),
    fileRow("xbrz/shaders/xbrz-freescale.glsl", embedded::kEmbeddedXbrzShadersXbrzFreescaleGlsl),
    fileRow("xbrz/xbrz-freescale.glslp", kXbrzPreset),
};

}  // namespace

// The path must match a row exactly, including case and forward slashes; nothing is normalised.
// The returned view points into the table's static data, so it needs no freeing and does not
// expire.
std::optional<std::string_view> embeddedFile(std::string_view path) {
    // A linear scan, so a lookup does not depend on the rows being sorted; with duplicate paths
    // the first row would win.
    for (const EmbeddedFile& file : kFiles) {
        // Comparing a string_view with a C string compares contents, not pointers. The view is
        // built with the stored size so that binary files come back whole.
        if (path == file.path) return std::string_view(file.data, file.size);
    }
    return std::nullopt;
}

}  // namespace qzt
