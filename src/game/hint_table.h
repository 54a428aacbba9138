// Which hint page applies to a scene now, from the story flags and the held
// items, and how long the player must be stuck before the help icon shows.
#pragma once

#include "game/game_state.h"

#include <cstdint>
#include <functional>

namespace qzt {

struct HintChoice {
    const char* id = nullptr;  // null: no hint applies
    int32_t delay = 0;         // ms
};

// held answers whether an item is in the inventory; an empty one holds none.
HintChoice chooseHint(int sceneNumber, const GameState& state, const std::function<bool(int item)>& held);

}  // namespace qzt
