// The stand-in of the glider's second flight map.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc31Manifest();

}  // namespace qzt::test
