// The table of location classes: which class plays which location number.
#pragma once

#include "game/scene_list.h"

#include <concepts>
#include <memory>
#include <optional>
#include <span>

namespace qzt {

class Game;
struct GameContext;

// A class that builds its one room for any number says so with a kAnyScene
// of true; one that builds rooms only for some lists them in scenes().
// Exactly one of the two: a class with both would lose its list, one with
// neither would have no answer for a save.
template <class L>
constexpr bool takesAnyScene() {
    if constexpr (requires { L::kAnyScene; }) return L::kAnyScene;
    else return false;
}
template <class L>
concept ListsItsScenes = requires {
    { L::scenes() } -> std::same_as<std::span<const int>>;
};
template <class L>
concept NamesItsScenes =
    (!requires { L::kAnyScene; } || std::same_as<decltype(L::kAnyScene), const bool>) &&
    takesAnyScene<L>() != ListsItsScenes<L>;

// The class of the location number, constructed with the requested scene and
// origin; null for a number that has no class.
std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from);

// Whether makeLocation has a class for the number, without making one.
bool hasLocationClass(int location);

// The scenes the class of the number takes; none for a number that has no
// class. A save naming another scene would open an empty room.
std::optional<SceneList> locationScenes(int location);

}  // namespace qzt
