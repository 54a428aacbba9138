// Layout: the common header, the volume header, the cabinet descriptor at
// 0x200 with its file table (directory and file offsets, the names, the file
// entries, then the file groups and components with their list nodes), then
// the file data.
#include "kit/cab_writer.h"

#include "kit/byte_writer.h"

namespace qzt::test {

namespace {

constexpr uint32_t kSignature = 0x28635349;  // "ISc("
constexpr uint32_t kVersion5 = 0x01005000;   // top byte 1: major version in bits 12-15
constexpr uint32_t kDescriptorOffset = 0x200;
constexpr uint32_t kFileTableOffset = 0x300;  // from the descriptor; past its group/component tables
constexpr uint16_t kFlagInvalid = 8;
constexpr uint8_t kLinkPrevious = 1;
constexpr size_t kOldFileEntryBytes = 0x3A;
constexpr size_t kNewFileEntryBytes = 0x57;
constexpr uint32_t kGroupListsAt = 0x3E;
// The file group lists take 71 slots of four bytes, which puts the component lists at 0x3E + 0x11C
// = 0x15A.
constexpr uint32_t kComponentListsAt = kGroupListsAt + 71 * 4;
// addCabListNode puts its 12-byte node here, at 0x280 to 0x28B; writeCabinet leaves everything
// between the component list head and the file table at 0x300 zero.
constexpr uint32_t kDescriptorGap = 0x280;  // past the component lists, before the file table

void patchLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(v >> (8 * i));
}
void patchLe16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
    bytes.at(at) = uint8_t(v);
    bytes.at(at + 1) = uint8_t(v >> 8);
}
// at() throws std::out_of_range past the end, which is how setCabField fails when an offset it
// follows leads outside the cabinet.
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes.at(at + i)) << (8 * i);
    return v;
}

// As libunshield chooses: the version-5 layout for major versions 5 and 0
// only, file groups in it for 5 alone.
struct Layout {
    // 0x01005000 has top byte 1 and gives major 5; 0x0400009F has top byte 4 and gives 159 / 100 =
    // 1, hence the newer layout. Any other top byte leaves major 0, which pairs old file entries
    // with new group entries.
    explicit Layout(uint32_t version) {
        int major = 0;
        if (version >> 24 == 1) major = int((version >> 12) & 0xF);
        if (version >> 24 == 2 || version >> 24 == 4) major = int((version & 0xFFFF) / 100);
        oldFiles = major == 0 || major == 5;
        oldGroups = major == 5;
    }
    // Counted from the start of the entry, whose first 4 bytes are the name offset. writeCabinet
    // and setCabField both use it, so they agree on where the count lies.
    uint32_t componentCountAt() const { return 4 + (oldFiles ? 0x6C : 0x6B); }
    uint32_t groupFilesAt() const { return 4 + (oldGroups ? 0x48 : 0x12); }

    bool oldFiles;
    bool oldGroups;
};

// The file table is built first in its own buffer, because the headers need its size and the data
// starts behind it. Data offsets and list links are then patched in, and last the headers,
// descriptor, table and data are written in file order.
std::vector<uint8_t> writeCabinet(const CabContents& contents, uint32_t version) {
    const Layout layout(version);
    const uint32_t dirCount = static_cast<uint32_t>(contents.directories.size());
    const uint32_t fileCount = static_cast<uint32_t>(contents.files.size());
    // Group and component offsets count from the descriptor, unlike the directory and file
    // offsets, which count from the table: table position 0x40 becomes 0x340.
    auto fromDescriptor = [](size_t inTable) { return static_cast<uint32_t>(kFileTableOffset + inTable); };

    // The file table: offsets first, then names, then file entries, all
    // counted from the table's start. The newer layout finds its entries by
    // their own offset and leaves the files' slots unused.
    ByteWriter table;
    table.fill(size_t(dirCount + fileCount) * 4);
    std::vector<uint32_t> nameOffsets;
    for (uint32_t i = 0; i < dirCount; ++i) {
        table.patchLe32(i * 4, static_cast<uint32_t>(table.size()));
        table.text(contents.directories[i]).u8(0);
    }
    for (const CabFile& f : contents.files) {
        nameOffsets.push_back(static_cast<uint32_t>(table.size()));
        table.text(f.name).u8(0);
    }
    const uint32_t entriesAt = static_cast<uint32_t>(table.size());
    std::vector<size_t> dataOffsetAt;
    for (uint32_t i = 0; i < fileCount; ++i) {
        const CabFile& f = contents.files[i];
        const uint32_t size = static_cast<uint32_t>(f.data.size()) + f.zeros;
        const uint16_t flags = f.invalid ? kFlagInvalid : 0;
        if (layout.oldFiles) {
            table.patchLe32((dirCount + i) * 4, static_cast<uint32_t>(table.size()));
            table.le32(nameOffsets[i]).le32(f.directory).le16(flags);
            table.le32(size).le32(size).fill(0x14);  // expanded, compressed
            // Remembers where the data offset stands, since its value depends on the size of the
            // finished table.
            dataOffsetAt.push_back(table.size());
            table.le32(0).fill(16);  // data, MD5
        } else {
            // Sizes and the data offset take 64 bits here, with the high half written as zero. The
            // name offset then lands at 0x3A of the entry, where setCabField looks for it.
            table.le16(flags).le32(size).le32(0).le32(size).le32(0);  // expanded, compressed
            dataOffsetAt.push_back(table.size());
            table.le32(0).le32(0).fill(32);  // data, MD5
            table.le32(nameOffsets[i]).le16(static_cast<uint16_t>(f.directory)).fill(0x0C);
            // The flag byte tells a link to file 0 from no link, as both write 0 for the index.
            table.le32(f.linkPrevious.value_or(0)).le32(0).u8(f.linkPrevious ? kLinkPrevious : 0);
            table.le16(1);  // the volume
        }
    }

    // File groups and components, each list from the first slot.
    std::vector<uint32_t> groupNodes;
    for (const CabFileGroup& g : contents.fileGroups) {
        const uint32_t name = fromDescriptor(table.size());
        table.text(g.name).u8(0);
        const uint32_t entry = fromDescriptor(table.size());
        table.le32(name).fill(layout.groupFilesAt() - 4).le32(g.firstFile).le32(g.lastFile);
        groupNodes.push_back(fromDescriptor(table.size()));
        table.le32(name).le32(entry).le32(0);
    }
    std::vector<uint32_t> componentNodes;
    for (const CabComponent& c : contents.components) {
        const uint32_t name = fromDescriptor(table.size());
        table.text(c.name).u8(0);
        std::vector<uint32_t> groupNames;
        // The component gets its own copies of the group names. They are not checked against
        // contents.fileGroups, so a test can name a group that does not exist.
        for (const std::string& g : c.fileGroups) {
            groupNames.push_back(fromDescriptor(table.size()));
            table.text(g).u8(0);
        }
        const uint32_t groupTable = fromDescriptor(table.size());
        for (uint32_t g : groupNames) table.le32(g);
        const uint32_t entry = fromDescriptor(table.size());
        table.le32(name).fill(layout.componentCountAt() - 4);
        table.le16(static_cast<uint16_t>(groupNames.size())).le32(groupNames.empty() ? 0 : groupTable);
        componentNodes.push_back(fromDescriptor(table.size()));
        table.le32(name).le32(entry).le32(0);
    }
    // A node is name, entry and next, four bytes each, so next is at + 8. The node offsets count
    // from the descriptor and are turned back into table positions; the last node keeps its 0,
    // which ends the list.
    for (const std::vector<uint32_t>* nodes : {&groupNodes, &componentNodes})
        for (size_t i = 0; i + 1 < nodes->size(); ++i)
            table.patchLe32((*nodes)[i] - kFileTableOffset + 8, (*nodes)[i + 1]);

    const uint32_t tableStart = kDescriptorOffset + kFileTableOffset;
    // Rounds up to a multiple of 0x100: the table starts at 0x500, so with 0x123 bytes it ends at
    // 0x623 and the data starts at 0x700.
    const uint32_t dataStart = (tableStart + static_cast<uint32_t>(table.size()) + 0xFF) & ~0xFFu;
    uint32_t dataOffset = dataStart;
    for (uint32_t i = 0; i < fileCount; ++i) {
        table.patchLe32(dataOffsetAt[i], dataOffset);
        dataOffset += static_cast<uint32_t>(contents.files[i].data.size()) + contents.files[i].zeros;
    }

    ByteWriter cab;
    cab.le32(kSignature).le32(version).le32(0).le32(kDescriptorOffset);
    cab.le32(static_cast<uint32_t>(kFileTableOffset + table.size()));
    // Volume header: data offset, unknown, first and last file index, then
    // the first and last file's offset and sizes (not split, so unread), in
    // 32 bits in version 5, in 64 in the newer layout.
    const uint32_t lastIndex = fileCount ? fileCount - 1 : 0;
    cab.le32(dataStart).le32(0).le32(0).le32(lastIndex).fill(layout.oldFiles ? 24 : 48);
    cab.padTo(kDescriptorOffset);
    cab.fill(0x0C).le32(kFileTableOffset).le32(0);
    cab.le32(static_cast<uint32_t>(table.size())).le32(static_cast<uint32_t>(table.size()));
    cab.le32(dirCount).fill(8).le32(fileCount).le32(layout.oldFiles ? kFileTableOffset : entriesAt);
    cab.padTo(kDescriptorOffset + kGroupListsAt);
    cab.le32(groupNodes.empty() ? 0 : groupNodes.front());
    cab.padTo(kDescriptorOffset + kComponentListsAt);
    cab.le32(componentNodes.empty() ? 0 : componentNodes.front());
    cab.padTo(tableStart);
    cab.raw(table.bytes);
    cab.padTo(dataStart);
    for (size_t i = 0; i < contents.files.size(); ++i) {
        cab.raw(contents.files[i].data);
        if (i + 1 < contents.files.size()) cab.fill(contents.files[i].zeros);
    }
    return cab.bytes;
}

}  // namespace

CabFile cabFile(std::string name, uint32_t directory, std::string_view contents) {
    CabFile file;
    file.name = std::move(name);
    file.directory = directory;
    file.data.assign(contents.begin(), contents.end());
    return file;
}

// Adds what writeCabinet leaves out: a 2000-byte cabinet whose last file has 1000 zeros counts as
// 3000.
uint64_t cabinetSize(const CabContents& contents, const std::vector<uint8_t>& cabinet) {
    return cabinet.size() + (contents.files.empty() ? 0 : contents.files.back().zeros);
}

std::vector<uint8_t> writeCabinetV5(const CabContents& contents) { return writeCabinet(contents, kVersion5); }

std::vector<uint8_t> writeCabinetV6(const CabContents& contents, uint32_t version) {
    return writeCabinet(contents, version);
}

// The layout comes from the version in the cabinet as it stands, and old-layout file entries are
// found through its directory count. A test that damages several fields should change Version and
// DirectoryCount last, or later calls look in other places.
void setCabField(std::vector<uint8_t>& cabinet, CabField field, uint32_t value) {
    const Layout layout(le32(cabinet, 4));
    const uint32_t table = kDescriptorOffset + kFileTableOffset;
    const uint32_t dirCount = le32(cabinet, kDescriptorOffset + 0x1C);
    auto firstFileEntry = [&] {
        return table + le32(cabinet, layout.oldFiles ? table + dirCount * 4 : kDescriptorOffset + 0x2C);
    };
    // Position of the entry offset inside the first list node. The cabinet needs at least one file
    // group or component for this: with a list head of 0 it points into the descriptor itself.
    auto firstEntry = [&](uint32_t lists) { return kDescriptorOffset + le32(cabinet, kDescriptorOffset + lists) + 4; };
    // Goes from list head to node to entry; the 16-bit count is followed at once by the group
    // table's offset, hence the + 2 below.
    auto componentCount = [&] {
        return kDescriptorOffset + le32(cabinet, firstEntry(kComponentListsAt)) + layout.componentCountAt();
    };
    switch (field) {
        case CabField::Version: patchLe32(cabinet, 4, value); break;
        case CabField::DescriptorOffset: patchLe32(cabinet, 0x0C, value); break;
        case CabField::FileTableOffset: patchLe32(cabinet, kDescriptorOffset + 0x0C, value); break;
        case CabField::DirectoryCount: patchLe32(cabinet, kDescriptorOffset + 0x1C, value); break;
        case CabField::FileCount: patchLe32(cabinet, kDescriptorOffset + 0x28, value); break;
        case CabField::FirstDirectoryName: patchLe32(cabinet, table, value); break;
        case CabField::FirstFileEntry:
            patchLe32(cabinet, layout.oldFiles ? table + dirCount * 4 : kDescriptorOffset + 0x2C, value);
            break;
        case CabField::FirstFileName:
            patchLe32(cabinet, firstFileEntry() + (layout.oldFiles ? 0 : 0x3A), value);
            break;
        case CabField::FirstFileGroupList: patchLe32(cabinet, kDescriptorOffset + kGroupListsAt, value); break;
        case CabField::FirstComponentList: patchLe32(cabinet, kDescriptorOffset + kComponentListsAt, value); break;
        case CabField::FirstFileGroupEntry: patchLe32(cabinet, firstEntry(kGroupListsAt), value); break;
        case CabField::FirstComponentEntry: patchLe32(cabinet, firstEntry(kComponentListsAt), value); break;
        case CabField::ComponentGroupCount: patchLe16(cabinet, componentCount(), static_cast<uint16_t>(value)); break;
        case CabField::ComponentGroupTable: patchLe32(cabinet, componentCount() + 2, value); break;
        case CabField::FirstComponentGroupName:
            // This is the first slot of the component's group table, so the component needs at
            // least one file group.
            patchLe32(cabinet, kDescriptorOffset + le32(cabinet, componentCount() + 2), value);
            break;
    }
}

// Both lists share the one node position, so a second call overwrites the first one's node. The
// list head is replaced, which drops the nodes that writeCabinet made from that list.
void addCabListNode(std::vector<uint8_t>& cabinet, CabList list, uint32_t entry, bool loops) {
    patchLe32(cabinet, kDescriptorOffset + kDescriptorGap + 4, entry);
    patchLe32(cabinet, kDescriptorOffset + kDescriptorGap + 8, loops ? kDescriptorGap : 0);
    setCabField(cabinet, list == CabList::FileGroups ? CabField::FirstFileGroupList : CabField::FirstComponentList,
                kDescriptorGap);
}

}  // namespace qzt::test
