// The stand-in of location 37, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc37Manifest();

}  // namespace qzt::test
