// The blend, the three blitters against plain per-pixel models of their
// rules, and the room and window clipping of TccSprite::draw.
#include "media/tcc_sprite.h"

#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace qzt::tcc_sprite_test {
namespace {

// Surfaces are filled with this value to show what a draw wrote. Its blue field is 20, while the
// pictures drawn over it have blue 0 or 255, so no opaque pixel of theirs can be mistaken for an
// untouched one.
constexpr uint16_t kSentinel = 0x1234;

// Division rounding down, where C++ rounds towards zero: -31744 / 2048 is -15.5 and gives -16
// here, not -15. The two differ when there is a remainder and the signs differ, and then the
// quotient is lowered by one.
int floorDiv(int a, int b) {
    int q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

// One field of the blend, straight from the formula.
int blendField(int d, int source, int alpha, int k) { return d + floorDiv(alpha * (source - k * d), 256 * k); }

// Red and blue have 5 bits and green has 6, so a step of the field is worth 8 or 4 of the source's
// 256 levels. That is the k passed to blendField.
uint16_t modelBlend(uint16_t d, uint8_t r, uint8_t g, uint8_t b, int a) {
    if (a == 0) return d;
    // Full alpha cannot go through the formula, which divides by 256: 248 over 0 would give 255 ×
    // 248 / 2048 = 30.9, so 30, where a plain copy gives 31.
    if (a == 255) return rgb565(r, g, b);
    return uint16_t(blendField(d >> 11, r, a, 8) << 11 | blendField((d >> 5) & 63, g, a, 4) << 5 |
                    blendField(d & 31, b, a, 8));
}

TccPlanes randomPicture(uint32_t width, uint32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    return test::tccPlanesOf(width, height, true, [&](uint32_t, uint32_t) {
        // Half of the entries are 0 or 255, the alphas with a rule of their own, and 1, 128 and
        // 254 cover the ends and the middle between them. std::mt19937 gives the same numbers for
        // a seed everywhere, so a failure can be repeated.
        const uint8_t alphas[] = {0, 0, 255, 255, 1, 128, 254, uint8_t(rng())};
        return std::array<uint8_t, 4>{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), alphas[rng() % 8]};
    });
}

TccPlanes solid(uint32_t width, uint32_t height, uint8_t red, uint8_t alpha) {
    return test::tccPlanesOf(width, height, true, [=](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{red, 0, 0, alpha};
    });
}

Surface565 randomSurface(int width, int height, uint32_t seed) {
    Surface565 s(width, height);
    std::mt19937 rng(seed);
    for (uint16_t& p : s.pixels) p = uint16_t(rng());
    return s;
}

std::vector<uint8_t> randomDepth(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> depth(kZMapBytes);
    for (uint8_t& d : depth) d = uint8_t(rng());
    return depth;
}

// The pixel step shared by both models: the alpha and depth checks, then the
// destination check against the pixel vector.
void modelPixel(Surface565& s, const TccPlanes& p, uint64_t index, int64_t row, int64_t column,
                const DepthTest* test) {
    const int a = p.alpha[index];
    if (a == 0) return;
    if (test) {
        // The depth map is 640 wide whatever the width of the surface, so the two indices are
        // computed apart. A pixel is drawn where the depth is greater than z; an equal depth hides
        // it. 230399 is the last index of 640 × 360.
        const int64_t di = row * 640 + column;
        if (di < 0 || di > 230399 || test->depth[di] <= test->z) return;
    }
    // Only the flat index is checked, so a column beyond the right edge lands on the next row: at
    // width 100, row 5 and column 105 give 605, which is row 6, column 5. A negative column
    // likewise lands on the row above.
    const int64_t dst = row * s.width + column;
    if (dst < 0 || dst >= int64_t(s.pixels.size())) return;
    s.pixels[size_t(dst)] = modelBlend(s.pixels[size_t(dst)], p.red[index], p.green[index], p.blue[index], a);
}

// skip is added to width to get from one source row to the next. A window 20 wide in a picture of
// 50 has skip 30. It may be negative, in which case the source rows repeat or run backwards.
void modelAlpha(Surface565& s, const TccPlanes& p, uint64_t source, int width, int height, int skip, int x, int y,
                const DepthTest* test) {
    if (width <= 0 || height <= 0) return;
    for (int64_t j = 0; j < height; ++j) {
        // The step is formed with a sign and then converted. A row that falls before the start of
        // the picture becomes a huge unsigned index, which the end check below catches.
        const uint64_t rowStart = source + uint64_t(j * (int64_t(width) + skip));
        for (int64_t k = 0; k < width; ++k) {
            // Running out of source ends the whole blit, not just the row. With source 1490 of
            // 1500, width 20 and skip -20 each row would start at 1490 again, yet ten pixels of
            // the first row are all that is drawn.
            if (rowStart + uint64_t(k) >= p.pixelCount()) return;
            modelPixel(s, p, rowStart + uint64_t(k), y + j, x + k, test);
        }
    }
}

// The steps count 128ths of a source pixel for each destination pixel: 40 columns drawn 80 wide
// give 40 × 128 / 80 = 64, so each source column appears twice. dest sets the scale, visible says
// where to write.
void modelZoom(Surface565& s, const TccPlanes& p, Rect dest, Rect visible, int clipLeft, int clipTop,
               const DepthTest* test) {
    // Without this an empty destination would divide by zero in the steps.
    if (dest.empty()) return;
    const uint64_t xStep = uint64_t(p.width) * 128 / uint64_t(dest.right - dest.left);
    const uint64_t yStep = uint64_t(p.height) * 128 / uint64_t(dest.bottom - dest.top);
    // The clipped part is rounded down on its own before the steps inside the window are added.
    // With a step of 138 and 5 columns clipped, column 8 of the window reads source column 5 + 8 =
    // 13, while 13 steps taken at once would give 14.
    const uint64_t start = p.width * ((uint64_t(clipTop) * yStep) / 128) + (uint64_t(clipLeft) * xStep) / 128;
    for (int i = 0; i < visible.bottom - visible.top; ++i)
        for (int k = 0; k < visible.right - visible.left; ++k) {
            const uint64_t index = start + p.width * ((yStep * uint64_t(i)) / 128) + ((xStep * uint64_t(k)) >> 7);
            // Here a source index past the end drops one pixel and goes on, unlike the plain blit,
            // which stops.
            if (index >= p.pixelCount()) continue;
            modelPixel(s, p, index, visible.top + i, visible.left + k, test);
        }
}

// Runs a blit and its model on two copies of one random surface, without
// and with the depth test.
template <typename Run>
void expectAsModel(const char* what, int width, int height, DepthTest test, Run run) {
    // test is a copy whose address stays good for both rounds, but the depth bytes it points to
    // belong to the caller.
    const DepthTest* const tests[] = {nullptr, &test};
    for (const DepthTest* t : tests) {
        Surface565 expected = randomSurface(width, height, 3);
        // Copied before either run, so both start from the same pixels. run must give the model
        // and the blit the same arguments and the same depth test.
        Surface565 actual = expected;
        run(expected, actual, t);
        EXPECT_EQ(actual.pixels, expected.pixels) << what << (t ? " with depth" : "");
    }
}

TEST(Blend565, EveryFieldMatchesTheFormula) {
    // All alphas, sources and field values are tried, over four million rounds. ASSERT ends the
    // test at the first difference, where EXPECT could print millions of them.
    for (int a = 0; a < 256; ++a)
        for (int source = 0; source < 256; ++source)
            for (int d = 0; d < 64; ++d) {
                // Red and blue are tested together with green left at zero, and green alone below,
                // so a carry from one field into its neighbour shows up as well. d & 31 keeps the
                // value within their 5 bits.
                const uint16_t redOrBlue = uint16_t((d & 31) << 11 | (d & 31));
                const uint16_t green = uint16_t(d << 5);
                const uint8_t s = uint8_t(source);
                ASSERT_EQ(blend565(redOrBlue, s, 0, s, a), modelBlend(redOrBlue, s, 0, s, a)) << a << " " << source;
                ASSERT_EQ(blend565(green, 0, s, 0, a), modelBlend(green, 0, s, 0, a)) << a << " " << source;
            }
    // Results that do not go through modelBlend: red 255 at alpha 128 over 0 gives 128 × 255 /
    // 2048 = 15.9, so 15.
    struct Case {
        uint16_t destination;
        uint8_t red;
        int alpha;
        int redField;
    } cases[] = {
        {0, 255, 128, 15}, {0, 255, 255, 31}, {0, 255, 0, 0},
        {0xF800, 0, 128, 15},  // 31 + floor(-15.5): floor, not truncation
        {0xF800, 0, 254, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(blend565(c.destination, c.red, 0, 0, c.alpha) >> 11, c.redField);
}

// The picture has 50 × 30 = 1500 pixels. "window" starts at row 3, column 4 and steps 20 + 30 to
// stay in that column. "negative skip" starts at row 8 and moves up 20 pixels a row until it
// leaves the picture. "past the right edge" covers columns 80 to 129 on a surface of 100, so 30
// columns wrap.
TEST(BlitAlpha565, MatchesThePerPixelRules) {
    const TccPlanes picture = randomPicture(50, 30, 1);
    const std::vector<uint8_t> depth = randomDepth(2);
    struct Case {
        const char* what;
        int surfaceWidth, surfaceHeight;
        uint64_t source;
        int width, height, skip, x, y;
    } cases[] = {
        {"whole", 100, 60, 0, 50, 30, 0, 10, 10},
        {"window", 100, 60, 50 * 3 + 4, 20, 10, 30, 0, 0},
        {"left of the surface", 100, 60, 0, 50, 30, 0, -10, 5},
        {"past the right edge", 100, 60, 0, 50, 30, 0, 80, 5},
        {"above and below", 100, 60, 0, 50, 30, 0, 3, -20},
        {"below the end", 100, 60, 0, 50, 30, 0, 3, 45},
        {"source ends mid-row", 100, 60, 50 * 28 + 10, 30, 5, 20, 0, 0},
        {"negative skip", 100, 60, 400, 20, 30, -40, 0, 0},
        {"source ends, rows repeat", 100, 60, 50 * 30 - 10, 20, 5, -20, 0, 0},
        {"source past the end", 100, 60, 1500, 5, 5, 0, 0, 0},
        {"tiny surface", 30, 20, 0, 50, 30, 0, -5, -5},
        {"no width", 100, 60, 0, 0, 30, 0, 0, 0},
    };
    for (const Case& c : cases)
        expectAsModel(c.what, c.surfaceWidth, c.surfaceHeight, {depth.data(), 100},
                      [&](Surface565& expected, Surface565& actual, const DepthTest* t) {
                          modelAlpha(expected, picture, c.source, c.width, c.height, c.skip, c.x, c.y, t);
                          blitAlpha565(actual, picture, c.source, c.width, c.height, c.skip, c.x, c.y, t);
                      });
}

// The blit takes several pixels at a time where it can: every start column,
// every width's remainder, source rows of every offset and depth tests with z
// in and outside the range of depth bytes must still give the model's pixels.
TEST(BlitAlpha565, EveryOffsetAndWidthMatchesTheModel) {
    const TccPlanes picture = randomPicture(61, 9, 6);
    const std::vector<uint8_t> depth = randomDepth(7);
    // Depth bytes run from 0 to 255: a negative z hides nothing, 255 and above hide everything,
    // and 254 lets through depth 255 alone. -40000 and 70000 do not fit into 16 bits; -40000 cut
    // to 16 bits would be 25536 and hide every pixel instead of none.
    for (const int z : {-40000, -1, 0, 100, 254, 255, 70000}) {
        for (int x = -3; x < 17; ++x) {
            for (int width = 1; width <= 40; ++width) {
                // The start moves with x and width, so source and destination are offset from each
                // other in many ways. Skip 61 - width keeps a full source row between rows. The
                // largest index, 7 × 61 + 42 + 39 = 508, stays below the picture's 549 pixels, so
                // no case ends early.
                const uint64_t source = uint64_t(x + 3) * 2 + uint64_t(width % 5);
                const auto what = "z " + std::to_string(z) + ", x " + std::to_string(x) + ", width " +
                                  std::to_string(width);
                expectAsModel(what.c_str(), 70, 12, {depth.data(), z},
                              [&](Surface565& expected, Surface565& actual, const DepthTest* t) {
                                  modelAlpha(expected, picture, source, width, 8, 61 - width, x, 1, t);
                                  blitAlpha565(actual, picture, source, width, 8, 61 - width, x, 1, t);
                              });
            }
        }
    }
}

// The clip amounts are passed apart from the rectangles and must agree with them: -20 to 0 is
// clipLeft 20, -6 to 0 is clipTop 6. "half" has a step of 256 and reads every second source pixel.
// The empty destination comes with a visible part that is not empty, and must draw nothing.
TEST(BlitAlphaZoom565, MatchesThePerPixelRules) {
    const TccPlanes picture = randomPicture(40, 20, 4);
    const std::vector<uint8_t> depth = randomDepth(5);
    struct Case {
        const char* what;
        Rect dest, visible;
        int clipLeft, clipTop;
    } cases[] = {
        {"double", {10, 5, 90, 45}, {10, 5, 90, 45}, 0, 0},
        {"half", {3, 3, 23, 13}, {3, 3, 23, 13}, 0, 0},
        {"one and a half, clipped", {-20, -6, 40, 24}, {0, 0, 40, 24}, 20, 6},
        {"over the surface's end", {80, 50, 140, 80}, {80, 50, 140, 80}, 0, 0},
        {"odd steps", {0, 0, 37, 23}, {5, 2, 37, 23}, 5, 2},
        {"empty destination", {10, 10, 10, 30}, {10, 10, 20, 30}, 0, 0},
    };
    for (const Case& c : cases)
        expectAsModel(c.what, 100, 60, {depth.data(), 60},
                      [&](Surface565& expected, Surface565& actual, const DepthTest* t) {
                          modelZoom(expected, picture, c.dest, c.visible, c.clipLeft, c.clipTop, t);
                          blitAlphaZoom565(actual, picture, c.dest, c.visible, c.clipLeft, c.clipTop, t);
                      });
}

// The picture has no alpha plane, which this blit does not need. At (2, 1) on a surface 4 wide its
// first row takes indices 6, 7 and 8. The second takes 10 and 11, and 12 is dropped, as the
// surface has 12 pixels.
TEST(BlitOpaque565, FlatIndexOnly) {
    const TccPlanes picture = test::tccPlanesOf(3, 2, false, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{uint8_t(x * 80), uint8_t(y * 100), 255, 0};
    });
    Surface565 s(4, 3);
    s.pixels.assign(12, kSentinel);
    blitOpaque565(s, picture, 2, 1);  // crosses the right edge onto the next row
    EXPECT_EQ(s.pixels[6], rgb565(0, 0, 255));
    EXPECT_EQ(s.pixels[8], rgb565(160, 0, 255));  // wrapped
    EXPECT_EQ(s.pixels[11], rgb565(80, 100, 255));
    EXPECT_EQ(s.pixels[5], kSentinel);
    blitOpaque565(s, picture, 0, 2);  // the second row lies past the pixels
    EXPECT_EQ(s.pixels[8], rgb565(0, 0, 255));
}

TEST(Surface565, FillClamps) {
    Surface565 s(4, 3);
    // The limits are left, top, right and bottom, the last two exclusive. -5 is raised to 0 and 99
    // lowered to 3, so columns 0 and 1 of rows 1 and 2 are filled.
    s.fill(-5, 1, 2, 99, 7);
    EXPECT_EQ(s.pixels, (std::vector<uint16_t>{0, 0, 0, 0, 7, 7, 0, 0, 7, 7, 0, 0}));
    s.fill(3, 0, 1, 3, 9);  // empty
    EXPECT_EQ(s.pixels[3], 0);
}

// With an alpha plane the right and bottom are the last visible column and row, so (2, 1) and (5,
// 3) give {2, 1, 5, 3}; an alpha of 1 is already visible. Without one the box is the plain size,
// {0, 0, 7, 3}, one past the last column and row.
TEST(TccSprite, AlphaBounds) {
    struct Case {
        const char* what;
        TccPlanes planes;
        Rect bounds;
    } cases[] = {
        {"opaque", test::tccPlanesOf(7, 3, false, [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{}; }),
         {0, 0, 7, 3}},
        {"all transparent", solid(7, 3, 0, 0), kNoAlphaBounds},
        {"inclusive maxima", test::tccPlanesOf(7, 5, true, [](uint32_t x, uint32_t y) {
             return std::array<uint8_t, 4>{0, 0, 0, uint8_t((x == 2 && y == 1) || (x == 5 && y == 3) ? 1 : 0)};
         }),
         {2, 1, 5, 3}},
    };
    for (const Case& c : cases) {
        TccSprite sprite;
        sprite.calcAlphaBounds(c.planes);
        EXPECT_EQ(sprite.alphaBounds, c.bounds) << c.what;
    }
}

TEST(TccSprite, ClipAmounts) {
    TccSprite sprite;
    // What lies beyond the room of 640 × 360 on each side: 700 - 640 = 60 on the right and 400 -
    // 360 = 40 at the bottom.
    sprite.setClip({-10, -3, 700, 400});
    EXPECT_EQ(sprite.clipLeft, 10);
    EXPECT_EQ(sprite.clipTop, 3);
    EXPECT_EQ(sprite.clipRight, 60);
    EXPECT_EQ(sprite.clipBottom, 40);
    // The negative of INT32_MIN does not fit into an int, so the amount stops at INT32_MAX.
    sprite.setClip({INT32_MIN, 0, 10, 10});
    EXPECT_EQ(sprite.clipLeft, INT32_MAX);
}

// A surface with the room's 360 rows and a band of 60 more below it, so that writing past the
// room's bottom is seen and not lost at the end of the buffer.
struct Scene {
    Surface565 surface{640, 420};
    Scene() { surface.pixels.assign(surface.pixels.size(), kSentinel); }
    // There is no range check: x = 640 would read column 0 of the next row.
    uint16_t at(int x, int y) const { return surface.pixels[size_t(y) * 640 + size_t(x)]; }
    int drawn() const { return int(std::count_if(surface.pixels.begin(), surface.pixels.end(), [](uint16_t p) {
                                       return p != kSentinel;
                                   })); }
};

TEST(TccSprite, AlphaWindowInsideTheRoom) {
    // Column c of the picture has red 8 × c, so a pixel tells its source column.
    const TccPlanes picture = test::tccPlanesOf(20, 4, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{uint8_t(8 * x), 0, 0, 255};
    });
    Scene left;
    TccSprite sprite;
    // Ten columns lie left of the room, so room column 0 shows source column 10, whose red is 80.
    ASSERT_TRUE(sprite.draw(left.surface, picture, {-10, 5, 10, 9}, 1, nullptr, 10, 100));
    EXPECT_EQ(left.at(0, 5), rgb565(80, 0, 0));
    EXPECT_EQ(left.drawn(), 10 * 4);
    // lastRect keeps the rectangle as it was passed, not the clipped one.
    EXPECT_EQ(sprite.lastRect, (Rect{-10, 5, 10, 9}));

    Scene right;
    ASSERT_TRUE(sprite.draw(right.surface, picture, {630, 5, 650, 9}, 1, nullptr, 10, 100));
    EXPECT_EQ(right.at(639, 5), rgb565(72, 0, 0));
    EXPECT_EQ(right.drawn(), 10 * 4);  // none on the next row

    Scene bottom;
    // Only rows 358 and 359 are in the room; the other two would fall into the band.
    ASSERT_TRUE(sprite.draw(bottom.surface, picture, {0, 358, 20, 362}, 1, nullptr, 10, 100));
    EXPECT_EQ(bottom.drawn(), 20 * 2);
}

TEST(TccSprite, DepthTest) {
    const TccPlanes picture = solid(2, 1, 255, 255);
    ZMap map;
    // With z 120 the first pixel's depth of 120 is equal and hides it, while 121 lets the second
    // through.
    map.depth.assign(kZMapBytes, 200);
    map.depth[100 * 640 + 50] = 120;
    map.depth[100 * 640 + 51] = 121;
    struct Case {
        int z;
        // Whether each of the two pixels is expected to be drawn. At z 255 both are, though no
        // depth byte is greater, because such a picture is drawn opaque without the test.
        bool first, second;
    } cases[] = {{120, false, true}, {3, true, true}, {255, true, true}};
    for (const Case& c : cases) {
        Scene scene;
        TccSprite sprite;
        // Set anew in each round, so the result does not depend on the order of the cases.
        map.depth[100 * 640 + 50] = c.z == 3 ? 0 : 120;  // z below 4 is never tested, even over 0
        ASSERT_TRUE(sprite.draw(scene.surface, picture, {50, 100, 52, 101}, 1, &map, c.z, 100));
        EXPECT_EQ(scene.at(50, 100) != kSentinel, c.first) << c.z;
        EXPECT_EQ(scene.at(51, 100) != kSentinel, c.second) << c.z;
    }
    // A map without depth bytes counts as no map, and the same z of 120 hides nothing.
    ZMap none;
    Scene scene;
    TccSprite sprite;
    ASSERT_TRUE(sprite.draw(scene.surface, picture, {50, 100, 52, 101}, 1, &none, 120, 100));
    EXPECT_EQ(scene.drawn(), 2);
}

TEST(TccSprite, BandIsNotClampedToTheRoom) {
    const TccPlanes picture = solid(10, 60, 255, 255);
    Scene band;
    TccSprite sprite;
    // A rectangle that starts at row 360 or below lies in the band and is drawn in full, 10 × 60
    // pixels. One that starts in the room, as the next does, is cut at the room's bottom.
    ASSERT_TRUE(sprite.draw(band.surface, picture, {100, 360, 110, 420}, 1, nullptr, 0, 100));
    EXPECT_EQ(band.drawn(), 600);
    EXPECT_NE(band.at(100, 419), kSentinel);

    Scene crossing;
    ASSERT_TRUE(sprite.draw(crossing.surface, picture, {100, 350, 110, 410}, 1, nullptr, 0, 100));
    EXPECT_EQ(crossing.drawn(), 100);  // rows 350 to 359
    EXPECT_EQ(crossing.at(100, 360), kSentinel);
}

TEST(TccSprite, AlphaBoxPlacedOnTheRoom) {
    // Visible pixels only in columns 3 to 6 and rows 2 to 3 of a 10x5 picture.
    const TccPlanes picture = test::tccPlanesOf(10, 5, true, [](uint32_t x, uint32_t y) {
        return std::array<uint8_t, 4>{uint8_t(8 * x), uint8_t(4 * y), 0, uint8_t(x >= 3 && x <= 6 && y >= 2 && y <= 3 ? 255 : 0)};
    });
    TccSprite sprite;
    sprite.useAlphaBounds = true;
    sprite.calcAlphaBounds(picture);
    // A copy, {3, 2, 6, 3}, so that placed still uses this picture's box after the sprite is given
    // another one below.
    const Rect box = sprite.alphaBounds;
    // Moves the box to where the picture's corner is put. Right and bottom stay inclusive, so the
    // rectangle for a sprite with alpha bounds is one smaller each way than an ordinary one.
    const auto placed = [&](int x, int y) { return Rect{x + box.left, y + box.top, x + box.right, y + box.bottom}; };

    Scene inside;
    ASSERT_TRUE(sprite.draw(inside.surface, picture, placed(100, 50), 1, nullptr, 10, 100));
    EXPECT_EQ(inside.drawn(), 8);
    // The picture's corner is at (100, 50), so this is source pixel (3, 2), with red 8 × 3 and
    // green 4 × 2.
    EXPECT_EQ(inside.at(103, 52), rgb565(24, 8, 0));
    EXPECT_EQ(inside.at(106, 53), rgb565(48, 12, 0));

    Scene left;  // picture at x = -5: columns 5 and 6 reach room columns 0 and 1
    ASSERT_TRUE(sprite.draw(left.surface, picture, placed(-5, 50), 1, nullptr, 10, 100));
    EXPECT_EQ(left.drawn(), 4);
    EXPECT_EQ(left.at(0, 52), rgb565(40, 8, 0));

    Scene right;  // picture at x = 635: columns 3 and 4 reach room columns 638 and 639
    ASSERT_TRUE(sprite.draw(right.surface, picture, placed(635, 50), 1, nullptr, 10, 100));
    EXPECT_EQ(right.drawn(), 4);
    EXPECT_EQ(right.at(639, 53), rgb565(32, 12, 0));

    Scene bottom;  // only row 2 lies in the room
    ASSERT_TRUE(sprite.draw(bottom.surface, picture, placed(100, 357), 1, nullptr, 10, 100));
    EXPECT_EQ(bottom.drawn(), 4);
    EXPECT_EQ(bottom.at(103, 359), rgb565(24, 8, 0));

    // One column wide: right equals left, and it is drawn where it belongs.
    const TccPlanes column = test::tccPlanesOf(10, 5, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{255, 0, 0, uint8_t(x == 4 ? 255 : 0)};
    });
    // The box belongs to the sprite, not the picture, and must be computed again when the picture
    // changes. Here it is {4, 0, 4, 4}, whose width taken as right - left would be zero.
    sprite.calcAlphaBounds(column);
    Scene thin;
    ASSERT_TRUE(sprite.draw(thin.surface, column, {204, 50, 204, 54}, 1, nullptr, 10, 100));
    EXPECT_EQ(thin.drawn(), 5);
    EXPECT_NE(thin.at(204, 54), kSentinel);

    sprite.calcAlphaBounds(solid(10, 5, 255, 0));
    Scene nothing;
    const Rect none = sprite.alphaBounds;
    // The picture passed has visible pixels, but the sprite's box says there are none. The draw
    // succeeds and writes nothing.
    EXPECT_TRUE(sprite.draw(nothing.surface, picture, {100 + none.left, 50 + none.top, 100 + none.right, 50 + none.bottom},
                            1, nullptr, 10, 100));
    EXPECT_EQ(nothing.drawn(), 0);
}

// A picture with alpha drawn by its alpha box (as layers are, and depth 255
// ones opaque over black) writes nothing beyond the room or the surface,
// wherever the box meets the room's right edge and bottom-right corner: not
// on the next row, not in the band, not past the buffer. Drawn opaque, the
// picture is copied whole from the box's corner, its margins too.
TEST(TccSprite, AlphaBoxAtTheRoomEdgeWritesNothingPastTheRoom) {
    // Red 8 x column and green 4 x row tell the source pixel; every pixel of
    // the box is visible. "margins" has two more columns and rows beyond its box.
    const auto picture = [](uint32_t width, uint32_t height) {
        return test::tccPlanesOf(width, height, true, [](uint32_t x, uint32_t y) {
            return std::array<uint8_t, 4>{uint8_t(8 * x), uint8_t(4 * y), 0, uint8_t(x < 20 && y < 4 ? 255 : 0)};
        });
    };
    // Both have the same visible box. The opaque draws tell them apart, since they copy the
    // margins as well.
    const TccPlanes exact = picture(20, 4), margins = picture(22, 6);
    // The box is 20 × 4 with inclusive limits, so x = 620 puts its last column on 639 and x = 621
    // on 640, one past the room. y = 357 puts its last row on 360, likewise one past. On the
    // narrow surface 301 + 19 gives 320, its width.
    struct Case {
        const char* what;
        const TccPlanes* planes;
        int x, y;
        int surfaceWidth, surfaceHeight;
    } cases[] = {
        {"last column 639", &exact, 620, 100, 640, 420},
        {"last column 639, margins", &margins, 620, 100, 640, 420},
        {"last column 640", &exact, 621, 100, 640, 420},
        {"last column 640, margins", &margins, 621, 100, 640, 420},
        {"over the right edge", &margins, 630, 100, 640, 420},
        {"bottom-right corner", &exact, 621, 357, 640, 420},
        {"bottom-right corner, margins", &margins, 621, 357, 640, 420},
        {"corner of a room-sized surface", &margins, 621, 357, 640, 360},
        {"last column at a narrow surface's width", &exact, 301, 100, 320, 420},
    };
    for (const Case& c : cases)
        for (int transparent : {0, 1}) {
            const std::string what = std::string(c.what) + ", transparent " + std::to_string(transparent);
            Surface565 surface(c.surfaceWidth, c.surfaceHeight);
            surface.pixels.assign(surface.pixels.size(), kSentinel);
            TccSprite sprite;
            sprite.useAlphaBounds = true;
            sprite.calcAlphaBounds(*c.planes);
            const Rect box = sprite.alphaBounds;
            ASSERT_EQ(box, (Rect{0, 0, 19, 3})) << what;
            const Rect placed{c.x + box.left, c.y + box.top, c.x + box.right, c.y + box.bottom};
            ASSERT_TRUE(sprite.draw(surface, *c.planes, placed, transparent, nullptr, 10, 100)) << what;
            // The size expected to be drawn: the whole picture when opaque, otherwise the box,
            // with 1 added because its limits are inclusive.
            const int width = transparent == 0 ? int(c.planes->width) : box.right + 1;
            const int height = transparent == 0 ? int(c.planes->height) : box.bottom + 1;
            // The picture is cut by whichever ends first, the room or the surface. The wide
            // picture at 621 would end at 643 and is cut to 640.
            const int right = std::min({c.x + width, kRoomWidth, c.surfaceWidth});
            const int bottom = std::min({c.y + height, kRoomHeight, c.surfaceHeight});
            // Differences are counted and checked once after the loops, so a faulty case gives one
            // message and not thousands.
            int outside = 0, wrong = 0;
            for (int y = 0; y < c.surfaceHeight; ++y)
                for (int x = 0; x < c.surfaceWidth; ++x) {
                    const uint16_t pixel = surface.pixels[size_t(y) * size_t(c.surfaceWidth) + size_t(x)];
                    if (x >= placed.left && x < right && y >= placed.top && y < bottom)
                        wrong += pixel != rgb565(uint8_t(8 * (x - c.x)), uint8_t(4 * (y - c.y)), 0);
                    else
                        outside += pixel != kSentinel;
                }
            EXPECT_EQ(outside, 0) << what;
            EXPECT_EQ(wrong, 0) << what;
        }
}

// Transparent 0, depth 255 and a negative depth each lead to the opaque path. There the ten
// transparent columns are copied too, giving 20 × 4 = 80 pixels. Clipped to -5, room column 0
// shows source column 5, red 40; at 630 the room's last column shows source column 9, red 72.
TEST(TccSprite, OpaqueDrawing) {
    const TccPlanes picture = test::tccPlanesOf(20, 4, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{uint8_t(8 * x), 0, 0, uint8_t(x < 10 ? 0 : 255)};
    });
    struct Case {
        const char* what;
        Rect rect;
        int transparent, z;
        int drawn;
        int x;
        uint16_t pixel;
    } cases[] = {
        // Opaque: the alpha plane is not looked at, transparent pixels included.
        {"transparent 0", {100, 10, 120, 14}, 0, 10, 80, 100, rgb565(0, 0, 0)},
        {"depth 255", {100, 10, 120, 14}, 1, 255, 80, 101, rgb565(8, 0, 0)},
        {"negative depth", {100, 10, 120, 14}, 1, -1, 80, 101, rgb565(8, 0, 0)},
        {"clipped left", {-5, 10, 15, 14}, 0, 10, 60, 0, rgb565(40, 0, 0)},
        {"clipped right", {630, 10, 650, 14}, 1, 255, 40, 639, rgb565(72, 0, 0)},
    };
    for (const Case& c : cases) {
        Scene scene;
        TccSprite sprite;
        ASSERT_TRUE(sprite.draw(scene.surface, picture, c.rect, c.transparent, nullptr, c.z, 100)) << c.what;
        EXPECT_EQ(scene.drawn(), c.drawn) << c.what;
        EXPECT_EQ(scene.at(c.x, 10), c.pixel) << c.what;
    }
    // Black under a picture smaller than its rectangle; zoom does not apply.
    Scene larger;
    TccSprite sprite;
    // All 30 × 10 pixels are written: the picture covers 20 × 4 from the corner and the rest turns
    // black. (119, 13) is source pixel (19, 3), unscaled despite the zoom of 50.
    ASSERT_TRUE(sprite.draw(larger.surface, picture, {100, 10, 130, 20}, 0, nullptr, 10, 50));
    EXPECT_EQ(larger.drawn(), 300);
    EXPECT_EQ(larger.at(129, 19), 0);
    EXPECT_EQ(larger.at(119, 13), rgb565(152, 0, 0));
}

TEST(TccSprite, Zoom) {
    const TccPlanes picture = test::tccPlanesOf(100, 2, true, [](uint32_t x, uint32_t) {
        return std::array<uint8_t, 4>{uint8_t(x * 2), uint8_t(x * 2), 0, 255};
    });
    Scene doubled;
    TccSprite sprite;
    // The step comes from the rectangle: 100 × 128 / 200 = 64, so each column is drawn twice. The
    // rectangle is two rows high like the picture, so rows are not doubled and 400 pixels are
    // drawn.
    ASSERT_TRUE(sprite.draw(doubled.surface, picture, {0, 0, 200, 2}, 1, nullptr, 10, 200));
    for (int x = 0; x < 200; ++x) EXPECT_EQ(doubled.at(x, 0), rgb565(uint8_t(x / 2 * 2), uint8_t(x / 2 * 2), 0)) << x;
    EXPECT_EQ(doubled.drawn(), 400);

    Scene clipped;  // 150 %, starting 30 columns left of the room
    ASSERT_TRUE(sprite.draw(clipped.surface, picture, {-30, 0, 120, 3}, 1, nullptr, 10, 150));
    // Integer division gives 85, not 85.3. Thirty steps are 2550, and 2550 / 128 gives source
    // column 19, where exact arithmetic would give 20.
    const uint32_t step = 100 * 128 / 150;
    EXPECT_EQ(clipped.at(0, 0), rgb565(uint8_t(30 * step / 128 * 2), uint8_t(30 * step / 128 * 2), 0));
    EXPECT_EQ(clipped.drawn(), 120 * 3);
}

// A draw clipped to a window writes there exactly what the whole draw writes,
// on every path, and leaves everything outside the window as it was.
TEST(TccSprite, ClippedDrawIsTheWholeDrawInsideTheWindowOnly) {
    const TccPlanes soft = randomPicture(60, 40, 7);
    // Without an alpha plane the same colours take the opaque path.
    TccPlanes opaque = soft;
    opaque.alpha.clear();
    const Rect window{20, 15, 70, 50};
    // The rectangle of the alpha box case ends at 69 and 44, not 70 and 45, because its limits are
    // inclusive. "filled first" draws the picture that has alpha with transparent 0.
    struct Case {
        const char* what;
        const TccPlanes* planes;
        Rect rect;
        int transparent;
        int zoom;
        bool alphaBox;
    } cases[] = {
        {"alpha", &soft, {10, 5, 70, 45}, 1, 100, false},
        {"alpha box", &soft, {10, 5, 69, 44}, 1, 100, true},
        {"zoom", &soft, {0, 0, 90, 60}, 1, 150, false},
        {"opaque", &opaque, {30, 20, 90, 60}, 1, 100, false},
        {"opaque cut by the room", &opaque, {-20, 20, 40, 60}, 1, 100, false},
        {"filled first", &soft, {10, 5, 70, 45}, 0, 100, false},
    };
    for (const Case& c : cases) {
        // Random content shows a stray write of black or of any other plain colour outside the
        // window.
        const Surface565 before = randomSurface(640, 360, 3);
        Surface565 whole = before, clipped = before;
        TccSprite sprite;
        sprite.useAlphaBounds = c.alphaBox;
        if (c.alphaBox) sprite.calcAlphaBounds(*c.planes);
        ASSERT_TRUE(sprite.draw(whole, *c.planes, c.rect, c.transparent, nullptr, 10, c.zoom)) << c.what;
        ASSERT_TRUE(sprite.draw(clipped, *c.planes, c.rect, c.transparent, nullptr, 10, c.zoom, &window)) << c.what;
        int wrong = 0, changed = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) {
                const size_t i = size_t(y) * 640 + size_t(x);
                const bool inside = x >= window.left && x < window.right && y >= window.top && y < window.bottom;
                // Inside the window the clipped draw must equal the whole one, outside it the
                // untouched surface. The window's right and bottom are exclusive.
                wrong += clipped.pixels[i] != (inside ? whole.pixels[i] : before.pixels[i]);
                changed += inside && whole.pixels[i] != before.pixels[i];
            }
        EXPECT_EQ(wrong, 0) << c.what;
        // A draw that wrote nothing would pass the comparison too, so some pixels inside the
        // window must have changed.
        EXPECT_GT(changed, 0) << c.what;
    }
}

TEST(TccSprite, Refusals) {
    const TccPlanes picture = solid(20, 4, 255, 255);
    TccSprite sprite;
    Scene scene;
    EXPECT_FALSE(sprite.draw(scene.surface, TccPlanes{}, {0, 0, 20, 4}, 1, nullptr, 10, 100));
    // Each rectangle only touches the room from outside, as right and bottom are exclusive. That
    // is no failure: draw returns true and writes nothing, not even the black that transparent 0
    // puts under a picture.
    for (Rect outside : {Rect{640, 0, 660, 4}, Rect{0, 360, 20, 364}, Rect{-20, 0, 0, 4}, Rect{0, -4, 20, 0}})
        EXPECT_TRUE(sprite.draw(scene.surface, picture, outside, 0, nullptr, 10, 100));
    EXPECT_EQ(scene.drawn(), 0);
    // The rectangle is remembered even when nothing was drawn; this is the last one of the loop.
    EXPECT_EQ(sprite.lastRect, (Rect{0, -4, 20, 0}));

    Surface565 narrow(320, 420);
    // Both rectangles meet the room but reach past the surface's 320 columns. They are refused,
    // not clipped, since a write there would land on the next row.
    EXPECT_FALSE(sprite.draw(narrow, picture, {310, 0, 330, 4}, 1, nullptr, 10, 100));
    EXPECT_FALSE(sprite.draw(narrow, picture, {500, 0, 520, 4}, 1, nullptr, 10, 100));
}

}  // namespace
}  // namespace qzt::tcc_sprite_test
