// The shared picture types: rectangles and 16-bit RGB565 surfaces, into which
// everything the game shows is composed in software.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qzt {

// Right and bottom are exclusive unless a caller says otherwise.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left >= right || top >= bottom; }
    bool operator==(const Rect&) const = default;
};

constexpr uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Surface565 {
    int width = 0;  // also the row stride
    int height = 0;
    std::vector<uint16_t> pixels;

    Surface565() = default;
    Surface565(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

    // Fills the half-open rectangle, clamped to the surface.
    void fill(int x0, int y0, int x1, int y1, uint16_t colour) {
        y0 = std::max(y0, 0);
        y1 = std::min(y1, height);
        x0 = std::max(x0, 0);
        x1 = std::min(x1, width);
        if (x0 >= x1 || y0 >= y1) return;
        for (int y = y0; y < y1; ++y) {
            uint16_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
            std::fill(row + x0, row + x1, colour);
        }
    }
};

// A pixel passes when the room's depth byte under it is greater than z.
struct DepthTest {
    const uint8_t* depth = nullptr;  // 640 x 360 bytes of a ZMap
    int z = 0;
};

}  // namespace qzt
