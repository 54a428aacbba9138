// Measures of filtered pictures that show a picture filter at work: how crisp
// pixels stay, how straight and how wide an edge is drawn, how dark scanline
// rows are and how many steps a gradient keeps.
#pragma once

#include <SDL3/SDL_surface.h>

#include <cstdint>
#include <vector>

namespace qzt::test {

// An RGBA8 picture, first row at the top.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    double luma(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
    }
    int channel(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

// A part of a window picture; the surface is converted to bytes R, G, B, A
// when it has another format. Empty when the part lies outside it.
RgbaPicture pictureOf(SDL_Surface* shot, int x, int y, int width, int height);

// Share of pixels that are plainly black or white.
double crispShare(const RgbaPicture& p);

// Where each output column of the middle half turns from black to white, in
// source pixels for a picture scaled by scaleY; NaN where no edge is found.
std::vector<double> edgeRows(const RgbaPicture& p, double scaleY);

// How far the edge strays from the straight line fitted through it (root mean
// square, source pixels); huge when a column had no edge.
double wobble(const std::vector<double>& rows);

// Mean number of pixels per output column of the middle half that are neither
// black nor white: how wide the edge is drawn.
double edgeWidth(const RgbaPicture& p);

// Mean brightness of each source line's darkest output row against its
// brightest, over the middle of the picture.
double scanlineContrast(const RgbaPicture& p, int rowsPerLine);

// Mean number of steps of three or more levels (in any channel) between
// neighbouring pixels along the rows.
double stepsPerRow(const RgbaPicture& p);

}  // namespace qzt::test
