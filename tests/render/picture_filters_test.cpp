/*
 * Checks the filter tables and the functions that read them, without a window or OpenGL. Settings
 * carry filter ids as text; these are looked up in the scaler and CRT tables and lead to a label,
 * a neighbouring id or a preset of shader passes. An id that is not found counts as the first row
 * of its table, which is why the order of rows matters.
 */
#include "render/picture_filters.h"

#include <gtest/gtest.h>

#include <limits>

namespace qzt::picture_filters_test {
namespace {

TEST(PictureFilters, FindFilterMatchesWholeIdsExactly) {
    struct Case {
        std::span<const FilterInfo> table;
        std::string_view id;
        // Compared by address, so the result has to point into the table itself, not at a copy.
        const FilterInfo* row;
    } cases[] = {
        {kCrt, "lottes", &kCrt[1]},
        {kCrt, "Lottes", nullptr},
        {kCrt, "", nullptr},
        {kScalers, "xbr", &kScalers[4]},  // not its longer neighbour "xbrz"
        {kScalers, "xbrz", &kScalers[5]},
        {kScalers, "xb", nullptr},
        {kScalers, "scalefx ", nullptr},
        {kScalers, "off", nullptr},  // each list has its own ids
    };
    for (const Case& c : cases) EXPECT_EQ(findFilter(c.table, c.id), c.row) << c.id;
}

TEST(PictureFilters, NextFilterIdWrapsAtBothEnds) {
    struct Case {
        std::span<const FilterInfo> table;
        std::string_view id;
        // Steps count around the table. From row 0 of 9, -10 lands on row 8, and 27 is three full
        // turns. The extreme values must be reduced before the row is added, since 2 + INT_MAX
        // overflows: INT_MAX leaves 1 on division by 3, so "geom" in row 2 goes on to row 0.
        int delta;
        std::string next;
    } cases[] = {
        {kScalers, "original", -1, "scalefx"},
        {kScalers, "scalefx", 1, "original"},
        {kScalers, "unknown", 1, "smooth"},
        {kScalers, "original", -10, "scalefx"},
        {kScalers, "xbr", 9 * 3, "xbr"},
        {kScalers, "smooth", 0, "smooth"},
        {kCrt, "Lottes", -1, "geom"},  // unknown, so from "off"
        {kCrt, "geom", 2, "lottes"},
        {kCrt, "off", std::numeric_limits<int>::min(), "lottes"},
        {kCrt, "geom", std::numeric_limits<int>::max(), "off"},
    };
    for (const Case& c : cases) EXPECT_EQ(nextFilterId(c.table, c.id, c.delta), c.next) << c.id << " " << c.delta;
}

TEST(PictureFilters, FallbackRowsComeFirst) {
    ASSERT_EQ(scalerFilters().size(), 9u);
    ASSERT_EQ(crtFilters().size(), 3u);
    EXPECT_STREQ(scalerFilters()[0].id, "original");
    EXPECT_STREQ(crtFilters()[0].id, "off");
    // A null preset marks a row that needs no shader.
    EXPECT_EQ(crtFilters()[0].preset, nullptr);
}

TEST(PictureFilters, DisplayLabelNamesTheActiveFilter) {
    struct Case {
        // In order: scaler, CRT filter, debanding, whole-number scaling. A known CRT filter hides
        // the scaler in the label, while an unknown one counts as "off" and lets the scaler's name
        // through.
        DisplaySettings settings;
        std::string label;
    } cases[] = {
        {{"hq4x", "geom", true, true}, "CRT-Geom + Entbänderung"},
        {{"hq4x", "off", false, true}, "HQ4x"},
        {{"xyz", "off", false, true}, "Original (Pixel)"},
        {{"smooth", "Lottes", false, true}, "Weich (bilinear)"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayLabel(c.settings), c.label);
}

TEST(PictureFilters, BuildChainJoinsDebandingAndTheChosenFilter) {
    struct Case {
        DisplaySettings settings;
        std::vector<std::string> shaders;  // empty: no chain
        bool linear;
    } cases[] = {
        {{"smooth", "off", false, true}, {}, true},
        {{"unknown", "unknown", false, true}, {}, false},
        {{"smooth", "lottes", false, true}, {"crt/shaders/crt-lottes.glsl"}, false},
        {{"hq2x", "off", true, true},
         {"misc/shaders/deband.glsl", "hqx/shader-files/hqx-pass1.glsl", "hqx/shader-files/hqx-pass2.glsl"}, false},
        {{"original", "off", true, true}, {"misc/shaders/deband.glsl"}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a case passes only if buildChain()
        // writes it.
        bool linear = !c.linear;
        std::string err = "untouched";
        const std::optional<PresetDesc> preset = buildChain(c.settings, &linear, &err);
        EXPECT_EQ(linear, c.linear) << c.settings.filter;
        EXPECT_EQ(err, "untouched");
        ASSERT_EQ(preset.has_value(), !c.shaders.empty()) << c.settings.filter;
        // No preset is a valid answer here, not an error: the picture is then drawn without
        // shaders.
        if (!preset) continue;
        std::vector<std::string> shaders;
        for (const PassDesc& pass : preset->passes) shaders.push_back(pass.shader);
        EXPECT_EQ(shaders, c.shaders);
    }

    // Debanding alone keeps the frame's size; in front of a filter it is left as its preset says.
    const PassDesc alone = buildChain({"original", "off", true, true}, nullptr, nullptr)->passes[0];
    // As the last pass, an unset scale type would take the viewport's size, so it has to be set to
    // the source.
    EXPECT_EQ(alone.scaleTypeX, ScaleType::kSource);
    EXPECT_EQ(alone.scaleTypeY, ScaleType::kSource);
    EXPECT_TRUE(alone.wrapBorder);
    const std::optional<PresetDesc> joined = buildChain({"hq2x", "off", true, true}, nullptr, nullptr);
    // With passes after it, unset already means the source's size, so the preset can stay as it
    // is.
    EXPECT_EQ(joined->passes[0].scaleTypeX, ScaleType::kUnset);
    ASSERT_EQ(joined->luts.size(), 1u);
    EXPECT_EQ(joined->luts[0].path, "hqx/resources/hq2x.png");
    EXPECT_EQ(joined->params.at("SCALE"), 2.0f);
}

}  // namespace
}  // namespace qzt::picture_filters_test
