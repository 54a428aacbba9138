// Raw BIN images for tests: each 2048-byte sector of an ISO image wrapped
// into a raw CD sector of the given mode, and the CUE sheet that names it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

// mode: "MODE1/2352", "MODE2/2352" or "MODE2/2336"; "MODE1/2048" keeps the bytes.
std::vector<uint8_t> wrapIsoAsBin(std::span<const uint8_t> iso, std::string_view mode);

// A one-track sheet: FILE "<binName>" BINARY, TRACK 01 <mode>, INDEX 01 00:00:00.
std::string cueSheetText(std::string_view binName, std::string_view mode);

}  // namespace qzt::test
