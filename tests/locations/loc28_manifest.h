// The stand-in of the pirate city: the gate, the street and the window.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc28Manifest();

}  // namespace qzt::test
