// The stand-in of the crystal cave and its big stone.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc22Manifest();

}  // namespace qzt::test
