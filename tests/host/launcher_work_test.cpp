// The start menu's work without a window: the slot scan, dialog results that
// arrive late, the extraction worker failing half-way, the automation commands
// and the lines of the data-source check.
#include "kit/cab_writer.h"
#include "kit/game_cd_writer.h"
#include "kit/iso_writer.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"

#include "data/cab_install.h"
#include "data/file_system.h"
#include "host/launcher_work.h"

#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

namespace qzt::launcher_work_test {
namespace {

using test::TempDir;

TEST(SaveScan, SlotsNamesDatesAndFolders) {
    TempDir saves;
    test::SaveFields named;
    named.name = "H\xF6hle am See";
    named.location = 1;
    named.scene = 7;
    saves.write("SaveGame03.qzt", test::saveFileBytes(named));
    test::SaveFields version2;
    version2.version = 2;
    saves.write("SaveGame01.qzt", test::saveFileBytes(version2));
    saves.write("SaveGame02.qzt", "Notizen zum Spielstand\n");  // no saved game: its bytes are no name
    saves.makeFifo("SaveGame04.qzt");
    saves.makeDir("SaveGame05.qzt");
    test::SaveFields unnamed;
    unnamed.location = 1;
    unnamed.scene = 7;
    saves.write("SaveGame06.qzt", test::saveFileBytes(unnamed));
    saves.write("SaveGame07.qzt", std::string_view("\x01\x00", 2));  // shorter than a header
    saves.write("SaveGameExit.qzt", test::saveFileBytes(unnamed));

    SaveEntry autoSave;
    const std::string folder = pathToUtf8(saves.path());
    const std::vector<SaveEntry> slots = scanSaves(folder, autoSave);
    ASSERT_EQ(slots.size(), 9u);
    EXPECT_EQ(slots[0].path, folder + "/SaveGame00.qzt");
    EXPECT_FALSE(slots[0].exists);
    EXPECT_TRUE(slots[0].name.empty() && slots[0].date.empty());

    EXPECT_TRUE(slots[3].exists);
    EXPECT_EQ(slots[3].name, "Höhle am See");
    EXPECT_TRUE(std::regex_match(slots[3].date, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)"))) << slots[3].date;

    // Whatever is there but no saved game to load is damaged and has no
    // name; a saved game with an empty name is not.
    const struct {
        int slot;
        bool damaged;
    } rows[] = {{1, true}, {2, true}, {4, true}, {5, true}, {6, false}, {7, true}};
    for (const auto& row : rows) {
        const SaveEntry& entry = slots[static_cast<size_t>(row.slot)];
        EXPECT_TRUE(entry.exists) << row.slot;
        EXPECT_EQ(entry.damaged, row.damaged) << row.slot;
        EXPECT_EQ(entry.name, "") << row.slot;
    }
    EXPECT_FALSE(slots[3].damaged);

    EXPECT_TRUE(autoSave.exists);
    EXPECT_EQ(autoSave.path, folder + "/SaveGameExit.qzt");

    // No folder (no user data folder): nothing is looked for where the
    // program happens to run.
    const auto none = scanSaves("", autoSave);
    ASSERT_EQ(none.size(), 9u);
    for (const SaveEntry& entry : none) EXPECT_TRUE(entry.path.empty() && !entry.exists);
    EXPECT_TRUE(autoSave.path.empty() && !autoSave.exists);

    // A folder that already ends in a separator gets none added.
    for (const std::string& ended : {folder + "/", folder + "\\"}) {
        const auto again = scanSaves(ended, autoSave);
        EXPECT_EQ(again[1].path, ended + "SaveGame01.qzt");
        EXPECT_EQ(autoSave.path, ended + "SaveGameExit.qzt");
    }
}

// A save cut short, with a state of another size, naming a location without
// a class or a scene its location does not start in is damaged as a slot
// and as the automatic save (its row shows "(beschädigt)" and cannot be
// chosen); a longer one is read by its first 17122 bytes.
TEST(SaveScan, CutOrUnusableSavesAreDamaged) {
    test::SaveFields fields;
    fields.name = "Am Fluss";
    fields.location = 10;
    fields.scene = 38;
    std::vector<test::SaveVariant> cases = test::saveVariants(fields);
    test::SaveFields version2 = fields;
    version2.version = 2;
    cases.push_back({"Version 2", test::saveFileBytes(version2), "Spielstand-Version 2 statt 1"});
    cases.push_back({"ganz", test::saveFileBytes(fields), std::nullopt});
    for (const auto& c : cases) {
        TempDir saves;
        saves.write("SaveGame00.qzt", c.bytes);
        saves.write("SaveGameExit.qzt", c.bytes);
        SaveEntry autoSave;
        const std::vector<SaveEntry> slots = scanSaves(pathToUtf8(saves.path()), autoSave);
        const bool damaged = c.reason.has_value();
        for (const SaveEntry* entry : {&slots[0], static_cast<const SaveEntry*>(&autoSave)}) {
            EXPECT_TRUE(entry->exists) << c.name;
            EXPECT_EQ(entry->damaged, damaged) << c.name;
            EXPECT_EQ(entry->name, damaged ? "" : "Am Fluss") << c.name;
        }
    }
}

TEST(DialogInbox, ResultsErrorsAndLateCallbacks) {
    auto inbox = std::make_shared<DialogInbox>();
    const char* const cancelled[] = {nullptr};
    const char* const images[] = {"/a.cue", "/b.iso", "/c.cue", nullptr};

    onDialog(new DialogRequest{inbox, DialogResult::kSources}, cancelled, 0);
    EXPECT_TRUE(inbox->results.empty());
    EXPECT_TRUE(inbox->error.empty());

    onDialog(new DialogRequest{inbox, DialogResult::kSources}, images, 0);
    ASSERT_EQ(inbox->results.size(), 1u);
    EXPECT_EQ(inbox->results[0].kind, DialogResult::kSources);
    EXPECT_EQ(inbox->results[0].paths, (std::vector<std::string>{"/a.cue", "/b.iso", "/c.cue"}));

    // SDL's own reason is English: it goes to the log, the note says where
    // the path can be typed instead.
    SDL_SetError("no portal");
    onDialog(new DialogRequest{inbox, DialogResult::kCommon}, nullptr, -1);
    EXPECT_EQ(inbox->error, "Dateiauswahl nicht verfügbar – bitte den Common-Ordner unter „Datenquelle“ in das Feld "
                            "unter „Vorhandenen Common-Ordner verwenden“ eintippen, Enter übernimmt.");

    // The menu has ended and let go of its inbox; the dialog's own reference
    // keeps the target alive until the callback has run, and then frees it.
    auto* late = new DialogRequest{inbox, DialogResult::kSaveDir};
    const std::weak_ptr<DialogInbox> watch = inbox;
    inbox.reset();
    EXPECT_FALSE(watch.expired());
    onDialog(late, images, 0);
    EXPECT_TRUE(watch.expired());
}

test::CabContents threeFiles() {
    test::CabContents cabinet;
    cabinet.directories = {"<TARGETDIR>", "<TARGETDIR>\\Common"};
    cabinet.files = {test::cabFile("Borkwin.exe", 0, "MZ"), test::cabFile("A.WAV", 1, "RIFF"),
                     test::cabFile("B.WAV", 1, "RIFF")};
    return cabinet;
}

void waitFor(ExtractionWorker& worker) {
    worker.join();
    ASSERT_TRUE(worker.finished());
}

TEST(ExtractionWorker, ExtractsWithProgressAndMarksLast) {
    TempDir cd, home;
    cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(threeFiles()));
    const auto install = home / "Install";
    ExtractionWorker worker;
    worker.start({pathToUtf8(cd.path())}, install);
    waitFor(worker);
    EXPECT_TRUE(worker.ok()) << worker.error();
    EXPECT_EQ(worker.done(), 3);
    EXPECT_EQ(worker.total(), 3);
    // The copy before the files was reported to its end.
    EXPECT_EQ(worker.cabinetSize(), test::writeCabinetV5(threeFiles()).size());
    EXPECT_EQ(worker.copied(), worker.cabinetSize());
    EXPECT_TRUE(installComplete(install));
    EXPECT_TRUE(std::filesystem::exists(install / "Common/B.WAV"));
}

// The popup's bar: the copy's share while no file is unpacked, never "0 / 0".
TEST(ExtractionWorker, BarShowsTheCopyThenTheFiles) {
    struct Case {
        uint64_t copied, size;
        int32_t done, total;
        ExtractionBar bar;
    };
    const Case cases[] = {
        {0, 0, 0, 0, {0.0f, "DATA1.CAB wird kopiert …"}},
        {50, 200, 0, 0, {0.25f, "DATA1.CAB wird kopiert: 25 %"}},
        {200, 200, 0, 0, {1.0f, "DATA1.CAB wird kopiert: 100 %"}},
        {300, 200, 0, 0, {1.0f, "DATA1.CAB wird kopiert: 100 %"}},  // a new count with the old size
        {200, 200, 3, 12, {0.25f, "3 / 12"}},
        {0, 0, 12, 12, {1.0f, "12 / 12"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractionBar(c.copied, c.size, c.done, c.total), c.bar) << c.copied << " " << c.done;
}

TEST(ExtractionWorker, FailingHalfWayLeavesNothingTakenAsComplete) {
    TempDir cd, home;
    cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(threeFiles()));
    const auto install = home / "Install";
    // An earlier extraction that completed, and a folder where the last file
    // must go, so that this one stops after two of three files.
    home.write("Install/.qzt-install-ok", "3\n");
    home.makeDir("Install/Common/B.WAV");
    ASSERT_TRUE(installComplete(install));

    ExtractionWorker worker;
    worker.start({pathToUtf8(cd.path())}, install);
    waitFor(worker);
    EXPECT_FALSE(worker.ok());
    EXPECT_EQ(worker.error(), "Entpacken von B.WAV fehlgeschlagen");
    EXPECT_EQ(worker.done(), 2);
    // What the failed extraction wrote is taken away again.
    EXPECT_FALSE(std::filesystem::exists(install / "Common/A.WAV"));
    EXPECT_FALSE(std::filesystem::exists(install / ".qzt-install-ok"));
    EXPECT_FALSE(installComplete(install));

    // Once the obstacle is gone, a retry completes.
    std::filesystem::remove(install / "Common/B.WAV");
    worker.start({pathToUtf8(cd.path())}, install);
    waitFor(worker);
    EXPECT_TRUE(worker.ok()) << worker.error();
    EXPECT_TRUE(installComplete(install));
}

TEST(ExtractionWorker, UnmountableSourceFailsWithItsReason) {
    TempDir cd, home;
    cd.write("SETUP/DATA1.CAB", test::writeCabinetV5(threeFiles()));
    ExtractionWorker worker;
    worker.start({pathToUtf8(cd.path()), pathToUtf8(cd / "fehlt.iso")}, home / "Install");
    waitFor(worker);
    EXPECT_FALSE(worker.ok());
    EXPECT_FALSE(worker.error().empty());
    EXPECT_EQ(worker.total(), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "Install"));
}

TEST(Automation, LoadSlotIsRangeChecked) {
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"load:3", 3},  {"load:  0", 0},      {"load:8", 8},     {"load:3x", 3},      {"load:08", 8},
        {"load:9", {}}, {"load:", {}},        {"load:x", {}},    {"load:-1", {}},     {"load:+1", {}},
        {"load3", {}},  {"Load:3", {}},       {"new", {}},       {"load:4294967299", {}},
        {"load:00000000000000000000003", 3},
    };
    for (const auto& [command, slot] : cases) EXPECT_EQ(autoLoadSlot(command), slot) << command;
}

TEST(SourceCheck, NoSourceIsOneLineAndTheFoldersComeOnceOneIsGiven) {
    TempDir complete, half;
    test::writeGameCd(complete.path(), kGameDirs, false);
    constexpr const char* kFirstThree[] = {"COMMONCD", "MENU", "LOC01"};
    test::writeGameCd(half.path(), kFirstThree, false);
    std::string rest;
    for (size_t i = 3; i < kGameDirs.size(); ++i) rest += (rest.empty() ? "" : ", ") + std::string(kGameDirs[i]);
    const CheckLine hint{CheckLine::kNote, "Fehlen viele Schauplätze, ist vermutlich nur eine der beiden CDs angegeben."};
    const std::string gone = pathToUtf8(half / "fehlt");

    struct Case {
        std::vector<std::string> sources;
        std::vector<CheckLine> lines;
    } cases[] = {
        {{}, {{CheckLine::kNote, "Keine Datenquelle angegeben – geprüft wird, sobald eine CD angegeben ist."}}},
        {{pathToUtf8(complete.path())}, {{CheckLine::kGood, "Spielordner gefunden: 35 von 35"}}},
        {{pathToUtf8(half.path())},
         {{CheckLine::kBad, "Spielordner gefunden: 3 von 35"}, {CheckLine::kPlain, "Fehlt: " + rest}, hint}},
        {{pathToUtf8(complete.path()), gone},
         {{CheckLine::kBad, "Nicht lesbar: " + gone + ": "}, {CheckLine::kGood, "Spielordner gefunden: 35 von 35"}}},
    };
    for (const Case& c : cases) {
        const DataCheck check = checkDataSources(c.sources);
        std::vector<CheckLine> lines = sourceCheckLines(check, c.sources.size());
        // The mount's own reason is not this test's business.
        for (CheckLine& line : lines)
            if (line.text.starts_with("Nicht lesbar: ")) line.text.resize(line.text.find(": ", 14) + 2);
        EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.sources);
    }
}

TEST(SourceCheck, SourcesThatCannotBePlayedSaySo) {
    TempDir dir;
    const std::filesystem::path complete = test::writeGameCd(dir / "cd", kGameDirs, true);
    const std::string shortNames = pathToUtf8(dir / "kurz.iso");
    ASSERT_TRUE(test::makeIsoWithXorriso(complete, shortNames, false)) << "xorriso failed";
    const std::string cut = pathToUtf8(dir / "halb.iso");
    ASSERT_TRUE(test::makeIsoWithXorriso(complete, cut, true)) << "xorriso failed";
    ASSERT_TRUE(test::cutIsoAtFile(cut, "SETUP/DATA1.CAB"));
    const std::string missing = pathToUtf8(dir / "cd2");
    dir.write("cd1.bin", "raw");
    dir.write("cd1.cue", "FILE \"cd1.bin\" BINARY\n  TRACK 01 MODE1/2352\n");
    const std::string bin = pathToUtf8(dir / "cd1.bin");
    // An image's reason is said once, without its path again.
    const std::string goneIso = pathToUtf8(dir / "cd2.iso");
    const std::string zeros = pathToUtf8(dir.write("leer.iso", std::vector<uint8_t>(40 * 2048, 0)));
    const std::string goneTrack = pathToUtf8(dir.write("weg.cue", "FILE \"weg.bin\" BINARY\n  TRACK 01 MODE1/2352\n"));
    const std::string home = pathToUtf8(dir.makeDir("Dokumente"));
    dir.write("Dokumente/brief.txt", "x");
    std::string all;
    for (const char* name : kGameDirs) all += (all.empty() ? "" : ", ") + std::string(name);
    const CheckLine allFound{CheckLine::kGood, "Spielordner gefunden: 35 von 35"};

    struct Case {
        std::vector<std::string> sources;
        std::vector<CheckLine> lines;
    } cases[] = {
        {{shortNames},
         {{CheckLine::kBad, shortNames + " enthält keine langen Dateinamen (Joliet) – Abbild mit Joliet-Namen "
                                         "erstellen (z. B. mkisofs -J)"},
          allFound}},
        {{cut}, {{CheckLine::kBad, cut + " ist unvollständig (endet vor seinem Dateisystem) – Abbild beschädigt?"}, allFound}},
        {{pathToUtf8(complete), missing}, {{CheckLine::kBad, "Nicht lesbar: " + missing + ": nicht gefunden"}, allFound}},
        {{pathToUtf8(complete), goneIso}, {{CheckLine::kBad, "Nicht lesbar: " + goneIso + ": nicht gefunden"}, allFound}},
        {{pathToUtf8(complete), zeros}, {{CheckLine::kBad, "Nicht lesbar: " + zeros + ": kein ISO-9660-Dateisystem"}, allFound}},
        {{pathToUtf8(complete), goneTrack},
         {{CheckLine::kBad, "Nicht lesbar: " + goneTrack + ": Datenspur " + pathToUtf8(dir / "weg.bin") + ": nicht vorhanden"},
          allFound}},
        {{pathToUtf8(complete), bin},
         {{CheckLine::kBad, "Nicht lesbar: " + bin + ": ein BIN-Abbild wird über seine CUE-Datei angegeben: " +
                                pathToUtf8(dir / "cd1.cue")},
          allFound}},
        // Nothing of the game at all: no hint that one of the two CDs is missing.
        {{home},
         {{CheckLine::kBad, home + " enthält keine Spieldaten (kein Ordner GAME)"},
          {CheckLine::kBad, "Spielordner gefunden: 0 von 35"},
          {CheckLine::kPlain, "Fehlt: " + all}}},
    };
    for (const Case& c : cases) {
        const DataCheck check = checkDataSources(c.sources);
        EXPECT_EQ(sourceCheckLines(check, c.sources.size()), c.lines) << ::testing::PrintToString(c.sources);
        LauncherSettings settings;
        settings.sources = c.sources;
        EXPECT_FALSE(sourcesValid(true, check, settings, LauncherEnv{})) << ::testing::PrintToString(c.sources);
    }
}

TEST(Automation, SourcesValid) {
    LauncherEnv env;
    DataCheck good;
    good.found = good.total = 35;
    good.cabFound = true;
    LauncherSettings settings;
    settings.sources = {"/cd"};
    EXPECT_TRUE(sourcesValid(true, good, settings, env));
    EXPECT_FALSE(sourcesValid(false, good, settings, env));

    using Names = std::vector<std::string> DataCheck::*;
    const std::tuple<Names, const char*, bool> spoilt[] = {
        {&DataCheck::unreadable, "/x: nicht lesbar", false},
        {&DataCheck::missing, "LOC41", false},
        {&DataCheck::truncated, "/cd.iso", false},
        {&DataCheck::withoutLongNames, "/cd.iso", false},
        // A stray folder beside two complete CDs takes nothing away.
        {&DataCheck::withoutGame, "/home", true},
    };
    for (const auto& [names, entry, valid] : spoilt) {
        DataCheck check = good;
        (check.*names) = {entry};
        EXPECT_EQ(sourcesValid(true, check, settings, env), valid) << entry;
    }

    // Common files from a folder or from the cabinet; an install done already counts for nothing.
    DataCheck noCab = good;
    noCab.cabFound = false;
    EXPECT_FALSE(sourcesValid(true, noCab, settings, env));
    env.unshieldAvailable = false;
    EXPECT_FALSE(sourcesValid(true, good, settings, env));
    settings.common = "/common";
    EXPECT_TRUE(sourcesValid(true, noCab, settings, env));

    settings.sources.clear();
    EXPECT_FALSE(sourcesValid(true, good, settings, env));
}

TEST(Automation, ChoiceFillsTheOptions) {
    LauncherSettings settings;
    settings.sources = {"/cd1", "/cd2"};
    settings.saveDir = "/saves";
    settings.mute = true;
    settings.musicVolume = 40;
    settings.skipIntro = true;
    Options options;
    applyLaunchChoice({LaunchChoice::kLoad, "/saves/SaveGame02.qzt", "/common"}, settings, options);
    EXPECT_EQ(options.cds, settings.sources);
    EXPECT_EQ(options.common, "/common");
    EXPECT_EQ(options.saveDir, "/saves");
    EXPECT_TRUE(options.mute && options.skipIntro && options.play);
    EXPECT_EQ(options.musicVol, 40);
    EXPECT_FALSE(options.autoLoad);
    EXPECT_EQ(options.load, "/saves/SaveGame02.qzt");

    applyLaunchChoice({LaunchChoice::kNewGame, "/ignored", "/common"}, settings, options);
    EXPECT_EQ(options.load, "");
}

}  // namespace
}  // namespace qzt::launcher_work_test
