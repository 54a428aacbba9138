// The base class of every location and of the in-game menu.
#pragma once

namespace qzt {

class Actor;
struct GameContext;

class Game {
public:
    explicit Game(GameContext& context) : ctx(context) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    virtual ~Game() = default;

    virtual void start() = 0;
    virtual void destroyLocal() {}

    Actor* hero = nullptr;

protected:
    GameContext& ctx;
};

}  // namespace qzt
