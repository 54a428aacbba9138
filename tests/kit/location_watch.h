// Reading a harness run as a test watches it: the voice lines started, in
// order (every line looks up its sound once when it starts), the room's
// layers by name, and a number of frame steps run without the frame limit's
// quit.
#pragma once

#include "kit/location_harness.h"

#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

// The keys of `watched` whose sound was found, one entry per line started
// (the look-up and the read of one start count once).
std::vector<std::string> spokenLines(const LocationHarness& harness, const std::vector<std::string>& watched);

// The room's layer of that name, looked up without the missing-key hook (a
// variant may lack it); null when there is none.
Layer* layerNamed(LocationHarness& harness, std::string_view name);

// Runs `frames` frame steps. runUntil with a predicate that never holds would
// end them with the frame limit's quit, after which nothing runs any more.
void runFrames(LocationHarness& harness, int frames);

}  // namespace qzt::test
