// Reads ISO-9660 images and BIN tracks: volume descriptors once at open,
// directories on first use, file extents straight from the image file.
#include "data/iso_file_system.h"

#include "data/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>

namespace qzt {

namespace {

// Opens an ISO-9660 image, or the data track a CUE sheet names, and serves its files by path. open
// chooses a volume descriptor and takes the root folder's extent from it; find then walks down
// from the root, with loadDir parsing each folder once into the dirs cache. File contents and
// folders alike pass through readSectors, which checks the extent and strips the raw sector
// framing. find and loadDir do not lock, so their callers hold the mutex that guards the cache.
constexpr uint32_t kUserBytes = 2048;  // user bytes per sector, whatever the raw sector size
constexpr uint32_t kFirstDescriptor = 16;
// Bounds the scan for an image whose descriptor list has no terminator.
constexpr uint32_t kLastDescriptor = 63;
constexpr uint8_t kPrimaryDescriptor = 1;
constexpr uint8_t kSupplementaryDescriptor = 2;
constexpr uint8_t kTerminator = 255;
// The root's directory record sits inside the descriptor, with the same layout loadDir parses.
constexpr size_t kRootRecord = 156;
// 33 fixed bytes and at least one of name, so the fixed fields of an accepted record can be read
// without further checks.
constexpr size_t kMinRecord = 34;
constexpr size_t kNameOffset = 33;
constexpr uint8_t kFolderFlag = 0x02;
// Raw sectors read in one go, so that a BIN image is not read sector by sector.
constexpr uint32_t kRawBatch = 256;

// The first count components as a cache key: "/" + fileNameKey for each.
std::string joinKey(const std::vector<std::string>& components, size_t count) {
    // A count of 0 gives the empty key, which stands for the root folder.
    std::string key;
    for (size_t i = 0; i < count; ++i) key += "/" + fileNameKey(components[i]);
    return key;
}

// The escape sequences "%/@", "%/C" and "%/E" mark the three Joliet levels. The descriptor must
// hold at least 91 bytes; open passes a whole sector.
bool isJolietEscape(std::span<const uint8_t> descriptor) {
    return descriptor[88] == 0x25 && descriptor[89] == 0x2F &&
           (descriptor[90] == 0x40 || descriptor[90] == 0x43 || descriptor[90] == 0x45);
}

// Takes one 16-bit unit: 0xE4 becomes the bytes 0xC3 0xA4.
void appendUtf8(std::string& out, uint32_t unit) {
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        // Surrogates are not paired: each unit gets its own three-byte form.
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// Joliet names are big-endian 16-bit units, and an odd last byte is dropped. The version goes
// before the dot, because only then is the dot last: "README.;1" becomes "README." and then
// "README".
std::string recordName(std::span<const uint8_t> bytes, bool joliet) {
    std::string name;
    if (joliet) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) appendUtf8(name, uint32_t(bytes[i]) << 8 | bytes[i + 1]);
    } else {
        name.assign(bytes.begin(), bytes.end());
    }
    const size_t version = name.find(';');
    if (version != std::string::npos) name.resize(version);
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

}  // namespace

std::unique_ptr<IsoFileSystem> IsoFileSystem::open(const std::filesystem::path& path, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return nullptr;
    };
    std::unique_ptr<IsoFileSystem> image(new IsoFileSystem());
    std::filesystem::path file = path;
    // The sheet supplies the sector size and data offset, which must be set before the first
    // readSectors call.
    if (equalsNoCase(pathToUtf8(path.filename().extension()), ".cue")) {
        const std::optional<CueTrack> track = parseCueFile(path);
        if (!track) return fail("CUE-Datei ohne lesbare Datenspur");
        file = track->file;
        image->sectorSize = track->sectorSize;
        image->dataOffset = track->dataOffset;
    }
    // The caller names the image it gave; a sheet's track is another file.
    const std::string track = file == path ? std::string() : "Datenspur " + pathToUtf8(file) + ": ";

    std::string reason;
    if (!image->file.open(file, &reason)) return fail(track + reason);
    // extentInImage measures against this, so it too must be set before any sector is read.
    image->imageSize = image->file.size();

    std::vector<uint8_t> descriptor, primary, jolietDescriptor;
    for (uint32_t sector = kFirstDescriptor; sector <= kLastDescriptor; ++sector) {
        // An unreadable sector or a wrong signature only ends the scan; descriptors found so far
        // still count.
        if (!image->readSectors(sector, kUserBytes, descriptor)) break;
        if (std::memcmp(descriptor.data() + 1, "CD001", 5) != 0) break;
        const uint8_t type = descriptor[0];
        if (type == kPrimaryDescriptor && primary.empty()) primary = descriptor;
        else if (type == kSupplementaryDescriptor && isJolietEscape(descriptor)) jolietDescriptor = descriptor;
        else if (type == kTerminator) break;
    }
    // Joliet is preferred when present, since it carries the longer Unicode names. The choice also
    // decides how recordName decodes every name.
    image->joliet = !jolietDescriptor.empty();
    const std::vector<uint8_t>& chosen = image->joliet ? jolietDescriptor : primary;
    if (chosen.empty()) return fail(track + "kein ISO-9660-Dateisystem");

    image->root.isDir = true;
    // A chosen descriptor is always a full 2048 bytes, so these reads cannot come back empty.
    image->root.sector = *ByteReader::le32At(chosen, kRootRecord + 2);
    image->root.size = *ByteReader::le32At(chosen, kRootRecord + 10);
    return image;
}

// Tests the last byte wanted, not the end of its sector. With 2352-byte sectors and data offset
// 16, 3000 bytes at sector 10 end at 11 * 2352 + 16 + 952 = 26840. The 64-bit sums keep large
// sector numbers from wrapping.
bool IsoFileSystem::extentInImage(uint32_t sector, uint32_t bytes) const {
    if (bytes == 0) return true;
    const uint64_t lastSector = uint64_t(sector) + (bytes - 1) / kUserBytes;
    const uint64_t end = lastSector * sectorSize + dataOffset + (bytes - 1) % kUserBytes + 1;
    return end <= imageSize;
}

bool IsoFileSystem::truncated() const {
    // The volume's own size is no measure: burners pad it, and discs written
    // track at once end in unreadable run-out sectors that no file uses. A
    // copy is cut short when a file's last sector is missing.
    constexpr size_t kMostFolders = 10000;  // a damaged tree may loop
    std::lock_guard lock(mutex);
    // A stack of folders still to visit. It keeps pointers to cached entries across loadDir calls,
    // so a loaded entry must not move.
    std::vector<std::pair<std::vector<std::string>, const Entry*>> pending = {{{}, &root}};
    std::set<uint32_t> seen;
    while (!pending.empty() && seen.size() < kMostFolders) {
        auto [components, folder] = std::move(pending.back());
        pending.pop_back();
        // Folders are told apart by start sector, so one that points back to an ancestor is not
        // walked again.
        if (!seen.insert(folder->sector).second) continue;
        const Dir& dir = loadDir(joinKey(components, components.size()), folder->sector, folder->size);
        for (const auto& [key, entry] : dir.entries) {
            if (entry.isDir) {
                std::vector<std::string> inner = components;
                inner.push_back(entry.name);
                pending.emplace_back(std::move(inner), &entry);
            } else if (entry.size > 0) {
                const uint64_t lastSector = uint64_t(entry.sector) + (uint64_t(entry.size) - 1) / kUserBytes;
                // Stricter than extentInImage: the last sector's 2048 user bytes must all be
                // there, even for a one-byte file.
                if (lastSector * sectorSize + dataOffset + kUserBytes > imageSize) return true;
            }
        }
    }
    return false;
}

// Fills out with exactly the user bytes asked for. Zero bytes succeed whatever the sector; after a
// failed read the contents of out mean nothing.
bool IsoFileSystem::readSectors(uint32_t sector, uint32_t bytes, std::vector<uint8_t>& out) const {
    out.clear();
    if (bytes == 0) return true;
    // An extent that ends past the image is refused before anything is
    // allocated: its size comes from the image and may be up to 4 GiB.
    if (!extentInImage(sector, bytes)) return false;
    out.resize(bytes);

    auto readAt = [this](uint64_t position, void* into, uint64_t count) {
        return file.readAt(position, into, static_cast<size_t>(count));
    };

    // Without framing the extent is one contiguous run and needs no second buffer.
    if (sectorSize == kUserBytes) return readAt(uint64_t(sector) * sectorSize + dataOffset, out.data(), bytes);

    // Rounds up in 64 bits, as a size near 4 GiB would wrap in 32.
    const uint32_t count = static_cast<uint32_t>((uint64_t(bytes) + kUserBytes - 1) / kUserBytes);
    std::vector<uint8_t> raw(size_t(std::min(count, kRawBatch)) * sectorSize);
    for (uint32_t first = 0; first < count; first += kRawBatch) {
        const uint32_t n = std::min(kRawBatch, count - first);
        auto chunkBytes = [&](uint32_t index) {
            // The index counts from the start of the extent: 3000 bytes give 2048 for index 0 and
            // 952 for index 1.
            return static_cast<size_t>(std::min<uint64_t>(kUserBytes, bytes - uint64_t(index) * kUserBytes));
        };
        // Stops at the last byte wanted, in agreement with extentInImage, so an image may end
        // before the last sector's trailing raw bytes.
        const uint64_t span = uint64_t(n - 1) * sectorSize + chunkBytes(first + n - 1);
        if (!readAt((uint64_t(sector) + first) * sectorSize + dataOffset, raw.data(), span)) return false;
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(out.data() + uint64_t(first + i) * kUserBytes, raw.data() + uint64_t(i) * sectorSize,
                        chunkBytes(first + i));
    }
    return true;
}

const IsoFileSystem::Dir& IsoFileSystem::loadDir(const std::string& key, uint32_t sector, uint32_t size) const {
    Dir& dir = dirs[key];
    if (dir.loaded) return dir;
    // Set before reading, so a folder that cannot be read stays cached as empty and is not tried
    // again.
    dir.loaded = true;
    std::vector<uint8_t> data;
    if (!readSectors(sector, size, data) || data.empty()) return dir;

    size_t offset = 0;
    while (offset < data.size()) {
        const size_t length = data[offset];
        if (length == 0) {
            // The rest of this block is padding: records never cross a block.
            offset = (offset / kUserBytes + 1) * kUserBytes;
            continue;
        }
        // A damaged record ends the folder, but the entries before it are kept. The length check
        // also keeps the subtraction below from underflowing.
        if (length < kMinRecord || length > data.size() - offset) break;
        const std::span<const uint8_t> record(data.data() + offset, length);
        const size_t nameLength = record[32];
        if (nameLength > length - kNameOffset) break;
        const std::span<const uint8_t> nameBytes = record.subspan(kNameOffset, nameLength);
        offset += length;
        // The one-byte names 0 and 1 are the folder itself and its parent. offset has already
        // moved on, so skipping them cannot stall the loop.
        if (nameLength == 1 && (nameBytes[0] == 0 || nameBytes[0] == 1)) continue;

        Entry entry;
        entry.name = recordName(nameBytes, joliet);
        // ISO-9660 stores these numbers in both byte orders, the little-endian copy first.
        entry.sector = *ByteReader::le32At(record, 2);
        entry.size = *ByteReader::le32At(record, 10);
        entry.isDir = (record[25] & kFolderFlag) != 0;
        std::string entryKey = fileNameKey(entry.name);
        // The first record of a name wins, for example when two versions differ only after the
        // ";".
        dir.entries.emplace(std::move(entryKey), std::move(entry));
    }
    return dir;
}

// The result points into the cache or at root. A path without components gives the root, and one
// that leads through a file gives null.
const IsoFileSystem::Entry* IsoFileSystem::find(std::string_view path) const {
    const std::vector<std::string> components = splitPath(path);
    const Entry* current = &root;
    for (size_t i = 0; i < components.size(); ++i) {
        if (!current->isDir) return nullptr;
        // The key covers the components before i, that is, the folder in which component i is
        // looked up.
        const Dir& dir = loadDir(joinKey(components, i), current->sector, current->size);
        const auto hit = dir.entries.find(fileNameKey(components[i]));
        if (hit == dir.entries.end()) return nullptr;
        current = &hit->second;
    }
    return current;
}

bool IsoFileSystem::exists(std::string_view name) const {
    std::lock_guard lock(mutex);
    return find(name) != nullptr;
}

std::optional<std::vector<uint8_t>> IsoFileSystem::read(std::string_view name) const {
    std::lock_guard lock(mutex);
    const Entry* entry = find(name);
    // Folders count as missing here, while an empty file gives an empty vector.
    if (!entry || entry->isDir) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!readSectors(entry->sector, entry->size, bytes)) return std::nullopt;
    return bytes;
}

bool IsoFileSystem::readPieces(std::string_view name, const PieceSink& take) const {
    Entry entry;
    {
        std::lock_guard lock(mutex);
        const Entry* found = find(name);
        // The whole extent first: a reader may set aside the size it is told.
        if (!found || found->isDir || !extentInImage(found->sector, found->size)) return false;
        // Copied, so that nothing in the cache is used once the lock is released.
        entry = *found;
    }
    // Whole sectors per piece; the lock is let go while a piece is taken.
    constexpr uint32_t kPieceSectors = kReadPieceBytes / kUserBytes;
    std::vector<uint8_t> piece;
    uint64_t offset = 0;
    // The body runs at least once, so an empty file still reaches the sink as one empty piece of
    // size 0.
    do {
        // A file of 2.5 MiB comes as pieces of 1, 1 and 0.5 MiB. Each piece but the last is 512
        // whole sectors, so the division by kUserBytes below is exact.
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(entry.size - offset, kPieceSectors * kUserBytes));
        {
            std::lock_guard lock(mutex);
            if (!readSectors(entry.sector + static_cast<uint32_t>(offset / kUserBytes), count, piece)) return false;
        }
        if (!take(piece, entry.size)) return false;
        offset += count;
    } while (offset < entry.size);
    return true;
}

std::vector<std::string> IsoFileSystem::list(std::string_view folder) const {
    std::lock_guard lock(mutex);
    const Entry* entry = find(folder);
    if (!entry || !entry->isDir) return {};
    const std::vector<std::string> components = splitPath(folder);
    // Uses the same key find would build for this folder's children, so both share one cached
    // listing.
    const Dir& dir = loadDir(joinKey(components, components.size()), entry->sector, entry->size);
    std::vector<std::string> names;
    names.reserve(dir.entries.size());
    // Gives the names as recordName decoded them, not the lookup keys.
    for (const auto& [key, child] : dir.entries) names.push_back(child.name);
    return names;
}

}  // namespace qzt
