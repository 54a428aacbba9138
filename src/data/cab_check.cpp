// Mirrors the reads libunshield makes from the cabinet held in memory: the
// common header, the cabinet descriptor with its file-group and component
// lists, the file table and, for every file, its descriptor, its name and the
// files it links to. The file data itself the library reads through the file,
// where a short read is only a failure.
#include "data/cab_check.h"

#include "data/byte_reader.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

namespace qzt {

namespace {

constexpr uint32_t kSignature = 0x28635349;  // "ISc("
constexpr uint64_t kCommonHeaderBytes = 20;
// Up to the end of the component offsets: 0x3E bytes of fields, then 71 file
// group and 71 component offsets.
constexpr int kListSlots = 71;
constexpr uint64_t kGroupOffsetsAt = 0x3E;
constexpr uint64_t kComponentOffsetsAt = kGroupOffsetsAt + kListSlots * 4;
constexpr uint64_t kDescriptorBytes = kComponentOffsetsAt + kListSlots * 4;
constexpr uint64_t kListNodeBytes = 12;
constexpr uint64_t kOldFileBytes = 0x3A;
constexpr uint64_t kNewFileBytes = 0x57;
constexpr uint64_t kMaxCabinetBytes = uint64_t(1) << 32;  // the library's offsets are 32 bits wide
constexpr uint16_t kFileInvalid = 8;
constexpr uint8_t kLinkPrevious = 1;
// Each link the library follows is one call deeper, with 128 KB of buffers
// held per call; real cabinets link the few copies of one file.
constexpr uint32_t kMaxLinkDepth = 256;

bool fail(std::string* reason, const char* format, auto... args) {
    if (!reason) return false;
    if constexpr (sizeof...(args) == 0) {
        *reason = format;
    } else {
        char text[160];
        std::snprintf(text, sizeof text, format, args...);
        *reason = text;
    }
    return false;
}

// The major version as libunshield derives it; -1 for a version it cannot
// read (it takes that as 0).
int majorVersion(uint32_t version) {
    switch (version >> 24) {
        case 1: return int((version >> 12) & 0xF);
        case 2:
        case 4: return int((version & 0xFFFF) / 100);
        default: return -1;
    }
}

// The library reads the version-5 layout for major 5 and 0 only and the newer
// one for every other major, the older ones included; file groups it reads in
// the version-5 layout for 5 alone.
struct Layout {
    explicit Layout(int major) : oldFiles(major == 0 || major == 5), oldGroups(major == 5) {}
    uint64_t groupBytes() const { return 4 + (oldGroups ? 0x48 : 0x12) + 8; }
    uint64_t componentCountAt() const { return 4 + (oldFiles ? 0x6C : 0x6B); }
    uint64_t componentBytes() const { return componentCountAt() + 2 + 4; }

    bool oldFiles;  // also the components' layout
    bool oldGroups;
};

class CabinetBounds {
public:
    CabinetBounds(std::span<const uint8_t> bytes, uint32_t descriptorAt) : bytes_(bytes), base_(descriptorAt) {}

    // Offsets in the descriptor are counted from its start.
    bool fits(uint64_t offset, uint64_t count) const {
        const uint64_t at = base_ + offset;
        return at <= bytes_.size() && bytes_.size() - at >= count;
    }
    uint32_t le32(uint64_t offset) const { return ByteReader::le32At(bytes_, base_ + offset).value_or(0); }
    uint16_t le16(uint64_t offset) const { return ByteReader::le16At(bytes_, base_ + offset).value_or(0); }
    // A null offset is a missing name, which the library allows.
    bool string(uint64_t offset) const {
        if (offset == 0) return true;
        if (!fits(offset, 1)) return false;
        const uint8_t* start = bytes_.data() + base_ + offset;
        return std::memchr(start, 0, bytes_.size() - (base_ + offset)) != nullptr;
    }

private:
    std::span<const uint8_t> bytes_;
    uint64_t base_;
};

bool checkLists(const CabinetBounds& cab, const Layout& layout, std::string* reason) {
    for (int kind = 0; kind < 2; ++kind) {
        const bool groups = kind == 0;
        const char* what = groups ? "Dateigruppen" : "Komponenten";
        for (int slot = 0; slot < kListSlots; ++slot) {
            uint32_t next = cab.le32((groups ? kGroupOffsetsAt : kComponentOffsetsAt) + uint64_t(slot) * 4);
            std::unordered_set<uint32_t> seen;
            while (next != 0) {
                if (!seen.insert(next).second) return fail(reason, "Liste der %s läuft im Kreis", what);
                if (!cab.fits(next, kListNodeBytes)) return fail(reason, "Liste der %s reicht über das Dateiende", what);
                const uint32_t entry = cab.le32(uint64_t(next) + 4);
                next = cab.le32(uint64_t(next) + 8);
                // The library reads through a null offset as through any other.
                if (entry == 0) return fail(reason, "Liste der %s nennt keinen Eintrag", what);
                const uint64_t entryBytes = groups ? layout.groupBytes() : layout.componentBytes();
                if (!cab.fits(entry, entryBytes) || !cab.string(cab.le32(entry)))
                    return fail(reason, "Eintrag der %s reicht über das Dateiende", what);
                if (groups) continue;
                const uint64_t countAt = uint64_t(entry) + layout.componentCountAt();
                const uint16_t count = cab.le16(countAt);
                // The library aborts the whole program on more.
                if (count > kListSlots) return fail(reason, "Komponente mit %u Dateigruppen", unsigned(count));
                const uint32_t table = cab.le32(countAt + 2);
                if (count && (table == 0 || !cab.fits(table, uint64_t(count) * 4)))
                    return fail(reason, "Dateigruppen einer Komponente reichen über das Dateiende");
                for (uint16_t i = 0; i < count; ++i)
                    if (!cab.string(cab.le32(uint64_t(table) + uint64_t(i) * 4)))
                        return fail(reason, "Dateigruppen einer Komponente reichen über das Dateiende");
            }
        }
    }
    return true;
}

// Once every file's entry is known to lie in the file. The library saves a
// file linked to an earlier one by saving that one, recursively: each chain
// of links must end, and soon. It ends at a file the library does not save
// (flagged invalid, without data, past the count) or at one linked to none.
bool checkLinks(const CabinetBounds& cab, uint64_t descriptorsAt, uint32_t files, std::string* reason) {
    constexpr uint32_t kUnknown = UINT32_MAX;
    constexpr uint32_t kOnPath = UINT32_MAX - 1;
    auto previous = [&](uint32_t file) -> std::optional<uint32_t> {
        const uint64_t at = descriptorsAt + uint64_t(file) * kNewFileBytes;
        const bool saved = (cab.le16(at) & kFileInvalid) == 0 && cab.le32(at + 0x12) != 0;
        if (!saved || (cab.le16(at + 0x54) & kLinkPrevious) == 0) return std::nullopt;
        return cab.le32(at + 0x4C);
    };
    // Calls below each file, once known.
    std::vector<uint32_t> depth(files, kUnknown);
    std::vector<uint32_t> path;
    for (uint32_t start = 0; start < files; ++start) {
        path.clear();
        uint32_t below = 0;
        for (uint32_t file = start; file < files;) {
            if (depth[file] == kOnPath) return fail(reason, "Verweise von Datei %u laufen im Kreis", unsigned(start));
            if (depth[file] != kUnknown) {
                below = depth[file];
                break;
            }
            const std::optional<uint32_t> next = previous(file);
            if (!next) {
                depth[file] = 0;
                break;
            }
            depth[file] = kOnPath;
            path.push_back(file);
            file = *next;
        }
        for (auto file = path.rbegin(); file != path.rend(); ++file) {
            if (++below > kMaxLinkDepth)
                return fail(reason, "Verweise von Datei %u führen über mehr als %u Dateien", unsigned(start),
                            unsigned(kMaxLinkDepth));
            depth[*file] = below;
        }
    }
    return true;
}

}  // namespace

bool checkCabinet(std::span<const uint8_t> bytes, std::string* reason) {
    const std::optional<uint32_t> signature = ByteReader::le32At(bytes, 0);
    if (!signature) return true;  // too short for the library to read a signature: it refuses it
    if (*signature != kSignature) return true;
    if (bytes.size() < kCommonHeaderBytes) return fail(reason, "Kopf von DATA1.CAB unvollständig");
    if (bytes.size() >= kMaxCabinetBytes) return fail(reason, "DATA1.CAB ist größer als 4 GB");
    ByteReader header(bytes);
    header.skip(4);
    const uint32_t version = header.readLe32();
    header.readLe32();
    const uint32_t descriptorAt = header.readLe32();
    const uint32_t descriptorSize = header.readLe32();
    if (descriptorSize == 0) return true;  // the library stops without reading a descriptor
    const int major = majorVersion(version);
    if (major < 0) return fail(reason, "unbekannte Version %08X", unsigned(version));
    // From version 17 on the library reads names as UTF-16 and aborts the
    // program on one it cannot convert; the game's cabinet is far older.
    if (major >= 17) return fail(reason, "Version %d mit Unicode-Namen nicht unterstützt", major);
    const Layout layout(major);

    const CabinetBounds cab(bytes, descriptorAt);
    if (!cab.fits(0, kDescriptorBytes)) return fail(reason, "Verzeichnis liegt außerhalb der Datei");
    const uint32_t tableAt = cab.le32(0x0C);
    const uint32_t directories = cab.le32(0x1C);
    const uint32_t files = cab.le32(0x28);
    const uint32_t newDescriptorsAt = cab.le32(0x2C);
    const uint64_t entries = uint64_t(directories) + files;
    if (!cab.fits(tableAt, entries * 4))
        return fail(reason, "Dateitabelle mit %llu Einträgen reicht über das Dateiende", (unsigned long long)entries);
    if (!checkLists(cab, layout, reason)) return false;

    for (uint32_t i = 0; i < directories; ++i)
        if (!cab.string(uint64_t(tableAt) + cab.le32(uint64_t(tableAt) + uint64_t(i) * 4)))
            return fail(reason, "Name von Ordner %u reicht über das Dateiende", unsigned(i));
    for (uint32_t i = 0; i < files; ++i) {
        uint64_t at;
        uint32_t nameOffset;
        if (layout.oldFiles) {
            at = uint64_t(tableAt) + cab.le32(uint64_t(tableAt) + (uint64_t(directories) + i) * 4);
            if (!cab.fits(at, kOldFileBytes)) return fail(reason, "Eintrag von Datei %u reicht über das Dateiende", unsigned(i));
            nameOffset = cab.le32(at);
        } else {
            // The library multiplies in 32 bits and widens with the sign.
            const int32_t step = static_cast<int32_t>(i * static_cast<uint32_t>(kNewFileBytes));
            if (step < 0) return fail(reason, "Eintrag von Datei %u liegt außerhalb der Datei", unsigned(i));
            at = uint64_t(tableAt) + newDescriptorsAt + uint64_t(step);
            if (!cab.fits(at, kNewFileBytes)) return fail(reason, "Eintrag von Datei %u reicht über das Dateiende", unsigned(i));
            nameOffset = cab.le32(at + 0x3A);
        }
        if (!cab.string(uint64_t(tableAt) + nameOffset))
            return fail(reason, "Name von Datei %u reicht über das Dateiende", unsigned(i));
    }
    // Only the newer layout links files.
    return layout.oldFiles || checkLinks(cab, uint64_t(tableAt) + newDescriptorsAt, files, reason);
}

}  // namespace qzt
