// TccImage::load over a damaged picture record, then a second decode of the
// same bytes over the picture it gave, with a colour add.
#include "fuzz_support.h"

#include "kit/tcc_writer.h"
#include "media/tcc_image.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    seeds.add("sample", tccEncode(tccSamplePicture(24, 12)).bytes());
    seeds.add("alpha", tccEncode(tccPlanesOf(9, 7, true, [](uint32_t x, uint32_t y) {
                          return std::array<uint8_t, 4>{uint8_t(x * 20), uint8_t(y * 30), 7, uint8_t(x > 3 ? 255 : 0)};
                      })).bytes());
    const TccPlanes previous = tccSamplePicture(16, 8);
    TccPlanes changed = previous;
    changed.red[5] ^= 0x40;
    seeds.add("delta", tccEncode(changed, &previous).bytes());
    seeds.add("four-bit", tccEncode4(tccSamplePicture(8, 8)).bytes());
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every valid size is decoded, up to 4096 x 4096: four planes of 64 MB at
    // most, well inside the fuzzer's memory limit.
    qzt::TccImage image;
    if (!image.load({data, size})) return 0;
    const qzt::TccPlanes& p = image.planes;
    if (p.red.size() < p.pixelCount() || p.green.size() < p.pixelCount() || p.blue.size() < p.pixelCount())
        __builtin_trap();
    if (!p.alpha.empty() && p.alpha.size() < p.pixelCount()) __builtin_trap();
    qzt::tccRedecode({data, size}, image.planes, qzt::TccColorAdd{40, -300, 7});
    return 0;
}
