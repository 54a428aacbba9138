// The pirate city on its stand-in: the gate with the disguise, the password
// and the gate talk, the arrivals by glider, from the street and out of the
// prison, the street with its rubble, door and guard, and the window talk.
#include "locations/loc28.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/menu_scene.h"
#include "kit/temp_dir.h"
#include "locations/loc28_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc28_test {
namespace {

using test::LocationHarness;
using Keys = std::vector<std::string>;

// Holding all four of these is what makes the change of clothes possible. With items 1 and 4 alone
// the gate gets him no further than the remark 031_ROD_09.
const std::vector<int> kDisguise = {1, 3, 4, 14};
// An upper limit on frames, not a fixed wait: runUntil comes back as soon as its condition holds,
// so a generous value costs a passing test nothing.
constexpr int kEntryFrames = 3000;

// The window scene has no actor in slot 0, so the result can be null there. Dereference it only in
// tests of the gate and the street.
Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

// A layer that does not exist counts as not shown. EXPECT_FALSE(shown(...)) therefore also passes
// for a misspelt name, while EXPECT_TRUE does not.
bool shown(const LocationHarness& h, const char* name) {
    const Layer* layer = h.layer(name);
    return layer && layer->visible;
}

// `from` is an index into h.spoken, so it loses its meaning once a test clears that list. An index
// past the end gives no keys.
Keys linesSince(const LocationHarness& h, size_t from) {
    Keys keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// Clicks and lets the script it starts run to its end.
Keys clickAndListen(LocationHarness& h, const std::string& area) {
    // Counted before the click because the script can already speak inside clickArea. A count
    // taken afterwards would drop those first lines.
    const size_t before = h.spoken.size();
    EXPECT_TRUE(h.clickArea(area)) << area;
    // Three ends are possible: the script hands input back, it asks for a change of scene, or the
    // change has already left location 28. Running into the 1500 frames is not reported here and
    // shows only in the caller's checks.
    h.runUntil([&] { return h.inputOn() || h.request().pending || h.location() != 28; }, 1500);
    return linesSince(h, before);
}

// An item's line may play while input is already on, so waiting for input alone could return too
// early. The end of speech is awaited too. Unlike clickAndListen, this has no way out for a change
// of scene.
Keys itemAndListen(LocationHarness& h, int item) {
    const size_t before = h.spoken.size();
    EXPECT_TRUE(h.clickItem(item)) << item;
    h.runUntil([&] { return h.inputOn() && !h.host.globals.speechActive; }, 1500);
    return linesSince(h, before);
}

// Compares the foot point exactly, with no tolerance, and counts a null hero as not being there.
bool heroAt(const LocationHarness& h, int x, int y) {
    const Actor* a = hero(h);
    return a && a->footX == x && a->footY == y;
}

// The game's generator: the result random(lo, hi) gives after `seed`.
int drawAfter(int32_t seed, int lo, int hi) {
    // The product is taken unsigned so that overflow wraps instead of being undefined, then read
    // as signed, and the division cuts towards zero. Seed 1 gives 32517 / 178 = 182.
    const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(seed) * 32517u) / 178;
    // The remainder of a negative number is negative in C++ and would land below lo, so the
    // magnitude is used. For 182 in the range 1 to 3, 182 % 3 = 2 and the result is 3.
    const int64_t magnitude = next < 0 ? -static_cast<int64_t>(next) : next;
    return lo + static_cast<int>(magnitude % (hi - lo + 1));
}

// Tries seeds upwards from 1 and returns the smallest that fits. For the range 1 to 3, the result
// 3 comes from seed 1, 2 from seed 4 and 1 from seed 7. `result` must lie within lo..hi, or no
// seed can match and the loop finds no end.
int32_t seedGiving(int lo, int hi, int result) {
    int32_t seed = 1;
    while (drawAfter(seed, lo, hi) != result) ++seed;
    return seed;
}

// ---- The gate ---------------------------------------------------------------

TEST(Loc28Gate, ByGliderInDisguiseWithThePasswordOnceThroughTheGateAndAwayByGlider) {
    LocationHarness h(test::loc28Manifest(), test::HarnessSound::Mixer);
    // This test really arrives in location 31 and comes back from it, so that place needs
    // something to load.
    h.standIn(31);
    // The arguments are location, scene and origin, then flags, items and the frame limit. Origin
    // 113 is the arrival by glider, and origin 32 at this same scene would be the way back from
    // the street.
    ASSERT_TRUE(h.startGame(28, 31, 113, {}, kDisguise, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
    // The first remark, then at once the stranger with the password.
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc28_Endavin"}));
    EXPECT_EQ(h.saidKeys(), (Keys{"031_ROD_03", "031_PW1_01", "031_FRE_01", "031_PW1_02b", "031_PW1_02", "031_ROD_02"}));
    EXPECT_EQ(h.flag(flagEndavinReached), 1);
    // The greeting flags count downwards: 0 means already said. Other tests preset
    // flagGateGreeting to 0 to get an arrival without the first remark.
    EXPECT_EQ(h.flag(flagGateGreeting), 0);
    EXPECT_EQ(h.flag(flagStrangerAtGate), 1);
    // In the bush the actor is hidden and a layer shows him instead: S31_RodBushTalk in his own
    // clothes, S31_RodPirBushTalk in disguise. Exactly one of the two should follow flagDisguised.
    EXPECT_FALSE(hero(h)->visible);
    EXPECT_TRUE(shown(h, "S31_RodBushTalk"));
    EXPECT_TRUE(shown(h, "S31_Deckel"));
    EXPECT_TRUE(shown(h, "S31_Wache"));

    // Item 14 in the bush changes clothes, and back.
    EXPECT_EQ(itemAndListen(h, 14), (Keys{"031_ROD_22"}));
    EXPECT_EQ(h.flag(flagDisguised), 1);
    EXPECT_TRUE(shown(h, "S31_RodPirBushTalk"));
    EXPECT_FALSE(shown(h, "S31_RodBushTalk"));
    EXPECT_EQ(itemAndListen(h, 14), (Keys{"031_ROD_04"}));
    EXPECT_EQ(h.flag(flagDisguised), 0);
    EXPECT_TRUE(shown(h, "S31_RodBushTalk"));

    // The gate: dressed, out of the bush, the password.
    EXPECT_EQ(clickAndListen(h, "S31_To32"), (Keys{"031_PW1_11", "031_ROD_11", "031_PW1_12b", "031_PW1_12"}));
    EXPECT_EQ(h.flag(flagDisguised), 1);
    EXPECT_EQ(h.flag(flagOutOfBush), 1);
    EXPECT_EQ(h.flag(flagGuardGreeting), 0);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(heroAt(h, 90, 262));
    // Out of the bush the pieces of the disguise no longer change his clothes and get the general
    // remark instead.
    EXPECT_EQ(itemAndListen(h, 14), (Keys{"GEN_ROD_01"}));
    EXPECT_EQ(itemAndListen(h, 1), (Keys{"GEN_ROD_01"}));

    // The guard out of the bush: one of three pairs.
    const Keys pair = clickAndListen(h, "S31_Wache");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].substr(0, 8), "031_ROD_");
    // Which pair comes is left to chance, so the test compares the endings: what follows the eight
    // characters of "031_ROD_" must also follow "031_PW1_".
    EXPECT_EQ(pair[1], "031_PW1_" + pair[0].substr(8));
    EXPECT_TRUE(heroAt(h, 198, 136));

    // Back into the bush, disguised; then out of his clothes and away.
    EXPECT_TRUE(clickAndListen(h, "S31_To30_113").empty());
    EXPECT_EQ(h.flag(flagOutOfBush), 0);
    EXPECT_FALSE(hero(h)->visible);
    EXPECT_TRUE(shown(h, "S31_RodPirBushTalk"));
    // The same area does two things. Clicked from outside the bush it takes him back in, and no
    // change of scene may be asked for yet. The next click, from inside, is the one that leaves.
    EXPECT_FALSE(h.request().pending);
    EXPECT_EQ(clickAndListen(h, "S31_To30_113"), (Keys{"031_ROD_04"}));
    EXPECT_EQ(h.flag(flagDisguised), 0);
    // Waits for the retired list to empty as well as for the new location, so the old one is gone
    // before the test enters it again.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 31 && h.host.ctx.retired.empty(); }, 500));
    EXPECT_TRUE(h.exitReached(31, 113));

    // Back by glider: nothing said, and the password is not asked again.
    h.spoken.clear();
    ASSERT_TRUE(h.enter(28, 31, 113));
    // Input may still be on from location 31 when this wait begins, so the location has to be part
    // of the condition.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 28 && h.inputOn(); }, kEntryFrames));
    EXPECT_TRUE(h.spoken.empty());
    EXPECT_TRUE(clickAndListen(h, "S31_To32").empty());
    EXPECT_EQ(h.flag(flagOutOfBush), 1);
    // The click before this one brought him out of the bush without a word, as the password was
    // already given. It takes this second click to pass through the gate.
    h.clickArea("S31_To32");
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(28, 32); }, 1500));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Each row gets a fresh harness, so no row depends on the one before it. Flags a row leaves out
// keep their starting value: flagGateTalkStage is expected to be 1 in two rows that do not set it.
TEST(Loc28Gate, EveryClickByItemsAndFlags) {
    const struct {
        const char* what;
        const char* area;
        std::vector<int> items;
        LocationHarness::Flags flags;
        Keys lines;
        // Lists only the flags worth checking for the row, and an empty list checks none.
        LocationHarness::Flags after;
        bool toStreet;
    } cases[] = {
        {"nichts, Stufe 1", "S31_To32", {}, {{flagGateTalkStage, 1}}, {"031_ROD_05"}, {{flagGateTalkStage, 2}}, false},
        {"nichts, Stufe 2", "S31_To32", {}, {{flagGateTalkStage, 2}},
         {"031_ROD_06", "031_PW2_06", "031_PW1_06", "031_PW2_07", "031_ROD_07"}, {{flagGateTalkStage, 3}}, false},
        {"nichts, Stufe 3", "S31_To32", {}, {{flagGateTalkStage, 3}}, {"031_ROD_08"}, {{flagGateTalkStage, 3}}, false},
        {"nichts, verkleidet", "S31_To32", {}, {{flagDisguised, 1}}, {}, {{flagGateTalkStage, 1}}, false},
        {"die Wache vom Busch aus", "S31_Wache", {}, {{flagGateTalkStage, 1}}, {"031_ROD_05"}, {{flagGateTalkStage, 2}},
         false},
        {"einige", "S31_To32", {1, 4}, {}, {"031_ROD_09"}, {{flagGateTalkStage, 1}, {flagOutOfBush, 0}}, false},
        {"alle, eigene Kleider", "S31_To32", kDisguise, {},
         {"031_PW1_11", "031_ROD_11", "031_PW1_12b", "031_PW1_12"},
         {{flagDisguised, 1}, {flagOutOfBush, 1}, {flagGuardGreeting, 0}}, false},
        {"alle, verkleidet, Parole gesagt", "S31_To32", kDisguise, {{flagDisguised, 1}, {flagGuardGreeting, 0}}, {},
         {{flagDisguised, 1}, {flagOutOfBush, 1}}, false},
        // Through the gate; the street greets him.
        {"draussen", "S31_To32", kDisguise, {{flagDisguised, 1}, {flagOutOfBush, 1}, {flagGuardGreeting, 0}},
         {"032_ROD_01"}, {}, true},
        {"die Mauer", "S31_Wall", {}, {}, {"031_ROD_10"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc28Manifest());
        // Restoring a save plays no arrival, which the next check confirms. Every line collected
        // afterwards is thus owed to the click.
        ASSERT_TRUE(h.restore(28, 31, 113, c.flags, c.items, {.x = 400, .y = 330, .direction = 0}));
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_EQ(clickAndListen(h, c.area), c.lines);
        for (const auto& [index, value] : c.after) EXPECT_EQ(h.flag(index), value) << "flag " << index;
        if (c.toStreet) {
            // The street's own greeting is already among the expected lines of this row, so the
            // change may be complete by now. exitReached has to hold after the arrival too.
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(28, 32); }, 1500));
        } else {
            EXPECT_FALSE(h.request().pending);
            EXPECT_TRUE(h.inputOn());
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// With all four pieces held, items 3 and 4 act just like item 14 and switch the clothes in either
// direction. Held alone, each piece gets its own remark and flagDisguised stays 0. Out of the
// bush, even the full set changes nothing.
TEST(Loc28Gate, ItemsInTheBushAndOutOfIt) {
    const struct {
        int item;
        std::vector<int> items;
        LocationHarness::Flags flags;
        Keys lines;
        int disguised;
    } cases[] = {
        {1, {1}, {}, {"031_ROD_25"}, 0},
        {4, {4}, {}, {"031_ROD_26"}, 0},
        {3, {3}, {}, {"031_ROD_26b"}, 0},
        {3, kDisguise, {}, {"031_ROD_22"}, 1},
        {4, kDisguise, {{flagDisguised, 1}}, {"031_ROD_04"}, 0},
        {3, kDisguise, {{flagDisguised, 1}, {flagOutOfBush, 1}}, {"GEN_ROD_01"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Gegenstand " << c.item << ", " << c.items.size() << " gehalten");
        LocationHarness h(test::loc28Manifest());
        ASSERT_TRUE(h.restore(28, 31, 113, c.flags, c.items, {.x = 400, .y = 330, .direction = 0}));
        EXPECT_EQ(itemAndListen(h, c.item), c.lines);
        EXPECT_EQ(h.flag(flagDisguised), c.disguised);
    }
    // Item 14 without the others: one of two remarks.
    LocationHarness h(test::loc28Manifest());
    ASSERT_TRUE(h.restore(28, 31, 113, {}, {14}, {.x = 400, .y = 330, .direction = 0}));
    const Keys said = itemAndListen(h, 14);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0] == "031_ROD_23" || said[0] == "031_ROD_24") << said[0];
}

TEST(Loc28Gate, TheStrangerComesOnALaterArrivalWhenTheDrawGivesThree) {
    for (const int draw : {3, 1, 2}) {
        SCOPED_TRACE(draw);
        LocationHarness h(test::loc28Manifest());
        // The seed is fixed while the hero enters the bush, before the draw.
        bool seeded = false;
        // The hook has to be in place before startGame, which already runs frames of the arrival
        // in which the draw can fall.
        h.duringFrame = [&](int) {
            if (seeded || h.location() != 28 || !h.host.ctx.game) return;
            // Using the game's own formula, the three rounds get seed 1 for the draw 3, seed 7 for
            // 1 and seed 4 for 2.
            h.host.ctx.game->seed = seedGiving(1, 3, draw);
            // Seeding once is enough. Setting the seed again in each frame would hold the
            // generator at the same spot for the whole arrival.
            seeded = true;
        };
        // With flagGateGreeting at 0 this counts as a later arrival, where the stranger depends on
        // the draw. On a first arrival with the disguise he comes straight after the remark.
        ASSERT_TRUE(h.startGame(28, 31, 113, {{flagGateGreeting, 0}}, {1}, kEntryFrames));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
        EXPECT_TRUE(seeded);
        EXPECT_EQ(h.flag(flagStrangerAtGate), draw == 3 ? 1 : 0);
        EXPECT_EQ(h.said("031_FRE_01"), draw == 3);
        EXPECT_FALSE(h.said("031_ROD_03"));
    }
}

// The glider lands him in the bush in his own clothes; a save that had him
// out of the bush and disguised, with the inventory emptied in the cell,
// must not leave him walking through the gate without the disguise.
TEST(Loc28Gate, ByGliderAfterThePrisonHeIsInTheBushInHisOwnClothes) {
    LocationHarness h(test::loc28Manifest());
    // The flags for greeting and stranger mark both as over, so the arrival has nothing left to
    // say. The other three are the very set that, together with the four items, leads straight
    // into the street in the table of clicks above.
    ASSERT_TRUE(h.startGame(28, 31, 113,
                            {{flagDisguised, 1}, {flagOutOfBush, 1}, {flagGateGreeting, 0}, {flagStrangerAtGate, 1},
                             {flagGuardGreeting, 0}},
                            {}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
    EXPECT_EQ(h.flag(flagDisguised), 0);
    EXPECT_EQ(h.flag(flagOutOfBush), 0);
    // With nothing held and his own clothes on, the gate answers with the first stage of its talk,
    // as for someone who has never left the bush.
    EXPECT_EQ(clickAndListen(h, "S31_To32"), (Keys{"031_ROD_05"}));
    EXPECT_FALSE(hero(h)->visible);
    EXPECT_FALSE(h.exitReached(28, 32));
    EXPECT_TRUE(shown(h, "S31_RodBushTalk"));
}

// The origin decides where he arrives, not the scene number: scenes 30 and 77 both end up in scene
// 31. A restored game keeps its saved place and says nothing. With no items held, the first remark
// stands alone and no stranger follows it.
TEST(Loc28Gate, EntriesByOriginAndScene) {
    const struct {
        const char* what;
        int scene, origin;
        bool restored;
        Keys lines;
        bool heroShown;
        // The foot position is compared only in rows where the hero is shown.
        int footX, footY, outOfBush;
    } cases[] = {
        {"mit dem Gleiter", 31, 113, false, {"031_ROD_03"}, false, 0, 0, 0},
        {"Szene 30", 30, 113, false, {"031_ROD_03"}, false, 0, 0, 0},
        {"unbekannte Szene", 77, 113, false, {"031_ROD_03"}, false, 0, 0, 0},
        {"aus der Strasse", 31, 32, false, {"031_PW1_13"}, true, 90, 262, 1},
        {"Spielstand", 31, 113, true, {}, true, 300, 330, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc28Manifest());
        if (c.restored) ASSERT_TRUE(h.restore(28, c.scene, c.origin, {}, {}, {.x = 300, .y = 330, .direction = 2}));
        else ASSERT_TRUE(h.startGame(28, c.scene, c.origin, {}, {}, kEntryFrames));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
        EXPECT_EQ(h.scene(), 31);
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(hero(h)->visible, c.heroShown);
        if (c.heroShown) { EXPECT_TRUE(heroAt(h, c.footX, c.footY)); }
        EXPECT_EQ(h.flag(flagOutOfBush), c.outOfBush);
        EXPECT_EQ(h.flag(flagEndavinReached), 1);
        EXPECT_TRUE(h.area("S31_To30_113")->active);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Out of the prison: the escape plays to the forest. A click on the gate in
// the frame after the entry must not send him into the street instead.
TEST(Loc28Gate, TheEscapeEndsInTheForestAndAClickAfterItChangesNothing) {
    LocationHarness h(test::loc28Manifest());
    const test::ClickPoint gate = h.layout.clickPoints.at("S31_To32");
    // inputAfterEscape starts as true so that its check fails if the hook never gets to its click,
    // instead of passing unnoticed.
    bool clicked = false, armedMeanwhile = false, inputAfterEscape = true;
    h.duringFrame = [&](int) {
        // Picks out the frames between the request for location 10 and the change itself, the gap
        // in which a click could still replace the target.
        if (clicked || h.location() != 28 || !h.request().pending || h.request().location != 10) return;
        // Records that the gate was clickable at that moment. Were it inactive, the click would
        // hit nothing and the test would prove nothing.
        armedMeanwhile = h.area("S31_To32") && h.area("S31_To32")->active;
        inputAfterEscape = h.inputOn();
        // Into this very frame step, the one at whose end the switch lands.
        h.host.scene.onMouseMove(gate.x, gate.y);
        h.host.scene.onClick(gate.x, gate.y);
        clicked = true;
    };
    ASSERT_TRUE(h.startGame(28, 36, 34, {{flagOutOfBush, 1}}, {}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(10, 66); }, kEntryFrames));
    // A few more frames give a late effect of the click time to show before the checks.
    h.runFrames(3);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(armedMeanwhile);
    EXPECT_FALSE(inputAfterEscape);
    EXPECT_FALSE(h.exitReached(28, 32));
    EXPECT_EQ(h.location(), 10);
    EXPECT_EQ(h.saidKeys(), (Keys{"031_ROD_17", "031_JAS_17", "031_ROD_18", "031_JAS_18", "031_ROD_19", "031_PW2_20",
                                  "031_PW1_20"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc28Gate, WithoutItsAnimationsAndFilmTheGateStillLeadsIn) {
    test::LocationManifest manifest = test::loc28Manifest();
    manifest.films.clear();
    // The condition keeps the guard's layer and removes every other one from the gate scene.
    std::erase_if(manifest.scenes[0].layers, [](const test::StandinLayer& l) { return l.key != "S31_Wache"; });
    {
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(28, 31, 113, {}, kDisguise, kEntryFrames));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
        EXPECT_EQ(h.flag(flagStrangerAtGate), 1);
        clickAndListen(h, "S31_To32");
        EXPECT_EQ(h.flag(flagOutOfBush), 1);
        h.clickArea("S31_To32");
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(28, 32); }, 1500));
        // The other gate tests expect no missing keys, but here the gaps are intended. The test
        // asks that the film and the bush layer are reported, and leaves other entries open.
        const std::vector<std::string> missing = h.missingKeys();
        for (const char* key : {"Datei LOC28/S31_ENTERCITY.AVI", "Ebene S31_RodBushTalk"})
            EXPECT_NE(std::find(missing.begin(), missing.end(), key), missing.end()) << key;
    }
    // The escape too.
    LocationHarness escape(manifest);
    // The escape must also reach the forest when its pictures cannot be played. It has its own
    // harness, as the first run has already left the gate.
    ASSERT_TRUE(escape.startGame(28, 36, 34, {}, {}, kEntryFrames));
    EXPECT_TRUE(escape.runUntil([&] { return escape.exitReached(10, 66); }, kEntryFrames));
}

// ---- The street -------------------------------------------------------------

TEST(Loc28Street, GreetingRubbleDoorAndGuard) {
    LocationHarness h(test::loc28Manifest());
    ASSERT_TRUE(h.startGame(28, 32, 31, {}, {1}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, kEntryFrames));
    EXPECT_EQ(h.saidKeys(), (Keys{"032_ROD_01"}));
    EXPECT_EQ(h.flag(flagStreetGreeting), 0);
    EXPECT_TRUE(heroAt(h, 105, 359));
    EXPECT_TRUE(shown(h, "S32_Wache"));

    // The rubble: a look; away and back, the look again; then the find.
    EXPECT_EQ(clickAndListen(h, "S32_SchuttRechts"), (Keys{"032_ROD_04"}));
    EXPECT_EQ(h.flag(flagStreetSearch), 2);
    // The cart is clicked to make him walk away. The rubble yields its find only to a click made
    // while he already stands there, so after the cart the next click is a mere look again and the
    // one after it finds item 25.
    EXPECT_EQ(clickAndListen(h, "S32_Wagen"), (Keys{"032_ROD_13"}));
    EXPECT_EQ(clickAndListen(h, "S32_SchuttRechts"), (Keys{"032_ROD_04"}));
    EXPECT_EQ(clickAndListen(h, "S32_SchuttRechts"), (Keys{"032_ROD_05"}));
    EXPECT_EQ(h.flag(flagStreetSearch), 3);
    EXPECT_TRUE(h.host.scene.inventory->has(25));
    EXPECT_TRUE(hero(h)->visible);
    // This layer takes the hero's place while he searches. Once the search is over it must be
    // hidden and the actor visible again, or he would be seen twice or not at all.
    EXPECT_FALSE(shown(h, "S32_RodKramtAnim"));
    EXPECT_EQ(clickAndListen(h, "S32_SchuttRechts"), (Keys{"032_ROD_06"}));

    // Four clicks for three remarks: the last one repeats, and flagStreetRemark stops at 3 instead
    // of running past the end. The guard's talk below follows the same pattern.
    for (const char* key : {"032_ROD_07", "032_ROD_08", "032_ROD_09", "032_ROD_09"})
        EXPECT_EQ(clickAndListen(h, "S32_Kerker"), (Keys{key}));
    EXPECT_EQ(h.flag(flagStreetRemark), 3);
    const Keys guardLines[] = {{"032_ROD_10", "032_PW2_10"}, {"032_ROD_11", "032_PW2_11"},
                               {"032_ROD_12", "032_PW2_12"}, {"032_ROD_12", "032_PW2_12"}};
    for (const Keys& lines : guardLines) EXPECT_EQ(clickAndListen(h, "S32_Wache"), lines);
    EXPECT_EQ(h.flag(flagStreetGuardTalk), 3);
    EXPECT_EQ(h.spoken.back().speaker, "S32_Wache");

    const struct {
        const char* area;
        Keys lines;
    } remarks[] = {{"S32_FensterLinks", {"032_ROD_14"}}, {"S32_FensterRechts", {"032_ROD_15"}},
                   {"S32_Treppen", {"032_ROD_16"}},      {"S32_FassLinks", {"032_ROD_17"}},
                   {"S32_FassRechts", {"032_ROD_18"}}};
    for (const auto& r : remarks) EXPECT_EQ(clickAndListen(h, r.area), r.lines) << r.area;
    const Keys left = clickAndListen(h, "S32_SchuttLinks");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0] == "032_ROD_02" || left[0] == "032_ROD_03") << left[0];
    EXPECT_EQ(itemAndListen(h, 1), (Keys{"GEN_ROD_01"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// The origin sets where he stands: coming from 31 he is at 105, 359, from the pub's scene 33 at
// 247, 274. The greeting is preset as said, so that the arrival stays silent.
TEST(Loc28Street, ExitsAndEntries) {
    const struct {
        int origin;
        const char* area;
        int location, scene;
        int footX, footY;
    } cases[] = {{31, "S32_To31", 28, 31, 105, 359}, {33, "S32_Kneipe", 29, 33, 247, 274}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc28Manifest());
        ASSERT_TRUE(h.startGame(28, 32, c.origin, {{flagStreetGreeting, 0}}, {}, kEntryFrames));
        EXPECT_TRUE(heroAt(h, c.footX, c.footY));
        EXPECT_TRUE(h.spoken.empty());
        ASSERT_TRUE(h.clickArea(c.area));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.scene); }, 1500));
    }
}

// An item that cannot be put into the bar is not found: the flag stays, the
// hero comes back and input with him.
TEST(Loc28Street, ARubbleFindThatCannotBeAddedLeavesTheSearchOpen) {
    LocationHarness h(test::loc28Manifest());
    // Text where a picture is expected makes adding item 25 fail. It is put in place before the
    // game starts.
    h.host.files.add("Item025.A16", std::string_view("kein Bild"));
    ASSERT_TRUE(h.startGame(28, 32, 31, {{flagStreetGreeting, 0}, {flagStreetSearch, 2}}, {}, kEntryFrames));
    ASSERT_TRUE(h.clickArea("S32_SchuttRechts"));  // walks there: the look
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 1500));
    ASSERT_TRUE(h.clickArea("S32_SchuttRechts"));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 1500));
    // Staying at 2 rather than moving to 3 is what lets the player try the search again.
    EXPECT_EQ(h.flag(flagStreetSearch), 2);
    EXPECT_FALSE(h.host.scene.inventory->has(25));
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_FALSE(h.said("032_ROD_05"));
}

// ---- The window -------------------------------------------------------------

TEST(Loc28Window, TenLinesInTurnTheClosingExchangeAndTheTalkStartsOver) {
    LocationHarness h(test::loc28Manifest(), test::HarnessSound::Mixer);
    bool inputDuringClosing = false;
    // Watches for input during the first closing line. The flag would also stay false if that line
    // never came, but the comparison of all keys below rules this out.
    h.duringFrame = [&](int) {
        if (!h.spoken.empty() && h.spoken.back().key == "035_CAP_06" && h.host.globals.speechActive)
            inputDuringClosing = inputDuringClosing || h.inputOn();
    };
    ASSERT_TRUE(h.startGame(28, 35, 34, {}, {}, kEntryFrames));
    EXPECT_FALSE(h.host.scene.globalClickOn);
    EXPECT_TRUE(shown(h, "S35_Window"));
    // There is no hero in this scene, so tests here must not use hero() without a check.
    EXPECT_EQ(hero(h), nullptr);
    // The second 035_CAP_01 shows that the talk has begun again after ten lines and the three of
    // the closing exchange.
    ASSERT_TRUE(h.runUntil([&] { return h.timesSaid("035_CAP_01") == 2; }, 3000));
    const Keys expected = {"035_CAP_01", "035_FRE_01", "035_CAP_02", "035_FRE_02", "035_CAP_03", "035_FRE_03",
                           "035_CAP_04", "035_FRE_04", "035_CAP_05", "035_FRE_05", "035_CAP_06", "035_FRE_06",
                           "035_FRE_07", "035_CAP_01"};
    EXPECT_EQ(h.saidKeys(), expected);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(h.spoken[i].speaker, i % 2 == 0 ? "S35_Captain" : "S35_Fremder") << h.spoken[i].key;
    EXPECT_FALSE(inputDuringClosing);
    // The step is moved on when a line starts, not when it ends. The first line of the new round
    // is still the latest one, and the flag already names the second.
    EXPECT_EQ(h.flag(flagWindowSceneStep), 2);
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc30_PrisionInEndavin"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc28Window, TheTalkGoesOnFromTheSavedStepAndAClickDoesNotCutALine) {
    LocationHarness h(test::loc28Manifest());
    // Steps 1 to 10 stand for the ten lines in order, so step 4 is the fourth, 035_FRE_02.
    ASSERT_TRUE(h.startGame(28, 35, 34, {{flagWindowSceneStep, 4}}, {}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return !h.spoken.empty(); }, 200));
    EXPECT_EQ(h.spoken[0].key, "035_FRE_02");
    // A click on an empty place while the line plays: the line goes on.
    h.clickAt(630, 300);
    h.runFrames(2);
    EXPECT_TRUE(h.host.globals.speechActive);
    EXPECT_EQ(h.spoken.size(), 1u);
    ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() == 2; }, 200));
    EXPECT_EQ(h.spoken[1].key, "035_CAP_03");
    // An exit while a line plays changes at once.
    ASSERT_TRUE(h.host.globals.speechActive);
    ASSERT_TRUE(h.clickArea("S35_To34_2"));
    // Three frames are far too few for the line to finish, so reaching the exit in that time means
    // it did not wait for the speech.
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(30, 34); }, 3));
    // Step 5 was being spoken when he left, and the flag had already moved on to 6. On a return
    // the talk would go on with the following line.
    EXPECT_EQ(h.flag(flagWindowSceneStep), 6);
}

// Step 0 and -5 lie below the talk and 12 beyond its closing step 11. Such a value must neither be
// spoken nor corrected, and the exit has to keep working.
TEST(Loc28Window, AStepOutsideTheTalkStopsIt) {
    for (const int step : {0, 12, -5}) {
        SCOPED_TRACE(step);
        LocationHarness h(test::loc28Manifest());
        ASSERT_TRUE(h.startGame(28, 35, 34, {{flagWindowSceneStep, step}}, {}, kEntryFrames));
        // The same span within which the previous test hears its next line, so silence here means
        // the talk has stopped.
        h.runFrames(200);
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_EQ(h.flag(flagWindowSceneStep), step);
        ASSERT_TRUE(h.clickArea("S35_To34"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(30, 34); }, 3));
    }
}

// ---- The real program -------------------------------------------------------

TEST(Loc28Program, InThroughTheGateAndTheDisguiseIsSavedInTheStreet) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc28Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::ClickPoint gate = layout.clickPoints.at("S31_To32");
    // The game's clock decides when input is on: clicks on the gate now and
    // then; each frame is 10 ms of it and the street is reached within
    // 26 s, so the save comes after it, and the menu's command waits for any
    // script.
    std::vector<std::string> args = {"--game", "28", "31", "113", "--items", "1,3,4,14", "--debug",
                                     "--fixed-step", "10", "--frames", "3300"};
    auto at = [&](int frame, int x, int y) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(x), std::to_string(y)});
    };
    // These are 49 clicks, the last at 25 s of game time. One click is not enough: the first that
    // counts brings him out of the bush, and a later one takes him through the gate.
    for (int frame = 100; frame <= 2500; frame += 50) at(frame, gate.x, gate.y);
    const Rect slot = test::MenuScene::slot(3);
    // The order matters: first the command that opens the menu, then the slot at frame 3150, then
    // the save button at 3200, with 100 frames left before the program ends.
    args.insert(args.end(), {"--key-at", "3100", "40094"});
    at(3150, (slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2 + 60);
    at(3200, test::MenuScene::kSaveX + test::MenuScene::kButtonW / 2,
       test::MenuScene::kButtonY + test::MenuScene::kButtonH / 2 + 60);
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saves.path(), .mute = true},
        args, {.env = {}, .closeStdout = false, .closeStderr = false, .timeoutSeconds = 180, .terminateOn = {}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t gateLine = result.err.find("Schauplatz 28 / Szene 31\n");
    ASSERT_NE(gateLine, std::string::npos) << result.err;
    // The search starts at the line for scene 31, so the street has to appear after the gate in
    // the output and not just somewhere in it.
    EXPECT_NE(result.err.find("Schauplatz 28 / Szene 32\n", gateLine), std::string::npos) << result.err;

    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGame03.qzt", error);
    ASSERT_TRUE(file) << error << result.err;
    EXPECT_EQ(file->location, 28);
    // Scene flags are stored in the save's state from kSceneValues onwards, so each flag's index
    // is added to that offset.
    EXPECT_EQ(file->state[kSceneValues + flagGuardGreeting], 0);
    EXPECT_EQ(file->state[kSceneValues + flagDisguised], 1);
    EXPECT_EQ(file->state[kSceneValues + flagOutOfBush], 1);
}

}  // namespace
}  // namespace qzt::loc28_test
