// The stand-in of the forest: the nine descriptions with their objects and
// areas, the night backgrounds, the chase film, the sounds, the music and
// the lines of the paths and remarks.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

// Frame counts the scripts play ranges of.
constexpr int kChaseFrames = 70;
constexpr int kGliderLeavesFrames = 50;

LocationManifest loc10Manifest();

}  // namespace qzt::test
