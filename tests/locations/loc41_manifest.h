// The stand-in of location 41, copied from its member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc41Manifest();

}  // namespace qzt::test
