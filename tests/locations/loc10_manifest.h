// The stand-in of the forest: the nine descriptions with their objects and
// areas, the night backgrounds, the chase film, the sounds, the music and
// the lines of the paths, the remarks and the errands.
#pragma once

#include "kit/location_standin.h"

namespace qzt::test {

// Frame counts the scripts play ranges of.
constexpr int kChaseFrames = 70;
constexpr int kGliderLeavesFrames = 50;
constexpr int kGirlJumpsFrames = 40;  // her steps sound at frames 21 and 31
constexpr int kOffersTeddyFrames = 90;

LocationManifest loc10Manifest();

}  // namespace qzt::test
