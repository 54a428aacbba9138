// The path finder's plain form, the one a build without SSE2 takes, compiled a
// second time beside the build's own (path_finder_plain.cpp), so that tests can
// hold both forms to the same searches.
#pragma once

#include "engine/path_grid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace qzt::test {

constexpr size_t kPathNodeBytes = 12;

// What one search leaves in a path finder, taken alike from either form.
struct PathSearchRecord {
    bool found = false;
    std::vector<std::pair<int, int>> waypoints;
    int goalNode = 0, nodeCount = 0, closedEnd = 0;
    std::vector<uint8_t> nodes;    // every node made, kPathNodeBytes each: x, y, parent, g and h
    std::vector<uint16_t> closed;  // the closed list in the order it grew
};

template <typename Finder>
PathSearchRecord recordOf(const Finder& finder, bool found) {
    PathSearchRecord record{found, finder.waypoints, finder.goalNode, finder.nodeCount, finder.closedEnd, {}, {}};
    // A search that ends before the A* leaves the last one's counts, maybe
    // with no nodes taken yet.
    using Node = typename Finder::Node;
    static_assert(sizeof(Node) == kPathNodeBytes && std::has_unique_object_representations_v<Node>);
    const size_t made = std::min(finder.nodes.size(), size_t(std::max(finder.nodeCount, 0)));
    record.nodes.resize(made * sizeof(Node));
    if (made > 0) std::memcpy(record.nodes.data(), finder.nodes.data(), record.nodes.size());
    if (finder.closedEnd < finder.closedTop)
        record.closed.assign(finder.list.rend() - finder.closedTop - 1, finder.list.rend() - finder.closedEnd - 1);
    return record;
}

// The plain form's path finder over a grid and the depth bytes of a walk
// map, as PathFinder takes them.
class PlainPathFinder {
public:
    PlainPathFinder(PathGrid& grid, const std::vector<uint8_t>& depth);
    ~PlainPathFinder();

    PathSearchRecord find(int sx, int sy, int tx, int ty);

private:
    struct Form;
    std::unique_ptr<Form> form_;
};

}  // namespace qzt::test
