// Frames and window-picture comparisons shared by the presenter tests.
#include "kit/frame_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qzt::test {

namespace {

// Makes RGB565 reference frames, checks window pictures against them pixel by pixel and reads a
// screen dump back into the same format. Both comparisons walk the whole picture, map each pixel
// back to its frame pixel by whole division and expect black outside the scaled frame. They differ
// in how a channel is judged: the first knows just empty and full, the second allows a small
// distance from the expanded value. Pictures must have four bytes per pixel in the order R, G, B,
// A; alpha is not compared.
uint16_t fullColour(int index) {
    return static_cast<uint16_t>((index & 1 ? 0xF800 : 0) | (index & 2 ? 0x07E0 : 0) | (index & 4 ? 0x001F : 0));
}

// Drivers expand full 5 and 6-bit channels to 254 or 255.
bool near(uint8_t value, bool full) { return full ? value >= 250 : value <= 5; }

}  // namespace

// The colour index moves by 3 per column and 5 per row, modulo 8, and the x * y term breaks up the
// regular repeat. Pixel (2, 1) gives 6 + 5 + 0 = 11, so index 3: red and green, which is yellow.
std::vector<uint16_t> patternFrame(int width, int height) {
    std::vector<uint16_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[static_cast<size_t>(y) * width + x] = fullColour((x * 3 + y * 5 + (x * y) / 7) & 7);
    return frame;
}

// The left half stays black because the vector starts zeroed. With an odd width the middle column
// is white.
std::vector<uint16_t> splitFrame(int width, int height) {
    std::vector<uint16_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) frame[static_cast<size_t>(y) * width + x] = 0xFFFF;
    return frame;
}

// Rows are found by pitch, as a surface may pad them beyond width * 4 bytes.
std::vector<uint8_t> shotPixel(const SDL_Surface* shot, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

int64_t upscaleMismatches(const SDL_Surface* shot, const std::vector<uint16_t>& frame, int frameWidth,
                          int frameHeight, int x, int y, int scale) {
    int64_t wrong = 0;
    for (int row = 0; row < shot->h; ++row) {
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + static_cast<size_t>(row) * shot->pitch;
        for (int col = 0; col < shot->w; ++col, p += 4) {
            // The range test must come before the division, because -1 / 3 is 0 and would hit the
            // first frame pixel. With x = 10 and scale 3, column 17 maps to frame column 2.
            const int fx = col - x, fy = row - y;
            uint16_t colour = 0;
            if (fx >= 0 && fy >= 0 && fx < frameWidth * scale && fy < frameHeight * scale)
                colour = frame[static_cast<size_t>(fy / scale) * frameWidth + fx / scale];
            // Any set bit makes the channel count as full, so the frame may hold only empty or
            // full channels. A pixel counts once however many channels are wrong.
            if (!near(p[0], colour & 0xF800) || !near(p[1], colour & 0x07E0) || !near(p[2], colour & 0x001F)) ++wrong;
        }
    }
    return wrong;
}

int64_t upscaleDifferences(const SDL_Surface* shot, const std::vector<uint16_t>& frame, int frameWidth,
                           int frameHeight, int x, int y, int scale) {
    auto close = [](uint8_t value, int expected) { return std::abs(int(value) - expected) <= 2; };
    int64_t wrong = 0;
    for (int row = 0; row < shot->h; ++row) {
        const auto* p = static_cast<const uint8_t*>(shot->pixels) + static_cast<size_t>(row) * shot->pitch;
        for (int col = 0; col < shot->w; ++col, p += 4) {
            const int fx = col - x, fy = row - y;
            uint16_t c = 0;
            if (fx >= 0 && fy >= 0 && fx < frameWidth * scale && fy < frameHeight * scale)
                c = frame[static_cast<size_t>(fy / scale) * frameWidth + fx / scale];
            // Fills the low bits with a copy of the top ones, so full stays 255: red 16 becomes
            // 128 + 4 = 132, green 32 becomes 128 + 2 = 130.
            const int r = (c >> 11) << 3 | c >> 13, g = ((c >> 5) & 63) << 2 | ((c >> 9) & 3),
                      b = (c & 31) << 3 | ((c >> 2) & 7);
            if (!close(p[0], r) || !close(p[1], g) || !close(p[2], b)) ++wrong;
        }
    }
    return wrong;
}

std::vector<uint16_t> frameOfPpm(const std::vector<uint8_t>& ppm, int* width, int* height) {
    // "P6\n<w> <h>\n255\n" as the program writes it.
    const std::string text(ppm.begin(), ppm.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(ppm.size(), 32)));
    // sscanf does not count %n in its result, so it returns 2 even when 255 is missing; `used`
    // still being 0 reveals that.
    int w = 0, h = 0, used = 0;
    // The blank after 255 is matched by hand: sscanf would skip pixel bytes that look like blanks.
    if (std::sscanf(text.c_str(), "P6\n%d %d\n255%n", &w, &h, &used) < 2 || used == 0 ||
        static_cast<size_t>(used) >= text.size() || text[static_cast<size_t>(used)] != '\n' || w <= 0 || h <= 0)
        return {};
    ++used;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The size must match exactly, so cut-off dumps and trailing bytes are both refused. A 2 by 1
    // picture has 11 header bytes and 6 pixel bytes, 17 in all.
    if (ppm.size() != static_cast<size_t>(used) + count * 3) return {};
    std::vector<uint16_t> frame(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &ppm[static_cast<size_t>(used) + i * 3];
        // Dropping the low bits undoes the expansion by bit replication: 132 >> 3 is 16 again.
        frame[i] = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
    }
    // Written on success alone, so after an empty result the caller's values are unchanged; either
    // pointer may be null.
    if (width) *width = w;
    if (height) *height = h;
    return frame;
}

}  // namespace qzt::test
