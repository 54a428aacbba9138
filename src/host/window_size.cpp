// The first window's size from the display's usable area.
#include "host/window_size.h"

#include <algorithm>

namespace qzt {

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kGameScale = 2;  // 1280x960

}  // namespace

WindowSize firstWindowSize(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {kGameScale * kFrameWidth, kGameScale * kFrameHeight};
    // A whole multiple keeps every frame pixel the same size.
    const int scale = std::min({kGameScale, usableWidth / kFrameWidth, usableHeight / kFrameHeight});
    if (scale >= 1) return {scale * kFrameWidth, scale * kFrameHeight};
    const int unit = std::min(usableWidth / 4, usableHeight / 3);
    return {std::max(1, 4 * unit), std::max(1, 3 * unit)};
}

}  // namespace qzt
