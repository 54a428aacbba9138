// The stand-in of the healer's hut.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc14Manifest();

}  // namespace qzt::test
