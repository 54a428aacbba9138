// Reading a harness run as a test watches it: the voice lines started, in
// order (every line looks up its sound once when it starts), and a number of
// frame steps run without the frame limit's quit.
#pragma once

#include "kit/location_harness.h"

#include <string>
#include <vector>

namespace qzt::test {

// The keys of `watched` whose sound was found, one entry per line started
// (the look-up and the read of one start count once).
std::vector<std::string> spokenLines(const LocationHarness& harness, const std::vector<std::string>& watched);

// Runs `frames` frame steps. runUntil with a predicate that never holds would
// end them with the frame limit's quit, after which nothing runs any more.
void runFrames(LocationHarness& harness, int frames);

}  // namespace qzt::test
