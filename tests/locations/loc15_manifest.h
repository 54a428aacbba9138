// The stand-in of the glider clearing.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc15Manifest();

}  // namespace qzt::test
