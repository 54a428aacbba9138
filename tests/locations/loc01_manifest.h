// The stand-in of the hero's home, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc01Manifest();

}  // namespace qzt::test
