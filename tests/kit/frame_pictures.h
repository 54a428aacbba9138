// Test frames in RGB565 whose colours survive any 5/6-bit to 8-bit expansion
// exactly, and the check of a window picture against their scaled copy.
#pragma once

#include <SDL3/SDL_surface.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qzt::test {

// The eight colours with every channel 0 or full, in a pattern that differs
// from row to row and column to column, so flips and shifts show.
std::vector<uint16_t> patternFrame(int width, int height);

// Left half black, right half white: bilinear scaling shows at the middle.
std::vector<uint16_t> splitFrame(int width, int height);

// Pixels of an ABGR8888 picture whose red, green or blue differ (by more than a
// driver's rounding) from the frame
// scaled by a whole factor to (x, y) with black everywhere around it.
int64_t upscaleMismatches(const SDL_Surface* shot, const std::vector<uint16_t>& frame, int frameWidth,
                          int frameHeight, int x, int y, int scale);

// Like upscaleMismatches for frames of any colours: a channel may differ by
// at most 2 from the pixel's 8-bit expansion by bit replication.
int64_t upscaleDifferences(const SDL_Surface* shot, const std::vector<uint16_t>& frame, int frameWidth,
                           int frameHeight, int x, int y, int scale);

// The RGB565 frame of a binary PPM screen dump (each channel's top bits);
// empty when the bytes are no PPM of that header's size.
std::vector<uint16_t> frameOfPpm(const std::vector<uint8_t>& ppm, int* width, int* height);

// Red, green, blue and alpha of one picture pixel.
std::vector<uint8_t> shotPixel(const SDL_Surface* shot, int x, int y);

}  // namespace qzt::test
