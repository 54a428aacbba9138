// The second employer's office on stand-in data: "S10" with the man behind
// the desk, his walk (variant 1), the door, the areas, sounds and lines.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc05Manifest();

}  // namespace qzt::test
