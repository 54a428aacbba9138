// The four ordered places where the game looks for a file by name: the
// current location's folder, the Common folder, the CDs' shared folder.
#pragma once

#include "data/file_system.h"

#include <array>

namespace qzt {

struct FoundFile {
    const FileSystem* fs = nullptr;
    std::string path;
};

class DataPaths {
public:
    struct Dir {
        const FileSystem* fs = nullptr;
        std::string prefix;
    };

    DataPaths(const FileSystem* cd, const FileSystem* common);

    void setLocation(int location);
    std::optional<FoundFile> search(const std::string& name) const;
    std::optional<FoundFile> findPath(std::string_view name) const;
    std::optional<FoundFile> findFile(std::string_view name, std::string_view extension) const;

    std::array<Dir, 4> dirs;
};

std::string makeFileName(std::string_view name, std::string_view extension);

}  // namespace qzt
