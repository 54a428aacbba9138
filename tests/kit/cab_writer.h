// InstallShield cabinets for tests: one volume with its header inside, files
// stored uncompressed, in the version-5 layout or in the newer one that
// libunshield reads for every other version. `cabinetSize` is the full size
// of a cabinet whose last file has zeros left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

struct CabFile {
    std::string name;
    uint32_t directory = 0;  // index into CabContents::directories; past the end names none
    std::vector<uint8_t> data;
    // Zero bytes of the file after `data`. The last file's are left out of
    // the cabinet's bytes, which then end that much short: a test that
    // writes them to a host file lengthens it to its full size (a hole).
    uint32_t zeros = 0;
    bool invalid = false;  // flagged as an invalid entry
    // Newer layout only: the file whose data this one shares; the library
    // saves that one in its place.
    std::optional<uint32_t> linkPrevious;
};

struct CabComponent {
    std::string name;
    std::vector<std::string> fileGroups;  // the names of its file groups
};

struct CabFileGroup {
    std::string name;
    uint32_t firstFile = 0;
    uint32_t lastFile = 0;
};

// Components and file groups are written as one list each, from the first
// of the descriptor's list slots.
struct CabContents {
    std::vector<std::string> directories;  // e.g. "<TARGETDIR>\\Common" or ""
    std::vector<CabFile> files;
    std::vector<CabComponent> components;
    std::vector<CabFileGroup> fileGroups;
};

CabFile cabFile(std::string name, uint32_t directory, std::string_view contents);
uint64_t cabinetSize(const CabContents& contents, const std::vector<uint8_t>& cabinet);

// Version 5 carries no checked MD5: its files extract as they are.
std::vector<uint8_t> writeCabinetV5(const CabContents& contents);

// The newer layout: 0x57-byte file entries after the names, links between
// files, shorter file group and component entries, a longer volume header.
// Its files list but do not extract: the library checks their MD5, which is
// left zero. Version 4.159 is read in this layout too (as major version 1).
constexpr uint32_t kCabVersion6 = 0x01006000;
constexpr uint32_t kCabVersion4_159 = 0x0400009F;
std::vector<uint8_t> writeCabinetV6(const CabContents& contents, uint32_t version = kCabVersion6);

// One field of a cabinet from these writers, for tests that damage it, in
// the layout its version has. Offsets are counted from the cabinet
// descriptor, as the format counts them.
enum class CabField {
    Version,
    DescriptorOffset,  // from the file's start
    FileTableOffset,
    DirectoryCount,
    FileCount,
    FirstDirectoryName,  // from the file table
    FirstFileEntry,      // from the file table; in the newer layout where every file's entry starts
    FirstFileName,       // from the file table
    FirstFileGroupList,
    FirstComponentList,
    FirstFileGroupEntry,  // the first list node's entry
    FirstComponentEntry,
    ComponentGroupCount,  // of the first component; 16 bits
    ComponentGroupTable,
    FirstComponentGroupName,
};
void setCabField(std::vector<uint8_t>& cabinet, CabField field, uint32_t value);

// A list node in the descriptor's unused gap made the first file group or
// component list: its entry at `entry` (0 names none, the gap one of zeros),
// its next node itself when it loops.
enum class CabList { FileGroups, Components };
constexpr uint32_t kCabZeroEntry = 0x28C;  // right after the node, zeros up to the file table
void addCabListNode(std::vector<uint8_t>& cabinet, CabList list, uint32_t entry, bool loops);

}  // namespace qzt::test
