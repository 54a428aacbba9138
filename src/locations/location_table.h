// The table of location classes: which class plays which location number.
#pragma once

#include <memory>

namespace qzt {

class Game;
struct GameContext;

// The class of the location number, constructed with the requested scene and
// origin; null for a number that has no class.
std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from);

// Whether makeLocation has a class for the number, without making one.
bool hasLocationClass(int location);

}  // namespace qzt
