// parseLipSync over a damaged ACS file: an accepted file gives its entries
// and the end marks after them; a refused one leaves the list and rate alone.
#include "fuzz_support.h"

#include "kit/byte_writer.h"
#include "media/lip_sync.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using qzt::test::ByteWriter;
    ByteWriter plain;
    for (uint16_t i = 0; i < 40; ++i) plain.le16(uint16_t(i % 7));
    seeds.add("plain", plain.bytes);
    ByteWriter header;
    header.le16(0xFFFF).le16(6).le16(25);
    for (uint16_t i = 0; i < 10; ++i) header.le16(i);
    seeds.add("header", header.bytes);
    seeds.add("header-past-end", ByteWriter().le16(0xFFFF).le16(4000).le16(20).bytes);
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint16_t> frames{1, 2, 3};
    int rate = 20;
    if (!qzt::parseLipSync({data, size}, frames, &rate)) {
        if (frames.size() != 3 || rate != 20) __builtin_trap();
        return 0;
    }
    if (frames.size() != (size + 100) / 2) __builtin_trap();
    return 0;
}
