// The size of the first window: the game's 1280x960 where the screen has room
// for it and the window's frame, else the largest whole scale that fits, else
// the largest 4:3 size that does not reach past the screen.
#pragma once

namespace qzt {

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The usable area is the display's, without task bars; an area that is not
// known (zero or less) gets 1280x960. The frame is what the window manager
// puts around the window, left and right together and top and bottom
// together. A room a few pixels short of a whole scale still gets that scale
// (the picture then loses those pixels at its edges, see wholeScale), in a
// window only as large as the room.
WindowSize firstWindowSize(int usableWidth, int usableHeight, int frameWidth = 0, int frameHeight = 0);

}  // namespace qzt
