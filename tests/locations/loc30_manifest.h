// The stand-in of the prison cell.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc30Manifest();

}  // namespace qzt::test
