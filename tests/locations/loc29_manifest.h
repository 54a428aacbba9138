// The stand-in of the pirates' pub.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc29Manifest();

}  // namespace qzt::test
