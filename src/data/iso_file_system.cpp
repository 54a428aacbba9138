// Placeholder until the image reader lands: every image fails to open.
#include "data/iso_file_system.h"

namespace qzt {

std::unique_ptr<IsoFileSystem> IsoFileSystem::open(const std::filesystem::path& path, std::string* error) {
    if (error) *error = "Image nicht lesbar: " + pathToUtf8(path);
    return nullptr;
}
bool IsoFileSystem::readSectors(uint32_t, uint32_t, std::vector<uint8_t>&) const { return false; }
const IsoFileSystem::Dir& IsoFileSystem::loadDir(const std::string& key, uint32_t, uint32_t) const { return dirs[key]; }
const IsoFileSystem::Entry* IsoFileSystem::find(std::string_view) const { return nullptr; }
bool IsoFileSystem::exists(std::string_view) const { return false; }
std::optional<std::vector<uint8_t>> IsoFileSystem::read(std::string_view) const { return std::nullopt; }
std::vector<std::string> IsoFileSystem::list(std::string_view) const { return {}; }
std::optional<CueTrack> parseCue(const std::string&, const std::filesystem::path&) { return std::nullopt; }
std::optional<CueTrack> parseCueFile(const std::filesystem::path&) { return std::nullopt; }

}  // namespace qzt
