// The stand-in of the dragon's clearing.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc16Manifest();

}  // namespace qzt::test
