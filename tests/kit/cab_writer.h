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

}  // namespace qzt::test
