// A* search over the shared path grid, reduced to a few straight legs that
// an actor walks one after the other.
#pragma once

#include "engine/path_grid.h"
#include "media/z_map.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qzt {

constexpr uint8_t kCellWall = 0x80;
constexpr uint8_t kCellBlocked = 0x40;
constexpr uint8_t kCellVisited = 0x01;

bool pathCellFree(const PathGrid& grid, int x, int y);
// Moves a point of the room onto the nearest pixel of the free cell nearest
// it; ties go to the cell met first. False, and the point kept, when no cell
// is free.
bool pathNearestFreePoint(const PathGrid& grid, int& x, int& y);
void pathBlockRect(PathGrid& grid, int x0, int y0, int x1, int y1);
void pathUnblockRect(PathGrid& grid, int x0, int y0, int x1, int y1);

class PathFinder {
public:
    struct Node {
        uint8_t x = 0;
        uint8_t y = 0;
        uint16_t parent = 0;
        int32_t g = 0;
        int32_t h = 0;
    };

    static constexpr int kOpenBlockSize = 16;  // entries of one open-list block

    PathFinder(PathGrid& pathGrid, const ZMap& map);

    bool find(int sx, int sy, int tx, int ty);
    bool next(int& x, int& y);
    bool nearestFree(int& cx, int& cy) const;
    bool lineFree(int c0, int r0, int c1, int r1) const;
    bool blockSet(int x, int y, int w, int h) const;

    PathGrid& grid;
    const ZMap& walkMap;
    int columns = kPathColumns;
    int rows = kPathRows;
    int goalNode = 0;
    int startX = 0, startY = 0, targetX = 0, targetY = 0;
    std::vector<std::pair<int, int>> waypoints;
    int waypointIndex = 0;
    std::vector<Node> nodes;
    std::vector<uint16_t> list;  // the closed list, downwards from closedTop
    int nodeCount = 1;
    int closedTop = 71999, closedEnd = 71999;

private:
    // Entries [begin, end) in list order, within the middle third of the
    // arrays: an insertion moves a whole block's width of entries one place,
    // the margins take what moves past the ends. The f values lie apart from
    // their cells so that several are compared at once; the f values of
    // the entries fill one cache line.
    struct alignas(64) OpenBlock {
        int32_t f[3 * kOpenBlockSize] = {};
        uint16_t cell[3 * kOpenBlockSize] = {};  // in the search's own grid
        int begin = 0, end = 0;
    };

    bool connected(bool gridChanged, int c0, int r0, int c1, int r1);
    bool aStar(int gc, int gr, int wc, int wr);
    void findRegions();
    int regionOf(int column, int row) const;
    void countNotFree();
    bool legFree(int c0, int r0, int c1, int r1) const;
    void buildWaypoints();

    // The running search's marks by cell, in a grid with a ring of shut
    // cells around it, so that no step needs a bounds test: the node of an
    // open cell, and the cost so far of every cell (see the search).
    std::vector<uint16_t> cellState;
    std::vector<int32_t> cellCost;
    std::vector<OpenBlock> openBlocks;
    // The open list: its blocks in list order and for each at least the
    // largest f in it, blocks that were emptied during the search, and by
    // cell the block that holds it while open. The running search keeps the
    // counts (see OpenList).
    std::vector<uint16_t> openOrder;
    std::vector<int32_t> openMaxF;
    std::vector<uint16_t> freeBlocks;
    std::vector<uint16_t> openBlockOf;
    // The regions of cells that reach each other, for the grid as it was when they were found.
    std::vector<uint8_t> regionGrid;
    // Runs of free cells down each column, labelled in order: a run's label is its provisional region.
    std::vector<uint64_t> runStarts;     // by column, two words of bits: the rows where runs begin
    std::vector<uint16_t> runsBefore;    // by column: the runs in the columns before it
    std::vector<uint16_t> regionParent;  // by provisional region: its root once all are found
    // Cells that are not free in the columns and rows before each corner of
    // the grid, as the regions were found: (kPathColumns + 1) x (kPathRows + 1).
    std::vector<uint16_t> notFreeSums;
};

}  // namespace qzt
