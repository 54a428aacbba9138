// Indeo5Mask::decode over a run of damaged packets, since the decoder keeps
// the last GOP header and code table from packet to packet. The input is cut
// into packets at 16-bit little-endian lengths.
#include "fuzz_support.h"

#include "kit/indeo5_packet_writer.h"
#include "media/indeo5_mask.h"

#include <vector>

namespace {

// Enough for an intra frame, an inter frame with and one without a new code
// table; a 640x480 plane per packet makes more slow.
constexpr int kMaxPackets = 4;

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& packet) {
    out.push_back(uint8_t(packet.size()));
    out.push_back(uint8_t(packet.size() >> 8));
    out.insert(out.end(), packet.begin(), packet.end());
}

}  // namespace

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    Indeo5Packet intra;
    intra.gop.sizeIndex = 15;
    intra.gop.width = 64;
    intra.gop.height = 8;
    intra.plane.descriptor = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> mask(64 * 8, 0);
    for (size_t i = 0; i < mask.size(); i += 3) mask[i] = 1;
    const Indeo5Runs runs = indeo5RunsOf(mask, 64, 8, false);
    intra.plane.firstValue = runs.first;
    intra.plane.symbols = runs.symbols;
    Indeo5Packet filled = intra;
    filled.plane.fill = true;
    filled.plane.value = true;
    Indeo5Packet inter = intra;
    inter.frameType = 1;
    inter.plane.codeDescriptor = inter.plane.descriptor;
    inter.plane.descriptor.clear();
    std::vector<uint8_t> one, sequence;
    append(one, indeo5Packet(intra));
    append(sequence, indeo5Packet(intra));
    append(sequence, indeo5Packet(inter));
    append(sequence, indeo5Packet(filled));
    seeds.add("intra", one);
    seeds.add("sequence", sequence);
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::Indeo5Mask mask;
    size_t at = 0;
    for (int i = 0; i < kMaxPackets && at + 2 <= size; ++i) {
        const size_t length = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
        // Each packet in a buffer of its own size, so ASan sees a read past it.
        const std::vector<uint8_t> packet(data + at + 2, data + at + 2 + length);
        mask.decode(packet.data(), packet.size());
        at += 2 + length;
    }
    return 0;
}
