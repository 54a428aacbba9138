// The size of the first window: the game's 1280x960 where the screen has room
// for it, else the largest 4:3 size that does not reach past the screen.
#pragma once

namespace qzt {

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The usable area is the display's, without task bars; an area that is not
// known (zero or less) gets 1280x960.
WindowSize firstWindowSize(int usableWidth, int usableHeight);

}  // namespace qzt
