// ZBF depth maps: bare and with a header, the reference pairs, the refusals.
#include "media/z_map.h"

#include "kit/zbf_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qzt::z_map_test {
namespace {

using test::Zbf;

TEST(LoadZMap, BareMapIgnoresAPlausibleHeader) {
    Zbf zbf{.withHeader = false, .headerSize = 20};
    // Taken as a header, these 20 bytes would leave 230380 of the 230400 depth bytes, too few for
    // a map. The load must therefore treat the file as bare.
    zbf.depth[0] = 20;  // reads as a header size of 20
    // Marks the last byte, so a copy that is shifted or stops early shows up.
    zbf.depth[230399] = 9;
    ZMap map;
    ASSERT_TRUE(loadZMap(zbf.bytes(), map));
    EXPECT_EQ(map.depth, zbf.depth);
    EXPECT_EQ(map.dy, 0);
    EXPECT_EQ(map.dzPerDy, 0.0);
}

TEST(LoadZMap, ReferencePairs) {
    // A header of 32 bytes is 12 longer than the fixed fields, so the depth bytes must be found by
    // the stored header size, not at offset 20.
    Zbf zbf{.depth = test::depthWithBox(200, 10, 20, 30, 40, 50), .headerSize = 32,
            .z0 = 50, .y0 = 100, .z1 = 150, .y1 = 300};
    std::vector<uint8_t> bytes = zbf.bytes();
    bytes.push_back(1);  // trailing bytes are ignored
    ZMap map;
    std::string error;
    ASSERT_TRUE(loadZMap(bytes, map, &error)) << error;
    EXPECT_EQ(map.depth, zbf.depth);
    // Row 20, column 10, with 640 bytes to a row.
    EXPECT_EQ(map.depth[20 * 640 + 10], 50);
    EXPECT_EQ(map.y0, 100);
    EXPECT_EQ(map.y1, 300);
    EXPECT_EQ(map.z0, 50.0f);
    EXPECT_EQ(map.z1, 150.0f);
    EXPECT_EQ(map.dy, 200);
    EXPECT_EQ(map.dz, 100.0f);
    EXPECT_EQ(map.dzPerDy, 0.5);
    EXPECT_EQ(map.dyPerDz, 2.0);

    // Divided in single precision, then widened.
    ASSERT_TRUE(loadZMap(Zbf{.z0 = 0, .y0 = 0, .z1 = 1, .y1 = 3}.bytes(), map));
    // A third is inexact, unlike the 0.5 above, so a division in double would give a different
    // value and fail this exact comparison.
    EXPECT_EQ(map.dzPerDy, double(1.0f / 3.0f));
}

// Division by zero is not an error here: the load succeeds and the ratios follow floating-point
// rules. The first pair has dz 10 and dy 0, giving infinity one way and 0 the other.
TEST(LoadZMap, EqualReferencesKeepTheirRatios) {
    ZMap map;
    ASSERT_TRUE(loadZMap(Zbf{.z0 = 10, .y0 = 5, .z1 = 20, .y1 = 5}.bytes(), map));
    EXPECT_TRUE(std::isinf(map.dzPerDy) && map.dzPerDy > 0);
    EXPECT_EQ(map.dyPerDz, 0.0);
    // Both differences are 0, and 0 / 0 is NaN, which equals nothing, hence isnan.
    ASSERT_TRUE(loadZMap(Zbf{.z0 = 10, .y0 = 5, .z1 = 10, .y1 = 5}.bytes(), map));
    EXPECT_TRUE(std::isnan(map.dzPerDy));
    EXPECT_TRUE(std::isnan(map.dyPerDz));
    // dy is 5 - 9 = -4 and dz is 0, so the sign of dy carries over to the infinity.
    ASSERT_TRUE(loadZMap(Zbf{.z0 = 10, .y0 = 9, .z1 = 10, .y1 = 5}.bytes(), map));
    EXPECT_TRUE(std::isinf(map.dyPerDz) && map.dyPerDz < 0);
}

TEST(LoadZMap, Refusals) {
    std::vector<uint8_t> twenty = Zbf{.depth = {}, .z0 = 4, .y0 = 7}.bytes();
    ASSERT_EQ(twenty.size(), 20u);
    std::vector<uint8_t> farHeader = Zbf{.z0 = 4}.bytes();
    // Sets the header size to 0xFFFFFFFF. Adding 230400 to it in 32 bits would wrap to 230399,
    // which is less than the file length and would look valid.
    farHeader[0] = farHeader[1] = farHeader[2] = farHeader[3] = 0xFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
        float z0;
    } cases[] = {
        {"19 bytes", std::vector<uint8_t>(19, 0), "ZBF zu kurz", 0},
        {"header below 20", Zbf{.headerSize = 19}.bytes(), "ZBF-Kopf kleiner als 20", 0},
        {"header alone", twenty, "ZBF-Daten zu kurz", 4},  // the numbers stay
        {"one depth byte short", Zbf{.depth = std::vector<uint8_t>(230399, 1)}.bytes(), "ZBF-Daten zu kurz", 0},
        {"header size past the end", farHeader, "ZBF-Daten zu kurz", 4},
    };
    for (const Case& c : cases) {
        // The map starts with old contents, so the checks below prove that a refused load clears
        // them. A z0 of 4 shows that the header numbers are stored before the depth length is
        // checked.
        ZMap map;
        map.depth.assign(kZMapBytes, 1);
        map.z1 = 3;
        std::string error;
        EXPECT_FALSE(loadZMap(c.bytes, map, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(map.depth.empty()) << c.what;  // no map is left behind
        EXPECT_EQ(map.z1, 0) << c.what;
        EXPECT_EQ(map.z0, c.z0) << c.what;
    }
}

}  // namespace
}  // namespace qzt::z_map_test
