// loadBmp565 over a damaged bitmap: a picture it accepts has exactly its
// pixels, and one it refuses is left as it was.
#include "fuzz_support.h"

#include "kit/bmp_writer.h"
#include "media/image565.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using qzt::test::Bmp24;
    seeds.add("small", Bmp24(5, 3, std::vector<uint8_t>(5 * 3 * 3, 0x80)).bytes());
    Bmp24 topDown(7, 2);
    topDown.height = -2;
    seeds.add("top-down", topDown.bytes());
    seeds.add("one", Bmp24(1, 1).bytes());
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::Image565 image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0x1234};
    if (!qzt::loadBmp565({data, size}, image)) {
        if (image.width != 1 || image.height != 1 || image.pixels.size() != 1) __builtin_trap();
        return 0;
    }
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) __builtin_trap();
    return 0;
}
