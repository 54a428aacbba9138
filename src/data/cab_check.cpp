// Mirrors the reads libunshield makes from the cabinet held in memory: the
// common header, the cabinet descriptor with its file-group and component
// lists, the file table and, for every file, its descriptor, its name and the
// files it links to. The file data itself the library reads through the file,
// where a short read is only a failure. The bytes come from memory or, piece
// by piece, from a file: the check of a cabinet on disk holds a few pieces.
#include "data/cab_check.h"

#include "data/host_file.h"

#include <algorithm>
#include <array>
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

// The cabinet's bytes, wherever they are, and how far into them the check
// has looked: the library needs everything up to there in memory, no more.
class CabinetSource {
public:
    virtual ~CabinetSource() = default;
    virtual uint64_t size() const = 0;
    // Copies count bytes at offset; false where they are not all there.
    bool read(uint64_t offset, uint8_t* into, size_t count) {
        if (offset > size() || size() - offset < count || !copy(offset, into, count)) return false;
        touch(offset, count);
        return true;
    }
    // The first zero byte at or after offset; none before the end.
    std::optional<uint64_t> findZero(uint64_t offset) {
        const std::optional<uint64_t> at = zeroFrom(offset);
        if (at) touch(*at, 1);
        return at;
    }
    void touch(uint64_t offset, uint64_t count) { reach_ = std::max(reach_, offset + count); }
    uint64_t reach() const { return reach_; }

protected:
    virtual bool copy(uint64_t offset, uint8_t* into, size_t count) = 0;
    virtual std::optional<uint64_t> zeroFrom(uint64_t offset) = 0;

private:
    uint64_t reach_ = 0;
};

class SpanSource final : public CabinetSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }

private:
    bool copy(uint64_t offset, uint8_t* into, size_t count) override {
        std::memcpy(into, bytes_.data() + offset, count);
        return true;
    }
    std::optional<uint64_t> zeroFrom(uint64_t offset) override {
        if (offset >= bytes_.size()) return std::nullopt;
        const void* zero = std::memchr(bytes_.data() + offset, 0, bytes_.size() - offset);
        if (!zero) return std::nullopt;
        return static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - bytes_.data());
    }

    std::span<const uint8_t> bytes_;
};

// A file read in pieces kept in a few slots: the tables the check walks lie
// close together, and a damaged count must not make every read a system call.
class FileSource final : public CabinetSource {
public:
    explicit FileSource(HostFile& file) : file_(file) {}
    uint64_t size() const override { return file_.size(); }
    bool failed() const { return failed_; }

private:
    static constexpr size_t kPieceBytes = 64 * 1024;
    static constexpr size_t kSlots = 8;
    struct Slot {
        uint64_t piece = UINT64_MAX;
        std::vector<uint8_t> bytes;
    };

    const Slot* pieceAt(uint64_t piece) {
        for (const Slot& slot : slots_)
            if (slot.piece == piece) return &slot;
        Slot& slot = slots_[next_];
        next_ = (next_ + 1) % kSlots;
        const uint64_t at = piece * kPieceBytes;
        slot.bytes.resize(static_cast<size_t>(std::min<uint64_t>(kPieceBytes, size() - at)));
        if (!file_.readAt(at, slot.bytes.data(), slot.bytes.size())) {
            slot.piece = UINT64_MAX;
            failed_ = true;
            return nullptr;
        }
        slot.piece = piece;
        return &slot;
    }
    bool copy(uint64_t offset, uint8_t* into, size_t count) override {
        while (count > 0) {
            const Slot* slot = pieceAt(offset / kPieceBytes);
            if (!slot) return false;
            const size_t inside = static_cast<size_t>(offset % kPieceBytes);
            const size_t take = std::min(count, slot->bytes.size() - inside);
            std::memcpy(into, slot->bytes.data() + inside, take);
            into += take;
            offset += take;
            count -= take;
        }
        return true;
    }
    std::optional<uint64_t> zeroFrom(uint64_t offset) override {
        while (offset < size()) {
            const Slot* slot = pieceAt(offset / kPieceBytes);
            if (!slot) return std::nullopt;
            const size_t inside = static_cast<size_t>(offset % kPieceBytes);
            const void* zero = std::memchr(slot->bytes.data() + inside, 0, slot->bytes.size() - inside);
            if (zero) return offset + static_cast<uint64_t>(static_cast<const uint8_t*>(zero) - (slot->bytes.data() + inside));
            offset += slot->bytes.size() - inside;
        }
        return std::nullopt;
    }

    HostFile& file_;
    std::array<Slot, kSlots> slots_;
    size_t next_ = 0;
    bool failed_ = false;
};

uint32_t le32At(CabinetSource& source, uint64_t offset) {
    uint8_t b[4];
    if (!source.read(offset, b, 4)) return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

class CabinetBounds {
public:
    CabinetBounds(CabinetSource& source, uint32_t descriptorAt) : source_(source), base_(descriptorAt) {}

    // Offsets in the descriptor are counted from its start. What fits, the
    // library reads.
    bool fits(uint64_t offset, uint64_t count) const {
        const uint64_t at = base_ + offset;
        if (at > source_.size() || source_.size() - at < count) return false;
        source_.touch(at, count);
        return true;
    }
    uint32_t le32(uint64_t offset) const { return le32At(source_, base_ + offset); }
    uint16_t le16(uint64_t offset) const {
        uint8_t b[2];
        if (!source_.read(base_ + offset, b, 2)) return 0;
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    // A null offset is a missing name, which the library allows.
    bool string(uint64_t offset) const {
        if (offset == 0) return true;
        if (!fits(offset, 1)) return false;
        return source_.findZero(base_ + offset).has_value();
    }

private:
    CabinetSource& source_;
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

// True, with the source's reach covering the header, when the library may
// open the cabinet.
bool checkSource(CabinetSource& source, std::string* reason) {
    // Too short for the library to read a signature, or another one: it
    // refuses the file by that alone.
    source.touch(0, std::min(source.size(), kCommonHeaderBytes));
    if (source.size() < 4 || le32At(source, 0) != kSignature) return true;
    if (source.size() < kCommonHeaderBytes) return fail(reason, "Kopf von DATA1.CAB unvollständig");
    if (source.size() >= kMaxCabinetBytes) return fail(reason, "DATA1.CAB ist größer als 4 GB");
    const uint32_t version = le32At(source, 4);
    const uint32_t descriptorAt = le32At(source, 12);
    const uint32_t descriptorSize = le32At(source, 16);
    // A header is the common header and the descriptor as the cabinet
    // declares it; the library reads no further than the checks below look,
    // but a header cut inside the declared descriptor would not be one.
    if (descriptorAt < source.size())
        source.touch(descriptorAt, std::min<uint64_t>(descriptorSize, source.size() - descriptorAt));
    if (descriptorSize == 0) return true;  // the library stops without reading a descriptor
    const int major = majorVersion(version);
    if (major < 0) return fail(reason, "unbekannte Version %08X", unsigned(version));
    // From version 17 on the library reads names as UTF-16 and aborts the
    // program on one it cannot convert; the game's cabinet is far older.
    if (major >= 17) return fail(reason, "Version %d mit Unicode-Namen nicht unterstützt", major);
    const Layout layout(major);

    const CabinetBounds cab(source, descriptorAt);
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

}  // namespace

bool checkCabinet(std::span<const uint8_t> bytes, std::string* reason) {
    SpanSource source(bytes);
    return checkSource(source, reason);
}

std::optional<uint64_t> checkCabinetFile(const std::filesystem::path& path, std::string* reason) {
    HostFile file;
    std::string error;
    if (!file.open(path, &error)) {
        fail(reason, "DATA1.CAB nicht lesbar: %s", error.c_str());
        return std::nullopt;
    }
    FileSource source(file);
    const bool passed = checkSource(source, reason);
    if (source.failed()) {
        fail(reason, "DATA1.CAB nicht lesbar: Lesefehler");
        return std::nullopt;
    }
    if (!passed) return std::nullopt;
    return source.reach();
}

}  // namespace qzt
