// The table of location classes: which class plays which location number.
#pragma once

#include "game/scene_list.h"

#include <memory>
#include <optional>

namespace qzt {

class Game;
struct GameContext;

// The class of the location number, constructed with the requested scene and
// origin; null for a number that has no class.
std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from);

// Whether makeLocation has a class for the number, without making one.
bool hasLocationClass(int location);

// The scenes the class of the number takes; none for a number that has no
// class. A save naming another scene would open an empty room.
std::optional<SceneList> locationScenes(int location);

}  // namespace qzt
