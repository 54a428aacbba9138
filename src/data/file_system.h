// The read-only file systems every game file is read through: host folders,
// disc images (iso_file_system.h) and the Vfs that stacks them, plus the name
// rules that let the game's Windows-1252, any-case names find UTF-8 entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

// Takes one piece of a file and the file's whole size; false stops the read.
using PieceSink = std::function<bool(std::span<const uint8_t> piece, uint64_t size)>;

// Pieces of a read in pieces are at most this long.
constexpr size_t kReadPieceBytes = size_t(1) << 20;

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool exists(std::string_view name) const = 0;
    virtual std::optional<std::vector<uint8_t>> read(std::string_view name) const = 0;
    virtual std::vector<std::string> list(std::string_view folder) const = 0;
    // The file in order, piece by piece, for a long copy that shows how far
    // it has got; false when it is missing or cannot be read to its end, or
    // when `take` stops it. This default reads it whole: one piece.
    virtual bool readPieces(std::string_view name, const PieceSink& take) const;
};

class Vfs : public FileSystem {
public:
    struct Mount {
        std::unique_ptr<FileSystem> fs;
    };

    void mount(std::unique_ptr<FileSystem> fs);
    // A folder, an ISO image or a CUE sheet; the German reason of a failure
    // names no path the caller gave ("nicht gefunden" for none there).
    bool mountPath(const std::filesystem::path& source, std::string* error);

    bool exists(std::string_view name) const override;
    std::optional<std::vector<uint8_t>> read(std::string_view name) const override;
    std::vector<std::string> list(std::string_view folder) const override;
    bool readPieces(std::string_view name, const PieceSink& take) const override;

    std::vector<Mount> mounts;
};

class DirFileSystem : public FileSystem {
public:
    explicit DirFileSystem(std::filesystem::path rootFolder);

    std::filesystem::path resolve(std::string_view name) const;

    bool exists(std::string_view name) const override;
    std::optional<std::vector<uint8_t>> read(std::string_view name) const override;
    std::vector<std::string> list(std::string_view folder) const override;
    bool readPieces(std::string_view name, const PieceSink& take) const override;

    std::filesystem::path root;

private:
    mutable std::mutex mutex;
    // Host folder -> (fileNameKey -> entry name as the host spells it).
    mutable std::map<std::filesystem::path, std::map<std::string, std::string>> cache;
};

// A whole regular host file; none, with a German reason (without the path),
// for anything else: a folder, a pipe, a file that cannot be read.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, std::string* error = nullptr);

std::string fileNameKey(std::string_view name);
std::string toUpperAscii(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
std::vector<std::string> splitPath(std::string_view path);
std::string fileStem(const std::string& name);

// A host path as UTF-8 text, for messages.
std::string pathToUtf8(const std::filesystem::path& path);

}  // namespace qzt
