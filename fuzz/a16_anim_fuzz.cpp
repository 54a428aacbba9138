// A16Anim over a damaged animation: load, play every frame, seek about, and
// decode again with a colour add, as an animation layer does.
#include "fuzz_support.h"

#include "kit/anim_fixtures.h"
#include "kit/tcc_writer.h"
#include "media/tcc_image.h"

#include <algorithm>

namespace {
constexpr int kMaxSteps = 64;  // frames played per input: a long animation stays quick
// Every valid size up to 4096 x 4096 is loaded; big frames only make fewer
// whole-frame decodes.
constexpr uint64_t kPixelBudget = uint64_t(1) << 22;
}

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    seeds.add("numbered", numberedA16(6, 5, 3));
    std::vector<TccRecord> records;
    TccPlanes frame = tccSamplePicture(12, 6);
    records.push_back(tccEncode(frame));
    for (int i = 0; i < 3; ++i) {
        TccPlanes next = frame;
        next.green[size_t(i) * 7] ^= 0x55;
        records.push_back(tccEncode(next, &frame));
        frame = next;
    }
    seeds.add("deltas", a16File(records));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::A16Anim anim;
    if (!anim.load(std::vector<uint8_t>(data, data + size))) return 0;
    // Each step, seek and colour change decodes a whole frame: big frames get
    // fewer of them, the steps going first, so that the pixels decoded per
    // input stay within budget.
    constexpr uint64_t kAfterSteps = 9;  // the seeks, the colour change, the rewind and its frame
    uint64_t budget = kPixelBudget / std::max<uint64_t>(anim.planes.pixelCount(), 1);
    const auto spend = [&budget] {
        if (budget == 0) return false;
        --budget;
        return true;
    };
    for (int i = 0; i < kMaxSteps && budget > kAfterSteps && spend() && anim.next(); ++i) {
    }
    const int last = anim.frameCount - 1;
    for (int frame : {last, 0, last / 2, -1, last + 1, 1 << 30})
        if (spend()) anim.seek(frame);
    if (spend()) {
        anim.setColor(qzt::TccColorAdd{-20, 300, 5}, true);
        anim.clearAlphaRows(3);
        anim.rewind();
        anim.next();
    }
    const qzt::TccPlanes& p = anim.planes;
    if (p.red.size() < p.pixelCount()) __builtin_trap();
    return 0;
}
