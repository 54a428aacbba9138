/*
 * Covers the path from a name as the game data spells it to the bytes of a file. The name helpers
 * reduce case, encoding and separators to a common form, DirFileSystem uses such rules to find
 * files on disk, and readFile and HostFile open what was found. Vfs stacks several sources and
 * asks them in mount order. Disk tests work in a temporary folder, and the merge test uses
 * in-memory file systems.
 */
#include "data/file_system.h"
#include "data/host_file.h"

#include "kit/byte_writer.h"
#include "kit/memory_file_system.h"
#include "kit/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qzt::file_system_test {
namespace {

using test::MemoryFileSystem;
using test::TempDir;

// The key upper-cases ASCII letters and makes the encoding UTF-8. Validity is judged for the text
// as a whole: in C3 A4 E4 the last byte starts a sequence that never continues, so each byte is
// converted singly, to C3 83, C2 A4 and C3 A4.
TEST(NameHelpers, FileNameKey) {
    struct Case {
        std::string name, key;
    } cases[] = {
        {"abc.wav", "ABC.WAV"},
        {"Sound/x", "SOUND/X"},
        {"\xE4pfel", "\xC3\xA4PFEL"},                 // Windows-1252 a-umlaut becomes UTF-8, case kept
        {"\xC3\xA4pfel", "\xC3\xA4PFEL"},             // already UTF-8: bytes kept
        {"\x9F", "\xC2\x9F"},                          // 0x80-0x9F taken as Latin-1 controls
        {"\xC3\xA4\xE4", "\xC3\x83\xC2\xA4\xC3\xA4"},  // one stray byte: the whole text is Latin-1
        {"\xC3", "\xC3\x83"},                          // cut-off sequence
        {"\xF8x", "\xC3\xB8X"},                        // invalid lead byte
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fileNameKey(c.name), c.key) << c.name;
}

TEST(NameHelpers, SplitPathAndCase) {
    EXPECT_EQ(splitPath("/a//b\\.\\c/"), (std::vector<std::string>{"a", "b", "c"}));
    // Empty and single-dot parts vanish, but a double dot is kept, so a caller can still see it
    // and refuse the path.
    EXPECT_EQ(splitPath("a/../b"), (std::vector<std::string>{"a", "..", "b"}));
    EXPECT_TRUE(splitPath("./\\.").empty());
    // The brace directly follows z in ASCII and checks the upper end of the letter range.
    EXPECT_EQ(toUpperAscii("abz\xE4{"), "ABZ\xE4{");
    EXPECT_TRUE(equalsNoCase("GaMe", "gAmE"));
    EXPECT_TRUE(equalsNoCase("", ""));
    // These are the two cases of one Latin-1 letter; they count as different because folding stops
    // at ASCII.
    EXPECT_FALSE(equalsNoCase("\xE4", "\xC4"));
    EXPECT_FALSE(equalsNoCase("abc", "abcd"));
}

// The stem starts after the last slash, backslash or colon and ends at the last dot behind it. So
// c.d.e gives c.d, and the dot in dir.x is not taken for an extension.
TEST(NameHelpers, FileStem) {
    struct Case {
        std::string name, stem;
    } cases[] = {
        {"GAME/LOC01/7A.szn", "7A"}, {"C:back.tcc", "back"}, {"a\\b\\c.d.e", "c.d"},
        {".wav", ""},                {"NAME", "NAME"},        {"dir.x/name", "name"},
    };
    for (const Case& c : cases) EXPECT_EQ(fileStem(c.name), c.stem) << c.name;
}

TEST(DirFileSystem, NameRulesFindTheFile) {
    TempDir dir;
    dir.write("Sound/Abc.WAV", "RIFF");
    DirFileSystem fs(dir.path());
    for (const char* name : {"Sound/Abc.WAV", "sound/abc.wav", "SOUND\\ABC.wav", "/Sound/Abc.WAV",
                             "Sound//Abc.WAV", "./Sound/./Abc.WAV", "\\sound\\\\abc.WAV"}) {
        EXPECT_TRUE(fs.exists(name)) << name;
        EXPECT_EQ(fs.read(name), test::bytesOf("RIFF")) << name;
    }
    // A double dot is refused even where it would lead back to an existing file. The last name
    // tries to descend through a file as if it were a folder.
    for (const char* name : {"Sound/../Sound/Abc.WAV", "../Sound/Abc.WAV", "Sound/Abc", "Sound/Abc.WAV/x"}) {
        EXPECT_FALSE(fs.exists(name)) << name;
        EXPECT_FALSE(fs.read(name)) << name;
    }
}

TEST(DirFileSystem, Windows1252NameFindsUtf8File) {
    TempDir dir;
    dir.write("\xC3\xA4rger.txt", "x");
    DirFileSystem fs(dir.path());
    EXPECT_TRUE(fs.exists("\xE4rger.txt"));
    EXPECT_TRUE(fs.exists("\xC3\xA4RGER.TXT"));
    EXPECT_FALSE(fs.exists("\xC3\x84rger.txt"));  // non-ASCII letters keep their case
    // The result carries the spelling found on disk, not the bytes that were asked for.
    EXPECT_EQ(fs.resolve("\xE4rger.txt"), dir.path() / "\xC3\xA4rger.txt");
}

TEST(DirFileSystem, RootFoldersAndFiles) {
    TempDir dir;
    dir.write("a.bin", "1");
    dir.makeDir("Sub");
    DirFileSystem fs(dir.path());
    // The empty name stands for the root, which exists and can be listed but has no bytes to read.
    EXPECT_TRUE(fs.exists(""));
    EXPECT_FALSE(fs.read(""));
    auto names = fs.list("");
    // Folder listings come in no fixed order, so they are sorted before the comparison; in byte
    // order the capital S precedes a.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "a.bin"}));
    EXPECT_FALSE(fs.read("sub"));          // a folder reads as nothing
    EXPECT_TRUE(fs.list("a.bin").empty());  // a file lists as nothing
    EXPECT_TRUE(fs.list("missing").empty());
    EXPECT_EQ(fs.read("A.BIN"), test::bytesOf("1"));
}

TEST(DirFileSystem, FolderCacheIsNotRefreshedButListIs) {
    TempDir dir;
    dir.write("one", "1");
    DirFileSystem fs(dir.path());
    // This lookup has to come before the second file is written: it fills the folder cache, which
    // then knows one and not two. list reads the disk again, and a new DirFileSystem starts with
    // an empty cache.
    ASSERT_TRUE(fs.exists("one"));
    dir.write("two", "2");
    EXPECT_FALSE(fs.exists("two"));
    EXPECT_EQ(fs.list("").size(), 2u);
    EXPECT_TRUE(DirFileSystem(dir.path()).exists("two"));
}

TEST(ReadFile, EmptyAndMissing) {
    TempDir dir;
    const auto empty = dir.write("empty", "");
    // An empty file gives a present but empty vector, which callers can tell from the missing file
    // below.
    EXPECT_EQ(readFile(empty), std::vector<uint8_t>{});
    EXPECT_FALSE(readFile(dir / "missing"));
}

// Folders, pipes and links to folders are no files to read: on the disk a
// folder opened as a file reported a size of 2^63 - 1 and the read threw, a
// pipe blocked for ever.
TEST(ReadFile, OnlyRegularFilesAreRead) {
    TempDir dir;
    dir.write("data.bin", "abc");
    dir.write("empty.bin", "");
    dir.makeDir("Borkwin.exe");
    dir.makeFifo("pipe.qzt");
    // The link shows that the type check follows links and judges the target.
    std::filesystem::create_directory_symlink(dir / "Borkwin.exe", dir / "link.exe");
    const struct {
        const char* name;
        std::optional<std::vector<uint8_t>> bytes;
        const char* reason;
    } cases[] = {
        {"data.bin", std::vector<uint8_t>{'a', 'b', 'c'}, ""},
        {"empty.bin", std::vector<uint8_t>{}, ""},
        {"Borkwin.exe", std::nullopt, "ist ein Ordner"},
        {"link.exe", std::nullopt, "ist ein Ordner"},
        // Read the usual way, a pipe without a writer blocks for ever.
        {"pipe.qzt", std::nullopt, "keine gewöhnliche Datei"},
        {"fehlt.bin", std::nullopt, "nicht vorhanden"},
        {"data.bin/unter", std::nullopt, "ein Teil des Pfads ist kein Ordner"},
    };
    for (const auto& c : cases) {
        // Starts empty for each case, so a successful read also proves that no reason was written.
        std::string reason;
        EXPECT_EQ(readFile(dir / c.name, &reason), c.bytes) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        HostFile file;
        // HostFile has to accept and refuse the same paths as readFile, and must cope with a null
        // reason. For the pipe it has to return without waiting for a writer.
        EXPECT_EQ(file.open(dir / c.name, nullptr), c.bytes.has_value()) << c.name;
    }
}

TEST(Vfs, MergedListingAndMountOrder) {
    auto first = std::make_unique<MemoryFileSystem>();
    first->add("FOO", "first");
    first->add("bar", "b");
    auto second = std::make_unique<MemoryFileSystem>();
    second->add("Foo", "second");
    second->add("baz", "z");
    Vfs vfs;
    // Without a mounted source not even the root exists.
    EXPECT_FALSE(vfs.exists(""));
    vfs.mount(std::move(first));
    vfs.mount(std::move(second));
    // FOO and Foo are one name to the listing, which shows it once in the spelling of the source
    // mounted first. Reading follows the same order, so foo yields the bytes of that source.
    EXPECT_EQ(vfs.list(""), (std::vector<std::string>{"FOO", "bar", "baz"}));
    EXPECT_EQ(vfs.read("foo"), test::bytesOf("first"));
    EXPECT_EQ(vfs.read("BAZ"), test::bytesOf("z"));
    EXPECT_TRUE(vfs.exists("baz"));
    EXPECT_FALSE(vfs.read("nothing"));
}

TEST(Vfs, MountPath) {
    TempDir dir;
    const auto folderNamedIso = dir.makeDir("cd.iso");
    dir.write("cd.iso/GAME/x", "x");
    Vfs vfs;
    std::string error;
    EXPECT_TRUE(vfs.mountPath(folderNamedIso, &error));  // a folder wins over its extension
    EXPECT_TRUE(vfs.exists("game/X"));

    // A source that cannot be mounted says why, once, without repeating the path the caller prints.
    dir.write("notes.txt", "x");
    // The two BIN files differ in having a sheet beside them. For cd1.bin the message can name
    // that sheet; for lone.bin it stays general. A missing BIN is reported as not found before
    // either hint applies.
    dir.write("cd1.bin", "x");
    dir.write("cd1.cue", "FILE \"cd1.bin\" BINARY\n");
    dir.write("lone.bin", "x");
    const std::pair<std::string, std::string> refused[] = {
        {"missing.dat", "nicht gefunden"},
        {"missing", "nicht gefunden"},
        {"missing.bin", "nicht gefunden"},
        {"notes.txt", "unbekannte Datenquelle (Ordner, .iso oder .cue erwartet)"},
        {"missing.ISO", "nicht gefunden"},
        {"missing.cue", "nicht gefunden"},
        {"cd1.bin", "ein BIN-Abbild wird über seine CUE-Datei angegeben: " + (dir / "cd1.cue").string()},
        {"lone.bin", "ein BIN-Abbild wird über seine CUE-Datei (.cue) angegeben"},
    };
    for (const auto& [name, message] : refused) {
        // Cleared so that a message left by the previous case cannot pass for this one.
        error.clear();
        EXPECT_FALSE(vfs.mountPath(dir / name, &error)) << name;
        EXPECT_EQ(error, message) << name;
        EXPECT_FALSE(vfs.mountPath(dir / name, nullptr)) << name;
    }

    // The folder from the start is still the sole mount, so refused sources leave nothing behind.
    EXPECT_EQ(vfs.mounts.size(), 1u);
}

}  // namespace
}  // namespace qzt::file_system_test
