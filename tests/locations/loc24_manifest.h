// The stand-in of the captain's cabin.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc24Manifest();

}  // namespace qzt::test
