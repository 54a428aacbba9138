// The crystal cave on its stand-in: the way in from the mine with its film
// and greeting, the close view of the big stone, the necklace, crystals set
// in a wrong order, taken back and set again, the solution, the exits, the
// stone's two answers, slot flags that hold no crystal, missing data and the
// real program.
#include "locations/loc22.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc22_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qzt::loc22_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

constexpr const char* kClock[] = {"12", "02", "04", "06", "08", "10"};
const std::vector<int> kSolution = {21, 22, 17, 18, 20, 19};

std::string slotLayer(const char* prefix, int slot) { return std::string(prefix) + kClock[slot] + "Uhr"; }

LocationHarness::Flags slotFlags(const std::vector<int>& items, LocationHarness::Flags flags = {}) {
    for (int k = 0; k < 6; ++k) flags[flagCrystalSlots + k] = k < int(items.size()) ? items[k] : 0;
    return flags;
}

std::vector<int> slots(const LocationHarness& h) {
    std::vector<int> held;
    for (int k = 0; k < 6; ++k) held.push_back(h.flag(flagCrystalSlots + k));
    return held;
}

bool idle(LocationHarness& h) {
    return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
}

bool shown(const LocationHarness& h, const std::string& name) {
    const Layer* l = h.layer(name);
    return l && l->visible;
}

bool held(const LocationHarness& h, int item) {
    const std::vector<int> items = h.inventory();
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A sound the location loaded, by its file's name.
const AudioBuffer* sound(const LocationHarness& h, const std::string& name) {
    for (const AudioBuffer* each : h.host.globals.audio->slots)
        if (each && toUpperAscii(each->name).find(name) != std::string::npos) return each;
    return nullptr;
}

// The owned films in the order they were the modal picture.
struct Films {
    std::vector<std::string> seen;
    explicit Films(LocationHarness& h) {
        h.duringFrame = [this, &h](int) {
            const AnimLayer* modal = h.host.scene.modal;
            if (modal && (seen.empty() || seen.back() != modal->name)) seen.push_back(modal->name);
        };
    }
};

// A crystal from the bar, and the script run to its end.
void placeItem(LocationHarness& h, int item) {
    SCOPED_TRACE(testing::Message() << "Kristall " << item);
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    ASSERT_TRUE(h.clickItem(item));
    ASSERT_TRUE(h.runUntil([&] { return idle(h) || !h.switches().empty(); }));
}

void takeSlot(LocationHarness& h, int slot) {
    SCOPED_TRACE(testing::Message() << "Platz " << slot);
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    ASSERT_TRUE(h.clickArea(slotLayer("S1081_Stone", slot)));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
}

TEST(Loc22, FromTheMineToTheStoneThroughAWrongOrderToTheOpenedCave) {
    LocationHarness h(test::loc22Manifest(), HarnessSound::Mixer);
    {
        Films films(h);
        ASSERT_TRUE(h.startGame(22, 81, 79, slotFlags({}, {{flagCrystalCaveGreeting, 1}}), {16, 21}));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        EXPECT_EQ(films.seen, (std::vector<std::string>{"S81_Enter"}));
    }
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"081_ROD_01"}));
    EXPECT_EQ(h.flag(flagCrystalCaveGreeting), 0);
    EXPECT_EQ(h.flag(flagCrystalCaveReached), 1);
    const Actor* hero = h.host.scene.actors[0];
    ASSERT_TRUE(hero);
    EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(220, 350));
    EXPECT_EQ(hero->direction, kDirUpRight);
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc22_CrystalCave"}));

    {
        Films films(h);
        ASSERT_TRUE(h.clickArea("S81_To1081"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 1081 && idle(h); }));
        EXPECT_EQ(films.seen, (std::vector<std::string>{"S81_To1081"}));
    }
    EXPECT_EQ(h.host.scene.modal, nullptr);
    EXPECT_EQ(h.host.scene.actors[0], nullptr);
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(shown(h, slotLayer("S1081_Stone", k))) << k;

    // The necklace breaks into five crystals; 21 came from the library.
    ASSERT_TRUE(h.clickItem(16));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_TRUE(h.said("1081_ROD_04"));
    EXPECT_EQ(h.inventory(), (std::vector<int>{21, 17, 18, 19, 20, 22}));

    // Each placement plays the stone's range of that crystal.
    AnimLayer* stone = dynamic_cast<AnimLayer*>(h.layer("S1081_BigStone"));
    ASSERT_TRUE(stone);
    std::set<std::pair<int, int>> ranges;
    h.duringFrame = [&](int) {
        if (stone->playing) ranges.insert({stone->rangeFrom, stone->rangeTo});
    };
    std::map<int, std::set<std::pair<int, int>>> rangeOf;
    auto place = [&](int item) {
        ranges.clear();
        placeItem(h, item);
        rangeOf[item].insert(ranges.begin(), ranges.end());
    };

    // A wrong order fills the slots front to back and stays.
    for (int item : {17, 18, 19}) place(item);
    EXPECT_EQ(slots(h), (std::vector<int>{17, 18, 19, 0, 0, 0}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(h, slotLayer("S1081_Stone", k)), k < 3) << k;
    EXPECT_FALSE(held(h, 17));
    EXPECT_FALSE(h.exitReached(9, 89));

    // The remark with the first take only; the lowest empty slot is refilled.
    takeSlot(h, 1);
    takeSlot(h, 0);
    EXPECT_EQ(h.timesSaid("1081_ROD_02"), 1);
    EXPECT_EQ(slots(h), (std::vector<int>{0, 0, 19, 0, 0, 0}));
    EXPECT_TRUE(held(h, 17) && held(h, 18));
    EXPECT_FALSE(shown(h, slotLayer("S1081_Stone", 0)));
    place(21);
    EXPECT_EQ(slots(h), (std::vector<int>{21, 0, 19, 0, 0, 0}));
    // After a placement the next take has its remark again.
    takeSlot(h, 2);
    EXPECT_EQ(h.timesSaid("1081_ROD_02"), 2);

    for (int item : {22, 17, 18, 20}) place(item);
    EXPECT_FALSE(h.exitReached(9, 89));
    // The right order opens the cave: the strings, the stone to its end.
    const AudioBuffer* strings = sound(h, "SFX_DANGERSTRINGSHIGH");
    ASSERT_TRUE(strings);
    bool stringsPlayed = false;
    h.duringFrame = [&](int) {
        if (stone->playing) ranges.insert({stone->rangeFrom, stone->rangeTo});
        stringsPlayed = stringsPlayed || strings->playing;
    };
    ranges.clear();
    ASSERT_TRUE(h.clickItem(19));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(9, 89); }));
    rangeOf[19].insert(ranges.begin(), ranges.end());
    EXPECT_TRUE(stringsPlayed);
    EXPECT_EQ(slots(h), kSolution);

    const struct {
        int item, from, to;
    } table[] = {{21, 0, 10}, {18, 10, 20}, {19, 20, 30}, {17, 30, 40}, {20, 40, 50}, {22, 50, 60}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "Kristall " << row.item);
        ASSERT_TRUE(rangeOf.count(row.item));
        EXPECT_TRUE(rangeOf[row.item].count({row.from, row.to}));
    }
    EXPECT_TRUE(rangeOf[19].count({-1, -1}));
    h.duringFrame = nullptr;
    EXPECT_TRUE(h.runUntil([&] { return h.location() == 9 && h.host.ctx.retired.empty(); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc22, ArrivalsAndExitsWithTheirFilmsOnlyWhileNoSlotIsSet) {
    struct Case {
        const char* what;
        int scene, origin;
        std::vector<int> set;
        int greeting;
        const char* area;  // the exit clicked, or none
        std::vector<std::string> films;
        int footX, footY;
        std::vector<std::string> lines;
        int toLocation, toScene;
    };
    const Case cases[] = {
        {"from the mine, greeted before", 81, 79, {}, 0, "S81_To79", {"S81_Enter", "S81_Exit"}, 209, 332, {}, 21, 79},
        {"from the mine, a slot set", 81, 79, {20}, 1, "S81_To1081", {}, 409, 318, {"081_ROD_01"}, 22, 1081},
        {"from the stone", 81, 1081, {}, 1, "S81_To1081", {"S81_To1081"}, 409, 318, {}, 22, 1081},
        {"from the stone, a slot set", 81, 1081, {0, 0, 0, 0, 0, 19}, 0, "S81_To79", {}, 209, 332, {}, 21, 79},
        {"any other scene", 80, 79, {}, 1, nullptr, {}, 0, 0, {}, 0, 0},
        {"the stone", 1081, 81, {}, 1, "S1081_To81", {}, 0, 0, {}, 22, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc22Manifest());
        h.standIn(21);
        // The films in their order, the hero's last foot point, and the
        // pointer moving over the room all the while: a film left modal at
        // the switch is freed with its location.
        std::vector<std::string> films;
        std::pair<int, int> foot;
        const test::ClickPoint over = c.area ? h.layout.clickPoints.at(c.area) : test::ClickPoint{320, 240};
        h.duringFrame = [&](int) {
            const AnimLayer* modal = h.host.scene.modal;
            if (modal && (films.empty() || films.back() != modal->name)) films.push_back(modal->name);
            if (const Actor* a = h.host.scene.actors[0]) foot = {a->footX, a->footY};
            h.host.scene.onMouseMove(over.x, over.y);
        };
        h.allowUnlistedScene(22, 80);  // the row of "any other scene"
        ASSERT_TRUE(h.startGame(22, c.scene, c.origin, slotFlags(c.set, {{flagCrystalCaveGreeting, c.greeting}})));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        EXPECT_EQ(h.flag(flagCrystalCaveReached), c.scene == 81 ? 1 : 0);
        EXPECT_EQ(h.flag(flagCrystalCaveGreeting), c.scene == 81 && c.origin != 1081 ? 0 : c.greeting);
        const Actor* hero = h.host.scene.actors[0];
        if (c.scene == 81) {
            ASSERT_TRUE(hero);
            const std::pair<int, int> arrived = c.origin == 1081 ? std::make_pair(390, 330) : std::make_pair(220, 350);
            const int facing = c.origin == 1081 ? kDirDownLeft : kDirUpRight;
            EXPECT_TRUE(h.runUntil([&] { return foot == arrived && hero->direction == facing; }, 400));
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(shown(h, slotLayer("S81_Stone", k)), k < int(c.set.size()) && c.set[k] != 0) << k;
        } else {
            EXPECT_EQ(hero, nullptr);
        }
        if (c.area) {
            ASSERT_TRUE(h.clickArea(c.area));
            ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }));
            EXPECT_TRUE(h.runUntil([&] { return h.switches().size() == 1 && h.host.ctx.retired.empty(); }));
            if (hero) { EXPECT_EQ(foot, std::make_pair(c.footX, c.footY)); }
            EXPECT_EQ(h.location(), c.toLocation);
            EXPECT_EQ(h.origin(), c.scene);
            EXPECT_EQ(h.host.scene.modal, nullptr);
        }
        h.duringFrame = nullptr;
        EXPECT_EQ(films, c.films);
        EXPECT_EQ(h.saidKeys(), c.lines);
        if (!c.area || c.toLocation == 22) { EXPECT_TRUE(h.runUntil([&] { return h.inputOn(); })); }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc22, TheStoneAnswersWithOneOfTwoLinesTheHandOnlyWithTheFirst) {
    LocationHarness h(test::loc22Manifest());
    ASSERT_TRUE(h.startGame(22, 1081, 81, slotFlags({})));
    const AnimLayer* hand = dynamic_cast<const AnimLayer*>(h.layer("S1081_RodStreich"));
    ASSERT_TRUE(hand);
    std::map<std::string, int> handPlays;
    bool handPlaying = false, inputWhileHand = false;
    h.duringFrame = [&](int) {
        handPlaying = handPlaying || hand->playing;
        inputWhileHand = inputWhileHand || (hand->playing && h.inputOn());
    };
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        const size_t before = h.spoken.size();
        handPlaying = false;
        ASSERT_TRUE(h.clickArea("S1081_BigStone"));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        ASSERT_EQ(h.spoken.size(), before + 1);
        const std::string line = h.spoken.back().key;
        EXPECT_EQ(h.spoken.back().speaker, "");
        EXPECT_EQ(handPlaying, line == "1081_ROD_01") << line;
        ++handPlays[line];
    }
    EXPECT_FALSE(inputWhileHand);
    EXPECT_EQ(handPlays.size(), 2u);
    EXPECT_TRUE(handPlays.count("1081_ROD_01") && handPlays.count("1081_ROD_03"));
    EXPECT_TRUE(hand->visible);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// A saved game may bring any value back into a slot flag; only the crystals
// 17 to 22 count, in the cave, at the stone and for the next placement.
TEST(Loc22, ASlotFlagThatHoldsNoCrystalCountsAsEmpty) {
    for (int bad : {16, 23, -1, 99, 1000000}) {
        SCOPED_TRACE(bad);
        {
            LocationHarness h(test::loc22Manifest());
            ASSERT_TRUE(h.startGame(22, 81, 79, slotFlags({bad, 0, bad}, {{flagCrystalCaveGreeting, 0}})));
            Films films(h);
            ASSERT_TRUE(h.clickArea("S81_To1081"));
            ASSERT_TRUE(h.runUntil([&] { return h.exitReached(22, 1081); }));
            h.duringFrame = nullptr;
            EXPECT_EQ(films.seen, (std::vector<std::string>{"S81_To1081"}));
            for (int k = 0; k < 6; ++k) EXPECT_FALSE(shown(h, slotLayer("S81_Stone", k))) << k;
        }
        LocationHarness h(test::loc22Manifest());
        ASSERT_TRUE(h.startGame(22, 1081, 81, slotFlags({bad, 0, bad}), {20}));
        for (int k = 0; k < 6; ++k) {
            EXPECT_FALSE(shown(h, slotLayer("S1081_Stone", k))) << k;
            const Area* take = h.area(slotLayer("S1081_Stone", k));
            EXPECT_TRUE(!take || !take->active) << k;
        }
        placeItem(h, 20);
        EXPECT_EQ(slots(h), (std::vector<int>{20, 0, bad, 0, 0, 0}));
        EXPECT_EQ(h.inventory(), std::vector<int>{});
        takeSlot(h, 0);
        EXPECT_EQ(h.inventory(), std::vector<int>{20});
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// With every slot taken a crystal is not placed: only the solution is looked at.
TEST(Loc22, ACrystalWithAllSlotsTakenStaysInTheBar) {
    const struct {
        std::vector<int> set;
        bool opens;
    } cases[] = {{{17, 18, 19, 20, 21, 22}, false}, {kSolution, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        LocationHarness h(test::loc22Manifest());
        ASSERT_TRUE(h.startGame(22, 1081, 81, slotFlags(c.set), {17}));
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(shown(h, slotLayer("S1081_Stone", k))) << k;
        const AnimLayer* hand = dynamic_cast<const AnimLayer*>(h.layer("S1081_Rod12Uhr"));
        ASSERT_TRUE(hand);
        placeItem(h, 17);
        if (c.opens) { EXPECT_TRUE(h.runUntil([&] { return h.exitReached(9, 89); })); }
        EXPECT_EQ(slots(h), c.set);
        EXPECT_EQ(h.inventory(), std::vector<int>{17});
        EXPECT_EQ(h.exitReached(9, 89), c.opens);
        // Once the cave has opened, its scene and the hand are gone.
        if (!c.opens) {
            EXPECT_FALSE(hand->visible);
            EXPECT_TRUE(h.inputOn());
        }
    }
}

// Without the entry film, the stone and a hand the road still goes on.
TEST(Loc22, MissingFilmsAndLayersAreSkippedAndTheCaveStillOpens) {
    test::LocationManifest manifest = test::loc22Manifest();
    manifest.films.clear();
    auto& layers = manifest.scenes[1].layers;
    std::erase_if(layers, [](const test::StandinLayer& l) {
        return l.key == "S1081_BigStone" || l.key == "S1081_Rod10Uhr" || l.key == "S1081_RodStreich";
    });
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(22, 81, 79, slotFlags({}, {{flagCrystalCaveGreeting, 1}}), {19}));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    EXPECT_TRUE(h.said("081_ROD_01"));
    const Actor* hero = h.host.scene.actors[0];
    ASSERT_TRUE(hero);
    EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(220, 350));
    ASSERT_TRUE(h.clickArea("S81_To1081"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 1081 && idle(h); }));
    // The slot of the missing hand takes the last crystal all the same.
    for (int k = 0; k < 5; ++k) h.host.ctx.state.flag(flagCrystalSlots + k) = kSolution[k];
    placeItem(h, 19);
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(9, 89); }));
    EXPECT_EQ(slots(h), kSolution);
    const std::vector<std::string> missing = h.missingKeys();
    for (const char* key : {"Datei LOC22/S81_ENTER.AVI", "Ebene S1081_BigStone", "Ebene S1081_Rod10Uhr"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), key), missing.end()) << key;
}

// The real program on the stand-in: the necklace, then the six crystals in
// the right order from the bar. A scripted click that comes while a script
// keeps input off is lost, so the clicks are frames apart that take longer
// than a placement.
TEST(Loc22, TheRealProgramSetsTheSixCrystalsAndOpensTheCave) {
    test::TempDir home, folder;
    test::writeLocationStandin(test::loc22Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    // The bar after the necklace: 21, 17, 18, 19, 20, 22; each placement takes its cell away.
    const int cells[] = {0, 0, 4, 0, 0, 1, 0};
    std::vector<std::string> args = {"--game", "22", "1081", "81", "--items", "16,21", "--debug",
                                     "--fixed-step", "10", "--frames", "6000"};
    int frame = 100;
    for (int cell : cells) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(cell * kInventoryCellWidth + 32), "450"});
        frame += 500;
    }
    test::ProgramOptions options;
    options.terminateOn = "Schauplatz 9 / Szene 89";
    options.timeoutSeconds = 240;
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t stone = result.err.find("Schauplatz 22 / Szene 1081\n");
    ASSERT_NE(stone, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 9 / Szene 89", stone), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc22_test
