// The stand-in of location 6, the monastery, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

// In "026" the floating resident is variant 1 (the first visit) and the
// broom variant 2; in "027" the looking-away layers are variant 1 (the city
// reached).
LocationManifest loc06Manifest();

}  // namespace qzt::test
