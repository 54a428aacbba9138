/*
 * Installs small cabinets into temporary folders and compares the resulting files, progress
 * reports, messages and leftovers. A CabContents is turned into bytes, placed as SETUP/DATA1.CAB
 * in a file system in memory or on disk, and handed to installFromCab. The marker .qzt-install-ok
 * ties the tests together: it holds the number of extracted files, and installComplete needs it
 * beside a Common folder. Failures must therefore leave no marker, or a half-finished install
 * would count as complete. The last test measures memory in a child process.
 */
#include "data/cab_install.h"

#include "kit/byte_writer.h"
#include "kit/file_size_limit.h"
#include "kit/cab_writer.h"
#include "kit/fuzz_regressions.h"
#include "kit/iso_writer.h"
#include "kit/memory_file_system.h"
#include "kit/temp_dir.h"

#include "data/iso_file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace qzt::cab_install_test {
namespace {

namespace fs = std::filesystem;
using test::cabFile;
using test::CabContents;
using test::MemoryFileSystem;
using test::TempDir;

// Yields an empty string for a file that cannot be opened, so comparing with text that is not
// empty also proves that the file exists.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directories: 0 the install root, 1 and 2 Common in two spellings, 3 another folder.
CabContents gameCabinet() {
    CabContents c;
    c.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common", "Data/COMMON", "<TARGETDIR>\\Extras"};
    // C.TXT lies in a folder other than Common and D.TXT names directory 77 of 4; the extraction
    // test expects both directly in the install folder.
    c.files = {cabFile("Borkwin.exe", 0, "MZ exe"), cabFile("A.TCC", 1, "picture"), cabFile("B.WAV", 2, "sound"),
               cabFile("C.TXT", 3, "text"), cabFile("D.TXT", 77, "no folder")};
    return c;
}

MemoryFileSystem cdWith(const CabContents& cabinet) {
    MemoryFileSystem cd;
    // The path is the one installFromCab looks for; its message for a missing cabinet names it
    // too.
    cd.add("SETUP/DATA1.CAB", test::writeCabinetV5(cabinet));
    return cd;
}

// What counts is the last piece of the path, in any case and after either separator, and the
// result is spelled "Common". "Common\Sub" ends in another piece and "Common/" in an empty one, so
// both give the install root.
TEST(CabInstall, InstallSubdir) {
    struct Case {
        const char* dir;
        const char* sub;
    } cases[] = {
        {"<TARGETDIR>\\Common", "Common"}, {"a/b/cOmMoN", "Common"}, {"COMMON", "Common"},
        {"", ""},  {"<TARGETDIR>", ""},    {"Common\\Sub", ""},      {"Commons", ""}, {"Common/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(installSubdir(c.dir), c.sub) << c.dir;
}

TEST(CabInstall, InstallCompleteNeedsMarkerAndCommonFolder) {
    struct Case {
        // The two "is" flags pick the wrong kind of entry: a folder in the marker's place or a
        // file named Common must not count.
        bool marker, markerIsDir, common, commonIsFile, complete;
    } cases[] = {
        {true, false, true, false, true},  {true, true, true, false, false},   {true, false, false, false, false},
        {false, false, true, false, false}, {true, false, false, true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // markerIsDir has an effect only together with marker. The casts give both branches the
        // type void, as their results are not used.
        if (c.marker) c.markerIsDir ? (void)dir.makeDir(".qzt-install-ok") : (void)dir.write(".qzt-install-ok", "1\n");
        if (c.common) dir.makeDir("Common");
        if (c.commonIsFile) dir.write("Common", "x");
        EXPECT_EQ(installComplete(dir.path()), c.complete) << c.marker << c.markerIsDir << c.common << c.commonIsFile;
    }
    EXPECT_FALSE(installComplete("/nonexistent/folder"));
    // No folder is not the working folder.
    EXPECT_FALSE(installComplete(""));
}

TEST(CabInstall, ExtractsIntoInstallAndCommonFolders) {
    CabContents cabinet = gameCabinet();
    cabinet.files.push_back(cabFile("E.TXT", 0, "flagged"));
    // Marks E.TXT, the file just added; it must be left out without making the install fail.
    cabinet.files.back().invalid = true;
    // Names that would land outside the install folder are not extracted.
    for (const char* name : {"..\\evil1.txt", "../evil2.txt", "/tmp/evil3.txt", "C:evil4.txt", "sub\\evil5.txt", ".."})
        cabinet.files.push_back(cabFile(name, 0, "evil"));
    const MemoryFileSystem cd = cdWith(cabinet);

    TempDir dir;
    // Neither User nor Install exists yet, so the install has to create both levels.
    const fs::path install = dir / "User" / "Install";
    std::vector<std::pair<int, int>> calls;
    std::string error;
    ASSERT_TRUE(installFromCab(cd, install, &error, [&](int done, int total) { calls.emplace_back(done, total); }))
        << error;

    EXPECT_EQ(slurp(install / "Borkwin.exe"), "MZ exe");
    EXPECT_EQ(slurp(install / "Common" / "A.TCC"), "picture");
    EXPECT_EQ(slurp(install / "Common" / "B.WAV"), "sound");
    EXPECT_EQ(slurp(install / "C.TXT"), "text");
    EXPECT_EQ(slurp(install / "D.TXT"), "no folder");
    EXPECT_FALSE(fs::exists(install / "E.TXT"));
    EXPECT_FALSE(fs::exists(install / ".cab"));
    // The marker counts the files really extracted, not the entries in the cabinet.
    EXPECT_EQ(slurp(install / ".qzt-install-ok"), "5\n");
    EXPECT_TRUE(installComplete(install));

    // The total is the 5 game files, the invalid one and the 6 with outside names, 12 in all.
    // Skipped entries are not reported, so the count ends at 5 of 12 and not at 12 of 12.
    const std::vector<std::pair<int, int>> expected{{1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, 12}};
    EXPECT_EQ(calls, expected);

    std::vector<std::string> everything;
    // Lists the whole temporary folder and not just Install, since a name starting with ".." would
    // land one level higher, in User.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        everything.push_back(fs::relative(entry.path(), dir.path()).generic_string());
    // Directory iteration has no fixed order; the expected list below has to be in the same byte
    // order, in which a dot comes before letters.
    std::sort(everything.begin(), everything.end());
    const std::vector<std::string> tree{"User",          "User/Install",        "User/Install/.qzt-install-ok",
                                        "User/Install/Borkwin.exe", "User/Install/C.TXT", "User/Install/Common",
                                        "User/Install/Common/A.TCC", "User/Install/Common/B.WAV",
                                        "User/Install/D.TXT"};
    EXPECT_EQ(everything, tree);
    // An absolute path would land outside the temporary folder, where the listing above cannot
    // show it.
    EXPECT_FALSE(fs::exists("/tmp/evil3.txt"));
}

// The copy of a cabinet of several read pieces, from a folder, an image and
// a Vfs whose first source lacks it: its bytes are reported as they come,
// all before the first file.
TEST(CabInstall, CopyReportsItsBytesBeforeTheFiles) {
    CabContents contents = gameCabinet();
    // Two and a half read pieces of content, so the copy needs several reads and does not end with
    // the file on a piece boundary.
    std::string big(5 * kReadPieceBytes / 2, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 977 adds a slow shift, so byte 1024 is 1 where
    // byte 0 is 0. Pieces copied twice or in the wrong order are then likely to show in the
    // comparison.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 977);
    contents.files.push_back(cabFile("BIG.DAT", 1, big));
    const std::vector<uint8_t> cabinet = test::writeCabinetV5(contents);
    const std::string cabinetText(cabinet.begin(), cabinet.end());

    TempDir cd, empty;
    cd.write("SETUP/DATA1.CAB", cabinet);
    // The image holds the same cabinet bytes, under the name with the ";1" version suffix that ISO
    // 9660 uses.
    const fs::path image = cd.write("cd1.iso", test::writeIsoImage(test::isoDir(
        "", {test::isoDir("SETUP", {test::isoFile("DATA1.CAB;1", cabinetText)})})));

    // The sources are made by functions, so each run gets its own. They refer to cd and empty,
    // which must outlive them.
    const auto folder = [&] { return std::make_unique<DirFileSystem>(cd.path()); };
    const auto iso = [&]() -> std::unique_ptr<FileSystem> { return IsoFileSystem::open(image, nullptr); };
    const auto stacked = [&]() -> std::unique_ptr<FileSystem> {
        auto vfs = std::make_unique<Vfs>();
        // Mounted first and empty, so the search has to go on to the second source.
        vfs->mount(std::make_unique<DirFileSystem>(empty.path()));
        vfs->mount(folder());
        return vfs;
    };
    const std::pair<const char*, std::function<std::unique_ptr<FileSystem>()>> sources[] = {
        {"Ordner", folder}, {"Abbild", iso}, {"Vfs", stacked}};
    for (const auto& [name, make] : sources) {
        const std::unique_ptr<FileSystem> source = make();
        // Opening the image can fail and give null, which would be dereferenced below.
        ASSERT_TRUE(source) << name;
        TempDir home;
        std::vector<std::pair<uint64_t, uint64_t>> copies;
        int files = 0;
        bool copyAfterFile = false;
        std::string error;
        ASSERT_TRUE(installFromCab(
            *source, home / "Install", &error, [&](int, int) { ++files; },
            [&](uint64_t copied, uint64_t size) {
                // Stays true once a copy report has come after a file report, so a single one out
                // of order is enough.
                copyAfterFile |= files > 0;
                copies.emplace_back(copied, size);
            }))
            << name << ": " << error;
        EXPECT_EQ(slurp(home / "Install/Common/BIG.DAT"), big) << name;
        EXPECT_FALSE(copyAfterFile) << name;
        // The five files of gameCabinet and BIG.DAT.
        EXPECT_EQ(files, 6) << name;
        // One report per piece, rounded up: 26 bytes in pieces of 10 would give (26 + 9) / 10 = 3
        // reports.
        ASSERT_EQ(copies.size(), (cabinet.size() + kReadPieceBytes - 1) / kReadPieceBytes) << name;
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i].second, cabinet.size()) << name;
            // The reports add up and the last is cut to the full size; in the same example they
            // are 10, 20 and 26.
            EXPECT_EQ(copies[i].first, std::min<uint64_t>((i + 1) * kReadPieceBytes, cabinet.size())) << name;
        }
    }
}

TEST(CabInstall, SecondExtractionRewritesTheMarker) {
    TempDir dir;
    dir.write(".qzt-install-ok", "99\n");
    dir.makeDir("Common");
    dir.write("Common/OLD.TXT", "kept");
    // Passes no error string and an empty progress function, which the install has to accept.
    ASSERT_TRUE(installFromCab(cdWith(gameCabinet()), dir.path(), nullptr, {}));
    EXPECT_EQ(slurp(dir / ".qzt-install-ok"), "5\n");
    // Files in Common that the cabinet does not contain survive a second install.
    EXPECT_EQ(slurp(dir / "Common/OLD.TXT"), "kept");
}

TEST(CabInstall, MissingCabinetLeavesOnlyTheFolderAndDropsTheMarker) {
    TempDir dir;
    const fs::path install = dir / "Install";
    // Starts from what looks like a complete install, with Common and a marker. Only the loss of
    // the marker can make installComplete false afterwards.
    fs::create_directories(install / "Common");
    test::writeHostFile(install / ".qzt-install-ok", test::bytesOf("5\n"));
    MemoryFileSystem cd;
    // A disc with other contents but no cabinet, as when the wrong one was given.
    cd.add("GAME/LOC01/7A.SZN", "scene");
    std::string error;
    EXPECT_FALSE(installFromCab(cd, install, &error, {}));
    EXPECT_EQ(error, "SETUP/DATA1.CAB nicht gefunden (CD1 angeben)");
    EXPECT_FALSE(installComplete(install));
    EXPECT_FALSE(fs::exists(install / ".qzt-install-ok"));

    TempDir fresh;
    EXPECT_FALSE(installFromCab(cd, fresh / "Install", nullptr, {}));
    std::vector<fs::path> made;
    for (const auto& entry : fs::recursive_directory_iterator(fresh.path())) made.push_back(entry.path());
    // The install folder is created before the cabinet is looked for, and it is the one thing that
    // remains.
    EXPECT_EQ(made, std::vector<fs::path>{fresh / "Install"});
}

TEST(CabInstall, FailuresSayWhy) {
    CabContents noExe = gameCabinet();
    // The first entry is Borkwin.exe. All other files still extract, so the failure comes from the
    // final look at the result.
    noExe.files.erase(noExe.files.begin());
    const std::vector<uint8_t> good = test::writeCabinetV5(gameCabinet());
    std::vector<uint8_t> manyFiles = good;
    // Together with the 4 directories of gameCabinet this gives the 2147483651 entries named in
    // the message.
    test::setCabField(manyFiles, test::CabField::FileCount, 0x7FFFFFFF);
    struct Case {
        const char* what;
        std::vector<uint8_t> cabinet;
        // Also sets up the obstacle, for example a file where the install needs a folder, so it
        // has to run before the install.
        std::function<fs::path(const TempDir&)> prepare;  // makes and returns the install folder
        std::function<std::string(const fs::path&)> message;
        bool hostTextFollows = false;  // the message ends in the host's own error text
    } cases[] = {
        {"folder under a file", good,
         [](const TempDir& d) { return d.write("plain", "x") / "Install"; },
         [](const fs::path& f) { return "Ordner " + pathToUtf8(f) + ": "; }, true},
        {"copy cannot be written", good,
         [](const TempDir& d) { return d.write("Install/.cab", "in the way").parent_path(); },
         [](const fs::path& f) { return "Schreiben von " + pathToUtf8(f / ".cab" / "DATA1.CAB") + " fehlgeschlagen"; }},
        {"not a cabinet", test::bytesOf("MSCF garbage that is no InstallShield cabinet"),
         [](const TempDir& d) { return d / "Install"; },
         [](const fs::path&) { return std::string("DATA1.CAB lässt sich nicht öffnen (libunshield)"); }},
        {"descriptor claims 0x7FFFFFFF files", manyFiles, [](const TempDir& d) { return d / "Install"; },
         [](const fs::path&) {
             return std::string("DATA1.CAB beschädigt: Dateitabelle mit 2147483651 Einträgen reicht über das Dateiende");
         }},
        {"a version 4 cabinet whose component the library reads in the newer layout",
         test::fuzzRegression("cab_check", "version-4-read-in-the-newer-layout.cab"),
         [](const TempDir& d) { return d / "Install"; },
         [](const fs::path&) {
             return std::string("DATA1.CAB beschädigt: Dateigruppen einer Komponente reichen über das Dateiende");
         }},
        {"a file cannot be saved", good,
         [](const TempDir& d) { return d.makeDir("Install/C.TXT").parent_path(); },
         [](const fs::path&) { return std::string("Entpacken von C.TXT fehlgeschlagen"); }},
        {"no executable", test::writeCabinetV5(noExe), [](const TempDir& d) { return d / "Install"; },
         [](const fs::path&) { return std::string("DATA1.CAB enthielt nicht Borkwin.exe und Common/"); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path install = c.prepare(dir);
        MemoryFileSystem cd;
        cd.add("SETUP/DATA1.CAB", c.cabinet);
        std::string error;
        EXPECT_FALSE(installFromCab(cd, install, &error, {})) << c.what;
        const std::string expected = c.message(install);
        // The host's wording is not under the program's control, so with hostTextFollows only the
        // beginning is compared.
        EXPECT_EQ(c.hostTextFollows ? error.substr(0, expected.size()) : error, expected) << c.what;
        // Where host text is expected there must be some, so the message has to be longer than the
        // fixed part.
        EXPECT_GT(error.size(), c.hostTextFollows ? expected.size() : 0) << c.what;
        EXPECT_FALSE(fs::exists(install / ".qzt-install-ok")) << c.what;
        // Asks for a folder and not for mere existence, because one case puts a plain file named
        // .cab there beforehand.
        EXPECT_FALSE(fs::is_directory(install / ".cab")) << c.what;
    }
}

// Folders are listed as well as files. The error_code forms do not throw, so a missing folder
// gives an empty set.
std::set<fs::path> everythingIn(const fs::path& folder) {
    std::set<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found.insert(it->path());
    return found;
}

// A failed extraction takes away what it wrote, so that a full disk leaves
// no copy of the cabinet and no half of the files; the marker comes last,
// and a marker that cannot be written is a failure, not a success.
TEST(CabInstall, FailedExtractionTakesAwayWhatItWrote) {
    const struct {
        const char* what;
        const char* obstacle;  // a folder (with a file in it) in the way
        uint64_t sizeLimit;    // 0: none
        // A plain function pointer, so the messages below cannot capture anything and get the
        // folder as an argument.
        std::string (*message)(const fs::path& install);
    } cases[] = {
        {"a file cannot be saved", "C.TXT", 0, [](const fs::path&) { return std::string("Entpacken von C.TXT fehlgeschlagen"); }},
        {"the marker cannot be written", ".qzt-install-ok", 0,
         [](const fs::path& f) {
             // The marker reaches its name by a rename, which fails because a folder with a file
             // in it has that name.
             return "Markierung nicht geschrieben: Umbenennen nach " + pathToUtf8(f / ".qzt-install-ok") +
                    " fehlgeschlagen: ist ein Ordner";
         }},
        {"the disk is full", nullptr, 64,
         [](const fs::path& f) { return "Schreiben von " + pathToUtf8(f / ".cab" / "DATA1.CAB") + " fehlgeschlagen"; }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path install = dir / "Install";
        fs::create_directories(install);
        // The file inside also shows whether the clean-up leaves alone what it did not write.
        if (c.obstacle) dir.write("Install/" + std::string(c.obstacle) + "/inside", "x");
        // Taken after the obstacle is in place, so the obstacle belongs to what must still be
        // there.
        const std::set<fs::path> before = everythingIn(install);
        std::string error;
        bool ok = true;
        {
            // The limit ends with this block, before the checks below run. It is set only for a
            // case with a size, as 0 stands for no limit.
            std::optional<test::ScopedFileSizeLimit> full;
            if (c.sizeLimit) full.emplace(c.sizeLimit);
            ok = installFromCab(cdWith(gameCabinet()), install, &error, {});
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error, c.message(install)) << c.what;
        // Borkwin.exe, A.TCC and B.WAV come before C.TXT in the cabinet, so when C.TXT fails they
        // and the Common folder have to be taken away again.
        EXPECT_EQ(everythingIn(install), before) << c.what;
        // The next start extracts again.
        EXPECT_FALSE(installComplete(install)) << c.what;
    }
}

// A line of /proc/self/status, in bytes.
uint64_t statusBytes(const char* field) {
    // The kernel writes lines such as "VmRSS: 2048 kB". stoull skips the blanks and stops at the
    // unit, so this one gives 2048 * 1024 = 2097152. A field that is not found gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
    return 0;
}

// How much the peak of the memory in use rises above what was in use before
// the work, measured in a child process with its peak set back, so that
// nothing this process did before counts. None when the work failed.
std::optional<uint64_t> peakMemoryAdded(const std::function<bool()>& work) {
    // The pipe carries one number from the child back to the parent.
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    // The child gets a copy of this process, so work can use what was set up before, and the files
    // it writes are visible to the parent. It leaves by _exit, which skips the exit handlers and
    // static destructors inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Writing 5 sets the peak (VmHWM) back to the memory now in use. The stream is a
        // temporary, so it is flushed and closed before the next line measures.
        std::ofstream("/proc/self/clear_refs") << "5";
        const uint64_t before = statusBytes("VmRSS:");
        // Stands for failed work; the parent turns it into an empty result.
        uint64_t added = UINT64_MAX;
        // With 40 MB in use before and a peak of 52 MB the result is 12 MB. The minimum keeps the
        // unsigned difference from wrapping should the peak read lower than the first value.
        if (work()) added = statusBytes("VmHWM:") - std::min(before, statusBytes("VmHWM:"));
        [[maybe_unused]] const ssize_t written = ::write(fds[1], &added, sizeof added);
        ::_exit(0);
    }
    ::close(fds[1]);
    uint64_t added = UINT64_MAX;
    // The parent has closed its own writing end, so a child that dies early makes read return 0
    // instead of waiting for ever. A failed fork gives -1 and is caught by the first condition.
    const bool got = child > 0 && ::read(fds[0], &added, sizeof added) == ssize_t(sizeof added);
    ::close(fds[0]);
    // Collects the ended child, so that no zombie process stays behind.
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (!got || added == UINT64_MAX) return std::nullopt;
    return added;
}

// The install holds a few pieces of the cabinet at a time, and so does the
// library with the header it is given: a cabinet of 128 MB, nearly all of
// it one file of zeros (a hole on the disk), adds far less to the memory.
TEST(CabInstall, MemoryDoesNotGrowWithTheCabinet) {
    // 128 * 1048576 = 134217728 bytes.
    constexpr uint32_t kZeros = 128u << 20;
    CabContents contents = gameCabinet();
    contents.files.push_back(cabFile("GROSS.DAT", 1, "Anfang"));
    // The zeros follow the text "Anfang", and the bytes built in memory leave them out.
    contents.files.back().zeros = kZeros;
    const std::vector<uint8_t> cabinet = test::writeCabinetV5(contents);
    TempDir cd, home;
    const fs::path file = cd.write("SETUP/DATA1.CAB", cabinet);
    // Lengthens the file to its full size; the added part reads as zeros and needs no buffer in
    // this process.
    fs::resize_file(file, test::cabinetSize(contents, cabinet));
    const DirFileSystem source(cd.path());

    const std::optional<uint64_t> added =
        peakMemoryAdded([&] { return installFromCab(source, home / "Install", nullptr, {}); });
    ASSERT_TRUE(added) << "the install failed";
    // The limit is an eighth, 16 MB, so holding the whole cabinet or the unpacked file in memory
    // would fail clearly.
    EXPECT_LT(*added, kZeros / 8) << "of a cabinet of " << fs::file_size(file) << " bytes";
    // The 6 bytes of "Anfang" and the zeros. The child wrote this file, so its size also shows
    // that the measured work was the full extraction.
    EXPECT_EQ(fs::file_size(home / "Install/Common/GROSS.DAT"), 6u + kZeros);
    EXPECT_TRUE(installComplete(home / "Install"));
}

}  // namespace
}  // namespace qzt::cab_install_test
