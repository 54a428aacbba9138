// PeResources over a damaged executable, then what the host asks of it: the
// cursors of the game's cursor groups and texts at virtual addresses.
#include "fuzz_support.h"

#include "data/cursor_image.h"
#include "data/pe_resources.h"
#include "kit/pe_writer.h"

#include <string>

namespace {

// The cursor groups the host loads, and the menu caption's address.
constexpr uint32_t kCursorGroups[] = {149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159};
constexpr uint32_t kCaptionAddress = 0x470914;
constexpr size_t kMaxSections = 16;

// The signs are tested first, so the casts to size_t only ever see positive sizes. Pixels are
// limited to the four values 0 to 3.
void checkCursor(const qzt::CursorImage& cursor) {
    if (cursor.width <= 0 || cursor.height <= 0 ||
        cursor.pixels.size() != size_t(cursor.width) * size_t(cursor.height))
        __builtin_trap();
    for (uint8_t pixel : cursor.pixels)
        if (pixel > 3) __builtin_trap();
}

}  // namespace

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    // The same strings and cursors go into both header formats, so the two seeds differ only by
    // the pe32Plus switch.
    for (bool plus : {false, true}) {
        PeWriter writer;
        writer.pe32Plus = plus;
        writer.addString("Wirklich beenden?");
        writer.addString("Borkwin");
        PeCursor arrow;
        arrow.width = 32;
        arrow.height = 32;
        arrow.hotX = 3;
        arrow.pixels.assign(32 * 32, 0);
        // Steps of 3 taken modulo 4 give 0, 3, 2, 1 in turn, so all four pixel values occur, with
        // zeros between them.
        for (int i = 0; i < 32 * 32; i += 3) arrow.pixels[i] = uint8_t(i % 4);
        writer.addCursor(1, arrow);
        PeCursor colour = arrow;
        colour.bitCount = 4;
        writer.addCursor(2, colour);
        PeCursor wide;
        wide.width = 48;
        wide.height = 16;
        // The two palette colours differ by one step in the middle byte, 0x80 against 0x7F, which
        // puts them close together on either side of mid grey.
        wide.palette[0] = 0x7F8080;
        wide.palette[1] = 0x7F7F80;
        writer.addCursor(3, wide);
        writer.addCursorGroup(149, {1});
        // A group with two cursors of different size and colour depth makes the loader choose; the
        // groups around it hold one each.
        writer.addCursorGroup(150, {2, 3});
        writer.addCursorGroup(151, {2});
        seeds.add(plus ? "pe32plus" : "pe32", writer.build().bytes);
    }
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::PeResources res;
    if (!res.parse(std::vector<uint8_t>(data, data + size))) return 0;
    // A group that gives no cursor is skipped, as a damaged file may lack any of them; one that
    // loads must pass the check.
    for (uint32_t group : kCursorGroups)
        if (const auto cursor = qzt::loadCursor(res, group)) checkCursor(*cursor);

    const uint32_t base = res.imageBase;
    res.stringAt(kCaptionAddress);
    // The sum is unsigned: an image base of 0 wraps to 0xFFFFFFFF, the same address as the next
    // call.
    res.stringAt(base - 1);
    res.stringAt(0xFFFFFFFFu);
    for (size_t i = 0; i < res.sections.size() && i < kMaxSections; ++i) {
        const qzt::PeResources::Section& s = res.sections[i];
        // The edges of each section: first byte, last byte and one past the end. With base
        // 0x400000, rva 0x1000 and size 0x200 these are 0x401000, 0x4011FF and 0x401200. For a
        // size of 0 the second address falls just before the section. The texts are dropped, since
        // only the reads matter.
        res.stringAt(base + s.rva);
        res.stringAt(base + s.rva + s.size - 1);
        res.stringAt(base + s.rva + s.size);
    }
    return 0;
}
