/*
 * Builds small cabinets in memory, damages chosen fields and expects the cabinet check to accept
 * or refuse them with an exact German reason. The contents come from sampleContents or
 * linkedFiles, a writer turns them into bytes of one layout, and checkBoth runs the memory check
 * and the file check on those bytes. Comparing the reason as well as the verdict shows that a
 * cabinet was refused for the intended damage and not for a side effect of it. Where tests share a
 * valid cabinet, each case works on its own copy, so damages do not add up.
 */
#include "data/cab_check.h"

#include "kit/byte_writer.h"
#include "kit/cab_writer.h"
#include "kit/fuzz_regressions.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace qzt::cab_check_test {
namespace {

using test::CabField;

// Two directories and two files, and expected messages depend on those counts: the file table
// holds both kinds, hence "4 Einträgen". Adding an entry here changes the numbers in
// RefusesCountsAndOffsetsPastTheFile.
test::CabContents sampleContents() {
    test::CabContents c;
    c.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    c.files = {test::cabFile("Borkwin.exe", 0, "MZ exe"), test::cabFile("A.TCC", 1, "picture")};
    return c;
}

std::vector<uint8_t> sampleCabinet() { return test::writeCabinetV5(sampleContents()); }

// With a component of two file groups, as an installer's cabinet has them.
test::CabContents installerContents() {
    // The component refers to its file groups by name, so the texts in both lists have to agree.
    test::CabContents c = sampleContents();
    c.fileGroups = {{"Programmdateien", 0, 0}, {"Gemeinsame Dateien", 1, 1}};
    c.components = {{"Spiel", {"Programmdateien", "Gemeinsame Dateien"}}};
    return c;
}

// The layouts libunshield reads: version 5, and the newer one, which it also
// takes for the versions before 5.
struct Layout {
    // Goes into the failure message, to tell which layout a shared case failed in.
    const char* what;
    std::function<std::vector<uint8_t>(const test::CabContents&)> write;
};
const Layout kVersion5 = {"version 5", [](const auto& c) { return test::writeCabinetV5(c); }};
const Layout kVersion6 = {"version 6", [](const auto& c) { return test::writeCabinetV6(c); }};
// Uses the version 6 writer with another version number, so it covers how the check picks the
// layout for an older version.
const Layout kVersion4 = {"version 4.159",
                          [](const auto& c) { return test::writeCabinetV6(c, test::kCabVersion4_159); }};

// A chain of files each linked to the one before.
test::CabContents linkedFiles(uint32_t count) {
    test::CabContents c = sampleContents();
    c.files.clear();
    // The sample's directories stay, because the new files lie in directory 0.
    for (uint32_t i = 0; i < count; ++i) {
        c.files.push_back(test::cabFile("F" + std::to_string(i) + ".TXT", 0, "same"));
        // File 0 starts the chain without a link; for it, i - 1 would wrap around to 0xFFFFFFFF.
        if (i > 0) c.files.back().linkPrevious = i - 1;
    }
    return c;
}

// The check of the bytes in memory, and of the same bytes as the install
// reads them from its copy on disk: both must come to one verdict, with one
// reason.
bool checkBoth(const std::vector<uint8_t>& bytes, std::string* reason) {
    // A fresh folder for each call, removed with the object, so no copy is left for the next case.
    test::TempDir dir;
    const std::filesystem::path copy = dir.write("DATA1.CAB", bytes);
    // Both checks start with the same text in their reason, so the comparison below also holds
    // when they leave it untouched on success.
    std::string fromFile = *reason;
    const std::optional<uint64_t> header = checkCabinetFile(copy, &fromFile);
    const bool passed = checkCabinet(bytes, reason);
    // An expectation and not an assertion, so the function still returns its verdict and the
    // caller can report which case it was.
    EXPECT_EQ(header.has_value(), passed) << *reason;
    EXPECT_EQ(fromFile, *reason);
    // A cabinet that passes also yields a header length, which can never exceed the bytes there
    // are.
    if (header) {
        EXPECT_LE(*header, bytes.size());
    }
    return passed;
}

// Passing means that nothing in the bytes is refused here, not that they form a cabinet: garbage
// and empty input pass too, and are left for the library to turn down when it opens them. A real
// cabinet cut to 12 bytes is refused in the next test.
TEST(CabCheck, PassesWhatTheLibraryCanOpenSafely) {
    const std::vector<uint8_t> good = sampleCabinet();
    test::CabContents linkedPastTheCount = sampleContents();
    // The files are numbered 0 and 1, so 2 is the first number past the count.
    linkedPastTheCount.files[1].linkPrevious = 2;
    test::CabContents loopOfUnsavedFiles = linkedFiles(3);
    // File 0 now links to 2, 2 to 1 and 1 to 0. Without the invalid mark on file 1 this would be
    // an endless loop; with it the cabinet has to pass.
    loopOfUnsavedFiles.files[0].linkPrevious = 2;
    loopOfUnsavedFiles.files[1].invalid = true;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a whole cabinet", good},
        {"no cabinet at all", test::bytesOf("MSCF garbage that is no InstallShield cabinet")},
        {"empty", {}},
        {"an empty cabinet", test::writeCabinetV5({})},
        {"an installer's cabinet", kVersion5.write(installerContents())},
        {"an installer's cabinet of version 6", kVersion6.write(installerContents())},
        {"an installer's cabinet of version 4.159", kVersion4.write(installerContents())},
        {"an empty cabinet of version 6", kVersion6.write({})},
        {"links through 256 files", kVersion6.write(linkedFiles(257))},
        {"a link past the file count", kVersion6.write(linkedPastTheCount)},
        {"a loop of links broken by an invalid file", kVersion6.write(loopOfUnsavedFiles)},
    };
    for (const Case& c : cases) {
        // A starting text that no check produces, so a message printed on failure shows whether a
        // reason was set at all.
        std::string reason = "unchanged";
        EXPECT_TRUE(checkBoth(c.bytes, &reason)) << c.what << ": " << reason;
    }
}

TEST(CabCheck, RefusesCountsAndOffsetsPastTheFile) {
    const std::vector<uint8_t> good = sampleCabinet();
    // Past the end by a margin, yet small enough that the offset itself does not overflow 32 bits.
    const uint32_t far = static_cast<uint32_t>(good.size()) + 100;
    struct Case {
        const char* what;
        // Changes the copy in place; it may also shorten it or append to it.
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"header cut short", [](auto& b) { b.resize(12); }, "Kopf von DATA1.CAB unvollständig"},
        {"unknown version", [](auto& b) { test::setCabField(b, CabField::Version, 0x7F000000); },
         "unbekannte Version 7F000000"},
        {"names in UTF-16", [](auto& b) { test::setCabField(b, CabField::Version, 0x04015000); },
         "Version 204 mit Unicode-Namen nicht unterstützt"},
        {"descriptor past the end", [far](auto& b) { test::setCabField(b, CabField::DescriptorOffset, far); },
         "Verzeichnis liegt außerhalb der Datei"},
        {"0x7FFFFFFF files", [](auto& b) { test::setCabField(b, CabField::FileCount, 0x7FFFFFFF); },
         "Dateitabelle mit 2147483649 Einträgen reicht über das Dateiende"},
        {"35,000 files", [](auto& b) { test::setCabField(b, CabField::FileCount, 35000); },
         "Dateitabelle mit 35002 Einträgen reicht über das Dateiende"},
        {"both counts at their limit",
         [](auto& b) {
             // The file table's length is the sum of both counts. Here that is 2 * 4294967295 =
             // 8589934590, which needs 64 bits; in 32 bits it would wrap to 4294967294. In the
             // same way 35000 files and the 2 directories make the 35002 of the case above.
             test::setCabField(b, CabField::FileCount, 0xFFFFFFFF);
             test::setCabField(b, CabField::DirectoryCount, 0xFFFFFFFF);
         },
         "Dateitabelle mit 8589934590 Einträgen reicht über das Dateiende"},
        {"file table past the end", [far](auto& b) { test::setCabField(b, CabField::FileTableOffset, far); },
         "Dateitabelle mit 4 Einträgen reicht über das Dateiende"},
        {"directory name past the end", [far](auto& b) { test::setCabField(b, CabField::FirstDirectoryName, far); },
         "Name von Ordner 0 reicht über das Dateiende"},
        {"directory name without its end",
         [](auto& b) {
             test::setCabField(b, CabField::FirstDirectoryName, static_cast<uint32_t>(b.size()) - 0x500 - 1);
             // With a letter as the last byte, a name read up to there finds no closing zero
             // before the data ends.
             b.back() = 'x';
         },
         "Name von Ordner 0 reicht über das Dateiende"},
        {"file entry past the end", [far](auto& b) { test::setCabField(b, CabField::FirstFileEntry, far); },
         "Eintrag von Datei 0 reicht über das Dateiende"},
        {"file name past the end", [far](auto& b) { test::setCabField(b, CabField::FirstFileName, far); },
         "Name von Datei 0 reicht über das Dateiende"},
        {"file group list past the end", [far](auto& b) { test::setCabField(b, CabField::FirstFileGroupList, far); },
         "Liste der Dateigruppen reicht über das Dateiende"},
        {"component list past the end", [far](auto& b) { test::setCabField(b, CabField::FirstComponentList, far); },
         "Liste der Komponenten reicht über das Dateiende"},
        {"file group list in a loop",
         [](auto& b) { test::addCabListNode(b, test::CabList::FileGroups, test::kCabZeroEntry, true); },
         "Liste der Dateigruppen läuft im Kreis"},
        {"component list in a loop",
         [](auto& b) { test::addCabListNode(b, test::CabList::Components, test::kCabZeroEntry, true); },
         "Liste der Komponenten läuft im Kreis"},
        {"component without its entry",
         [](auto& b) { test::addCabListNode(b, test::CabList::Components, 0, false); },
         "Liste der Komponenten nennt keinen Eintrag"},
        {"file group without its entry",
         [](auto& b) { test::addCabListNode(b, test::CabList::FileGroups, 0, false); },
         "Liste der Dateigruppen nennt keinen Eintrag"},
    };
    for (const Case& c : cases) {
        // Starts again from the undamaged cabinet, so exactly one damage is tested at a time.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string reason;
        EXPECT_FALSE(checkBoth(bytes, &reason)) << c.what;
        // The exact text matters, since a damaged offset could also be refused by a later or an
        // earlier step.
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

// Where the library finds a component's file groups and a file's entry
// depends on the layout: each damage in each of them.
TEST(CabCheck, RefusesListEntriesAndFilesPastTheFileInEveryLayout) {
    struct Case {
        const char* what;
        CabField field;
        // The layouts give cabinets of different sizes, so the position past the end is worked out
        // for each cabinet and not stored in the table.
        std::optional<uint32_t> value;  // none: past the end
        const char* reason;
    };
    // Stands for "past the end" in the table, to set it apart from a real value such as 72 or 0.
    constexpr std::nullopt_t kFar = std::nullopt;
    const Case cases[] = {
        {"component entry past the end", CabField::FirstComponentEntry, kFar,
         "Eintrag der Komponenten reicht über das Dateiende"},
        {"file group entry past the end", CabField::FirstFileGroupEntry, kFar,
         "Eintrag der Dateigruppen reicht über das Dateiende"},
        {"72 file groups", CabField::ComponentGroupCount, 72, "Komponente mit 72 Dateigruppen"},
        {"file group table past the end", CabField::ComponentGroupTable, kFar,
         "Dateigruppen einer Komponente reichen über das Dateiende"},
        {"no file group table", CabField::ComponentGroupTable, 0,
         "Dateigruppen einer Komponente reichen über das Dateiende"},
        {"file group name past the end", CabField::FirstComponentGroupName, kFar,
         "Dateigruppen einer Komponente reichen über das Dateiende"},
        {"file entry past the end", CabField::FirstFileEntry, kFar, "Eintrag von Datei 0 reicht über das Dateiende"},
        {"file name past the end", CabField::FirstFileName, kFar, "Name von Datei 0 reicht über das Dateiende"},
    };
    for (const Layout& layout : {kVersion5, kVersion6, kVersion4}) {
        const std::vector<uint8_t> good = layout.write(installerContents());
        for (const Case& c : cases) {
            std::vector<uint8_t> bytes = good;
            // An explicit 0 is kept as a value: value_or replaces only an absent one, so the case
            // without a file group table really writes 0.
            test::setCabField(bytes, c.field, c.value.value_or(static_cast<uint32_t>(good.size()) + 100));
            std::string reason;
            EXPECT_FALSE(checkBoth(bytes, &reason)) << layout.what << ", " << c.what;
            EXPECT_EQ(reason, c.reason) << layout.what << ", " << c.what;
        }
    }
}

// Saving a linked file, the library saves the one it is linked to, one call
// deeper each time.
TEST(CabCheck, RefusesLinksBetweenFilesWithoutEnd) {
    test::CabContents self = linkedFiles(2);
    // File 0 points to itself; file 1 still links to file 0 from the chain.
    self.files[0].linkPrevious = 0;
    test::CabContents pair = linkedFiles(2);
    // The chain already links file 1 to file 0, so this closes a loop of two.
    pair.files[0].linkPrevious = 1;
    test::CabContents loopFurtherOn = linkedFiles(3);
    // Leads from 0 to 1, then between 1 and 2 for ever. File 0 is not part of the loop, so
    // watching for a return to the starting file would not find it.
    loopFurtherOn.files[0].linkPrevious = 1;
    loopFurtherOn.files[1].linkPrevious = 2;
    struct Case {
        const char* what;
        test::CabContents contents;
        const char* reason;
    } cases[] = {
        {"a file linked to itself", self, "Verweise von Datei 0 laufen im Kreis"},
        {"two files linked to each other", pair, "Verweise von Datei 0 laufen im Kreis"},
        {"a loop behind the first link", loopFurtherOn, "Verweise von Datei 0 laufen im Kreis"},
        {"links through 257 files", linkedFiles(258), "Verweise von Datei 257 führen über mehr als 256 Dateien"},
    };
    // In the case with 258 files, file 257 has 257 files before it, one more than allowed. The
    // chain of 257 in the passing test ends at file 256 with exactly 256 before it, so the two
    // cases enclose the limit.
    for (const Layout& layout : {kVersion6, kVersion4}) {
        for (const Case& c : cases) {
            std::string reason;
            EXPECT_FALSE(checkBoth(layout.write(c.contents), &reason)) << layout.what << ", " << c.what;
            EXPECT_EQ(reason, c.reason) << layout.what << ", " << c.what;
        }
    }
}

}  // namespace
}  // namespace qzt::cab_check_test
