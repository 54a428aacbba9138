// The location harness: a small location class on the example stand-in is
// started, clicked and left as a player would, with and without sound, what
// each click hit is told, a switch to a scene a load would refuse fails, and
// keys its stand-in lacks are reported.
#include "kit/location_harness.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/inventory_bar.h"
#include "game/game.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace qzt::location_harness_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using test::LocationManifest;

constexpr int kDoorEvent = 2;
constexpr int kWalkX = 200, kWalkY = 300;
constexpr int kExitLocation = 12, kExitScene = 92;

// A location built the way every location class is: the scene loaded in the
// constructor, its areas bound in start, its procedure reacting to them.
class KitRoom : public Game {
public:
    using Step = std::function<void(KitRoom&)>;
    KitRoom(GameContext& context, int scene, int from, Step onStart, Step onDoor)
        : Game(context, 9, scene, from), onStart_(std::move(onStart)), onDoor_(std::move(onDoor)) {
        this->scene.load(std::to_string(scene), 0xffff);
        getViewObjects();
    }
    ~KitRoom() override { shutdown(); }

    void start() override {
        setEventProc(&KitRoom::onEvent);
        if (Area* door = scene.getArea("090_Tuer")) {
            door->event->bind(kDoorEvent);
            door->active = true;
        }
        if (hero) hero->enable();
        if (onStart_) onStart_(*this);
        scene.inputEnabled = true;
    }
    void onEvent(Event& event, int) {
        if (event.type == kDoorEvent && onDoor_) onDoor_(*this);
    }

private:
    Step onStart_, onDoor_;
};

void install(LocationHarness& h, KitRoom::Step onStart, KitRoom::Step onDoor = {}) {
    h.testLocations = [onStart, onDoor](GameContext& ctx, int loc, int scene, int from) -> std::unique_ptr<Game> {
        if (loc != 9) return nullptr;
        return std::make_unique<KitRoom>(ctx, scene, from, onStart, onDoor);
    };
}

// The door: the hero walks there, says a line, sets a flag and leaves.
void throughTheDoor(KitRoom& room) {
    room.scene.inputEnabled = false;
    room.hero->walkTo(kWalkX, kWalkY, room.beginWait(), -1);
    if (!room.wait()) return;
    if (!room.say("Loc09", "090_ROD_01")) return;
    room.ctx.state.flag(30) = 1;
    room.changeScene(kExitScene, kExitLocation);
}

TEST(LocationHarness, ClickWalkSayAndLeave) {
    for (const HarnessSound sound : {HarnessSound::Off, HarnessSound::Mixer}) {
        SCOPED_TRACE(sound == HarnessSound::Off ? "ohne Ton" : "mit Mischer");
        LocationHarness h(test::exampleManifest(), sound);
        install(h, {}, throughTheDoor);
        ASSERT_TRUE(h.startGame(9, 90, 46, {{30, 0}}, {3, 5}));
        EXPECT_EQ(h.location(), 9);
        EXPECT_EQ(h.scene(), 90);
        EXPECT_EQ(h.origin(), 46);
        EXPECT_EQ(h.inventory(), (std::vector<int>{3, 5}));
        EXPECT_TRUE(h.clickItem(5));
        EXPECT_EQ(h.host.scene.inventory->selectedItem, 5);

        // Input stays off from the click until the scene changes.
        bool inputDuringScript = false;
        h.duringFrame = [&](int) { inputDuringScript = inputDuringScript || (h.host.ctx.game && h.host.ctx.game->waitsBusy() && h.inputOn()); };
        ASSERT_TRUE(h.clickArea("090_Tuer"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(kExitLocation, kExitScene); }));
        EXPECT_FALSE(inputDuringScript);
        EXPECT_EQ(h.flag(30), 1);
        ASSERT_FALSE(h.switches().empty());
        EXPECT_EQ(h.switches()[0].from, 90);
        // Location 12 has no stand-in here: the road ends in an empty script there.
        EXPECT_TRUE(h.runUntil([&] { return h.location() == kExitLocation && h.scene() == kExitScene; }));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// A switch is judged as the load of a save made there would judge it: one
// naming a scene that a class with a fixed list lacks fails the test, named.
TEST(LocationHarness, FailsASwitchToASceneALoadRefuses) {
    LocationHarness h(test::exampleManifest());
    install(h, {}, [](KitRoom& room) { room.changeScene(45, 10); });
    ASSERT_TRUE(h.startGame(9, 90, 0));
    EXPECT_NONFATAL_FAILURE(
        {
            h.clickArea("090_Tuer");
            h.runUntil([&] { return h.location() == 10; });
        },
        "Wechsel von 9/90 nach 10/45: Szene 45 in Schauplatz 10 nicht vorhanden");
    EXPECT_EQ(h.location(), 10);
}

TEST(LocationHarness, RestoredGameStandsWhereItWasSaved) {
    LocationHarness h(test::exampleManifest());
    bool restored = false;
    install(h, [&](KitRoom& room) { restored = room.restored; });
    ASSERT_TRUE(h.restore(9, 90, 46, {{31, 0}}, {7}, {.x = 150, .y = 320, .direction = 3}));
    EXPECT_TRUE(restored);
    EXPECT_EQ(h.flag(31), 0);
    EXPECT_EQ(h.flag(103), -1);  // the start value of a flag the save did not change
    EXPECT_EQ(h.inventory(), (std::vector<int>{7}));
    const Actor* hero = h.host.scene.actors[0];
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->footX, 150);
    EXPECT_EQ(hero->footY, 320);
}

TEST(LocationHarness, QuitEndsAWaitingScript) {
    LocationHarness h(test::exampleManifest());
    bool waited = true;
    int walkFrame = -1;
    install(h, {}, [&](KitRoom& room) {
        room.scene.inputEnabled = false;
        room.hero->walkTo(kWalkX, kWalkY, room.beginWait(), -1);
        walkFrame = h.host.frame;
        waited = room.wait();
    });
    h.duringFrame = [&](int frame) {
        if (walkFrame >= 0 && frame == walkFrame + 3) h.quit();
    };
    ASSERT_TRUE(h.startGame(9, 90, 0));
    ASSERT_TRUE(h.clickArea("090_Tuer"));
    EXPECT_FALSE(waited);
    EXPECT_NE(h.host.scene.actors[0]->footX, kWalkX);
}

TEST(LocationHarness, TellsWhatEachClickHit) {
    LocationHarness h(test::exampleManifest());
    // The window can be hit, but nothing is bound to it.
    install(h, [](KitRoom& room) { room.scene.getArea("090_Fenster")->active = true; });
    ASSERT_TRUE(h.startGame(9, 90, 0, {}, {3, 5}));
    auto middle = [&](const char* name) {
        const Rect r = h.area(name)->rect;
        return test::ClickPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60};
    };
    struct Case {
        const char* what;
        test::ClickPoint at;
        bool inputOn;
        std::string area;
        bool live = false, strip = false;
        int item = 0;
    } cases[] = {
        {"the door", middle("090_Tuer"), true, "090_Tuer", true},
        {"the window without an event", middle("090_Fenster"), true, "090_Fenster"},
        {"the floor", {630, 400}, true, ""},
        {"an item", *h.itemCell(5), true, "Inventory", true, true, 5},
        {"the door while input is off", middle("090_Tuer"), false, ""},
    };
    for (const Case& c : cases) {
        std::vector<LocationHarness::ClickTaken> taken;
        h.clickTaken = [&](const LocationHarness::ClickTaken& click) { taken.push_back(click); };
        h.host.scene.inputEnabled = c.inputOn;
        h.clickAt(c.at.x, c.at.y);
        // The item's description is spoken inside the frame step of its click.
        h.runUntil([&] { return !taken.empty(); }, 500);
        h.clickTaken = nullptr;
        h.host.scene.inputEnabled = true;
        ASSERT_EQ(taken.size(), 1u) << c.what;
        EXPECT_EQ(taken[0].area, c.area) << c.what;
        EXPECT_EQ(taken[0].live, c.live) << c.what;
        EXPECT_EQ(taken[0].strip, c.strip) << c.what;
        EXPECT_EQ(taken[0].item, c.item) << c.what;
        EXPECT_EQ(taken[0].inputOn, c.inputOn) << c.what;
        EXPECT_FALSE(taken[0].hero) << c.what;
    }
}

TEST(LocationHarness, ListsKeysTheStandinLacks) {
    LocationManifest manifest = test::exampleManifest();
    manifest.scenes[0].layers.push_back({.key = "90_K\xE4" "fig"});
    struct Case {
        const char* what;
        KitRoom::Step ask;
        std::vector<std::string> missing;
    } cases[] = {
        {"all keys right",
         [](KitRoom& r) {
             r.scene.getObject("90_Tisch");
             r.scene.getObject("90_K\xE4" "fig");
             r.scene.getArea("090_Fenster");
             r.scene.loadAnim("90_Abspann");
             r.loadSfx("Sfx_Tropfen");
             r.say("Loc09", "090_ROD_01");
         },
         {}},
        {"a misspelt layer", [](KitRoom& r) { r.scene.getObject("90_Tish"); }, {"Ebene 90_Tish"}},
        {"a UTF-8 literal", [](KitRoom& r) { r.scene.getObject("90_K\xC3\xA4" "fig"); }, {"Ebene 90_K\xC3\xA4" "fig"}},
        {"a misspelt area", [](KitRoom& r) { r.scene.getArea("090_Fenstr"); }, {"Bereich 090_Fenstr"}},
        {"a misspelt film", [](KitRoom& r) { r.scene.loadAnim("90_Abspan"); }, {"Datei LOC09/90_ABSPAN.AVI"}},
        {"a misspelt sound", [](KitRoom& r) { r.loadSfx("Sfx_Tropfn"); }, {"Datei LOC09/SFX_TROPFN.WAV"}},
        {"a voice line without text or sound",
         [](KitRoom& r) { r.say("Loc09", "090_ROD_02"); },
         {"Datei LOC09/090_ROD_02.WAV", "Sprache 090_ROD_02"}},
    };
    for (const Case& c : cases) {
        LocationHarness h(manifest);
        install(h, c.ask);
        ASSERT_TRUE(h.startGame(9, 90, 0)) << c.what;
        h.runUntil([] { return false; }, 20);
        EXPECT_EQ(h.missingKeys(), c.missing) << c.what;
        EXPECT_EQ(bool(test::noMissingKeys(h)), c.missing.empty()) << c.what;
    }
}

}  // namespace
}  // namespace qzt::location_harness_test
