// Saved games in a running game: what a save holds and a load restores, a
// write that fails leaving the previous save, a load that fails leaving the
// running game, new game, save and quit, and when requests wait.
#include "game/saved_games.h"

#include "engine/actor.h"
#include "engine/inventory_bar.h"
#include "game/box_text.h"
#include "game/game_context.h"
#include "game/save_file.h"
#include "kit/anim_fixtures.h"
#include "kit/fake_host.h"
#include "kit/file_size_limit.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace qzt::saved_games_test {
namespace {

using test::FakeHost;
using test::ScriptedLocation;
using test::TempDir;

// A host whose locations all stand in a room with a visible hero.
struct SaveRig {
    FakeHost h;
    TempDir dir;

    SaveRig() {
        h.ctx.save.folder = pathToUtf8(dir.path()) + "/";
        h.ctx.testLocations = [this](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
            h.addHero(200, 250);
            return std::make_unique<ScriptedLocation>(c, location, scene, from, nullptr);
        };
        for (int item : {3, 7}) h.files.add(itemFile(item), test::numberedA16(2));
    }
    static std::string itemFile(int item) {
        char name[40];
        std::snprintf(name, sizeof name, "GAME/COMMONCD/Item%03d.A16", item);
        return name;
    }
    void enter(int location, int scene) {
        h.request(location, scene);
        h.run(1);
    }
    void ask(int32_t request, const std::string& path = {}) {
        h.ctx.save.request = request;
        if (!path.empty()) h.ctx.save.path = path;
        h.run(1);
    }
    std::string slot(int i) const { return slotPath(h.ctx.save, i); }
    // Only these locations have a class, starting in these scenes; a load
    // refuses other places, as the host's table makes it.
    std::map<int, std::vector<int>> places;
    void onlyPlaces(std::map<int, std::vector<int>> known) {
        places = std::move(known);
        h.ctx.locationScenes = [this](int location) -> std::optional<std::span<const int>> {
            const auto it = places.find(location);
            if (it == places.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(SavedGames, SaveInAHintSceneRestoresEverythingOnLoad) {
    SaveRig rig;
    // Scene 31 has a hint while items 1, 3, 4 and 14 are not all held, so its
    // countdown runs on through the frame steps' ticks.
    rig.enter(11, 31);
    ASSERT_TRUE(rig.h.running());
    Game& game = *rig.h.ctx.game;
    game.hero->setPosition(410, 300, false);
    game.hero->setDirection(kDirLeft);
    game.hintCountdown = 4321;
    ASSERT_TRUE(rig.h.scene.inventory->add(3));
    ASSERT_TRUE(rig.h.scene.inventory->add(7));
    rig.h.ctx.state.flag(20) = 99;
    copySaveName(rig.h.ctx.save.name, "Am Fluss");
    rig.ask(kRequestSave, rig.slot(3));

    const auto bytes = readFile(rig.dir / "SaveGame03.qzt");
    ASSERT_TRUE(bytes);
    test::SaveFields expected;
    expected.name = "Am Fluss";
    expected.location = 11;
    expected.scene = 31;
    expected.heroX = 410;
    expected.heroY = 300;
    expected.heroDir = kDirLeft;
    expected.heldItems = {3, 7};
    for (int i = 0; i < kStateValues; ++i)
        if (rig.h.ctx.state.values[i] != 0) expected.state[i] = rig.h.ctx.state.values[i];
    EXPECT_EQ(expected.state[31], 4321);  // the running countdown
    EXPECT_EQ(*bytes, test::saveFileBytes(expected));

    // Loading it elsewhere comes back to 11/31 with the hero, items and flags.
    rig.enter(12, 40);
    rig.h.scene.inventory->clear();
    rig.h.ctx.state.flag(20) = 0;
    rig.h.ctx.state.values[31] = 0;
    rig.ask(kRequestLoad, rig.slot(3));
    ScriptedLocation* loaded = rig.h.running();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->location, 11);
    EXPECT_EQ(loaded->sceneNumber, 31);
    EXPECT_TRUE(loaded->restoredAtStart);
    EXPECT_EQ(loaded->hero->footX, 410);
    EXPECT_EQ(loaded->hero->direction, kDirLeft);
    EXPECT_EQ(loaded->hintCountdown, 4321);
    EXPECT_TRUE(rig.h.scene.inventory->has(3));
    EXPECT_TRUE(rig.h.scene.inventory->has(7));
    EXPECT_EQ(rig.h.ctx.state.flag(20), 99);
    EXPECT_EQ(saveName(rig.h.ctx.save.name), "Am Fluss");
}

TEST(SavedGames, FailedWriteLeavesThePreviousSave) {
    SaveRig rig;
    rig.enter(11, 38);
    rig.ask(kRequestSave, rig.slot(0));
    const auto before = readFile(rig.dir / "SaveGame00.qzt");
    ASSERT_TRUE(before);
    ASSERT_EQ(before->size(), kSaveFileBytes);

    // A full disk: the write fails on the way.
    rig.h.ctx.game->hero->setPosition(100, 260, false);
    testing::internal::CaptureStderr();
    std::string error;
    bool written = true;
    {
        test::ScopedFileSizeLimit full(1024);
        rig.ask(kRequestSave, rig.slot(0));
        rig.h.ctx.save.path = rig.slot(0);
        written = saveWrite(rig.h.ctx, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error.rfind("Schreiben von " + rig.slot(0) + " fehlgeschlagen: ", 0), 0u) << error;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Spielstand " + rig.slot(0) + " nicht gespeichert: Schreiben von "), std::string::npos)
        << err;
    EXPECT_EQ(readFile(rig.dir / "SaveGame00.qzt"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()), {}), 1);

    // Without a save folder nothing is written where the program runs.
    const std::string folder = rig.h.ctx.save.folder;
    rig.h.ctx.save.folder.clear();
    testing::internal::CaptureStderr();
    rig.ask(kRequestSave, "SaveGame00.qzt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Spielstand SaveGame00.qzt nicht gespeichert: Benutzer-Datenordner nicht verfügbar\n");
    EXPECT_FALSE(std::filesystem::exists("SaveGame00.qzt"));
    rig.h.ctx.save.folder = folder;
}

TEST(SavedGames, LoadThatCannotWorkLeavesTheRunningGame) {
    SaveRig rig;
    rig.onlyPlaces({{11, {38}}, {12, {0, 40}}});
    rig.enter(11, 38);
    test::SaveFields other;
    other.version = 2;
    other.location = 12;
    std::vector<test::SaveVariant> cases = {
        {"version2.qzt", test::saveFileBytes(other), "Spielstand-Version 2 statt 1"},
        {"short.qzt", {1, 0}, "Datei zu kurz für einen Spielstand"},
        {"folder.qzt", {}, "ist ein Ordner"},
        {"pipe.qzt", {}, "keine gewöhnliche Datei"},
    };
    // Loaded as the game once did, these came up as location 0 or with half
    // a state of another game.
    test::SaveFields fine;
    fine.location = 12;
    for (test::SaveVariant& v : test::saveVariants(fine))
        if (v.reason) cases.push_back(std::move(v));
    rig.dir.makeDir("folder.qzt");
    rig.dir.makeFifo("pipe.qzt");
    for (const auto& c : cases) {
        const std::string path =
            c.bytes.empty() ? pathToUtf8(rig.dir / c.name) : pathToUtf8(rig.dir.write("s.qzt", c.bytes));
        testing::internal::CaptureStderr();
        rig.ask(kRequestLoad, path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Spielstand " + path + " nicht geladen: " + *c.reason + "\n");
        ASSERT_TRUE(rig.h.running()) << c.name;
        EXPECT_EQ(rig.h.running()->location, 11);
        EXPECT_EQ(rig.h.running()->destroyed, 0);
    }
    testing::internal::CaptureStderr();
    rig.ask(kRequestLoad, pathToUtf8(rig.dir / "fehlt.qzt"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nicht geladen: nicht vorhanden"), std::string::npos);
    EXPECT_TRUE(rig.h.running());
}

// A file longer than the layout is read by its first 17122 bytes, as before,
// and no further.
TEST(SavedGames, LongerFileStillLoads) {
    SaveRig rig;
    rig.onlyPlaces({{11, {38}}, {12, {0, 40}}});
    rig.enter(11, 38);
    test::SaveFields f;
    f.location = 12;
    f.scene = 40;
    f.state = {{4005, 77}};
    std::vector<uint8_t> bytes = test::saveFileBytes(f);
    bytes.insert(bytes.end(), 300, 0xEE);
    rig.ask(kRequestLoad, pathToUtf8(rig.dir.write("long.qzt", bytes)));
    ASSERT_TRUE(rig.h.running());
    EXPECT_EQ(rig.h.running()->location, 12);
    EXPECT_EQ(rig.h.ctx.state.values[4005], 77);

    // Only the layout's bytes are read of a file far longer than it.
    const std::filesystem::path huge = rig.dir.write("huge.qzt", test::saveFileBytes(f));
    std::filesystem::resize_file(huge, 64 << 20);
    std::vector<uint8_t> read;
    ASSERT_TRUE(checkSaveFile(pathToUtf8(huge), rig.h.ctx.locationScenes, nullptr, &read));
    EXPECT_EQ(read, test::saveFileBytes(f));
}

// Numbers at the int limits load without overflowing anywhere (run under
// the sanitizers): a foot outside the room, 640 x 360 pixels from 0, is no
// saved place, the location's entry places the hero, and a scene number of
// INT_MAX is only a number.
TEST(SavedGames, NumbersAtTheLimitsLoadSafely) {
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const struct {
        int32_t x, y, scene;
        bool restored;
    } cases[] = {
        {kMin, 280, 38, false}, {kMax, 280, 38, false}, {300, kMin, 38, false}, {300, kMax, 38, false},
        {kMin, kMax, kMax, false}, {-1, 280, 38, false}, {641, 280, 38, false}, {300, 361, 38, false},
        {640, 280, 38, false}, {300, 360, 38, false}, {640, 360, 38, false},
        {300, 280, kMax, true}, {0, 0, kMin, true}, {639, 359, 38, true},
    };
    for (const auto& c : cases) {
        SaveRig rig;
        rig.h.ctx.testLocations = [&rig](GameContext& ctx, int location, int scene, int from) -> std::unique_ptr<Game> {
            // A foot point off the frame's corner, as the game's hero has.
            if (Actor* hero = rig.h.addHero(200, 250)) {
                hero->footPointX = 40;
                hero->footPointY = 120;
                hero->setPosition(200, 250, false);
            }
            return std::make_unique<ScriptedLocation>(ctx, location, scene, from, nullptr);
        };
        rig.enter(11, 38);
        test::SaveFields f;
        f.location = 11;
        f.scene = c.scene;
        f.heroX = c.x;
        f.heroY = c.y;
        rig.ask(kRequestLoad, pathToUtf8(rig.dir.write("s.qzt", test::saveFileBytes(f))));
        rig.h.run(3);
        ASSERT_TRUE(rig.h.running()) << c.x << " " << c.y;
        const Actor& hero = *rig.h.running()->hero;
        EXPECT_EQ(rig.h.running()->restored, c.restored) << c.x << " " << c.y;
        EXPECT_EQ(hero.footX, c.restored ? c.x : 200) << c.x << " " << c.y;
        EXPECT_EQ(hero.footY, c.restored ? c.y : 250) << c.x << " " << c.y;
        EXPECT_EQ(rig.h.ctx.scene->sceneNumber, c.scene);
    }
}

TEST(SavedGames, HeroDirectionFromTheFileIsChecked) {
    for (const int32_t dir : {-1, 8, 1000, static_cast<int>(kDirLeft)}) {
        SaveRig rig;
        test::SaveFields f;
        f.location = 11;
        f.scene = 38;
        f.heroX = 300;
        f.heroY = 280;
        f.heroDir = dir;
        rig.ask(kRequestLoad, pathToUtf8(rig.dir.write("s.qzt", test::saveFileBytes(f))));
        ASSERT_TRUE(rig.h.running());
        EXPECT_EQ(rig.h.running()->hero->direction, dir == kDirLeft ? kDirLeft : 0) << dir;
    }
}

TEST(SavedGames, NewGameStartsAtTheIntroductionOrAfterIt) {
    for (const bool skip : {false, true}) {
        SaveRig rig;
        rig.enter(11, 38);
        rig.h.ctx.state.values[38] = 500;
        rig.h.ctx.state.flag(5) = 0;
        rig.h.scene.inventory->add(3);
        rig.h.ctx.save.skipIntro = skip;
        rig.ask(kRequestNewGame);
        ScriptedLocation* game = rig.h.running();
        ASSERT_TRUE(game);
        EXPECT_EQ(game->location, skip ? 1 : 40);
        EXPECT_EQ(game->sceneNumber, skip ? 7 : 114);
        EXPECT_EQ(game->from, skip ? 5 : 0);
        EXPECT_EQ(rig.h.ctx.request.prevLocation, 0) << "not changed";
        EXPECT_EQ(rig.h.ctx.state.flag(5), 1);
        EXPECT_EQ(rig.h.ctx.state.values[38], 500) << "countdowns stay";
        EXPECT_FALSE(rig.h.scene.inventory->has(3));
    }
}

TEST(SavedGames, SaveAndQuitWritesTheAutomaticSaveOnlyWithAVisibleHero) {
    for (const bool visible : {true, false}) {
        SaveRig rig;
        rig.enter(11, 38);
        rig.h.ctx.game->hero->visible = visible;
        rig.h.ctx.save.canSave = visible;
        rig.ask(kRequestSaveAndQuit);
        EXPECT_TRUE(rig.h.quit);
        const auto bytes = readFile(rig.dir / "SaveGameExit.qzt");
        ASSERT_EQ(bytes.has_value(), visible);
        if (!visible) continue;
        const SaveHeader header = readSaveHeader(*bytes);
        EXPECT_EQ(saveName(header.name), "AutoSaveGame");
    }
    SaveRig rig;
    rig.ask(kRequestQuit);
    EXPECT_TRUE(rig.h.quit);
}

// A save and quit whose save fails quits where the player says yes and where
// nobody can be asked, and says so for the program's exit status; no goes on.
TEST(SavedGames, SaveAndQuitWhoseSaveFailsQuitsUnlessThePlayerSaysNo) {
    const struct {
        const char* label;
        std::optional<bool> answer;  // none: no box to ask in
        bool quit;
    } cases[] = {
        {"niemand fragt", std::nullopt, true},
        {"Ja", true, true},
        {"Nein", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SaveRig rig;
        rig.dir.makeDir("SaveGameExit.qzt/inside");
        if (c.answer) rig.h.ctx.showBox = [&c](const BoxText&) { return *c.answer; };
        rig.enter(11, 38);
        rig.h.ctx.save.canSave = true;
        testing::internal::CaptureStderr();
        rig.ask(kRequestSaveAndQuit);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("nicht gespeichert"), std::string::npos) << err;
        EXPECT_EQ(rig.h.quit, c.quit);
        EXPECT_EQ(rig.h.ctx.save.quitUnsaved, c.quit);
    }
}

TEST(SavedGames, RequestsWaitWhileTheMenuIsOpenOrAScriptWaits) {
    SaveRig rig;
    rig.enter(11, 38);
    rig.h.globals.menuOpen = true;
    rig.ask(kRequestNewGame);
    EXPECT_EQ(rig.h.ctx.save.request, kRequestNewGame);
    EXPECT_EQ(rig.h.running()->location, 11);
    rig.h.globals.menuOpen = false;

    // Inside a nested frame step of a waiting script the location stays.
    rig.h.ctx.save.request = kRequestNone;
    int stayed = 0;
    rig.h.onFrame = [&](int) {
        if (rig.h.globals.idleDepth != 2 || !rig.h.ctx.game) return;
        if (rig.h.ctx.save.request == kRequestNone && stayed == 0) rig.h.ctx.save.request = kRequestNewGame;
        else if (rig.h.ctx.game->location == 11) ++stayed;
    };
    rig.h.running()->script = [](ScriptedLocation& g, int type) {
        if (type == 50) g.waitMs(100);
    };
    rig.h.running()->post(50, 0);
    rig.h.run(20);
    EXPECT_GE(stayed, 2) << "not while the script waits";
    ASSERT_TRUE(rig.h.running());
    EXPECT_EQ(rig.h.running()->location, 40);
}

// Both menus read a slot so: whether it is there, whether a load takes it,
// the name its header holds (a damaged file's too, while its version reads
// as 1) and why a load would refuse it.
TEST(SavedGames, ASlotIsReadOnceForBothMenus) {
    test::SaveFields fields;
    fields.name = "B\xFC" "ro 1";
    fields.location = 12;
    fields.scene = 40;
    const std::vector<uint8_t> whole = test::saveFileBytes(fields);
    test::SaveFields version2 = fields;
    version2.version = 2;
    test::SaveFields unknownScene = fields;
    unknownScene.scene = 41;
    test::SaveFields unnamed = fields;
    unnamed.name.clear();
    const std::vector<int> known = {40};
    const LocationScenes scenes = [&known](int location) -> std::optional<std::span<const int>> {
        if (location != 12) return std::nullopt;
        return known;
    };
    enum Kind { kNothing, kFolder, kFile };
    const struct Case {
        const char* what;
        Kind kind;
        std::vector<uint8_t> bytes;
        bool exists, damaged;
        std::string name, reason;
    } cases[] = {
        {"fehlt", kNothing, {}, false, false, "", ""},
        {"Ordner", kFolder, {}, true, true, "", "ist ein Ordner"},
        {"2 Bytes", kFile, {1, 0}, true, true, "", "Datei zu kurz für einen Spielstand"},
        {"10 Bytes", kFile, {whole.begin(), whole.begin() + 10}, true, true, "B\xFC" "ro 1",
         "Datei zu kurz: 10 statt 17122 Bytes"},
        {"Version 2", kFile, test::saveFileBytes(version2), true, true, "", "Spielstand-Version 2 statt 1"},
        {"Szene 41", kFile, test::saveFileBytes(unknownScene), true, true, "B\xFC" "ro 1",
         "Szene 41 in Schauplatz 12 nicht vorhanden"},
        {"ganz", kFile, whole, true, false, "B\xFC" "ro 1", ""},
        {"ohne Namen", kFile, test::saveFileBytes(unnamed), true, false, "", ""},
    };
    TempDir dir;
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "SaveGame0" + std::to_string(slot++) + ".qzt";
        if (c.kind == kFolder) dir.makeDir(file);
        if (c.kind == kFile) dir.write(file, c.bytes);
        const SaveSlot read = readSaveSlot(pathToUtf8(dir / file), scenes);
        EXPECT_EQ(read.exists, c.exists);
        EXPECT_EQ(read.damaged, c.damaged);
        EXPECT_EQ(read.name, c.name);
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        EXPECT_EQ(read.reason.empty(), c.reason.empty()) << read.reason;
    }
}

}  // namespace
}  // namespace qzt::saved_games_test
