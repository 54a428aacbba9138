// The harbour's stand-in: the quay and the landing with the companion's
// animation layers, the boat's films and the arrival film.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc08Manifest();

}  // namespace qzt::test
