// The scenes a location's class can be started in, by which a load judges
// the place that a save names.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

namespace qzt {

// Either the scenes the class builds, or every scene: a class that builds its
// one room for whatever number it is asked for.
struct SceneList {
    std::span<const int> scenes;
    bool any = false;

    // A plain list of scenes is one.
    SceneList(std::span<const int> known) : scenes(known) {}
    static SceneList anyScene() {
        SceneList list({});
        list.any = true;
        return list;
    }
    bool accepts(int scene) const { return any || std::ranges::find(scenes, scene) != scenes.end(); }
};

// The scenes of the class of a location number, none for a number without a
// class; unset, every location and scene counts as one.
using LocationScenes = std::function<std::optional<SceneList>(int location)>;

}  // namespace qzt
