// Lays out the test executables: headers, ".rsrc" with the usual three
// directory levels (type, id, language), then ".rdata" with the strings. The
// strings come last in the file so that a test can cut the file inside them.
#include "kit/pe_writer.h"

#include "kit/byte_writer.h"

#include <algorithm>
#include <cassert>

namespace qzt::test {

namespace {

constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kPeHeader = 0x80;
constexpr uint32_t kLanguageGerman = 1031;

// Rounds up to a multiple: 0x201 becomes 0x400 at 0x200, while 0 and exact multiples stay as they
// are. The sum is taken in 64 bits so that it cannot wrap before the division.
uint32_t alignUp(uint64_t value, uint32_t alignment) {
    return uint32_t((value + alignment - 1) / alignment * alignment);
}

// Writes one 40-byte header. The name may have at most 8 characters, as the fill count is what
// remains of 8.
void sectionHeader(ByteWriter& w, std::string_view name, uint32_t virtualSize, uint32_t rva, uint32_t rawSize,
                   uint32_t rawOffset) {
    w.text(name).fill(8 - name.size());
    w.le32(virtualSize).le32(rva).le32(rawSize).le32(rawOffset);
    w.le32(0).le32(0).le16(0).le16(0);
    w.le32(0x40000040);  // initialised data, readable
}

// Rows of one-bit pixels are padded to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8.
int rowBytes(int width) { return (width + 31) / 32 * 4; }

}  // namespace

// Builds the hotspot, a 40-byte bitmap header, two palette entries, the colour mask and the
// transparency mask, in that order. Pixels must be empty or hold width * height values; at()
// throws on a shorter list.
std::vector<uint8_t> cursorResourceBytes(const PeCursor& c) {
    const int row = rowBytes(c.width);
    std::vector<uint8_t> colour(size_t(row) * c.height), transparency(colour.size());
    for (int y = 0; y < c.height && !c.pixels.empty(); ++y) {
        const size_t stored = size_t(c.height - 1 - y) * row;  // masks are bottom-up
        for (int x = 0; x < c.width; ++x) {
            const uint8_t v = c.pixels.at(size_t(y) * c.width + x);
            // The leftmost pixel is the top bit: x = 9 lands in byte 1 as 0x40.
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            // A pixel value is split over the two masks: 0 sets transparency only, 1 neither, 2
            // colour only and 3 both, which inverts the screen.
            if (v == 2 || v == 3) colour[stored + x / 8] |= bit;
            if (v == 0 || v == 3) transparency[stored + x / 8] |= bit;
        }
    }
    if (c.pixels.empty()) std::fill(transparency.begin(), transparency.end(), 0xFF);

    ByteWriter w;
    w.le16(c.hotX).le16(c.hotY);
    // The header height covers both masks, so 32 picture rows are announced as 64. An override
    // changes this number alone; the masks keep their true size.
    w.le32(40).le32(uint32_t(c.width)).le32(uint32_t(c.headerHeight.value_or(2 * c.height)));
    w.le16(1).le16(c.bitCount).le32(0).le32(uint32_t(colour.size() + transparency.size()));
    w.le32(0).le32(0).le32(2).le32(0);
    // The low byte goes first, which turns 0xRRGGBB into the blue, green, red, zero order of a
    // bitmap palette.
    for (uint32_t rgb : c.palette) w.u8(uint8_t(rgb)).u8(uint8_t(rgb >> 8)).u8(uint8_t(rgb >> 16)).u8(0);
    w.raw(colour).raw(transparency);
    return w.bytes;
}

// Writes a 6-byte header of type 2, cursor, and 14 bytes for each member. A member without a
// cursor resource still gets its entry, with zero for width, height, bit count and data size.
std::vector<uint8_t> cursorGroupBytes(const std::vector<uint16_t>& members,
                                      const std::map<uint32_t, std::vector<uint8_t>>& cursors) {
    ByteWriter w;
    w.le16(0).le16(2).le16(uint16_t(members.size()));
    for (uint16_t id : members) {
        // Size and bit count repeat the member's own header, as a resource compiler writes them.
        auto it = cursors.find(id);
        const std::vector<uint8_t> none;
        const std::vector<uint8_t>& data = it == cursors.end() ? none : it->second;
        // Reads a little-endian number and stops at the end of the data, so short or absent
        // cursors give zeros. Offsets include the 4 hotspot bytes: the width is at 4 + 4 = 8, the
        // height at 12, the bit count at 18.
        auto headerField = [&](size_t at, int width) {
            uint32_t v = 0;
            for (int i = 0; i < width && at + i < data.size(); ++i) v |= uint32_t(data[at + i]) << (8 * i);
            return v;
        };
        w.le16(uint16_t(headerField(8, 4))).le16(uint16_t(headerField(12, 4))).le16(1);
        w.le16(uint16_t(headerField(18, 2))).le32(uint32_t(data.size())).le16(id);
    }
    return w.bytes;
}

void PeWriter::addResource(uint32_t type, uint32_t id, std::vector<uint8_t> data) {
    resources_[type][id] = std::move(data);
}

void PeWriter::addCursor(uint16_t id, const PeCursor& cursor) { addResource(kCursorType, id, cursorResourceBytes(cursor)); }

// Keeps only the ids; the group's bytes are made in build().
void PeWriter::addCursorGroup(uint16_t id, const std::vector<uint16_t>& members) { groups_[id] = members; }

// Texts lie back to back: after "ab" at 0x1000 the next one starts at 0x1003.
uint32_t PeWriter::addString(std::string_view text) {
    const uint32_t rva = kStringsRva + uint32_t(strings_.size());
    strings_.insert(strings_.end(), text.begin(), text.end());
    strings_.push_back(0);
    return rva;
}

// Works on a copy of the resources, so it can be called again after more additions. Sizes are
// computed first, since directories point forward to things written later. In memory the strings
// come before the resources; in the file it is the other way round.
PeFile PeWriter::build() const {
    PeFile file;
    // Groups are written last so that they describe cursors added after them too.
    auto resources = resources_;
    // Looking up the cursor type here creates an empty directory for it when there are groups but
    // no cursors.
    for (const auto& [id, members] : groups_)
        resources[kCursorGroupType][id] = cursorGroupBytes(members, resources[kCursorType]);

    // The 16 bytes of difference are the four stack and heap sizes, which are 64-bit in PE32+.
    // Either way the headers, 456 or 472 bytes, round up to 0x200.
    const uint32_t optionalSize = pe32Plus ? 240 : 224;
    const uint32_t headersSize = alignUp(kPeHeader + 24 + optionalSize + 2 * 40, kFileAlignment);

    const uint32_t stringsVirtual = uint32_t(strings_.size());
    const uint32_t stringsRaw = alignUp(stringsVirtual, kFileAlignment);
    // An empty section still takes one page, so the two sections never share an address; without
    // strings the resources start at 0x2000.
    const uint32_t resourceRva = kStringsRva + alignUp(std::max<uint32_t>(stringsVirtual, 1), kSectionAlignment);
    const uint32_t resourceOffset = headersSize;

    // Resource section: directories first, then data entries, then the data.
    size_t resourceCount = 0;
    // Each directory is 16 bytes plus 8 per entry. A single cursor needs 24 bytes on each of three
    // levels, so its data entry is at 72 and its data at 88.
    uint32_t directoriesSize = 16 + 8 * uint32_t(resources.size());
    for (const auto& [type, ids] : resources) {
        directoriesSize += 16 + 8 * uint32_t(ids.size());
        resourceCount += ids.size();
    }
    directoriesSize += uint32_t(resourceCount) * (16 + 8);
    const uint32_t dataEntriesStart = directoriesSize;
    uint32_t dataCursor = dataEntriesStart + 16 * uint32_t(resourceCount);

    ByteWriter rsrc;
    auto directoryHeader = [&](size_t count) { rsrc.le32(0).le32(0).le16(4).le16(0).le16(0).le16(uint16_t(count)); };
    directoryHeader(resources.size());
    // This offset runs on through both loops: past the root, then past the id directories, and so
    // to the language directories. It must advance in exactly the order in which they are written.
    uint32_t nextDirectory = 16 + 8 * uint32_t(resources.size());
    for (const auto& [type, ids] : resources) {
        rsrc.le32(type).le32(kSubdirectory | nextDirectory);
        nextDirectory += 16 + 8 * uint32_t(ids.size());
    }
    for (const auto& [type, ids] : resources) {
        directoryHeader(ids.size());
        for (const auto& [id, data] : ids) {
            rsrc.le32(id).le32(kSubdirectory | nextDirectory);
            nextDirectory += 16 + 8;
        }
    }
    uint32_t nextDataEntry = dataEntriesStart;
    for (const auto& [type, ids] : resources) {
        for (const auto& [id, data] : ids) {
            directoryHeader(1);
            // The 4 skips the language id, so the reported offset is that of the field after it.
            // That field has no subdirectory bit, which marks it as pointing to a data entry.
            file.languageEntry[{type, id}] = resourceOffset + rsrc.size() + 4;
            rsrc.le32(kLanguageGerman).le32(nextDataEntry);
            nextDataEntry += 16;
        }
    }
    for (const auto& [type, ids] : resources) {
        for (const auto& [id, data] : ids) {
            file.dataEntry[{type, id}] = resourceOffset + rsrc.size();
            // Directory offsets count from the section start, but a data entry holds a virtual
            // address, hence resourceRva.
            rsrc.le32(resourceRva + dataCursor).le32(uint32_t(data.size())).le32(1252).le32(0);
            // The rounding to 8 must match the padding in the loop that writes the data, or later
            // entries would point beside their bytes.
            dataCursor = alignUp(dataCursor + data.size(), 8);
        }
    }
    for (const auto& [type, ids] : resources) {
        for (const auto& [id, data] : ids) rsrc.raw(data).padTo(alignUp(rsrc.size(), 8));
    }
    const uint32_t resourceVirtual = uint32_t(rsrc.size());
    const uint32_t resourceRaw = alignUp(resourceVirtual, kFileAlignment);
    const uint32_t stringsOffset = resourceOffset + resourceRaw;
    const uint32_t imageSize = resourceRva + alignUp(std::max<uint32_t>(resourceVirtual, 1), kSectionAlignment);

    ByteWriter w;
    w.text("MZ").le16(0x90).padTo(60).le32(kPeHeader).padTo(kPeHeader);
    file.peHeader = w.size();
    w.text("PE").le16(0);
    w.le16(pe32Plus ? 0x8664 : 0x14C).le16(2).le32(0).le32(0).le32(0).le16(uint16_t(optionalSize));
    w.le16(pe32Plus ? 0x0022 : 0x0102);  // executable; 32-bit machine or large addresses

    w.le16(pe32Plus ? 0x20B : 0x10B).u8(6).u8(0);
    w.le32(0).le32(stringsRaw + resourceRaw).le32(0).le32(0).le32(kStringsRva);
    // PE32+ has no base-of-data field and uses its 4 bytes for the wider image base; the default
    // becomes 0x100400000. Both branches write 8 bytes, which the assertion relies on.
    if (pe32Plus) {
        w.le32(imageBase).le32(1);  // 64-bit base above 4 GiB, as 64-bit linkers place it
    } else {
        w.le32(kStringsRva).le32(imageBase);
    }
    assert(w.size() == file.peHeader + 24 + 32);
    w.le32(kSectionAlignment).le32(kFileAlignment);
    w.le16(4).le16(0).le16(0).le16(0).le16(4).le16(0).le32(0);
    w.le32(imageSize).le32(headersSize).le32(0).le16(2).le16(0);
    for (int i = 0; i < 4; ++i) {
        if (pe32Plus)
            w.le32(0x100000).le32(0);
        else
            w.le32(0x100000);
    }
    w.le32(0).le32(16);
    // Only directory 2, the resources, is filled in.
    for (uint32_t i = 0; i < 16; ++i) {
        if (i != 2) {
            w.le32(0).le32(0);
            continue;
        }
        file.resourceDirectory = w.size();
        w.le32(resourceRva).le32(resourceVirtual);
    }

    file.sectionTable = w.size();
    // Section headers are listed by ascending address, not by file position.
    sectionHeader(w, ".rdata", stringsVirtual, kStringsRva, stringsRaw, stringsOffset);
    sectionHeader(w, ".rsrc", resourceVirtual, resourceRva, resourceRaw, resourceOffset);
    assert(w.size() == file.peHeader + 24 + optionalSize + 2 * 40);
    w.padTo(resourceOffset);
    file.resourceRoot = w.size();
    w.raw(rsrc.bytes).padTo(stringsOffset);
    w.raw(strings_).padTo(stringsOffset + stringsRaw);
    file.bytes = std::move(w.bytes);
    return file;
}

}  // namespace qzt::test
