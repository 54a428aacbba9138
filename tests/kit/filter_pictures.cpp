// The patterns of filter_pictures.h, drawn pixel by pixel.
#include "kit/filter_pictures.h"

#include <algorithm>
#include <cmath>

namespace qzt::test {

namespace {

// Draws test patterns whose every pixel follows from the size and parameters passed in, so
// expected measurements can be worked out by hand. Single pixels go through an unchecked accessor
// and blocks through the surface's fill, whose right and bottom bounds are exclusive. The room is
// painted from back to front, and later shapes cover earlier ones, so the order of its blocks
// matters.
constexpr uint16_t kBlack = rgb565(0, 0, 0);
constexpr uint16_t kWhite = rgb565(255, 255, 255);

// Row-major access without a bounds check; callers must keep x and y inside the picture.
uint16_t& at(Surface565& s, int x, int y) {
    return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

// Rounds to the nearest level. With t from 0 to 1 the result stays between the two ends: 40 to 200
// at 0.5 gives 120.
uint8_t lerp(int from, int to, double t) { return static_cast<uint8_t>(std::lround(from + (to - from) * t)); }

}  // namespace

Surface565 checkerboard(int width, int height) {
    Surface565 s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) at(s, x, y) = (x + y) % 2 == 0 ? kWhite : kBlack;
    return s;
}

// The edge starts a quarter of the way down. With height 16 and run 2, white begins at row 4 in
// columns 0 and 1 and at row 5 in columns 2 and 3.
Surface565 staircase(int width, int height, int run) {
    Surface565 s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) at(s, x, y) = y >= height / 4 + x / run ? kWhite : kBlack;
    return s;
}

Surface565 flatGrey(int width, int height, uint8_t level) {
    Surface565 s(width, height);
    s.fill(0, 0, width, height, rgb565(level, level, level));
    return s;
}

Surface565 horizontalGradient(int width, int height, uint8_t from, uint8_t to) {
    Surface565 s(width, height);
    for (int x = 0; x < width; ++x) {
        // Dividing by width - 1 makes the last column reach `to` exactly; a single column takes
        // `from` instead of dividing by zero.
        const uint8_t v = lerp(from, to, width > 1 ? double(x) / (width - 1) : 0.0);
        s.fill(x, 0, x + 1, height, rgb565(v, v, v));
    }
    return s;
}

Surface565 syntheticRoom(int width, int height) {
    Surface565 s(width, height);
    const int horizon = height * 5 / 8;
    for (int y = 0; y < horizon; ++y) {
        const double t = double(y) / horizon;
        s.fill(0, y, width, y + 1, rgb565(lerp(40, 200, t), lerp(90, 180, t), lerp(200, 150, t)));
    }
    // Floor: a checkerboard of two browns in 4-pixel tiles.
    for (int y = horizon; y < height; ++y)
        for (int x = 0; x < width; ++x)
            at(s, x, y) = ((x / 4 + y / 4) % 2) ? rgb565(120, 80, 40) : rgb565(160, 110, 60);
    // Sun.
    const int cx = width * 3 / 4, cy = height / 5, r = std::max(2, height / 10);
    // The square around the sun is clipped pixel by pixel, since in a small picture it can reach
    // past the border.
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                at(s, x, y) = rgb565(255, 230, 90);
    // House: a wall and a roof whose left side climbs at 45 degrees and right side at 1:2.
    const int left = width / 8, right = width / 2, eaves = horizon - height / 4, peakX = left + (right - left) / 3;
    s.fill(left, eaves, right, horizon, rgb565(200, 60, 50));
    for (int x = left; x < right; ++x) {
        // At 320 by 240 the eaves lie at row 90 and the roof runs from column 40 to 159. It climbs
        // to row 50 at column 80, then falls one row every two columns to row 89. The peak sits at
        // a third of the width so that both slopes end at the eaves.
        const int top = x < peakX ? eaves - (x - left) : eaves - (peakX - left) + (x - peakX) / 2;
        // In a wide, low picture the peak would lie above row 0, so it is cut off there.
        s.fill(x, std::max(top, 0), x + 1, eaves, rgb565(90, 50, 40));
    }
    // Window with a cross and a thin diagonal wire.
    s.fill(left + 4, eaves + 4, left + 12, eaves + 12, rgb565(230, 230, 120));
    s.fill(left + 7, eaves + 4, left + 8, eaves + 12, kBlack);
    s.fill(left + 4, eaves + 7, left + 12, eaves + 8, kBlack);
    // The wire rises one row every three columns and stops before row 0. At 320 by 240 it runs
    // from (164, 148) to (269, 113).
    for (int i = 0; i < width / 3 && horizon - 2 - i / 3 > 0; ++i)
        at(s, right + 4 + i, horizon - 2 - i / 3) = kBlack;
    // Text-like marks along the bottom.
    for (int i = 0; i < 12 && 4 + i * 6 + 4 < width; ++i) {
        const int x = 4 + i * 6, y = height - 10;
        s.fill(x, y, x + 4, y + 1, kWhite);
        // The stem's column cycles through 0, 1 and 2 and every second mark gets a foot, so
        // neighbouring marks differ.
        s.fill(x + (i % 3), y, x + (i % 3) + 1, y + 6, kWhite);
        if (i % 2) s.fill(x, y + 5, x + 4, y + 6, kWhite);
    }
    return s;
}

}  // namespace qzt::test
