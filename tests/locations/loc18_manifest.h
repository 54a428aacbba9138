// The stand-in of the inside of the skull.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc18Manifest();

}  // namespace qzt::test
