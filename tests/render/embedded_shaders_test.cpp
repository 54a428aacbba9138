// The embedded shader files and lookup pictures as the filters need them.
#include "render/embedded_shaders.h"
#include "render/picture_filters.h"
#include "render/shader_preset.h"
#include "render/shader_source.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <string>

namespace qzt::embedded_shaders_test {
namespace {

// Each row is checked in the order lookup, preparation, parameter count, first parameter. The
// order of the parameters counts too, because the row's name and default are compared with
// params[0].
TEST(EmbeddedShaders, ShaderFilesAndTheirParameters) {
    const struct {
        const char* path;
        size_t params;
        const char* first;  // name and default of the first parameter
        float value;
    } files[] = {
        {"crt/shaders/crt-geom.glsl", 18, "CRTgamma", 2.4f},
        {"crt/shaders/crt-lottes.glsl", 13, "hardScan", -8.0f},
        {"fsr/shaders/fsr-pass0.glsl", 0, nullptr, 0},
        {"fsr/shaders/fsr-pass1.glsl", 1, "FSR_SHARPENING", 0.2f},
        {"hqx/shader-files/hqx-pass1.glsl", 3, "trY", 48.0f},
        {"hqx/shader-files/hqx-pass2.glsl", 1, "SCALE", 2.0f},
        {"interpolation/shaders/sharp-bilinear-simple.glsl", 0, nullptr, 0},
        {"misc/shaders/deband.glsl", 4, "DEBAND_THRESHOLD", 10.0f},
        {"scalefx/shaders/scalefx-pass0.glsl", 0, nullptr, 0},
        {"scalefx/shaders/scalefx-pass1.glsl", 2, "SFX_CLR", 0.35f},
        {"scalefx/shaders/scalefx-pass2.glsl", 0, nullptr, 0},
        {"scalefx/shaders/scalefx-pass3.glsl", 1, "SFX_SCN", 0.0f},
        {"scalefx/shaders/scalefx-pass4.glsl", 0, nullptr, 0},
        {"xbr/shaders/xbr-lv2.glsl", 6, "XBR_Y_WEIGHT", 48.0f},
        {"xbrz/shaders/xbrz-freescale.glsl", 0, nullptr, 0},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        const std::optional<std::string_view> text = embeddedFile(f.path);
        ASSERT_TRUE(text);
        const ShaderSource source = prepareShader(*text);
        // Has to be a fatal check: params[0] is read next, and only a count that matches a row
        // with a name (1 or more) guarantees that it exists.
        ASSERT_EQ(source.params.size(), f.params);
        if (f.first) {
            EXPECT_EQ(source.params[0], (ShaderParam{f.first, f.value}));
        }
        // Both stages come from the one file.
        EXPECT_NE(text->find("#if defined(VERTEX)"), std::string_view::npos);
        EXPECT_NE(text->find("#elif defined(FRAGMENT)"), std::string_view::npos);
    }
}

// Follows the names as a running chain would: filter list to preset file, preset to its shaders
// and lookup pictures. Filters without a preset are skipped.
TEST(EmbeddedShaders, EveryFileAFilterNamesIsThere) {
    std::vector<const char*> presets{"misc/deband.glslp"};
    for (const FilterInfo& f : scalerFilters())
        if (f.preset) presets.push_back(f.preset);
    for (const FilterInfo& f : crtFilters())
        if (f.preset) presets.push_back(f.preset);
    // The deband preset plus nine from the two lists. A new filter with a preset changes this
    // number, and an empty list cannot pass unnoticed.
    ASSERT_EQ(presets.size(), 10u);
    for (const char* path : presets) {
        SCOPED_TRACE(path);
        const std::string_view p = path;
        const std::optional<std::string_view> text = embeddedFile(p);
        ASSERT_TRUE(text);
        std::string err;
        // The preset's own folder goes in as well: "hqx/hq2x.glslp" gives "hqx". The paths that
        // come back are looked up as they are, so they must already be full embedded paths.
        const std::optional<PresetDesc> preset = parsePreset(*text, p.substr(0, p.rfind('/')), &err);
        ASSERT_TRUE(preset) << err;
        for (const PassDesc& pass : preset->passes) EXPECT_TRUE(embeddedFile(pass.shader)) << pass.shader;
        for (const LutDesc& lut : preset->luts) EXPECT_TRUE(embeddedFile(lut.path)) << lut.path;
    }
}

TEST(EmbeddedShaders, HqxTables) {
    // The heights follow from the scale: 2x2 parts of 16 rows make 64, 4x4 parts make 256.
    const struct {
        const char* path;
        int height;  // 16 rows for each part of the scaled pixel
    } tables[] = {{"hqx/resources/hq2x.png", 64}, {"hqx/resources/hq4x.png", 256}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.path);
        const std::optional<std::string_view> png = embeddedFile(t.path);
        ASSERT_TRUE(png);
        int w = 0, h = 0, channels = 0;
        // The 4 asks for RGBA pixels whatever the file holds, while channels still reports the
        // file's own count. That is why the loops may step by 4 and the check on channels still
        // says something about the PNG.
        unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png->data()),
                                                      int(png->size()), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, t.height);
        EXPECT_EQ(channels, 4);
        // Red and green are the two neighbours' shares: together never more than the whole.
        int overfull = 0;
        // The bytes are added as ints, so the sum does not wrap: 200 and 100 give 300 and count as
        // one overfull entry. Counting first gives one message instead of thousands.
        for (int i = 0; i < w * h; ++i) overfull += pixels[i * 4] + pixels[i * 4 + 1] > 255;
        EXPECT_EQ(overfull, 0);
        // A pixel like all its neighbours (column 0) keeps most of itself in every part.
        for (int y = 0; y < h; y += 16) EXPECT_LT(pixels[y * w * 4] + pixels[y * w * 4 + 1], 128) << "row " << y;
        stbi_image_free(pixels);
    }
}

}  // namespace
}  // namespace qzt::embedded_shaders_test
