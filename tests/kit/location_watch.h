// The voice lines a harness run started, by their sounds: every line looks
// up its sound once when it starts, item descriptions too.
#pragma once

#include "kit/location_harness.h"

#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

// The keys of `watched` whose sound was found, one entry per line started
// (the look-up and the read of one start count once).
std::vector<std::string> spokenLines(const LocationHarness& harness, const std::vector<std::string>& watched);

}  // namespace qzt::test
