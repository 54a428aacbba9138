// Builds small Windows executables for tests: DOS and PE headers (PE32 or
// PE32+), a data section of strings at known addresses and a resource section
// with cursor groups and one-bit cursors. Offsets are reported for patching.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qzt::test {

// One cursor resource. Pixel values are what the default palette (entry 0
// black, entry 1 white) makes of them: 0 transparent, 1 black, 2 white, 3 inverted.
struct PeCursor {
    int width = 32;
    int height = 32;  // picture rows; the header says twice as many
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    std::vector<uint8_t> pixels;  // width * height, rows from the top; empty: all 0
    uint32_t palette[2] = {0x000000, 0xFFFFFF};  // 0xRRGGBB
    std::optional<int32_t> headerHeight;  // replaces 2 * height in the header only
    uint16_t bitCount = 1;
};

// The bytes of a cursor resource, and of a cursor group naming its members;
// the group describes the members found among the cursor resources by id.
std::vector<uint8_t> cursorResourceBytes(const PeCursor& cursor);
std::vector<uint8_t> cursorGroupBytes(const std::vector<uint16_t>& members,
                                      const std::map<uint32_t, std::vector<uint8_t>>& cursors = {});

struct PeFile {
    std::vector<uint8_t> bytes;
    uint64_t peHeader = 0;           // file offset of "PE\0\0"
    uint64_t resourceDirectory = 0;  // file offset of data directory 2 (rva, size)
    uint64_t sectionTable = 0;       // file offset of the first 40-byte section header
    uint64_t resourceRoot = 0;       // file offset of the root resource directory
    // File offset of the language-level entry's OffsetToData field of each
    // resource, and of its data entry, keyed by (type, id).
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> languageEntry;
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> dataEntry;
};

class PeWriter {
public:
    static constexpr uint32_t kStringsRva = 0x1000;
    static constexpr uint32_t kCursorType = 1;
    static constexpr uint32_t kCursorGroupType = 12;
    static constexpr uint32_t kSubdirectory = 0x80000000u;  // top bit of OffsetToData

    bool pe32Plus = false;
    uint32_t imageBase = 0x400000;  // PE32+ writes it as the low half of a 64-bit base

    // A resource of one language (German, 1031). Types and ids are kept sorted;
    // a group added with addCursorGroup wins over raw bytes of the same id.
    void addResource(uint32_t type, uint32_t id, std::vector<uint8_t> data);
    void addCursor(uint16_t id, const PeCursor& cursor);
    void addCursorGroup(uint16_t id, const std::vector<uint16_t>& members);
    // Places zero-terminated text in the data section; returns its relative
    // virtual address. An empty text adds only the zero byte.
    uint32_t addString(std::string_view text);

    PeFile build() const;

private:
    std::map<uint32_t, std::map<uint32_t, std::vector<uint8_t>>> resources_;
    std::map<uint16_t, std::vector<uint16_t>> groups_;
    std::vector<uint8_t> strings_;
};

}  // namespace qzt::test
