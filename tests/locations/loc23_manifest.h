// The stand-in of the pirate ship's deck.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc23Manifest();

}  // namespace qzt::test
