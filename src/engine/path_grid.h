// The shared 160 x 90 grid of 4 x 4-pixel path cells over the 640 x 360 room,
// stored column by column: the cell of pixel (x, y) is (x / 4) * 90 + y / 4.
#pragma once

#include <array>
#include <cstdint>

namespace qzt {

constexpr int kPathColumns = 160;
constexpr int kPathRows = 90;
constexpr int kPathCells = kPathColumns * kPathRows;

using PathGrid = std::array<uint8_t, kPathCells>;

}  // namespace qzt
