/*
 * Checks how a file name and a location number turn into a path inside one of two file systems.
 * makeFileName completes the extension, setLocation rewrites the folder prefixes, and findFile or
 * findPath then tries the slots in order and returns the first hit as a file system and a path.
 * DataPaths is given pointers, so the in-memory file systems are declared before it and outlive
 * it.
 */
#include "data/data_paths.h"

#include "kit/memory_file_system.h"

#include <gtest/gtest.h>

namespace qzt::data_paths_test {
namespace {

using test::MemoryFileSystem;

TEST(MakeFileName, DecidesByPosition) {
    struct Case {
        std::string name, extension, result;
    } cases[] = {
        {"ABC.TCC", "WAV", "ABC.TCC"}, {"ABC", "WAV", "ABC.WAV"},     {".WAV", "WAV", ".WAV.WAV"},
        {"A.BC", "GER", "A.BC.GER"},   {"AB.CDEF", "A16", "AB.CDEF.A16"}, {"X.Y", "acs", "X.Y.acs"},
        {"", "hlp", ".hlp"},           {"LONGNAME.wa", "WAV", "LONGNAME.wa.WAV"},
    };
    for (const Case& c : cases) EXPECT_EQ(makeFileName(c.name, c.extension), c.result) << c.name;
}

// Slots 0 and 3 carry the same prefix and have to change together. The location number is padded
// to two digits, and 0 leads back to the menu folder, while slot 2 stays fixed.
TEST(DataPaths, SlotsAfterConstructionAndSetLocation) {
    MemoryFileSystem cd, common;
    DataPaths paths(&cd, &common);
    EXPECT_EQ(paths.dirs[0].prefix, "GAME/MENU/");
    EXPECT_EQ(paths.dirs[1].prefix, "");
    EXPECT_EQ(paths.dirs[2].prefix, "GAME/COMMONCD/");
    EXPECT_EQ(paths.dirs[3].prefix, "GAME/MENU/");
    EXPECT_EQ(paths.dirs[1].fs, &common);
    paths.setLocation(1);
    EXPECT_EQ(paths.dirs[0].prefix, "GAME/LOC01/");
    EXPECT_EQ(paths.dirs[3].prefix, "GAME/LOC01/");
    paths.setLocation(40);
    EXPECT_EQ(paths.dirs[0].prefix, "GAME/LOC40/");
    paths.setLocation(0);
    EXPECT_EQ(paths.dirs[0].prefix, "GAME/MENU/");
    EXPECT_EQ(paths.dirs[3].prefix, "GAME/MENU/");
    EXPECT_EQ(paths.dirs[2].prefix, "GAME/COMMONCD/");
}

TEST(DataPaths, SearchOrder) {
    MemoryFileSystem cd, common;
    cd.add("GAME/LOC07/BOTH.WAV", "loc");
    common.add("BOTH.WAV", "common");
    common.add("ONLY.GER", "c");
    cd.add("GAME/COMMONCD/ONLY.GER", "cd");
    cd.add("GAME/COMMONCD/SHARED.AVI", "s");
    DataPaths paths(&cd, &common);

    paths.setLocation(7);
    auto hit = paths.findFile("both", "wav");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->fs, &cd);
    // The path is the prefix plus the name as requested, so it keeps the lower case although the
    // file was added as BOTH.WAV.
    EXPECT_EQ(hit->path, "GAME/LOC07/both.wav");

    // Location 8 has no folder here, so the search falls through to slot 1.
    paths.setLocation(8);
    hit = paths.findFile("BOTH", "WAV");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->fs, &common);
    EXPECT_EQ(hit->path, "BOTH.WAV");

    hit = paths.findFile("only", "GER");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->fs, &common);  // the Common folder hides GAME/COMMONCD/

    hit = paths.findFile("SHARED.AVI", "WAV");  // own extension kept
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->path, "GAME/COMMONCD/SHARED.AVI");
    EXPECT_FALSE(paths.findFile("missing", "WAV"));
}

TEST(DataPaths, WithoutCommonFolder) {
    MemoryFileSystem cd;
    cd.add("GAME/COMMONCD/X.WAV", "x");
    DataPaths paths(&cd, nullptr);
    auto hit = paths.findPath("X.WAV");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->path, "GAME/COMMONCD/X.WAV");
    // A name found nowhere makes the search pass the slot without a file system, which must be
    // skipped.
    EXPECT_FALSE(paths.findPath("NOWHERE.WAV"));
}

TEST(DataPaths, EmptyNameFindsTheLocationFolder) {
    MemoryFileSystem cd;
    cd.addDir("GAME/MENU");
    DataPaths paths(&cd, nullptr);
    auto hit = paths.findPath("");
    ASSERT_TRUE(hit);
    // An empty name leaves just the prefix of slot 0, trailing slash included.
    EXPECT_EQ(hit->path, "GAME/MENU/");
}

}  // namespace
}  // namespace qzt::data_paths_test
