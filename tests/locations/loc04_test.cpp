// The employer's office played on its stand-in: the first visit at the desk,
// the door, the presets, the desk talk with the money, the remarks, the item
// descriptions, a restore, quit during the door entry, missing data and the
// real program.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc01_manifest.h"
#include "locations/loc04_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/speech.h"
#include "locations/location.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc04_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays the office through a harness that starts the game at a given scene and origin with chosen
// flags, clicks areas by name and runs frames until a condition holds. The tests then compare
// flags, spoken keys, the background on show and the layers that exist. What is true only for some
// frames, such as the desk view or the door entry, is caught by a hook set in duringFrame, which
// has to be in place before the frames in question run. The last test starts the program itself
// and judges its error output and a dumped picture.
constexpr const char* kOffice = "006_Hintergrund";
constexpr const char* kDesk = "006_rodtalk_Hintergrund";
constexpr const char* kEmployer = "006_ramtalk_Hintergrund";

// Every view shown, in order.
struct Views {
    std::vector<std::string> seen;
    explicit Views(LocationHarness& h) {
        // The hook holds this object's address, so a Views must stay where it was built while
        // frames run. Setting duringFrame again later would replace the recorder and end the list
        // there.
        h.duringFrame = [this, &h](int) {
            const Layer* back = h.host.scene.background;
            const std::string name = back ? back->name : "";
            // A name is added only when it differs from the last one: three frames of the office,
            // two of the desk and one of the office give three entries. Frames without a
            // background are recorded as an empty name.
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        };
    }
    bool saw(const std::string& name) const { return std::find(seen.begin(), seen.end(), name) != seen.end(); }
};

// Without a background this gives an empty string, so a comparison with a view name fails as a
// normal test failure and no null pointer is followed.
std::string view(LocationHarness& h) { return h.host.scene.background ? h.host.scene.background->name : ""; }
// The pointer is fetched anew at every call because loading a save replaces the game object, and a
// hero kept from before would belong to the old one.
Actor* hero(LocationHarness& h) { return h.host.ctx.game ? h.host.ctx.game->hero : nullptr; }
// Searches the whole list of recorded switches for the one from scene 6 to location 1, scene 7, so
// it need not be the latest.
bool left(LocationHarness& h) {
    const auto& s = h.switches();
    return std::any_of(s.begin(), s.end(), [](const auto& sw) { return sw.location == 1 && sw.scene == 7 && sw.from == 6; });
}
// A click where no area and no layer of the office lies.
void clickFloor(LocationHarness& h) {
    // The two frames after the click let its event take effect, so callers can check the result
    // straight away.
    h.clickAt(630, 400);
    h.host.run(2);
}

TEST(Loc04, FirstVisitSitsAtTheDeskAndTheDoorLeadsHome) {
    // The story must come out the same without sound and with the mixer, so the whole visit is
    // played once in each mode.
    for (const HarnessSound sound : {HarnessSound::Off, HarnessSound::Mixer}) {
        SCOPED_TRACE(sound == HarnessSound::Off ? "ohne Ton" : "mit Mischer");
        LocationHarness h(test::loc04Manifest(), sound);
        Views v(h);
        // Both flags at 0 make this the first visit. With flagRamilTalk at 1 the entry would lead
        // into the employer's talk instead, as the nine-click test shows.
        ASSERT_TRUE(h.startGame(4, 6, 7, {{flagOfficeVisits, 0}, {flagRamilTalk, 0}}));
        EXPECT_EQ(h.scene(), 6);
        EXPECT_EQ(h.flag(flagOfficeVisits), 1);
        // The desk view is gone again by the time startGame returns, so only the recorder can tell
        // that it was shown.
        EXPECT_TRUE(v.saw(kDesk));
        EXPECT_EQ(h.saidKeys(), std::vector<std::string>{"006_ROD_01"});
        // Seated in the office view: the hero is the desk's layer, a free click stands him up.
        EXPECT_EQ(view(h), kOffice);
        EXPECT_FALSE(hero(h)->visible);
        EXPECT_TRUE(h.layer("RodDeskTalk")->visible);
        // While he sits, a click on free floor raises event 30. Once he stands the number must be
        // back at 0, or the click would not walk him.
        EXPECT_EQ(h.host.scene.clickEvent.number, 30);
        EXPECT_TRUE(h.inputOn());

        clickFloor(h);
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_FALSE(h.layer("RodDeskTalk")->visible);
        EXPECT_EQ(h.host.scene.clickEvent.number, 0);
        // Standing again, a free click walks him as usual.
        const int x = hero(h)->footX;
        h.clickAt(400, 300);
        // Stops at the first change of footX or when the limit of 200 runs out. The return value
        // is not looked at, since the comparison below fails if he never moved.
        h.runUntil([&] { return hero(h)->footX != x; }, 200);
        EXPECT_NE(hero(h)->footX, x);

        ASSERT_TRUE(h.clickArea("006_Door"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
        EXPECT_TRUE(left(h));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc04, ANewGameWalksUpFromHomeIntoTheOfficeAndOutAgain) {
    // Both locations are needed in one harness, because the hero walks from location 1 into
    // location 4 and back without a new start.
    LocationHarness h({test::loc01Manifest(), test::loc04Manifest()});
    ASSERT_TRUE(h.startGame(1, 7, kOriginIntroEnd));
    // The location changes before the first line is spoken, and input returns last, so all three
    // conditions together mark the end of the entry.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 4 && h.said("006_ROD_01") && h.inputOn(); }));
    EXPECT_EQ(h.origin(), 7);
    EXPECT_EQ(h.flag(flagOfficeVisits), 1);
    EXPECT_TRUE(h.layer("RodDeskTalk")->visible);

    clickFloor(h);
    ASSERT_TRUE(h.clickArea("006_Door"));
    // The origin holds the scene he came from: 7 on the way in, and 6 once he is home again.
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 1 && h.origin() == 6; }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc04, TheHeroLeavesTheActorSlotForTheDoorAndComesBack) {
    LocationHarness h(test::loc04Manifest());
    // Both conditions hold only for part of the way out, so they are latched: once true they stay
    // true until the checks after the exit.
    bool outOfSlot = false, asLayer = false;
    ASSERT_TRUE(h.startGame(4, 6, kOriginPreset2));
    Actor* actor = hero(h);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(h.host.scene.actors[0], actor);
    EXPECT_NE(h.area("Revuvuz"), nullptr);
    // Set after the start, so the door entry, which also moves him between slots, cannot satisfy
    // the checks meant for the way out.
    h.duringFrame = [&](int) {
        outOfSlot = outOfSlot || h.host.scene.actors[0] == nullptr;
        asLayer = asLayer || std::find(std::begin(h.host.scene.layers), std::end(h.host.scene.layers), actor) !=
                                 std::end(h.host.scene.layers);
    };
    ASSERT_TRUE(h.clickArea("006_Door"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
    EXPECT_TRUE(outOfSlot);
    EXPECT_TRUE(asLayer);
    EXPECT_TRUE(left(h));
}

TEST(Loc04, PresetsSetTheStoryAndTheHeroStillComesInByTheDoor) {
    struct Case {
        int origin;
        int money, ramil, visits;  // after start
        bool deskView, employerView, takeMoney;
        std::vector<std::string> lines;
        const char* endView;
    } cases[] = {
        {kOriginPreset1, 0, 0, 1, true, false, false, {"006_ROD_01"}, kOffice},
        {kOriginPreset2, 0, 0, 2, false, false, false, {}, kOffice},
        {kOriginPreset3, 1, 7, 3, false, false, true, {}, kOffice},
        {kOriginPreset4, 0, 1, 4, true, true, true, {"006_ROD_02", "006_RAM_01"}, kEmployer},
    };
    // Each preset gets its own harness, because flags and loaded layers would otherwise carry over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        LocationHarness h(test::loc04Manifest());
        bool entered = false;
        h.duringFrame = [&](int) {
            // The modal is visible during the door entry and no longer needed afterwards, so its
            // appearance is latched while startGame runs the frames.
            entered = entered || (h.host.scene.modal && h.host.scene.modal->visible);
        };
        // The flags start at 5, 7 and 9 to show which ones a preset writes. kOriginPreset1 must
        // turn them into 0, 0 and 1, while kOriginPreset3 sets 1 and 3 but leaves flagRamilTalk at
        // the 7 given here.
        ASSERT_TRUE(h.startGame(4, 6, c.origin, {{flagMoneyOnDesk, 5}, {flagRamilTalk, 7}, {flagOfficeVisits, 9}}));
        EXPECT_TRUE(entered);
        EXPECT_EQ(h.flag(flagMoneyOnDesk), c.money);
        EXPECT_EQ(h.flag(flagRamilTalk), c.ramil);
        EXPECT_EQ(h.flag(flagOfficeVisits), c.visits);
        // A layer pointer is null when its description or variant was not loaded, so the three
        // checks tell what the preset brought in: RodTalk and RamTalk stand for the two talk
        // views, RodTake for the layer with load condition 2.
        EXPECT_EQ(h.layer("RodTalk") != nullptr, c.deskView);
        EXPECT_EQ(h.layer("RamTalk") != nullptr, c.employerView);
        EXPECT_EQ(h.layer("RodTake") != nullptr, c.takeMoney);
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(view(h), c.endView);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc04, NineClicksOnTheEmployerAndTheMoneyTaken) {
    LocationHarness h(test::loc04Manifest());
    Views v(h);
    // The flags meet both conditions at once, no visit yet and a talk waiting. The talk wins, but
    // the visit is still counted, so flagOfficeVisits becomes 1.
    ASSERT_TRUE(h.startGame(4, 6, 7, {{flagRamilTalk, 1}, {flagOfficeVisits, 0}, {flagMapTo30Open, 0}}));
    // All three descriptions; the door entry, then the talk, not the first visit.
    EXPECT_EQ(h.flag(flagOfficeVisits), 1);
    EXPECT_FALSE(h.said("006_ROD_01"));
    EXPECT_TRUE(h.said("006_RAM_01"));
    ASSERT_EQ(view(h), kEmployer);
    Actor* employer = h.host.ctx.game->companion;
    ASSERT_NE(employer, nullptr);

    const struct {
        std::vector<std::string> lines;
    } stages[] = {
        {{"006_ROD_13", "006_RAM_03", "006_ROD_14", "006_RAM_04", "006_ROD_15", "006_RAM_05"}},
        {{"006_ROD_16", "006_RAM_06"}},
        {{"006_ROD_17", "006_RAM_07", "006_ROD_18"}},
        {{"006_ROD_19", "006_RAM_08"}},
        {{"006_ROD_20", "006_RAM_09"}},
        {{"006_ROD_21", "006_RAM_10"}},
        {{"006_ROD_22", "006_RAM_11"}},
        {{"006_ROD_23", "006_RAM_12"}},
        {{"006_ROD_24", "006_ROD_25"}},
    };
    int stage = 0;
    for (const auto& s : stages) {
        ++stage;
        SCOPED_TRACE(stage);
        // Cleared before every click so that the comparison sees the lines of this stage alone.
        // All of them must have been said by the time clickArea returns.
        h.spoken.clear();
        ASSERT_TRUE(h.clickArea("RamTalk"));
        EXPECT_EQ(h.saidKeys(), s.lines);
        EXPECT_EQ(h.flag(flagMapTo30Open), 1);
        // The money reaches the desk in the sixth talk and stays there: stages 1 to 5 expect 0,
        // stages 6 to 9 expect 1.
        EXPECT_EQ(h.flag(flagMoneyOnDesk), stage >= 6 ? 1 : 0);
        // The talk counts as finished only with the ninth click, when the flag goes from 1 to 2.
        // The second office reads this value.
        EXPECT_EQ(h.flag(flagRamilTalk), stage == 9 ? 2 : 1);
        if (stage == 1) {
            // The recorder has run since before the start, so this asks whether the desk view was
            // shown at any time up to the end of the first talk.
            EXPECT_TRUE(v.saw(kDesk));
        }
    }
    // He has gone; his view is not shown again, and a free click stands the hero up.
    EXPECT_EQ(view(h), kOffice);
    EXPECT_FALSE(employer->visible);
    // The area still exists after he has gone but is switched off, so the lookup gives a valid
    // pointer and only the flag has changed.
    EXPECT_FALSE(h.area("RamTalk")->active);
    EXPECT_EQ(h.host.scene.clickEvent.number, 30);

    h.spoken.clear();
    ASSERT_TRUE(h.clickArea("006_Desktop"));
    h.runUntil([&] { return h.said("006_ROD_05"); }, 100);
    EXPECT_TRUE(h.said("006_ROD_05"));
    EXPECT_EQ(h.inventory(), std::vector<int>{7});
    EXPECT_EQ(h.flag(flagMoneyOnDesk), 0);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc04, RemarksOfTheDeskTheBoarAndTheElephantAlternate) {
    struct Case {
        const char* area;
        std::vector<std::string> lines;  // two clicks and a third
    } cases[] = {
        {"006_Desktop", {"006_ROD_03", "006_ROD_04", "006_ROD_03"}},
        {"006_Eber", {"006_ROD_06", "006_ROD_07", "006_ROD_06"}},
        {"006_Elefant", {"006_ROD_08", "006_ROD_09", "006_ROD_08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // A new harness for each area starts the alternation from its first remark, so the
        // expected order doesn't depend on the cases before.
        LocationHarness h(test::loc04Manifest());
        ASSERT_TRUE(h.startGame(4, 6, kOriginPreset2));
        for (int click = 0; click < 3; ++click) {
            ASSERT_TRUE(h.clickArea(c.area));
            // A line said at the desk runs on; a click would end it.
            h.runUntil([&] { return !h.host.globals.speechActive; }, 300);
        }
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc04, AnInterruptedSitDownKeepsTheDeskRemarkForTheNextClick) {
    // The second desk remark sits the hero down first; a click elsewhere
    // during that walk ends it, the toggle stays and the next click sits him down.
    LocationHarness h(test::loc04Manifest());
    // No frame has the number -1, so the hook does nothing until the test sets a real frame.
    int interruptAt = -1;
    h.duringFrame = [&](int frame) {
        // This runs inside a frame that the harness is already playing, so it places a bare click
        // at the area's known point.
        if (frame == interruptAt) h.clickAt(h.layout.clickPoints.at("006_Kiste").x, h.layout.clickPoints.at("006_Kiste").y);
    };
    ASSERT_TRUE(h.startGame(4, 6, kOriginPreset2));
    ASSERT_TRUE(h.clickArea("006_Desktop"));
    h.runUntil([&] { return !h.spoken.empty(); }, 100);
    // Input has to be back before the second desk click, or that click would be lost and the
    // interruption would hit nothing.
    h.runUntil([&] { return h.inputOn(); }, 100);
    // Four frames after the click he is still on his way to the chair. A later frame could fall
    // after he has sat down, and the case would no longer be tested.
    interruptAt = h.host.frame + 4;
    ASSERT_TRUE(h.clickArea("006_Desktop"));
    h.runUntil([&] { return h.spoken.size() >= 2; }, 300);
    EXPECT_TRUE(hero(h)->visible);
    ASSERT_TRUE(h.clickArea("006_Desktop"));
    h.runUntil([&] { return h.spoken.size() >= 3; }, 300);
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"006_ROD_03", "006_ROD_10", "006_ROD_04"}));
    EXPECT_EQ(view(h), kOffice);
    EXPECT_FALSE(hero(h)->visible);
    EXPECT_EQ(h.host.scene.clickEvent.number, 30);
}

TEST(Loc04, AnItemIsDescribedThroughTheUseHandler) {
    struct Case {
        const char* what;
        int origin;
        bool heroVisible;
    } cases[] = {{"standing", kOriginPreset2, true}, {"at the desk", kOriginPreset1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc04Manifest());
        // Item 3 is put into the inventory at the start. The two origins differ in where the hero
        // ends up: standing in the room or hidden at the desk.
        ASSERT_TRUE(h.startGame(4, 6, c.origin, {}, {3}));
        EXPECT_EQ(hero(h)->visible, c.heroVisible);
        // The first preset speaks a line on entry, which would otherwise be counted as the item's
        // description.
        h.spoken.clear();
        ASSERT_TRUE(h.clickItem(3));
        h.runUntil([&] { return !h.spoken.empty(); }, 100);
        ASSERT_EQ(h.spoken.size(), 1u);
        EXPECT_EQ(h.spoken[0].key, "Das ist 3.");
        // The line is spoken by the actor only while he is visible. Seated, he is drawn by the
        // desk layer, so the speech is not tied to him.
        EXPECT_EQ(h.spoken[0].byActor, c.heroVisible);
        const auto entry = h.host.globals.handlers.find(kKeyLoc04DescribeItem);
        // The iterator is used in the next line, and reading through end() would be undefined, so
        // the test has to stop here if the handler isn't registered.
        ASSERT_NE(entry, h.host.globals.handlers.end());
        // The handler must belong to the game object now running. An owner left from an earlier
        // game would no longer be there to answer.
        EXPECT_EQ(entry->second.owner, h.host.ctx.game.get());
    }
}

TEST(Loc04, ARestoreShowsOnlyTheHeroAndTheNextEntryStartsTheTalk) {
    LocationHarness h(test::loc04Manifest());
    // flagRamilTalk at 1 would start the talk on a normal entry. A restore has to hold it back and
    // put the hero at the saved foot point, without the walk through the door.
    ASSERT_TRUE(h.restore(4, 6, 7, {{flagRamilTalk, 1}, {flagOfficeVisits, 3}}, {}, {.x = 300, .y = 350, .direction = 3}));
    h.host.run(5);
    EXPECT_EQ(h.flag(flagOfficeVisits), 4);  // a load made here counts as a visit
    EXPECT_TRUE(h.spoken.empty());
    EXPECT_EQ(view(h), kOffice);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_EQ(hero(h)->footX, 300);
    EXPECT_FALSE(h.host.ctx.game->companion->visible);
    EXPECT_TRUE(h.inputOn());

    // Out through the door and in again: now the talk begins.
    ASSERT_TRUE(h.clickArea("006_Door"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
    // An ordinary entry from scene 7 follows, with the flags as the restore left them, so the talk
    // that was held back can start now.
    ASSERT_TRUE(h.enter(4, 6, 7));
    ASSERT_TRUE(h.runUntil([&] { return h.said("006_RAM_01"); }));
    EXPECT_EQ(h.flag(flagRamilTalk), 1);
    EXPECT_EQ(view(h), kEmployer);
}

// A save made right after the hero got up from the desk, loaded: he stands
// at the same foot point at the same size. Without perspective his size is
// the one the door entry gives him, which a restore skips.
TEST(Loc04, TheHeroKeepsHisSizeFromTheSaveToTheLoad) {
    const struct {
        const char* label;
        test::StandinWalk walk;
    } cases[] = {{"Perspektive", test::StandinWalk::Perspective},
                 {"ohne Perspektive", test::StandinWalk::WithoutPerspective}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::LocationManifest manifest = test::loc04Manifest();
        // The change is made in this test's own copy and before the harness is built from it, so
        // the office is laid out with the chosen kind of walk.
        manifest.scenes[0].walk = c.walk;
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(4, 6, 7, {{flagOfficeVisits, 0}, {flagRamilTalk, 0}}));
        clickFloor(h);
        ASSERT_TRUE(hero(h)->visible);
        // The rectangle covers size and position together, so a wrong scale shows even where the
        // foot point is right.
        const Rect saved = hero(h)->getRect();
        const int footX = hero(h)->footX, footY = hero(h)->footY;

        test::TempDir dir;
        std::string error;
        ASSERT_TRUE(h.saveInto(dir.path(), &error)) << error;
        // Kept only to notice the exchange. It is compared and never followed, because the old
        // game is gone once the load is complete.
        const Game* first = h.host.ctx.game.get();
        h.host.ctx.save.request = kRequestLoad;
        // A new game object alone is not enough: the wait goes on until the retired list is empty,
        // so the old game no longer takes part in what is checked.
        ASSERT_TRUE(h.runUntil([&] { return h.host.ctx.game.get() != first && h.host.ctx.retired.empty(); }, 20));
        // Rules out that the new object came from a normal start, which would also place a hero in
        // the room.
        ASSERT_TRUE(h.host.ctx.game->restored);
        h.runFrames(3);
        EXPECT_EQ(hero(h)->footX, footX);
        EXPECT_EQ(hero(h)->footY, footY);
        EXPECT_EQ(hero(h)->getRect(), saved);
        EXPECT_TRUE(hero(h)->visible);
    }
}

TEST(Loc04, QuitDuringTheDoorEntryRunsTheEntryToItsEnd) {
    LocationHarness h(test::loc04Manifest());
    h.duringFrame = [&](int) {
        // Asks to quit in every frame in which the entry is visible, so the request surely falls
        // in the middle of it.
        if (h.host.scene.modal && h.host.scene.modal->visible) h.quit();
    };
    h.startGame(4, 6, kOriginPreset2);
    // Shows that the hook really fired. Without this, an entry that ran undisturbed would pass all
    // the checks below.
    ASSERT_TRUE(h.host.quit);
    Actor* actor = hero(h);
    ASSERT_NE(actor, nullptr);
    // He is the hero again, out of the plain layers, in the room, and input is on.
    EXPECT_EQ(h.host.scene.actors[0], actor);
    EXPECT_EQ(std::find(std::begin(h.host.scene.layers), std::end(h.host.scene.layers), actor),
              std::end(h.host.scene.layers));
    EXPECT_NE(h.area("Revuvuz"), nullptr);
    EXPECT_TRUE(actor->visible);
    // 300 is where the entry leaves him, so the walk in was completed and not dropped halfway.
    EXPECT_EQ(actor->footX, 300);
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(h.flag(flagOfficeVisits), 2);
}

TEST(Loc04, MissingLayersAreasAndFilmsAreSkipped) {
    test::LocationManifest manifest = test::loc04Manifest();
    // A reference, because the erasures below have to change the manifest that is handed to the
    // harness.
    auto& office = manifest.scenes[0];
    office.layers.erase(office.layers.begin() + 2);  // RodSetzenLayer
    office.areas.erase(office.areas.begin() + 4);    // 006_Kasten
    // The later film goes first. Were RodRein at index 0 erased before it, everything would move
    // down by one and index 2 would hit RamilRein.
    manifest.films.erase(manifest.films.begin() + 2);  // RodSetzen
    manifest.films.erase(manifest.films.begin());      // RodRein
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(4, 6, kOriginPreset1));
    EXPECT_TRUE(h.said("006_ROD_01"));
    EXPECT_EQ(h.host.scene.clickEvent.number, 30);
    clickFloor(h);
    EXPECT_TRUE(hero(h)->visible);
    ASSERT_TRUE(h.clickArea("006_Door"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
    // The whole list is compared, so its order counts, and every missing thing must be reported
    // once, even though the visit asks for some of them again.
    EXPECT_EQ(h.missingKeys(), (std::vector<std::string>{"Datei LOC04/RODREIN.AVI", "Datei LOC04/RODSETZEN.AVI",
                                                         "Ebene RodSetzenLayer", "Bereich 006_Kasten"}));
}

TEST(Loc04, UnknownEventsAreIgnoredSilently) {
    LocationHarness h(test::loc04Manifest());
    ASSERT_TRUE(h.startGame(4, 6, kOriginPreset2));
    for (int number : {20, 29, 31, 4000}) {
        // Puts a number into the area's event that this office doesn't handle, so an ordinary
        // click delivers it.
        h.area("006_Kiste")->event->bind(number);
        ASSERT_TRUE(h.clickArea("006_Kiste"));
    }
    EXPECT_EQ(h.errors().find("Unknown"), std::string::npos);
}

TEST(Loc04, TheRealProgramComesUpFromHomeAndShowsTheHeroAtHisDesk) {
    test::TempDir home, folder;
    // Both locations are written into the same folder, which the program then reads as its disc.
    // The second call also returns the click points and colours used for the pixel check.
    test::writeLocationStandin(test::loc01Manifest(), folder.path());
    const test::StandinLayout layout = test::writeLocationStandin(test::loc04Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const auto dump = folder / "office.ppm";
    // 2800 frames of 10 ms make 28 s of game time, which leaves about 7 s after the films for the
    // hero to sit down before the last picture is dumped.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        // The films of home and the switch take about 21 s, at 10 ms a frame.
        {"--game", "1", "7", "5", "--fixed-step", "10", "--frames", "2800", "--dump", pathToUtf8(dump)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const size_t home7 = result.err.find("Schauplatz 1 / Szene 7\n");
    ASSERT_NE(home7, std::string::npos) << result.err;
    // The search starts at the place where home was found, so the office must come after it and
    // not just somewhere in the output.
    EXPECT_NE(result.err.find("Schauplatz 4 / Szene 6\n", home7), std::string::npos) << result.err;
    // A dump that can't be read becomes an empty vector and fails the size check instead of ending
    // the test with an exception.
    const auto bytes = readFile(dump).value_or(std::vector<uint8_t>{});
    // A binary PPM of this size begins with "P6", "640 480" and "255", each followed by a line
    // break: 3 + 8 + 4 = 15 bytes.
    constexpr size_t kHeader = 15;
    ASSERT_EQ(bytes.size(), kHeader + 640 * 480 * 3);
    const test::ClickPoint p = layout.clickPoints.at("RodDeskTalk");
    // Rows follow each other without padding, three bytes to a pixel: the point (10, 2) lies at 15
    // + (2 * 640 + 10) * 3 = 3885. The size check above keeps the index inside the buffer.
    const uint8_t* got = &bytes[kHeader + (size_t(p.y) * 640 + size_t(p.x)) * 3];
    // The layout holds 16-bit colours, so the expected one is widened to eight bits a channel
    // before it is compared with the dump.
    const test::Rgb want = test::rgbOf565(layout.colours.at("RodDeskTalk"));
    EXPECT_EQ((std::vector<int>{got[0], got[1], got[2]}), (std::vector<int>{want.r, want.g, want.b}));
}

}  // namespace
}  // namespace qzt::loc04_test
