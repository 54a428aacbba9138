// The stand-in of the final battle.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc25Manifest();

}  // namespace qzt::test
