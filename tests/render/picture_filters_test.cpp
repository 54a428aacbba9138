#include "render/picture_filters.h"

#include <gtest/gtest.h>

namespace qzt {
namespace {

TEST(PictureFilters, FindFilterMatchesWholeIdsExactly) {
    struct Case {
        std::span<const FilterInfo> table;
        std::string_view id;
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

TEST(PictureFilters, FallbackRowsComeFirst) {
    ASSERT_EQ(scalerFilters().size(), 9u);
    ASSERT_EQ(crtFilters().size(), 3u);
    EXPECT_STREQ(scalerFilters()[0].id, "original");
    EXPECT_STREQ(crtFilters()[0].id, "off");
    EXPECT_EQ(crtFilters()[0].preset, nullptr);
}

}  // namespace
}  // namespace qzt
