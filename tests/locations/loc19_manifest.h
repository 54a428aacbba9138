// The stand-in of the dwarves' gate and its approach.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc19Manifest();

}  // namespace qzt::test
