// Frames and window-picture comparisons shared by the presenter tests.
#include "kit/frame_pictures.h"

namespace qzt::test {

namespace {

uint16_t fullColour(int index) {
    return static_cast<uint16_t>((index & 1 ? 0xF800 : 0) | (index & 2 ? 0x07E0 : 0) | (index & 4 ? 0x001F : 0));
}

// Drivers expand full 5 and 6-bit channels to 254 or 255.
bool near(uint8_t value, bool full) { return full ? value >= 250 : value <= 5; }

}  // namespace

std::vector<uint16_t> patternFrame(int width, int height) {
    std::vector<uint16_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame[static_cast<size_t>(y) * width + x] = fullColour((x * 3 + y * 5 + (x * y) / 7) & 7);
    return frame;
}

std::vector<uint16_t> splitFrame(int width, int height) {
    std::vector<uint16_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) frame[static_cast<size_t>(y) * width + x] = 0xFFFF;
    return frame;
}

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
            const int fx = col - x, fy = row - y;
            uint16_t colour = 0;
            if (fx >= 0 && fy >= 0 && fx < frameWidth * scale && fy < frameHeight * scale)
                colour = frame[static_cast<size_t>(fy / scale) * frameWidth + fx / scale];
            if (!near(p[0], colour & 0xF800) || !near(p[1], colour & 0x07E0) || !near(p[2], colour & 0x001F)) ++wrong;
        }
    }
    return wrong;
}

}  // namespace qzt::test
