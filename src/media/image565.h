// RGB565 pictures loaded from the game's plain 24-bit Windows bitmaps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qzt {

// Same members as Surface565: width × height pixels, top row first.
struct Image565 {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;
};

// Leaves the image unchanged when it fails.
bool loadBmp565(std::span<const uint8_t> bytes, Image565& image, std::string* error = nullptr);

}  // namespace qzt
