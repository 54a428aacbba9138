// Animation fixtures.
#include "kit/anim_fixtures.h"

#include "kit/tcc_writer.h"

namespace qzt::test {

std::vector<uint8_t> numberedA16(int frames, uint32_t width, uint32_t height) {
    std::vector<TccRecord> records;
    for (int i = 0; i < frames; ++i) {
        const TccPlanes planes = tccPlanesOf(width, height, true, [&](uint32_t x, uint32_t) {
            // Red wraps at 256, so frame 256 is red 0 again; at width 4, frame 5 has red 5 and
            // only column 1 opaque.
            return std::array<uint8_t, 4>{uint8_t(i), 0, 0, uint8_t(x == uint32_t(i) % width ? 255 : 0)};
        });
        records.push_back(tccEncode(planes));
    }
    return a16File(records);
}

// The result carries a pointer to this object's fs, so the AnimFiles must stay alive and unmoved
// while it is used.
FoundFile AnimFiles::add(const std::string& path, std::vector<uint8_t> bytes) {
    fs.add(path, std::move(bytes));
    return found(path);
}

}  // namespace qzt::test
