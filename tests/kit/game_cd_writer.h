// Writes folders that look like game CDs to the data-source check: the given
// folders under "GAME/", each holding one file, and optionally the cabinet.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace qzt::test {

std::filesystem::path writeGameCd(const std::filesystem::path& folder, std::span<const char* const> gameDirs,
                                  bool withCabinet);

}  // namespace qzt::test
