// Saved games (version 1) for tests: the version, the name in the game's code
// page, the state size and zeros for everything else.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qzt::test {

// name is written as given (Windows-1252 bytes), cut to 29 bytes and NUL-ended.
std::vector<uint8_t> saveFileBytes(std::string_view name, int32_t version = 1);

}  // namespace qzt::test
