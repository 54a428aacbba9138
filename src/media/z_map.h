// Depth maps of the rooms (ZBF files): one depth byte per room pixel and two
// reference pairs that tie room rows to depth values for the perspective.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qzt {

constexpr int kZMapWidth = 640;
constexpr int kZMapHeight = 360;
constexpr size_t kZMapBytes = size_t(kZMapWidth) * kZMapHeight;

// An empty depth vector means no map. Equal reference rows or depths are
// accepted and leave dzPerDy or dyPerDz infinite or NaN: whoever turns them
// into an integer must check them first.
struct ZMap {
    std::vector<uint8_t> depth;
    float z0 = 0;
    float z1 = 0;
    int y0 = 0;
    int y1 = 0;
    int dy = 0;
    float dz = 0;
    double dzPerDy = 0;
    double dyPerDz = 0;
};

bool loadZMap(std::span<const uint8_t> bytes, ZMap& map, std::string* error = nullptr);

}  // namespace qzt
