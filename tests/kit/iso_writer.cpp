// Lays out ISO-9660 images sector by sector: descriptors from sector 16,
// then the directories of each tree, then the file extents.
#include "kit/iso_writer.h"

#include "kit/byte_writer.h"

#include "data/iso_file_system.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

// Builds disc images in memory and through an external tool, then truncates them on request. An
// image is made in two passes: sectors are assigned first to directories, then to file extents,
// and only then are bytes written, because a record stores the sector and size of what it points
// to. Both trees walk the same nodes and identify them by address, so one map of file sectors
// serves them both. The caller's nodes must therefore stay in place until writing ends.
extern char** environ;

namespace qzt::test {

namespace {

constexpr uint32_t kSector = 2048;

// Rounds up to whole sectors: 0 bytes give 0, 2048 give 1, 2049 give 2.
uint32_t sectorsFor(uint64_t bytes) { return static_cast<uint32_t>((bytes + kSector - 1) / kSector); }

void bothEndian32(ByteWriter& w, uint32_t v) { w.le32(v).be32(v); }

// Each decoded character becomes one 16-bit unit, high byte first. The bytes C3 A9 give 0x03 << 6
// | 0x29 = 0xE9, stored as 00 E9. The result always has an even length.
std::string utf16be(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        uint32_t unit = b;
        size_t length = 1;
        if (b >= 0xE0 && i + 2 < utf8.size()) {
            unit = (b & 0x0F) << 12 | (uint8_t(utf8[i + 1]) & 0x3F) << 6 | (uint8_t(utf8[i + 2]) & 0x3F);
            length = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            unit = (b & 0x1F) << 6 | (uint8_t(utf8[i + 1]) & 0x3F);
            length = 2;
        }
        out.push_back(static_cast<char>(unit >> 8));
        out.push_back(static_cast<char>(unit));
        i += length;
    }
    return out;
}

std::vector<uint8_t> recordBytes(std::string_view name, uint32_t sector, uint32_t size, bool isDir) {
    ByteWriter w;
    // 33 fixed bytes, the name, and a pad byte after an even name so that the record length is
    // even: a 12-byte name gives 33 + 12 + 1 = 46. The length is stored in one byte, so a name may
    // have at most 221 bytes.
    const size_t length = 33 + name.size() + (name.size() % 2 == 0 ? 1 : 0);
    w.u8(static_cast<uint8_t>(length)).u8(0);
    bothEndian32(w, sector);
    bothEndian32(w, size);
    w.u8(95).u8(1).u8(1).u8(0).u8(0).u8(0).u8(0);  // 1995-01-01
    w.u8(isDir ? 0x02 : 0x00).u8(0).u8(0).le16(1).be16(1);
    w.u8(static_cast<uint8_t>(name.size())).text(name).padTo(length);
    return w.bytes;
}

// One tree of the image (primary or Joliet) with the sectors given to it.
class TreeLayout {
public:
    // Keeps pointers into the tree under `root`, not copies.
    TreeLayout(const IsoNode& root, bool joliet) : joliet_(joliet) { collect(root); }

    // Gives every directory its sectors from `next` on; returns the next free sector.
    uint32_t placeDirs(uint32_t next) {
        for (const IsoNode* dir : dirs_) {
            // A directory's size depends on its names alone, so it can be placed before the
            // sectors its records will hold are known.
            dirSector_[dir] = next;
            next += sectorsFor(dirBytes(*dir));
        }
        return next;
    }

    // Needs placeDirs to have run, and a sector in `fileSector` for each collected file; the at()
    // lookups throw otherwise.
    void writeDirs(std::vector<uint8_t>& image, const std::map<const IsoNode*, uint32_t>& fileSector) const {
        for (const IsoNode* dir : dirs_) {
            const uint32_t self = dirSector_.at(dir);
            const uint32_t selfSize = dirBytes(*dir);
            // The root has no entry in parent_, so its parent record points back to itself.
            const IsoNode* parent = parent_.count(dir) ? parent_.at(dir) : dir;
            std::vector<std::vector<uint8_t>> records;
            // The one-byte names 0 and 1 stand for the directory itself and its parent. The
            // counted constructor is needed, as a plain "\0" literal would make an empty string.
            records.push_back(recordBytes(std::string(1, '\0'), self, selfSize, true));
            records.push_back(recordBytes(std::string(1, '\1'), dirSector_.at(parent), dirBytes(*parent), true));
            for (const IsoNode& child : dir->children) records.push_back(childRecord(child, fileSector));
            size_t at = size_t(self) * kSector;
            size_t inBlock = 0;
            for (const auto& r : records) {
                // This must pack records exactly as dirBytes counts them, or a directory would run
                // into the next extent. After 34 + 34 + 43 * 46 = 2046 bytes, another 46-byte
                // record skips 2 bytes and starts the next block.
                if (inBlock + r.size() > kSector) {
                    at += kSector - inBlock;  // left as zeros: a record never crosses a block
                    inBlock = 0;
                }
                std::copy(r.begin(), r.end(), image.begin() + at);
                at += r.size();
                inBlock += r.size();
            }
        }
    }

    // collect pushes the root before its children, so the front entry is the root.
    uint32_t rootSector() const { return dirSector_.at(dirs_.front()); }
    uint32_t rootSize() const { return dirBytes(*dirs_.front()); }
    const std::vector<const IsoNode*>& files() const { return files_; }

private:
    void collect(const IsoNode& dir) {
        dirs_.push_back(&dir);
        for (const IsoNode& child : dir.children) {
            // A raw record gets no sectors: its data is not laid out and its children are not
            // visited.
            if (!child.rawRecord.empty()) continue;
            if (child.isDir) {
                parent_[&child] = &dir;
                collect(child);
            } else {
                files_.push_back(&child);
            }
        }
    }

    std::string storedName(const IsoNode& node) const {
        return joliet_ ? utf16be(node.jolietName.empty() ? node.name : node.jolietName) : node.name;
    }

    std::vector<uint8_t> childRecord(const IsoNode& child, const std::map<const IsoNode*, uint32_t>& fileSector) const {
        if (!child.rawRecord.empty()) return child.rawRecord;
        const uint32_t sector = child.isDir ? dirSector_.at(&child) : fileSector.at(&child);
        const uint32_t size = child.isDir ? dirBytes(child) : static_cast<uint32_t>(child.data.size());
        // The overrides change only what the record claims; the extent keeps its real place and
        // size.
        return recordBytes(storedName(child), child.recordSector.value_or(sector), child.recordSize.value_or(size),
                           child.isDir);
    }

    uint32_t dirBytes(const IsoNode& dir) const {
        // The self and parent records, 33 + 1 bytes each.
        std::vector<size_t> lengths{34, 34};
        for (const IsoNode& child : dir.children) {
            if (!child.rawRecord.empty()) {
                lengths.push_back(child.rawRecord.size());
            } else {
                const size_t n = storedName(child).size();
                lengths.push_back(33 + n + (n % 2 == 0 ? 1 : 0));
            }
        }
        size_t blocks = 1, inBlock = 0;
        for (size_t l : lengths) {
            if (inBlock + l > kSector) {
                ++blocks;
                inBlock = 0;
            }
            inBlock += l;
        }
        // The size is in whole blocks, at least one, even for a directory without children.
        return static_cast<uint32_t>(blocks * kSector);
    }

    bool joliet_;
    std::vector<const IsoNode*> dirs_;
    std::vector<const IsoNode*> files_;
    std::map<const IsoNode*, const IsoNode*> parent_;
    std::map<const IsoNode*, uint32_t> dirSector_;
};

std::vector<uint8_t> volumeDescriptor(uint8_t type, uint32_t totalSectors, const TreeLayout& tree, uint8_t level) {
    ByteWriter w;
    w.u8(type).text("CD001").u8(1).u8(0);
    w.fill(32, ' ').text("BORKWIN").padTo(72).fill(8);
    bothEndian32(w, totalSectors);
    // The fields before this take 88 bytes, which is where the escape sequence belongs. It marks
    // the names of a supplementary descriptor as Joliet.
    if (type == 2) w.u8(0x25).u8(0x2F).u8(level);
    w.padTo(120).le16(1).be16(1).le16(1).be16(1).le16(kSector).be16(kSector);
    w.padTo(156);
    // The root's record is embedded at byte 156 with the one-byte name 0, 34 bytes in all; readers
    // enter the tree through it.
    const std::vector<uint8_t> root = recordBytes(std::string(1, '\0'), tree.rootSector(), tree.rootSize(), true);
    w.raw(root).padTo(881).u8(1).padTo(kSector);
    return w.bytes;
}

}  // namespace

IsoNode isoFile(std::string name, std::string_view contents) {
    IsoNode node;
    node.name = std::move(name);
    node.data.assign(contents.begin(), contents.end());
    return node;
}

IsoNode isoDir(std::string name, std::vector<IsoNode> children) {
    IsoNode node;
    node.name = std::move(name);
    node.isDir = true;
    node.children = std::move(children);
    return node;
}

std::vector<uint8_t> isoRecord(std::string_view name, uint32_t sector, uint32_t size, bool isDir) {
    return recordBytes(name, sector, size, isDir);
}

std::vector<uint8_t> writeIsoImage(const IsoNode& root, const IsoOptions& options) {
    TreeLayout primary(root, false);
    TreeLayout joliet(root, true);
    // The last 1 is the terminator: with both descriptors the directories start at sector 16 + 1 +
    // 1 + 1 = 19.
    uint32_t next = 16 + (options.primary ? 1 : 0) + (options.joliet ? 1 : 0) + 1;
    // The primary tree is placed and written even when its descriptor is left out.
    next = primary.placeDirs(next);
    if (options.joliet) next = joliet.placeDirs(next);
    std::map<const IsoNode*, uint32_t> fileSector;
    for (const IsoNode* file : primary.files()) {
        fileSector[file] = next;
        // An empty file still takes one sector, so no two files share a start.
        next += std::max<uint32_t>(1, sectorsFor(file->data.size()));
    }
    // Allocated once `next` is final; it is also the total the descriptors state.
    std::vector<uint8_t> image(size_t(next) * kSector, 0);

    uint32_t descriptor = 16;
    auto put = [&](const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + size_t(descriptor++) * kSector);
    };
    if (options.primary) put(volumeDescriptor(1, next, primary, 0));
    if (options.joliet) put(volumeDescriptor(2, next, joliet, options.jolietLevel));
    ByteWriter terminator;
    terminator.u8(255).text("CD001").u8(1).padTo(kSector);
    put(terminator.bytes);

    primary.writeDirs(image, fileSector);
    if (options.joliet) joliet.writeDirs(image, fileSector);
    for (const auto& [file, sector] : fileSector)
        std::copy(file->data.begin(), file->data.end(), image.begin() + size_t(sector) * kSector);
    return image;
}

bool makeIsoWithXorriso(const std::filesystem::path& folder, const std::filesystem::path& iso, bool joliet) {
    std::vector<std::string> args{"xorriso", "-as", "mkisofs", "-quiet"};
    if (joliet) args.push_back("-J");
    args.insert(args.end(), {"-o", iso.string(), folder.string()});
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must not grow or change from here
    // until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xorriso", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // A child ended by a signal counts as failure, as does any exit code but 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool cutIsoAtFile(const std::filesystem::path& iso, std::string_view name) {
    // The sector is copied out of the inner scope because the entry belongs to the image, which is
    // closed before the file is resized.
    uint64_t cut = 0;
    {
        const std::unique_ptr<IsoFileSystem> image = IsoFileSystem::open(iso, nullptr);
        const IsoFileSystem::Entry* entry = image ? image->find(name) : nullptr;
        if (!entry || entry->isDir) return false;
        // Widened before multiplying, since a 32-bit product would wrap from sector 2097152 on.
        // Sector 30 cuts at byte 61440, which also drops everything stored after it.
        cut = uint64_t(entry->sector) * 2048;
    }
    std::error_code ec;
    std::filesystem::resize_file(iso, cut, ec);
    return !ec;
}

}  // namespace qzt::test
