// The game context's start values; its owned objects go in reverse order.
#include "game/game_context.h"

#include "engine/audio_buffer.h"
#include "game/game.h"

namespace qzt {

GameContext::GameContext(EngineGlobals* engineGlobals, DataPaths* gamePaths, Scene* gameScene)
    : globals(engineGlobals), paths(gamePaths), scene(gameScene) {}

GameContext::~GameContext() = default;

}  // namespace qzt
