// The first window's size from the display's usable area and the window's frame.
#include "host/window_size.h"

#include "render/presenter.h"

#include <algorithm>

namespace qzt {

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kGameScale = 2;  // 1280x960

}  // namespace

WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) return {kGameScale * kFrameWidth, kGameScale * kFrameHeight};
    const int roomWidth = std::max(1, usableWidth - std::max(0, frameWidth));
    const int roomHeight = std::max(1, usableHeight - std::max(0, frameHeight));
    // A whole multiple keeps every frame pixel the same size.
    const int scale = std::min(kGameScale, wholeScale(roomWidth, roomHeight, kFrameWidth, kFrameHeight));
    if (scale >= 1)
        return {std::min(roomWidth, scale * kFrameWidth), std::min(roomHeight, scale * kFrameHeight)};
    const int unit = std::min(roomWidth / 4, roomHeight / 3);
    return {std::max(1, 4 * unit), std::max(1, 3 * unit)};
}

}  // namespace qzt
