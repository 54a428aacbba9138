// Game file search by location; the first place that has a name wins.
#include "data/data_paths.h"

#include <cstdio>

namespace qzt {

namespace {
constexpr const char* kMenuFolder = "GAME/MENU/";
}

// The order of the slots is the search order. Slots 0 and 3 both hold the current location's
// folder, which starts as the menu folder.
DataPaths::DataPaths(const FileSystem* cd, const FileSystem* common) {
    dirs[0] = {cd, kMenuFolder};
    dirs[1] = {common, ""};
    dirs[2] = {cd, "GAME/COMMONCD/"};
    dirs[3] = {cd, kMenuFolder};
}

// Location 0 is the menu; 3 gives "GAME/LOC03/". Slots 0 and 3 must change together, and the
// prefix is copied to one before it is moved into the other.
void DataPaths::setLocation(int location) {
    std::string prefix = kMenuFolder;
    if (location != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "GAME/LOC%02d/", location);
        prefix = text;
    }
    dirs[3].prefix = prefix;
    dirs[0].prefix = std::move(prefix);
}

std::optional<FoundFile> DataPaths::search(const std::string& name) const {
    for (const Dir& dir : dirs) {
        if (!dir.fs) continue;
        std::string candidate = dir.prefix + name;
        if (dir.fs->exists(candidate)) return FoundFile{dir.fs, std::move(candidate)};
    }
    return std::nullopt;
}

std::optional<FoundFile> DataPaths::findPath(std::string_view name) const { return search(std::string(name)); }

std::optional<FoundFile> DataPaths::findFile(std::string_view name, std::string_view extension) const {
    return search(makeFileName(name, extension));
}

std::string makeFileName(std::string_view name, std::string_view extension) {
    // A dot fourth from the end counts as an extension already there: "A.TXT" stays, while
    // "MAP.PC" and the bare ".TXT" get the given one added.
    if (name.size() >= 5 && name[name.size() - 4] == '.') return std::string(name);
    std::string out(name);
    out += '.';
    out += extension;
    return out;
}

}  // namespace qzt
