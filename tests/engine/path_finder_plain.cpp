// The path finder's source compiled once more for the tests: without SSE2
// (its library undefines the macro), so that the plain branches are taken,
// and in a namespace of its own, so that none of its symbols meets the
// build's own form.
#include "engine/path_finder_plain.h"

#if defined(__SSE2__)
#error "the plain form must be compiled without __SSE2__"
#endif

// Both forms work on the one shared grid, whose header is already in.
namespace qzt_plain {
using qzt::kPathCells;
using qzt::kPathColumns;
using qzt::kPathRows;
using qzt::PathGrid;
}  // namespace qzt_plain

#define qzt qzt_plain
#include "engine/path_finder.cpp"
#undef qzt

namespace qzt::test {

namespace {

qzt_plain::ZMap walkMapOf(const std::vector<uint8_t>& depth) {
    qzt_plain::ZMap map;
    map.depth = depth;
    return map;
}

}  // namespace

struct PlainPathFinder::Form {
    Form(PathGrid& grid, const std::vector<uint8_t>& depth) : map(walkMapOf(depth)), finder(grid, map) {}

    const qzt_plain::ZMap map;
    qzt_plain::PathFinder finder;
};

PlainPathFinder::PlainPathFinder(PathGrid& grid, const std::vector<uint8_t>& depth)
    : form_(std::make_unique<Form>(grid, depth)) {}

PlainPathFinder::~PlainPathFinder() = default;

PathSearchRecord PlainPathFinder::find(int sx, int sy, int tx, int ty) {
    const bool found = form_->finder.find(sx, sy, tx, ty);
    return recordOf(form_->finder, found);
}

}  // namespace qzt::test
