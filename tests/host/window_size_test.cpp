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
        {1279, 1024, {640, 480}},   // too narrow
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

}  // namespace
}  // namespace qzt::window_size_test
