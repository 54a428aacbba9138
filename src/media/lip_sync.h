// The ACS lip-sync files that go with buffered voice lines: a list of mouth
// frames, one per fixed slice of the line's play time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qzt {

// Ends the lip animation wherever it stands in the list.
constexpr uint16_t kLipSyncEnd = 0xFFFF;
// Entries per second of a file without a header.
constexpr int kLipDefaultRate = 20;

// Fills frames with (file size + 100) / 2 entries: the file's entries, then
// kLipSyncEnd. False, with frames and rate untouched, only when the header claims
// more bytes than the file has.
bool parseLipSync(std::span<const uint8_t> acs, std::vector<uint16_t>& frames, int* rate,
                  std::string* error = nullptr);

}  // namespace qzt
