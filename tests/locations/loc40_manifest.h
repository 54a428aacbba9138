// The stand-in of location 40, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

#include <vector>

namespace qzt::test {

LocationManifest loc40Manifest();
// The introduction's road: the film (40) with the glider (35) and the cave
// (37) between its parts.
std::vector<LocationManifest> introManifests();

}  // namespace qzt::test
