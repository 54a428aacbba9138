// Small ISO-9660 images for tests: an in-memory writer that controls every
// directory record (odd names, damaged records, Joliet trees), and real
// images of a folder made by Debian's xorriso.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

struct IsoNode {
    std::string name;        // primary record name bytes as stored, e.g. "README.TXT;1"
    std::string jolietName;  // UTF-8 name in the Joliet tree; empty: the primary name
    bool isDir = false;
    std::vector<uint8_t> data;
    std::vector<IsoNode> children;  // in record order
    std::optional<uint32_t> recordSize;    // data length written instead of the real one
    std::optional<uint32_t> recordSector;  // extent sector written instead of the real one
    std::vector<uint8_t> rawRecord;        // when set, written as the whole record instead
};

IsoNode isoFile(std::string name, std::string_view contents);
IsoNode isoDir(std::string name, std::vector<IsoNode> children);

struct IsoOptions {
    bool primary = true;  // write the primary volume descriptor
    bool joliet = false;  // also write a Joliet descriptor and tree
    uint8_t jolietLevel = 0x45;  // third byte of the escape sequence
};

std::vector<uint8_t> writeIsoImage(const IsoNode& root, const IsoOptions& options = {});

// The bytes of a directory record as the writer lays it out, for rawRecord
// variants of a valid record.
std::vector<uint8_t> isoRecord(std::string_view name, uint32_t sector, uint32_t size, bool isDir);

// Makes an ISO image of a folder with `xorriso -as mkisofs`, with Joliet
// names when asked; false when xorriso fails.
bool makeIsoWithXorriso(const std::filesystem::path& folder, const std::filesystem::path& iso, bool joliet);

// Cuts an ISO image where the extent of the named file starts, as a copy
// that stopped there would be; false when the image has no such file.
bool cutIsoAtFile(const std::filesystem::path& iso, std::string_view name);

}  // namespace qzt::test
