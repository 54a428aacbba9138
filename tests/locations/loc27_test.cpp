// The hut and the machine room on their stand-in: the walk into the hut out
// of the dark, the remarks that find the passage, the way down, the arrival
// and greeting, the first dialogue in sixteen clicks, the second after the
// preset, leaving, the items and the helmet into the final battle, the wait
// slots that the eye must not use up, missing data, and the real program.
#include "locations/loc27.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "data/file_system.h"
#include "engine/scene.h"
#include "game/game_state.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/location_harness.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/location_table.h"
#include "locations/loc25_manifest.h"
#include "locations/loc26_manifest.h"
#include "locations/loc27_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc27_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Keys = std::vector<std::string>;

// Plays location 27 from the outside: a test starts a scene with chosen flags, items and scene of
// origin, clicks areas or items, runs frames until a condition holds, and compares lines, flags,
// positions and exits. Spoken lines pile up in one list, so a test notes the list's size before a
// click and looks only at what follows. The helpers decide when a click's effects are over, and
// later checks rely on that. The last test instead runs the real program twice, the second run
// loading the save that the first one wrote.
constexpr int kEntryFrames = 3000;
// The item number, as the inventory and clickItem take it. The manifest's constant of the same
// name is a load condition with the value 2.
constexpr int kHelmet = 5;

// Takes the list's size from before a click as its start, so a click without words gives an empty
// list. Only the keys are kept; a test that cares for the speaker reads spoken itself.
Keys linesSince(const LocationHarness& h, size_t from) {
    Keys keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// Reads slot 0, which is null while the hero is shown as a layer. During such scenes the hooks go
// through the game's own hero pointer instead.
Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

// An area that does not exist counts as switched off, so no caller needs a null check.
bool areaOn(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

// The list is kept in a local, because begin and end have to come from one and the same vector.
bool held(const LocationHarness& h, int item) {
    const std::vector<int> items = h.inventory();
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Compares pointers, not keys. The hero can be looked up here too, as an actor also passes for a
// layer.
bool inLayerSlots(const LocationHarness& h, const Layer* layer) {
    return std::find(std::begin(h.host.scene.layers), std::end(h.host.scene.layers), layer) !=
           std::end(h.host.scene.layers);
}

// Without a game the answer is no, so a moment with no location in place does not pass for a
// finished click.
bool slotsFree(const LocationHarness& h) {
    const Game* game = h.host.ctx.game.get();
    return game && std::all_of(std::begin(game->waits), std::end(game->waits), [](int s) { return s == kSlotFree; });
}

// No script runs and no line is heard: what a click began is over.
bool idle(const LocationHarness& h) { return h.inputOn() && slotsFree(h) && !h.host.globals.speechActive; }

// The arrival in the machine room has played and the hero stands free.
bool settledIn96(LocationHarness& h) {
    // All conditions must hold in the same frame: the new scene is current, nothing is left in the
    // retired list, and the arrival has run out. The frame limit turns an arrival that hangs into
    // a failed test.
    return h.runUntil([&] { return h.scene() == 96 && h.host.ctx.retired.empty() && idle(h); },
                      kEntryFrames);
}

// A click on the floor walks him there: he is the walking hero again.
void expectWalksOnAFloorClick(LocationHarness& h) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    Actor* actor = hero(h);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(h.host.scene.actors[0], actor);
    // He must be in the actor slot alone: left in a layer slot as well, he would be in the scene
    // twice.
    EXPECT_FALSE(inLayerSlots(h, actor));
    ASSERT_NE(h.area("Revuvuz"), nullptr);
    EXPECT_EQ(actor->area, h.area("Revuvuz"));
    // Clicks count y from 60 above the scene's own zero: a click at y 400 sends the feet to y 340.
    h.clickAt(400, 60 + 340);
    EXPECT_TRUE(h.runUntil([&] { return actor->footX == 400 && actor->footY == 340; }, 600));
}

TEST(Loc27, IntoTheHutTheRemarksFindThePassageAndItLeadsDown) {
    LocationHarness h(test::loc27Manifest(), HarnessSound::Mixer);
    bool asTintedLayer = false, stepCuePlayed = false, outOfSlot = false;
    // The signs looked for last only some frames and are gone when the input comes back, so the
    // hook collects them in flags that stay true once set. It starts by checking for a game and a
    // hero, as early frames may have neither.
    h.duringFrame = [&](int) {
        Actor* actor = h.host.ctx.game ? h.host.ctx.game->hero : nullptr;
        if (!actor) return;
        if (h.host.scene.actors[0] == nullptr && inLayerSlots(h, actor)) {
            outOfSlot = true;
            // The dark tint counts only while he is a layer at depth 1. Once he stands free the
            // tint must be gone, which the check for redAdd 0 below covers.
            if (actor->z == 1 && actor->redAdd <= -50) asTintedLayer = true;
        }
        // Either of the two frames is enough. The cue must be heard playing, not just be present,
        // which is why this test asks for the mixer.
        for (const AnimCue& cue : actor->cues)
            if ((cue.frame == 75 || cue.frame == 81) && cue.sound && cue.sound->playing) stepCuePlayed = true;
    };
    ASSERT_TRUE(h.startGame(27, 95, 93, {}, {}, kEntryFrames));
    // The input is asked first, so the feet are read only after the entry scene, during which slot
    // 0 can be null.
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && hero(h)->footX == 379 && hero(h)->footY == 321; }, 1000));
    // The hook refers to three locals that are declared after the harness and so end before it. It
    // is taken off once they have served.
    h.duringFrame = nullptr;
    EXPECT_TRUE(outOfSlot);
    EXPECT_TRUE(asTintedLayer);
    EXPECT_TRUE(stepCuePlayed);
    EXPECT_EQ(hero(h)->redAdd, 0);
    // The floor is off on arrival. The clicks on it come second and third below, after the
    // window's first remark.
    EXPECT_FALSE(areaOn(h, "S95_Floor"));
    expectWalksOnAFloorClick(h);

    // The three numbers are the flags expected after the click. The window sets remark2 to 2 and
    // remark5 to 1, the first click on the floor raises remark5 to 2, and the second one opens the
    // passage.
    const struct {
        const char* area;
        Keys lines;
        int remark2, remark5, passage;
    } road[] = {
        {"S95_WindowN", {"095_ROD_01"}, 2, 1, 0},
        {"S95_Floor", {"095_ROD_04"}, 2, 2, 0},
        {"S95_Floor", {"095_ROD_05"}, 2, 2, 1},
    };
    // One harness serves all three steps, so each click builds on the flags the former ones left;
    // the rows cannot change places.
    for (const auto& step : road) {
        SCOPED_TRACE(step.lines[0]);
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea(step.area));
        EXPECT_EQ(linesSince(h, before), step.lines);
        EXPECT_EQ(h.flag(flagHutRemark2), step.remark2);
        EXPECT_EQ(h.flag(flagHutRemark5), step.remark5);
        EXPECT_EQ(h.flag(flagHutPassage), step.passage);
    }
    // The greeting is still due: he says so before the film takes him down.
    const size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S95_WindowN"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(27, 96); }));
    // Must stop the test if it fails, since the next line reads the element at this index.
    ASSERT_GT(h.spoken.size(), before);
    EXPECT_EQ(h.spoken[before].key, "095_ROD_02");
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc27, TheHutsRemarksAndExits) {
    // A toLocation of 0 means that no exit is expected. The flags are those set before the start,
    // and each row gets its own harness, so nothing carries over from one row to the next.
    const struct {
        const char* area;
        LocationHarness::Flags flags;
        Keys lines;
        int toLocation, toScene;
    } cases[] = {
        {"S95_WindowW", {}, {"095_ROD_01"}, 0, 0},
        {"S95_WindowE", {}, {"095_ROD_01"}, 0, 0},
        {"S95_Chair", {}, {"095_ROD_03"}, 0, 0},
        // The window after its first remark, before the passage is found.
        {"S95_WindowN", {{flagHutRemark2, 2}}, {"095_ROD_02"}, 0, 0},
        // With the greeting made he goes down without a word.
        {"S95_WindowN", {{flagHutRemark2, 2}, {flagHutPassage, 1}, {flagMegophiasGreeting, 0}}, {}, 27, 96},
        {"S95_ExitTo93", {}, {}, 26, 93},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + (c.lines.empty() ? "" : " " + c.lines[0]));
        LocationHarness h(test::loc27Manifest());
        ASSERT_TRUE(h.startGame(27, 95, 96, c.flags));
        // From the machine room he stands at the passage.
        EXPECT_EQ(hero(h)->footX, 312);
        EXPECT_EQ(hero(h)->footY, 293);
        EXPECT_EQ(hero(h)->direction, kDirDownLeft);
        ASSERT_TRUE(h.clickArea(c.area));
        // The else belongs to this if although a macro stands between them: the assertion macros
        // are built so that they do not catch a following else.
        if (c.toLocation) EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }));
        else EXPECT_FALSE(h.exitReached(27, 96));
        // Counts from the very start, so it also proves that coming up from the machine room is
        // silent.
        EXPECT_EQ(linesSince(h, 0), c.lines);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Puts the hero's line before the wizard's for each number: {10, 11} gives ROD_10, MEG_10, ROD_11,
// MEG_11.
Keys pairKeys(std::initializer_list<int> numbers) {
    Keys keys;
    for (int n : numbers) {
        keys.push_back(formatKey("096_ROD_%02d", n));
        keys.push_back(formatKey("096_MEG_%02d", n));
    }
    return keys;
}

TEST(Loc27, TheArrivalTheGreetingAndTheFirstDialogueToItsEnd) {
    LocationHarness h(test::loc27Manifest(), HarnessSound::Mixer);
    bool heroAsLayer = false;
    h.duringFrame = [&](int) {
        const Actor* actor = h.host.ctx.game ? h.host.ctx.game->hero : nullptr;
        heroAsLayer = heroAsLayer || (actor && h.host.scene.actors[0] == nullptr && inLayerSlots(h, actor));
    };
    ASSERT_TRUE(h.startGame(27, 96, 95, {}, {}, kEntryFrames));
    ASSERT_TRUE(settledIn96(h));
    h.duringFrame = nullptr;
    EXPECT_TRUE(heroAsLayer);
    EXPECT_EQ(linesSince(h, 0), (Keys{"096_ROD_01", "096_MEG_01"}));
    // The wizard's line comes out of the microphone layer, so the speaker is that layer and not an
    // area or an actor.
    EXPECT_EQ(h.spoken[1].speaker, "S96_Microphone");
    // Here 0 is the state after the greeting. Other tests start with this flag at 0 to get an
    // arrival without words.
    EXPECT_EQ(h.flag(flagMegophiasGreeting), 0);
    for (const char* shown : {"S96_Pump", "S96_Microphone", "S96_Eye"}) EXPECT_TRUE(h.layer(shown)->visible) << shown;
    EXPECT_FALSE(h.layer("S96_EyeDown")->visible);
    EXPECT_TRUE(areaOn(h, "S96_Eye"));
    EXPECT_FALSE(areaOn(h, "S96_Steckkontakt"));
    // No helmet held: its variant and film stay out.
    EXPECT_EQ(h.layer("S96_Helm"), nullptr);
    EXPECT_TRUE(h.host.scene.actors[0]->playing);
    expectWalksOnAFloorClick(h);

    // A row is one click, with the talk stage expected after it. Usually a click plays one pair,
    // but the ninth plays 10 and 11 and moves the stage to 10. Stage 16 is the last: from there
    // the pair 18 and 19 repeats and the stage stays.
    const struct {
        int stageAfter;
        Keys lines;
    } dialogue[] = {
        {2, pairKeys({2})},      {3, pairKeys({3})},   {4, pairKeys({4})},   {5, pairKeys({5})},
        {6, pairKeys({6})},      {7, pairKeys({7})},   {8, pairKeys({8})},   {9, pairKeys({9})},
        {10, pairKeys({10, 11})}, {11, pairKeys({12})}, {12, pairKeys({13})}, {13, pairKeys({14})},
        {14, pairKeys({15})},    {15, pairKeys({16})}, {16, pairKeys({17})}, {16, pairKeys({18, 19})},
        {16, pairKeys({18, 19})},
    };
    for (size_t i = 0; i < std::size(dialogue); ++i) {
        const auto& step = dialogue[i];
        SCOPED_TRACE(testing::Message() << "click " << i + 1);
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S96_Megophias"));
        // The answer follows the hero's line, so the list is complete only when the room is idle
        // again.
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
        EXPECT_EQ(linesSince(h, before), step.lines);
        EXPECT_EQ(h.flag(flagMegophiasTalkStage), step.stageAfter);
        // Index 14 is the fifteenth click, the one with pair 17: it switches the socket on, flag
        // and area together.
        EXPECT_EQ(h.flag(flagSocketActive), i >= 14 ? 1 : 0);
        EXPECT_EQ(areaOn(h, "S96_Steckkontakt"), i >= 14);
        // Comes one click after the socket, with the first playing of 18 and 19.
        EXPECT_EQ(h.flag(flagMegophiasMet), i >= 15 ? 1 : 0);
    }
    EXPECT_TRUE(h.layer("S96_Eye")->visible);
    EXPECT_TRUE(areaOn(h, "S96_Eye"));

    // Has to follow the dialogue, because the socket's area is off until the fifteenth click.
    const struct {
        const char* area;
        Keys lines;
    } remarks[] = {{"S96_Steckkontakt", {"096_ROD_25", "096_MEG_25"}},
                   {"S96_Anlagen", {"096_MEG_23"}},
                   {"S96_Eye", {"096_ROD_24", "096_MEG_24"}}};
    for (const auto& r : remarks) {
        SCOPED_TRACE(r.area);
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea(r.area));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
        EXPECT_EQ(linesSince(h, before), r.lines);
    }

    // Out to the hut, where the passage brings him, and on to the island.
    ASSERT_TRUE(h.clickArea("S96_ExitTo95"));
    // He gets away because the dialogue has been played to its end; the next test shows him called
    // back when it has not.
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 95 && h.host.ctx.retired.empty() && h.inputOn(); }));
    EXPECT_EQ(h.origin(), 96);
    EXPECT_EQ(hero(h)->footX, 312);
    EXPECT_EQ(hero(h)->footY, 293);
    // The successor of the same class holds the key.
    const auto entry = h.host.globals.handlers.find(kKeyLoc27UseItem);
    ASSERT_NE(entry, h.host.globals.handlers.end());
    // Both scenes use this key. If the room being left cleared the entry after its successor had
    // registered, the use of items would be dead in the hut.
    EXPECT_EQ(entry->second.owner, h.host.ctx.game.get());
    ASSERT_TRUE(h.clickArea("S95_ExitTo93"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(26, 93); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc27, LeavingBeforeTheDialogueEndedTheWizardCallsHimBack) {
    LocationHarness h(test::loc27Manifest());
    // With the greeting already made the arrival says nothing, so the wizard's call is the first
    // line in the list.
    ASSERT_TRUE(h.startGame(27, 96, 95, {{flagMegophiasGreeting, 0}}, {}, kEntryFrames));
    ASSERT_TRUE(settledIn96(h));
    ASSERT_TRUE(h.clickArea("S96_ExitTo95"));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
    EXPECT_EQ(linesSince(h, 0), (Keys{"096_MEG_26"}));
    // He has been put back into the room, on the same spot that the loaded save further down uses.
    EXPECT_EQ(hero(h)->footX, 250);
    EXPECT_EQ(hero(h)->footY, 341);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_FALSE(h.exitReached(27, 95));
}

TEST(Loc27, ThePresetBringsTheSecondDialogue) {
    // The last step has three lines, ROD_22, MEG_22 and ROD_23, and repeats on further clicks.
    Keys last = pairKeys({22});
    last.push_back("096_ROD_23");
    // Here stage is the value before the start and stageAtStart the one after the arrival. In the
    // second dialogue stage 1 leads to pair 20 and stage 2 to pair 21, so a game that comes in at
    // stage 2 skips the first pair.
    const struct {
        const char* what;
        int origin, seen, stage;
        int stageAtStart;
        std::vector<Keys> clicks;
    } cases[] = {
        // A first dialogue left half-way gives way to the second.
        {"the preset at stage 5", kOriginPreset1, 0, 5, 1, {pairKeys({20}), pairKeys({21}), last, last}},
        // Stages 1 to 3 stay as they are.
        {"the banner seen at stage 2", 95, 1, 2, 2, {pairKeys({21}), last}},
        // Stages no table has, as a saved game may bring them: nothing is said.
        {"a stage below the second dialogue", 95, 1, -7, -7, {{}}},
        {"a stage beyond the first dialogue", 95, 0, 99, 99, {{}}},
        {"stage 0 of the first dialogue", 95, 0, 0, 0, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc27Manifest());
        ASSERT_TRUE(h.startGame(27, 96, c.origin,
                                {{flagBannerSeen, c.seen}, {flagMegophiasTalkStage, c.stage}, {flagMegophiasGreeting, 0},
                                 {flagMegophiasTask, 0}},
                                {}, kEntryFrames));
        ASSERT_TRUE(settledIn96(h));
        // The preset marks the banner as seen by itself: its row starts with 0 and must end with
        // 1. Other origins leave the flag as it was.
        EXPECT_EQ(h.flag(flagBannerSeen), c.origin == kOriginPreset1 ? 1 : c.seen);
        EXPECT_EQ(h.flag(flagMegophiasTalkStage), c.stageAtStart);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "click " << i + 1);
            const size_t before = h.spoken.size();
            ASSERT_TRUE(h.clickArea("S96_Megophias"));
            ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
            EXPECT_EQ(linesSince(h, before), c.clicks[i]);
        }
        // The task is expected only where the last click ends in ROD_23, which is true for the
        // first two rows. The others expect silence, and the check for an empty list keeps back()
        // from being called on it.
        const bool taskSet = !c.clicks.empty() && !c.clicks.back().empty() && c.clicks.back().back() == "096_ROD_23";
        EXPECT_EQ(h.flag(flagMegophiasTask), taskSet ? 1 : 0);
        // Ending the second dialogue sets the task, not the flag that the first dialogue sets at
        // its end.
        EXPECT_EQ(h.flag(flagMegophiasMet), 0);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc27, ItemsAreDescribedTheHelmetIsGivenOnceAndLeadsIntoTheBattle) {
    LocationHarness h(test::loc27Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(27, 96, 95, {{flagMegophiasGreeting, 0}, {flagMegophiasMet, 1}}, {3, kHelmet},
                            kEntryFrames));
    ASSERT_TRUE(settledIn96(h));
    // The layer is there because the helmet was held when the room was loaded. The pointer is kept
    // and used again after the giving, while the same room is still up.
    const Layer* helmet = h.layer("S96_Helm");
    ASSERT_NE(helmet, nullptr) << "the helmet's variant, as it is held";
    EXPECT_FALSE(helmet->visible);

    ASSERT_TRUE(h.clickItem(3));
    // Idle alone could already hold before the description begins, so the wait also asks for a
    // line.
    ASSERT_TRUE(h.runUntil([&] { return !h.spoken.empty() && idle(h); }, 600));
    EXPECT_EQ(linesSince(h, 0), (Keys{"Das ist 3."}));

    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickItem(kHelmet));
    // Three lines are due with the hero's scene among them, hence the count and the longer limit.
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() >= before + 3 && idle(h); }, 1500));
    EXPECT_EQ(linesSince(h, before), (Keys{"096_MEG_28", "096_ROD_28", "096_MEG_29"}));
    EXPECT_EQ(h.flag(flagMegophiasHasItem5), 1);
    // Giving moves the helmet from the inventory to the floor: the item goes, and its layer and
    // area come on together.
    EXPECT_FALSE(held(h, kHelmet));
    EXPECT_TRUE(helmet->visible);
    EXPECT_TRUE(areaOn(h, "S96_Helm"));
    EXPECT_EQ(hero(h)->footX, 160);
    EXPECT_EQ(hero(h)->footY, 307);
    EXPECT_FALSE(h.layer("S96_RodDropsHelm")->visible);

    // With the helmet given the exit only brings his remark.
    before = h.spoken.size();
    // The met flag is set, yet he stays: the helmet on the floor takes precedence at the exit.
    ASSERT_TRUE(h.clickArea("S96_ExitTo95"));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
    EXPECT_EQ(linesSince(h, before), (Keys{"096_ROD_26"}));
    EXPECT_FALSE(h.exitReached(27, 95));
    EXPECT_EQ(hero(h)->direction, kDirDown);

    bool filmShown = false;
    // Watched in every frame, since the film has to be seen on the way and not just at the exit it
    // leads to.
    h.duringFrame = [&](int) { filmShown = filmShown || h.host.scene.modal != nullptr; };
    ASSERT_TRUE(h.clickArea("S96_Helm"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(25, 104); }));
    EXPECT_TRUE(filmShown);
    h.duringFrame = nullptr;
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc27, InTheHutEveryItemTheHelmetTooIsOnlyDescribed) {
    LocationHarness h(test::loc27Manifest());
    // The same item number gives the helmet away in the machine room, so this guards the
    // difference between the two scenes.
    ASSERT_TRUE(h.startGame(27, 95, 96, {}, {3, kHelmet}));
    for (int item : {3, kHelmet}) {
        SCOPED_TRACE(item);
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickItem(item));
        ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() > before && idle(h); }, 600));
        EXPECT_EQ(linesSince(h, before), (Keys{formatKey("Das ist %d.", item)}));
    }
    EXPECT_TRUE(held(h, kHelmet));
    EXPECT_EQ(h.flag(flagMegophiasHasItem5), 0);
    // He still stands where the passage put him, so no walk was started.
    EXPECT_EQ(hero(h)->footX, 312);
}

// Walks that nobody waits for take no wait slot: after the arrival and five
// looks at the eye the talk, the helmet and the way out still work.
TEST(Loc27, TheEyeUsesUpNoWaitSlots) {
    LocationHarness h(test::loc27Manifest());
    // Stage 16 puts the talk at its last pair, so a single click is enough to set the met flag.
    // The greeting is left due, so the full arrival runs first.
    ASSERT_TRUE(h.startGame(27, 96, 95, {{flagMegophiasTalkStage, 16}}, {kHelmet}, kEntryFrames));
    ASSERT_TRUE(settledIn96(h));
    for (int look = 0; look < 5; ++look) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(h.clickArea("S96_Eye"));
        // Idle asks for every wait slot to be free, so a slot that one look left taken would
        // already fail here.
        ASSERT_TRUE(h.runUntil([&] { return idle(h) && h.said("096_MEG_24"); }, 600));
    }
    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S96_Megophias"));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }, 600));
    EXPECT_EQ(linesSince(h, before), pairKeys({18, 19}));
    EXPECT_EQ(h.flag(flagMegophiasMet), 1);
    ASSERT_TRUE(h.clickItem(kHelmet));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagMegophiasHasItem5) == 1 && idle(h); }, 1500));
    ASSERT_TRUE(h.clickArea("S96_Helm"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(25, 104); }));
}

TEST(Loc27, ALoadedSaveShowsTheRoomWithoutTheArrival) {
    LocationHarness h(test::loc27Manifest());
    // No item is held, so the helmet on the floor has to come from its flag alone, and the socket
    // from its own. Had the arrival run, it would have spoken and moved him from the given
    // position.
    ASSERT_TRUE(h.restore(27, 96, 95, {{flagMegophiasHasItem5, 1}, {flagSocketActive, 1}}, {},
                          {.x = 250, .y = 341, .direction = kDirUpRight}));
    h.runFrames(5);
    EXPECT_TRUE(h.spoken.empty());
    for (const char* shown : {"S96_Pump", "S96_Microphone", "S96_Eye", "S96_Helm"})
        EXPECT_TRUE(h.layer(shown)->visible) << shown;
    for (const char* on : {"S96_Eye", "S96_Helm", "S96_Steckkontakt", "S96_Megophias"}) EXPECT_TRUE(areaOn(h, on)) << on;
    EXPECT_EQ(hero(h)->footX, 250);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc27, WithoutFilmsMicrophoneAndEyeScenesTheRoadGoesOn) {
    test::LocationManifest manifest = test::loc27Manifest();
    manifest.films.clear();
    // Relies on the machine room being the second scene in the manifest. It is a reference, so the
    // copy itself is cut.
    auto& layers = manifest.scenes[1].layers;
    // remove_if only moves the layers to be kept to the front; erase then cuts off the rest.
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](const test::StandinLayer& l) {
                                    return l.key == "S96_Microphone" || l.key == "S96_RodAndEye" ||
                                           l.key == "S96_RodDropsHelm" || l.key == "S96_EyeDown";
                                }),
                 layers.end());
    {
        // The block ends the first harness before the second one starts on the same manifest.
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(27, 95, 93, {}, {}, kEntryFrames));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && hero(h)->footX == 379; }, 1000));
        expectWalksOnAFloorClick(h);
    }
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(27, 96, 95, {{flagMegophiasMet, 1}}, {kHelmet}, kEntryFrames));
    ASSERT_TRUE(settledIn96(h));
    // Without the eye scene his greeting gives way to the wizard's at once.
    ASSERT_FALSE(h.spoken.empty());
    // Compares the whole line and not only its key, because the microphone that speaks it in the
    // complete room has been taken out.
    EXPECT_EQ(h.spoken.back(), (LocationHarness::Line{"096_MEG_01", "", false}));
    ASSERT_TRUE(h.clickItem(kHelmet));
    ASSERT_TRUE(h.runUntil([&] { return h.flag(flagMegophiasHasItem5) == 1 && idle(h); }, 1500));
    ASSERT_TRUE(h.clickArea("S96_Helm"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(25, 104); }));
    // Only these two entries must be in the list; further missing keys are expected after so much
    // was removed.
    const std::vector<std::string> missing = h.missingKeys();
    for (const char* key : {"Datei LOC27/S96_HELMAUF.AVI", "Ebene S96_Microphone"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), key), missing.end()) << key;
}

// The hero's step cues go with him when the hut is left for the island.
TEST(Loc27, FromTheIslandIntoTheHutAndBackWithTheHerosCues) {
    // Both manifests are needed, as the road crosses from one location into the other and back.
    LocationHarness h({test::loc26Manifest(), test::loc27Manifest()}, HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(26, 93, 95, {{flagFirstLanding93, 0}}));
    ASSERT_TRUE(h.clickArea("S93_Huette"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 27 && h.host.ctx.retired.empty() && h.inputOn(); }));
    ASSERT_TRUE(h.clickArea("S95_ExitTo93"));
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 26 && h.host.ctx.retired.empty() && h.inputOn(); }));
    h.clickAt(300, 60 + 300);
    // The walk makes his steps sound after two changes of location, which would bring out a cue
    // still tied to a sound of the room he left.
    h.runFrames(100);
    EXPECT_EQ(h.origin(), 95);
    EXPECT_TRUE(test::noMissingKeys(h));
}


void clickAt(std::vector<std::string>& args, int frame, int x, int y) {
    args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(x), std::to_string(y)});
}

// The second dialogue and the helmet given, saved through the menu; the
// saved game then starts the final battle by the helmet.
TEST(Loc27, TheRealProgramTalksGivesTheHelmetSavesAndGoesIntoTheBattle) {
    // All three folders last until the end of the test, as the second run loads what the first one
    // saved.
    test::TempDir home, folder, saves;
    // The battle has its room beside, or it would not be entered.
    const test::StandinFiles standin = test::writeStandinFiles({test::loc27Manifest(), test::loc25Manifest()});
    const test::StandinSink sink = test::folderSink(folder.path());
    for (const test::StandinFiles::File& file : standin.files) sink(file.place, file.path, file.bytes);
    const test::StandinLayout& layout = standin.layout;
    test::SyntheticCd::writeMenu(folder.path());
    const test::GameRun run{.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                            .saveDir = saves.path(), .mute = true};
    const test::ClickPoint wizard = layout.clickPoints.at("S96_Megophias");
    const test::ClickPoint helmet = layout.clickPoints.at("S96_Helm");
    // The frames are 10 ms of game time each: the arrival (about 9 s) is over by
    // frame 1100, the talks by 2700, the helmet lies on the floor by 4700. A
    // click on the wizard while a line plays ends the line.
    std::vector<std::string> args = {"--game", "27", "96", "1001", "--items", "5", "--fixed-step", "10", "--frames", "5000"};
    // These are 41 clicks, more than the talk has steps. The surplus does no harm, as the last
    // step repeats.
    for (int frame = 1100; frame <= 2700; frame += 40) clickAt(args, frame, wizard.x, wizard.y);
    // Thirteen tries at one fixed point. That the helmet was really given is shown by its flag in
    // the saved file below.
    for (int frame = 2900; frame <= 4100; frame += 100) clickAt(args, frame, 32, 450);
    args.insert(args.end(), {"--key-at", "4700", "40094"});
    const Rect slot = test::MenuScene::slot(1);
    // The slot has to be chosen before the save button, which follows 100 frames later. Both
    // points are centres, moved down by the same 60 as the clicks on the floor.
    clickAt(args, 4800, (slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2 + 60);
    clickAt(args, 4900, test::MenuScene::kSaveX + test::MenuScene::kButtonW / 2,
            test::MenuScene::kButtonY + test::MenuScene::kButtonH / 2 + 60);
    test::ProgramOptions slow;
    slow.timeoutSeconds = 240;
    const auto saved = test::runBorkwin(run, args, slow);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_NE(saved.err.find("Schauplatz 27 / Szene 96\n"), std::string::npos) << saved.err;
    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGame01.qzt", error);
    ASSERT_TRUE(file) << error << saved.err;
    EXPECT_EQ(file->location, 27);
    // The saved state keeps the scene flags in one block that starts at kSceneValues, so a flag's
    // number is an offset into it.
    for (int index : {flagMegophiasTask, flagBannerSeen, flagMegophiasHasItem5})
        EXPECT_EQ(file->state[kSceneValues + index], 1) << "flag " << index;

    // Until the final battle has a class of its own the switch to it goes back to the machine room.
    bool battleBuilt = false;
    {
        LocationHarness h(test::loc27Manifest());
        // A null result means that the final battle has no class yet. The probe decides which
        // message the real program must print, so the test fits both cases.
        battleBuilt = makeLocation(h.host.ctx, 25, 104, 96) != nullptr;
    }
    const std::string battle = battleBuilt ? "Schauplatz 25 / Szene 105\n" : "Schauplatz 25 / Szene 104 noch nicht portiert\n";
    std::vector<std::string> load = {"--play", "--load", pathToUtf8(saves / "SaveGame01.qzt"), "--fixed-step", "10", "--frames", "6000"};
    // Fifty clicks, one every 100 frames, so the test need not know when the loaded room is ready
    // to take them.
    for (int frame = 100; frame <= 5000; frame += 100) clickAt(load, frame, helmet.x, helmet.y);
    // The run is ended once the expected message appears; the 6000 frames are only the upper
    // bound. So only the message is checked, not the exit code.
    const auto played = test::runBorkwin(run, load, {.env = {}, .terminateOn = battle});
    EXPECT_NE(played.err.find(battle), std::string::npos) << played.err;
}

}  // namespace
}  // namespace qzt::loc27_test
