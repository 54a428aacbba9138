/*
 * Turns a description of one Indeo 5 packet into bytes, and a mask into the run symbols such a
 * packet carries. indeo5Packet writes the start, the GOP header for frame type 0, the picture
 * header, the bands and the plane, in that order; each part ends on a byte boundary, so the parts
 * can be joined as bytes. The result of indeo5RunsOf goes into the plane's firstValue and symbols,
 * and indeo5Code gives the bits for each symbol.
 */
#include "kit/indeo5_packet_writer.h"

#include "kit/bit_writer.h"

#include <stdexcept>

namespace qzt::test {

namespace {

void writeGop(BitWriter& w, const Indeo5Gop& gop) {
    const uint8_t flags = static_cast<uint8_t>(gop.flags | (gop.withHeaderSize ? 0x01 : 0));
    w.put(flags, 8);
    const size_t sizeAt = w.bytes.size();  // the size field starts on a byte
    // Holds the place of the size, which is filled in once the header's end is known.
    if (gop.withHeaderSize) w.put(0, 16);
    w.put(static_cast<uint32_t>(gop.bandLayout), 3);
    w.put(static_cast<uint32_t>(gop.sizeIndex), 4);
    // Height takes the low 13 bits and width the 13 above, so both must stay below 8192.
    if (gop.sizeIndex == 15) w.put((uint64_t(gop.width) << 13) | uint64_t(gop.height), 26);
    const int lumaBands = (gop.bandLayout & 3) * 3 + 1;
    // One set of chroma descriptions is written, while writeBands counts the bands of both chroma
    // planes: layout 0 gives 2 descriptions here and 3 bands there.
    const int chromaBands = (gop.bandLayout & 4) ? 4 : 1;
    for (int band = 0; band < lumaBands + chromaBands; ++band) {
        const uint8_t d = band < static_cast<int>(gop.bandDescriptions.size()) ? gop.bandDescriptions[band] : 0;
        w.put(d, 6);
        if (d & 0x38) w.put(gop.bandExtra, 2);
    }
    if (flags & 0x08) {
        w.put(gop.transparencyBits, 4);
        if (gop.transparencyBits & 0x08) w.put(0, 24);
    }
    w.alignToByte();
    w.put(0, 23);
    w.put(gop.extensionWords.empty() ? 0 : 1, 1);
    for (size_t i = 0; i < gop.extensionWords.size(); ++i) {
        const bool lastWord = i + 1 == gop.extensionWords.size();
        // The top bit says that another word follows: 0x1234 and 0x8001 are written as 0x9234 and
        // 0x0001.
        w.put(lastWord ? (gop.extensionWords[i] & 0x7FFF) : (gop.extensionWords[i] | 0x8000), 16);
    }
    w.alignToByte();
    if (gop.withHeaderSize) {
        // Leaves out the 16 bits that indeo5Packet put before this header, so the size counts from
        // the flags byte and includes its own two bytes, stored low byte first.
        const int size = static_cast<int>((w.bitCount - 16) / 8) + gop.headerSizeError;
        w.bytes.at(sizeAt) = static_cast<uint8_t>(size);
        w.bytes.at(sizeAt + 1) = static_cast<uint8_t>(size >> 8);
    }
}

void writePicture(BitWriter& w, uint8_t flags) {
    w.put(flags, 8);
    // The same flag makes writePlane start with 24 extra bits, so both must follow one value.
    if (flags & 0x01) w.put(0, 24);
    if (flags & 0x10) w.put(0, 16);
    if (flags & 0x20) w.put(2, 8).put(0xBEEF, 16).put(0, 8);  // one extension of 2 bytes
    if (flags & 0x40) w.put(7, 3).put(2, 4).put(0x5A, 8);
    w.put(0, 3);
    w.alignToByte();
}

// An empty band is the single byte 0x01. Otherwise the size is stored in three bytes, low first,
// and counts the 4 header bytes: size 10 gives 00 0A 00 00 and six filler bytes.
void writeBands(std::vector<uint8_t>& out, const Indeo5Packet& packet) {
    const int layout = packet.gop.bandLayout;
    const int bands = (layout & 3) * 3 + 1 + 2 * ((layout & 4) ? 4 : 1);
    for (int band = 0; band < bands; ++band) {
        const uint32_t size = band < static_cast<int>(packet.bandSizes.size()) ? packet.bandSizes[band] : 0;
        if (size == 0) {
            out.push_back(0x01);
            continue;
        }
        if (size < 4) throw std::invalid_argument("a band holds at least its 4-byte header");
        out.push_back(0x00);
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(size >> 16));
        out.insert(out.end(), size - 4, 0xA5);
    }
}

void writePlane(BitWriter& w, const Indeo5Plane& plane, bool shifted) {
    if (shifted) w.put(0, 24);
    w.put(static_cast<uint32_t>(plane.skippedWords), 3);
    for (int i = 0; i < plane.skippedWords; ++i) w.put(0xFFFFFFFF, 32).put(0xFFFFFFFF, 32);
    w.put(plane.xorRows, 1);
    w.put(!plane.descriptor.empty(), 1);
    if (!plane.descriptor.empty()) {
        // The row count has 4 bits, so a descriptor holds at most 15 rows.
        w.put(plane.descriptor.size(), 4);
        for (uint8_t rowBits : plane.descriptor) w.put(rowBits, 4);
    }
    w.alignToByte();
    w.put(plane.fill, 1);
    w.put(plane.value, 1);
    if (plane.fill) {
        w.alignToByte();
        return;
    }
    if (plane.value) {
        w.put(plane.valueByte, 8);
        if (plane.valueByte == 255) w.put(0, 24);
    }
    w.alignToByte();
    w.put(plane.firstValue, 1);
    // codeDescriptor wins when it is given, so symbols can be coded for a packet that brings no
    // descriptor. If both are empty, the first symbol throws.
    const auto& descriptor = plane.codeDescriptor.empty() ? plane.descriptor : plane.codeDescriptor;
    for (int symbol : plane.symbols) {
        const auto [bits, length] = indeo5Code(descriptor, symbol);
        w.put(bits, length);
    }
    w.alignToByte();
}

}  // namespace

// Row r holds 2 to the power of descriptor[r] symbols, and its codes start with r ones. With {1,
// 2}, symbol 3 passes the 2 symbols of row 0 and becomes index 1 of row 1; its code is a one, then
// 0 and 1, so bits is 5 and length 3.
std::pair<uint32_t, int> indeo5Code(const std::vector<uint8_t>& descriptor, int symbol) {
    const int rows = static_cast<int>(descriptor.size());
    for (int row = 0; row < rows; ++row) {
        const int indexBits = descriptor[row];
        const int count = 1 << indexBits;
        if (symbol >= count) {
            symbol -= count;
            continue;
        }
        uint32_t bits = (uint32_t(1) << row) - 1;
        int length = row;
        // The last row needs no closing zero, because no longer run of ones exists.
        if (row != rows - 1) ++length;  // the zero bit that ends the row's ones
        // The index goes in high bit first, although the first bit of the code is the lowest of
        // bits.
        for (int b = indexBits - 1; b >= 0; --b) bits |= uint32_t((symbol >> b) & 1) << length++;
        return {bits, length};
    }
    throw std::invalid_argument("symbol outside the code descriptor");
}

std::vector<uint8_t> indeo5Packet(const Indeo5Packet& packet) {
    BitWriter w;
    w.put(0x1F, 5).put(static_cast<uint32_t>(packet.frameType), 3).put(packet.frameNumber, 8);
    if (packet.frameType == 0) writeGop(w, packet.gop);
    writePicture(w, packet.pictureFlags);
    std::vector<uint8_t> out = w.bytes;
    writeBands(out, packet);
    BitWriter plane;
    writePlane(plane, packet.plane, packet.pictureFlags & 0x01);
    out.insert(out.end(), plane.bytes.begin(), plane.bytes.end());
    out.insert(out.end(), packet.padding, 0);
    return out;
}

Indeo5Runs indeo5RunsOf(const std::vector<uint8_t>& mask, int width, int height, bool xorRows) {
    // Width 40 gives a stride of 64; the 24 added values are zeros and count in the runs, which go
    // on across row ends.
    const int stride = (width + 31) / 32 * 32;
    std::vector<uint8_t> flat(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t v = mask.at(size_t(y) * width + x);
            if (xorRows && y > 0) v ^= mask.at(size_t(y - 1) * width + x);
            flat[size_t(y) * stride + x] = v;
        }
    }
    Indeo5Runs runs;
    if (flat.empty()) return runs;
    runs.first = flat[0];
    size_t at = 0;
    while (at < flat.size()) {
        size_t end = at;
        while (end < flat.size() && flat[end] == flat[at]) ++end;
        size_t length = end - at;
        // Symbol 0 stands for 255 values with the run going on, so a run of 600 becomes 0, 0, 90,
        // while one of exactly 255 stays a single 255.
        for (; length > 255; length -= 255) runs.symbols.push_back(0);  // 255 more, same value
        runs.symbols.push_back(static_cast<int>(length));
        at = end;
    }
    return runs;
}

}  // namespace qzt::test
