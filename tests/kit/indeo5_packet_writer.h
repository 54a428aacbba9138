// Builds Indeo 5 packets around a transparency plane: start code, GOP header
// for intra frames, picture header, colour bands and the plane itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qzt::test {

struct Indeo5Gop {
    uint8_t flags = 0x08;     // bit 3: a transparency plane; bit 0 is set by withHeaderSize
    bool withHeaderSize = false;
    int headerSizeError = 0;  // added to the true header size
    int bandLayout = 0;
    int sizeIndex = 0;        // 15: width and height follow
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bandDescriptions;  // 6 bits each, missing ones are 0
    uint8_t bandExtra = 0;                   // the 2 bits after a description with bits 3 to 5
    uint8_t transparencyBits = 0;            // 4 bits
    std::vector<uint16_t> extensionWords;    // top bits are set for all but the last
};

struct Indeo5Plane {
    int skippedWords = 0;              // 64-bit words skipped after the first 3 bits
    bool xorRows = false;
    std::vector<uint8_t> descriptor;   // empty: the packet brings no new descriptor
    bool fill = false;                 // with fill, every mask byte is value
    bool value = false;
    uint8_t valueByte = 0;             // follows a set value bit; 255 adds 24 more bits
    uint8_t firstValue = 0;            // bit 0 of the run data
    std::vector<int> symbols;          // coded with codeDescriptor, else descriptor
    std::vector<uint8_t> codeDescriptor;
};

struct Indeo5Packet {
    int frameType = 0;
    uint8_t frameNumber = 0;
    Indeo5Gop gop;                     // written for intra frames; its layout also gives the band count
    uint8_t pictureFlags = 0x80;       // bit 7: band sizes present
    std::vector<uint32_t> bandSizes;   // one per band, 0 = empty band; missing ones are empty
    Indeo5Plane plane;
    size_t padding = 4;                // zero bytes after the plane; a band's header must fit before the end
};

std::vector<uint8_t> indeo5Packet(const Indeo5Packet& packet);

// The code of a symbol under an Indeo code descriptor: its bits, first bit
// lowest, and its length.
std::pair<uint32_t, int> indeo5Code(const std::vector<uint8_t>& descriptor, int symbol);

// Run symbols of a 0/1 mask (rows of width bytes, each padded to a multiple of
// 32 values), optionally coded as the XOR with the row above; first is the
// value of the first run.
struct Indeo5Runs {
    uint8_t first = 0;
    std::vector<int> symbols;
};
Indeo5Runs indeo5RunsOf(const std::vector<uint8_t>& mask, int width, int height, bool xorRows);

}  // namespace qzt::test
