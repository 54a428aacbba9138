// Host files as the program may trust them: read only when they are regular
// files (a folder, a pipe or a device never reaches a parser and never blocks
// the program), and replaced whole through a temporary file of their own, so
// that a second instance never sees a half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qzt {

// Files larger than this are not read whole: no game file comes near it, and
// a size the host reports for something else must not become an allocation.
constexpr uint64_t kMaxWholeFileBytes = uint64_t(1) << 31;

class HostFile {
public:
    HostFile() = default;
    ~HostFile();
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    // Opens without waiting for a writer (a pipe or device would block) and
    // keeps the file only when it is a regular one; the German reason
    // names no path.
    bool open(const std::filesystem::path& path, std::string* error);
    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    // Reads exactly count bytes at offset; false for anything short.
    bool readAt(uint64_t offset, void* into, size_t count) const;
    // Reads up to count bytes at offset; the bytes read.
    size_t readUpTo(uint64_t offset, void* into, size_t count) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

enum class HostFileKind { kMissing, kRegular, kFolder, kOther };

// What a path names on the host (following links).
HostFileKind hostFileKind(const std::filesystem::path& path);

// The byte count of a file of this kind and reported size that may be read
// whole; none for anything that is not a regular file or whose size cannot
// be right.
std::optional<size_t> wholeFileSize(HostFileKind kind, int64_t reportedSize);

// Writes the bytes into a new temporary file beside the path, flushes them
// to the disk and renames the file over the path. A failure leaves the old
// file as it was and removes the temporary file.
bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error);

// The file that a write of `path` replaces: the path itself, or for a
// symbolic link the file the link finally names, so that the link stays a
// link. A link that leads nowhere or in a circle is none, with its German
// reason.
std::optional<std::filesystem::path> replacedFile(const std::filesystem::path& path, std::string* error);

// The host's error number as a short German text.
std::string hostErrorText(int error);

}  // namespace qzt
