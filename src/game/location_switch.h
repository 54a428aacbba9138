// Switching between locations: a location only records a request, and the
// switch is carried out at the end of a frame step.
#pragma once

#include <memory>

namespace qzt {

class Game;
struct GameContext;
struct LocationRequest;

void requestLocation(LocationRequest& request, int location, int scene, int from, bool deferred);
void processLocationChange(GameContext& ctx);
bool switchLocation(GameContext& ctx);
std::unique_ptr<Game> createLocation(GameContext& ctx, int location, int scene, int from);

// Whether the running location may be shut down and replaced now. Inside a
// nested frame step a script of it may still wait further up the stack, and
// it would return into a torn-down scene; such a switch waits for depth 1.
// Loading a saved game and starting a new one follow the same rule.
bool canReplaceLocation(const GameContext& ctx);

}  // namespace qzt
