// Walk maps for path and walking tests: the 640 x 360 room all walkable,
// with walls cut in as rectangles or drawn as a coarse picture of text rows.
#pragma once

#include "media/surface565.h"
#include "media/z_map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qzt::test {

// Every pixel walkable, at one walk-map value.
ZMap openWalkMap(uint8_t value = 100);

// Sets the rectangle (right and bottom exclusive, clipped to the room) to a value; 0 is a wall.
void paintWalkMap(ZMap& map, const Rect& r, uint8_t value = 0);

// One character per block of 640 / width x 360 / height pixels: '#' a wall,
// anything else walkable at the given value.
ZMap walkMapFromArt(const std::vector<std::string>& rows, uint8_t value = 100);

// Rows from top to bottom with values from top to bottom: a perspective walk map.
ZMap rampWalkMap(uint8_t top, uint8_t bottom);

// The rooms of the path goldens and benchmarks:
// a U of walls open to the top around (320, 180), its bottom bar at rows 240..259;
ZMap uWallWalkMap();
// a maze of 40 x 40-pixel blocks from (60, 60) to (580, 300) with one long way through;
ZMap mazeWalkMap();
// a 20-pixel ring of wall from (500, 200) to (600, 300) closing off its inside;
ZMap ringWalkMap();
// twelve walls across the room, open alternately at the bottom and the top;
ZMap zigzagWalkMap();
// corridors one path cell wide along every other cell row, joined alternately
// at the right and the left end: a single way from (6, 6) to (6, 350).
ZMap serpentineWalkMap();
// path cells made walls at random, each with the given chance in percent; one
// seed gives one room on every platform.
ZMap randomWallWalkMap(int percent, uint32_t seed);

}  // namespace qzt::test
