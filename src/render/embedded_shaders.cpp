// The table of embedded files, looked up by relative path. The preset texts are
// the filters' own and are kept byte for byte.
#include "render/embedded_shaders.h"

#include <cstddef>

namespace qzt {

namespace {

struct EmbeddedFile {
    const char* path;
    const char* data;
    size_t size;
};

template <size_t N>
constexpr EmbeddedFile textFile(const char* path, const char (&text)[N]) {
    return {path, text, N - 1};
}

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

constexpr char kSharpBilinearPreset[] =
    "shaders = 1\n"
    "shader0 = shaders/sharp-bilinear-simple.glsl\n"
    "filter_linear0 = true\n";

constexpr char kDebandPreset[] =
    "shaders = \"1\"\n"
    "\n"
    "shader0 = \"shaders/deband.glsl\"\n"
    "filter_linear0 = \"false\"\n"
    "wrap_mode0 = \"clamp_to_border\"\n";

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

constexpr char kXbrzPreset[] =
    "shaders = 1\n"
    "\n"
    "shader0 = shaders/xbrz-freescale.glsl\n"
    "filter_linear0 = false\n"
    "scale_type0 = viewport\n"
    "scale0 = 1.0\n";

// In path order. The shader files and the two hqx lookup pictures that the
// presets name are not embedded yet: a chain built from these presets fails
// with "... nicht eingebettet" until their rows join the table.
constexpr EmbeddedFile kFiles[] = {
    textFile("crt/crt-geom.glslp", kCrtGeomPreset),
    textFile("crt/crt-lottes.glslp", kCrtLottesPreset),
    textFile("fsr/fsr.glslp", kFsrPreset),
    textFile("hqx/hq2x.glslp", kHq2xPreset),
    textFile("hqx/hq4x.glslp", kHq4xPreset),
    textFile("interpolation/sharp-bilinear-simple.glslp", kSharpBilinearPreset),
    textFile("misc/deband.glslp", kDebandPreset),
    textFile("scalefx/scalefx.glslp", kScaleFxPreset),
    textFile("xbr/xbr-lv2.glslp", kXbrPreset),
    textFile("xbrz/xbrz-freescale.glslp", kXbrzPreset),
};

}  // namespace

std::optional<std::string_view> embeddedFile(std::string_view path) {
    for (const EmbeddedFile& file : kFiles) {
        if (path == file.path) return std::string_view(file.data, file.size);
    }
    return std::nullopt;
}

}  // namespace qzt
