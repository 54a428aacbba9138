// Host folders, the stacked Vfs, and the name rules shared by all file systems.
#include "data/file_system.h"

#include "data/host_file.h"
#include "data/iso_file_system.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace qzt {

namespace {

// Judges by the pattern of lead and follow bytes alone. A lone 0xE4 at the end of a name fails,
// because it announces three bytes; plain ASCII and empty text pass.
bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC0 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF7) length = 4;
        else return false;
        // A sequence cut off by the end of the text is refused here, which also keeps text[i + k]
        // in range below.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto follow = static_cast<uint8_t>(text[i + k]);
            if (follow < 0x80 || follow > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

// Lists a host folder; a folder that cannot be read lists as empty.
std::vector<std::string> listHostFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return names;
    // increment(ec) reports an error instead of throwing as ++ would; names gathered before the
    // error are still returned.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(pathToUtf8(it->path().filename()));
    }
    return names;
}

}  // namespace

// Goes through u8string so that the bytes are UTF-8 whatever the host's own path encoding is.
std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Builds the key under which DirFileSystem compares names, so that a single-byte name finds its
// UTF-8 twin on the host. In a name that is not UTF-8, the byte 0xE4 becomes 0xC3 0xA4. Only a to
// z are folded: accented letters of different case stay different.
std::string fileNameKey(std::string_view name) {
    std::string key;
    // A byte grows to two at most, so the key never has to reallocate.
    key.reserve(name.size() * 2);
    const bool utf8 = isUtf8(name);
    for (char c : name) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 'a' && b <= 'z') {
            key.push_back(static_cast<char>(b - 'a' + 'A'));
        } else if (b >= 0x80 && !utf8) {
            key.push_back(static_cast<char>(0xC0 | (b >> 6)));
            key.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        } else {
            key.push_back(c);
        }
    }
    return key;
}

// Leaves all bytes outside a to z alone and does not depend on the locale, so UTF-8 sequences pass
// through unchanged.
std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Folds as toUpperAscii does, but without building copies.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Accepts both kinds of slash and drops empty parts and ".": "GAME\MENU//A.TXT" gives GAME, MENU
// and A.TXT. A ".." is kept as a part.
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        // The end of the text acts as a last separator, otherwise the final part would be lost.
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            std::string_view part = path.substr(start, i - start);
            if (!part.empty() && part != ".") parts.emplace_back(part);
            start = i + 1;
        }
    }
    return parts;
}

// Cuts the folders first, so that a dot in a folder name is not taken for the extension. Only the
// last dot counts: "A/B.C.TXT" gives "B.C".
std::string fileStem(const std::string& name) {
    const size_t slash = name.find_last_of("/\\:");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return base;
}

// Gives the whole file or nothing; a read that fails part of the way never returns partial bytes.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, std::string* error) {
    HostFile file;
    if (!file.open(path, error)) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    if (!file.readAt(0, bytes.data(), bytes.size())) {
        if (error) *error = "nicht ganz lesbar";
        return std::nullopt;
    }
    return bytes;
}

// Fallback for file systems without a piecewise read of their own: the whole file goes to the sink
// as one piece. False means either that the read failed or that the sink refused.
bool FileSystem::readPieces(std::string_view name, const PieceSink& take) const {
    const std::optional<std::vector<uint8_t>> bytes = read(name);
    return bytes && take(*bytes, bytes->size());
}

// ---------------------------------------------------------------------------

void Vfs::mount(std::unique_ptr<FileSystem> fs) { mounts.push_back(Mount{std::move(fs)}); }

// Mounts are searched in the order they were added, so the order of these calls decides which
// source wins. Every failure returns false, and error may be null.
bool Vfs::mountPath(const std::filesystem::path& source, std::string* error) {
    std::error_code ec;
    // With ec given, a failing status does not throw; its result is neither a folder nor
    // necessarily "not found", so such a source goes on to the extension checks.
    const std::filesystem::file_status status = std::filesystem::status(source, ec);
    if (std::filesystem::is_directory(status)) {
        mount(std::make_unique<DirFileSystem>(source));
        return true;
    }
    if (status.type() == std::filesystem::file_type::not_found) {
        if (error) *error = "nicht gefunden";
        return false;
    }
    const std::string extension = toUpperAscii(pathToUtf8(source.filename().extension()));
    if (extension == ".ISO" || extension == ".CUE") {
        std::unique_ptr<IsoFileSystem> image = IsoFileSystem::open(source, error);
        if (!image) return false;
        mount(std::move(image));
        return true;
    }
    // From here on nothing can be mounted and only the message is left to choose, so a caller that
    // wants none is done.
    if (!error) return false;
    if (extension == ".BIN") {
        // The sheet says where the data track starts and how its sectors are laid out.
        std::filesystem::path sheet;
        for (const char* ending : {".cue", ".CUE"})
            if (sheet.empty() && std::filesystem::exists(std::filesystem::path(source).replace_extension(ending), ec))
                sheet = std::filesystem::path(source).replace_extension(ending);
        *error = sheet.empty() ? "ein BIN-Abbild wird über seine CUE-Datei (.cue) angegeben"
                               : "ein BIN-Abbild wird über seine CUE-Datei angegeben: " + pathToUtf8(sheet);
    } else {
        *error = "unbekannte Datenquelle (Ordner, .iso oder .cue erwartet)";
    }
    return false;
}

bool Vfs::exists(std::string_view name) const {
    for (const Mount& m : mounts)
        if (m.fs->exists(name)) return true;
    return false;
}

// Asks each source to read instead of calling exists first, so a file that one source cannot
// deliver may still come from a later one.
std::optional<std::vector<uint8_t>> Vfs::read(std::string_view name) const {
    for (const Mount& m : mounts)
        if (auto bytes = m.fs->read(name)) return bytes;
    return std::nullopt;
}

bool Vfs::readPieces(std::string_view name, const PieceSink& take) const {
    // As read: a source that cannot give the file lets the next one try, as
    // long as nothing of it was handed over yet.
    for (const Mount& m : mounts) {
        if (!m.fs->exists(name)) continue;
        bool started = false;
        const PieceSink counting = [&](std::span<const uint8_t> piece, uint64_t size) {
            // Set before the sink runs, so that a sink refusing the very first piece also counts
            // as started.
            started = true;
            return take(piece, size);
        };
        if (m.fs->readPieces(name, counting)) return true;
        // Another source would begin again at the first byte, and the sink would get that after
        // the pieces it already took.
        if (started) return false;
    }
    return false;
}

// Names that differ only in ASCII case appear once, in the spelling of the earliest mount that
// lists them.
std::vector<std::string> Vfs::list(std::string_view folder) const {
    std::vector<std::string> merged;
    std::set<std::string> seen;
    for (const Mount& m : mounts)
        for (std::string& name : m.fs->list(folder))
            if (seen.insert(toUpperAscii(name)).second) merged.push_back(std::move(name));
    return merged;
}

// ---------------------------------------------------------------------------

DirFileSystem::DirFileSystem(std::filesystem::path rootFolder) : root(std::move(rootFolder)) {}

// Walks down from the root one component at a time, matching each against the real entries, so
// case need not agree even on a case-sensitive host. An empty path means no match, while an empty
// name gives the root itself. A ".." matches nothing, since host listings leave it out.
std::filesystem::path DirFileSystem::resolve(std::string_view name) const {
    // Even const lookups fill the cache, so the lock is held for the whole walk.
    std::lock_guard lock(mutex);
    std::filesystem::path current = root;
    for (const std::string& component : splitPath(name)) {
        // A folder is listed on its first visit and the listing reused, so a file added to it
        // later is not found through that cached listing.
        auto folder = cache.find(current);
        if (folder == cache.end()) {
            std::map<std::string, std::string> entries;
            for (std::string& entry : listHostFolder(current)) {
                std::string key = fileNameKey(entry);
                // emplace keeps the first of two entries with the same key, so on a case-sensitive
                // host the listing order decides between "a.txt" and "A.TXT".
                entries.emplace(std::move(key), std::move(entry));
            }
            folder = cache.emplace(current, std::move(entries)).first;
        }
        auto hit = folder->second.find(fileNameKey(component));
        if (hit == folder->second.end()) return {};
        current /= std::filesystem::path(std::u8string(hit->second.begin(), hit->second.end()));
    }
    return current;
}

bool DirFileSystem::exists(std::string_view name) const { return !resolve(name).empty(); }

std::optional<std::vector<uint8_t>> DirFileSystem::read(std::string_view name) const {
    const std::filesystem::path path = resolve(name);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // resolve finds folders as well as files, so exists is true for a folder while read gives
    // nothing.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    return readFile(path);
}

bool DirFileSystem::readPieces(std::string_view name, const PieceSink& take) const {
    const std::filesystem::path path = resolve(name);
    if (path.empty()) return false;
    HostFile file;
    if (!file.open(path, nullptr)) return false;
    const uint64_t size = file.size();
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(size, kReadPieceBytes)));
    uint64_t offset = 0;
    // The body runs before the test so that an empty file still reaches the sink once, with an
    // empty piece and size 0. A file of two and a half pieces takes three calls, the last with the
    // remaining half.
    do {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(size - offset, kReadPieceBytes));
        if (!file.readAt(offset, piece.data(), count) || !take(std::span(piece.data(), count), size)) return false;
        offset += count;
    } while (offset < size);
    return true;
}

std::vector<std::string> DirFileSystem::list(std::string_view folder) const {
    const std::filesystem::path path = resolve(folder);
    if (path.empty()) return {};
    return listHostFolder(path);
}

}  // namespace qzt
