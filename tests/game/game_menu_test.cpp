// The in-game menu on a small menu scene: the commands, opening only from the
// main loop, the knobs, saving and loading through the slots, and the quit
// confirmations.
#include "game/game_menu.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/anim_fixtures.h"
#include "kit/fake_host.h"
#include "kit/file_size_limit.h"
#include "kit/font_files.h"
#include "kit/location_standin.h"
#include "kit/menu_scene.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"
#include "media/font.h"
#include "media/mixer.h"

#include "data/file_system.h"

#include <gtest/gtest.h>

#include <optional>

namespace qzt::game_menu_test {
namespace {

using test::FakeHost;
using test::MenuScene;
using test::ScriptedLocation;

struct MenuRig {
    FakeHost h;
    DataPaths menuPaths{&h.files, &h.files};
    std::unique_ptr<Scene> menuScene;
    Mixer mixer;
    AudioManager audio{h.globals, &mixer, false};
    test::TempDir dir;
    std::vector<uint32_t> asked;

    MenuRig() {
        for (auto& [path, bytes] : MenuScene::files()) h.files.add(path, std::move(bytes));
        h.carryOutCommands = true;
        h.globals.audio = &audio;
        h.ctx.save.folder = pathToUtf8(dir.path()) + "/";
        h.ctx.exeString = [this](uint32_t address) {
            asked.push_back(address);
            return std::string("Text");
        };
        h.ctx.askYesNo = [](const std::string&, const std::string&) { return true; };
        h.ctx.enterName = [](const Rect&, std::string&) { return true; };
        h.ctx.testLocations = [this](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
            h.addHero(200, 250);
            return std::make_unique<ScriptedLocation>(c, location, scene, from, nullptr);
        };
        menuPaths.setLocation(0);
        menuScene = std::make_unique<Scene>(menuPaths, h.globals, h.surface, 0, 0);
        createGameMenu(h.ctx, *menuScene);
    }
    ~MenuRig() {
        h.ctx.menu.reset();
        h.globals.audio = nullptr;
    }
    GameMenu& menu() { return static_cast<GameMenu&>(*h.ctx.menu); }
    // Only locations 11 and 12 have a class, each starting in scene 40 alone:
    // a save of another scene is damaged.
    void onlyScene40() {
        h.ctx.locationScenes = [](int location) -> std::optional<std::span<const int>> {
            static constexpr int kKnown[] = {40};
            if (location != 11 && location != 12) return std::nullopt;
            return kKnown;
        };
    }
    void command(int id) {
        h.queue.push_back(id);
        h.run(3);
    }
    void click(const Rect& r) {
        menuScene->onClick((r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60);
        h.run(3);
    }
    void clickLayer(const Layer* layer) {
        ASSERT_TRUE(layer);
        click(layer->getRect());
    }
};

TEST(MenuCommands, DelayAndSubtitles) {
    struct Case {
        int id;
        int32_t delay, expected;
    };
    const Case cases[] = {
        {kCmdInfoTextSooner, 300, 100}, {kCmdInfoTextSooner, 250, 100}, {kCmdInfoTextSooner, 2100, 1900},
        {kCmdInfoTextSooner, 9000, 2000}, {kCmdInfoTextLater, 1900, 2000}, {kCmdInfoTextLater, 250, 450},
        {kCmdInfoTextLater, -100, 100}, {40080, 700, 700}, {40089, 700, 700}, {40095, 700, 700},
    };
    FakeHost h;
    for (const Case& c : cases) {
        h.globals.infoTextDelay = c.delay;
        onCommand(h.ctx, c.id);
        EXPECT_EQ(h.globals.infoTextDelay, c.expected) << c.id << " at " << c.delay;
    }
    onCommand(h.ctx, kCmdSubtitlesOn);
    EXPECT_TRUE(h.globals.subtitles);
    onCommand(h.ctx, kCmdSubtitlesOff);
    EXPECT_FALSE(h.globals.subtitles);
    onCommand(h.ctx, kCmdMenu);  // no menu: nothing
    EXPECT_FALSE(h.globals.menuOpen);
}

TEST(MenuCommands, VolumesInStepsOfTen) {
    MenuRig rig;
    AudioManager& a = rig.audio;
    rig.audio.setMusicVolume(95);
    onCommand(rig.h.ctx, kCmdMusicUp);
    onCommand(rig.h.ctx, kCmdSfxDown);
    onCommand(rig.h.ctx, kCmdSpeechDown);
    onCommand(rig.h.ctx, kCmdSpeechUp);
    onCommand(rig.h.ctx, kCmdSpeechDown);
    EXPECT_EQ(a.musicVolume, 100);
    EXPECT_EQ(a.sfxVolume, 90);
    EXPECT_EQ(a.speechVolume, 90);
    onCommand(rig.h.ctx, kCmdMusicDown);
    onCommand(rig.h.ctx, kCmdSfxUp);
    EXPECT_EQ(a.musicVolume, 90);
    EXPECT_EQ(a.sfxVolume, 100);
}

TEST(MenuCommands, AWaitGoesOnSettingsActAtOnceAndTheRestFollowsTheScript) {
    const struct {
        std::vector<int> held;
        bool menuOpenAfter;
    } cases[] = {
        {{kCmdMenuSaves}, true},
        {{kCmdMenuSaves, kCmdMenuClose}, false},
    };
    for (const auto& c : cases) {
        MenuRig rig;
        FakeHost& h = rig.h;
        h.globals.debug = true;
        rig.audio.setMusicVolume(50);
        int result = -1, volumeInWait = -1;
        bool subtitlesInWait = false, menuOpenInWait = true;
        h.ctx.testLocations = [&](GameContext& ctx, int location, int scene, int from) -> std::unique_ptr<Game> {
            h.addHero(200, 250);
            return std::make_unique<ScriptedLocation>(ctx, location, scene, from, [&](ScriptedLocation& g, int type) {
                if (type != test::kStartEvent) return;
                result = g.waitMs(400);
                volumeInWait = rig.audio.musicVolume;
                subtitlesInWait = h.globals.subtitles;
                menuOpenInWait = h.globals.menuOpen;
            });
        };
        h.onFrame = [&](int frame) {
            if (frame != 3) return;
            h.queue.insert(h.queue.end(), c.held.begin(), c.held.end());
            h.queue.push_back(kCmdMusicUp);
            h.queue.push_back(kCmdSubtitlesOn);
        };
        h.request(10, 38);
        testing::internal::CaptureStderr();
        h.run(60);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(volumeInWait, 60);
        EXPECT_TRUE(subtitlesInWait);
        EXPECT_FALSE(menuOpenInWait);
        EXPECT_EQ(h.carriedOut, c.held);
        EXPECT_NE(err.find("[debug] Menü öffnen (Modus 2)\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("Menü nicht geöffnet"), std::string::npos) << err;
        EXPECT_EQ(h.globals.menuOpen, c.menuOpenAfter);
        EXPECT_TRUE(h.ctx.heldCommands.empty());
    }
}

TEST(GameMenu, OpensOnlyFromTheMainLoop) {
    MenuRig rig;
    rig.h.globals.debug = true;
    testing::internal::CaptureStderr();
    rig.h.globals.idleDepth = 1;
    onCommand(rig.h.ctx, kCmdMenuSaves);
    EXPECT_FALSE(rig.h.globals.menuOpen);
    rig.h.globals.idleDepth = 0;
    rig.command(kCmdMenuSaves);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[debug] Menü nicht geöffnet: Game_Idle-Tiefe 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[debug] Menü öffnen (Modus 2)\n"), std::string::npos) << err;
    EXPECT_TRUE(rig.h.globals.menuOpen);
    EXPECT_EQ(rig.menu().rightMenu->x, 300) << "slid in";
    EXPECT_EQ(rig.menu().mainMenu->x, 50);
    EXPECT_FALSE(rig.h.ctx.save.canSave) << "no location runs";
    EXPECT_FALSE(rig.menu().saveButton->area->active);
    EXPECT_EQ(rig.menu().slotAreas[0]->text, "Leer...");

    rig.command(kCmdMenuClose);
    EXPECT_FALSE(rig.h.globals.menuOpen);
}

TEST(GameMenu, OptionsPagePlacesTheKnobsAndDragsThem) {
    MenuRig rig;
    rig.audio.setMusicVolume(100);
    rig.command(kCmdMenu);
    GameMenu& m = rig.menu();
    ASSERT_TRUE(rig.h.globals.menuOpen);
    EXPECT_EQ(m.infoTextKnob->x, 493);  // delay 250
    EXPECT_EQ(m.musicKnob->x, 542);
    EXPECT_TRUE(m.subtitlesOff->visible);
    EXPECT_FALSE(m.subtitlesOn->visible);

    // The button released at once: one pass of the drag.
    rig.menuScene->mouseX = 530;
    EXPECT_EQ(m.dragSlider(m.musicKnob), 53);
    EXPECT_EQ(m.musicKnob->x, 518);
    EXPECT_EQ(rig.audio.musicVolume, 53);
    rig.menuScene->mouseX = 700;
    EXPECT_EQ(m.dragSlider(m.infoTextKnob), 100);
    EXPECT_EQ(m.infoTextKnob->x, 542);

    rig.clickLayer(m.subtitlesOff);
    EXPECT_TRUE(rig.h.globals.subtitles);
    EXPECT_TRUE(m.subtitlesOn->visible);
    EXPECT_FALSE(m.subtitlesOff->visible);
}

// With the menu open, the keys of its pages turn the page as its buttons do,
// and a setting changed by its key shows on the options page at once.
TEST(GameMenu, KeysWhileTheMenuIsOpenShowOnItsPage) {
    MenuRig rig;
    GameContext& ctx = rig.h.ctx;
    rig.audio.setMusicVolume(50);
    rig.command(kCmdMenu);
    ASSERT_TRUE(rig.h.globals.menuOpen);
    GameMenu& m = rig.menu();
    ASSERT_TRUE(m.musicKnob->visible);
    test::SaveFields fields;
    fields.name = "Am Turm";
    rig.dir.write("SaveGame04.qzt", test::saveFileBytes(fields));

    for (const int page : {kCmdMenuSaves, kCmdMenuOptions, kCmdMenuSaves, kCmdMenu}) {
        SCOPED_TRACE(page);
        rig.command(page);
        const bool saves = page == kCmdMenuSaves;
        EXPECT_TRUE(rig.h.globals.menuOpen);
        EXPECT_EQ(ctx.menuMode, saves ? kPageSaves : kPageOptions);
        EXPECT_EQ(m.loadButton->visible, saves);
        EXPECT_EQ(m.slotAreas[4]->active, saves);
        EXPECT_EQ(m.musicKnob->visible, !saves);
        EXPECT_EQ(m.musicKnob->area->active, !saves);
        if (saves) {
            EXPECT_EQ(m.slotAreas[4]->text, "Am Turm") << "the slots are read anew";
        }
    }

    const struct {
        int id;
        Layer* GameMenu::*knob;
        int x;
    } cases[] = {
        {kCmdMusicUp, &GameMenu::musicKnob, 490 + 60 * 52 / 100},
        {kCmdSfxDown, &GameMenu::effectsKnob, 490 + 90 * 52 / 100},
        {kCmdSpeechDown, &GameMenu::speechKnob, 490 + 90 * 52 / 100},
        {kCmdInfoTextLater, &GameMenu::infoTextKnob, 490 + (450 * 100 - 10000) / 1900 * 52 / 100},
    };
    for (const auto& c : cases) {
        rig.command(c.id);
        EXPECT_EQ((m.*c.knob)->x, c.x) << c.id;
        EXPECT_EQ((m.*c.knob)->area->rect.left, c.x) << c.id;
    }
    for (const bool on : {true, false}) {
        rig.command(on ? kCmdSubtitlesOn : kCmdSubtitlesOff);
        EXPECT_EQ(m.subtitlesOn->visible, on);
        EXPECT_EQ(m.subtitlesOff->visible, !on);
        EXPECT_EQ(m.subtitlesOn->area->active, on);
        EXPECT_EQ(m.subtitlesOff->area->active, !on);
    }
    // On the save/load page a setting's key changes nothing that shows.
    rig.command(kCmdMenuSaves);
    rig.command(kCmdSubtitlesOn);
    EXPECT_FALSE(m.subtitlesOn->visible);
    EXPECT_TRUE(m.loadButton->visible);
}

// Closing the window while a knob is held: the drag ends with the knob where
// it is, and the quit reaches the main loop.
TEST(GameMenu, QuitEndsASliderDrag) {
    struct Case {
        int quitInFrame;  // frames into the drag; -1: before it starts
        int frames;       // frame steps the drag runs
    } cases[] = {{-1, 0}, {0, 1}, {3, 4}};
    for (const Case& c : cases) {
        MenuRig rig;
        rig.command(kCmdMenu);
        ASSERT_TRUE(rig.h.globals.menuOpen);
        GameMenu& m = rig.menu();
        int passes = 0;
        rig.h.ctx.mouseHeld = [&] { return ++passes < 100; };  // never let go within a test's patience
        const int start = rig.h.frame;
        if (c.quitInFrame < 0) rig.h.quit = true;
        rig.h.onFrame = [&](int frame) {
            if (frame == start + c.quitInFrame) rig.h.quit = true;
        };
        rig.menuScene->mouseX = 530;
        EXPECT_EQ(m.dragSlider(m.musicKnob), 53) << c.quitInFrame;
        EXPECT_EQ(rig.h.frame - start, c.frames) << c.quitInFrame;
        EXPECT_EQ(rig.audio.musicVolume, 53) << c.quitInFrame;
        EXPECT_TRUE(rig.menuScene->inputEnabled) << c.quitInFrame;
        rig.h.run(10);
        EXPECT_EQ(rig.h.frame - start, c.frames) << "the main loop ends too";
    }
}

// Without a save folder (no user data folder) the save button is refused
// and no slot is looked for where the program runs.
TEST(GameMenu, NoSaveFolderRefusesSaving) {
    MenuRig rig;
    rig.h.ctx.save.folder.clear();
    rig.h.request(11, 38);
    rig.h.run(1);
    ASSERT_TRUE(rig.h.running());
    rig.command(kCmdMenuSaves);
    EXPECT_FALSE(rig.h.ctx.save.canSave);
    EXPECT_FALSE(rig.menu().saveButton->area->active);
    EXPECT_EQ(rig.menu().slotAreas[0]->text, "Leer...");
}

TEST(GameMenu, SavesIntoTheSelectedSlotAndLoadsItBack) {
    MenuRig rig;
    rig.h.request(11, 38);
    rig.h.run(1);
    ASSERT_TRUE(rig.h.running());
    rig.command(kCmdMenuSaves);
    ASSERT_TRUE(rig.h.ctx.save.canSave);
    rig.click(MenuScene::slot(3));
    EXPECT_EQ(rig.h.ctx.save.slot, 3);
    rig.clickLayer(rig.menu().saveButton);
    rig.h.run(3);
    EXPECT_FALSE(rig.h.globals.menuOpen);
    const auto header = readSaveHeader(rig.dir / "SaveGame03.qzt");
    ASSERT_TRUE(header);
    EXPECT_EQ(saveName(header->name), "Game 3");  // the label was left as "Leer..."

    // Another slot holds a save of 12/40, a third one of another version.
    test::SaveFields other;
    other.name = "Am Turm";
    other.location = 12;
    other.scene = 40;
    rig.dir.write("SaveGame05.qzt", test::saveFileBytes(other));
    other.version = 2;
    rig.dir.write("SaveGame06.qzt", test::saveFileBytes(other));
    rig.command(kCmdMenuSaves);
    EXPECT_EQ(rig.menu().slotAreas[3]->text, "Game 3");
    EXPECT_EQ(rig.menu().slotAreas[5]->text, "Am Turm");
    EXPECT_EQ(rig.menu().slotAreas[6]->text, "(besch\xE4" "digt)");
    EXPECT_EQ(rig.menu().slotAreas[7]->text, "Leer...");
    for (int refused : {6, 7}) {
        rig.click(MenuScene::slot(refused));
        rig.clickLayer(rig.menu().loadButton);
        EXPECT_TRUE(rig.h.globals.menuOpen) << "slot " << refused << " does not load";
    }
    rig.click(MenuScene::slot(5));
    rig.clickLayer(rig.menu().loadButton);
    rig.h.run(3);
    EXPECT_FALSE(rig.h.globals.menuOpen);
    ASSERT_TRUE(rig.h.running());
    EXPECT_EQ(rig.h.running()->location, 12);
    EXPECT_EQ(rig.h.running()->sceneNumber, 40);
}

// A box as a stand-in hook sees it: title, lines, folder and question.
std::string told(const BoxText& box) { return box.title + "|" + box.lines + "|" + box.folder + "|" + box.question; }

// The pointer rests on a door of the room while its name shows when the menu
// opens; a slot is picked, the pointer rests on the save button, the name is
// typed while the name delay runs out and taken with Enter; the page opened
// again at once, without the pointer moving, shows the nine labels and the
// selected slot's frame. No hover name is drawn but the room's own before
// the menu: not in the menu's backdrop, not over the page, not in the room
// after closing.
TEST(GameMenu, TheSavePageShowsItsSlotsRightAfterASave) {
    MenuRig rig;
    FakeHost& h = rig.h;
    const test::StandinLayout room = test::writeLocationStandin(
        {.location = 11,
         .scenes = {{.name = "38", .layers = {{.key = "38_Tuer"}, {.key = "38_Feuer", .animated = true, .frames = 4}}}}},
        [&h](test::StandinPlace, const std::string& path, std::span<const uint8_t> bytes) {
            h.files.add(path, {bytes.begin(), bytes.end()});
        });
    h.ctx.testLocations = [](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
        return std::make_unique<ScriptedLocation>(c, location, scene, from, [](ScriptedLocation& g, int type) {
            if (type != test::kStartEvent) return;
            g.scene.load("38", 0xFFFF);
            g.getViewObjects();
            g.scene.background->enable();
            if (g.hero) g.hero->show(g.scene.inputEnabled);
            g.scene.inputEnabled = true;
            Layer* door = g.scene.getObject("38_Tuer");
            door->enable();
            door->area->active = true;
            // The room is composed every few frames.
            auto* fire = static_cast<AnimLayer*>(g.scene.getObject("38_Feuer"));
            fire->enable();
            fire->start(kPlayLoop);
        });
    };
    // Every area text is a small square of a colour of its own where it is drawn.
    static constexpr uint16_t kText = 0xFFE0;
    static constexpr int kHalf = 3;
    std::vector<std::string> drawn;
    h.globals.drawAreaText = [&drawn](Surface565& surface, const Area& area, int x, int y) {
        drawn.push_back(area.name);
        for (int py = y - kHalf; py < y + kHalf; ++py)
            for (int px = x - kHalf; px < x + kHalf; ++px) surface.pixels[size_t(py) * surface.width + px] = kText;
    };
    h.ctx.enterName = [&h](const Rect&, std::string& name) {
        h.clock.advance(1500);  // the player types
        name = "Vor dem Turm";
        return true;
    };
    auto texts = [&h] { return std::count(h.screen.pixels.begin(), h.screen.pixels.end(), kText); };
    h.request(11, 38);
    h.run(3);
    ASSERT_TRUE(h.running());
    ASSERT_TRUE(h.scene.actors[0] && h.scene.actors[0]->visible);
    const test::ClickPoint door = room.clickPoints.at("38_Tuer");
    h.scene.onMouseMove(door.x, door.y);
    h.run(20);
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(drawn.back(), "38_Tuer") << "the room's name shows";
    ASSERT_EQ(texts(), 4 * kHalf * kHalf);
    drawn.clear();

    rig.command(kCmdMenuSaves);
    h.run(10);
    ASSERT_TRUE(h.globals.menuOpen);
    EXPECT_EQ(texts(), 9 * 4 * kHalf * kHalf) << "the labels, and no name of the room behind them";
    const Rect slot = MenuScene::slot(2);
    rig.menuScene->onMouseMove((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2 + 60);
    rig.click(slot);
    const Rect save = rig.menu().saveButton->getRect();
    const int saveX = (save.left + save.right) / 2, saveY = (save.top + save.bottom) / 2 + 60;
    rig.menuScene->onMouseMove(saveX, saveY);
    rig.menuScene->onClick(saveX, saveY);
    h.run(5);
    ASSERT_FALSE(h.globals.menuOpen);
    ASSERT_TRUE(std::filesystem::exists(rig.dir / "SaveGame02.qzt"));
    // A touch on the door, without a motion before it, names nothing at once.
    h.scene.onClick(door.x, door.y);
    h.run(5);

    rig.command(kCmdMenuSaves);
    h.run(10);
    ASSERT_TRUE(h.globals.menuOpen);
    for (int i = 0; i < 9; ++i) {
        const Rect r = MenuScene::slot(i);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2 + 60;
        EXPECT_EQ(h.screen.pixels[size_t(y) * 640 + x], kText) << "label of slot " << i;
    }
    EXPECT_EQ(rig.menu().slotAreas[2]->text, "Vor dem Turm");
    EXPECT_EQ(h.screen.pixels[size_t(slot.top - 5 + 60) * 640 + slot.left + 10], 0xFCA0) << "the frame (0x0596FA)";
    EXPECT_EQ(texts(), 9 * 4 * kHalf * kHalf) << "the labels and nothing else";

    rig.command(kCmdMenuClose);
    h.run(150);  // the delay and the time a name is shown
    for (const std::string& name : drawn) EXPECT_TRUE(name.starts_with("File")) << name;
    EXPECT_EQ(texts(), 0);
}

// A slot whose file a load would refuse shows its name (when one could be
// read) and the mark; loading it is refused while the menu stays open, the
// running game as it was and the reason in a note and on standard error.
// Saved over, the name entry starts with the name without the mark.
TEST(GameMenu, DamagedSlotIsMarkedAndNotLoaded) {
    test::SaveFields fields;
    fields.name = "B\xFC" "ro 1";
    fields.location = 12;
    fields.scene = 40;
    const std::vector<uint8_t> whole = test::saveFileBytes(fields);
    test::SaveFields unknownScene = fields;
    unknownScene.scene = 2147483647;
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string label, entered, reason;
    } cases[] = {
        {"10 Bytes", {whole.begin(), whole.begin() + 10}, "B\xFC" "ro 1 (besch\xE4" "digt)", "B\xFC" "ro 1",
         "Datei zu kurz: 10 statt 17122 Bytes"},
        {"halb", {whole.begin(), whole.begin() + whole.size() / 2}, "B\xFC" "ro 1 (besch\xE4" "digt)", "B\xFC" "ro 1",
         "Datei zu kurz: 8561 statt 17122 Bytes"},
        {"2 Bytes", {1, 0}, "(besch\xE4" "digt)", "Leer...", "Datei zu kurz für einen Spielstand"},
        {"Szene", test::saveFileBytes(unknownScene), "B\xFC" "ro 1 (besch\xE4" "digt)", "B\xFC" "ro 1",
         "Szene 2147483647 in Schauplatz 12 nicht vorhanden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRig rig;
        rig.onlyScene40();
        std::vector<std::string> notes;
        rig.h.ctx.showBox = [&notes](const BoxText& box) {
            notes.push_back(told(box));
            return true;
        };
        std::string entered;
        rig.h.ctx.enterName = [&entered](const Rect&, std::string& name) {
            entered = name;
            return false;
        };
        rig.h.files.add("GAME/COMMONCD/Item003.A16", test::numberedA16(2));
        rig.h.request(11, 38);
        rig.h.run(1);
        ScriptedLocation* running = rig.h.running();
        ASSERT_TRUE(running);
        rig.h.ctx.state.flag(20) = 7;
        ASSERT_TRUE(rig.h.scene.inventory->add(3));
        const GameState state = rig.h.ctx.state;
        const std::string path = pathToUtf8(rig.dir.write("SaveGame03.qzt", c.bytes));

        rig.command(kCmdMenuSaves);
        EXPECT_EQ(rig.menu().slotAreas[3]->text, c.label);
        rig.click(MenuScene::slot(3));
        testing::internal::CaptureStderr();
        rig.clickLayer(rig.menu().loadButton);
        rig.h.run(3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Spielstand " + path + " nicht geladen: " + c.reason + "\n");
        // A damaged file's folder tells nothing.
        EXPECT_EQ(notes,
                  std::vector<std::string>{"Borkwin|Spielstand SaveGame03.qzt nicht ladbar:\n" + c.reason + "||"});
        EXPECT_TRUE(rig.h.globals.menuOpen);
        EXPECT_EQ(rig.h.ctx.save.request, kRequestNone);
        ASSERT_EQ(rig.h.running(), running);
        EXPECT_EQ(running->destroyed, 0);
        EXPECT_EQ(running->location, 11);
        EXPECT_EQ(running->sceneNumber, 38);
        EXPECT_EQ(rig.h.ctx.request.location, 11);
        EXPECT_EQ(rig.h.ctx.request.scene, 38);
        EXPECT_EQ(rig.h.ctx.state.values, state.values);
        EXPECT_TRUE(rig.h.scene.inventory->has(3));
        EXPECT_EQ(rig.h.scene.inventory->count, 1);

        rig.clickLayer(rig.menu().saveButton);
        EXPECT_EQ(entered, c.entered);
    }
}

// After a save that did not happen: the menu closed and the same room runs on.
void expectTheGameGoesOn(MenuRig& rig, const ScriptedLocation* running) {
    EXPECT_FALSE(rig.h.globals.menuOpen);
    EXPECT_EQ(rig.h.ctx.save.request, kRequestNone);
    rig.h.run(3);
    EXPECT_FALSE(rig.h.quit);
    ASSERT_EQ(rig.h.running(), running);
    EXPECT_EQ(running->destroyed, 0);
    EXPECT_EQ(running->location, 11);
    EXPECT_EQ(running->sceneNumber, 38);
}

// A save that cannot be written is told in a note and on standard error once
// the menu has closed; the game goes on as it was and the slot keeps what it
// held.
TEST(GameMenu, FailedSaveIsToldAndTheGameGoesOn) {
    enum class Fault { kSlotIsAFolder, kFolderGone, kDiskFull };
    const struct Case {
        const char* what;
        Fault fault;
        const char* before;  // the reason around the slot's path
        const char* after;
        const char* box;     // the reason as the box tells it
    } cases[] = {
        {"Ordner", Fault::kSlotIsAFolder, "Umbenennen nach ", " fehlgeschlagen: ist ein Ordner",
         "Umbenennen fehlgeschlagen: ist ein Ordner"},
        {"Ordner fort", Fault::kFolderGone, "Datei ", " nicht anlegbar: nicht vorhanden",
         "Datei nicht anlegbar: nicht vorhanden"},
        {"voll", Fault::kDiskFull, "Schreiben von ", " fehlgeschlagen: Datei zu groß",
         "Schreiben fehlgeschlagen: Datei zu groß"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRig rig;
        const std::filesystem::path folder = rig.dir.makeDir("Spielstände");
        rig.h.ctx.save.folder = pathToUtf8(folder) + "/";
        std::vector<std::string> notes;
        rig.h.ctx.showBox = [&notes](const BoxText& box) {
            notes.push_back(told(box));
            return true;
        };
        rig.h.request(11, 38);
        rig.h.run(1);
        ScriptedLocation* running = rig.h.running();
        ASSERT_TRUE(running);
        const std::string path = slotPath(rig.h.ctx.save, 3);
        test::SaveFields old;
        old.name = "Alt";
        const std::vector<uint8_t> oldBytes = test::saveFileBytes(old);
        if (c.fault == Fault::kSlotIsAFolder) rig.dir.makeDir("Spielstände/SaveGame03.qzt/inside");
        if (c.fault == Fault::kDiskFull) rig.dir.write("Spielstände/SaveGame03.qzt", oldBytes);

        rig.command(kCmdMenuSaves);
        rig.click(MenuScene::slot(3));
        if (c.fault == Fault::kFolderGone) std::filesystem::remove_all(folder);
        testing::internal::CaptureStderr();
        {
            std::optional<test::ScopedFileSizeLimit> full;
            if (c.fault == Fault::kDiskFull) full.emplace(1024);
            rig.clickLayer(rig.menu().saveButton);
            rig.h.run(3);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Spielstand " + path + " nicht gespeichert: " + c.before + path + c.after + "\n");
        // The box names the file once, by its name, and the folder the disk failed in.
        EXPECT_EQ(notes, std::vector<std::string>{"Borkwin|Spielstand SaveGame03.qzt nicht gespeichert:\n" +
                                                  std::string(c.box) + "|" + pathToUtf8(folder) + "|"});
        expectTheGameGoesOn(rig, running);
        switch (c.fault) {
        case Fault::kSlotIsAFolder:
            EXPECT_TRUE(std::filesystem::is_directory(folder / "SaveGame03.qzt/inside"));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
            break;
        case Fault::kFolderGone:
            EXPECT_FALSE(std::filesystem::exists(folder));
            break;
        case Fault::kDiskFull:
            EXPECT_EQ(readFile(folder / "SaveGame03.qzt"), oldBytes);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
            break;
        }
    }
}

// "Beenden" or closing the window (the host's request, with the menu open or
// not) with an automatic save that cannot be written asks whether to quit all
// the same, every letter of the folder as it is on disk; no keeps the game as
// it was, and a later close asks again. A stop by signal asks nothing. The
// reason is on standard error in every case.
TEST(GameMenu, FailedSaveOnQuitAsksWhetherToQuitAllTheSame) {
    enum class How { kButton, kClose, kCloseInMenu, kSignal };
    const struct Case {
        const char* what;
        How how;
        bool answer;
    } cases[] = {
        {"Ja", How::kButton, true},
        {"Nein", How::kButton, false},
        {"Fenster zu, Ja", How::kClose, true},
        {"Fenster zu, Nein", How::kClose, false},
        {"Fenster zu im Menü, Nein", How::kCloseInMenu, false},
        {"Signal", How::kSignal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRig rig;
        const std::string dir = pathToUtf8(rig.dir.path());
        // Letters that Windows-1252 lacks.
        const std::string folderName = "Spielstände Łódź ő";
        rig.h.ctx.save.folder = pathToUtf8(rig.dir.makeDir(folderName)) + "/";
        rig.dir.makeDir(folderName + "/SaveGameExit.qzt/inside");
        std::vector<std::string> questions;
        rig.h.ctx.askYesNo = [](const std::string&, const std::string&) { return true; };  // "Beenden"'s own
        rig.h.ctx.showBox = [&](const BoxText& box) {
            questions.push_back(told(box));
            return c.answer;
        };
        rig.h.request(11, 38);
        rig.h.run(1);
        ScriptedLocation* running = rig.h.running();
        ASSERT_TRUE(running);
        // The host's request on closing the window or a stop, as its event pump makes it.
        auto closeWindow = [&rig](bool bySignal) {
            if (!rig.h.globals.menuOpen) rig.h.ctx.save.canSave = true;
            else rig.h.queue.push_back(kCmdMenuClose);
            rig.h.ctx.save.request = kRequestSaveAndQuit;
            rig.h.ctx.save.bySignal = bySignal;
            rig.h.run(3);
        };
        if (c.how == How::kButton || c.how == How::kCloseInMenu) rig.command(kCmdMenu);
        testing::internal::CaptureStderr();
        if (c.how == How::kButton) {
            rig.click(MenuScene::kQuit);
            rig.h.run(3);
        } else {
            closeWindow(c.how == How::kSignal);
        }
        const std::string exitSave = dir + "/" + folderName + "/SaveGameExit.qzt";
        const std::string reason = "Umbenennen nach " + exitSave + " fehlgeschlagen: ist ein Ordner";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Spielstand " + exitSave + " nicht gespeichert: " + reason + "\n");
        const std::string asked = "Text|Spielstand SaveGameExit.qzt nicht gespeichert:\nUmbenennen fehlgeschlagen: "
                                  "ist ein Ordner|" + dir + "/" + folderName + "|Trotzdem beenden?";
        EXPECT_EQ(questions, c.how == How::kSignal ? std::vector<std::string>{} : std::vector<std::string>{asked});
        EXPECT_EQ(rig.h.quit, c.how == How::kSignal || c.answer);
        if (rig.h.quit) continue;

        expectTheGameGoesOn(rig, running);
        // The answer is not kept for the next close.
        questions.clear();
        testing::internal::CaptureStderr();
        closeWindow(false);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(questions, std::vector<std::string>{asked});
        EXPECT_FALSE(rig.h.quit);
    }
}

// A slot's label fits its slot as the area font measures it: a name too long
// is cut before "\x85" (and the mark of a damaged slot); one that fits stays
// whole, and so does every label without a font. The name entry starts with
// the whole name, and a long name typed into it is saved whole and labelled
// cut.
TEST(GameMenu, ASlotsLabelFitsItsSlot) {
    Font font;
    ASSERT_TRUE(font.open(test::liberationSans(3), 15, nullptr));
    ASSERT_GT(font.textWidth("\x85"), 0u) << "the font draws the ellipsis";
    const std::string longName = "Der lange Weg zum Kloster Tal";
    const std::string typed = "Am Ende des langen Weges ";
    const std::string mark = " (besch\xE4" "digt)";
    test::SaveFields fields;
    fields.location = 12;
    fields.scene = 40;
    test::SaveFields unknownScene = fields;
    unknownScene.scene = 41;
    for (const bool measured : {true, false}) {
        SCOPED_TRACE(measured ? "mit Schrift" : "ohne Schrift");
        MenuRig rig;
        rig.onlyScene40();
        if (measured)
            rig.h.globals.areaTextWidth = [&font](std::string_view text) { return int(font.textWidth(text)); };
        unknownScene.name = longName;
        rig.dir.write("SaveGame01.qzt", test::saveFileBytes(unknownScene));
        unknownScene.name = "B\xFC" "ro 1";
        rig.dir.write("SaveGame02.qzt", test::saveFileBytes(unknownScene));
        fields.name = longName;
        rig.dir.write("SaveGame03.qzt", test::saveFileBytes(fields));
        fields.name = "Am Turm";
        rig.dir.write("SaveGame04.qzt", test::saveFileBytes(fields));
        std::string entered;
        rig.h.ctx.enterName = [&entered, &typed](const Rect&, std::string& name) {
            entered = name;
            name = typed;
            return true;
        };
        rig.h.request(12, 40);
        rig.h.run(1);
        ASSERT_TRUE(rig.h.running());
        rig.command(kCmdMenuSaves);
        GameMenu& m = rig.menu();
        // Cut to fit, or whole without a font.
        auto expectFitted = [&](int slot, const std::string& name, const std::string& behind) {
            const std::string& label = m.slotAreas[slot]->text;
            if (!measured) {
                EXPECT_EQ(label, name + behind) << slot;
                return;
            }
            const Rect& r = m.slotAreas[slot]->rect;
            EXPECT_LE(int(font.textWidth(label)) + 2, r.right - r.left) << label;
            EXPECT_GT(int(font.textWidth(name + behind)) + 2, r.right - r.left) << "the case needs a name too long";
            ASSERT_TRUE(label.ends_with("\x85" + behind)) << label;
            const std::string kept = label.substr(0, label.size() - behind.size() - 1);
            EXPECT_FALSE(kept.empty());
            EXPECT_FALSE(kept.ends_with(" ")) << label;
            EXPECT_TRUE(name.starts_with(kept)) << label;
        };
        expectFitted(1, longName, mark);
        EXPECT_EQ(m.slotAreas[2]->text, "B\xFC" "ro 1" + mark);
        expectFitted(3, longName, "");
        EXPECT_EQ(m.slotAreas[4]->text, "Am Turm");
        EXPECT_EQ(m.slotNames[1], longName) << "saving over it starts with the whole name";

        rig.click(MenuScene::slot(3));
        rig.clickLayer(m.saveButton);
        EXPECT_EQ(entered, longName);
        expectFitted(3, typed, "");
        rig.h.run(3);
        ASSERT_FALSE(rig.h.globals.menuOpen);
        const auto header = readSaveHeader(rig.dir / "SaveGame03.qzt");
        ASSERT_TRUE(header);
        EXPECT_EQ(saveName(header->name), typed);

        rig.command(kCmdMenuSaves);
        expectFitted(3, typed, "");
        rig.click(MenuScene::slot(3));
        rig.clickLayer(m.loadButton);
        rig.h.run(3);
        EXPECT_FALSE(rig.h.globals.menuOpen) << "a slot labelled cut loads";
    }
}

// A name left as "Leer...", emptied or made of blanks in the name entry saves
// as the slot's default name, "Game" and the slot's index, and is labelled so;
// so is a slot whose file holds an empty name, while its entry starts empty.
TEST(GameMenu, ANameLeftEmptySavesAsTheDefaultName) {
    const struct {
        std::string typed;
        int slot;
    } cases[] = {{"Leer...", 3}, {"", 1}, {"   ", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        MenuRig rig;
        rig.h.ctx.enterName = [&c](const Rect&, std::string& name) {
            name = c.typed;
            return true;
        };
        rig.h.request(11, 38);
        rig.h.run(1);
        ASSERT_TRUE(rig.h.running());
        rig.command(kCmdMenuSaves);
        rig.click(MenuScene::slot(c.slot));
        rig.clickLayer(rig.menu().saveButton);
        rig.h.run(3);
        ASSERT_FALSE(rig.h.globals.menuOpen);
        const std::string expected = "Game " + std::to_string(c.slot);
        const auto header = readSaveHeader(rig.dir / ("SaveGame0" + std::to_string(c.slot) + ".qzt"));
        ASSERT_TRUE(header);
        EXPECT_EQ(saveName(header->name), expected);
        rig.command(kCmdMenuSaves);
        EXPECT_EQ(rig.menu().slotAreas[c.slot]->text, expected);
    }
    MenuRig rig;
    test::SaveFields fields;
    fields.name = "";
    rig.dir.write("SaveGame05.qzt", test::saveFileBytes(fields));
    rig.command(kCmdMenuSaves);
    EXPECT_EQ(rig.menu().slotAreas[5]->text, "Game 5");
    EXPECT_EQ(rig.menu().slotNames[5], "");
}

// "Neues Spiel" starts on black, as a new game from the start menu does:
// the introduction (or the home it skips to) draws over no room, and nothing
// of the room the menu covered, its hero included, is left on the screen.
TEST(GameMenu, ANewGameStartsOnACleanScreen) {
    for (const bool skipIntro : {false, true}) {
        SCOPED_TRACE(skipIntro ? "ohne Vorspann" : "mit Vorspann");
        MenuRig rig;
        FakeHost& h = rig.h;
        test::writeLocationStandin(
            {.location = 11, .scenes = {{.name = "38", .layers = {{.key = "38_Tuer"}}}}},
            [&h](test::StandinPlace, const std::string& path, std::span<const uint8_t> bytes) {
                h.files.add(path, {bytes.begin(), bytes.end()});
            });
        h.ctx.testLocations = [](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
            return std::make_unique<ScriptedLocation>(c, location, scene, from, [](ScriptedLocation& g, int type) {
                if (type != test::kStartEvent || g.location != 11) return;
                g.scene.load("38", 0xFFFF);
                g.getViewObjects();
                g.scene.background->enable();
                g.hero->show(g.scene.inputEnabled);
                g.scene.getObject("38_Tuer")->enable();
            });
        };
        h.ctx.save.skipIntro = skipIntro;
        h.request(11, 38);
        h.run(3);
        ASSERT_TRUE(h.running());
        auto lit = [&h] {
            return std::count_if(h.screen.pixels.begin(), h.screen.pixels.end(), [](uint16_t p) { return p != 0; });
        };
        ASSERT_GT(lit(), 640 * 300) << "the room shows";

        rig.command(kCmdMenu);
        rig.click(MenuScene::kNewGame);
        h.run(3);
        ASSERT_FALSE(h.globals.menuOpen);
        ASSERT_TRUE(h.running());
        EXPECT_EQ(h.running()->location, skipIntro ? 1 : 40);
        EXPECT_EQ(lit(), 0);
    }
}

TEST(GameMenu, QuitAsksTheQuestionThatFitsTheHero) {
    for (const bool visible : {true, false}) {
        MenuRig rig;
        rig.h.request(11, 38);
        rig.h.run(1);
        rig.h.ctx.game->hero->visible = visible;
        rig.command(kCmdMenu);
        rig.asked.clear();
        rig.click(MenuScene::kQuit);
        const std::vector<uint32_t> expected = {visible ? kTextSaveAndQuitQuestion : kTextQuitQuestion,
                                                kTextQuestionCaption};
        EXPECT_EQ(rig.asked, expected);
        rig.h.run(3);
        EXPECT_TRUE(rig.h.quit);
        EXPECT_EQ(std::filesystem::exists(rig.dir / "SaveGameExit.qzt"), visible);
    }
    MenuRig rig;
    rig.h.ctx.askYesNo = nullptr;  // never confirmed
    rig.command(kCmdMenu);
    rig.click(MenuScene::kNewGame);
    rig.h.run(3);
    EXPECT_TRUE(rig.h.globals.menuOpen);
    EXPECT_EQ(rig.h.ctx.save.request, kRequestNone);
}

}  // namespace
}  // namespace qzt::game_menu_test
