// The employer's office on stand-in data: the three descriptions of scene 6,
// the employer as the office's companion, the films, sounds and lines.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc04Manifest();

}  // namespace qzt::test
