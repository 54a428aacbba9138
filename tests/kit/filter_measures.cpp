// The measures of filter_measures.h.
#include "kit/filter_measures.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qzt::test {

// Cuts a rectangle out of a window picture as plain RGBA bytes and reduces such pictures to single
// numbers that a test can compare with a threshold. Most measures work on luma from 0 to 1, and
// those that look at edges or scanlines keep to the middle half of the columns, away from the
// borders. The edge positions found per column are the input for the straightness measure.
// Pictures must not be empty, since the results are divided by their size.
RgbaPicture pictureOf(SDL_Surface* shot, int x, int y, int width, int height) {
    if (!shot || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > shot->w || y + height > shot->h) return {};
    SDL_Surface* bytes = shot->format == SDL_PIXELFORMAT_ABGR8888 ? shot
                                                                   : SDL_ConvertSurface(shot, SDL_PIXELFORMAT_ABGR8888);
    if (!bytes) return {};
    RgbaPicture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int row = 0; row < height; ++row)
        std::memcpy(&p.rgba[static_cast<size_t>(row) * width * 4],
                    static_cast<const uint8_t*>(bytes->pixels) + static_cast<size_t>(y + row) * bytes->pitch + x * 4,
                    static_cast<size_t>(width) * 4);
    // Only a converted copy is freed; the caller keeps its own surface.
    if (bytes != shot) SDL_DestroySurface(bytes);
    return p;
}

// For greys the limits mean levels 0 to 15 and 240 to 255.
double crispShare(const RgbaPicture& p) {
    int crisp = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) crisp += p.luma(x, y) < 0.06 || p.luma(x, y) > 0.94;
    return double(crisp) / (p.width * p.height);
}

std::vector<double> edgeRows(const RgbaPicture& p, double scaleY) {
    std::vector<double> rows;
    for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
        double at = NAN;
        for (int y = 1; y < p.height; ++y) {
            const double above = p.luma(x, y - 1), below = p.luma(x, y);
            if (above < 0.5 && below >= 0.5) {
                // Interpolates where luma crosses one half between two rows, counted from the
                // centre of row 0. With 0.2 in row 9 and 0.8 in row 10 the crossing is at 9.5, or
                // 4.75 source pixels at scale 2.
                at = (y - 0.5 + (0.5 - above) / (below - above) - 0.5) / scaleY;
                break;
            }
        }
        rows.push_back(at);
    }
    return rows;
}

double wobble(const std::vector<double>& rows) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // One column without an edge spoils the whole result, so a lost edge cannot pass for a
        // straight one.
        if (std::isnan(rows[i])) return 1e9;
        n += 1;
        sx += double(i);
        sy += rows[i];
        sxx += double(i) * i;
        sxy += double(i) * rows[i];
    }
    // Least-squares line through the points (i, rows[i]); it takes at least two rows. Rows 0, 1, 0
    // give slope 0, offset 1/3 and a result of about 0.47.
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) sum += std::pow(rows[i] - (offset + slope * double(i)), 2);
    return std::sqrt(sum / n);
}

double edgeWidth(const RgbaPicture& p) {
    int soft = 0;
    for (int x = p.width / 4; x < p.width * 3 / 4; ++x)
        for (int y = 0; y < p.height; ++y) soft += p.luma(x, y) > 0.1 && p.luma(x, y) < 0.9;
    return double(soft) / (p.width / 2);
}

double scanlineContrast(const RgbaPicture& p, int rowsPerLine) {
    std::vector<double> rows(p.height, 0.0);
    for (int y = 0; y < p.height; ++y)
        for (int x = p.width / 4; x < p.width * 3 / 4; ++x) rows[y] += p.luma(x, y);
    double dark = 0, bright = 0;
    // Skips the first and last quarter of the source lines: 40 rows at 4 per line make 10 lines,
    // of which 2 to 6 count.
    for (int line = p.height / rowsPerLine / 4; line < p.height / rowsPerLine * 3 / 4; ++line) {
        const auto first = rows.begin() + line * rowsPerLine;
        dark += *std::min_element(first, first + rowsPerLine);
        bright += *std::max_element(first, first + rowsPerLine);
    }
    // Both are sums over the same columns, so the column count cancels out. 1 means no scanlines,
    // and values near 0 mean almost black gaps.
    return dark / bright;
}

double stepsPerRow(const RgbaPicture& p) {
    int steps = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 1; x < p.width; ++x) {
            bool step = false;
            // The channels are joined with OR, so a pixel that changes in all three still counts
            // as one step.
            for (int c = 0; c < 3; ++c) step |= std::abs(p.channel(x, y, c) - p.channel(x - 1, y, c)) >= 3;
            steps += step;
        }
    return double(steps) / p.height;
}

}  // namespace qzt::test
