#include "engine/area.h"

#include "kit/hotspot_room.h"

#include <gtest/gtest.h>

namespace qzt::area_test {
namespace {

// Rectangles at every offset inside a grid cell, of odd sizes, so that the last
// column and row of cells are only partly covered; a fresh room for each.
TEST(Area, EveryPixelOfTheRectangleHitsAndNoneAround) {
    struct Case {
        Rect rect;
    } cases[] = {
        {{0, 0, 8, 8}},     {{1, 1, 9, 9}},       {{2, 3, 17, 12}},     {{3, 5, 98, 102}},
        {{4, 2, 5, 3}},     {{5, 6, 100, 103}},   {{6, 7, 14, 15}},     {{7, 4, 102, 101}},
        {{633, 353, 640, 360}}, {{-3, -5, 6, 7}},  {{630, 350, 700, 400}},
    };
    for (const Case& c : cases) {
        test::HotspotRoom room;
        const Area* area = room.add("", c.rect);
        ASSERT_TRUE(area);
        int misses = 0, strays = 0;
        for (int y = c.rect.top - 9; y < c.rect.bottom + 9; ++y)
            for (int x = c.rect.left - 9; x < c.rect.right + 9; ++x) {
                if (x < 0 || y < 0 || x >= 640 || y >= 360) continue;
                const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
                const Area* hit = room.scene->hitTest(x, y);
                if (inside && hit != area) ++misses;
                if (!inside && hit) ++strays;
            }
        EXPECT_EQ(misses, 0) << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom;
        EXPECT_EQ(strays, 0) << c.rect.left << "," << c.rect.top << " " << c.rect.right << "," << c.rect.bottom;
    }
}

}  // namespace
}  // namespace qzt::area_test
