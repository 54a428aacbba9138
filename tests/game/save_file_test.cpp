// The bytes of a saved game: the layout at its offsets, the round trip, what a
// file cut short leaves of the old values, and the header of the slot list.
#include "game/save_file.h"

#include "kit/save_writer.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qzt::save_file_test {
namespace {

SaveFile sample() {
    SaveFile f;
    copySaveName(f.name, "Vor der H\xF6hle");
    f.prevLocation = 10;
    f.from = 37;
    f.location = 11;
    f.scene = 38;
    f.heroX = 321;
    f.heroY = -4;
    f.heroDir = 5;
    f.items[3] = f.items[99] = 1;
    f.state[38] = 12345;
    f.state[4000 + 103] = -1;
    f.state[4163] = 7;
    return f;
}

test::SaveFields sampleFields() { return test::sampleSaveFields(); }

TEST(SaveFile, LayoutMatchesTheFieldOffsets) {
    const std::vector<uint8_t> bytes = encodeSave(sample());
    ASSERT_EQ(bytes.size(), 17122u);
    EXPECT_EQ(bytes, test::saveFileBytes(sampleFields()));
    EXPECT_EQ(bytes[kSaveStateSizeAt], 0x10);  // 16656 = 0x4110
    EXPECT_EQ(bytes[kSaveStateSizeAt + 1], 0x41);
}

TEST(SaveFile, RoundTripKeepsEveryField) {
    const SaveFile written = sample();
    SaveFile read;
    read.version = 0;
    read.heroX = 99;
    std::string error;
    ASSERT_TRUE(decodeSave(encodeSave(written), read, &error)) << error;
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(std::tie(read.prevLocation, read.from, read.location, read.scene),
              std::tie(written.prevLocation, written.from, written.location, written.scene));
    EXPECT_EQ(std::tie(read.heroX, read.heroY, read.heroDir), std::tie(written.heroX, written.heroY, written.heroDir));
    EXPECT_EQ(read.items, written.items);
    EXPECT_EQ(read.stateSize, 16656);
    EXPECT_EQ(read.state, written.state);
}

// What is left of the old values when the file ends at `length`.
TEST(SaveFile, FileCutShortKeepsWhatItDoesNotHold) {
    constexpr int32_t kOldLocation = 0x12340005, kOldState = 0x7FFF0309;
    struct Case {
        size_t length;
        bool loads;
        int32_t location;  // new 11
        int32_t heroDir;   // old 2, new 5
        int32_t item3;     // 0 once the items are due, 1 when read
        int32_t state38;   // new 12345 = 0x3039
    };
    const Case cases[] = {
        {0, false, kOldLocation, 2, 1, kOldState},
        {3, false, kOldLocation, 2, 1, kOldState},
        {4, true, kOldLocation, 2, 0, kOldState},   // only the version: the items are emptied all the same
        {20, true, kOldLocation, 2, 0, kOldState},  // inside the name
        {44, true, 0x1234000B, 2, 0, kOldState},    // two bytes of the location over the old ones
        {46, true, 11, 2, 0, kOldState},
        {62, true, 11, 5, 0, kOldState},            // cut after the hero, before the items
        {462, true, 11, 5, 1, kOldState},           // after the items: state size 0, state unchanged
        {466, true, 11, 5, 1, kOldState},
        {466 + 38 * 4 + 2, true, 11, 5, 1, 0x7FFF3039},
        {17122, true, 11, 5, 1, 12345},
    };
    const std::vector<uint8_t> full = encodeSave(sample());
    for (const Case& c : cases) {
        SaveFile f;
        f.version = 1;  // a version cut short is not judged by the old value
        f.location = kOldLocation;
        f.heroDir = 2;
        f.items[3] = 1;
        f.state[38] = kOldState;
        std::string error;
        const bool loaded = decodeSave(std::span(full).first(c.length), f, &error);
        EXPECT_EQ(loaded, c.loads) << c.length;
        EXPECT_EQ(loaded, error.empty()) << c.length;
        EXPECT_EQ(f.location, c.location) << c.length;
        EXPECT_EQ(f.heroDir, c.heroDir) << c.length;
        EXPECT_EQ(f.items[3], c.item3) << c.length;
        EXPECT_EQ(f.state[38], c.state38) << c.length;
    }
    SaveFile name;
    copySaveName(name.name, "ALTER NAME");
    ASSERT_TRUE(decodeSave(std::span(full).first(8), name, nullptr));
    EXPECT_EQ(saveName(name.name), "Vor R NAME");
}

TEST(SaveFile, StateSizeBoundsTheStateRead) {
    struct Case {
        int32_t stateSize;
        int32_t first, second;  // entries 0 and 1 after reading over 70 and 0x00500050
    };
    const Case cases[] = {
        {-4, 70, 0x00500050}, {0, 70, 0x00500050}, {4, 1, 0x00500050},
        {6, 1, 0x00500002},   {8, 1, 2},            {1 << 30, 1, 2},
    };
    for (const Case& c : cases) {
        test::SaveFields fields;
        fields.stateSize = c.stateSize;
        fields.state = {{0, 1}, {1, 2}};
        SaveFile f;
        f.state[0] = 70;
        f.state[1] = 0x00500050;
        ASSERT_TRUE(decodeSave(test::saveFileBytes(fields), f, nullptr));
        EXPECT_EQ(f.state[0], c.first) << c.stateSize;
        EXPECT_EQ(f.state[1], c.second) << c.stateSize;
    }
}

TEST(SaveFile, OtherVersionIsRefusedWithAReason) {
    test::SaveFields fields;
    fields.version = 2;
    fields.location = 11;
    SaveFile f;
    std::string error;
    EXPECT_FALSE(decodeSave(test::saveFileBytes(fields), f, &error));
    EXPECT_EQ(error, "Spielstand-Version 2 statt 1");
    EXPECT_EQ(f.location, 0);
}

TEST(SaveFile, HeaderReadsVersionAndNameAsFarAsTheyExist) {
    const std::vector<uint8_t> full = test::saveFileBytes(sampleFields());
    struct Case {
        size_t length;
        bool versionRead;
        int nameLength;
    };
    for (const Case& c : {Case{0, false, 0}, Case{3, false, 0}, Case{4, true, 0}, Case{9, true, 5},
                          Case{34, true, 30}, Case{17122, true, 30}}) {
        const SaveHeader h = readSaveHeader(std::span(full).first(c.length));
        EXPECT_EQ(h.versionRead, c.versionRead) << c.length;
        EXPECT_EQ(h.nameLength, c.nameLength) << c.length;
        EXPECT_EQ(h.version, c.length >= 1 ? 1 : 0) << c.length;  // the bytes there count, read or not
    }
    test::TempDir dir;
    EXPECT_FALSE(readSaveHeader(dir / "fehlt.qzt"));
    const auto header = readSaveHeader(dir.write("SaveGame00.qzt", std::span(full).first(20)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->nameLength, 16);
    EXPECT_EQ(std::string(header->name.data(), 13), "Vor der H\xF6hle");
}

TEST(SaveFile, NamesFillOnlyTheNameField) {
    std::array<char, kSaveNameBytes> name;
    name.fill('#');
    copySaveName(name, std::string(40, 'x'));
    EXPECT_EQ(name[28], 'x');
    EXPECT_EQ(name[29], '\0');
    EXPECT_EQ(saveName(name), std::string(29, 'x'));
    copySaveName(name, "AutoSaveGame");
    EXPECT_EQ(saveName(name), "AutoSaveGame");
    EXPECT_EQ(name[13], 'x');  // the rest is not touched
    name.fill('y');
    EXPECT_EQ(saveName(name), std::string(30, 'y'));
}

}  // namespace
}  // namespace qzt::save_file_test
