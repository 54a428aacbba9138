// Reading ACS lip-sync files.
#include "media/lip_sync.h"

#include "data/byte_reader.h"

#include <cstdio>

namespace qzt {

namespace {

// A first value of this marks a header; otherwise it is already an entry.
constexpr uint16_t kHeaderMarker = 0xFFFF;
// Header fields that the file is too short to hold read as this.
constexpr uint16_t kMissingField = 0xFFFF;
// The list is this many bytes' worth longer than the file, padded with the end mark.
constexpr size_t kPaddingBytes = 100;

}  // namespace

bool parseLipSync(std::span<const uint8_t> acs, std::vector<uint16_t>& frames, int* rate, std::string* error) {
    ByteReader reader(acs);
    uint64_t headerSize = 0;
    int entryRate = kLipDefaultRate;
    if (acs.size() >= 2 && reader.readLe16() == kHeaderMarker) {
        headerSize = reader.has(2) ? reader.readLe16() : kMissingField;
        entryRate = reader.has(2) ? reader.readLe16() : kMissingField;
        if (headerSize > acs.size()) {
            if (error) {
                char text[120];
                std::snprintf(text, sizeof text, "ACS-Datei: Kopf von %u Bytes ist länger als die Datei (%zu Bytes)",
                              static_cast<unsigned>(headerSize), acs.size());
                *error = text;
            }
            return false;
        }
    }

    const size_t total = (acs.size() + kPaddingBytes) / 2;
    std::vector<uint16_t> list;
    list.reserve(total);
    reader.seek(headerSize);
    while (reader.has(2)) list.push_back(reader.readLe16());
    // An odd last byte is the low half of an entry whose high half is missing.
    if (reader.remaining() == 1) list.push_back(static_cast<uint16_t>(0xFF00u | reader.readU8()));
    list.resize(total, kLipSyncEnd);

    frames = std::move(list);
    if (rate) *rate = entryRate;
    return true;
}

}  // namespace qzt
