#include "host/hotspot_view.h"

#include "kit/hotspot_room.h"

#include "game/game.h"

#include <gtest/gtest.h>

#include <array>

namespace qzt::hotspot_view_test {
namespace {

using test::HotspotRoom;

// A rectangle as x, y, width and height, which the test framework compares
// and prints; SDL_FRect has no comparison of its own.
using Box = std::array<float, 4>;

std::vector<Box> boxes(const std::vector<SDL_FRect>& rects) {
    std::vector<Box> out;
    for (const SDL_FRect& r : rects) out.push_back({r.x, r.y, r.w, r.h});
    return out;
}

TEST(CollectHotspots, RunsOfEqualCellsBecomeFrameRectanglesPerArea) {
    HotspotRoom room;
    room.add("Eine T\xFCr", Rect{8, 0, 20, 8});
    room.add("Fenster", Rect{20, 0, 32, 4});  // beside the door in the first row only
    room.add("", Rect{600, 352, 640, 360});   // the room's last cells, up to the right edge
    const std::vector<HotspotView> views = collectHotspots(room.globals, false, *room.ctx);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].name, "Eine Tür");
    EXPECT_EQ(boxes(views[0].rects), (std::vector<Box>{{8, 60, 12, 4}, {8, 64, 12, 4}}));
    EXPECT_EQ(views[1].name, "Fenster");
    EXPECT_EQ(boxes(views[1].rects), (std::vector<Box>{{20, 60, 12, 4}}));
    EXPECT_EQ(boxes(views[2].rects), (std::vector<Box>{{600, 412, 40, 4}, {600, 416, 40, 4}}));
}

TEST(CollectHotspots, AreasAreOrderedByFirstMeetingAndProbedAtCellCentres) {
    HotspotRoom room;
    room.add("unten", Rect{0, 100, 640, 104});
    room.add("oben", Rect{0, 40, 4, 44});
    // Covers no cell centre: a probe lands at x, y = 2 mod 4.
    room.add("schmal", Rect{203, 0, 205, 360});
    room.add("aus", Rect{300, 200, 340, 240})->active = false;
    const std::vector<HotspotView> views = collectHotspots(room.globals, false, *room.ctx);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].name, "oben");
    EXPECT_EQ(boxes(views[0].rects), (std::vector<Box>{{0, 100, 4, 4}}));
    EXPECT_EQ(boxes(views[1].rects), (std::vector<Box>{{0, 160, 640, 4}}));
}

TEST(CollectHotspots, NothingWhileTheMenuIsOpenOrNoLocationRuns) {
    HotspotRoom room;
    room.add("Kiste", Rect{100, 100, 140, 140});
    EXPECT_EQ(collectHotspots(room.globals, false, *room.ctx).size(), 1u);
    EXPECT_TRUE(collectHotspots(room.globals, true, *room.ctx).empty());  // game mode, no location yet
    room.globals.menuOpen = true;
    EXPECT_TRUE(collectHotspots(room.globals, false, *room.ctx).empty());
}

}  // namespace
}  // namespace qzt::hotspot_view_test
