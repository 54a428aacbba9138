// The path grid's cell tests and blocked rectangles, and the A* search from
// the target back to the walker, reduced to straight legs between waypoints.
#include "engine/path_finder.h"

#include <algorithm>
#include <array>
#include <climits>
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
// A cell's cost so far in the running search: below every cost for walls,
// blocked and closed cells, above every cost for cells not reached yet, so
// that one comparison tells whether a step leads anywhere new or better.
constexpr int32_t kShutCost = INT32_MIN;
constexpr int32_t kUnreachedCost = INT32_MAX;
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
constexpr int kStateStep[8] = {-1, kStateRows - 1, kStateRows,  kStateRows + 1,
                               1,  1 - kStateRows, -kStateRows, -kStateRows - 1};

bool inGrid(int column, int row) { return column >= 0 && column < kPathColumns && row >= 0 && row < kPathRows; }

constexpr int cellIndex(int column, int row) { return column * kPathRows + row; }

int stateIndex(int column, int row) { return (column + 1) * kStateRows + row + 1; }

// The entries of an open-list block lie in [kFirst, kLast) of its arrays.
constexpr int kFirst = PathFinder::kOpenBlockSize, kLast = 2 * PathFinder::kOpenBlockSize;

// What one search works in: the path finder's storage by address.
template <typename Block>
struct SearchArrays {
    Block* blocks;
    uint16_t* order;
    int32_t* maxF;
    uint16_t* free;
    uint16_t* blockOf;
    PathFinder::Node* nodes;
    uint16_t* state;
    int32_t* cost;
    uint16_t* closed;
};

struct SearchEnd {
    bool found;
    int goalNode, nodeCount, closedEnd;
};

// A column's cells as bits, row 0 the lowest.
using ColumnBits = unsigned __int128;

int lowestBit(ColumnBits bits) {
    const uint64_t low = uint64_t(bits);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(uint64_t(bits >> 64));
}

// Kept as two words, low rows first.
void setRunStarts(uint64_t* words, ColumnBits bits) {
    words[0] = uint64_t(bits);
    words[1] = uint64_t(bits >> 64);
}

ColumnBits runStartsOf(const uint64_t* words) { return ColumnBits(words[1]) << 64 | words[0]; }

// The cells of a column that the search may enter: those below kCellBlocked.
ColumnBits passableBits(const uint8_t* cells) {
#if defined(__SSE2__)
    static_assert(kPathRows > 80 && kPathRows <= 96);
    const __m128i stop = _mm_set1_epi8(char(kCellWall | kCellBlocked));
    auto sixteen = [&](int r) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
        return uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, stop), _mm_setzero_si128()))));
    };
    // The last sixteen end at the column's end and overlap the ones before.
    const uint64_t low = sixteen(0) | sixteen(16) << 16 | sixteen(32) << 32 | sixteen(48) << 48;
    const uint64_t high = sixteen(64) | sixteen(kPathRows - 16) << (kPathRows - 80);
    return ColumnBits(high) << 64 | low;
#else
    ColumnBits bits = 0;
    for (int r = 0; r < kPathRows; ++r) bits |= ColumnBits(cells[r] < kCellBlocked) << r;
    return bits;
#endif
}

constexpr uint32_t floorSqrt(uint64_t n) {
    uint64_t x = n, y = (x + 1) / 2;
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return uint32_t(x);
}

// By cell distance from the walker: 1000 times the distance, truncated. One
// table for every path finder, so that a search touches one copy of it. The
// integer square root truncates as the double formula does, checked for
// every distance in the grid.
constexpr auto kEstimates = [] {
    std::array<int32_t, kPathCells> estimates{};
    for (int dc = 0; dc < kPathColumns; ++dc)
        for (int dr = 0; dr < kPathRows; ++dr)
            estimates[size_t(cellIndex(dc, dr))] = int32_t(floorSqrt(uint64_t(dc * dc + dr * dr) * 1000000u));
    return estimates;
}();

// Clears the visited flags and tells whether the grid, without them, differs
// from the copy: one pass for both, at every search.
bool clearVisitedAndDiffers(PathGrid& grid, const uint8_t* copy) {
    int k = 0;
    bool differs = false;
#if defined(__SSE2__)
    static_assert(kPathCells % 16 == 0);
    const __m128i keep = _mm_set1_epi8(char(~kCellVisited));
    __m128i diff = _mm_setzero_si128();
    for (; k < kPathCells; k += 16) {
        __m128i* cells = reinterpret_cast<__m128i*>(grid.data() + k);
        const __m128i v = _mm_and_si128(_mm_loadu_si128(cells), keep);
        _mm_storeu_si128(cells, v);
        diff = _mm_or_si128(diff, _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(copy + k))));
    }
    differs = _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; k < kPathCells; ++k) {
        grid[k] &= uint8_t(~kCellVisited);
        differs |= grid[k] != copy[k];
    }
    return differs;
}

// The search's costs before it starts: kShutCost for walls and blocked
// cells, kUnreachedCost for the rest; the ring around the grid is never
// written.
void markWalls(const PathGrid& grid, int32_t* costs) {
    for (int c = 0; c < kPathColumns; ++c) {
        const uint8_t* cells = grid.data() + cellIndex(c, 0);
        int32_t* column = costs + stateIndex(c, 0);
#if defined(__SSE2__)
        // Sixteen cells at a time, the last group overlapping the one before.
        static_assert(kPathRows >= 16 && kShutCost == ~kUnreachedCost);
        const __m128i notFree = _mm_set1_epi8(char(kCellWall | kCellBlocked));
        const __m128i unreached = _mm_set1_epi32(kUnreachedCost);
        for (int r = 0;; r = std::min(r + 16, kPathRows - 16)) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + r));
            const __m128i isFree = _mm_cmpeq_epi8(_mm_and_si128(v, notFree), _mm_setzero_si128());
            const __m128i shut = _mm_xor_si128(isFree, _mm_set1_epi8(-1));
            const __m128i low = _mm_unpacklo_epi8(shut, shut), high = _mm_unpackhi_epi8(shut, shut);
            __m128i* out = reinterpret_cast<__m128i*>(column + r);
            _mm_storeu_si128(out, _mm_xor_si128(_mm_unpacklo_epi16(low, low), unreached));
            _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_unpackhi_epi16(low, low), unreached));
            _mm_storeu_si128(out + 2, _mm_xor_si128(_mm_unpacklo_epi16(high, high), unreached));
            _mm_storeu_si128(out + 3, _mm_xor_si128(_mm_unpackhi_epi16(high, high), unreached));
            if (r == kPathRows - 16) break;
        }
#else
        for (int r = 0; r < kPathRows; ++r) column[r] = cells[r] >= kCellBlocked ? kShutCost : kUnreachedCost;
#endif
    }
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

#include "engine/path_search.inl"

}  // namespace

// A pixel outside the room has no cell; one below the room must not read a
// cell of the next column.
bool pathCellFree(const PathGrid& grid, int x, int y) {
    const int column = x / kCellSize, row = y / kCellSize;
    return inGrid(column, row) && grid[cellIndex(column, row)] == 0;
}

// Rings of cells around the point's cell, one cell farther out each: a cell
// of ring d lies at least 4 (d - 1) + 1 pixels away, so the rings end once
// that is beyond the best found. Within a ring rows go top down, and each
// row left to right.
bool pathNearestFreePoint(const PathGrid& grid, int& x, int& y) {
    const int c0 = x / kCellSize, r0 = y / kCellSize;
    int64_t best = -1;
    int bestX = x, bestY = y;
    auto consider = [&](int c, int r) {
        if (!inGrid(c, r) || grid[cellIndex(c, r)] != 0) return;
        const int nx = std::clamp(x, c * kCellSize, c * kCellSize + kCellSize - 1);
        const int ny = std::clamp(y, r * kCellSize, r * kCellSize + kCellSize - 1);
        const int64_t dx = int64_t(nx) - x, dy = int64_t(ny) - y;
        const int64_t distance = dx * dx + dy * dy;
        if (best >= 0 && distance >= best) return;
        best = distance;
        bestX = nx;
        bestY = ny;
    };
    for (int d = 0; d < std::max(kPathColumns, kPathRows); ++d) {
        const int64_t nearest = d == 0 ? 0 : int64_t(kCellSize) * (d - 1) + 1;
        if (best >= 0 && nearest * nearest > best) break;
        for (int r = r0 - d; r <= r0 + d; ++r) {
            const bool edgeRow = r == r0 - d || r == r0 + d;
            for (int c = c0 - d; c <= c0 + d; c += edgeRow ? 1 : 2 * d) consider(c, r);
        }
    }
    if (best < 0) return false;
    x = bestX;
    y = bestY;
    return true;
}

void pathBlockRect(PathGrid& grid, int x0, int y0, int x1, int y1) { setBlocked(grid, x0, y0, x1, y1, true); }

void pathUnblockRect(PathGrid& grid, int x0, int y0, int x1, int y1) { setBlocked(grid, x0, y0, x1, y1, false); }

PathFinder::PathFinder(PathGrid& pathGrid, const ZMap& map)
    : grid(pathGrid), walkMap(map), cellState(kStateCells, 0), cellCost(kStateCells, kShutCost),
      regionGrid(kPathCells, 0xFF), runStarts(2 * kPathColumns), runsBefore(kPathColumns),
      notFreeSums((kPathColumns + 1) * (kPathRows + 1)) {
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
    const bool changed = clearVisitedAndDiffers(grid, regionGrid.data());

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
    if (!connected(changed, tc, tr, sc, sr)) return false;
    // The search runs from the target to the walker, so the parent chain
    // leads from the walker's cell to the target.
    if (!aStar(tc, tr, sc, sr)) return false;
    buildWaypoints();
    return true;
}

bool PathFinder::connected(bool changed, int c0, int r0, int c1, int r1) {
    if (changed) {
        std::copy(grid.begin(), grid.end(), regionGrid.begin());
        findRegions();
        countNotFree();
    }
    return regionOf(c0, r0) == regionOf(c1, r1);
}

// The regions as the search moves, in eight directions through cells below
// kCellBlocked: runs of such cells down each column are joined with the runs
// of the column before that touch them, also corner to corner. The runs are
// taken from a column's cells as bits, not cell by cell.
void PathFinder::findRegions() {
    regionParent.assign(1, 0);
    auto root = [&](uint16_t label) {
        while (regionParent[label] != label) label = regionParent[label] = regionParent[regionParent[label]];
        return label;
    };
    struct Run {
        int first, last;
        uint16_t label;
    };
    constexpr int kMostRuns = (kPathRows + 1) / 2;
    Run before[kMostRuns], here[kMostRuns];
    int beforeCount = 0;
    for (int c = 0; c < kPathColumns; ++c) {
        ColumnBits left = passableBits(grid.data() + cellIndex(c, 0));
        setRunStarts(runStarts.data() + 2 * c, left & ~(left << 1));
        runsBefore[c] = uint16_t(regionParent.size() - 1);
        int count = 0, touching = 0;  // the first run before that may touch this one or a later one
        while (left != 0) {
            const int first = lowestBit(left);
            const int last = first + lowestBit(~(left >> first)) - 1;
            left &= ~((ColumnBits(2) << last) - 1);
            const uint16_t label = uint16_t(regionParent.size());
            regionParent.push_back(label);
            here[count++] = Run{first, last, label};
            while (touching < beforeCount && before[touching].last < first - 1) ++touching;
            for (int k = touching; k < beforeCount && before[k].first <= last + 1; ++k) {
                const uint16_t a = root(label), b = root(before[k].label);
                if (a != b) regionParent[std::max(a, b)] = std::min(a, b);
            }
        }
        std::copy(here, here + count, before);
        beforeCount = count;
    }
    // Every label's parent is a smaller label, so one pass upwards leaves
    // each pointing at its root: a run's region is its label's parent.
    for (size_t label = 1; label < regionParent.size(); ++label)
        regionParent[label] = regionParent[regionParent[label]];
}

// A free cell lies in the run that begins at the last start above or at it;
// runs are labelled in the order they were found, from 1.
int PathFinder::regionOf(int column, int row) const {
    const ColumnBits starts = runStartsOf(runStarts.data() + 2 * column) & ((ColumnBits(2) << row) - 1);
    const int runs = __builtin_popcountll(uint64_t(starts)) + __builtin_popcountll(uint64_t(starts >> 64));
    return regionParent[runsBefore[size_t(column)] + runs];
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
        int r = 0;
#if defined(__SSE2__)
        // Eight rows at a time: the counts down the column are summed in
        // the lanes, the count above them carried in every lane.
        __m128i carry = _mm_setzero_si128();
        for (; r + 8 <= kPathRows; r += 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells + r));
            const __m128i isFree = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
            __m128i sums = _mm_add_epi16(_mm_unpacklo_epi8(isFree, isFree), _mm_set1_epi16(1));  // 1 where not free
            sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 2));
            sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 4));
            sums = _mm_add_epi16(_mm_add_epi16(sums, _mm_slli_si128(sums, 8)), carry);
            carry = _mm_shuffle_epi32(_mm_shufflehi_epi16(sums, 0xFF), 0xFF);
            const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + r + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(column + r + 1), _mm_add_epi16(sums, above));
        }
        run = uint16_t(_mm_cvtsi128_si32(carry));
#endif
        for (; r < kPathRows; ++r) {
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

bool PathFinder::aStar(int gc, int gr, int wc, int wr) {
    // The pools are taken at the first search: an actor that never walks
    // needs none of them, and a scene builds several actors.
    if (nodes.empty()) {
        nodes.resize(kNodePool);
        list.resize(kNodePool);
        openBlocks.resize(kOpenBlockCount);
        openOrder.resize(kOpenBlockCount + 16);  // and the last few moved at once
        openMaxF.resize(kOpenBlockCount + 16);  // INT32_MAX after the last, and the last group read at once
        freeBlocks.resize(kOpenBlockCount);
        openBlockOf.resize(kStateCells);
    }
    markWalls(grid, cellCost.data());
    const SearchArrays<OpenBlock> arrays{openBlocks.data(), openOrder.data(), openMaxF.data(),
                                         freeBlocks.data(), openBlockOf.data(), nodes.data(),
                                         cellState.data(), cellCost.data(), list.data()};
    const SearchEnd end = search(arrays, gc, gr, wc, wr, closedTop);
    goalNode = end.goalNode;
    nodeCount = end.nodeCount;
    closedEnd = end.closedEnd;
    return end.found;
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
