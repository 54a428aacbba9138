#include "host/hotspot_view.h"

#include "kit/hotspot_room.h"

#include "game/game.h"

#include <gtest/gtest.h>

// Found by the vector comparison only when it lives beside SDL_FRect.
static bool operator==(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

namespace qzt::hotspot_view_test {
namespace {

using test::HotspotRoom;

TEST(CollectHotspots, RunsOfEqualCellsBecomeFrameRectanglesPerArea) {
    HotspotRoom room;
    room.add("Eine T\xFCr", Rect{8, 0, 20, 8});
    room.add("Fenster", Rect{20, 0, 32, 4});  // beside the door in the first row only
    room.add("", Rect{600, 352, 640, 360});   // the room's last cells, up to the right edge
    const std::vector<HotspotView> views = collectHotspots(room.globals, false, *room.ctx);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].name, "Eine Tür");
    EXPECT_EQ(views[0].rects, (std::vector<SDL_FRect>{{8, 60, 12, 4}, {8, 64, 12, 4}}));
    EXPECT_EQ(views[1].name, "Fenster");
    EXPECT_EQ(views[1].rects, (std::vector<SDL_FRect>{{20, 60, 12, 4}}));
    EXPECT_EQ(views[2].rects, (std::vector<SDL_FRect>{{600, 412, 40, 4}, {600, 416, 40, 4}}));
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
    EXPECT_EQ(views[0].rects, (std::vector<SDL_FRect>{{0, 100, 4, 4}}));
    EXPECT_EQ(views[1].rects, (std::vector<SDL_FRect>{{0, 160, 640, 4}}));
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
