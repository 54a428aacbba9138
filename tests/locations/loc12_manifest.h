// The stand-in of the square with the well: scene 91 with its well, doors,
// lean-in films and sky, the two films of the hut door, the second
// background, the sounds, the music and the lines from the well.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

LocationManifest loc12Manifest();

}  // namespace qzt::test
