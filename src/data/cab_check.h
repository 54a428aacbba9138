// A bounds check of an InstallShield cabinet's header, descriptor, file table
// and lists, done before libunshield opens it: the library trusts every
// count and offset it reads from the cabinet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qzt {

// True when every structure libunshield reads from memory while opening the
// cabinet, listing its files and extracting them lies inside the bytes, and
// the links between files it follows end. A file that is no cabinet at all
// passes: the library refuses it by its signature alone.
bool checkCabinet(std::span<const uint8_t> bytes, std::string* reason);

}  // namespace qzt
