// Regular host files read without blocking, and whole files replaced through
// a unique temporary file that is synced before it takes the old one's name.
#include "data/host_file.h"

#include "data/file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzt {

namespace {

HostFileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return HostFileKind::kRegular;
    if (S_ISDIR(mode)) return HostFileKind::kFolder;
    return HostFileKind::kOther;
}

std::string kindText(HostFileKind kind) {
    return kind == HostFileKind::kFolder ? "ist ein Ordner" : "keine gewöhnliche Datei";
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

HostFile::~HostFile() {
    if (fd_ >= 0) ::close(fd_);
}

HostFile::HostFile(HostFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        other.fd_ = -1;
    }
    return *this;
}

bool HostFile::open(const std::filesystem::path& path, std::string* error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    const auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    // Looked at before the open as well, so that a device is never opened.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return fail(hostErrorText(errno));
    if (!S_ISREG(info.st_mode)) return fail(kindText(kindOf(info.st_mode)));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(hostErrorText(errno));
    // The name may have been given to something else in between.
    const std::optional<size_t> size =
        ::fstat(fd, &info) == 0 ? wholeFileSize(kindOf(info.st_mode), static_cast<int64_t>(info.st_size))
                                : std::nullopt;
    if (!size) {
        ::close(fd);
        return fail(S_ISREG(info.st_mode) ? "Größe nicht lesbar" : kindText(kindOf(info.st_mode)));
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = *size;
    return true;
}

size_t HostFile::readUpTo(uint64_t offset, void* into, size_t count) const {
    if (fd_ < 0) return 0;
    size_t done = 0;
    auto* bytes = static_cast<uint8_t*>(into);
    while (done < count) {
        const ssize_t got = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool HostFile::readAt(uint64_t offset, void* into, size_t count) const {
    return readUpTo(offset, into, count) == count;
}

HostFileKind hostFileKind(const std::filesystem::path& path) {
    struct stat info;
    // A name that cannot be looked at for another reason is there but unusable.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? HostFileKind::kMissing : HostFileKind::kOther;
    return kindOf(info.st_mode);
}

std::optional<size_t> wholeFileSize(HostFileKind kind, int64_t reportedSize) {
    if (kind != HostFileKind::kRegular || reportedSize < 0) return std::nullopt;
    if (static_cast<uint64_t>(reportedSize) > kMaxWholeFileBytes) return std::nullopt;
    return static_cast<size_t>(reportedSize);
}

bool writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
    const auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // In the same folder, so that the rename never crosses file systems; a
    // name of its own, so that two instances never share one.
    std::filesystem::path temporary = path;
    temporary += ".XXXXXX";
    std::string name = temporary.string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("Datei " + pathToUtf8(path) + " nicht anlegbar: " + hostErrorText(errno));
    temporary = name;
    // A replaced file keeps who may read it; a new one stays private.
    struct stat old;
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    bool written = writeAll(fd, bytes.data(), bytes.size());
    int reason = errno;
    if (written && ::fsync(fd) != 0) {
        written = false;
        reason = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return fail("Schreiben von " + pathToUtf8(path) + " fehlgeschlagen: " + hostErrorText(reason));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = errno;
        ::unlink(temporary.c_str());
        return fail("Umbenennen nach " + pathToUtf8(path) + " fehlgeschlagen: " + hostErrorText(reason));
    }
    // The new name must reach the disk too, or a crash may bring back the old file.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::filesystem::path> replacedFile(const std::filesystem::path& path, std::string* error) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) {
        if (error) *error = "Verknüpfung " + pathToUtf8(path) + " nicht auflösbar: " + hostErrorText(errno);
        return std::nullopt;
    }
    std::filesystem::path resolved(target);
    std::free(target);
    return resolved;
}

std::string hostErrorText(int error) {
    switch (error) {
    case ENOENT: return "nicht vorhanden";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EISDIR: return "ist ein Ordner";
    case ENOTDIR: return "ein Teil des Pfads ist kein Ordner";
    case ENOSPC: return "Datenträger voll";
    case EFBIG: return "Datei zu groß";
#ifdef EDQUOT
    case EDQUOT: return "Speicherkontingent erschöpft";
#endif
    case EROFS: return "Datenträger schreibgeschützt";
    case ENAMETOOLONG: return "Name zu lang";
    case EEXIST: return "existiert bereits";
    case ENOTEMPTY: return "Ordner nicht leer";
    case EIO: return "Ein-/Ausgabefehler";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case EBUSY: return "belegt";
    case EXDEV: return "auf einem anderen Datenträger";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case ENXIO: return "kein Gerät";
    default: {
        char text[48];
        std::snprintf(text, sizeof text, "Systemfehler %d", error);
        return text;
    }
    }
}

}  // namespace qzt
