/*
 * Tests saving, loading and merging of the launcher's ini file, and the count of game folders
 * found in the data sources. Each test works in its own temporary folder, and the settings tests
 * compare saved text byte for byte or load it back and compare whole settings objects.
 * changedSettings() serves both as values to save and as earlier contents of the object loaded
 * into, so a field that the loader forgets to reset shows up. Several tests also count the entries
 * of the folder after a save, because a temporary file left behind would otherwise go unnoticed.
 */
#include "host/launcher_settings.h"

#include "kit/file_size_limit.h"
#include "kit/game_cd_writer.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <thread>

namespace qzt::launcher_settings_test {
namespace {

using test::TempDir;

// The part of a settings file that the reader reads.
constexpr size_t kReadLimit = size_t(1) << 20;

// Gives the file's bytes unchanged, line ends included, so that comparisons are exact. A file that
// readFile cannot deliver comes back as an empty string, the same as an empty file.
std::string readText(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Moves most fields off their defaults but leaves mute, speechVolume, fullscreen and the walk jump
// fix alone, so the exact output shows both kinds. The zero music volume and the switched-off
// hotspotKey make sure that a zero is stored as a value and not taken for a missing one.
LauncherSettings changedSettings() {
    LauncherSettings s;
    s.sources = {"/media/cd1", "C:\\Spiele\\Borkwin CD2.iso"};
    s.common = "/opt/Borkwin/Common";
    s.saveDir = "Spielstände";
    s.subtitles = s.audio3d = s.saveOnClose = s.skipIntro = true;
    s.musicVolume = 0;
    s.sfxVolume = 55;
    s.hotspotKey = false;
    s.display = {"hq4x", "lottes", true, false};
    return s;
}

// Values that the reader would trim or take quotes off, were they written as
// they stand.
LauncherSettings settingsWithBlanksAndQuotes() {
    // The awkward cases are the lone quote, which is the first and the last character at once, and
    // the path that ends in a quote without starting with one. The blank common folder and the
    // save folder made of two quotes must not come back empty.
    LauncherSettings s;
    s.sources = {" /media/cd 1 ", "\"/media/cd2\"", "'Borkwin.iso'", "\"", "D:\\\"", "\tE:\\\r"};
    s.common = " ";
    s.saveDir = "\"\"";
    return s;
}

// Fixes the complete text of a new file: the heading comment, the order of the keys, and switches
// written as 0 or 1. A change to the writer's layout has to be made here and in kDefaultKeys too.
TEST(LauncherSettings, WriterOutputIsExact) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    ASSERT_TRUE(saveLauncherSettings(path, changedSettings()));
    EXPECT_EQ(readText(path),
              "; Borkwin (Port) \xE2\x80\x93 Startmen\xC3\xBC (docs/LAUNCHER.md)\n"
              "[Launcher]\n"
              "Source1=/media/cd1\n"
              "Source2=C:\\Spiele\\Borkwin CD2.iso\n"
              "Common=/opt/Borkwin/Common\n"
              "SaveDir=Spielst\xC3\xA4nde\n"
              "SubTitles=1\n"
              "Mute=0\n"
              "Audio3D=1\n"
              "MusicVolume=0\n"
              "SfxVolume=55\n"
              "SpeechVolume=100\n"
              "SaveOnClose=1\n"
              "Fullscreen=0\n"
              "SkipIntro=1\n"
              "FixWalkJump=0\n"
              "HotspotKey=0\n"
              "Filter=hq4x\n"
              "Crt=lottes\n"
              "Deband=1\n"
              "IntegerScale=0\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

// The same object is loaded again and again, and the defaults come last, so sources or switches
// left over from the earlier rounds would break the comparison. From the second round on, the save
// meets a file that is already there and has to replace its values.
TEST(LauncherSettings, RoundTrip) {
    TempDir dir;
    const auto path = dir / "new" / "folder" / "launcher.ini";  // folders are made
    LauncherSettings loaded;
    for (const LauncherSettings& saved : {changedSettings(), settingsWithBlanksAndQuotes(), LauncherSettings()}) {
        ASSERT_TRUE(saveLauncherSettings(path, saved));
        ASSERT_EQ(loadLauncherSettings(path, loaded), SettingsLoad::kLoaded);
        EXPECT_TRUE(loaded == saved);
    }

    LauncherSettings many;
    // Twenty sources go in but only sixteen are kept: the text must not contain Source17, and the
    // loaded list equals the original cut to its first 16 entries.
    for (int i = 1; i <= 20; ++i) many.sources.push_back("cd" + std::to_string(i));
    ASSERT_TRUE(saveLauncherSettings(path, many));
    EXPECT_EQ(readText(path).find("Source17"), std::string::npos);
    ASSERT_EQ(loadLauncherSettings(path, loaded), SettingsLoad::kLoaded);
    many.sources.resize(16);
    EXPECT_TRUE(loaded == many);
}

// Each case holds the lines of the section and the changes they make to default settings. Gaps in
// the source numbers close up, so an empty Source1 and a filled Source3 give one source, and
// Source17 is past the last number read. Unknown or empty filter names leave the default, while an
// overlong text is cut, here from 5000 to 4095 characters.
TEST(LauncherSettings, ReadingCorrectsValues) {
    struct Case {
        std::string lines;  // the body of the section
        std::function<void(LauncherSettings&)> expect;
    } cases[] = {
        {"Source1=\nSource3=/cd\nSource17=/ignored\n", [](LauncherSettings& s) { s.sources = {"/cd"}; }},
        {"MusicVolume=150\nSfxVolume=-5\nSpeechVolume=laut\n", [](LauncherSettings& s) {
             // Volumes are held to 0 to 100, so 150 becomes 100 and -5 becomes 0. A word without a
             // number reads as 0, not as the default of 100.
             s.musicVolume = 100, s.sfxVolume = 0, s.speechVolume = 0;
         }},
        {"HotspotKey=an\nIntegerScale=\nMute=2\nsubtitles=-1\n", [](LauncherSettings& s) {
             // Switches are read as numbers: the word "an" and an empty value count as 0 and turn
             // off two switches that are on by default. Any non-zero number here turns one on, as
             // 2 and -1 do, and the key "subtitles" is found in spite of its lower case.
             s.hotspotKey = false, s.display.integerScale = false;
             s.mute = s.subtitles = true;
         }},
        {"Filter=XBR\nCrt=\n", [](LauncherSettings&) {}},
        {"Filter=xbrz\nCrt=geom\n", [](LauncherSettings& s) { s.display.filter = "xbrz", s.display.crt = "geom"; }},
        {"Filter=\"sharp\"\nCommon=\"C:\\Borkwin\\Common\"\n", [](LauncherSettings& s) {
             // One pair of surrounding quotes comes off before the value is used, so the quoted
             // filter name is still recognised.
             s.display.filter = "sharp";
             s.common = "C:\\Borkwin\\Common";
         }},
        {"SaveDir=" + std::string(5000, 's') + "\n", [](LauncherSettings& s) { s.saveDir = std::string(4095, 's'); }},
        {"Filter=" + std::string(300, 'x') + "\n", [](LauncherSettings&) {}},
    };
    TempDir dir;
    const auto path = dir / "launcher.ini";
    for (const Case& c : cases) {
        // The heading in capitals and the comment before it are part of the check: the section is
        // found whatever the case of its name.
        dir.write("launcher.ini", "; comment\n[LAUNCHER]\n" + c.lines);
        LauncherSettings expected;
        c.expect(expected);
        LauncherSettings loaded = changedSettings();  // whatever the file lacks goes back to its default
        ASSERT_EQ(loadLauncherSettings(path, loaded), SettingsLoad::kLoaded);
        // Cutting the message to 80 characters keeps the case with 5000 characters from flooding
        // the output.
        EXPECT_TRUE(loaded == expected) << c.lines.substr(0, 80);
    }
}

TEST(LauncherSettings, BadFilesNeverFail) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    LauncherSettings loaded = changedSettings();
    std::string error;
    // A missing file is the normal first start, so it has a result of its own, gives no error text
    // and leaves the settings passed in untouched.
    EXPECT_EQ(loadLauncherSettings(path, loaded, &error), SettingsLoad::kMissing);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(loaded == changedSettings());

    // What cannot be read, or holds no setting, is no load of the defaults:
    // the settings stay as they were and the reason says why.
    std::vector<uint8_t> binary(70000);
    // A fixed pattern makes every run see the same bytes. The product alone would repeat every 256
    // bytes; the shifted index added to it prevents that, so byte 0 is 0 while byte 256 is 2.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    dir.makeDir("folder.ini");
    // Opening a pipe for reading normally waits until someone writes to it, so a loader that did
    // not look at the kind of file first could hang here instead of failing.
    dir.makeFifo("pipe.ini");
    dir.write("empty.ini", "");
    dir.write("other.ini", "[Andere]\nMute=1\n");
    dir.write("binary.ini", binary);
    const struct {
        const char* name;
        const char* reason;
    } unusable[] = {
        {"folder.ini", "ist ein Ordner"},
        {"pipe.ini", "keine gewöhnliche Datei"},
        {"empty.ini", "keine Einstellungen im Abschnitt [Launcher]"},
        {"other.ini", "keine Einstellungen im Abschnitt [Launcher]"},
        {"binary.ini", "keine Einstellungen im Abschnitt [Launcher]"},
    };
    for (const auto& c : unusable) {
        // Three cases in a row expect the same reason, so without this a load that set no reason
        // would pass on the text of the case before.
        error.clear();
        EXPECT_EQ(loadLauncherSettings(dir / c.name, loaded, &error), SettingsLoad::kUnusable) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_TRUE(loaded == changedSettings()) << c.name;
    }

    // A huge file is read only as far as a settings file can reach.
    std::string huge = "[Launcher]\nMusicVolume=50\n;" + std::string(3 << 20, 'x') + "\nSfxVolume=10\n";
    // The comment line alone is 3 MB long, so SfxVolume=10 lies beyond the part that is read. The
    // load still succeeds with the music volume of 50, and the sound volume goes to its default of
    // 100, not to the 55 held before.
    dir.write("launcher.ini", huge);
    ASSERT_EQ(loadLauncherSettings(path, loaded), SettingsLoad::kLoaded);
    EXPECT_EQ(loaded.musicVolume, 50);
    EXPECT_EQ(loaded.sfxVolume, 100);
}

TEST(LauncherSettings, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    ASSERT_TRUE(saveLauncherSettings(path, LauncherSettings()));
    const std::string before = readText(path);

    // Starts as true so that the check below passes only if the save itself reported failure.
    bool saved = true;
    std::string error;
    {
        // The settings text is longer than 64 bytes, so the write breaks off partway. The limit
        // ends with this block, before the old file is read back and compared.
        test::ScopedFileSizeLimit full(64);
        ASSERT_TRUE(full.active());
        saved = saveLauncherSettings(path, changedSettings(), &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Schreiben von " + pathToUtf8(path) + " fehlgeschlagen: Datei zu groß");
    EXPECT_EQ(readText(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // The parent of this path is a regular file, so the folder that the save needs cannot be made.
    EXPECT_FALSE(saveLauncherSettings(path / "below-a-file.ini", LauncherSettings()));
}

// The keys after the sources as the writer puts them into a new file, each
// at its default.
constexpr std::string_view kDefaultKeys =
    "Common=\nSaveDir=\nSubTitles=0\nMute=0\nAudio3D=0\nMusicVolume=100\nSfxVolume=100\nSpeechVolume=100\n"
    "SaveOnClose=0\nFullscreen=0\nSkipIntro=0\nFixWalkJump=0\nHotspotKey=1\nFilter=original\nCrt=off\nDeband=0\n"
    "IntegerScale=1\n";

// Removes the first occurrence of each given piece, which includes its line end so that no blank
// line stays. Each piece must be in the text, since erasing at a position that was not found
// throws.
std::string withoutLines(std::string text, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) text.erase(text.find(line), line.size());
    return text;
}

// Expects text with bare line feeds; one that already had a carriage return before it would get a
// second.
std::string withCrLf(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A file the user added to: only the settings' own lines change, each where
// it stands, and what is missing follows the section's last key.
TEST(LauncherSettings, SavingKeepsWhatTheFileHoldsBesides) {
    const std::string keys(kDefaultKeys);
    // Cuts the Mute line out, from its key up to the next key, and puts in one of the same length,
    // so keys and mutedKeys have equal size.
    const std::string mutedKeys = keys.substr(0, keys.find("Mute")) + "Mute=1\n" + keys.substr(keys.find("Audio3D"));
    const std::string nearHead = "[Launcher]\n;", nearTail = "\nSource1=/cd1\n";
    // The filler makes the file exactly kReadLimit minus the size of mutedKeys. Saving appends all
    // those keys, as the file has none of them, and ends at exactly 1048576 bytes, the largest
    // size still accepted.
    const std::string nearLimit =
        nearHead + std::string(kReadLimit - nearHead.size() - nearTail.size() - mutedKeys.size(), 'x') + nearTail;
    struct Case {
        const char* what;
        std::string before;
        std::function<void(LauncherSettings&)> change;  // from the file's settings
        // The full text expected after the save. For example, MusicVolume=150 already reads as
        // 100, so that line stays as written and the later MusicVolume=100 goes. Source17 stays in
        // place like a foreign key, since only sixteen sources are used. In the CR LF case the
        // bare word Mute counts as the key's line and becomes Mute=1, and the added lines take the
        // file's line ends.
        std::string after;
    } cases[] = {
        {"comments, blank lines, other keys and sections stay; values change in their lines",
         "; von Hand\n\n[Launcher]\nSource1=/cd1\nNotiz=meine\n" + keys.substr(0, keys.find("SubTitles")) +
             "  subtitles = 0\n" + keys.substr(keys.find("Mute")) + "\n[Andere]\nMusicVolume=7\n",
         [](LauncherSettings& s) { s.subtitles = true, s.musicVolume = 40; },
         "; von Hand\n\n[Launcher]\nSource1=/cd1\nNotiz=meine\n" + keys.substr(0, keys.find("SubTitles")) +
             "  subtitles = 1\nMute=0\nAudio3D=0\nMusicVolume=40\n" + keys.substr(keys.find("SfxVolume")) +
             "\n[Andere]\nMusicVolume=7\n"},
        {"a line that reads as the setting already stays as written, the later lines of its key go",
         "[Launcher]\nFilter = \"sharp\"\nMusicVolume=150\n" + keys,
         [](LauncherSettings& s) { s.mute = true; },
         "[Launcher]\nFilter = \"sharp\"\nMusicVolume=150\n" +
             withoutLines(mutedKeys, {"MusicVolume=100\n", "Filter=original\n"})},
        {"missing keys follow the section's last key, before what comes after it",
         "[Vorher]\nA=1\n[launcher]\nSource1=/cd1\nEigen=ja\n\n; Rest\n[Danach]\nB=2",
         [](LauncherSettings& s) { s.sources.push_back("/cd2"); },
         "[Vorher]\nA=1\n[launcher]\nSource1=/cd1\nEigen=ja\nSource2=/cd2\n" + keys + "\n; Rest\n[Danach]\nB=2"},
        {"a file without the section gets it at its end", "[Andere]\nA=1",
         [](LauncherSettings& s) { s.sources = {"/cd"}; }, "[Andere]\nA=1\n[Launcher]\nSource1=/cd\n" + keys},
        {"sources the settings no longer have go, and an empty one takes the first",
         "[Launcher]\nSource1=\nSource2=/a\nQuelle=x\nSource3=/b\nSource17=/c\n" + keys,
         [](LauncherSettings& s) { s.sources = {"/b"}; },
         "[Launcher]\nSource1=/b\nQuelle=x\nSource17=/c\n" + keys},
        {"a second line of a key goes, a second section stays as it is",
         "[Launcher]\nMute=0\nMute=0\n" + keys.substr(0, keys.find("Mute")) + keys.substr(keys.find("Audio3D")) +
             "[Launcher]\nMute=0\n",
         [](LauncherSettings& s) { s.mute = true; },
         "[Launcher]\nMute=1\n" + keys.substr(0, keys.find("Mute")) + keys.substr(keys.find("Audio3D")) +
             "[Launcher]\nMute=0\n"},
        {"a source given twice goes with both its lines",
         "[Launcher]\nSource1=/a\nSource2=/b\nsource2 = /c\n" + keys,
         [](LauncherSettings& s) { s.sources = {"/a"}; }, "[Launcher]\nSource1=/a\n" + keys},
        {"values written again keep their blanks and quotes",
         "[Launcher]\nSource1=\" /media/cd 1 \"\n" + keys,
         [](LauncherSettings& s) { s.sources.push_back("'/media/cd2'"), s.saveDir = " Spiele "; },
         "[Launcher]\nSource1=\" /media/cd 1 \"\n" + keys.substr(0, keys.find("SaveDir")) + "SaveDir=\" Spiele \"\n" +
             keys.substr(keys.find("SubTitles")) + "Source2=\"'/media/cd2'\"\n"},
        {"a file that grows to the megabyte the reader reads is written whole", nearLimit,
         [](LauncherSettings& s) { s.mute = true; }, nearLimit + mutedKeys},
        {"lines ended by CR LF keep their ends", withCrLf("[Launcher]\nMute\n"),
         [](LauncherSettings& s) { s.mute = true; },
         withCrLf("[Launcher]\nMute=1\n" + keys.substr(0, keys.find("Mute")) + keys.substr(keys.find("Audio3D")))},
    };
    TempDir dir;
    const auto path = dir / "launcher.ini";
    for (const Case& c : cases) {
        dir.write("launcher.ini", c.before);
        LauncherSettings settings;
        // The result is left unchecked because a file without the section counts as unusable; the
        // settings then stay at their defaults and the change applies to those.
        loadLauncherSettings(path, settings);  // a file without the section holds none
        c.change(settings);
        std::string error;
        ASSERT_TRUE(saveLauncherSettings(path, settings, &error)) << c.what << ": " << error;
        EXPECT_EQ(readText(path), c.after) << c.what;
        LauncherSettings loaded;
        // The text alone could match and still read differently, so the saved file must also load
        // to the settings that were saved, including values whose lines were left as written.
        ASSERT_EQ(loadLauncherSettings(path, loaded), SettingsLoad::kLoaded) << c.what;
        EXPECT_TRUE(loaded == settings) << c.what;
    }
}

// A settings file linked from elsewhere stays linked: the file the links
// lead to gets the new values, in a write of its own folder.
TEST(LauncherSettings, SavingWritesThroughLinks) {
    TempDir dir;
    const auto real = dir.write("real/launcher.ini", "; meine\n[Launcher]\nMusicVolume=20\n");
    std::filesystem::create_directories(dir / "home");
    // A relative link target counts from the folder of the link, not from the working folder. The
    // path saved to thus leads through two links, home/launcher.ini to home/middle.ini and on to
    // real/launcher.ini.
    std::filesystem::create_symlink("../real/launcher.ini", dir / "home/middle.ini");
    std::filesystem::create_symlink("middle.ini", dir / "home/launcher.ini");
    const auto path = dir / "home/launcher.ini";

    std::string error;
    ASSERT_TRUE(saveLauncherSettings(path, changedSettings(), &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::read_symlink(path), "middle.ini");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "home/middle.ini"));
    // Searching backwards from position 0 tests whether the text starts this way: the user's
    // comment is still there and the volume changed from 20 to 0 in its own line.
    EXPECT_EQ(readText(real).rfind("; meine\n[Launcher]\nMusicVolume=0\n", 0), 0u) << readText(real);
    LauncherSettings loaded;
    ASSERT_EQ(loadLauncherSettings(real, loaded), SettingsLoad::kLoaded);
    EXPECT_TRUE(loaded == changedSettings());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1);
    // Just the two links are in this folder, so the save neither replaced them by files nor left a
    // temporary one beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "home"), {}), 2);
}

// A write that cannot keep what is there does not happen, and says why.
TEST(LauncherSettings, SavingRefusesWhatItWouldLose) {
    TempDir dir;
    const struct {
        const char* what;
        // Runs right before its case, as the files of one case stay in the folder for the next.
        // The snapshots taken around each save therefore cover those as well.
        std::function<std::filesystem::path()> make;  // the path to save to
        std::string reason;
    } cases[] = {
        {"a link that leads nowhere",
         [&] {
             std::filesystem::create_symlink("gone.ini", dir / "dangling.ini");
             return dir / "dangling.ini";
         },
         "Verknüpfung " + pathToUtf8(dir / "dangling.ini") + " nicht auflösbar: nicht vorhanden"},
        {"links in a circle",
         [&] {
             std::filesystem::create_symlink("loop-b.ini", dir / "loop-a.ini");
             std::filesystem::create_symlink("loop-a.ini", dir / "loop-b.ini");
             return dir / "loop-a.ini";
         },
         "Verknüpfung " + pathToUtf8(dir / "loop-a.ini") + " nicht auflösbar: zu viele symbolische Verknüpfungen"},
        {"a file larger than a settings file gets",
         [&] { return dir.write("huge.ini", "[Launcher]\nMute=1\n;" + std::string(3 << 20, 'x') + "\n"); },
         "Datei " + pathToUtf8(dir / "huge.ini") + " ist größer als 1 MB und bleibt unverändert"},
        {"settings that would grow a file past the megabyte the reader reads",
         [&] {
             // One byte more than the reader reads, once the missing keys
             // follow the file's last line as they end a new file.
             TempDir scratch;
             // Saving to a new file shows how many bytes the merge will add. Everything from
             // Source2 on is missing in near.ini, while its Source1 line already matches the first
             // source and stays. The filler brings the file to kReadLimit + 1 minus that amount,
             // so the merged text would be one byte too long. The separate scratch folder keeps
             // this helper file out of the snapshots.
             saveLauncherSettings(scratch / "new.ini", changedSettings());
             const std::string made = readText(scratch / "new.ini");
             const size_t added = made.size() - made.find("Source2=");
             const std::string head = "[Launcher]\n;", tail = "\nSource1=/media/cd1\n";
             return dir.write("near.ini",
                              head + std::string(kReadLimit + 1 - added - head.size() - tail.size(), 'x') + tail);
         },
         "Datei " + pathToUtf8(dir / "near.ini") + " würde größer als 1 MB werden und bleibt unverändert"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = c.make();
        // A snapshot of the folder by path. Links are noted by their target, because reading them
        // would follow them, and the links of the first two cases lead to no file at all. The map
        // sorts its entries, so the order in which the folder is listed does not matter.
        std::map<std::filesystem::path, std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            before[entry.path()] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                                                      : readText(entry.path());
        std::string error;
        EXPECT_FALSE(saveLauncherSettings(path, changedSettings(), &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        // storeLauncherSettings has no result to check here; it reports the same reason on the
        // error stream after a fixed prefix. The later snapshot covers this second attempt too.
        testing::internal::CaptureStderr();
        storeLauncherSettings(path, changedSettings());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Einstellungen nicht gespeichert: " + c.reason + "\n")
            << c.what;
        std::map<std::filesystem::path, std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            after[entry.path()] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                                                     : readText(entry.path());
        // Equal snapshots show that contents and links are unchanged and that neither attempt left
        // a new file.
        EXPECT_TRUE(after == before) << c.what;
    }
}

// Instances that start beside each other each write the whole file: a
// reader sees one of them, never an empty or mixed file, and no write is lost
// to another's temporary file.
TEST(LauncherSettings, ConcurrentWritersAndReadersSeeWholeFiles) {
    TempDir dir;
    const auto path = dir / "launcher.ini";
    constexpr int kWriters = 4, kWrites = 60;
    std::vector<LauncherSettings> written(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        // Writer w stores w + 1 copies of its own path and a volume of w * 10, so writer 3 has
        // four times /media/cd3 and volume 30. A file mixed from two writers would match none of
        // the stored settings.
        written[w].sources.assign(static_cast<size_t>(w + 1), "/media/cd" + std::to_string(w));
        written[w].musicVolume = w * 10;
    }
    // The file must exist before the reader starts, since a missing file would be counted as a bad
    // read.
    ASSERT_TRUE(saveLauncherSettings(path, written[0]));
    std::atomic<int> failedWrites{0}, badReads{0}, writersLeft{kWriters};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i)
                if (!saveLauncherSettings(path, written[w])) ++failedWrites;
            // Counts down only after the writer's last save, so the reader goes on as long as any
            // writer may still replace the file, up to its own limit.
            --writersLeft;
        });
    threads.emplace_back([&] {
        // Bounded: reads stop with the writers or after a fixed count.
        for (int i = 0; i < 2000 && writersLeft.load() > 0; ++i) {
            LauncherSettings loaded;
            // A load counts as whole if it succeeds and equals one writer's settings; success
            // alone would let a shortened file pass, as missing keys fall back to their defaults.
            const bool whole = loadLauncherSettings(path, loaded) == SettingsLoad::kLoaded &&
                               std::find(written.begin(), written.end(), loaded) != written.end();
            if (!whole) ++badReads;
        }
    });
    // The threads use the local counters and settings by reference, so all must end before the
    // counters are checked and the function returns.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// With no sources, all 35 folders are missing and are listed in the order of kGameDirs.
TEST(DataCheck, CountsTheGameFolders) {
    const DataCheck none = checkDataSources({});
    EXPECT_TRUE(none.unreadable.empty());
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.total, 35);
    EXPECT_EQ(none.missing, std::vector<std::string>(kGameDirs.begin(), kGameDirs.end()));
    EXPECT_FALSE(none.cabFound);

    TempDir dir;
    const std::span<const char* const> all = kGameDirs;
    // The two discs share the folders without overlap, 20 on the first and the remaining 15 on the
    // second, and only the first is written with the cabinet file.
    const auto cd1 = test::writeGameCd(dir / "cd1", all.first(20), true);
    const auto cd2 = test::writeGameCd(dir / "cd2", all.subspan(20), false);
    const std::string bad = pathToUtf8(dir / "nope.txt");
    // The unreadable source stands first to show that it does not stop the others from being
    // counted. It is reported with its path, a colon and some reason, whose wording is left open.
    const DataCheck both = checkDataSources({bad, pathToUtf8(cd1), pathToUtf8(cd2)});
    ASSERT_EQ(both.unreadable.size(), 1u);
    EXPECT_EQ(both.unreadable[0].rfind(bad + ": ", 0), 0u) << both.unreadable[0];
    EXPECT_GT(both.unreadable[0].size(), bad.size() + 2);
    EXPECT_EQ(both.found, 35);
    EXPECT_TRUE(both.missing.empty());
    EXPECT_TRUE(both.cabFound);

    // The second disc alone gives 15 folders, and the missing ones are the first 20 in their usual
    // order.
    const DataCheck second = checkDataSources({pathToUtf8(cd2)});
    EXPECT_EQ(second.found, 15);
    EXPECT_EQ(second.missing, std::vector<std::string>(all.begin(), all.begin() + 20));
    EXPECT_FALSE(second.cabFound);
}

}  // namespace
}  // namespace qzt::launcher_settings_test
