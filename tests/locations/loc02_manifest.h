// The stand-in of the pub: its five scene descriptions, films, sounds and
// voice lines, copied from the pub's member tables.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc02Manifest();

}  // namespace qzt::test
