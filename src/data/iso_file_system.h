// A FileSystem over an ISO-9660 image or the first data track of a CUE
// sheet's BIN file. Only the directory tree, plain or Joliet names and file
// extents are read.
#pragma once

#include "data/cue_sheet.h"
#include "data/file_system.h"
#include "data/host_file.h"

namespace qzt {

class IsoFileSystem : public FileSystem {
public:
    struct Entry {
        std::string name;
        uint32_t sector = 0;
        uint32_t size = 0;
        bool isDir = false;
    };
    struct Dir {
        std::map<std::string, Entry> entries;  // by fileNameKey; the first record of a key wins
        bool loaded = false;
    };

    // An image or a CUE sheet; the German reason of a failure names the
    // sheet's data track, never the path given, which the caller names.
    static std::unique_ptr<IsoFileSystem> open(const std::filesystem::path& path, std::string* error);

    bool readSectors(uint32_t sector, uint32_t bytes, std::vector<uint8_t>& out) const;
    bool extentInImage(uint32_t sector, uint32_t bytes) const;
    const Dir& loadDir(const std::string& key, uint32_t sector, uint32_t size) const;
    const Entry* find(std::string_view path) const;

    // Without Joliet names every long name of the game's data is missing.
    bool jolietNames() const { return joliet; }
    // The image ends before the last sector of one of its files: a copy that
    // stopped early.
    bool truncated() const;

    bool exists(std::string_view name) const override;
    std::optional<std::vector<uint8_t>> read(std::string_view name) const override;
    std::vector<std::string> list(std::string_view folder) const override;
    bool readPieces(std::string_view name, const PieceSink& take) const override;

private:
    IsoFileSystem() = default;

    HostFile file;
    mutable std::mutex mutex;
    uint32_t sectorSize = 2048;
    uint32_t dataOffset = 0;
    uint64_t imageSize = 0;  // bytes of the image file, to refuse extents that end past it
    bool joliet = false;
    Entry root;
    mutable std::map<std::string, Dir> dirs;  // by joinKey of the folder's components
};

}  // namespace qzt
