/*
 * Builds CD images in memory or with xorriso, opens them through IsoFileSystem or a Vfs mount, and
 * compares names and contents with what went in. The first tests use hand-made images, where
 * single records can be damaged or moved past the end, to fix how lookups, directory walks and
 * bounds behave. Later ones wrap the same image as BIN tracks with a CUE sheet, which must read no
 * differently. The fixture at the end holds a small CD as a folder, makes images from it and takes
 * the folder view as the reference.
 */
#include "data/iso_file_system.h"

#include "data/cab_install.h"
#include "kit/bin_cue_writer.h"
#include "kit/byte_writer.h"
#include "kit/cab_writer.h"
#include "kit/iso_writer.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <thread>

namespace qzt::iso_file_system_test {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::isoDir;
using test::isoFile;
using test::IsoNode;
using test::TempDir;

using Names = std::vector<std::string>;

// A failed open is reported here with its reason but does not end the test, so callers assert the
// pointer before they use it. The image file lies in dir, which the tests declare first so that it
// outlives the returned object.
std::unique_ptr<IsoFileSystem> openImage(const TempDir& dir, const std::vector<uint8_t>& image,
                                         const char* name = "cd.iso") {
    std::string error;
    auto iso = IsoFileSystem::open(dir.write(name, image), &error);
    EXPECT_TRUE(iso) << error;
    return iso;
}

// The marker keeps a missing file apart from an empty one, which gives an empty string.
std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

// A file of more than one sector whose bytes show misplaced sectors.
std::string patterned(size_t size) {
    std::string s(size, '\0');
    // The sector number is added so that sectors do not look alike: the first letter moves on by
    // 2049 % 26 = 21 from one sector to the next. Sector 0 starts with A, sector 1 with V, and the
    // letters repeat only after 26 sectors.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + (i / 2048 + i) % 26);
    return s;
}

// The names are stored as on a primary volume, with a version number and, for README, a bare
// trailing point. BIG.TCC fills two sectors and 904 bytes of a third, so reading it takes more
// than one sector.
IsoNode smallCd() {
    return isoDir("", {isoDir("GAME", {isoDir("LOC01", {isoFile("7A.SZN;1", "scene"),
                                                        isoFile("BIG.TCC;1", patterned(5000))}),
                                       isoFile("README.;1", "readme")}),
                       isoFile("AUTORUN.INF;1", "[autorun]")});
}

TEST(IsoFileSystem, PathsResolveLikeFolders) {
    TempDir dir;
    auto iso = openImage(dir, test::writeIsoImage(smallCd()));
    ASSERT_TRUE(iso);
    // Either slash, doubled or leading slashes, a single point as a step and letters of either
    // case all lead to the same file.
    for (const char* name : {"GAME/LOC01/7A.SZN", "game\\loc01\\7a.szn", "/Game//Loc01/./7A.szn"})
        EXPECT_EQ(text(iso->read(name)), "scene") << name;
    EXPECT_EQ(text(iso->read("GAME/LOC01/BIG.TCC")), patterned(5000));
    EXPECT_EQ(text(iso->read("game/readme")), "readme");

    // The empty path is the root folder: it exists and has a list, but like other folders it gives
    // no contents.
    EXPECT_TRUE(iso->exists(""));
    EXPECT_EQ(iso->list(""), (Names{"AUTORUN.INF", "GAME"}));
    EXPECT_EQ(iso->list("/"), iso->list(""));
    EXPECT_FALSE(iso->read(""));
    EXPECT_TRUE(iso->exists("GAME/LOC01"));
    EXPECT_FALSE(iso->read("GAME/LOC01"));  // a folder has no contents
    EXPECT_TRUE(iso->list("GAME/LOC01/7A.SZN").empty());  // a file has no entries
    // In turn: a file used as a folder, twice; a step upwards, which is not followed though a
    // single point is skipped; a folder that is not there; and a file name without its folder.
    for (const char* name : {"AUTORUN.INF/x", "GAME/README/7A.SZN", "GAME/../GAME/README", "GAME/LOC02", "7A.SZN"}) {
        EXPECT_FALSE(iso->exists(name)) << name;
        EXPECT_FALSE(iso->read(name)) << name;
        EXPECT_TRUE(iso->list(name).empty()) << name;
    }
}

TEST(IsoFileSystem, PrimaryNamesLoseVersionAndTrailingPoint) {
    // The name ends at the first semicolon, then loses one trailing point. TWO..;1 becomes TWO..
    // and then TWO., while A;1;2 is cut to A at once.
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"NAME.TXT;1", "NAME.TXT"}, {"README.;1", "README"}, {"NOEXT.", "NOEXT"}, {"PLAIN", "PLAIN"},
        {"TWO..;1", "TWO."},        {"A;1;2", "A"},          {"B.C;", "B.C"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto iso = openImage(dir, test::writeIsoImage(isoDir("", {isoFile(c.stored, "x")})));
        ASSERT_TRUE(iso);
        EXPECT_EQ(iso->list(""), Names{c.shown}) << c.stored;
        EXPECT_EQ(text(iso->read(c.shown)), "x") << c.stored;
    }
}

TEST(IsoFileSystem, JolietNamesWinOverPrimaryNames) {
    IsoNode root = isoDir("", {isoFile("LANGE_NA.TXT;1", "long"), isoDir("SOUNDS", {isoFile("X.WAV;1", "wav")})});
    // The version is dropped from Joliet names too, and the letter after the space comes back as
    // the two UTF-8 bytes given here.
    root.children[0].jolietName = "Lange Namen \xC3\xA4.txt;1";
    root.children[1].jolietName = "Sounds";
    struct Case {
        test::IsoOptions options;
        Names root;
    } cases[] = {
        {{true, false, 0x45}, {"LANGE_NA.TXT", "SOUNDS"}},
        {{true, true, 0x45}, {"Lange Namen \xC3\xA4.txt", "Sounds"}},
        {{true, true, 0x43}, {"Lange Namen \xC3\xA4.txt", "Sounds"}},
        {{true, true, 0x40}, {"Lange Namen \xC3\xA4.txt", "Sounds"}},
        {{true, true, 0x41}, {"LANGE_NA.TXT", "SOUNDS"}},  // not a Joliet escape: a plain supplementary volume
        {{false, true, 0x45}, {"Lange Namen \xC3\xA4.txt", "Sounds"}},
    };
    // Levels 0x40, 0x43 and 0x45 select the Joliet names even if there is no primary volume; with
    // 0x41 the primary names stay in use. Each expected list holds the file first and the folder
    // second, which the reads below rely on.
    for (const Case& c : cases) {
        TempDir dir;
        auto iso = openImage(dir, test::writeIsoImage(root, c.options));
        ASSERT_TRUE(iso);
        EXPECT_EQ(iso->list(""), c.root) << int(c.options.jolietLevel) << c.options.primary;
        // X.WAV was given no Joliet name, yet the same lower-case path finds it under either set
        // of names.
        EXPECT_EQ(text(iso->read(c.root[1] + "/x.wav")), "wav");
        EXPECT_EQ(text(iso->read(c.root[0])), "long");
    }
    TempDir dir;
    auto iso = openImage(dir, test::writeIsoImage(root, {true, true, 0x45}));
    EXPECT_EQ(text(iso->read("LANGE NAMEN \xE4.TXT")), "long");  // Windows-1252 spelling
}

TEST(IsoFileSystem, DirectoryLongerThanASectorWithPaddedBlockEnds) {
    std::vector<IsoNode> files;
    Names expected;
    // Each record takes 33 bytes and a name of 32 characters with its version, padded to 66. The
    // 80 records need 5280 bytes, so the directory covers three sectors. A record may not cross a
    // sector end, so the reader has to step over the fill there and go on in the next sector.
    for (int i = 79; i >= 0; --i) {
        char name[40];
        std::snprintf(name, sizeof name, "FILE_%02d_WITH_A_LONGER_NAME.TXT", i);
        files.push_back(isoFile(std::string(name) + ";1", name));
        // The loop counts down, so inserting at the front leaves this list in ascending order.
        expected.insert(expected.begin(), name);
    }
    TempDir dir;
    auto iso = openImage(dir, test::writeIsoImage(isoDir("", {isoDir("MANY", files)})));
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->list("MANY"), expected);  // sorted by key, whatever the record order
    EXPECT_EQ(text(iso->read("many/file_00_with_a_longer_name.txt")), "FILE_00_WITH_A_LONGER_NAME.TXT");
}

TEST(IsoFileSystem, NamesDifferingInCaseFindTheFirstRecord) {
    TempDir dir;
    auto iso = openImage(dir, test::writeIsoImage(isoDir("", {isoFile("abc.txt;1", "first"),
                                                              isoFile("ABC.TXT;1", "second")})));
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->list(""), Names{"abc.txt"});
    EXPECT_EQ(text(iso->read("ABC.TXT")), "first");
}

TEST(IsoFileSystem, DamagedRecordsEndTheWalk) {
    // Makes a node whose bytes go into the directory as they are, in place of a record built from
    // a name.
    auto raw = [](std::vector<uint8_t> bytes) {
        IsoNode node;
        node.rawRecord = std::move(bytes);
        return node;
    };
    std::vector<uint8_t> nameTooLong = test::isoRecord("BAD.TXT", 30, 1, false);
    nameTooLong[32] = 200;  // name length past the record
    std::vector<uint8_t> tooShort = test::isoRecord("SHORT", 30, 1, false);
    // Byte 0 is the length of the record. With 20 it ends inside the 33 fixed bytes, before the
    // name length at byte 32 can be read. A length of 0 would not do here, as that marks the fill
    // at a sector end.
    tooShort[0] = 20;
    tooShort.resize(20);
    for (const auto& record : {nameTooLong, tooShort}) {
        TempDir dir;
        auto iso = openImage(dir, test::writeIsoImage(isoDir(
                                      "", {isoFile("BEFORE.TXT;1", "b"), raw(record), isoFile("AFTER.TXT;1", "a")})));
        ASSERT_TRUE(iso);
        // Entries ahead of the damage stay usable. The walk does not try to find its footing again
        // behind it, so AFTER.TXT is lost although its own record is whole.
        EXPECT_EQ(iso->list(""), Names{"BEFORE.TXT"});
        EXPECT_EQ(text(iso->read("BEFORE.TXT")), "b");
        EXPECT_FALSE(iso->exists("AFTER.TXT"));
    }

    // A directory whose data length cuts its second record in two.
    IsoNode cut = isoDir("CUT", {isoFile("BEFORE.TXT;1", "b"), isoFile("AFTER.TXT;1", "a")});
    // The folder's own and its parent's record take 34 bytes each and BEFORE.TXT;1 takes 46 (33 +
    // 12, made even). That leaves 20 bytes of the next record, less than its fixed part.
    cut.recordSize = 34 + 34 + 46 + 20;
    TempDir dir;
    auto iso = openImage(dir, test::writeIsoImage(isoDir("", {cut})));
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->list("CUT"), Names{"BEFORE.TXT"});
}

TEST(IsoFileSystem, ExtentsPastTheImageReadAsMissing) {
    IsoNode huge = isoFile("HUGE.BIN;1", "x");
    huge.recordSize = 0xFFFFFFF0u;  // would be a 4 GiB allocation
    IsoNode far = isoFile("FAR.BIN;1", "x");
    far.recordSector = 0xFFFFFFF0u;  // sector * size overflows 32 bits
    IsoNode farDir = isoDir("FARDIR", {isoFile("IN.TXT;1", "x")});
    // A folder whose extent lies outside the image is still opened as a folder, but it lists
    // nothing.
    farDir.recordSector = 5000;
    IsoNode edge = isoFile("EDGE.BIN;1", "");
    edge.recordSize = 2048;  // exactly the last sector of the image: readable
    TempDir dir;
    const std::vector<uint8_t> image = test::writeIsoImage(isoDir("", {huge, far, farDir, edge}));
    auto iso = openImage(dir, image);
    ASSERT_TRUE(iso);
    for (const char* name : {"HUGE.BIN", "FAR.BIN"}) {
        // The directory record itself is sound, so the name exists; the extent is checked when the
        // contents are read.
        EXPECT_TRUE(iso->exists(name)) << name;
        EXPECT_FALSE(iso->read(name)) << name;
    }
    EXPECT_TRUE(iso->list("FARDIR").empty());
    EXPECT_FALSE(iso->exists("FARDIR/IN.TXT"));
    const auto lastSector = iso->read("EDGE.BIN");
    ASSERT_TRUE(lastSector);
    EXPECT_EQ(lastSector->size(), 2048u);

    std::vector<uint8_t> out;
    const uint32_t sectors = static_cast<uint32_t>(image.size() / 2048);
    // The end of the request is what counts: 2048 bytes from the last sector finish exactly at the
    // end of the image, and one byte more is refused. A start right at the end is accepted for
    // zero bytes alone, and leaves the buffer empty.
    EXPECT_TRUE(iso->readSectors(sectors - 1, 2048, out));
    EXPECT_FALSE(iso->readSectors(sectors - 1, 2049, out));
    EXPECT_FALSE(iso->readSectors(sectors, 1, out));
    EXPECT_TRUE(iso->readSectors(sectors, 0, out));
    EXPECT_TRUE(out.empty());
    std::vector<uint8_t> untouched;
    EXPECT_FALSE(iso->readSectors(0, 0xFFFFFFF0u, untouched));
    EXPECT_EQ(untouched.capacity(), 0u);  // refused before anything was allocated
}

TEST(IsoFileSystem, OpenFailuresSayWhy) {
    TempDir dir;
    // With 40 sectors the file is long enough to hold a volume descriptor at sector 16, so it
    // fails for the missing signature. The next file has the signature's letters but is far too
    // short.
    const auto zeros = dir.write("zeros.iso", std::vector<uint8_t>(40 * 2048, 0));
    const auto tiny = dir.write("tiny.iso", "CD001");
    const auto noTrack = dir.write("audio.cue", "FILE a.bin BINARY\nTRACK 01 AUDIO\n");
    const auto noBin = dir.write("nobin.cue", test::cueSheetText("gone.bin", "MODE1/2352"));
    // Pipes and folders in an image's place: refused, and never waited on.
    const auto pipeIso = dir.makeFifo("pipe.iso");
    const auto pipeCue = dir.makeFifo("pipe.cue");
    const auto pipeBin = dir.write("pipebin.cue", test::cueSheetText("pipe.bin", "MODE1/2352"));
    dir.makeFifo("pipe.bin");
    const auto folderBin = dir.write("folderbin.cue", test::cueSheetText("folder.bin", "MODE1/2352"));
    dir.makeDir("folder.bin");
    // The caller names the image it gave: a reason names only a sheet's
    // track. A mount of a path that is not there says so as for a folder.
    struct Case {
        fs::path path;
        std::string message;
        // Left empty where mounting gives the same reason as opening.
        std::string mounted;  // mountPath's, where it differs
    } cases[] = {
        {dir / "missing.iso", "nicht vorhanden", "nicht gefunden"},
        {pipeIso, "keine gewöhnliche Datei", ""},
        {pipeCue, "CUE-Datei ohne lesbare Datenspur", ""},
        {pipeBin, "Datenspur " + pathToUtf8(dir / "pipe.bin") + ": keine gewöhnliche Datei", ""},
        {folderBin, "Datenspur " + pathToUtf8(dir / "folder.bin") + ": ist ein Ordner", ""},
        {zeros, "kein ISO-9660-Dateisystem", ""},
        {tiny, "kein ISO-9660-Dateisystem", ""},
        {noTrack, "CUE-Datei ohne lesbare Datenspur", ""},
        {dir / "missing.CUE", "CUE-Datei ohne lesbare Datenspur", "nicht gefunden"},
        {noBin, "Datenspur " + pathToUtf8(dir / "gone.bin") + ": nicht vorhanden", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(IsoFileSystem::open(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.message);
        Vfs vfs;
        // Cleared so that the message of the open above cannot pass for the one of the mount.
        error.clear();
        EXPECT_FALSE(vfs.mountPath(c.path, &error));
        EXPECT_EQ(error, c.mounted.empty() ? c.message : c.mounted);
        // The error pointer is optional: with null the open still has to fail in the ordinary way.
        EXPECT_FALSE(IsoFileSystem::open(c.path, nullptr));
    }
}

TEST(IsoFileSystem, BinTracksOfEveryModeReadLikeTheIso) {
    const std::vector<uint8_t> iso = test::writeIsoImage(smallCd());
    // The number is the stored sector size. 2048 is the bare data; the larger sizes carry further
    // bytes around each 2048, which must be left out of the contents.
    for (const char* mode : {"MODE1/2048", "MODE1/2352", "MODE2/2352", "MODE2/2336"}) {
        TempDir dir;
        dir.write("Borkwin CD1.bin", test::wrapIsoAsBin(iso, mode));
        // The extension is in capitals, so the mount has to recognise a sheet whatever its case,
        // and the track name has a space in it.
        const auto sheet = dir.write("Borkwin CD1.CUE", test::cueSheetText("Borkwin CD1.bin", mode));
        Vfs vfs;
        std::string error;
        ASSERT_TRUE(vfs.mountPath(sheet, &error)) << mode << ": " << error;
        EXPECT_EQ(text(vfs.read("GAME/LOC01/BIG.TCC")), patterned(5000)) << mode;
        EXPECT_EQ(text(vfs.read("game/loc01/7a.szn")), "scene") << mode;
        EXPECT_EQ(vfs.list("GAME"), (Names{"LOC01", "README"})) << mode;
    }
}

TEST(IsoFileSystem, ParallelReadersGetTheirOwnBytes) {
    std::vector<IsoNode> files;
    // The sizes run from 9000 to 9007 bytes, so each file covers five sectors and differs from the
    // others in length.
    for (int i = 0; i < 8; ++i) files.push_back(isoFile("F" + std::to_string(i) + ".BIN;1", patterned(9000 + i)));
    TempDir dir;
    dir.write("cd.bin", test::wrapIsoAsBin(test::writeIsoImage(isoDir("", files)), "MODE1/2352"));
    auto iso = IsoFileSystem::open(dir.write("cd.cue", test::cueSheetText("cd.bin", "MODE1/2352")), nullptr);
    ASSERT_TRUE(iso);
    // One counter per thread: each thread writes its own element and the sum is looked at after
    // the joins, so no lock is needed.
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                if (text(iso->read("F" + std::to_string(t) + ".BIN")) != patterned(9000 + t)) ++wrong[t];
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// The synthetic CD as folders, then as xorriso images with and without Joliet
// names and as BIN files of each raw mode: every view reads the same.
class SyntheticCdImages : public ::testing::Test {
protected:
    void SetUp() override {
        test::CabContents cab;
        cab.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
        // The number picks the entry of directories the file belongs to, so FONT.TCC goes to the
        // Common folder and Borkwin.exe to the target itself.
        cab.files = {test::cabFile("Borkwin.exe", 0, "MZ"), test::cabFile("FONT.TCC", 1, "font")};
        cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(cab));
        cd.write("GAME/LOC01/7A.SZN", "[scene]\n");
        cd.write("GAME/LOC01/BACK.TCC", patterned(600000));  // more sectors than one raw batch
        cd.write("GAME/COMMONCD/MUSIC.WAV", patterned(3000));
        cd.write("GAME/MENU/MENU.SZN", "[menu]");
        cd.write("GAME/MENU/EMPTY.TXT", "");
        cd.write("GAME/README", "no extension");
        // Sixty records of at least 42 bytes do not fit into one sector, so this folder also tests
        // a directory that goes on in a second one. Counting from 100 keeps the names equally
        // long.
        for (int i = 0; i < 60; ++i) cd.write("GAME/LOC02/S" + std::to_string(100 + i) + ".WAV", std::to_string(i));
    }

    // Every file and folder of the folder view, compared with the image view.
    void expectSameAsFolder(const FileSystem& image, const std::string& what) {
        DirFileSystem folder(cd.path());
        std::vector<std::string> pending{""};
        int files = 0;
        while (!pending.empty()) {
            const std::string path = pending.back();
            pending.pop_back();
            // Both lists are sorted before they are compared, since the order of a folder on disk
            // is not fixed.
            Names expected = folder.list(path), actual = image.list(path);
            std::sort(expected.begin(), expected.end());
            std::sort(actual.begin(), actual.end());
            EXPECT_EQ(actual, expected) << what << " " << path;
            for (const std::string& name : expected) {
                const std::string child = path.empty() ? name : path + "/" + name;
                // The folder view decides what is a folder. A name that the image has in excess,
                // or lacks, has already shown in the comparison of the lists.
                if (fs::is_directory(folder.resolve(child))) {
                    pending.push_back(child);
                } else {
                    EXPECT_EQ(image.read(child), folder.read(child)) << what << " " << child;
                    ++files;
                }
            }
        }
        // Seven single files and the sixty of LOC02. The count shows that the walk reached
        // everything, and it has to change together with SetUp.
        EXPECT_EQ(files, 67) << what;
    }

    // Images go into a folder of their own, so that one made from cd does not become part of the
    // tree the next one is made from.
    TempDir cd, images;
};

TEST_F(SyntheticCdImages, XorrisoImagesAndTheirBinFilesReadLikeTheFolder) {
    // The files of SetUp have short names in capitals, which fit a primary volume unchanged; so
    // even the image without Joliet names can be compared with the folder name by name.
    for (bool joliet : {false, true}) {
        const fs::path isoPath = images / (joliet ? "joliet.iso" : "plain.iso");
        ASSERT_TRUE(test::makeIsoWithXorriso(cd.path(), isoPath, joliet)) << "xorriso failed";
        Vfs vfs;
        std::string error;
        ASSERT_TRUE(vfs.mountPath(isoPath, &error)) << error;
        expectSameAsFolder(vfs, isoPath.filename().string());

        const std::vector<uint8_t> iso = *readFile(isoPath);
        for (const char* mode : {"MODE1/2352", "MODE2/2352", "MODE2/2336"}) {
            // Adding 6 skips the mode and its slash and leaves 2352 or 2336. The two modes of 2352
            // thus share a file name, but the image of the earlier one is closed by then, as it
            // belongs to its own turn of the loop.
            const std::string bin = std::string(joliet ? "joliet-" : "plain-") + (mode + 6) + ".bin";
            images.write(bin, test::wrapIsoAsBin(iso, mode));
            const fs::path sheet = images.write(bin + ".cue", test::cueSheetText(bin, mode));
            auto image = IsoFileSystem::open(sheet, &error);
            ASSERT_TRUE(image) << error;
            expectSameAsFolder(*image, bin);
        }
    }
}

TEST_F(SyntheticCdImages, JolietImageKeepsLongMixedCaseNames) {
    // Added after SetUp and before the images are made, so both contain it. The fixed file count
    // is not used in this test.
    cd.write("Extras/Ein langer Name.txt", "long");
    for (bool joliet : {false, true}) {
        const fs::path isoPath = images / (joliet ? "j.iso" : "p.iso");
        ASSERT_TRUE(test::makeIsoWithXorriso(cd.path(), isoPath, joliet));
        auto iso = IsoFileSystem::open(isoPath, nullptr);
        ASSERT_TRUE(iso);
        EXPECT_EQ(iso->jolietNames(), joliet);
        const Names extras = iso->list(joliet ? "Extras" : "EXTRAS");
        ASSERT_EQ(extras.size(), 1u);
        // Without Joliet the shortened name is up to xorriso, so no spelling is expected, just the
        // absence of spaces, semicolons and small letters.
        if (joliet) EXPECT_EQ(extras[0], "Ein langer Name.txt");
        else EXPECT_EQ(extras[0].find_first_of(" ;abcdefghijklmnopqrstuvwxyz"), std::string::npos) << extras[0];
        EXPECT_EQ(text(iso->read("extras/" + extras[0])), "long");
    }
}

TEST_F(SyntheticCdImages, CommonFilesExtractFromTheImage) {
    const fs::path isoPath = images / "cd1.iso";
    ASSERT_TRUE(test::makeIsoWithXorriso(cd.path(), isoPath, true));
    Vfs vfs;
    ASSERT_TRUE(vfs.mountPath(isoPath, nullptr));
    const fs::path install = images / "Install";
    std::string error;
    ASSERT_TRUE(installFromCab(vfs, install, &error, {})) << error;
    // The file arrives under Common because of its directory in the cabinet, read here through the
    // mounted image.
    EXPECT_EQ(readFile(install / "Common" / "FONT.TCC"), bytesOf("font"));
    EXPECT_TRUE(installComplete(install));
}

TEST_F(SyntheticCdImages, CutImageIsTruncatedAndItsCabinetUnreadable) {
    const fs::path isoPath = images / "cd1.iso";
    ASSERT_TRUE(test::makeIsoWithXorriso(cd.path(), isoPath, true));
    {
        // A disc written track at once cannot give its last two sectors.
        const fs::path runOut = images / "run-out.iso";
        // Shortened as a copy, since the whole image is still needed below.
        fs::copy_file(isoPath, runOut);
        fs::resize_file(runOut, fs::file_size(runOut) - 2 * 2048);
        auto image = IsoFileSystem::open(runOut, nullptr);
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->truncated());
    }
    // The order matters: the whole image is checked first, then cut in place. The sheet is made
    // anew in each turn from the current state, and after the loop isoPath stays cut, which the
    // last part of the test needs.
    for (bool cut : {false, true}) {
        if (cut) {
            ASSERT_TRUE(test::cutIsoAtFile(isoPath, "SETUP/DATA1.CAB"));
        }
        const std::string bin = cut ? "cut.bin" : "whole.bin";
        images.write(bin, test::wrapIsoAsBin(*readFile(isoPath), "MODE1/2352"));
        const fs::path sheet = images.write(bin + ".cue", test::cueSheetText(bin, "MODE1/2352"));
        for (const fs::path& path : {isoPath, sheet}) {
            auto image = IsoFileSystem::open(path, nullptr);
            ASSERT_TRUE(image) << path;
            EXPECT_EQ(image->truncated(), cut) << path;
        }
    }

    // The cabinet is still listed; extraction says it cannot be read, not that CD 1 is missing.
    Vfs vfs;
    ASSERT_TRUE(vfs.mountPath(isoPath, nullptr));
    EXPECT_TRUE(vfs.exists("SETUP/DATA1.CAB"));
    std::string error;
    EXPECT_FALSE(installFromCab(vfs, images / "Install", &error, {}));
    EXPECT_EQ(error, "SETUP/DATA1.CAB nicht lesbar: Lesefehler, Abbild beschädigt?");
    EXPECT_FALSE(installComplete(images / "Install"));
}

}  // namespace
}  // namespace qzt::iso_file_system_test
