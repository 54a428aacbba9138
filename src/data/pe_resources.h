// The game executable as data: its headers, section table and resource tree,
// enough to find the cursor resources and the dialog texts stored in it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qzt {

class PeResources {
public:
    struct Section {
        uint32_t rva = 0;
        uint32_t size = 0;  // the larger of the virtual and the raw size
        uint32_t fileOffset = 0;
    };

    // Takes over the whole file; false when it is no PE file, is cut short or
    // has no resource table.
    bool parse(std::vector<uint8_t> image);

    // File offset of a relative virtual address; not checked against the file.
    std::optional<uint64_t> offset(uint32_t rva) const;
    // The zero-terminated Windows-1252 bytes at a virtual address.
    std::optional<std::string> stringAt(uint32_t va) const;
    // OffsetToData of the directory's first entry, or of its first entry named id.
    std::optional<uint32_t> child(uint64_t dir, std::optional<uint32_t> id) const;
    // The bytes of a numbered resource, in whatever language comes first.
    std::optional<std::span<const uint8_t>> find(uint32_t type, uint32_t id) const;

    std::vector<uint8_t> image;
    std::vector<Section> sections;
    uint64_t resourceRoot = 0;
    uint32_t imageBase = 0;
};

}  // namespace qzt
