// The stand-in of the skeleton and the skull.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc17Manifest();

}  // namespace qzt::test
