// Walk-map fixtures.
#include "kit/walk_map.h"

#include <algorithm>
#include <random>

namespace qzt::test {

ZMap openWalkMap(uint8_t value) {
    ZMap map;
    map.depth.assign(kZMapBytes, value);
    return map;
}

// Clipping happens in the loop bounds, so a rectangle that is empty or wholly outside the room
// paints nothing.
void paintWalkMap(ZMap& map, const Rect& r, uint8_t value) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, kZMapHeight); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, kZMapWidth); ++x)
            map.depth[size_t(y) * kZMapWidth + size_t(x)] = value;
}

// Block edges are multiplied before dividing, so neighbours share an edge and leave no gap when
// the width does not divide evenly: with 7 columns the first blocks span 0..90 and 91..181. Each
// row is scaled by its own length, and an empty row draws no wall.
ZMap walkMapFromArt(const std::vector<std::string>& rows, uint8_t value) {
    ZMap map = openWalkMap(value);
    const int height = int(rows.size());
    for (int j = 0; j < height; ++j) {
        const int width = int(rows[j].size());
        for (int i = 0; i < width; ++i)
            if (rows[j][i] == '#')
                paintWalkMap(map, Rect{i * kZMapWidth / width, j * kZMapHeight / height,
                                       (i + 1) * kZMapWidth / width, (j + 1) * kZMapHeight / height});
    }
    return map;
}

ZMap rampWalkMap(uint8_t top, uint8_t bottom) {
    ZMap map = openWalkMap();
    for (int y = 0; y < kZMapHeight; ++y) {
        // Dividing by the last row's index makes both end values exact. From 50 to 100, row 180
        // gets 50 + 50 * 180 / 359 = 75. The int arithmetic also allows `bottom` below `top`.
        const uint8_t v = uint8_t(top + (int(bottom) - int(top)) * y / (kZMapHeight - 1));
        std::fill_n(map.depth.begin() + y * kZMapWidth, kZMapWidth, v);
    }
    return map;
}

ZMap uWallWalkMap() {
    ZMap map = openWalkMap();
    paintWalkMap(map, Rect{200, 100, 220, 260});
    paintWalkMap(map, Rect{420, 100, 440, 260});
    paintWalkMap(map, Rect{200, 240, 440, 260});
    return map;
}

ZMap mazeWalkMap() {
    return walkMapFromArt({
        "################",
        "#......#.......#",
        "#.####.#.#####.#",
        "#.#....#.....#.#",
        "#.#.########.#.#",
        "#.#............#",
        "#.########.###.#",
        "#..........#...#",
        "################",
    });
}

ZMap ringWalkMap() {
    ZMap map = openWalkMap();
    paintWalkMap(map, Rect{500, 200, 600, 300});
    // Must follow the solid square, since it reopens the middle and leaves the ring.
    paintWalkMap(map, Rect{520, 220, 580, 280}, 100);
    return map;
}

ZMap zigzagWalkMap() {
    ZMap map = openWalkMap();
    for (int i = 0; i < 12; ++i) {
        const int x = 40 + i * 48;
        // Odd walls start at row 40 and even ones stop before row 320, each leaving a gap of 40
        // rows.
        paintWalkMap(map, i % 2 ? Rect{x, 40, x + 8, 360} : Rect{x, 0, x + 8, 320});
    }
    return map;
}

ZMap serpentineWalkMap() {
    ZMap map = openWalkMap();
    // Starts from solid wall, because here the corridors are carved out rather than the walls
    // drawn.
    paintWalkMap(map, Rect{0, 0, 640, 360}, 0);
    constexpr int kCell = 4;
    for (int row = 1; row <= 87; row += 2) {
        paintWalkMap(map, Rect{kCell, row * kCell, 159 * kCell, (row + 1) * kCell}, 100);
        if (row == 87) break;
        // The joint through the wall row below: row 1 gives 0 and joins at the right, row 3 gives
        // 1 and joins at the left. The last corridor has none, hence the break above.
        const int column = (row / 2) % 2 == 0 ? 158 : 1;
        paintWalkMap(map, Rect{column * kCell, (row + 1) * kCell, (column + 1) * kCell, (row + 2) * kCell}, 100);
    }
    return map;
}

ZMap randomWallWalkMap(int percent, uint32_t seed) {
    ZMap map = openWalkMap();
    constexpr int kCell = 4;
    // The engine's raw output is the same everywhere; its distributions are not.
    std::mt19937 random(seed);
    // One number is drawn per cell, column by column; swapping the loops would give another room
    // for the same seed. A percentage of 0 makes no walls and 100 makes every cell one.
    for (int column = 0; column < kZMapWidth / kCell; ++column)
        for (int row = 0; row < kZMapHeight / kCell; ++row)
            if (int(random() % 100) < percent)
                paintWalkMap(map, Rect{column * kCell, row * kCell, (column + 1) * kCell, (row + 1) * kCell});
    return map;
}

}  // namespace qzt::test
