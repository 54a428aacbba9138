#include "host/window_size.h"

#include <gtest/gtest.h>

namespace qzt::window_size_test {
namespace {

TEST(FirstWindowSize, GameSizeWhereItFitsElseTheLargest4To3) {
    struct Case {
        int usableWidth, usableHeight;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1040, {1280, 960}},  // room to spare: never larger than the game's size
        {3840, 2100, {1280, 960}},
        {1280, 960, {1280, 960}},   // exactly
        {1536, 864, {640, 480}},    // too low for 1280x960: the next whole multiple
        {1536, 824, {640, 480}},    // the same screen with its task bar
        {1279, 1024, {1279, 960}},  // a pixel too narrow: the scale stays, the picture is cropped
        {1259, 1024, {640, 480}},   // too narrow
        {640, 480, {640, 480}},
        {600, 400, {532, 399}},     // not even 640x480: the largest 4:3 inside
        {1000, 300, {400, 300}},
        {0, 0, {1280, 960}},        // not known
        {-1, 900, {1280, 960}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstWindowSize(c.usableWidth, c.usableHeight), c.expected)
            << c.usableWidth << "x" << c.usableHeight;
}

// The window manager's frame comes off the usable area first; a window a few
// pixels short of the scale keeps it rather than halving the picture.
TEST(FirstWindowSize, RoomForTheWindowsFrame) {
    struct Case {
        int usableWidth, usableHeight, frameWidth, frameHeight;
        WindowSize expected;
    };
    const Case cases[] = {
        {1280, 1024, 2, 21, {1278, 960}},   // a 1280x1024 screen under a window manager
        {1280, 1024, 0, 0, {1280, 960}},    // the same without one
        {1280, 994, 8, 40, {1272, 954}},    // with a panel as well
        {1280, 1024, 24, 21, {640, 480}},   // a frame too wide for 2x
        {1366, 740, 2, 21, {640, 480}},     // a 1366x768 screen: the largest scale that fits is 1x
        {1920, 1040, 2, 21, {1280, 960}},
        {640, 480, 2, 21, {612, 459}},      // not even 1x: the largest 4:3 inside what is left
        {600, 400, 2, 21, {504, 378}},
        {1280, 1024, -3, -3, {1280, 960}},  // a frame that makes no sense takes nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstWindowSize(c.usableWidth, c.usableHeight, c.frameWidth, c.frameHeight), c.expected)
            << c.usableWidth << "x" << c.usableHeight << " frame " << c.frameWidth << "x" << c.frameHeight;
}

}  // namespace
}  // namespace qzt::window_size_test
