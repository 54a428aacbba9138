#include "engine/path_finder.h"

#include "engine/path_finder_plain.h"
#include "kit/walk_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace qzt::path_finder_test {
namespace {

using Points = std::vector<std::pair<int, int>>;

// Every waypoint that next hands out, the terminator included.
Points handedOut(PathFinder& finder) {
    Points out;
    int x = 0, y = 0;
    for (bool more = true; more && out.size() < 200;) {
        more = finder.next(x, y);
        out.emplace_back(x, y);
    }
    return out;
}

ZMap wallBlock() {
    ZMap map = test::openWalkMap();
    test::paintWalkMap(map, Rect{300, 152, 340, 200});
    return map;
}

// The waypoints pinned here are the search's own: any change to the search
// or to its lists must leave every one of them as it is.
TEST(PathFinder, GoldenPaths) {
    struct Case {
        const char* what;
        std::function<ZMap()> map;
        int sx, sy, tx, ty;
        std::function<void(PathGrid&)> prepare;
        bool found;
        Points waypoints;
    } cases[] = {
        {"open floor: one leg", [] { return test::openWalkMap(); }, 10, 10, 630, 350, nullptr, true,
         {{10, 10}, {630, 350}, {0, 0}}},
        {"out of a U and round its arm", test::uWallWalkMap, 320, 180, 320, 320, nullptr, true,
         {{320, 180}, {426, 98}, {442, 102}, {442, 258}, {438, 262}, {320, 320}, {0, 0}}},
        {"maze", test::mazeWalkMap, 60, 60, 580, 300, nullptr, true,
         {{60, 60}, {82, 282}, {398, 282}, {446, 238}, {562, 242}, {580, 300}, {0, 0}}},
        {"maze backwards", test::mazeWalkMap, 580, 300, 60, 60, nullptr, true,
         {{580, 300}, {562, 242}, {442, 238}, {398, 282}, {82, 282}, {60, 60}, {0, 0}}},
        {"more than twenty waypoints", test::zigzagWalkMap, 10, 10, 630, 350, nullptr, true,
         {{10, 10},   {42, 322},  {46, 322},  {82, 286},  {90, 38},   {98, 42},   {138, 322}, {142, 322}, {146, 318},
          {186, 38},  {194, 42},  {234, 322}, {238, 322}, {242, 318}, {282, 38},  {290, 42},  {330, 322}, {334, 322},
          {338, 318}, {378, 38},  {386, 42},  {426, 322}, {430, 322}, {434, 318}, {474, 38},  {482, 42},  {522, 322},
          {526, 322}, {530, 318}, {570, 38},  {578, 42},  {630, 350}, {0, 0}}},
        {"round a blocked rectangle", [] { return test::openWalkMap(); }, 100, 180, 500, 180,
         [](PathGrid& g) { pathBlockRect(g, 300, 0, 340, 300); }, true,
         {{100, 180}, {302, 306}, {342, 306}, {500, 180}, {0, 0}}},
        {"target shut in", test::ringWalkMap, 40, 40, 550, 250, nullptr, false, {{0, 0}}},
        {"walker shut in", test::ringWalkMap, 550, 250, 40, 40, nullptr, false, {{0, 0}}},
        // No line from a wall cell is free: the start is emitted twice.
        {"start in a wall, free to the north", wallBlock, 318, 153, 100, 300, nullptr, true,
         {{318, 153}, {318, 153}, {314, 150}, {298, 154}, {100, 300}, {0, 0}}},
        {"target at the edge of a wall", wallBlock, 100, 300, 318, 197, nullptr, true,
         {{100, 300}, {318, 197}, {0, 0}}},
        {"target deep in a wall", wallBlock, 100, 300, 318, 180, nullptr, false, {{0, 0}}},
        {"start and target in one cell", wallBlock, 100, 300, 102, 301, nullptr, true,
         {{100, 300}, {102, 301}, {0, 0}}},
        {"start outside the room", [] { return test::openWalkMap(); }, -20, 100, 300, 100, nullptr, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathGrid grid{};
        const ZMap map = c.map();
        PathFinder finder(grid, map);
        if (c.prepare) c.prepare(grid);
        const PathGrid before = grid;
        EXPECT_EQ(finder.find(c.sx, c.sy, c.tx, c.ty), c.found);
        EXPECT_EQ(handedOut(finder), c.waypoints);
        EXPECT_EQ(grid, before) << "the visited marks must be gone";
        EXPECT_EQ(finder.startX, c.sx);
        EXPECT_EQ(finder.targetY, c.ty);
    }
}

// The search as plainly as it can be written: one open list kept in order
// by insertion and searched from its front, a mark for every closed cell.
struct ModelSearch {
    bool found = false;
    int nodeCount = 0;
    Points chain;  // cells from the walker's back to the target's
};

ModelSearch modelSearch(const PathGrid& grid, int gc, int gr, int wc, int wr) {
    struct Node {
        int c, r, parent, g, h;
    };
    constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    constexpr int kCost[8] = {1000, 1414, 1000, 1414, 1000, 1414, 1000, 1414};
    const auto estimate = [&](int c, int r) {
        return int(1000.0 * std::sqrt(double(c - wc) * (c - wc) + double(r - wr) * (r - wr)));
    };
    std::vector<Node> nodes(1);
    std::vector<int> open, cellNode(kPathCells, 0);
    std::vector<bool> closed(kPathCells, false);
    const auto f = [&](int n) { return nodes[size_t(n)].g + nodes[size_t(n)].h; };
    const auto insert = [&](int n) {
        open.insert(std::find_if(open.begin(), open.end(), [&](int o) { return f(o) >= f(n); }), n);
    };
    nodes.push_back({gc, gr, 0, 0, estimate(gc, gr)});
    cellNode[size_t(gc * kPathRows + gr)] = 1;
    insert(1);
    ModelSearch out;
    while (!open.empty()) {
        const int current = open.front();
        open.erase(open.begin());
        const Node here = nodes[size_t(current)];
        if (here.c == wc && here.r == wr) {
            out.found = true;
            for (int n = current; n != 0; n = nodes[size_t(n)].parent)
                out.chain.emplace_back(nodes[size_t(n)].c, nodes[size_t(n)].r);
            break;
        }
        for (int i = 0; i < 8; ++i) {
            const int c = here.c + kDx[i], r = here.r + kDy[i], index = c * kPathRows + r;
            if (index < 0 || index >= kPathCells || grid[size_t(index)] >= kCellBlocked || closed[size_t(index)])
                continue;
            const int g = here.g + kCost[i];
            if (const int n = cellNode[size_t(index)]) {
                if (g < nodes[size_t(n)].g) {
                    nodes[size_t(n)].parent = current;
                    nodes[size_t(n)].g = g;
                }
                continue;
            }
            nodes.push_back({c, r, current, g, estimate(c, r)});
            cellNode[size_t(index)] = int(nodes.size()) - 1;
            insert(int(nodes.size()) - 1);
        }
        closed[size_t(here.c * kPathRows + here.r)] = true;
    }
    out.nodeCount = int(nodes.size());
    return out;
}

// Rooms of every kind, for the searches between cells picked at random.
std::vector<std::function<ZMap()>> searchRooms() {
    return {
        [] { return test::openWalkMap(); },
        test::uWallWalkMap,
        test::mazeWalkMap,
        test::ringWalkMap,
        test::zigzagWalkMap,
        test::serpentineWalkMap,
        [] { return test::randomWallWalkMap(5, 1); },
        [] { return test::randomWallWalkMap(10, 2); },
        [] { return test::randomWallWalkMap(20, 3); },
        [] { return test::randomWallWalkMap(30, 4); },
        [] { return test::randomWallWalkMap(40, 5); },
        // A band of cells walled as a chessboard: its free cells, runs of
        // one down each column, reach each other only corner to corner.
        [] {
            ZMap map = test::openWalkMap();
            for (int c = 60; c < 100; ++c)
                for (int r = 0; r < kPathRows; ++r)
                    if ((c + r) % 2 == 0) test::paintWalkMap(map, Rect{c * 4, r * 4, c * 4 + 4, r * 4 + 4});
            return map;
        },
    };
}

// Ties in f are everywhere on a grid, and which of them the lists take first
// decides the way: the path finder must take the same nodes as the plain
// search, in rooms of every kind between free cells picked at random.
TEST(PathFinder, SearchesAsThePlainModel) {
    const std::vector<std::function<ZMap()>> rooms = searchRooms();
    std::mt19937 random(7);
    int searched = 0;
    for (size_t room = 0; room < rooms.size(); ++room) {
        PathGrid grid{};
        const ZMap map = rooms[room]();
        PathFinder finder(grid, map);
        // Blocked rectangles as scripts make them, in some of the rooms.
        if (room % 2)
            for (int k = 0; k < 3; ++k) {
                const int x = int(random() % 600), y = int(random() % 320);
                pathBlockRect(grid, x, y, x + int(random() % 40), y + int(random() % 40));
            }
        std::vector<std::pair<int, int>> free;
        for (int c = 0; c < kPathColumns; ++c)
            for (int r = 0; r < kPathRows; ++r)
                if (grid[size_t(c * kPathRows + r)] == 0) free.emplace_back(c, r);
        for (int k = 0; k < 8; ++k) {
            const auto [sc, sr] = free[random() % free.size()];
            const auto [tc, tr] = free[random() % free.size()];
            if (sc == tc && sr == tr) continue;
            SCOPED_TRACE(testing::Message() << "room " << room << ": " << sc << "," << sr << " to " << tc << "," << tr);
            const ModelSearch model = modelSearch(grid, tc, tr, sc, sr);
            ASSERT_EQ(finder.find(sc * 4 + 1, sr * 4 + 2, tc * 4 + 3, tr * 4), model.found);
            if (!model.found) continue;
            ++searched;
            Points chain;
            for (int n = finder.goalNode; n != 0; n = finder.nodes[size_t(n)].parent)
                chain.emplace_back(finder.nodes[size_t(n)].x, finder.nodes[size_t(n)].y);
            EXPECT_EQ(chain, model.chain);
            EXPECT_EQ(finder.nodeCount, model.nodeCount);
        }
    }
    EXPECT_GT(searched, 60) << "too few rooms let a way be found";
}

// The first difference between two searches, the found way first.
testing::AssertionResult sameSearch(const test::PathSearchRecord& own, const test::PathSearchRecord& plain) {
    if (own.found != plain.found)
        return testing::AssertionFailure() << "found " << own.found << " against " << plain.found;
    if (own.waypoints != plain.waypoints) return testing::AssertionFailure() << "other waypoints";
    if (own.goalNode != plain.goalNode || own.nodeCount != plain.nodeCount || own.closedEnd != plain.closedEnd)
        return testing::AssertionFailure() << "goal node " << own.goalNode << " against " << plain.goalNode << ", "
                                           << own.nodeCount << " nodes against " << plain.nodeCount
                                           << ", closed list down to " << own.closedEnd << " against "
                                           << plain.closedEnd;
    if (own.nodes != plain.nodes) {
        const auto at = std::mismatch(own.nodes.begin(), own.nodes.end(), plain.nodes.begin(), plain.nodes.end());
        return testing::AssertionFailure() << "node " << (at.first - own.nodes.begin()) / test::kPathNodeBytes
                                           << " differs";
    }
    if (own.closed != plain.closed) return testing::AssertionFailure() << "other closed lists";
    return testing::AssertionSuccess();
}

// The build's own form of the search (SSE2 on x86-64) and the plain one,
// which builds without SSE2 take, must search alike: the same nodes with
// their parents and costs, the same closed list and waypoints, the same
// failures.
// In the rooms of the goldens and the model, between the goldens' points,
// points in walls and off the grid, a start at the goal and cells picked at
// random, with rectangles blocked and freed between searches so that the
// regions are found again.
TEST(PathFinder, PlainFormSearchesAsTheBuildsOwn) {
    std::vector<std::function<ZMap()>> rooms = searchRooms();
    rooms.push_back(wallBlock);
    struct Ends {
        int sx, sy, tx, ty;
    };
    const Ends fixed[] = {
        {10, 10, 630, 350},   {633, 353, 6, 6},     {6, 6, 6, 350},       {320, 180, 320, 320}, {60, 60, 580, 300},
        {580, 300, 60, 60},   {100, 180, 500, 180}, {40, 40, 550, 250},   {550, 250, 40, 40},   {318, 153, 100, 300},
        {100, 300, 318, 197}, {100, 300, 318, 180}, {100, 300, 102, 301}, {200, 200, 200, 200}, {-20, 100, 300, 100},
        {300, 100, 700, 100}, {300, 100, 300, -8},  {300, 100, 300, 400}, {300, 100, -3, 100},
    };
    std::mt19937 random(5);
    int found = 0, failed = 0;
    for (size_t room = 0; room < rooms.size(); ++room) {
        PathGrid grid{}, plainGrid{};
        const ZMap map = rooms[room]();
        PathFinder finder(grid, map);
        test::PlainPathFinder plain(plainGrid, map.depth);
        ASSERT_EQ(plainGrid, grid) << "room " << room;
        std::vector<std::pair<int, int>> free;
        for (int c = 0; c < kPathColumns; ++c)
            for (int r = 0; r < kPathRows; ++r)
                if (grid[size_t(c * kPathRows + r)] == 0) free.emplace_back(c * 4, r * 4);
        const auto anyFree = [&] {
            const auto [x, y] = free[random() % free.size()];
            return std::make_pair(x + int(random() % 4), y + int(random() % 4));
        };
        std::vector<Ends> ends(std::begin(fixed), std::end(fixed));
        for (int k = 0; k < 3; ++k) {
            const auto [sx, sy] = anyFree();
            const auto [tx, ty] = anyFree();
            ends.push_back({sx, sy, tx, ty});
        }
        ends.push_back({int(random() % 640), int(random() % 360), int(random() % 640), int(random() % 360)});
        const auto search = [&](const Ends& e) {
            const test::PathSearchRecord own = test::recordOf(finder, finder.find(e.sx, e.sy, e.tx, e.ty));
            const test::PathSearchRecord other = plain.find(e.sx, e.sy, e.tx, e.ty);
            (own.found ? found : failed)++;
            if (grid != plainGrid) return testing::AssertionFailure() << "other grids after the search";
            return sameSearch(own, other) << " in room " << room << " from " << e.sx << "," << e.sy << " to "
                                          << e.tx << "," << e.ty;
        };
        for (const Ends& e : ends) ASSERT_TRUE(search(e));
        // A rectangle as scripts block them, then a band across the room
        // that parts it, in the left half or the right one by room, and the
        // grid freed again: the regions must follow each change.
        const int x = int(random() % 560), y = int(random() % 300);
        const int x1 = x + 20 + int(random() % 60), y1 = y + 20 + int(random() % 60);
        const int band = 40 + 40 * int(room);
        for (PathGrid* g : {&grid, &plainGrid}) pathBlockRect(*g, x, y, x1, y1);
        ASSERT_TRUE(search(fixed[1]));
        for (PathGrid* g : {&grid, &plainGrid}) pathBlockRect(*g, band, 0, band + 7, 359);
        ASSERT_TRUE(search(fixed[0]));
        for (PathGrid* g : {&grid, &plainGrid}) pathUnblockRect(*g, 0, 0, 639, 359);
        ASSERT_TRUE(search(fixed[0]));
    }
    EXPECT_GT(found, 200) << "too few ways found";
    EXPECT_GT(failed, 70) << "too few searches failed";
}

// The estimates come from a table of integer square roots; each must be
// 1000 times the distance to the walker's cell, truncated as a double is.
TEST(PathFinder, EstimatesAreTruncatedDistances) {
    PathGrid grid{};
    const ZMap map = test::openWalkMap();
    PathFinder finder(grid, map);
    struct Case {
        int sx, sy, tx, ty;
    } cases[] = {{6, 6, 633, 353}, {633, 353, 6, 6}, {320, 180, 6, 353}};
    for (const Case& c : cases) {
        ASSERT_TRUE(finder.find(c.sx, c.sy, c.tx, c.ty));
        const int wc = c.sx / 4, wr = c.sy / 4;
        for (int n = 1; n < finder.nodeCount; ++n) {
            const PathFinder::Node& node = finder.nodes[size_t(n)];
            const double dc = node.x - wc, dr = node.y - wr;
            ASSERT_EQ(node.h, int(1000.0 * std::sqrt(dc * dc + dr * dr))) << int(node.x) << "," << int(node.y);
        }
    }
}

TEST(PathFinder, SearchesAgainFromAFreshStart) {
    PathGrid grid{};
    const ZMap map = test::mazeWalkMap();
    PathFinder finder(grid, map);
    ASSERT_FALSE(finder.find(60, 60, 300, 180));  // inside a wall block
    ASSERT_TRUE(finder.find(60, 60, 580, 300));
    EXPECT_EQ(handedOut(finder).size(), 7u);
    EXPECT_TRUE(finder.find(580, 300, 60, 60));
    EXPECT_EQ(handedOut(finder).front(), std::make_pair(580, 300));
    int x = -1, y = -1;
    EXPECT_FALSE(finder.next(x, y)) << "past the terminator";
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
}

TEST(PathFinder, FollowsBlockingBetweenSearches) {
    PathGrid grid{};
    ZMap map = test::openWalkMap();
    test::paintWalkMap(map, Rect{300, 0, 320, 160});
    test::paintWalkMap(map, Rect{300, 200, 320, 360});  // a gate from row 160 to 199
    PathFinder finder(grid, map);
    ASSERT_TRUE(finder.find(100, 180, 500, 180));
    const Points through = handedOut(finder);
    pathBlockRect(grid, 300, 160, 319, 199);
    EXPECT_FALSE(finder.find(100, 180, 500, 180)) << "the gate is shut";
    pathUnblockRect(grid, 300, 160, 319, 199);
    EXPECT_TRUE(finder.find(100, 180, 500, 180));
    EXPECT_EQ(handedOut(finder), through);
    const ZMap ring = test::ringWalkMap();
    PathFinder other(grid, ring);  // another actor's map replaces the grid
    EXPECT_FALSE(finder.find(550, 250, 40, 40));
}

TEST(PathFinder, GridFromTheWalkMap) {
    PathGrid grid{};
    ZMap map = test::openWalkMap();
    test::paintWalkMap(map, Rect{401, 203, 402, 204});  // one pixel of cell (100, 50)
    PathFinder finder(grid, map);
    struct Case {
        int x, y;
        bool free;
    } cases[] = {
        {0, 100, false},   {4, 4, true},      {3, 100, false},  {636, 100, false}, {635, 355, true},
        {100, 359, false}, {400, 200, false}, {396, 200, true}, {640, 100, false}, {0, 400, false},
        {-5, 100, false},  {100, -5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pathCellFree(grid, c.x, c.y), c.free) << c.x << "," << c.y;
    EXPECT_EQ(grid[100 * 90 + 50], kCellWall);
    EXPECT_TRUE(finder.blockSet(4, 4, 4, 4));
    EXPECT_FALSE(finder.blockSet(400, 200, 4, 4));
    EXPECT_TRUE(finder.blockSet(400, 200, 0, 0)) << "an empty rectangle";
}

// A point is moved to the nearest pixel of the nearest free cell, searched
// all round it: out of a wall block to its nearer side, out of the wall ring
// at a corner, a tie to the cell above; a free point stays; with no free
// cell the point is kept.
TEST(PathFinder, NearestFreePointSearchesAllRound) {
    PathGrid grid{};
    const ZMap map = wallBlock();  // walls in cells 75..84 x 38..49
    PathFinder finder(grid, map);
    pathBlockRect(grid, 400, 100, 419, 119);
    const struct {
        int x, y, toX, toY;
    } cases[] = {
        {320, 176, 340, 176}, {301, 153, 301, 151}, {338, 198, 340, 198}, {0, 0, 4, 4},       {639, 359, 635, 355},
        {0, 200, 4, 200},     {100, 100, 100, 100}, {410, 101, 410, 99},  {400, 117, 399, 117},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_TRUE(pathNearestFreePoint(grid, x, y));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.toX, c.toY)) << c.x << "," << c.y;
    }
    PathGrid walls{};
    walls.fill(kCellWall);
    int x = 320, y = 180;
    EXPECT_FALSE(pathNearestFreePoint(walls, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(320, 180));
}

// The block test reads several bytes at once: a zero in any of them, and no
// other value, makes the block not free.
TEST(PathFinder, AZeroAnywhereInABlockMakesItNotFree) {
    PathGrid grid{};
    ZMap map = test::openWalkMap();
    PathFinder finder(grid, map);
    for (uint8_t value : {uint8_t(1), uint8_t(0x7F), uint8_t(0x80), uint8_t(0x81), uint8_t(0xFF)}) {
        std::fill(map.depth.begin(), map.depth.end(), value);
        EXPECT_TRUE(finder.blockSet(8, 8, 4, 4)) << int(value);
        EXPECT_TRUE(finder.blockSet(9, 8, 7, 2)) << int(value);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 7; ++dx) {
                uint8_t& pixel = map.depth[size_t(8 + dy) * 640 + size_t(9 + dx)];
                pixel = 0;
                EXPECT_FALSE(finder.blockSet(9, 8, 7, 2)) << int(value) << " zero at " << dx << "," << dy;
                pixel = value;
            }
    }
    EXPECT_FALSE(finder.blockSet(638, 100, 4, 4)) << "partly beyond the right edge";
    EXPECT_FALSE(finder.blockSet(100, 358, 4, 4)) << "partly below the map";
}

TEST(PathFinder, BlockedRectangles) {
    PathGrid grid{};
    pathBlockRect(grid, 100, 100, 103, 103);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), kCellBlocked), 1);
    EXPECT_EQ(grid[25 * 90 + 25], kCellBlocked);
    EXPECT_FALSE(pathCellFree(grid, 101, 102));
    pathBlockRect(grid, 100, 100, 104, 104);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), kCellBlocked), 4);
    pathBlockRect(grid, 104, 100, 100, 104);  // reversed: nothing
    pathBlockRect(grid, -100, -100, 3, 3);    // cells outside the grid are skipped
    EXPECT_EQ(std::count(grid.begin(), grid.end(), kCellBlocked), 5);
    pathUnblockRect(grid, 0, 0, 639, 359);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), 0), kPathCells);

    // A wall stays a wall when a rectangle over it is unblocked, and a new
    // path finder starts from its walk map alone.
    const ZMap map = test::openWalkMap();
    PathFinder first(grid, map);
    pathBlockRect(grid, 100, 100, 104, 104);
    pathUnblockRect(grid, 0, 0, 7, 7);
    EXPECT_EQ(grid[0], kCellWall);
    PathFinder second(grid, map);
    EXPECT_TRUE(pathCellFree(grid, 100, 100));
}

TEST(PathFinder, LineTest) {
    PathGrid grid{};
    const ZMap map = wallBlock();  // wall cells 75..84 x 38..49
    PathFinder finder(grid, map);
    struct Case {
        int c0, r0, c1, r1;
        bool free;
    } cases[] = {
        {10, 10, 10, 10, true},  // no cell to test
        {70, 40, 74, 40, true},  // the end cell is not tested
        {70, 40, 75, 40, true},
        {70, 40, 76, 40, false},
        {80, 44, 80, 60, false},  // a wall start cell blocks
        {80, 30, 80, 37, true},
        {-1, 10, 5, 10, false},  // outside the grid
        {74, 30, 74, 60, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finder.lineFree(c.c0, c.r0, c.c1, c.r1), c.free) << c.c0 << "," << c.r0 << " " << c.c1 << "," << c.r1;
}

}  // namespace
}  // namespace qzt::path_finder_test
