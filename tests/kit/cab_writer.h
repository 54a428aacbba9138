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

// A list node in the descriptor's unused gap, whose next node is itself,
// made the first file group list.
void loopFileGroupList(std::vector<uint8_t>& cabinet);

}  // namespace qzt::test
