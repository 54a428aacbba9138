// Layout: the common header, the version-5 volume header, the cabinet
// descriptor at 0x200 with its file table (directory and file offsets, the
// names, 0x3A-byte file descriptors), then the file data.
#include "kit/cab_writer.h"

#include "kit/byte_writer.h"

namespace qzt::test {

namespace {

constexpr uint32_t kSignature = 0x28635349;  // "ISc("
constexpr uint32_t kVersion5 = 0x01005000;   // top byte 1: major version in bits 12-15
constexpr uint32_t kDescriptorOffset = 0x200;
constexpr uint32_t kFileTableOffset = 0x300;  // from the descriptor; past its group/component tables
constexpr uint16_t kFlagInvalid = 8;
constexpr size_t kFileDescriptorSize = 0x3A;
constexpr uint32_t kGroupListsAt = 0x3E;
constexpr uint32_t kComponentListsAt = kGroupListsAt + 71 * 4;
constexpr uint32_t kDescriptorGap = 0x280;  // past the component lists, before the file table

void patchLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(v >> (8 * i));
}
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(bytes.at(at + i)) << (8 * i);
    return v;
}

}  // namespace

CabFile cabFile(std::string name, uint32_t directory, std::string_view contents) {
    return CabFile{std::move(name), directory, std::vector<uint8_t>(contents.begin(), contents.end()), false};
}

std::vector<uint8_t> writeCabinetV5(const CabContents& contents) {
    const uint32_t dirCount = static_cast<uint32_t>(contents.directories.size());
    const uint32_t fileCount = static_cast<uint32_t>(contents.files.size());

    // The file table: offsets first, then names, then descriptors, all
    // counted from the table's start.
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
    const uint32_t tableStart = kDescriptorOffset + kFileTableOffset;
    const size_t descriptorsAt = table.size();
    const uint32_t dataStart =
        (tableStart + static_cast<uint32_t>(descriptorsAt + fileCount * kFileDescriptorSize) + 0xFF) & ~0xFFu;
    uint32_t dataOffset = dataStart;
    for (uint32_t i = 0; i < fileCount; ++i) {
        const CabFile& f = contents.files[i];
        const uint32_t size = static_cast<uint32_t>(f.data.size());
        table.patchLe32((dirCount + i) * 4, static_cast<uint32_t>(table.size()));
        table.le32(nameOffsets[i]).le32(f.directory).le16(f.invalid ? kFlagInvalid : 0);
        table.le32(size).le32(size).fill(0x14).le32(dataOffset).fill(16);  // expanded, compressed, data, MD5
        dataOffset += size;
    }

    ByteWriter cab;
    cab.le32(kSignature).le32(kVersion5).le32(0).le32(kDescriptorOffset);
    cab.le32(static_cast<uint32_t>(kFileTableOffset + table.size()));
    // Volume header: data offset, unknown, first and last file index, then
    // the first and last file's offset and sizes (not split, so unread).
    const uint32_t lastIndex = fileCount ? fileCount - 1 : 0;
    cab.le32(dataStart).le32(0).le32(0).le32(lastIndex).fill(24);
    cab.padTo(kDescriptorOffset);
    cab.fill(0x0C).le32(kFileTableOffset).le32(0);
    cab.le32(static_cast<uint32_t>(table.size())).le32(static_cast<uint32_t>(table.size()));
    cab.le32(dirCount).fill(8).le32(fileCount).le32(kFileTableOffset);
    cab.padTo(tableStart);
    cab.raw(table.bytes);
    cab.padTo(dataStart);
    for (const CabFile& f : contents.files) cab.raw(f.data);
    return cab.bytes;
}

void setCabField(std::vector<uint8_t>& cabinet, CabField field, uint32_t value) {
    const uint32_t table = kDescriptorOffset + kFileTableOffset;
    const uint32_t dirCount = le32(cabinet, kDescriptorOffset + 0x1C);
    switch (field) {
        case CabField::Version: patchLe32(cabinet, 4, value); break;
        case CabField::DescriptorOffset: patchLe32(cabinet, 0x0C, value); break;
        case CabField::FileTableOffset: patchLe32(cabinet, kDescriptorOffset + 0x0C, value); break;
        case CabField::DirectoryCount: patchLe32(cabinet, kDescriptorOffset + 0x1C, value); break;
        case CabField::FileCount: patchLe32(cabinet, kDescriptorOffset + 0x28, value); break;
        case CabField::FirstDirectoryName: patchLe32(cabinet, table, value); break;
        case CabField::FirstFileEntry: patchLe32(cabinet, table + dirCount * 4, value); break;
        case CabField::FirstFileName:
            patchLe32(cabinet, table + le32(cabinet, table + dirCount * 4), value);
            break;
        case CabField::FirstFileGroupList: patchLe32(cabinet, kDescriptorOffset + kGroupListsAt, value); break;
        case CabField::FirstComponentList: patchLe32(cabinet, kDescriptorOffset + kComponentListsAt, value); break;
    }
}

void addCabListNode(std::vector<uint8_t>& cabinet, CabList list, uint32_t entry, bool loops) {
    patchLe32(cabinet, kDescriptorOffset + kDescriptorGap + 4, entry);
    patchLe32(cabinet, kDescriptorOffset + kDescriptorGap + 8, loops ? kDescriptorGap : 0);
    setCabField(cabinet, list == CabList::FileGroups ? CabField::FirstFileGroupList : CabField::FirstComponentList,
                kDescriptorGap);
}

}  // namespace qzt::test
