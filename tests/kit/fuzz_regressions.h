// The inputs a fuzz target once failed on, kept in fuzz/regressions/<target>/,
// for tests that read them through the program's own path.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qzt::test {

// The bytes of one kept input; a missing file fails the calling test.
std::vector<uint8_t> fuzzRegression(std::string_view target, std::string_view name);

}  // namespace qzt::test
