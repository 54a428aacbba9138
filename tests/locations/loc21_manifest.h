// The mine's stand-in: the ten scene descriptions "S71" to "S80" with their
// exits, walls, items, the drill machine's films and the rubble.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc21Manifest();

}  // namespace qzt::test
