// The library's stand-in: "S70" with the wizard's layers as its variant.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc20Manifest();

}  // namespace qzt::test
