// loadZMap over a damaged depth map, bare or with its reference header.
#include "fuzz_support.h"

#include "kit/zbf_writer.h"
#include "media/z_map.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    qzt::test::Zbf header;
    header.depth = qzt::test::depthWithBox(200, 10, 10, 100, 100, 40);
    header.z0 = 10;
    header.y0 = 100;
    header.z1 = 200;
    header.y1 = 350;
    seeds.add("header", header.bytes());
    qzt::test::Zbf bare;
    bare.withHeader = false;
    seeds.add("bare", bare.bytes());
    qzt::test::Zbf equal = header;
    // z0 stays 10 and z1 stays 200 while both rows are now 100: a slope taken over y1 - y0 would
    // divide by zero.
    equal.y1 = equal.y0;
    seeds.add("equal-rows", equal.bytes());
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::ZMap map;
    if (!qzt::loadZMap({data, size}, map)) return 0;
    // An accepted map must hold exactly 230400 entries, with or without a header; any other size
    // traps, which the fuzzer reports as a crash.
    if (map.depth.size() != 640u * 360u) __builtin_trap();
    return 0;
}
