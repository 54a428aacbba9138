// Drawing decoded TCC planes into RGB565 surfaces: the opaque, alpha and
// scaled alpha blitters, and TccSprite, which clips a layer's picture against
// the room and picks the blitter.
#pragma once

#include "media/surface565.h"
#include "media/tcc_image.h"
#include "media/z_map.h"

#include <cstdint>

namespace qzt {

constexpr int kRoomWidth = 640;
constexpr int kRoomHeight = 360;
// The inventory strip below the room, exempt from room clipping.
constexpr int kBandTop = 360;
constexpr int kBandBottom = 420;
// Alpha box of a picture without a single visible pixel; draws nothing.
constexpr Rect kNoAlphaBounds{10000, 10000, 0, 0};

// Blends alpha 1 to 254 into the destination, copies at 255, leaves it at 0.
uint16_t blend565(uint16_t destination, uint8_t red, uint8_t green, uint8_t blue, int alpha);

// With a clip window only the surface pixels inside it are written.
void blitOpaque565(Surface565& surface, const TccPlanes& planes, int x, int y, const Rect* clip = nullptr);
void blitAlpha565(Surface565& surface, const TccPlanes& planes, uint64_t sourceIndex, int width, int height,
                  int sourceSkip, int x, int y, const DepthTest* depthTest, const Rect* clip = nullptr);
void blitAlphaZoom565(Surface565& surface, const TccPlanes& planes, Rect destination, Rect visible, int clipLeft,
                      int clipTop, const DepthTest* depthTest, const Rect* clip = nullptr);

struct TccSprite {
    bool useAlphaBounds = false;
    // Inclusive maxima.
    Rect alphaBounds;
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = 0;
    int clipBottom = 0;
    Rect lastRect;

    void calcAlphaBounds(const TccPlanes& planes);
    void setClip(const Rect& rect);
    // With useAlphaBounds at zoom 100 the rectangle's right and bottom are the
    // box's last column and row (inclusive). With a clip window only the
    // surface pixels inside it are written, the same as a whole draw writes there.
    bool draw(Surface565& surface, const TccPlanes& planes, Rect rect, int transparent, const ZMap* map, int z,
              int zoom, const Rect* clip = nullptr);
};

}  // namespace qzt
