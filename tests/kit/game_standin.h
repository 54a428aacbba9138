// The whole game's stand-in: every location's manifest side by side, for a
// road from a new game to the credits, in-process or in a folder for the
// real program.
#pragma once

#include "kit/location_standin.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qzt::test {

struct KnownManifest {
    const char* name;  // "loc07", as make_location_standin takes it
    std::function<LocationManifest()> manifest;
};

// Every location's manifest by its name, the kit's example first.
const std::vector<KnownManifest>& knownManifests();

// The manifests of every location of the game, in the order of their numbers.
std::vector<LocationManifest> gameManifests();

// Every location's stand-in, written once per process.
const StandinFiles& gameStandin();

// Every location's stand-in below the folder, the Common files in
// `folder`/Common and the in-game menu beside them.
StandinLayout writeGameStandin(const std::filesystem::path& folder);

}  // namespace qzt::test
