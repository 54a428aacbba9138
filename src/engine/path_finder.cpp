// The path grid's cell tests and blocked rectangles, and the A* search from
// the target back to the walker, reduced to straight legs between waypoints.
#include "engine/path_finder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qzt {

namespace {

constexpr int kCellSize = 4;
constexpr int kNodePool = 72000;
constexpr int kStartWaypoints = 20;
constexpr uint16_t kClosedCell = 0xFFFF;  // above every node number of one search
// Enough open-list blocks for every cell of the grid: blocks are split only
// when full, so all but one are at least half full.
constexpr int kOpenBlockCount = kPathCells / (PathFinder::kOpenBlockSize / 2) + 2;

// Neighbour order north, north-east, east, ... north-west; north is up the screen.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kCost[8] = {1000, 1414, 1000, 1414, 1000, 1414, 1000, 1414};

// The search's own grid has a ring of closed cells around the path grid.
constexpr int kStateRows = kPathRows + 2;
constexpr int kStateCells = (kPathColumns + 2) * kStateRows;
constexpr int kStateStep[8] = {-1, kStateRows - 1, kStateRows, kStateRows + 1, 1, 1 - kStateRows, -kStateRows, -kStateRows - 1};

bool inGrid(int column, int row) { return column >= 0 && column < kPathColumns && row >= 0 && row < kPathRows; }

int cellIndex(int column, int row) { return column * kPathRows + row; }

int stateIndex(int column, int row) { return (column + 1) * kStateRows + row + 1; }

// The entries of an open-list block lie in [kFirst, kLast) of its arrays.
constexpr int kFirst = PathFinder::kOpenBlockSize, kLast = 2 * PathFinder::kOpenBlockSize;

template <typename T>
void moveWindow(const T* from, T* to) {
    T window[PathFinder::kOpenBlockSize];
    std::memcpy(window, from, sizeof window);
    std::memcpy(to, window, sizeof window);
}

// The first of f[begin, end) that is at least the limit, end when none is;
// entries that are out of order after an improvement are taken as they lie.
inline int firstAtLeast(const int32_t* f, int begin, int end, int32_t limit) {
#if defined(__SSE2__)
    // Four at a time from the group that holds begin; the lanes before begin
    // count as below, those from end on are cut off by the result.
    const __m128i bound = _mm_set1_epi32(limit);
    unsigned before = (1u << (begin & 3)) - 1u;
    for (int k = begin & ~3; k < end; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k));
        const unsigned below = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, bound)))) | before;
        before = 0;
        if (below != 0xFu) return std::min(k + __builtin_ctz(~below), end);
    }
    return end;
#else
    int k = begin;
    while (k < end && f[k] < limit) ++k;
    return k;
#endif
}

// Within a block all entries are compared at once and the first of [begin,
// end) taken from the mask: no loop, no early exit.
static_assert(PathFinder::kOpenBlockSize % 8 == 0 && PathFinder::kOpenBlockSize <= 16);

// Bits [begin, end) of a block's entries, counted from kFirst, width bits each.
uint64_t entryBits(int begin, int end, int width) {
    return ((uint64_t(1) << (width * (end - kFirst))) - 1u) & ~((uint64_t(1) << (width * (begin - kFirst))) - 1u);
}

// The first entry whose f is at least the limit, end when none is.
int firstInBlock(const int32_t* f, int begin, int end, int32_t limit) {
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi32(limit);
    unsigned below = 0;
    for (int k = 0; k < PathFinder::kOpenBlockSize; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + kFirst + k));
        below |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, bound)))) << k;
    }
    const uint64_t atLeast = ~uint64_t(below) & entryBits(begin, end, 1);
    return atLeast ? kFirst + __builtin_ctzll(atLeast) : end;
#else
    return firstAtLeast(f, begin, end, limit);
#endif
}

// The place of a node among the entries; copies left outside them by earlier
// moves are not taken.
int positionInBlock(const uint16_t* nodes, int begin, int end, uint16_t node) {
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(short(node));
    uint64_t match = 0;
    for (int k = 0; k < PathFinder::kOpenBlockSize; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nodes + kFirst + k));
        match |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, key)))) << (2 * k);  // two bits a lane
    }
    match &= entryBits(begin, end, 2);
    return match ? kFirst + __builtin_ctzll(match) / 2 : begin;  // an open node is always found
#else
    for (int k = begin; k < end; ++k)
        if (nodes[k] == node) return k;
    return begin;
#endif
}

int32_t distance1000(int dc, int dr) {
    return static_cast<int32_t>(1000.0 * std::sqrt(double(dc) * dc + double(dr) * dr));
}

void clearVisited(PathGrid& grid) {
    for (uint8_t& cell : grid) cell &= static_cast<uint8_t>(~kCellVisited);
}

void setBlocked(PathGrid& grid, int x0, int y0, int x1, int y1, bool blocked) {
    const int c0 = x0 / kCellSize, r0 = y0 / kCellSize, c1 = x1 / kCellSize, r1 = y1 / kCellSize;
    if (c1 < c0 || r1 < r0) return;
    for (int c = std::max(c0, 0); c <= std::min(c1, kPathColumns - 1); ++c)
        for (int r = std::max(r0, 0); r <= std::min(r1, kPathRows - 1); ++r) {
            uint8_t& cell = grid[cellIndex(c, r)];
            cell = blocked ? uint8_t(cell | kCellBlocked) : uint8_t(cell & ~kCellBlocked);
        }
}


}  // namespace

// A pixel outside the room has no cell; one below the room must not read a
// cell of the next column.
bool pathCellFree(const PathGrid& grid, int x, int y) {
    const int column = x / kCellSize, row = y / kCellSize;
    return inGrid(column, row) && grid[cellIndex(column, row)] == 0;
}

void pathBlockRect(PathGrid& grid, int x0, int y0, int x1, int y1) { setBlocked(grid, x0, y0, x1, y1, true); }

void pathUnblockRect(PathGrid& grid, int x0, int y0, int x1, int y1) { setBlocked(grid, x0, y0, x1, y1, false); }

PathFinder::PathFinder(PathGrid& pathGrid, const ZMap& map)
    : grid(pathGrid), walkMap(map), cellState(kStateCells, kClosedCell), cellCost(kStateCells), estimates(kPathCells), regionGrid(kPathCells, 0xFF), region(kPathCells),
      notFreeSums((kPathColumns + 1) * (kPathRows + 1)) {
    for (int c = 0; c < kPathColumns; ++c)
        for (int r = 0; r < kPathRows; ++r) estimates[cellIndex(c, r)] = distance1000(c, r);
    openOrder.resize(kOpenBlockCount);
    openMaxF.resize(kOpenBlockCount + 3);  // the last group of four read at once
    freeBlocks.reserve(kOpenBlockCount);
    for (int id = kOpenBlockCount - 1; id >= 0; --id) freeBlocks.push_back(uint16_t(id));
    grid.fill(0);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const bool border = c == 0 || r == 0 || c == columns - 1 || r == rows - 1;
            if (border || !blockSet(c * kCellSize, r * kCellSize, kCellSize, kCellSize))
                grid[cellIndex(c, r)] = kCellWall;
        }
}

bool PathFinder::blockSet(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0) return true;
    if (x < 0 || y < 0 || x > kZMapWidth - w || y > kZMapHeight - h) return false;
    if (size_t(y + h - 1) * kZMapWidth + size_t(x + w) > walkMap.depth.size()) return false;
    // Four bytes at a time: the whole map is scanned for every room entered.
    for (int py = y; py < y + h; ++py) {
        const uint8_t* p = walkMap.depth.data() + size_t(py) * kZMapWidth + size_t(x);
        int n = w;
        for (; n >= 4; n -= 4, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            if ((v - 0x01010101u) & ~v & 0x80808080u) return false;  // a zero byte among the four
        }
        for (; n > 0; --n, ++p)
            if (*p == 0) return false;
    }
    return true;
}

bool PathFinder::nearestFree(int& cx, int& cy) const {
    for (int i = 0; i < 8; ++i) {
        const int c = cx + kDx[i], r = cy + kDy[i];
        if (c < 1 || c > kPathColumns - 2 || r < 1 || r > kPathRows - 2) continue;
        if (grid[cellIndex(c, r)] != 0) continue;
        cx = c;
        cy = r;
        return true;
    }
    return false;
}

bool PathFinder::lineFree(int c0, int r0, int c1, int r1) const {
    const int n = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
    if (n == 0) return true;
    const int stepC = (c1 - c0) * 1024 / n, stepR = (r1 - r0) * 1024 / n;
    int fc = c0 * 1024, fr = r0 * 1024;
    for (int i = 0; i < n; ++i) {
        const int c = fc >> 10, r = fr >> 10;
        if (!inGrid(c, r) || grid[cellIndex(c, r)] != 0) return false;
        fc += stepC;
        fr += stepR;
    }
    return true;
}

bool PathFinder::find(int sx, int sy, int tx, int ty) {
    goalNode = 0;
    waypoints.assign(kStartWaypoints, {0, 0});
    waypointIndex = 0;
    startX = sx;
    startY = sy;
    targetX = tx;
    targetY = ty;
    clearVisited(grid);

    int sc = sx / kCellSize, sr = sy / kCellSize, tc = tx / kCellSize, tr = ty / kCellSize;
    if ((!inGrid(sc, sr) || grid[cellIndex(sc, sr)] != 0) && !nearestFree(sc, sr)) return false;
    if ((!inGrid(tc, tr) || grid[cellIndex(tc, tr)] != 0) && !nearestFree(tc, tr)) return false;
    if (sc == tc && sr == tr) {
        waypoints[0] = {sx, sy};
        waypoints[1] = {tx, ty};
        waypoints[2] = {0, 0};
        return true;
    }
    // A search that cannot reach the walker fails only after it has been
    // through every cell it can reach; the grid's regions answer at once.
    if (!connected(tc, tr, sc, sr)) return false;
    // The search runs from the target to the walker, so the parent chain
    // leads from the walker's cell to the target.
    if (!aStar(tc, tr, sc, sr)) return false;
    buildWaypoints();
    return true;
}

bool PathFinder::connected(int c0, int r0, int c1, int r1) {
    if (!std::equal(grid.begin(), grid.end(), regionGrid.begin())) {
        std::copy(grid.begin(), grid.end(), regionGrid.begin());
        findRegions();
        countNotFree();
    }
    return regionParent[region[cellIndex(c0, r0)]] == regionParent[region[cellIndex(c1, r1)]];
}

// The regions as the search moves, in eight directions through cells below
// kCellBlocked: runs of such cells down each column are joined with the runs
// of the column before that touch them, also corner to corner.
void PathFinder::findRegions() {
    regionParent.assign(1, 0);
    auto root = [&](uint16_t label) {
        while (regionParent[label] != label) label = regionParent[label] = regionParent[regionParent[label]];
        return label;
    };
    for (int c = 0; c < kPathColumns; ++c) {
        const int base = cellIndex(c, 0);
        for (int r = 0; r < kPathRows;) {
            if (grid[base + r] >= kCellBlocked) {
                region[base + r++] = 0;
                continue;
            }
            const uint16_t label = uint16_t(regionParent.size());
            regionParent.push_back(label);
            const int first = r;
            while (r < kPathRows && grid[base + r] < kCellBlocked) region[base + r++] = label;
            if (c == 0) continue;
            // A run of the column before has one label all along: it is joined once.
            uint16_t joined = 0;
            for (int pr = std::max(first - 1, 0); pr <= std::min(r, kPathRows - 1); ++pr) {
                const uint16_t other = region[base - kPathRows + pr];
                if (!other || other == joined) continue;
                joined = other;
                const uint16_t a = root(label), b = root(other);
                if (a != b) regionParent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    // Every label's parent is a smaller label, so one pass upwards leaves
    // each pointing at its root: a cell's region is its label's parent.
    for (size_t label = 1; label < regionParent.size(); ++label) regionParent[label] = regionParent[regionParent[label]];
}

void PathFinder::countNotFree() {
    constexpr int kStride = kPathRows + 1;
    std::fill(notFreeSums.begin(), notFreeSums.begin() + kStride, uint16_t(0));
    for (int c = 0; c < kPathColumns; ++c) {
        uint16_t* column = notFreeSums.data() + (c + 1) * kStride;
        const uint16_t* before = column - kStride;
        const uint8_t* cells = grid.data() + cellIndex(c, 0);
        uint16_t run = 0;
        column[0] = 0;
        for (int r = 0; r < kPathRows; ++r) {
            run = uint16_t(run + (cells[r] != 0));
            column[r + 1] = uint16_t(before[r + 1] + run);
        }
    }
}

// Every cell a line walks lies in the box of its two ends, so a box of free
// cells makes the walk needless; it is the common case along a corridor.
bool PathFinder::legFree(int c0, int r0, int c1, int r1) const {
    if (inGrid(c0, r0) && inGrid(c1, r1)) {
        constexpr int kStride = kPathRows + 1;
        const int left = std::min(c0, c1), right = std::max(c0, c1) + 1;
        const int top = std::min(r0, r1), bottom = std::max(r0, r1) + 1;
        const int notFree = notFreeSums[right * kStride + bottom] - notFreeSums[left * kStride + bottom] -
                            notFreeSums[right * kStride + top] + notFreeSums[left * kStride + top];
        if (notFree == 0) return true;
    }
    return lineFree(c0, r0, c1, r1);
}

bool PathFinder::next(int& x, int& y) {
    if (waypointIndex >= 0 && size_t(waypointIndex) < waypoints.size()) {
        x = waypoints[size_t(waypointIndex)].first;
        y = waypoints[size_t(waypointIndex)].second;
    } else {
        x = y = 0;
    }
    ++waypointIndex;
    return x != 0;
}

// The search keeps its visited, open and closed marks in cellState rather
// than in the grid and the lists, so that no list has to be searched: 0 for a
// cell not reached yet, the node number of an open cell, kClosedCell for a
// closed one, a wall, a blocked cell or one outside the grid. The grid's
// visited flags stay clear.
bool PathFinder::aStar(int gc, int gr, int wc, int wr) {
    // The pools are taken at the first search: an actor that never walks
    // needs none of them, and a scene builds several actors.
    if (nodes.empty()) {
        nodes.resize(kNodePool);
        list.resize(kNodePool);
        openBlocks.resize(kOpenBlockCount);
        openBlockOf.resize(kNodePool);
    }
    for (int c = 0; c < kPathColumns; ++c) {
        const uint8_t* cells = grid.data() + cellIndex(c, 0);
        uint16_t* states = cellState.data() + stateIndex(c, 0);
        // All ones for a wall or a blocked cell: kClosedCell, in a form that vectorises.
        for (int r = 0; r < kPathRows; ++r) states[r] = uint16_t(0u - unsigned(cells[r] >= kCellBlocked));
    }
    for (int slot = 0; slot < openSlots; ++slot) freeBlocks.push_back(openOrder[slot]);
    openSlots = 0;
    closedEnd = closedTop;
    nodes[1] = Node{uint8_t(gc), uint8_t(gr), 0, 0, estimates[cellIndex(std::abs(gc - wc), std::abs(gr - wr))]};
    nodeCount = 2;
    cellState[stateIndex(gc, gr)] = 1;
    cellCost[stateIndex(gc, gr)] = 0;
    pushOpen(1, nodes[1].h);

    while (openSlots > 0) {
        const int current = popOpen();
        goalNode = current;
        const Node here = nodes[current];
        if (here.x == wc && here.y == wr) return true;
        const int hereIndex = stateIndex(here.x, here.y);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const int index = hereIndex + kStateStep[i];
            const uint16_t state = cellState[index];
            // Walls and blocked cells are skipped, but diagonal steps may cut their corners.
            if (state == kClosedCell) continue;
            const int32_t g = here.g + kCost[i];
            if (state != 0) {
                // A better way to an open cell keeps its place in the list.
                if (g < cellCost[index]) {
                    cellCost[index] = g;
                    Node& better = nodes[state];
                    better.parent = uint16_t(current);
                    better.g = g;  // h stays: it is the same cell's estimate
                    updateOpen(state, g + better.h);
                }
                continue;
            }
            if (nodeCount >= kNodePool) continue;
            const int c = here.x + kDx[i], r = here.y + kDy[i];
            const int added = nodeCount++;
            const int32_t h = estimates[cellIndex(std::abs(c - wc), std::abs(r - wr))];
            nodes[added] = Node{uint8_t(c), uint8_t(r), uint16_t(current), g, h};
            cellState[index] = uint16_t(added);
            cellCost[index] = g;
            pushOpen(added, g + h);
        }
        pushClosed(current);
    }
    return false;
}

// The open list is a chain of small blocks in list order, each with an upper
// bound of its f values. Finding the first entry whose f is at least a value
// skips whole blocks below it; an improved entry only lowers its f, so a
// bound may be high but is never too low.
void PathFinder::pushOpen(int node, int32_t f) {
    int slot = firstAtLeast(openMaxF.data(), 0, openSlots, f), at = 0;
    for (; slot < openSlots; slot = firstAtLeast(openMaxF.data(), slot + 1, openSlots, f)) {
        const OpenBlock& block = openBlocks[openOrder[slot]];
        at = firstInBlock(block.f, block.begin, block.end, f);
        if (at < block.end) break;
    }
    if (slot == openSlots) {
        // After every entry: at the end of the last block.
        if (openSlots == 0) {
            openOrder[0] = newOpenBlock();
            openMaxF[0] = INT32_MIN;
            openSlots = 1;
        }
        slot = openSlots - 1;
        at = openBlocks[openOrder[slot]].end;
    }
    insertOpen(slot, at, uint16_t(node), f);
}

uint16_t PathFinder::newOpenBlock() {
    const uint16_t id = freeBlocks.back();
    freeBlocks.pop_back();
    openBlocks[id].begin = openBlocks[id].end = kFirst + kOpenBlockSize / 2;
    return id;
}

// Full: the upper half moves to a new block after this one.
void PathFinder::splitOpen(int slot) {
    constexpr int half = kOpenBlockSize / 2;
    OpenBlock& block = openBlocks[openOrder[slot]];
    const uint16_t upperId = newOpenBlock();
    OpenBlock& upper = openBlocks[upperId];
    std::copy(block.f + kFirst + half, block.f + kLast, upper.f + kFirst);
    std::copy(block.node + kFirst + half, block.node + kLast, upper.node + kFirst);
    int32_t lowerMax = INT32_MIN, upperMax = INT32_MIN;
    for (int k = kFirst; k < kFirst + half; ++k) {
        upperMax = std::max(upperMax, upper.f[k]);
        lowerMax = std::max(lowerMax, block.f[k]);
        openBlockOf[upper.node[k]] = upperId;
    }
    upper.begin = kFirst;
    upper.end = kFirst + half;
    block.end = kFirst + half;
    std::copy_backward(openOrder.data() + slot + 1, openOrder.data() + openSlots, openOrder.data() + openSlots + 1);
    std::copy_backward(openMaxF.data() + slot + 1, openMaxF.data() + openSlots, openMaxF.data() + openSlots + 1);
    ++openSlots;
    openMaxF[slot] = lowerMax;
    openOrder[slot + 1] = upperId;
    openMaxF[slot + 1] = upperMax;
}

void PathFinder::insertOpen(int slot, int at, uint16_t node, int32_t f) {
    if (openBlocks[openOrder[slot]].begin == kFirst && openBlocks[openOrder[slot]].end == kLast) {
        splitOpen(slot);
        if (at > kFirst + kOpenBlockSize / 2) {
            at -= kOpenBlockSize / 2;
            ++slot;
        }
    }
    const uint16_t id = openOrder[slot];
    OpenBlock* block = &openBlocks[id];
    // A window of a block's width moves, whatever lies in it beyond the
    // entries: fixed-size moves cost less than counted ones.
    if (block->end < kLast) {
        moveWindow(block->f + at, block->f + at + 1);
        moveWindow(block->node + at, block->node + at + 1);
        ++block->end;
    } else {
        moveWindow(block->f + at - kOpenBlockSize, block->f + at - kOpenBlockSize - 1);
        moveWindow(block->node + at - kOpenBlockSize, block->node + at - kOpenBlockSize - 1);
        --block->begin;
        --at;
    }
    block->f[at] = f;
    block->node[at] = node;
    openMaxF[slot] = std::max(openMaxF[slot], f);
    openBlockOf[node] = id;
}

void PathFinder::updateOpen(int node, int32_t f) {
    OpenBlock& block = openBlocks[openBlockOf[node]];
    block.f[positionInBlock(block.node, block.begin, block.end, uint16_t(node))] = f;
}

int PathFinder::popOpen() {
    const uint16_t id = openOrder[0];
    OpenBlock& block = openBlocks[id];
    const int node = block.node[block.begin++];
    if (block.begin == block.end) {
        std::copy(openOrder.data() + 1, openOrder.data() + openSlots, openOrder.data());
        std::copy(openMaxF.data() + 1, openMaxF.data() + openSlots, openMaxF.data());
        --openSlots;
        freeBlocks.push_back(id);
    }
    return node;
}

void PathFinder::pushClosed(int node) {
    list[closedEnd--] = uint16_t(node);
    cellState[stateIndex(nodes[node].x, nodes[node].y)] = kClosedCell;
}

void PathFinder::buildWaypoints() {
    size_t count = 0;
    auto emit = [&](int x, int y) {
        if (count >= waypoints.size()) waypoints.resize(count + 1);
        waypoints[count++] = {x, y};
    };
    emit(startX, startY);
    int lastX = startX, lastY = startY;  // pixels of the last waypoint
    int prevX = startX, prevY = startY;  // the point before the node under test
    bool retest = false;
    for (int node = nodes[goalNode].parent; node != 0;) {
        const Node& n = nodes[node];
        // Division toward zero, as the cells of pixels are taken everywhere.
        if (legFree(lastX / kCellSize, lastY / kCellSize, n.x, n.y) || retest) {
            // A retest from a waypoint just emitted only fails when that
            // waypoint lies in a wall; take the node rather than emit it again.
            prevX = kCellSize * n.x + 2;
            prevY = kCellSize * n.y + 2;
            node = n.parent;
            retest = false;
            continue;
        }
        emit(prevX, prevY);
        lastX = prevX;
        lastY = prevY;
        retest = true;
    }
    emit(targetX, targetY);
    emit(0, 0);
    waypointIndex = 0;
}

}  // namespace qzt
