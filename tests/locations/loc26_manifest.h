// The stand-in of the dragon island.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc26Manifest();

}  // namespace qzt::test
