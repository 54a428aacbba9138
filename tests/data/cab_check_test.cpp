#include "data/cab_check.h"

#include "kit/byte_writer.h"
#include "kit/cab_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace qzt::cab_check_test {
namespace {

using test::CabField;

std::vector<uint8_t> sampleCabinet() {
    test::CabContents c;
    c.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    c.files = {test::cabFile("Borkwin.exe", 0, "MZ exe"), test::cabFile("A.TCC", 1, "picture")};
    return test::writeCabinetV5(c);
}

TEST(CabCheck, PassesWhatTheLibraryCanOpenSafely) {
    const std::vector<uint8_t> good = sampleCabinet();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a whole cabinet", good},
        {"no cabinet at all", test::bytesOf("MSCF garbage that is no InstallShield cabinet")},
        {"empty", {}},
        {"an empty cabinet", test::writeCabinetV5({})},
    };
    for (const Case& c : cases) {
        std::string reason = "unchanged";
        EXPECT_TRUE(checkCabinet(c.bytes, &reason)) << c.what << ": " << reason;
    }
}

TEST(CabCheck, RefusesCountsAndOffsetsPastTheFile) {
    const std::vector<uint8_t> good = sampleCabinet();
    const uint32_t far = static_cast<uint32_t>(good.size()) + 100;
    struct Case {
        const char* what;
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
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string reason;
        EXPECT_FALSE(checkCabinet(bytes, &reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

}  // namespace
}  // namespace qzt::cab_check_test
