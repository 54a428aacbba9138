// The stand-in of the attack film: the empty description, the film, its
// fifteen sounds, the music and the three narrated lines.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

// The film's frame count reaches past its last cue (618).
constexpr int kAttackFrames = 620;

LocationManifest loc09Manifest();

}  // namespace qzt::test
