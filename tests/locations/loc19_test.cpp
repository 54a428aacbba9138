// The dwarves' gate on its stand-in: the approach by day with and without
// the companion, the night approach, the gate's story from the first arrival
// to the mine, the restored gate, the close-ups, the ambience, missing
// layers, a menu command inside a dialogue and the real program's road from
// a saved game on the approach up to the gate.
#include "locations/loc19.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/menu_commands.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/save_file.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc19_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qzt::loc19_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Flags = LocationHarness::Flags;
using Line = LocationHarness::Line;

// The order of the scene's actors is fixed for these tests: the hero comes first and the companion
// second. The second slot depends on the manifest asking for a companion.
const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }
const Actor* companion(const LocationHarness& h) { return h.host.scene.actors[1]; }

// Allows 4 pixels either way on each axis, as a walk need not end on the exact point. For 266,325
// any foot from 262 to 270 and 321 to 329 passes. No actor counts as not near.
bool footNear(const Actor* actor, int x, int y) {
    return actor && std::abs(actor->footX - x) <= 4 && std::abs(actor->footY - y) <= 4;
}

// A layer that doesn't exist reads the same as a hidden one. That suits scenes with dropped
// layers, but a misspelt name also passes an expectation of false.
bool shown(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

// False for an unknown area as well as for an inactive one.
bool areaOn(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

// Some figures are clicked through an area attached to their layer rather than a named area of the
// scene. This reads that one, and a layer without an area counts as off.
bool layerAreaOn(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->area && layer->area->active;
}

// Tests note the number of spoken lines before a click and pass it here, which leaves only what
// that click brought. The note is void once the record is cleared.
std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// Returns the speaker of the first line with this key. The question mark means that the line was
// not said, which has to stay distinct from the empty name that some lines are expected to carry.
std::string speakerOf(const LocationHarness& h, const std::string& key) {
    for (const Line& line : h.spoken)
        if (line.key == key) return line.speaker;
    return "?";
}

// The scene is up with input on, and a frame has given the figures that a
// script placed their depths.
bool settled(LocationHarness& h, int scene) {
    // Location, scene and input are tested together because input may still be on in the old scene
    // just after a click. On failure it returns before running the two extra frames.
    if (!h.runUntil([&] { return h.location() == 19 && h.scene() == scene && h.inputOn(); }, 3000)) return false;
    h.runFrames(2);
    return true;
}

// Her own click, through the scene's hit test.
void clickCompanion(LocationHarness& h) {
    // A failed assertion here leaves this helper only, not the calling test, which then goes on
    // and fails at its next wait.
    ASSERT_TRUE(companion(h)->visible);
    ASSERT_TRUE(h.clickArea("Girlfriend"));
}

// Which figures stand at the gate.
struct Figures {
    // The expected values in the tests are brace lists without names, so they depend on this order
    // and on figuresAt filling it in the same order. The first five are layers; the last is the
    // walking actor.
    bool jasTalk, ramBackTalk, jasWalkKette, ramTalkAnim, zwerg1, companion;
    bool operator==(const Figures&) const = default;
};
Figures figuresAt(const LocationHarness& h) {
    const Actor* jas = companion(h);
    // She exists twice, as an actor that walks and as layers that stand and talk. Reading both in
    // one value catches a script that shows her double or not at all.
    return {shown(h, "S69_JasTalk"),  shown(h, "S69_RamBackTalk"), shown(h, "S69_JasWalkKette"),
            shown(h, "S69_RamTalkAnim"), shown(h, "S69_Zwerg1"),     jas && jas->visible};
}
// Lets a failed comparison print the figures by name; without it the test library would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << "JasTalk " << f.jasTalk << ", RamBackTalk " << f.ramBackTalk << ", JasWalkKette "
               << f.jasWalkKette << ", RamTalkAnim " << f.ramTalkAnim << ", Zwerg1 " << f.zwerg1 << ", Begleiterin "
               << f.companion;
}

// ---- Scene 68 and 101 ------------------------------------------------------

TEST(Loc19Approach, WhoWalksInDependsOnTheOriginAndWhetherSheFollows) {
    // Position and direction are compared only where the hero is shown, so the zeros of the last
    // row carry no meaning. The row with origin 69 shows that the following flag alone does not
    // bring her: she walks in from 38 only.
    const struct {
        int origin, follows;
        bool heroShown;
        int heroX, heroY, heroDir;
        bool companionShown;
    } cases[] = {
        {38, 1, true, 266, 325, kDirRight, true},
        {38, 0, true, 266, 325, kDirRight, false},
        {69, 1, true, 266, 325, kDirLeft, false},
        {0, 1, false, 0, 0, 0, false},  // any other origin: nobody, input on all the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Herkunft " << c.origin << ", folgt " << c.follows);
        LocationHarness h(test::loc19Manifest());
        ASSERT_TRUE(h.startGame(19, 68, c.origin, {{flagJasFollows, c.follows}}));
        // A target of 0 means that the walk is over. Input alone is not enough to compare
        // positions, and the 40 frames after it would reveal a hero who still moves.
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && hero(h)->targetX == 0; }, 1000));
        h.runFrames(40);
        EXPECT_EQ(hero(h)->visible, c.heroShown);
        if (c.heroShown) {
            EXPECT_TRUE(footNear(hero(h), c.heroX, c.heroY));
            EXPECT_EQ(hero(h)->direction, c.heroDir);
        }
        EXPECT_EQ(companion(h)->visible, c.companionShown);
        if (c.companionShown) {
            // She is waited for separately, since her walk may last longer than his.
            EXPECT_TRUE(h.runUntil([&] { return companion(h)->targetX == 0 && companion(h)->targetY == 0; }, 600));
            EXPECT_TRUE(footNear(companion(h), 339, 318));
            EXPECT_EQ(companion(h)->direction, kDirUpRight);
        }
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(areaOn(h, "S68_To67"));
        EXPECT_TRUE(areaOn(h, "S68_To69"));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc19Approach, SheRefusesTheForestButGoesBackAlone) {
    for (const int follows : {1, 0}) {
        SCOPED_TRACE(follows ? "sie folgt" : "allein");
        LocationHarness h(test::loc19Manifest());
        ASSERT_TRUE(h.startGame(19, 68, 38, {{flagJasFollows, follows}}));
        ASSERT_TRUE(h.clickArea("S68_To67"));
        if (follows) {
            // When she refuses, he ends up standing at the place where he came in, and no switch
            // was asked for. Alone, the same click leads to location 10, scene 38.
            EXPECT_TRUE(h.runUntil([&] { return footNear(hero(h), 266, 325) && hero(h)->targetX == 0; }, 1000));
            EXPECT_TRUE(h.said("068_JAS_01"));
            EXPECT_EQ(speakerOf(h, "068_JAS_01"), "");
            EXPECT_TRUE(h.switches().empty());
            EXPECT_EQ(h.scene(), 68);
        } else {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(10, 38); }, 1000));
            EXPECT_FALSE(h.said("068_JAS_01"));
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc19Approach, RestoredTheHeroStandsAndSheOnlyWithAnOrigin) {
    // After a restore she appears only when both conditions hold: the following flag is set and
    // the origin is not 0. Each of the other two rows breaks one of them.
    const struct {
        int origin, follows;
        bool companionShown;
    } cases[] = {{38, 1, true}, {0, 1, false}, {38, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Herkunft " << c.origin << ", folgt " << c.follows);
        LocationHarness h(test::loc19Manifest());
        // The last argument is the saved foot position and direction. He must stand there and not
        // at 266,325, where the walk in would have put him.
        ASSERT_TRUE(h.restore(19, 68, c.origin, {{flagJasFollows, c.follows}}, {}, {200, 320, kDirLeft}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 100));
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(footNear(hero(h), 200, 320));
        EXPECT_EQ(companion(h)->visible, c.companionShown);
    }
}

TEST(Loc19Night, TheWalkInTheRemarkAndTheWayBackAndARestoreKeepsTheBlock) {
  {
    // The inner block ends this harness before the restored one is built, so the two games do not
    // exist side by side.
    LocationHarness h(test::loc19Manifest());
    ASSERT_TRUE(h.startGame(19, 101, 38));
    ASSERT_TRUE(settled(h, 101));
    EXPECT_TRUE(footNear(hero(h), 257, 312));
    EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"101_ROD_01"});
    EXPECT_EQ(speakerOf(h, "101_ROD_01"), hero(h)->name);
    // The night picture replaced the background.
    ASSERT_TRUE(h.host.scene.background);
    // Searches for the key within the name instead of comparing all of it, as the name may hold
    // more than the key.
    EXPECT_NE(h.host.scene.background->name.find("S68_Back_nd"), std::string::npos) << h.host.scene.background->name;
    // At night this point of the path grid is blocked. The same cell is tested after the restore,
    // where no walk in has taken place that could have set it.
    EXPECT_FALSE(pathCellFree(h.host.globals.pathGrid, 500, 270));

    // The way up only remarks; the way back leads to the forest.
    ASSERT_TRUE(h.clickArea("S101_To69"));
    EXPECT_TRUE(h.runUntil([&] { return h.said("101_ROD_02") && h.inputOn(); }, 2000));
    EXPECT_TRUE(h.switches().empty());
    ASSERT_TRUE(h.clickArea("S68_To67"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(10, 38); }, 1000));
    EXPECT_TRUE(test::noMissingKeys(h));
  }
    LocationHarness restored(test::loc19Manifest());
    ASSERT_TRUE(restored.restore(19, 101, 38, {}, {}, {200, 330, kDirLeft}));
    ASSERT_TRUE(settled(restored, 101));
    // The remark belongs to the arrival, so a restored night scene begins in silence.
    EXPECT_TRUE(restored.spoken.empty());
    EXPECT_TRUE(footNear(hero(restored), 200, 330));
    EXPECT_FALSE(pathCellFree(restored.host.globals.pathGrid, 500, 270));
}

TEST(Loc19, AnUnknownSceneLoadsNothingAndLeavesInputOff) {
    LocationHarness h(test::loc19Manifest());
    // Scene 70 is not among the scenes of this location, so the harness has to be told to let it
    // through.
    h.allowUnlistedScene(19, 70);
    ASSERT_TRUE(h.startGame(19, 70, 0));
    h.runFrames(20);
    EXPECT_EQ(h.location(), 19);
    // The start succeeds and the location number is set, but with no scene behind it input stays
    // off, and there is no background, music or event procedure.
    EXPECT_FALSE(h.inputOn());
    EXPECT_EQ(h.host.scene.background, nullptr);
    EXPECT_TRUE(h.musicNames().empty());
    EXPECT_FALSE(h.host.globals.eventProc);
}

// ---- Scene 69, the gate ----------------------------------------------------

TEST(Loc19Gate, TheStoryFromTheApproachThroughTheLibraryToTheMine) {
    // One game runs through all numbered parts, and each part relies on the flags and figures that
    // the one before it left. A failure early on therefore makes the later messages unreliable.
    LocationHarness h(test::loc19Manifest());
    ASSERT_TRUE(h.startGame(19, 68, 38, {{flagJasFollows, 1}}));
    ASSERT_TRUE(h.clickArea("S68_To69"));

    // 1. The first arrival with her.
    ASSERT_TRUE(settled(h, 69));
    // The origin 68 together with the following flag brings about this arrival. The flag is used
    // up by it: from here on she stands at the gate and no longer follows.
    EXPECT_EQ(h.switches().back().from, 68);
    EXPECT_EQ(h.flag(flagJasFollows), 0);
    EXPECT_EQ(h.flag(flagEsragothArrival), 1);
    EXPECT_EQ(h.flag(flagDwarfTalkOpen), 1);
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"069_ZW2_01", "069_JAS_01", "069_ZW2_02", "069_JAS_02",
                                                      "069_ROD_02", "069_ZW1_02"}));
    EXPECT_EQ(speakerOf(h, "069_ZW2_02"), "S69_Wache");
    EXPECT_EQ(speakerOf(h, "069_ZW1_02"), "S69_Zwerg1");
    // She is still the walking actor here; the layer S69_JasTalk takes her place only after the
    // embrace.
    EXPECT_EQ(figuresAt(h), (Figures{false, false, false, false, true, true}));
    EXPECT_TRUE(footNear(hero(h), 558, 260));
    EXPECT_EQ(h.layer("S69_Zwerg1")->x, 36);
    EXPECT_FALSE(layerAreaOn(h, "S69_Wache"));  // stage 1 of the newcomer's talk
    EXPECT_FALSE(areaOn(h, "S69_To70"));
    EXPECT_FALSE(areaOn(h, "S69_To71"));
    EXPECT_TRUE(areaOn(h, "S69_To68"));

    // Before she lets him pass: the way back is refused, her short exchange.
    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S69_To68"));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && hero(h)->targetX == 0; }, 2000));
    EXPECT_EQ(linesSince(h, before), std::vector<std::string>{"069_JAS_03"});
    EXPECT_EQ(speakerOf(h, "069_JAS_03"), "");
    EXPECT_TRUE(footNear(hero(h), 530, 285));
    before = h.spoken.size();
    clickCompanion(h);
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + 2 && h.inputOn(); }, 2000));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"069_ROD_16", "069_JAS_16"}));

    // 2. The second dwarf: the newcomer runs in and embraces her.
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S69_Zwerg1"));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagDwarfTalkStage) == 2 && h.inputOn(); }, 3000));
    // Position 2 stands for her as the layer S69_JasTalk beside the newcomer, with the actor
    // hidden.
    EXPECT_EQ(h.flag(flagJasPosition), 2);
    EXPECT_EQ(linesSince(h, before),
              (std::vector<std::string>{"069_ROD_06", "069_ZW1_06", "069_RAM_06", "069_RAM_07"}));
    EXPECT_EQ(figuresAt(h), (Figures{true, true, false, false, true, false}));
    EXPECT_TRUE(layerAreaOn(h, "S69_RamBackTalk"));
    // The run and the embrace are passing animations that must be cleared away, or they would stay
    // over the standing figures.
    EXPECT_FALSE(shown(h, "S69_RamRun"));
    EXPECT_FALSE(shown(h, "S69_Umarm"));
    // Later the dwarf has one exchange; the refusal now comes from her at the door.
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S69_Zwerg1"));
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + 2 && h.inputOn(); }, 2000));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"069_ROD_08", "069_ZW1_08"}));
    ASSERT_TRUE(h.clickArea("S69_To68"));
    // The line was already said once before the embrace, so a second occurrence has to be counted;
    // asking whether it was said would succeed at once.
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("069_JAS_03") == 2 && h.inputOn(); }, 2000));
    EXPECT_EQ(h.spoken.back(), (Line{"069_JAS_03", "S69_JasTalk", false}));

    // 3. The newcomer's first talk opens the guard.
    ASSERT_TRUE(h.clickArea("S69_RamBackTalk"));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagRamTalkStage) == 2 && h.inputOn(); }, 3000));
    // The guard could not be clicked during stage 1 of the newcomer's talk. Stage 2 switches his
    // area on.
    EXPECT_TRUE(layerAreaOn(h, "S69_Wache"));
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S69_Wache"));
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + 2 && h.inputOn(); }, 2000));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"069_ROD_14", "069_ZW2_14"}));

    // 4. The second talk: she walks off.
    ASSERT_TRUE(h.clickArea("S69_RamBackTalk"));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagRamTalkStage) == 3 && h.inputOn(); }, 3000));
    EXPECT_EQ(h.flag(flagEsragothArrival), 0);
    // This flag turns the way back from a refusal into the reception that follows in part 5.
    EXPECT_EQ(h.flag(flagJasLetsPass), 1);
    EXPECT_EQ(figuresAt(h), (Figures{false, true, false, false, true, false}));
    EXPECT_TRUE(h.said("069_JAS_11"));
    // Stages 3 and 4 are a close-up each; 4 stays.
    for (const char* key : {"069_RAM_12", "069_RAM_13", "069_RAM_13"}) {
        SCOPED_TRACE(key);
        before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S69_RamBackTalk"));
        ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + 2 && h.inputOn(); }, 3000));
        EXPECT_EQ(h.spoken.back(), (Line{key, "S69_RamTalkCloseup", false}));
        EXPECT_EQ(h.flag(flagRamTalkStage), 4);
        EXPECT_EQ(figuresAt(h), (Figures{false, true, false, false, true, false}));
        EXPECT_TRUE(layerAreaOn(h, "S69_RamBackTalk"));
    }

    // 5. The way back is now the wizard's reception, into the library.
    before = h.spoken.size();
    // The same exit has three meanings in the course of the story: refused while she stands there,
    // the reception once she lets him pass, and the plain way down when the library is open.
    ASSERT_TRUE(h.clickArea("S69_To68"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(20, 70); }, 3000));
    EXPECT_EQ(linesSince(h, before),
              (std::vector<std::string>{"069_ROD_04", "069_THA_04", "069_ZW2_04", "069_ROD_05", "069_THA_05"}));
    EXPECT_EQ(speakerOf(h, "069_ZW2_04"), "S69_WacheTalk");
    EXPECT_EQ(speakerOf(h, "069_THA_05"), "S69_ThaTalk");
    EXPECT_EQ(h.flag(flagLibraryOpen), 1);
    EXPECT_EQ(h.flag(flagDwarfTalkOpen), 0);
    EXPECT_EQ(h.flag(flagJasPosition), -1);

    // 6. Out of the library, which opened the mine's exit: the door opens and
    // shuts around his walk, and the door leads in again.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 20; }, 100));
    // Set by hand, because this harness holds the manifest of location 19 alone and the library's
    // own events are not played.
    h.host.ctx.state.flag(flagMineExitOpen) = 1;
    ASSERT_TRUE(h.enter(19, 69, 70));
    ASSERT_TRUE(settled(h, 69));
    EXPECT_TRUE(footNear(hero(h), 332, 312));
    EXPECT_TRUE(shown(h, "S69_Wache"));
    // Coming out of the library, the cell by the door must be free, or he could not be led through
    // it.
    EXPECT_TRUE(pathCellFree(h.host.globals.pathGrid, 312, 260));
    EXPECT_TRUE(areaOn(h, "S69_To70"));
    EXPECT_TRUE(areaOn(h, "S69_To71"));
    EXPECT_EQ(figuresAt(h), (Figures{false, false, false, false, false, false}));
    ASSERT_TRUE(h.clickArea("S69_To70"));
    // The request comes first and the change of location later. Between the two, input has to stay
    // off so that nothing else can be clicked.
    ASSERT_TRUE(h.runUntil([&] { return h.switches().back().location == 20; }, 2000));
    EXPECT_FALSE(h.inputOn());
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 20; }, 100));
    ASSERT_TRUE(h.enter(19, 69, 70));
    ASSERT_TRUE(settled(h, 69));

    // 7. The mine's way: the newcomer brings her back.
    before = h.spoken.size();
    // The first click on the mine's way doesn't leave. It plays the scene that brings her back and
    // ends with flagRamJasScene at 2; a second click earns him a remark, and the exit works only
    // after her farewell.
    ASSERT_TRUE(h.clickArea("S69_To71"));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagRamJasScene) == 2 && h.inputOn(); }, 3000));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"069_RAM_23", "069_JAS_23", "069_JAS_20"}));
    EXPECT_EQ(speakerOf(h, "069_JAS_23"), "S69_JasTalkCloseup");
    // Position 1 stands for her as S69_JasWalkKette with the newcomer as S69_RamTalkAnim, unlike
    // position 2 in the earlier parts.
    EXPECT_EQ(h.flag(flagJasPosition), 1);
    EXPECT_EQ(h.flag(flagJasTalkOpen), 1);
    EXPECT_EQ(figuresAt(h), (Figures{false, false, true, true, false, false}));
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(layerAreaOn(h, "S69_JasWalkKette"));
    EXPECT_FALSE(shown(h, "S69_RodStarrt"));
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S69_To71"));
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() > before && h.inputOn(); }, 2000));
    EXPECT_EQ(linesSince(h, before), std::vector<std::string>{"069_ROD_24"});

    // 8. Her talk in four stages, the last her farewell.
    const struct {
        int stageAfter;
        std::vector<std::string> lines;
    } talks[] = {
        {2, {"069_ROD_17", "069_JAS_17"}},
        {3, {"069_ROD_18", "069_JAS_18"}},
        {4, {"069_ROD_19", "069_JAS_19"}},
        {4,
         {"069_ROD_21", "069_RAM_21", "069_THA_21", "069_JAS_21", "069_RAM_22", "069_ROD_22"}},
    };
    for (const auto& talk : talks) {
        SCOPED_TRACE(talk.lines[0]);
        before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S69_JasWalkKette"));
        ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + talk.lines.size() && h.inputOn(); }, 4000));
        EXPECT_EQ(linesSince(h, before), talk.lines);
        EXPECT_EQ(h.flag(flagJasTalkStage69), talk.stageAfter);
    }
    EXPECT_EQ(h.flag(flagJasInTree), 1);
    EXPECT_EQ(h.flag(flagEsragothArrival), 0);
    EXPECT_EQ(h.flag(flagJasPosition), -1);
    EXPECT_EQ(figuresAt(h), (Figures{false, false, false, false, false, false}));
    // The walking figures of the farewell must be hidden at the end too; figuresAt does not cover
    // them.
    for (const char* gone : {"S69_JasLauf", "S69_RamWalk", "S69_ThaWalk"}) EXPECT_FALSE(shown(h, gone)) << gone;

    // Into the mine.
    ASSERT_TRUE(h.clickArea("S69_To71"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(21, 71); }, 2000));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc19Gate, TheWayDownLeadsBackToTheForest) {
    LocationHarness h(test::loc19Manifest());
    // With the library already open the reception is over, so the way down leads to scene 68
    // again. She does not appear there, since the following flag is not set.
    const Flags after = {{flagJasLetsPass, 1}, {flagLibraryOpen, 1}, {flagEsragothArrival, 0}};
    ASSERT_TRUE(h.restore(19, 69, 68, after, {}, {500, 300, kDirLeft}));
    ASSERT_TRUE(h.clickArea("S69_To68"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(19, 68); }, 2000));
    ASSERT_TRUE(settled(h, 68));
    EXPECT_FALSE(companion(h)->visible);
    ASSERT_TRUE(h.clickArea("S68_To67"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(10, 38); }, 2000));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc19Gate, ArrivalsAndRestoresShowTheFiguresTheFlagsName) {
    // The numbers in the labels are flag indices: 103 is flagJasPosition, 99 flagRamTalkStage, 93
    // flagDwarfTalkOpen and 101 flagEsragothArrival. At position 2 she is shown up to talk stage 1
    // but not at stage 3, when she has walked off.
    const struct {
        const char* what;
        bool restore;
        int origin;
        Flags flags;
        Figures figures;
        bool guardArea, newcomerArea;
    } cases[] = {
        {"allein von 68", false, 68, {}, {false, false, false, false, false, false}, false, true},
        {"aus der Mine", false, 71, {{flagRamTalkStage, 2}}, {false, false, false, false, false, false}, true, true},
        {"Stand: 103 = 2, 99 = 3", true, 68, {{flagJasPosition, 2}, {flagRamTalkStage, 3}},
         {false, true, false, false, false, false}, true, true},
        {"Stand: 103 = 2, 99 = 1", true, 68, {{flagJasPosition, 2}, {flagDwarfTalkOpen, 1}},
         {true, true, false, false, true, false}, false, true},
        {"Stand: 93", true, 68, {{flagDwarfTalkOpen, 1}}, {false, false, false, false, true, false}, false, true},
        {"Stand: 101 mit 103 = -1", true, 68, {{flagEsragothArrival, 1}, {flagJasPosition, -1}},
         {false, false, false, false, false, true}, false, true},
        {"Stand: 103 = 1", true, 70, {{flagJasPosition, 1}, {flagRamTalkStage, 4}},
         {false, false, true, true, false, false}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc19Manifest());
        if (c.restore) ASSERT_TRUE(h.restore(19, 69, c.origin, c.flags, {}, {450, 320, kDirLeft}));
        else ASSERT_TRUE(h.startGame(19, 69, c.origin, c.flags));
        ASSERT_TRUE(settled(h, 69));
        // None of these entries may start a dialogue; they only place the figures.
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_EQ(figuresAt(h), c.figures);
        EXPECT_TRUE(hero(h)->visible);
        // In the rows the guard can be clicked from talk stage 2 on. Rows with stage 1 or without
        // a stage expect his area off.
        EXPECT_EQ(layerAreaOn(h, "S69_Wache"), c.guardArea);
        EXPECT_TRUE(shown(h, "S69_Tuer"));
        EXPECT_TRUE(shown(h, "S69_Wache"));
        if (c.figures.ramBackTalk) {
            EXPECT_TRUE(layerAreaOn(h, "S69_RamBackTalk"));
        }
        if (c.figures.zwerg1) {
            // The dwarf must stand in the picture where his arrival ends, not at the first frame
            // of the animation.
            EXPECT_EQ(static_cast<const AnimLayer*>(h.layer("S69_Zwerg1"))->frame, 12);
        }
        // The walk block by the door, except after the library.
        EXPECT_EQ(pathCellFree(h.host.globals.pathGrid, 312, 260), c.origin == 70);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Each close-up type inside its script: while it speaks the scene is empty
// and input off; afterwards every saved layer and area is as before, the
// talker that the speech showed is hidden again, and the script ends with
// input on.
TEST(Loc19Gate, ACloseupPutsEveryLayerAndAreaBack) {
    // The first two scripts end with the close-up, so the state is read when input returns. The
    // third goes on into the library, where the scene would be gone by then; its state is read as
    // soon as 069_ROD_05 is spoken.
    const struct {
        const char* what;
        Flags flags;
        const char* click;
        const char* talker;
        const char* overWhen;  // the line after the close-up; none: the script's end
        std::vector<const char*> shownAfter;
    } cases[] = {
        {"Neuer (0)", {{flagJasPosition, 2}, {flagRamTalkStage, 3}, {flagJasLetsPass, 1}, {flagDwarfTalkOpen, 1}},
         "S69_RamBackTalk", "S69_RamTalkCloseup", nullptr, {"S69_RamBackTalk", "S69_Zwerg1", "S69_Tuer", "S69_Wache"}},
        {"Begleiterin (1)",
         {{flagJasPosition, 1}, {flagJasTalkOpen, 1}, {flagJasTalkStage69, 2}, {flagRamTalkStage, 4}},
         "S69_JasWalkKette", "S69_JasTalkCloseup", nullptr,
         {"S69_JasWalkKette", "S69_RamTalkAnim", "S69_Tuer", "S69_Wache"}},
        {"Wache (2)", {{flagJasLetsPass, 1}, {flagRamTalkStage, 4}, {flagDwarfTalkOpen, 1}}, "S69_To68",
         "S69_WacheTalk", "069_ROD_05", {"S69_ThaWalk", "S69_Zwerg1", "S69_Tuer", "S69_Wache"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc19Manifest());
        ASSERT_TRUE(h.restore(19, 69, 68, c.flags, {}, {450, 320, kDirLeft}));
        ASSERT_TRUE(settled(h, 69));
        // Click areas of figures, compared before and after, because a close-up has to restore an
        // area that was off as off and not simply switch all of them on.
        const std::vector<const char*> figureAreas = {"S69_Wache", "S69_Zwerg1", "S69_JasWalkKette"};
        std::vector<bool> areasBefore;
        for (const char* name : figureAreas) areasBefore.push_back(layerAreaOn(h, name));

        // The values collected inside the close-up start as true and are narrowed down, so they
        // say something only together with talkerSpoke.
        bool talkerSpoke = false, sceneEmptied = true, inputOffInside = true;
        std::vector<std::string> shownAfter;
        // The results start at the failing value: without a snapshot the talker would count as
        // still shown and the background, hero and exit as missing.
        bool snapped = false, talkerAfter = true, backgroundAfter = false, heroAfter = false, exitAfter = false;
        std::vector<bool> areasAfter;
        auto snapshot = [&] {
            snapped = true;
            // Names are gathered in the order of the expected list, so a plain comparison works
            // and a failure shows which layer did not return.
            for (const char* name : c.shownAfter)
                if (shown(h, name)) shownAfter.push_back(name);
            talkerAfter = shown(h, c.talker);
            // The backdrop of every close-up is checked, not just the one used, as one left over
            // would cover the scene.
            for (const char* backdrop : {"S69_RamBack", "S69_JasBack", "S69_WacheStauntBack"})
                talkerAfter = talkerAfter || shown(h, backdrop);
            backgroundAfter = h.host.scene.background && h.host.scene.background->visible;
            heroAfter = hero(h)->visible;
            exitAfter = areaOn(h, "S69_To68");
            for (const char* name : figureAreas) areasAfter.push_back(layerAreaOn(h, name));
        };
        h.duringFrame = [&](int) {
            // Once the state is taken, later frames must not touch it, since the script may
            // already be leaving the scene.
            if (snapped) return;
            // Speech alone is not enough: he speaks in the same dialogue too. Only frames in which
            // the close-up's own talker speaks must have the scene empty.
            if (h.host.globals.speechActive && h.host.globals.speaker == h.layer(c.talker)) {
                talkerSpoke = true;
                sceneEmptied = sceneEmptied && !h.host.scene.background->visible && !hero(h)->visible &&
                               !shown(h, "S69_Tuer") && !areaOn(h, "S69_To68");
                inputOffInside = inputOffInside && !h.inputOn();
            }
            if (c.overWhen && h.said(c.overWhen)) snapshot();
        };
        ASSERT_TRUE(h.clickArea(c.click));
        // Input being on counts only after the talker has spoken, since it can still be on in the
        // first frames after the click.
        ASSERT_TRUE(h.runUntil([&] { return snapped || (h.inputOn() && talkerSpoke); }, 4000))
            << testing::PrintToString(h.saidKeys()) << h.errors();
        if (!snapped) snapshot();
        // The callback refers to variables declared after the harness, which end before it does,
        // so it is taken off as soon as it has served.
        h.duringFrame = nullptr;
        EXPECT_TRUE(talkerSpoke);
        EXPECT_TRUE(sceneEmptied);
        EXPECT_TRUE(inputOffInside);
        EXPECT_EQ(shownAfter, std::vector<std::string>(c.shownAfter.begin(), c.shownAfter.end()));
        EXPECT_FALSE(talkerAfter);
        EXPECT_TRUE(backgroundAfter);
        EXPECT_TRUE(heroAfter);
        EXPECT_TRUE(exitAfter);
        EXPECT_EQ(areasAfter, areasBefore);
    }
}

// Only walks end a gate script: a superseded approach leaves the stage, while
// a menu command inside the dialogue lets it run to its end and write its
// flags, the command carried out afterwards.
TEST(Loc19Gate, AnInterruptedApproachKeepsTheStageAnInterruptedDialogueEnds) {
    // The moment before the second talk with the newcomer: she stands at position 2, and finishing
    // the talk would raise the stage to 3 and set flagJasLetsPass.
    const Flags standing = {{flagJasPosition, 2}, {flagRamTalkStage, 2}, {flagEsragothArrival, 1},
                            {flagDwarfTalkOpen, 1}, {flagDwarfTalkStage, 2}};
    {
        SCOPED_TRACE("Weg ersetzt");
        LocationHarness h(test::loc19Manifest());
        ASSERT_TRUE(h.restore(19, 69, 68, standing, {}, {558, 260, kDirLeft}));
        ASSERT_TRUE(settled(h, 69));
        bool clicked = false;
        h.duringFrame = [&](int) {
            // Waits until a script is held up by his walk, then clicks the floor once to replace
            // it. The picture's row 330 is 60 further down in click coordinates.
            if (!clicked && h.host.ctx.game->waitsBusy() && hero(h)->targetX != 0) {
                h.clickAt(560, 60 + 330);
                clicked = true;
            }
        };
        ASSERT_TRUE(h.clickArea("S69_RamBackTalk"));
        ASSERT_TRUE(h.runUntil([&] { return clicked && hero(h)->targetX == 0 && h.inputOn(); }, 2000));
        h.duringFrame = nullptr;
        EXPECT_TRUE(clicked);
        // The dialogue was not reached, so stage, permission and spoken lines must all be as
        // before the click; a half-written state would skip part of the story.
        EXPECT_EQ(h.flag(flagRamTalkStage), 2);
        EXPECT_EQ(h.flag(flagJasLetsPass), 0);
        EXPECT_TRUE(h.spoken.empty());
    }
    const struct {
        const char* what;
        Flags flags;
        const char* click;
        const char* during;  // the layer whose showing marks the moment of the command
        int flagIndex, flagAfter;
    } dialogues[] = {
        {"Ankunft des Neuen", {{flagDwarfTalkOpen, 1}, {flagEsragothArrival, 1}}, "S69_Zwerg1", "S69_RamRun",
         flagDwarfTalkStage, 2},
        {"sie geht", standing, "S69_RamBackTalk", nullptr, flagRamTalkStage, 3},
    };
    for (const auto& d : dialogues) {
        SCOPED_TRACE(d.what);
        LocationHarness h(test::loc19Manifest());
        ASSERT_TRUE(h.restore(19, 69, 68, d.flags, {}, {558, 260, kDirLeft}));
        ASSERT_TRUE(settled(h, 69));
        bool given = false;
        h.duringFrame = [&](int) {
            // In the first dialogue the moment is the newcomer's run coming into view. The second
            // has no such layer, so it is her walk, seen by the actor having a target.
            const bool moment = d.during ? shown(h, d.during) : companion(h)->targetX != 0;
            if (!given && moment) {
                // Given once only; repeated in each frame, the command would fill the queue.
                h.host.queue.push_back(kCmdMenu);
                given = true;
            }
        };
        ASSERT_TRUE(h.clickArea(d.click));
        ASSERT_TRUE(h.runUntil([&] { return h.flag(d.flagIndex) == d.flagAfter && h.inputOn(); }, 3000));
        h.duringFrame = nullptr;
        EXPECT_TRUE(given);
        EXPECT_NE(std::find(h.host.carriedOut.begin(), h.host.carriedOut.end(), kCmdMenu), h.host.carriedOut.end());
        // Each dialogue writes a second flag besides its stage: the arrival sets her position to
        // 2, and her leaving sets flagJasLetsPass to 1. Both must be there although the command
        // came in between.
        EXPECT_EQ(d.flagIndex == flagDwarfTalkStage ? h.flag(flagJasPosition) : h.flag(flagJasLetsPass),
                  d.flagIndex == flagDwarfTalkStage ? 2 : 1);
    }
}

// A dialogue whose films or layers are missing is played without them; the
// road goes on.
TEST(Loc19Gate, MissingLayersAndTheFilmAreSkipped) {
    // Each row drops animations from a different script and names the state that its end must
    // reach. The same flags and click lead there when everything is present.
    const struct {
        const char* what;
        std::vector<std::string> drop;
        Flags flags;
        const char* click;
        std::function<bool(const LocationHarness&)> reached;
    } cases[] = {
        {"ohne Lauf und Umarmung", {"S69_RamRun", "S69_Umarm"}, {{flagDwarfTalkOpen, 1}, {flagEsragothArrival, 1}},
         "S69_Zwerg1", [](const LocationHarness& h) { return h.flag(flagDwarfTalkStage) == 2 && h.inputOn(); }},
        {"ohne Staunen und Wache im Bild", {"S69_WacheStaunt", "S69_WacheTalk"},
         {{flagJasLetsPass, 1}, {flagRamTalkStage, 4}}, "S69_To68",
         [](const LocationHarness& h) { return h.exitReached(20, 70); }},
        {"ohne Nahaufnahme der Begleiterin", {"S69_JasTalkCloseup", "S69_RodZeig"},
         {{flagJasPosition, 1}, {flagJasTalkOpen, 1}, {flagJasTalkStage69, 1}, {flagRamTalkStage, 4}},
         "S69_JasWalkKette", [](const LocationHarness& h) { return h.flag(flagJasTalkStage69) == 2 && h.inputOn(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LocationManifest manifest = test::loc19Manifest();
        // The keys to drop may be layers or films, as in the second row, which has one of each.
        // Both lists are therefore filtered with the same names.
        for (auto& scene : manifest.scenes)
            std::erase_if(scene.layers, [&](const test::StandinLayer& l) {
                return std::find(c.drop.begin(), c.drop.end(), l.key) != c.drop.end();
            });
        std::erase_if(manifest.films, [&](const test::StandinFilm& f) {
            return std::find(c.drop.begin(), c.drop.end(), f.key) != c.drop.end();
        });
        LocationHarness h(manifest);
        ASSERT_TRUE(h.restore(19, 69, 68, c.flags, {}, {450, 320, kDirLeft}));
        ASSERT_TRUE(settled(h, 69));
        ASSERT_TRUE(h.clickArea(c.click));
        EXPECT_TRUE(h.runUntil([&] { return c.reached(h); }, 3000));
        // If the script stays at the gate he must be visible again; a skipped animation must not
        // leave him hidden. On the way into the library this is not required.
        EXPECT_TRUE(h.exitReached(20, 70) || (hero(h) && hero(h)->visible));
    }
}

// The draws of one expiry: the sound, its volume, with a loaded sound its
// place (two), then the next interval, in the scene's range.
int32_t nextSeed(int32_t seed) { return static_cast<int32_t>(static_cast<uint32_t>(seed) * 32517u) / 178; }

const Event* ambienceTimer(const LocationHarness& h) {
    // The ambience runs as event 1000. A timer that has stopped is passed over, so null means that
    // no next sound is due.
    for (const Event* timer : h.host.globals.timerSlots)
        if (timer && timer->number == 1000 && timer->timerRunning) return timer;
    return nullptr;
}

TEST(Loc19, TheAmbienceDrawsInTheGamesOrderAndComesAgainInTheScenesRange) {
    // With the mixer an expiry takes five draws: sound, volume, two for the place and the
    // interval. With sound off the two for the place fall away, which leaves three. The last two
    // columns are the range of the next interval in seconds.
    const struct {
        int scene;
        HarnessSound sound;
        int draws, lo, hi;
    } cases[] = {{68, HarnessSound::Mixer, 5, 2, 10},
                 {68, HarnessSound::Off, 3, 2, 10},
                 {69, HarnessSound::Mixer, 5, 2, 10},
                 {101, HarnessSound::Mixer, 5, 5, 15}};
    constexpr int32_t kSeed = 4711;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Szene " << c.scene << ", Ziehungen " << c.draws);
        LocationHarness h(test::loc19Manifest(), c.sound);
        ASSERT_TRUE(h.restore(19, c.scene, 68, {}, {}, {450, 320, kDirLeft}));
        ASSERT_TRUE(settled(h, c.scene));
        if (c.sound == HarnessSound::Mixer) {
            EXPECT_EQ(h.host.ctx.musicName, c.scene == 101 ? "Loc10_ForestInDarkness" : "Loc19_Esragoth");
        }
        const Event* timer = ambienceTimer(h);
        ASSERT_TRUE(timer);
        // The first interval lies between 2 and 10 seconds in every scene, also at night. Only the
        // intervals drawn at an expiry follow the scene's own range, 5 to 15 seconds in scene 101.
        EXPECT_GE(timer->timerInterval, 2000);
        EXPECT_LE(timer->timerInterval, 10000);
        Game* game = h.host.ctx.game.get();
        // Set after the scene has settled, so that the draws made while entering do not count.
        game->seed = kSeed;
        int32_t expected = kSeed;
        // One step multiplies, wraps at 32 bits and divides by 178 as a signed number: 4711
        // becomes 153187587 and then 860604. Comparing the seed after all steps reveals one draw
        // too many or too few.
        for (int i = 0; i < c.draws; ++i) expected = nextSeed(expected);
        // The first change of the seed marks the expiry. This relies on nothing else drawing a
        // number in the meantime.
        ASSERT_TRUE(h.runUntil([&] { return game->seed != kSeed; }, 3000));
        EXPECT_EQ(game->seed, expected);
        // Looked up anew, because the expired timer may have been replaced by another one.
        timer = ambienceTimer(h);
        ASSERT_TRUE(timer);
        EXPECT_GE(timer->timerInterval, c.lo * 1000);
        EXPECT_LE(timer->timerInterval, c.hi * 1000);
    }
}

// A saved game on the approach with her following; clicks on the way up at
// several frames, one of them once input is on. Closed at the gate, the
// automatic save holds the first arrival.
TEST(Loc19, TheRealProgramWalksUpFromASaveAndSavesTheFirstArrival) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc19Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    test::SaveFields fields;
    // The origin 38 and the following flag make her appear beside him after loading, which the
    // first arrival at the gate needs.
    fields.prevLocation = 10;
    fields.from = 38;
    fields.location = 19;
    fields.scene = 68;
    fields.heroX = 266;
    fields.heroY = 325;
    fields.heroDir = kDirRight;
    fields.state = test::startFlags();
    // Comes after the start flags are assigned, as that assignment would overwrite it.
    fields.state[kSceneValues + flagJasFollows] = 1;
    const auto file = saves.write("Anstieg.qzt", test::saveFileBytes(fields));
    const test::GameRun run{.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                            .saveDir = saves.path(), .mute = true};

    const test::ClickPoint up = layout.clickPoints.at("S68_To69");
    std::vector<std::string> args = {"--play", "--load", pathToUtf8(file), "--save-on-close", "--fixed-step", "5",
                                     "--frames", "20000"};
    for (int frame : {10, 40, 100, 200})
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(up.x), std::to_string(up.y)});
    // The run is ended when scene 69 is reported. The 20000 frames are just the upper limit in
    // case the walk does not get there.
    const auto played = test::runBorkwin(run, args, {.env = {}, .terminateOn = "Schauplatz 19 / Szene 69\n"});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    const size_t approach = played.err.find("Schauplatz 19 / Szene 68\n");
    const size_t gate = played.err.find("Schauplatz 19 / Szene 69\n");
    ASSERT_NE(approach, std::string::npos) << played.err;
    ASSERT_NE(gate, std::string::npos) << played.err;
    EXPECT_LT(approach, gate);

    std::string error;
    const auto saved = test::readSavedGame(saves / "SaveGameExit.qzt", error);
    ASSERT_TRUE(saved) << error << played.err;
    EXPECT_EQ(saved->location, 19);
    EXPECT_EQ(saved->scene, 69);
    // The following flag went from the 1 in the loaded file to 0, and the other two were raised on
    // arrival. Together they show that the gate's first scene was reached through play and that
    // its state went into the save.
    EXPECT_EQ(saved->state[kSceneValues + flagJasFollows], 0);
    EXPECT_EQ(saved->state[kSceneValues + flagDwarfTalkOpen], 1);
    EXPECT_EQ(saved->state[kSceneValues + flagEsragothArrival], 1);
}

}  // namespace
}  // namespace qzt::loc19_test
