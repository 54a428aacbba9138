// The stand-in of location 35, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc35Manifest();

}  // namespace qzt::test
