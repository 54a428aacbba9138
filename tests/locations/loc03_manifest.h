// The stand-in of location 3, the bridge, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

// Layers of the guards' variant carry LoadCond 1, as the scene's variant mask
// loads them only while the guards are on the bridge.
LocationManifest loc03Manifest();

}  // namespace qzt::test
