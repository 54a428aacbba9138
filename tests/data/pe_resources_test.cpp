// The executable reader against damaged and well-formed test executables: headers,
// section lookup, texts by address and the walk through the resource tree.
#include "data/pe_resources.h"

#include "kit/byte_writer.h"
#include "kit/pe_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace qzt::pe_resources_test {
namespace {

using test::PeFile;
using test::PeWriter;

constexpr uint32_t kCursorType = PeWriter::kCursorType;
constexpr uint32_t kGroupType = PeWriter::kCursorGroupType;
constexpr uint32_t kSubdirectory = PeWriter::kSubdirectory;

// Writes the value with its lowest byte first, as PE files store it: 0x90000 becomes 00 00 09 00.
// The at() call throws on a position outside the file, so a wrong offset in a test does not write
// past the buffer.
void patch32(PeFile& file, uint64_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file.bytes.at(at + i) = uint8_t(v >> (8 * i));
}

// Two entries of one type and one of another, so a lookup has a neighbour to confuse at both
// levels. The data of 7 and 9 is equally long, so the text has to tell them apart.
PeFile sample(bool pe32Plus = false) {
    PeWriter w;
    w.pe32Plus = pe32Plus;
    w.addResource(kCursorType, 7, test::bytesOf("seven"));
    w.addResource(kCursorType, 9, test::bytesOf("nine!"));
    w.addResource(kGroupType, 100, test::bytesOf("group"));
    return w.build();
}

std::string text(std::optional<std::span<const uint8_t>> bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(PeResources, Pe32AndPe32Plus) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        PeWriter w;
        w.pe32Plus = plus;
        w.addResource(kCursorType, 7, test::bytesOf("seven"));
        w.addResource(kGroupType, 100, test::bytesOf("group"));
        // The escape ends before the s, which is no hex digit. The text comes back as these same
        // bytes, without any conversion.
        const uint32_t question = w.addString("Spiel wirklich l\xF6schen?");
        const PeFile file = w.build();

        PeResources res;
        ASSERT_TRUE(res.parse(file.bytes));
        EXPECT_EQ(res.image, file.bytes);
        EXPECT_EQ(res.resourceRoot, file.resourceRoot);
        EXPECT_EQ(res.sections.size(), 2u);
        EXPECT_EQ(text(res.find(kCursorType, 7)), "seven");
        EXPECT_EQ(text(res.find(kGroupType, 100)), "group");
        // PE32+ has no 32-bit image base: its texts are asked for by relative address.
        EXPECT_EQ(res.imageBase, plus ? 0u : 0x400000u);
        // Texts are asked for by address, base plus relative address; with a base of 0 the two are
        // the same.
        EXPECT_EQ(res.stringAt(res.imageBase + question), "Spiel wirklich l\xF6schen?");
    }
}

TEST(PeResources, ParseRejects) {
    struct Case {
        const char* name;
        std::function<void(PeFile&)> damage;
        bool parses;
    };
    // The sizes are one byte short of a structure: 64 for the DOS header, 80 for two section
    // headers, 16 for the root directory. Offset 60 holds the position of the PE header, and the
    // section count starts 6 bytes into that header. The last case parses because the entries of
    // the root directory are not looked at until a lookup.
    const Case cases[] = {
        {"intact", [](PeFile&) {}, true},
        {"shorter than a DOS header", [](PeFile& f) { f.bytes.resize(63); }, false},
        {"no MZ", [](PeFile& f) { f.bytes[1] = 'X'; }, false},
        {"PE header offset past the end", [](PeFile& f) { patch32(f, 60, 0xFFFFFFF0u); }, false},
        {"signature PE\\0\\1", [](PeFile& f) { f.bytes[f.peHeader + 3] = 1; }, false},
        {"cut inside the data directories", [](PeFile& f) { f.bytes.resize(f.resourceDirectory + 7); }, false},
        {"cut inside the section table", [](PeFile& f) { f.bytes.resize(f.sectionTable + 79); }, false},
        {"section count beyond the table", [](PeFile& f) { f.bytes[f.peHeader + 6] = 0xFF; }, false},
        {"no resource table", [](PeFile& f) { patch32(f, f.resourceDirectory, 0); }, false},
        {"resource table in no section", [](PeFile& f) { patch32(f, f.resourceDirectory, 0x90000); }, false},
        {"cut inside the root directory", [](PeFile& f) { f.bytes.resize(f.resourceRoot + 15); }, false},
        {"cut right after the root directory", [](PeFile& f) { f.bytes.resize(f.resourceRoot + 16); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one damage does not carry over to the next.
        PeFile file = sample();
        c.damage(file);
        PeResources res;
        EXPECT_EQ(res.parse(file.bytes), c.parses);
    }
}

TEST(PeResources, ParseStartsAfresh) {
    PeResources res;
    ASSERT_TRUE(res.parse(sample(false).bytes));
    // The first file set a base of 0x400000, which must not outlast this second parse.
    ASSERT_TRUE(res.parse(sample(true).bytes));
    EXPECT_EQ(res.imageBase, 0u);
    EXPECT_EQ(res.sections.size(), 2u);
    EXPECT_FALSE(res.parse({}));
    // A failed parse also clears what the last good one had found.
    EXPECT_TRUE(res.sections.empty());
}

TEST(PeResources, OffsetThroughSections) {
    // .rdata holds 4 bytes at 0x1000 (raw size 0x200, file offset 0x400);
    // .rsrc starts at 0x2000 in the file at 0x200.
    PeWriter w;
    w.addString("abc");
    PeFile file = w.build();
    PeResources res;
    ASSERT_TRUE(res.parse(file.bytes));
    ASSERT_EQ(res.sections[0].fileOffset, 0x400u);
    ASSERT_EQ(res.sections[1].fileOffset, 0x200u);
    // The larger of the two sizes counts, whichever it is.
    patch32(file, file.sectionTable + 8, 0x800);
    PeResources wide;
    ASSERT_TRUE(wide.parse(file.bytes));

    struct Case {
        // A reference, so both parsed objects have to outlive the table.
        const PeResources& res;
        uint32_t rva;
        std::optional<uint64_t> expected;
    };
    const Case cases[] = {
        {res, 0x0FFF, std::nullopt},
        {res, 0x1000, 0x400},
        {res, 0x11FF, 0x5FF},  // past the virtual size, within the raw size
        {res, 0x1200, std::nullopt},
        {res, 0x2000, 0x200},
        {res, 0xFFFFFFFF, std::nullopt},
        {wide, 0x17FF, 0xBFF},  // past the end of the file: not checked here
        {wide, 0x1800, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.res.offset(c.rva), c.expected) << std::hex << c.rva;

    PeResources table;
    // Each entry gives start, size and file offset: 0x1080 is 0x80 into the first section, at 0x10
    // + 0x80 = 0x90. The third reaches past 2^32; if its end wrapped round, it would wrongly claim
    // address 0x10, which belongs to the fourth.
    table.sections = {{0x1000, 0x100, 0x10}, {0x1000, 0x200, 0x20}, {0xFFFFFF00u, 0x200, 0}, {0, 0x800, 0xFFFFFFFFu}};
    EXPECT_EQ(table.offset(0x1080), 0x90u);   // the first section that holds it
    EXPECT_EQ(table.offset(0x1180), 0x1A0u);
    EXPECT_EQ(table.offset(0xFFFFFFFFu), 0xFFu);
    EXPECT_EQ(table.offset(0x10), 0x10000000Fu);  // no wrap at the top of the address space
}

TEST(PeResources, StringAt) {
    PeWriter w;
    const uint32_t empty = w.addString("");
    const uint32_t last = w.addString("Ende ohne Null");
    PeFile file = w.build();
    PeResources res;
    ASSERT_TRUE(res.parse(file.bytes));
    EXPECT_EQ(res.stringAt(0x400000 + empty), "");
    EXPECT_EQ(res.stringAt(0x400000 + last + 5), "ohne Null");
    // The text has 14 characters and its zero is at 14, so 15 is the first byte behind it.
    EXPECT_EQ(res.stringAt(0x400000 + last + 15), "");  // the padding of the raw size
    EXPECT_FALSE(res.stringAt(last));                    // below the image base
    EXPECT_FALSE(res.stringAt(0x400000 + 0x90000));      // in no section

    // Cut without the terminating zero: the text runs to the end of the file;
    // an address of the section past the end of the file is an empty text.
    file.bytes.resize(*res.offset(last) + 4);
    ASSERT_TRUE(res.parse(file.bytes));
    EXPECT_EQ(res.stringAt(0x400000 + last), "Ende");
    EXPECT_EQ(res.stringAt(0x400000 + last + 4), "");
    EXPECT_EQ(res.stringAt(0x400000 + last + 100), "");
}

TEST(PeResources, Child) {
    const PeFile file = sample();
    PeResources res;
    ASSERT_TRUE(res.parse(file.bytes));
    const auto typeDirectory = res.child(res.resourceRoot, kCursorType);
    ASSERT_TRUE(typeDirectory);
    EXPECT_TRUE(*typeDirectory & kSubdirectory);  // the field as stored
    // Without an id the first entry is taken, which here is the cursor type.
    EXPECT_EQ(res.child(res.resourceRoot, std::nullopt), typeDirectory);
    // Offsets in the tree count from its root, and the top bit is a mark that has to be masked off
    // before adding.
    const uint64_t cursors = res.resourceRoot + (*typeDirectory & ~kSubdirectory);
    EXPECT_NE(res.child(cursors, 9), res.child(cursors, 7));
    EXPECT_FALSE(res.child(cursors, 8));
    // With 15 bytes left the 16 of a directory header do not fit. In the next line adding 16 to
    // the position would wrap round to 11 and seem to lie inside the file.
    EXPECT_FALSE(res.child(res.image.size() - 15, std::nullopt));
    EXPECT_FALSE(res.child(UINT64_MAX - 4, std::nullopt));
}

TEST(PeResources, FindThroughDamagedTrees) {
    const auto key7 = std::make_pair(kCursorType, 7u);
    const auto key9 = std::make_pair(kCursorType, 9u);
    struct Case {
        const char* name;
        std::function<void(PeFile&)> damage;
        std::string expected;
    };
    // The recorded positions are those of an entry's offset field. Four bytes before it the entry
    // starts with its id, and the directory header is the 16 bytes before that, with the count of
    // id entries in its last two. So subtracting 4 and 2 hits the count, and 4 and 16 the start of
    // the directory.
    const Case cases[] = {
        {"intact", [](PeFile&) {}, "seven"},
        {"type entry without a subdirectory",
         [](PeFile& f) { patch32(f, f.resourceRoot + 20, 16); }, "<none>"},
        {"language level without entries",
         [&](PeFile& f) { f.bytes[f.languageEntry[key7] - 4 - 2] = 0; }, "<none>"},
        {"language entry pointing past the end",
         [&](PeFile& f) { patch32(f, f.languageEntry[key7], kSubdirectory | 0x7FFFFFF0u); }, "<none>"},
        {"data entry past the end",
         [&](PeFile& f) { patch32(f, f.languageEntry[key7], 0x7FFFFFF0u); }, "<none>"},
        {"data in no section", [&](PeFile& f) { patch32(f, f.dataEntry[key7], 0x90000); }, "<none>"},
        {"data size past the end", [&](PeFile& f) { patch32(f, f.dataEntry[key7] + 4, 0xFFFFFFFFu); }, "<none>"},
        {"a second language level leads on",
         [&](PeFile& f) {
             const uint64_t nineLanguages = f.languageEntry[key9] - 4 - 16;
             // The entry of 7 now leads to the language directory of 9, one level deeper than
             // usual. The lookup follows it and ends at the other data.
             patch32(f, f.languageEntry[key7], kSubdirectory | uint32_t(nineLanguages - f.resourceRoot));
         },
         "nine!"},
        {"language entry looping back to the root",
         [&](PeFile& f) { patch32(f, f.languageEntry[key7], kSubdirectory); }, "<none>"},
        {"language directory naming itself",
         [&](PeFile& f) {
             const uint64_t languages = f.languageEntry[key7] - 4 - 16;
             patch32(f, f.languageEntry[key7], kSubdirectory | uint32_t(languages - f.resourceRoot));
         },
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeFile file = sample();
        c.damage(file);
        PeResources res;
        // Parsing stops at the root directory, so it accepts each of these files; the damage first
        // matters to find.
        ASSERT_TRUE(res.parse(file.bytes));
        EXPECT_EQ(text(res.find(kCursorType, 7)), c.expected);
    }

    PeResources res;
    // The file is a temporary and gone after this line, so the lookups below work on the copy that
    // parse has kept.
    ASSERT_TRUE(res.parse(sample().bytes));
    EXPECT_EQ(text(res.find(kCursorType, 9)), "nine!");
    // The id 100 exists, but under the group type: an id counts within its own type.
    EXPECT_EQ(text(res.find(kCursorType, 100)), "<none>");
    EXPECT_EQ(text(res.find(3, 7)), "<none>");
}

}  // namespace
}  // namespace qzt::pe_resources_test
