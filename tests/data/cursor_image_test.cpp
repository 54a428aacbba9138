// Cursor decoding from the test executables: masks, palette, hotspot, and the
// members of a group that are skipped until one decodes.
#include "data/cursor_image.h"

#include "kit/pe_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace qzt::cursor_image_test {
namespace {

using test::PeCursor;
using test::PeWriter;

constexpr uint32_t kCursorType = PeWriter::kCursorType;
constexpr uint32_t kGroupType = PeWriter::kCursorGroupType;

// Builds the executable in memory and parses it. A failed parse is recorded but does not stop the
// test, so the caller still gets a PeResources and goes on to its own checks.
PeResources parsed(const PeWriter& w) {
    PeResources res;
    EXPECT_TRUE(res.parse(w.build().bytes));
    return res;
}

// Every value in every bit position, and rows that differ, so that a flipped
// picture or a wrong bit order shows.
PeCursor patterned(int width, int height) {
    PeCursor c;
    c.width = width;
    c.height = height;
    // The x / 8 term shifts the sequence by one per mask byte: in row 0, x = 0 gives 0 but x = 8
    // gives (8 + 1) % 4 = 1. The 3 * y term makes row 1 start at 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.pixels.push_back(uint8_t((x + x / 8 + 3 * y) % 4));
    return c;
}

TEST(LoadCursor, DecodesMasksAndHotspot) {
    // Bitmap rows are padded to 32 bits, so the widths cover an exact fit (32, 64), a partly used
    // word (1, 20) and one pixel spilling into a second word (33).
    for (auto [width, height] : {std::pair{32, 32}, {20, 7}, {1, 1}, {33, 2}, {64, 3}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        PeCursor c = patterned(width, height);
        // The hotspot lies far outside the picture and must come back unchanged, not clamped to
        // the width.
        c.hotX = 0xFFFF;  // unsigned 16 bits
        c.hotY = 5;
        PeWriter w;
        w.addCursor(3, c);
        // Group and cursor have different ids, so the lookup has to go from group 110 to its
        // member 3.
        w.addCursorGroup(110, {3});
        const auto image = loadCursor(parsed(w), 110);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        EXPECT_EQ(image->hotX, 0xFFFF);
        EXPECT_EQ(image->hotY, 5);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST(LoadCursor, PaletteDecidesWhite) {
    struct Case {
        uint32_t rgb;
        uint8_t opaque, transparent;
    };
    // The channel sums of the first two colours are 383 and 382, one on each side of half the
    // maximum of 765, so a small change in the brightness rule shows here.
    const Case cases[] = {
        {0x7F8080, 2, 3},  // mid grey (127, 128, 128): white
        {0x7F7F80, 1, 0},  // (127, 127, 128): black
        {0x000000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgb);
        PeCursor cursor;
        cursor.width = 8;
        cursor.height = 1;
        // With a dark entry 1 the colour bit no longer means white: 2 has to come out as 1, and 3
        // as 0.
        cursor.pixels = {2, 3, 2, 3, 2, 3, 2, 3};  // colour bit selects entry 1
        cursor.palette[1] = c.rgb;
        PeWriter w;
        w.addCursor(1, cursor);
        w.addCursorGroup(1, {1});
        const auto image = loadCursor(parsed(w), 1);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixels, (std::vector<uint8_t>{c.opaque, c.transparent, c.opaque, c.transparent,
                                                         c.opaque, c.transparent, c.opaque, c.transparent}));
    }
}

TEST(LoadCursor, SkipsMembersThatDoNotDecode) {
    const PeCursor good = patterned(16, 16);
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> firstMember;  // empty: no resource
    };
    // Wraps one change to a valid 32x32 cursor into a generator that runs when its case does. The
    // inner lambda copies change, because the parameter is gone once this call has returned.
    auto with = [](std::function<void(PeCursor&)> change) {
        return [change] {
            PeCursor c = patterned(32, 32);
            change(c);
            return test::cursorResourceBytes(c);
        };
    };
    // The header height counts both masks, so a 32-row cursor normally states 64. An odd 63 cannot
    // be split into two equal masks.
    const Case cases[] = {
        {"missing", [] { return std::vector<uint8_t>(); }},
        {"colour cursor", with([](PeCursor& c) { c.bitCount = 4; })},
        {"header height 0", with([](PeCursor& c) { c.headerHeight = 0; })},
        {"header height odd", with([](PeCursor& c) { c.headerHeight = 63; })},
        {"header height negative", with([](PeCursor& c) { c.headerHeight = -64; })},
        {"width 0", with([](PeCursor& c) { c.width = 0; })},
        {"width negative", [] {
             auto bytes = test::cursorResourceBytes(patterned(32, 32));
             // The width is a little-endian 32-bit field at offset 8, after the 4-byte hotspot and
             // the 4-byte header size. Setting the top bit of its last byte makes it negative.
             bytes[8 + 3] = 0x80;
             return bytes;
         }},
        {"shorter than a header", [] { return std::vector<uint8_t>(43, 0); }},
        {"masks cut short", [] {
             auto bytes = test::cursorResourceBytes(patterned(32, 32));
             bytes.pop_back();
             return bytes;
         }},
        {"header size past the end", [] {
             auto bytes = test::cursorResourceBytes(patterned(32, 32));
             // This header size is 0xFFFFFFFF; added to the 4 hotspot bytes in 32 bits it would
             // wrap round to 3 and seem to fit.
             bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;
             return bytes;
         }},
        {"height beyond the masks", [] {
             auto bytes = test::cursorResourceBytes(patterned(32, 32));
             // Together the two bytes turn the height of 64 into 0x7F0000FE, which is positive and
             // even. It therefore passes the sign and parity rules and can be refused just for
             // needing more mask data than there is.
             bytes[12 + 3] = 0x7F;
             bytes[12] = 0xFE;
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeWriter w;
        if (auto bytes = c.firstMember(); !bytes.empty()) w.addResource(kCursorType, 1, bytes);
        w.addCursor(2, good);
        // The bad member comes first, so group 100 succeeds by moving on to cursor 2. Its width of
        // 16 tells it apart from the 32 of the damaged one.
        w.addCursorGroup(100, {1, 2});
        w.addCursorGroup(101, {1});
        const PeResources res = parsed(w);
        const auto image = loadCursor(res, 100);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->pixels, good.pixels);
        // With no other member to fall back on, the group yields nothing.
        EXPECT_FALSE(loadCursor(res, 101));
    }
}

TEST(LoadCursor, DamagedGroups) {
    // Gives each case a fresh writer with a valid cursor 1, so a failed load can be put down to
    // the group bytes.
    const auto cursors = [] {
        PeWriter w;
        w.addCursor(1, patterned(8, 8));
        return w;
    };
    auto group = test::cursorGroupBytes({1});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool found;
    };
    const Case cases[] = {
        {"intact", group, true},
        {"five bytes", {group.begin(), group.begin() + 5}, false},
        {"no members", test::cursorGroupBytes({}), false},
        {"member cut short", {group.begin(), group.end() - 1}, false},
        {"count beyond the members", [&] {
             auto bytes = group;
             // The count sits at offset 4 of the 6-byte group header. It now claims nine members
             // where one is present, and that one must still be found.
             bytes[4] = 9;
             return bytes;
         }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeWriter w = cursors();
        w.addResource(kGroupType, 100, c.bytes);
        EXPECT_EQ(loadCursor(parsed(w), 100).has_value(), c.found);
    }
    EXPECT_FALSE(loadCursor(parsed(cursors()), 100));  // no such group
}

}  // namespace
}  // namespace qzt::cursor_image_test
