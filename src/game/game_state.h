// Everything a location must remember beyond its own lifetime: per-scene hint
// countdowns followed by the game's story flags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qzt {

constexpr int kSceneValues = 4000;
constexpr int kStoryFlags = 164;
constexpr int kStateValues = kSceneValues + kStoryFlags;

// Start values of the story flags.
inline constexpr std::array<int32_t, kStoryFlags> kStart = {
     0,  0,  0,  0,  0,  1,  1,  0,  0,  1,  1,  1,  1,  1,  1,  1,  // 0-15
     1,  0,  0,  0,  0,  0,  1,  1,  1,  0,  0,  1,  1,  0,  1,  1,  // 16-31
     0,  1,  0,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0,  1,  0,  0,  // 32-47
     0,  0,  0,  0,  1,  0,  0,  1,  0,  1,  1,  0,  1,  1,  1,  0,  // 48-63
     0,  0,  1,  1,  1,  1,  0,  0,  0,  1,  0,  1,  1,  1,  0,  0,  // 64-79
     0,  0,  0,  1,  0,  1,  1,  1,  0,  0,  1,  0,  0,  0,  0,  0,  // 80-95
     0,  1,  1,  1,  1,  0,  0, -1,  1,  0,  0,  0,  1,  1,  0,  0,  // 96-111
     1,  1,  0,  1,  1,  1,  1,  0,  1,  0,  0,  0,  0,  0,  0,  1,  // 112-127
     0,  0,  0,  0,  0,  0,  0,  1,  1,  1,  0,  1,  1,  1,  0,  0,  // 128-143
     1,  1,  1,  1,  1,  1,  1,  1,  0,  0,  1,  1,  0,  0,  1,  0,  // 144-159
     0,  1,  1,  1,  // 160-163
};

struct GameState {
    std::array<int32_t, kStateValues> values{};

    // Restores the story flags only; the countdowns stay as they are.
    void reset();

    int32_t& flag(int k) { return values[static_cast<std::size_t>(kSceneValues + k)]; }
    int32_t flag(int k) const { return values[static_cast<std::size_t>(kSceneValues + k)]; }
};

}  // namespace qzt
