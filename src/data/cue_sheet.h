// CUE sheets of BIN/CUE disc images: finds the first data track, its image
// file and where the 2048 user bytes sit inside each raw sector.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qzt {

struct CueTrack {
    std::filesystem::path file;
    std::string mode;  // as the sheet writes it
    uint32_t sectorSize = 2048;
    uint32_t dataOffset = 0;
};

std::optional<CueTrack> parseCue(const std::string& text, const std::filesystem::path& folder);
std::optional<CueTrack> parseCueFile(const std::filesystem::path& sheet);

}  // namespace qzt
