// The Indeo 5 transparency plane, on packets built bit by bit by the test kit.
#include "media/indeo5_mask.h"

#include "kit/bit_writer.h"
#include "kit/indeo5_packet_writer.h"

#include <gtest/gtest.h>

#include <random>

namespace qzt::indeo5_mask_test {
namespace {

using test::BitWriter;
using test::Indeo5Packet;
using test::indeo5Code;
using test::indeo5Packet;
using test::indeo5RunsOf;

// Passes no frame size, so the picture's own size is accepted as it stands. Tests of the size
// check call the four-argument form themselves.
int decode(Indeo5Mask& decoder, const std::vector<uint8_t>& packet) {
    return decoder.decode(packet.data(), packet.size());
}

// Short codes for small runs, and all 256 symbols reachable.
const std::vector<uint8_t> kDescriptor = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Size index 15 makes the decoder take width and height from the header's own fields. Other
// indexes stand for fixed sizes, such as 1 for 320 x 240.
Indeo5Packet explicitSize(int width, int height) {
    Indeo5Packet p;
    p.gop.sizeIndex = 15;
    p.gop.width = width;
    p.gop.height = height;
    return p;
}

// A packet whose plane codes mask as runs.
Indeo5Packet withRuns(Indeo5Packet p, const std::vector<uint8_t>& mask, int width, int height, bool xorRows) {
    // The same xorRows must reach both the run maker and the plane header. If they disagreed, the
    // decoder would combine rows that were stored plain, or leave row differences unresolved.
    const auto runs = indeo5RunsOf(mask, width, height, xorRows);
    p.plane.xorRows = xorRows;
    // The default goes in only when neither descriptor is set. A test that sets codeDescriptor
    // alone wants symbols coded with that table but no descriptor in the packet, and a default
    // here would spoil that.
    if (p.plane.descriptor.empty() && p.plane.codeDescriptor.empty()) p.plane.descriptor = kDescriptor;
    p.plane.firstValue = runs.first;
    p.plane.symbols = runs.symbols;
    return p;
}

// Gives one long run of ones per row through the middle, with zeros on both sides. The half axes
// are width / 2.5 and height / 2.5: at 640 x 480 the middle row holds ones from x = 65 to 575,
// since |x - 320| must stay below 256.
std::vector<uint8_t> ellipse(int width, int height) {
    std::vector<uint8_t> mask(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.5), dy = (y - height / 2.0) / (height / 2.5);
            mask[size_t(y) * width + x] = dx * dx + dy * dy < 1.0;
        }
    return mask;
}

// The opposite of the ellipse: about one value in five is 1, so the runs are short and many. The
// caller's seed fixes the sequence, so a failure repeats on the next run.
std::vector<uint8_t> noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> mask(size_t(width) * height);
    for (auto& v : mask) v = random() % 5 == 0;  // short runs of both kinds
    return mask;
}

TEST(BitReader, ReadsFieldsLowestBitFirstAndZerosPastTheEnd) {
    // As one stream of 16 bits, lowest first, only bit 0 and bit 15 are set. Reading 1, 14 and 1
    // bits must therefore give 1, 0 and 1, with the middle field crossing the byte border.
    const uint8_t two[] = {0x01, 0x80};
    BitReader reader{two, sizeof two, 0};
    EXPECT_EQ(reader.get(1), 1u);
    EXPECT_EQ(reader.get(14), 0u);
    EXPECT_EQ(reader.get(1), 1u);
    EXPECT_EQ(reader.get(32), 0u);  // past the end

    // Fields of every width at every bit offset, across the fast 8-byte path
    // and the careful tail.
    BitWriter w;
    std::vector<std::pair<uint32_t, int>> fields;
    std::mt19937 random(7);
    for (int n = 1; n <= 32; ++n)
        for (int repeat = 0; repeat < 3; ++repeat) {
            // Width 32 needs its own mask because shifting a 32-bit 1 by 32 is undefined. The
            // value must fit its width, or the comparison after reading would fail on bits that
            // were never stored.
            const uint32_t v = static_cast<uint32_t>(random()) & (n == 32 ? 0xFFFFFFFFu : (1u << n) - 1);
            fields.push_back({v, n});
            w.put(v, n);
        }
    BitReader all{w.bytes.data(), w.bytes.size(), 0};
    // pos counts bits and has already moved past the field when a failure is reported, so
    // subtracting n gives the field's start. Widths 1 to 32, three times each, add up to 1584
    // bits, and the peek below begins right behind them.
    for (const auto& [value, n] : fields) ASSERT_EQ(all.get(n), value) << n << " bits at " << all.pos - n;
    EXPECT_EQ(all.peek(32), 0u);
}

TEST(Indeo5Mask, PacketsWithoutStartCodeOrGopGiveNoMask) {
    struct Case {
        const char* name;
        std::vector<uint8_t> packet;
    };
    // The first byte holds the start code in its low five bits and the frame type in the top
    // three. 0x3F is 11111 with type 1, 0xBF is 11111 with type 5, and 0x20 has type 1 but a start
    // code of 0.
    const Case cases[] = {
        {"empty", {}},
        {"0x20 fails the start code", {0x20, 0x00, 0x80, 0x00, 0x00, 0x00}},
        {"inter frame before any intra frame", {0x3F, 0x00, 0x80, 0x00, 0x00, 0x00}},
        {"frame type 5", {0xBF, 0x00, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        Indeo5Mask decoder;
        EXPECT_EQ(decode(decoder, c.packet), Indeo5Mask::kNoMask) << c.name;
    }
}

// An inter frame is judged by the GOP header of the last intra frame. With flag 0x08 clear the
// answer is kNoTransparency, a result distinct from kNoMask, and the inter frame repeats it. The
// second intra frame shows that a new GOP header replaces the old state.
TEST(Indeo5Mask, GopWithoutTransparencyGivesZeroUntilTheNextIntraFrame) {
    Indeo5Mask decoder;
    Indeo5Packet intra;
    intra.gop.flags = 0;
    EXPECT_EQ(decode(decoder, indeo5Packet(intra)), Indeo5Mask::kNoTransparency);
    Indeo5Packet inter;
    inter.frameType = 1;
    EXPECT_EQ(decode(decoder, indeo5Packet(inter)), Indeo5Mask::kNoTransparency);

    intra.gop.flags = 0x08;
    intra.plane.fill = true;
    EXPECT_EQ(decode(decoder, indeo5Packet(intra)), Indeo5Mask::kMask);
}

TEST(Indeo5Mask, FillBitGivesAUniformMaskWithoutACodeTable) {
    for (const bool value : {false, true}) {
        Indeo5Mask decoder;
        Indeo5Packet p;
        p.plane.fill = true;
        p.plane.value = value;
        ASSERT_EQ(decode(decoder, indeo5Packet(p)), Indeo5Mask::kMask);
        EXPECT_EQ(decoder.width, 640);
        EXPECT_EQ(decoder.height, 480);
        // A filled plane has no runs to decode, so buildCodes must not have been needed. The 640 x
        // 480 size comes from the packet's default size index.
        EXPECT_TRUE(decoder.codes.empty());
        EXPECT_EQ(decoder.mask, std::vector<uint8_t>(640 * 480, value));
    }
}

TEST(Indeo5Mask, CodeTableMatchesTheDescriptorsCodes) {
    // The descriptor is set and buildCodes called directly, without a packet, so this checks the
    // table alone. Symbol 1 is the bits 0 then 1 in reading order; with the first bit lowest that
    // is index 2, hence symbolAt[2] is 1.
    Indeo5Mask one;
    one.descriptor = {2};  // the last row has no zero bit: four codes of 2 bits, index read high bit first
    one.buildCodes();
    ASSERT_EQ(one.maxLen, 2);
    ASSERT_EQ(one.codes.size(), 4u);
    const uint8_t symbolAt[4] = {0, 2, 1, 3};  // table index = the bits in reading order, first bit lowest
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(one.codes[i].length, 2);
        EXPECT_EQ(one.codes[i].symbol, symbolAt[i]);
    }

    struct Case {
        std::vector<uint8_t> descriptor;
        int symbols;
        int maxLen;
    };
    // Each row value is a count of extra bits, after a prefix that grows with the row. For {0, 1,
    // 2} the rows have 1, 2 and 4 symbols with lengths 1, 3 and 4. In the nine-row case the first
    // eight rows number 255 symbols, so the last row adds just one, of 8 + 8 = 16 bits.
    const Case cases[] = {
        {{0, 1, 2}, 7, 4},
        {{3, 3, 3}, 24, 5},
        {{8}, 256, 8},
        {{8, 8}, 256, 9},               // numbering stops after the first row
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 256, 16},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 256, 22},
    };
    for (const Case& c : cases) {
        Indeo5Mask decoder;
        decoder.descriptor = c.descriptor;
        decoder.buildCodes();
        ASSERT_EQ(decoder.maxLen, c.maxLen) << c.descriptor.size() << " rows";
        ASSERT_EQ(decoder.codes.size(), size_t(1) << c.maxLen);
        size_t filled = 0;
        for (int s = 0; s < c.symbols; ++s) {
            const auto [bits, length] = indeo5Code(c.descriptor, s);
            // A code shorter than maxLen owns every index whose low bits equal it, because the
            // bits above belong to whatever follows in the stream. In {0, 1, 2} symbol 0 has
            // length 1 in a table of 16, so it fills 8 entries, every second one.
            for (size_t at = bits; at < decoder.codes.size(); at += size_t(1) << length) {
                ASSERT_EQ(decoder.codes[at].length, length) << "symbol " << s;
                ASSERT_EQ(decoder.codes[at].symbol, s);
            }
            filled += decoder.codes.size() >> length;
        }
        // Counting the used entries catches strays that the loop above cannot see. For {8, 8} the
        // 256 codes of 9 bits fill only half of the 512 entries, and the other half must keep
        // length 0.
        size_t nonEmpty = 0;
        for (const auto& code : decoder.codes) nonEmpty += code.length != 0;
        EXPECT_EQ(nonEmpty, filled) << "entries without a symbol stay empty";
    }
}

TEST(Indeo5Mask, RunsRebuildTheMask) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint8_t> mask;
        bool xorRows;
    };
    const Case cases[] = {
        {"ellipse", 640, 480, ellipse(640, 480), false},
        {"ellipse as row differences", 640, 480, ellipse(640, 480), true},
        {"noise in a row stride wider than the picture", 40, 3, noise(40, 3, 1), false},
        {"noise as row differences", 70, 9, noise(70, 9, 2), true},
    };
    for (const Case& c : cases) {
        Indeo5Mask decoder;
        // The 640-wide cases use the default size index, the others the explicit size fields. The
        // result is compared with a mask of exactly width x height values, so any padding of the
        // stored rows must be gone from it.
        Indeo5Packet p = c.width == 640 ? Indeo5Packet{} : explicitSize(c.width, c.height);
        ASSERT_EQ(decode(decoder, indeo5Packet(withRuns(p, c.mask, c.width, c.height, c.xorRows))), Indeo5Mask::kMask)
            << c.name;
        EXPECT_EQ(decoder.mask, c.mask) << c.name;
    }
}

// Checked against the video's frame size before the mask is allocated; only
// a picture of exactly that size gives a mask.
TEST(Indeo5Mask, PictureOfAnotherSizeThanTheVideoGivesNoMask) {
    struct Case {
        const char* name;
        Indeo5Packet packet;
        int frameWidth, frameHeight, result;
    };
    // At 8191 x 8191 the mask would take about 67 million bytes, so a size check made only after
    // allocation would show up in the capacity below.
    Indeo5Packet huge = explicitSize(8191, 8191);
    huge.plane.fill = true;
    Indeo5Packet quarter;
    quarter.gop.sizeIndex = 1;  // 320 x 240
    quarter.plane.fill = true;
    quarter.plane.value = true;
    const std::vector<uint8_t> small = noise(70, 9, 3);
    const Indeo5Packet runs = withRuns(explicitSize(70, 9), small, 70, 9, false);
    // The 70 x 10 case differs by a single row: a picture that would fit inside the frame is still
    // refused.
    const Case cases[] = {
        {"8191 x 8191 in a 640 x 480 video", huge, 640, 480, Indeo5Mask::kNoMask},
        {"320 x 240 in a 640 x 480 video", quarter, 640, 480, Indeo5Mask::kNoMask},
        {"70 x 9 runs in a 70 x 10 video", runs, 70, 10, Indeo5Mask::kNoMask},
        {"70 x 9 runs in a 70 x 9 video", runs, 70, 9, Indeo5Mask::kMask},
        {"320 x 240 in a 320 x 240 video", quarter, 320, 240, Indeo5Mask::kMask},
    };
    for (const Case& c : cases) {
        Indeo5Mask decoder;
        const std::vector<uint8_t> bytes = indeo5Packet(c.packet);
        EXPECT_EQ(decoder.decode(bytes.data(), bytes.size(), c.frameWidth, c.frameHeight), c.result) << c.name;
        if (c.result == Indeo5Mask::kNoMask) {
            // Capacity is tested rather than size, since a vector that was filled and then cleared
            // would have size 0 but still hold its memory.
            EXPECT_EQ(decoder.mask.capacity(), 0u) << c.name << ": no mask memory taken";
        } else {
            // The same mask as without the frame size.
            Indeo5Mask unchecked;
            ASSERT_EQ(decode(unchecked, bytes), Indeo5Mask::kMask) << c.name;
            EXPECT_EQ(decoder.mask, unchecked.mask) << c.name;
        }
    }
}

TEST(Indeo5Mask, SymbolZeroAddsLongRunsWithoutFlipping) {
    Indeo5Mask decoder;
    Indeo5Packet p = explicitSize(32, 20);  // 640 values
    p.plane.descriptor = kDescriptor;
    p.plane.firstValue = 1;
    // Symbol 0 adds 255 to the current run and keeps the value, while another symbol adds itself
    // and then flips it: 255 + 255 + 5 = 515. Of the final 200 zeros only 125 fit into the 640
    // values, and the surplus must be dropped without failing the packet.
    p.plane.symbols = {0, 0, 5, 200};  // 515 ones, then zeros overshooting the end
    ASSERT_EQ(decode(decoder, indeo5Packet(p)), Indeo5Mask::kMask);
    std::vector<uint8_t> expected(640, 0);
    std::fill(expected.begin(), expected.begin() + 515, 1);
    EXPECT_EQ(decoder.mask, expected);
}

// Each case adds or resizes something that lies before the plane's runs. A field skipped with the
// wrong length would shift every later bit, so comparing the whole mask also checks the header
// parsing.
TEST(Indeo5Mask, HeaderVariantsStillFindThePlane) {
    const int w = 48, h = 5;
    const auto mask = noise(w, h, 3);
    struct Case {
        const char* name;
        void (*change)(Indeo5Packet&);
    };
    const Case cases[] = {
        {"plain", [](Indeo5Packet&) {}},
        {"GOP header size", [](Indeo5Packet& p) { p.gop.withHeaderSize = true; }},
        {"band layout 1", [](Indeo5Packet& p) { p.gop.bandLayout = 1; }},
        {"band layout 2", [](Indeo5Packet& p) { p.gop.bandLayout = 2; }},
        {"band layout 6", [](Indeo5Packet& p) { p.gop.bandLayout = 6; }},
        {"band descriptions with extra bits", [](Indeo5Packet& p) { p.gop.bandDescriptions = {0x3F, 0x08}; }},
        {"transparency bits skip 24", [](Indeo5Packet& p) { p.gop.transparencyBits = 8; }},
        {"GOP extension words", [](Indeo5Packet& p) { p.gop.extensionWords = {1, 2, 3}; }},
        {"every picture header field", [](Indeo5Packet& p) { p.pictureFlags = 0xF1; }},
        {"colour bands with data", [](Indeo5Packet& p) { p.bandSizes = {4, 0, 37}; }},
        {"skipped plane words", [](Indeo5Packet& p) { p.plane.skippedWords = 3; }},
        {"value byte", [](Indeo5Packet& p) { p.plane.value = true; p.plane.valueByte = 17; }},
        {"value byte 255", [](Indeo5Packet& p) { p.plane.value = true; p.plane.valueByte = 255; }},
    };
    for (const Case& c : cases) {
        Indeo5Packet p = explicitSize(w, h);
        c.change(p);
        Indeo5Mask decoder;
        ASSERT_EQ(decode(decoder, indeo5Packet(withRuns(p, mask, w, h, false))), Indeo5Mask::kMask) << c.name;
        EXPECT_EQ(decoder.mask, mask) << c.name;
    }
}

TEST(Indeo5Mask, UnsupportedOrDamagedHeadersGiveNoMask) {
    struct Case {
        const char* name;
        void (*change)(Indeo5Packet&);
        // The packet must be at least this long, because the subtraction from its size is
        // unsigned. In the band case the cut leaves a band that still declares 1 << 20 bytes but
        // no longer has them.
        size_t trim = 0;  // bytes cut from the end
    };
    const Case cases[] = {
        {"GOP header size too large", [](Indeo5Packet& p) { p.gop.withHeaderSize = true; p.gop.headerSizeError = 1; }},
        {"GOP header size too small", [](Indeo5Packet& p) { p.gop.withHeaderSize = true; p.gop.headerSizeError = -1; }},
        {"GOP flag bit 5", [](Indeo5Packet& p) { p.gop.flags |= 0x20; }},
        {"GOP flag bit 6", [](Indeo5Packet& p) { p.gop.flags |= 0x40; }},
        {"band layout 3", [](Indeo5Packet& p) { p.gop.bandLayout = 3; }},
        {"size index 12", [](Indeo5Packet& p) { p.gop.sizeIndex = 12; }},
        {"explicit width 0", [](Indeo5Packet& p) { p.gop.width = 0; }},
        {"band description extra bits", [](Indeo5Packet& p) { p.gop.bandDescriptions = {0x08}; p.gop.bandExtra = 1; }},
        {"transparency bits 1", [](Indeo5Packet& p) { p.gop.transparencyBits = 1; }},
        {"no band sizes", [](Indeo5Packet& p) { p.pictureFlags = 0x00; }},
        {"band past the end", [](Indeo5Packet& p) { p.bandSizes = {0, 0, 1u << 20}; }, (1u << 20) - 64},
        {"descriptor row of 9 bits", [](Indeo5Packet& p) { p.plane.descriptor = {2, 9}; }},
        {"no descriptor ever", [](Indeo5Packet& p) { p.plane.codeDescriptor = p.plane.descriptor; p.plane.descriptor.clear(); }},
    };
    for (const Case& c : cases) {
        Indeo5Packet p = explicitSize(40, 3);
        p.plane.descriptor = kDescriptor;
        p = withRuns(p, noise(40, 3, 4), 40, 3, false);
        // The change comes after withRuns, so it alters a packet that is otherwise complete, and
        // the refusal can be put down to the altered fields. In the last case the symbols are
        // coded with a table that this fresh decoder was never given.
        c.change(p);
        Indeo5Mask decoder;
        std::vector<uint8_t> bytes = indeo5Packet(p);
        bytes.resize(bytes.size() - c.trim);
        EXPECT_EQ(decode(decoder, bytes), Indeo5Mask::kNoMask) << c.name;
    }
}

// A broken GOP header must also discard the good one before it. Otherwise the inter frame would be
// decoded against a header that no longer belongs to its group. The next intact intra frame brings
// masks back, for the inter frames after it too.
TEST(Indeo5Mask, FailedGopHeaderSilencesFollowingInterFrames) {
    Indeo5Mask decoder;
    Indeo5Packet intra;
    intra.plane.fill = true;
    ASSERT_EQ(decode(decoder, indeo5Packet(intra)), Indeo5Mask::kMask);
    Indeo5Packet broken = intra;
    broken.gop.bandLayout = 3;
    EXPECT_EQ(decode(decoder, indeo5Packet(broken)), Indeo5Mask::kNoMask);
    Indeo5Packet inter = intra;
    inter.frameType = 2;
    EXPECT_EQ(decode(decoder, indeo5Packet(inter)), Indeo5Mask::kNoMask);
    EXPECT_EQ(decode(decoder, indeo5Packet(intra)), Indeo5Mask::kMask);
    EXPECT_EQ(decode(decoder, indeo5Packet(inter)), Indeo5Mask::kMask);
}

TEST(Indeo5Mask, DescriptorStaysUntilAPacketBringsANewOne) {
    const int w = 40, h = 3;
    Indeo5Mask decoder;
    Indeo5Packet intra = explicitSize(w, h);
    intra.plane.descriptor = {8};
    ASSERT_EQ(decode(decoder, indeo5Packet(withRuns(intra, noise(w, h, 5), w, h, false))), Indeo5Mask::kMask);

    // This packet carries no descriptor; codeDescriptor only tells the writer which codes to use.
    // The decoder can read the runs only if it kept {8} from the intra frame, and the new seed
    // makes a leftover first mask fail the comparison.
    Indeo5Packet inter = intra;
    inter.frameType = 1;
    inter.plane.descriptor.clear();
    inter.plane.codeDescriptor = {8};
    const auto second = noise(w, h, 6);
    ASSERT_EQ(decode(decoder, indeo5Packet(withRuns(inter, second, w, h, false))), Indeo5Mask::kMask);
    EXPECT_EQ(decoder.mask, second);

    // Now the packet sends a different descriptor, and its symbols are coded with it. Decoding
    // them needs a rebuilt table, as the codes of {8} do not match.
    inter.plane.descriptor = kDescriptor;
    inter.plane.codeDescriptor.clear();
    ASSERT_EQ(decode(decoder, indeo5Packet(withRuns(inter, second, w, h, false))), Indeo5Mask::kMask);
    EXPECT_EQ(decoder.descriptor, kDescriptor);
    EXPECT_EQ(decoder.mask, second);
}

TEST(Indeo5Mask, CutPacketsNeverReadOutside) {
    Indeo5Packet p = explicitSize(64, 8);
    // Without padding the packet ends with the data the plane needs. Trailing filler could be cut
    // off and still leave a decodable packet, which would break the expectation in the loop.
    p.padding = 0;
    const auto full = indeo5Packet(withRuns(p, noise(64, 8, 8), 64, 8, true));
    for (size_t size = 0; size < full.size(); ++size) {
        Indeo5Mask decoder;
        // A copy of exactly that size, so the sanitizer sees any read past it.
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        // BitReader returns zeros past the end, so a cut plane could pass for valid symbols. The
        // decoder has to notice that the data ran out and refuse, even when just the last byte is
        // gone.
        EXPECT_EQ(decode(decoder, cut), Indeo5Mask::kNoMask) << size << " of " << full.size() << " bytes";
    }
    Indeo5Mask decoder;
    EXPECT_EQ(decode(decoder, full), Indeo5Mask::kMask);
}

}  // namespace
}  // namespace qzt::indeo5_mask_test
