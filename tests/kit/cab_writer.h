// Version-5 InstallShield cabinets for tests: one volume with its header
// inside, files stored uncompressed (version 5 carries no checked MD5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qzt::test {

struct CabFile {
    std::string name;
    uint32_t directory = 0;  // index into CabContents::directories; past the end names none
    std::vector<uint8_t> data;
    bool invalid = false;  // flagged as an invalid entry
};

struct CabContents {
    std::vector<std::string> directories;  // e.g. "<TARGETDIR>\\Common" or ""
    std::vector<CabFile> files;
};

CabFile cabFile(std::string name, uint32_t directory, std::string_view contents);

std::vector<uint8_t> writeCabinetV5(const CabContents& contents);

// One field of a cabinet from writeCabinetV5, for tests that damage it.
// Offsets are counted from the cabinet descriptor, as the format counts them.
enum class CabField {
    Version,
    DescriptorOffset,  // from the file's start
    FileTableOffset,
    DirectoryCount,
    FileCount,
    FirstDirectoryName,  // from the file table
    FirstFileEntry,      // from the file table
    FirstFileName,       // from the file table
    FirstFileGroupList,
    FirstComponentList,
};
void setCabField(std::vector<uint8_t>& cabinet, CabField field, uint32_t value);

// A list node in the descriptor's unused gap made the first file group or
// component list: its entry at `entry` (0 names none, the gap one of zeros),
// its next node itself when it loops.
enum class CabList { FileGroups, Components };
constexpr uint32_t kCabZeroEntry = 0x28C;  // right after the node, zeros up to the file table
void addCabListNode(std::vector<uint8_t>& cabinet, CabList list, uint32_t entry, bool loops);

}  // namespace qzt::test
