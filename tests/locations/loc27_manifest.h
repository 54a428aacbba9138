// The stand-in of the hut and the machine room.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc27Manifest();

}  // namespace qzt::test
