// A bounds check of an InstallShield cabinet's header, descriptor, file table
// and lists, done before libunshield opens it: the library trusts every
// count and offset it reads from the cabinet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace qzt {

// True when every structure libunshield reads from memory while opening the
// cabinet, listing its files and extracting them lies inside the bytes, and
// the links between files it follows end. A file that is no cabinet at all
// passes: the library refuses it by its signature alone.
bool checkCabinet(std::span<const uint8_t> bytes, std::string* reason);

// The same check of a cabinet file, read a few pieces at a time. When it
// passes: how many bytes from the file's start hold everything the check
// looked at, which is all of the cabinet that the library needs in memory.
std::optional<uint64_t> checkCabinetFile(const std::filesystem::path& path, std::string* reason);

}  // namespace qzt
