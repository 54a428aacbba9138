// The blitters and the sprite clipping. All integer arithmetic on the 8-bit
// planes; each row's drawable columns are worked out once, so the inner loops
// carry no bounds checks.
#include "media/tcc_sprite.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define QZT_BLIT_SSE2 1
#endif

namespace qzt {

namespace {

// Pixels that every plane the blit reads actually holds.
uint64_t colourLimit(const TccPlanes& planes) {
    return std::min({uint64_t(planes.pixelCount()), uint64_t(planes.red.size()), uint64_t(planes.green.size()),
                     uint64_t(planes.blue.size())});
}

uint64_t alphaLimit(const TccPlanes& planes) {
    return std::min(colourLimit(planes), uint64_t(planes.alpha.size()));
}

// Narrows [lo, hi) to the columns whose index base + k lies in [0, size).
void clampToVector(int64_t base, int64_t size, int64_t& lo, int64_t& hi) {
    lo = std::max(lo, -base);
    hi = std::min(hi, size - base);
}

// Narrows [lo, hi) of a surface row whose column k is x + k to the clip
// window; no column is left when the row lies outside it. A pixel's value does
// not depend on its neighbours, so a clipped blit writes the same pixels in
// the window as a whole one.
void clampToClip(const Rect* clip, int64_t row, int64_t x, int64_t& lo, int64_t& hi) {
    if (!clip) return;
    if (row < clip->top || row >= clip->bottom) {
        hi = lo;
        return;
    }
    lo = std::max(lo, int64_t(clip->left) - x);
    hi = std::min(hi, int64_t(clip->right) - x);
}

struct Source {
    const uint8_t* red;
    const uint8_t* green;
    const uint8_t* blue;
    const uint8_t* alpha;
};

Source sourceOf(const TccPlanes& planes) {
    return {planes.red.data(), planes.green.data(), planes.blue.data(), planes.alpha.data()};
}

inline void blendPixel(uint16_t& destination, const Source& s, uint64_t i) {
    const int a = s.alpha[i];
    if (a == 255)
        destination = rgb565(s.red[i], s.green[i], s.blue[i]);
    else if (a != 0)
        destination = blend565(destination, s.red[i], s.green[i], s.blue[i], a);
}

#ifdef QZT_BLIT_SSE2
// Eight destination pixels from `out` on and eight source pixels from index
// `i` on, through blendPixel's rules in 16-bit lanes.
// Each field gains floor(alpha * (source - m * d) / (256 * m)), which is the
// high half of alpha times the difference scaled by 65536 / (256 * m); alpha
// 0 thus leaves the pixel as it is, and 255 takes the plain copy instead.
// Lanes whose depth byte is not greater than z keep the destination.
inline void blendEight(uint16_t* out, const Source& s, uint64_t i, const uint8_t* depth, __m128i z) {
    const __m128i zero = _mm_setzero_si128();
    auto plane = [&](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    const __m128i red = plane(s.red + i), green = plane(s.green + i), blue = plane(s.blue + i);
    const __m128i alpha = plane(s.alpha + i);
    // m = 1 << mShift; the difference times 65536 / (256 * m) stays within 16 bits.
    auto field = [&](__m128i d, __m128i source, int mShift) {
        const __m128i difference = _mm_sub_epi16(source, _mm_sll_epi16(d, _mm_cvtsi32_si128(mShift)));
        return _mm_add_epi16(d, _mm_mulhi_epi16(alpha, _mm_sll_epi16(difference, _mm_cvtsi32_si128(8 - mShift))));
    };
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i nr = field(_mm_srli_epi16(d, 11), red, 3);
    const __m128i ng = field(_mm_and_si128(_mm_srli_epi16(d, 5), _mm_set1_epi16(0x3F)), green, 2);
    const __m128i nb = field(_mm_and_si128(d, _mm_set1_epi16(0x1F)), blue, 3);
    const __m128i blended = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(nr, 11), _mm_slli_epi16(ng, 5)), nb);
    const __m128i copied = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(red, 3), 11), _mm_slli_epi16(_mm_srli_epi16(green, 2), 5)),
        _mm_srli_epi16(blue, 3));
    const __m128i opaque = _mm_cmpeq_epi16(alpha, _mm_set1_epi16(255));
    __m128i result = _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, blended));
    if (depth) {
        const __m128i near = _mm_cmpgt_epi16(plane(depth), z);
        result = _mm_or_si128(_mm_and_si128(near, result), _mm_andnot_si128(near, d));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}
#endif

// Columns lo to hi of one row of the alpha blit, with the depth test where
// `depth` is given.
void blendRow(uint16_t* out, const Source& s, uint64_t rowStart, const uint8_t* depth, int z, int64_t lo, int64_t hi) {
    int64_t k = lo;
#ifdef QZT_BLIT_SSE2
    // Depth bytes are 0 to 255, so any z outside -1 to 255 tests as its bound.
    const __m128i z8 = _mm_set1_epi16(int16_t(std::clamp(z, -1, 255)));
    for (; k + 8 <= hi; k += 8) blendEight(out + k, s, rowStart + uint64_t(k), depth ? depth + k : nullptr, z8);
#endif
    if (depth) {
        for (; k < hi; ++k)
            if (depth[k] > z) blendPixel(out[k], s, rowStart + uint64_t(k));
    } else {
        for (; k < hi; ++k) blendPixel(out[k], s, rowStart + uint64_t(k));
    }
}

// The opaque copy of a window of the picture, row by row, written only where
// the destination index lies inside the pixel vector.
void copyWindow565(Surface565& surface, const TccPlanes& planes, int64_t sourceX, int64_t sourceY, int64_t width,
                   int64_t height, int64_t x, int64_t y, const Rect* clip) {
    if (width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0) return;
    const int64_t pictureWidth = planes.width;
    const uint64_t limit = colourLimit(planes);
    const int64_t size = int64_t(surface.pixels.size());
    for (int64_t j = 0; j < height; ++j) {
        const int64_t rowStart = (sourceY + j) * pictureWidth + sourceX;
        int64_t lo = 0;
        int64_t hi = std::min<int64_t>(width, int64_t(limit) - rowStart);
        if (hi <= 0) return;
        clampToVector((y + j) * surface.width + x, size, lo, hi);
        clampToClip(clip, y + j, x, lo, hi);
        uint16_t* out = surface.pixels.data() + (y + j) * surface.width + x;
        const uint8_t* r = planes.red.data() + rowStart;
        const uint8_t* g = planes.green.data() + rowStart;
        const uint8_t* b = planes.blue.data() + rowStart;
        for (int64_t k = lo; k < hi; ++k) out[k] = rgb565(r[k], g[k], b[k]);
    }
}

Rect intersection(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

}  // namespace

uint16_t blend565(uint16_t destination, uint8_t red, uint8_t green, uint8_t blue, int alpha) {
    if (alpha == 0) return destination;
    if (alpha == 255) return rgb565(red, green, blue);
    int dr = destination >> 11;
    int dg = (destination >> 5) & 0x3F;
    int db = destination & 0x1F;
    // Arithmetic shifts: floor division by 256 × 8 and 256 × 4, also for
    // negative differences.
    dr += (alpha * (red - 8 * dr)) >> 11;
    dg += (alpha * (green - 4 * dg)) >> 10;
    db += (alpha * (blue - 8 * db)) >> 11;
    return static_cast<uint16_t>((dr << 11) | (dg << 5) | db);
}

void blitOpaque565(Surface565& surface, const TccPlanes& planes, int x, int y, const Rect* clip) {
    copyWindow565(surface, planes, 0, 0, planes.width, planes.height, x, y, clip);
}

void blitAlpha565(Surface565& surface, const TccPlanes& planes, uint64_t sourceIndex, int width, int height,
                  int sourceSkip, int x, int y, const DepthTest* depthTest, const Rect* clip) {
    if (width <= 0 || height <= 0 || surface.pixels.empty()) return;
    const uint64_t limit = alphaLimit(planes);
    const Source source = sourceOf(planes);
    const int64_t size = int64_t(surface.pixels.size());
    const int64_t step = int64_t(width) + sourceSkip;
    if (sourceIndex >= limit) return;
    int64_t rowStart = int64_t(sourceIndex);
    for (int64_t j = 0; j < height; ++j, rowStart += step) {
        // The source index wraps as an unsigned number: a negative start has run
        // past the picture as surely as one beyond its end.
        if (rowStart < 0 || uint64_t(rowStart) >= limit) return;
        const int64_t available = int64_t(limit) - rowStart;
        const bool lastRow = available < width;
        int64_t lo = 0;
        int64_t hi = lastRow ? available : width;
        const int64_t row = int64_t(y) + j;
        const int64_t base = row * surface.width + x;
        clampToVector(base, size, lo, hi);
        clampToClip(clip, row, x, lo, hi);
        const uint8_t* depth = nullptr;
        if (depthTest) {
            const int64_t depthBase = row * kZMapWidth + x;
            clampToVector(depthBase, int64_t(kZMapBytes), lo, hi);
            depth = depthTest->depth + depthBase;
        }
        blendRow(surface.pixels.data() + base, source, uint64_t(rowStart), depth, depthTest ? depthTest->z : 0, lo, hi);
        if (lastRow) return;
    }
}

void blitAlphaZoom565(Surface565& surface, const TccPlanes& planes, Rect destination, Rect visible, int clipLeft,
                      int clipTop, const DepthTest* depthTest, const Rect* clip) {
    if (destination.empty() || surface.pixels.empty()) return;
    const int64_t visibleWidth = int64_t(visible.right) - visible.left;
    const int64_t visibleHeight = int64_t(visible.bottom) - visible.top;
    if (visibleWidth <= 0 || visibleHeight <= 0) return;
    const uint64_t pictureWidth = planes.width;
    const uint64_t xStep = pictureWidth * 128 / uint64_t(int64_t(destination.right) - destination.left);
    const uint64_t yStep = uint64_t(planes.height) * 128 / uint64_t(int64_t(destination.bottom) - destination.top);
    const uint64_t limit = alphaLimit(planes);
    const Source source = sourceOf(planes);
    const int64_t size = int64_t(surface.pixels.size());

    // No visible column beyond the end of the pixel vector needs a table entry.
    const int64_t firstBase = int64_t(visible.top) * surface.width + visible.left;
    const int64_t columns = std::clamp<int64_t>(size - firstBase, 0, visibleWidth);
    std::vector<uint64_t> columnOffset(static_cast<size_t>(columns));
    for (int64_t k = 0; k < columns; ++k) columnOffset[size_t(k)] = (xStep * uint64_t(k)) >> 7;

    // Negative clip amounts wrap as the unsigned numbers they are taken for.
    const uint64_t sourceStart =
        pictureWidth * ((uint64_t(int64_t(clipTop)) * yStep) / 128) + (uint64_t(int64_t(clipLeft)) * xStep) / 128;
    for (int64_t i = 0; i < visibleHeight; ++i) {
        const uint64_t rowStart = sourceStart + pictureWidth * ((yStep * uint64_t(i)) / 128);
        const int64_t row = int64_t(visible.top) + i;
        const int64_t base = row * surface.width + visible.left;
        int64_t lo = 0;
        int64_t hi = columns;
        clampToVector(base, size, lo, hi);
        clampToClip(clip, row, visible.left, lo, hi);
        const uint8_t* depth = nullptr;
        int z = 0;
        if (depthTest) {
            const int64_t depthBase = row * kZMapWidth + visible.left;
            clampToVector(depthBase, int64_t(kZMapBytes), lo, hi);
            depth = depthTest->depth + depthBase;
            z = depthTest->z;
        }
        uint16_t* out = surface.pixels.data() + base;
        for (int64_t k = lo; k < hi; ++k) {
            const uint64_t index = rowStart + columnOffset[size_t(k)];
            if (index >= limit) continue;
            if (depth && depth[k] <= z) continue;
            blendPixel(out[k], source, index);
        }
    }
}

void TccSprite::calcAlphaBounds(const TccPlanes& planes) {
    if (planes.alpha.empty()) {
        alphaBounds = Rect{0, 0, int(planes.width), int(planes.height)};
        return;
    }
    const uint64_t limit = alphaLimit(planes);
    const uint64_t width = planes.width;
    int left = kNoAlphaBounds.left, top = kNoAlphaBounds.top, right = -1, bottom = -1;
    for (uint64_t row = 0; width != 0 && (row + 1) * width <= limit; ++row) {
        const uint8_t* alpha = planes.alpha.data() + row * width;
        uint64_t first = 0;
        while (first < width && alpha[first] == 0) ++first;
        if (first == width) continue;
        uint64_t last = width - 1;
        while (alpha[last] == 0) --last;
        if (top == kNoAlphaBounds.top) top = int(row);
        bottom = int(row);
        left = std::min(left, int(first));
        right = std::max(right, int(last));
    }
    alphaBounds = bottom < 0 ? kNoAlphaBounds : Rect{left, top, right, bottom};
}

void TccSprite::setClip(const Rect& rect) {
    // -INT_MIN has no int: such a rectangle is clipped by the largest one.
    const auto negated = [](int v) { return int(std::min<int64_t>(-int64_t(v), INT32_MAX)); };
    clipLeft = rect.left < 0 ? negated(rect.left) : 0;
    clipRight = rect.right > kRoomWidth ? rect.right - kRoomWidth : 0;
    clipTop = rect.top < 0 ? negated(rect.top) : 0;
    clipBottom = rect.bottom > kRoomHeight ? rect.bottom - kRoomHeight : 0;
}

bool TccSprite::draw(Surface565& surface, const TccPlanes& planes, Rect rect, int transparent, const ZMap* map,
                     int z, int zoom, const Rect* clip) {
    if (planes.red.empty()) return false;
    setClip(rect);
    lastRect = rect;

    const bool band = rect.top == kBandTop && rect.bottom == kBandBottom;
    if (!band) {
        const Rect given = rect;
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, kRoomWidth);
        rect.bottom = std::min(rect.bottom, kRoomHeight);
        // An alpha box one column wide has right equal to left and is not empty.
        const bool inclusive = useAlphaBounds && zoom == 100;
        const bool empty = inclusive ? rect.right < rect.left || rect.bottom < rect.top : rect.empty();
        if (empty) rect = Rect{};
        if (given.left > kRoomWidth - 1 || given.top > kRoomHeight - 1 || given.right < 1 || given.bottom < 1)
            return true;
        // Its window would otherwise land at the room's top-left corner.
        if (empty) return true;
    }
    if (transparent == 0) {
        if (clip)
            surface.fill(std::max(rect.left, clip->left), std::max(rect.top, clip->top), std::min(rect.right, clip->right),
                         std::min(rect.bottom, clip->bottom), 0);
        else
            surface.fill(rect.left, rect.top, rect.right, rect.bottom, 0);
    }
    if (rect.left < 0 || rect.top < 0 || rect.right > surface.width || rect.bottom > surface.height ||
        rect.right < rect.left || rect.bottom < rect.top)
        return false;

    // The clip amounts read an alpha box's right and bottom as exclusive, so
    // a box at the room's edge would be copied a column and a row too far,
    // onto the next row: every blit is held to the room (outside the band)
    // and the surface.
    Rect writable{0, 0, surface.width, surface.height};
    if (!band) writable = intersection(writable, Rect{0, 0, kRoomWidth, kRoomHeight});
    if (clip) writable = intersection(writable, *clip);

    const int64_t pictureWidth = planes.width;
    const int64_t pictureHeight = planes.height;
    // The window of the picture inside the room, cut by the clip amounts.
    const int64_t windowX = band ? 0 : clipLeft;
    const int64_t windowY = band ? 0 : clipTop;
    const int64_t windowWidth = band ? pictureWidth : pictureWidth - clipLeft - clipRight;
    const int64_t windowHeight = band ? pictureHeight : pictureHeight - clipTop - clipBottom;

    if (transparent != 0 && z >= 0 && z <= 254 && !planes.alpha.empty()) {
        DepthTest depthTest;
        const DepthTest* test = nullptr;
        if (map && !map->depth.empty() && z >= 4) {
            depthTest = DepthTest{map->depth.data(), z};
            test = &depthTest;
        }
        if (zoom != 100) {
            blitAlphaZoom565(surface, planes, lastRect, rect, clipLeft, clipTop, test, &writable);
            return true;
        }
        int64_t startX = windowX, startY = windowY, width = windowWidth, height = windowHeight;
        if (useAlphaBounds) {
            startX = int64_t(alphaBounds.left) + (band ? 0 : clipLeft);
            startY = int64_t(alphaBounds.top) + (band ? 0 : clipTop);
            int64_t lastX = alphaBounds.right;
            int64_t lastY = alphaBounds.bottom;
            if (!band) {
                // The room's last column and row, in picture coordinates.
                lastX = std::min<int64_t>(lastX, int64_t(alphaBounds.left) - lastRect.left + (kRoomWidth - 1));
                lastY = std::min<int64_t>(lastY, int64_t(alphaBounds.top) - lastRect.top + (kRoomHeight - 1));
            }
            width = lastX - startX + 1;
            height = lastY - startY + 1;
        }
        if (width >= 1 && height >= 1 && startX >= 0 && startY >= 0 && width <= INT32_MAX && height <= INT32_MAX)
            blitAlpha565(surface, planes, uint64_t(startY * pictureWidth + startX), int(width), int(height),
                         int(pictureWidth - width), rect.left, rect.top, test, &writable);
        return true;
    }

    if (band || (clipLeft == 0 && clipTop == 0 && clipRight == 0 && clipBottom == 0))
        blitOpaque565(surface, planes, rect.left, rect.top, &writable);
    else
        copyWindow565(surface, planes, windowX, windowY, windowWidth, windowHeight, rect.left, rect.top, &writable);
    return true;
}

}  // namespace qzt
