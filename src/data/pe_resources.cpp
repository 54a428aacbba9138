// The PE reader: only the headers, the section table and the resource
// directory are looked at. Every offset is 64-bit and checked before a read.
#include "data/pe_resources.h"

#include "data/byte_reader.h"

#include <algorithm>

namespace qzt {

namespace {

// The 32-bit optional header. Any other magic is read with the 64-bit layout, whose data
// directories begin 16 bytes later.
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kDirectoryHeaderSize = 16;
constexpr uint64_t kDirectoryEntrySize = 8;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
// Real trees have one level (the language) below the resource id; a crafted
// tree may point back at itself, so the descent gives up after this many.
constexpr int kMaxDescent = 16;

// Whether length bytes at start lie within the image, without overflowing.
bool fits(std::span<const uint8_t> bytes, uint64_t start, uint64_t length) {
    return start <= bytes.size() && bytes.size() - start >= length;
}

}  // namespace

// Keeps the bytes as a member because find() returns views into them, so another parse()
// invalidates earlier results. On failure the bytes and the sections read so far stay stored, with
// resourceRoot at 0.
bool PeResources::parse(std::vector<uint8_t> bytes) {
    image = std::move(bytes);
    sections.clear();
    resourceRoot = 0;
    imageBase = 0;
    const std::span<const uint8_t> data(image);

    if (data.size() < 64 || data[0] != 'M' || data[1] != 'Z') return false;
    const uint64_t h = *ByteReader::le32At(data, 60);
    // The 26 bytes are the 4-byte signature, the 20-byte file header and the 2-byte magic, which
    // covers the unchecked dereferences up to h + 24.
    if (!fits(data, h, 26)) return false;
    if (data[h] != 'P' || data[h + 1] != 'E' || data[h + 2] != 0 || data[h + 3] != 0) return false;

    const uint16_t sectionCount = *ByteReader::le16At(data, h + 6);
    const uint16_t optionalSize = *ByteReader::le16At(data, h + 20);
    uint64_t directories = h + 136;
    if (*ByteReader::le16At(data, h + 24) == kMagicPe32) {
        directories = h + 120;
        if (auto base = ByteReader::le32At(data, h + 52)) imageBase = *base;
    }
    // Three directory entries of 8 bytes each; the resource entry is the last of them.
    if (!fits(data, directories, 24)) return false;
    const uint32_t resourceRva = *ByteReader::le32At(data, directories + 8 * kResourceDirectoryIndex);

    // The section table follows the optional header, whose length is taken from the file header
    // and not from the magic.
    const uint64_t table = h + 24 + optionalSize;
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = table + i * kSectionHeaderSize;
        if (!fits(data, at, kSectionHeaderSize)) return false;
        const uint32_t virtualSize = *ByteReader::le32At(data, at + 8);
        const uint32_t rawSize = *ByteReader::le32At(data, at + 16);
        // With the larger of the two sizes an address may map past the stored bytes, so users of
        // offset() check its result against the image.
        sections.push_back({*ByteReader::le32At(data, at + 12), std::max(virtualSize, rawSize),
                            *ByteReader::le32At(data, at + 20)});
    }

    if (resourceRva == 0) return false;
    const auto root = offset(resourceRva);
    if (!root || !fits(data, *root, kDirectoryHeaderSize)) return false;
    resourceRoot = *root;
    return true;
}

std::optional<uint64_t> PeResources::offset(uint32_t rva) const {
    for (const Section& s : sections) {
        // Comparing first keeps the unsigned subtraction from wrapping. With a section at rva
        // 0x1000 and file offset 0x400, address 0x1010 gives 0x410.
        if (s.rva <= rva && rva - s.rva < s.size) return uint64_t(rva - s.rva) + s.fileOffset;
    }
    return std::nullopt;
}

std::optional<std::string> PeResources::stringAt(uint32_t va) const {
    if (va < imageBase) return std::nullopt;
    const auto at = offset(va - imageBase);
    if (!at) return std::nullopt;
    // An address that maps beyond the file gives an empty string, while one in no section gives no
    // value. The end of the file also ends a string.
    if (*at >= image.size()) return std::string();
    const auto begin = image.begin() + static_cast<ptrdiff_t>(*at);
    auto end = begin;
    while (end != image.end() && *end != 0) ++end;
    return std::string(begin, end);
}

std::optional<uint32_t> PeResources::child(uint64_t dir, std::optional<uint32_t> id) const {
    const std::span<const uint8_t> data(image);
    if (!fits(data, dir, kDirectoryHeaderSize)) return std::nullopt;
    // Entries with names and entries with ids are counted separately but stand in one run.
    const uint64_t count = uint64_t(*ByteReader::le16At(data, dir + 12)) + *ByteReader::le16At(data, dir + 14);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t entry = dir + kDirectoryHeaderSize + i * kDirectoryEntrySize;
        if (!fits(data, entry, kDirectoryEntrySize)) return std::nullopt;
        if (!id || *ByteReader::le32At(data, entry) == *id) return ByteReader::le32At(data, entry + 4);
    }
    return std::nullopt;
}

// Descends from type to id, then takes the first entry of each further level until an entry
// without the subdirectory bit is reached.
std::optional<std::span<const uint8_t>> PeResources::find(uint32_t type, uint32_t id) const {
    const auto typeEntry = child(resourceRoot, type);
    if (!typeEntry || !(*typeEntry & kSubdirectoryBit)) return std::nullopt;
    auto entry = child(resourceRoot + (*typeEntry & ~kSubdirectoryBit), id);
    for (int depth = 0; entry && (*entry & kSubdirectoryBit); ++depth) {
        if (depth == kMaxDescent) return std::nullopt;
        entry = child(resourceRoot + (*entry & ~kSubdirectoryBit), std::nullopt);
    }
    if (!entry) return std::nullopt;

    const std::span<const uint8_t> data(image);
    // Offsets inside the tree count from the resource root, but the address stored in the leaf is
    // relative to the image and has to go through offset().
    const uint64_t dataEntry = resourceRoot + *entry;
    if (!fits(data, dataEntry, 8)) return std::nullopt;
    const auto start = offset(*ByteReader::le32At(data, dataEntry));
    const uint64_t size = *ByteReader::le32At(data, dataEntry + 4);
    if (!start || !fits(data, *start, size)) return std::nullopt;
    return data.subspan(static_cast<size_t>(*start), static_cast<size_t>(size));
}

}  // namespace qzt
