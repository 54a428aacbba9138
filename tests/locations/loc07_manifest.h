// The sewer maze's stand-in: the ten tunnel descriptions with their back
// animations, doors, the crank puzzle's layers and the hero's films.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc07Manifest();

}  // namespace qzt::test
