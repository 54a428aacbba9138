/*
 * Feeds cue sheet text to parseCue and compares the data track it returns: image path, mode text,
 * bytes per sector and the place where user data begins within a sector. A table drives the text
 * cases against a fixed folder name that need not exist. A second test writes a real sheet and
 * goes through parseCueFile, where the image path follows from the location of the sheet itself.
 */
#include "data/cue_sheet.h"

#include "kit/temp_dir.h"

#include <gtest/gtest.h>

namespace qzt::cue_sheet_test {
namespace {

TEST(CueSheet, FirstDataTrack) {
    const std::filesystem::path folder = "/cds";
    struct Case {
        const char* what;
        std::string text;
        // Doubles as the expected outcome: when it is empty, parseCue has to return nothing and
        // the fields below go unchecked.
        std::filesystem::path file;  // empty: no track
        std::string mode;
        // In a raw 2352-byte sector, 12 sync and 4 header bytes precede the data, so MODE1 gives
        // 16; MODE2 adds an 8-byte subheader, giving 24. Sectors of 2336 bytes lack sync and
        // header, which leaves 8.
        uint32_t sectorSize = 0, dataOffset = 0;
    } cases[] = {
        {"quoted name with blanks", "FILE \"Borkwin CD 1.bin\" BINARY\nTRACK 01 MODE1/2352\n",
         "/cds/Borkwin CD 1.bin", "MODE1/2352", 2352, 16},
        {"unquoted name", "FILE cd1.bin BINARY\n  TRACK 01 MODE2/2352\n", "/cds/cd1.bin", "MODE2/2352", 2352, 24},
        {"lower case, mode kept as written", "file cd.img binary\r\n  track 1 mode2/2336\r\n", "/cds/cd.img",
         "mode2/2336", 2336, 8},
        {"plain 2048-byte sectors", "FILE \"cd.iso\" BINARY\nTRACK 01 MODE1/2048\n", "/cds/cd.iso", "MODE1/2048",
         2048, 0},
        {"audio first, data second in the same file",
         "FILE \"mixed.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 MODE1/2352\n  INDEX 01 03:00:00\n",
         "/cds/mixed.bin", "MODE1/2352", 2352, 16},
        {"track before any file is ignored", "TRACK 01 MODE1/2352\nFILE a.bin BINARY\nTRACK 02 MODE2/2352\n",
         "/cds/a.bin", "MODE2/2352", 2352, 24},
        {"absolute name stands for itself", "FILE \"/elsewhere/x.bin\" BINARY\nTRACK 01 MODE1/2352\n",
         "/elsewhere/x.bin", "MODE1/2352", 2352, 16},
        {"one quote only: second word", "FILE \"odd.bin BINARY\nTRACK 01 MODE1/2352\n", "/cds/\"odd.bin",
         "MODE1/2352", 2352, 16},
        {"only audio", "FILE a.bin BINARY\nTRACK 01 AUDIO\n", {}, ""},
        {"unknown mode", "FILE a.bin BINARY\nTRACK 01 MODE1/2336\nTRACK 02 CDG\n", {}, ""},
        {"track without file", "TRACK 01 MODE1/2352\n", {}, ""},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<CueTrack> track = parseCue(c.text, folder);
        if (c.file.empty()) {
            EXPECT_FALSE(track) << c.what;
            // An empty optional must not reach the dereferences below.
            continue;
        }
        ASSERT_TRUE(track) << c.what;
        EXPECT_EQ(track->file, c.file) << c.what;
        EXPECT_EQ(track->mode, c.mode) << c.what;
        EXPECT_EQ(track->sectorSize, c.sectorSize) << c.what;
        EXPECT_EQ(track->dataOffset, c.dataOffset) << c.what;
    }
}

TEST(CueSheet, FileIsReadBesideTheSheet) {
    test::TempDir dir;
    const auto sheet = dir.write("sub/game.cue", "FILE \"game.bin\" BINARY\nTRACK 01 MODE1/2352\n");
    const std::optional<CueTrack> track = parseCueFile(sheet);
    ASSERT_TRUE(track);
    // The sheet lies in sub, so a name resolved against the temporary root would give a different
    // path.
    EXPECT_EQ(track->file, dir / "sub" / "game.bin");
    EXPECT_FALSE(parseCueFile(dir / "missing.cue"));
}

}  // namespace
}  // namespace qzt::cue_sheet_test
