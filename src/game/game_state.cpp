// The reset of the story flags to their start values.
#include "game/game_state.h"

#include <algorithm>

namespace qzt {

void GameState::reset() { std::copy(kStart.begin(), kStart.end(), values.begin() + kSceneValues); }

}  // namespace qzt
