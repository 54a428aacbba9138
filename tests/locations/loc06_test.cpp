// The monastery on its stand-in: the visits of the room and the resident's
// fall, the close-up with its talks and the ring window, the presets, the
// handler keys across a change of scene, and the missing floating resident.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/location_watch.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc06_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "locations/location.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qzt::loc06_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays location 6 in the harness: a test starts a scene, clicks areas by name, runs frames until
// a condition holds and then reads flags, layers, spoken lines and scene switches. Lines are
// checked in slices: the test notes how many were spoken, clicks, and compares what came after.
// Callbacks in duringFrame catch what is gone again by the time a wait ends, such as positions and
// clock times. The last test runs the whole program on files written from the same manifest and
// reads its error output. animOf gives null for a missing layer as well as for one that is no
// AnimLayer.
AnimLayer* animOf(LocationHarness& h, std::string_view name) { return dynamic_cast<AnimLayer*>(h.layer(name)); }

// The manifest's voice lines are the keys asked for. Lines outside it, such as those of the
// inventory, have to be asked for with keys of their own.
std::vector<std::string> linesOf(LocationHarness& h) { return test::spokenLines(h, test::loc06Manifest().voiceLines); }

// The lines spoken since `before` lines had been.
std::vector<std::string> linesSince(LocationHarness& h, size_t before) {
    // One snapshot supplies both ends of the range; two calls of linesOf would give iterators into
    // two different vectors.
    const std::vector<std::string> all = linesOf(h);
    // The minimum keeps the start inside the vector: with before = 5 and three lines the result is
    // empty instead of a range that starts past the end.
    return std::vector<std::string>(all.begin() + long(std::min(before, all.size())), all.end());
}

// The fall has to wait for the lowest point of the bob, y 124. A rising resident therefore first
// goes on up to 111 and comes down again, while a sinking one goes straight to 124; the two cases
// tell these ways apart.
TEST(Loc06, OnTheFirstVisitTheResidentBobsAndFallsAtTheEndOfHisBobWhenTheHeroLeaves) {
    struct Case {
        const char* what;
        bool rising;  // when the hero is gone
    } cases[] = {{"steigend", true}, {"sinkend", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc06Manifest());
        // The entry talk is over when startGame returns, so its five lines can be compared without
        // a further wait.
        ASSERT_TRUE(h.startGame(6, 26, 8));
        EXPECT_EQ(h.flag(flagRanamaVisits), 1);
        EXPECT_EQ(linesOf(h), (std::vector<std::string>{"026_ROD_01", "026_RAN_01", "026_ROD_02", "026_RAN_02",
                                                         "026_ROD_03"}));
        AnimLayer* resident = animOf(h, "S26_RanTalk");
        AnimLayer* falls = animOf(h, "S26_RanFaellt");
        ASSERT_NE(resident, nullptr);
        ASSERT_NE(falls, nullptr);
        EXPECT_FALSE(falls->visible);

        // He bobs between 111 and 124 for as long as the hero stays.
        double previous = resident->y, top = 1000, bottom = -1000;
        bool turnedTwice = false;
        int turns = 0;
        h.duringFrame = [&](int) {
            // A turn is counted at the bottom: the last y was 124 and the new one is smaller,
            // which is higher on the screen.
            if (resident->y < previous && previous == 124) ++turns;
            // The extremes are gathered from the first turn on, so the place where he started does
            // not count. The second turn then proves one whole bob, from 124 up to 111 and back;
            // the start values 1000 and -1000 give way to the first y seen.
            if (turns > 0) {
                top = std::min(top, resident->y);
                bottom = std::max(bottom, resident->y);
            }
            turnedTwice = turns >= 2;
            previous = resident->y;
        };
        ASSERT_TRUE(h.runUntil([&] { return turnedTwice; }, 1000));
        EXPECT_EQ(top, 111);
        EXPECT_EQ(bottom, 124);

        // Only a remark when he is clicked on this visit.
        const size_t before = linesOf(h).size();
        ASSERT_TRUE(h.clickArea("S26_RanTalk"));
        EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"026_ROD_05"}));
        // The same click that opens the close-up on a later visit must not lead to scene 27 on
        // this one.
        EXPECT_FALSE(h.exitReached(6, 27));

        // The hero is put at the door, so that leaving takes no time, at the
        // moment the bob goes the case's way.
        ASSERT_TRUE(h.runUntil([&] { return c.rising ? resident->y < 120 && resident->y < previous
                                                     : resident->y > 115 && resident->y > previous; }, 1000));
        // The condition above compares with previous, which the callback keeps up to date, so the
        // callback may go only after that wait.
        h.duringFrame = nullptr;
        Actor* hero = h.host.scene.actors[0];
        hero->setPosition(12, 320, true);
        hero->setDirection(kDirLeft);
        // What the visit showed until its last frame step; its objects go with the switch.
        const Game* visit = h.host.ctx.game.get();
        // Taken before the click on the exit, as the height the sinking case must not rise above.
        // A smaller y is higher, so highest is kept as a minimum.
        const double whenGone = resident->y;
        double highest = whenGone, yAtFall = 0;
        uint32_t fallEnd = 0, lastClock = 0;
        bool heroShown = true, residentShown = true;
        h.duringFrame = [&](int) {
            // The return also freezes lastClock, heroShown and residentShown at the visit's last
            // step, and the checks after the wait rely on these values.
            if (h.host.ctx.game.get() != visit) return;
            if (!falls->visible) highest = std::min(highest, resident->y);
            // Zero stands for "not seen yet" here, which works because the bob stays between 111
            // and 124.
            if (falls->visible && yAtFall == 0) yAtFall = resident->y;
            // Frame 29 is the last of the film's 30. The first sight of it is kept, as the film
            // may rest there for many steps.
            if (falls->visible && falls->frame == 29 && fallEnd == 0) fallEnd = h.host.clock.ms;
            lastClock = h.host.clock.ms;
            heroShown = hero->visible;
            residentShown = resident->visible;
        };
        ASSERT_TRUE(h.clickArea("S26_Exit"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }, 1000));
        ASSERT_FALSE(h.switches().empty());
        EXPECT_EQ(h.switches()[0].location, 1);
        EXPECT_EQ(h.switches()[0].scene, 7);
        EXPECT_FALSE(heroShown);
        EXPECT_FALSE(residentShown);
        EXPECT_EQ(yAtFall, 124);
        // Rising from 118, say, he still reaches 111 before the fall. Sinking from 117 he gets no
        // higher than 117, so highest keeps its start value.
        if (c.rising) {
            EXPECT_EQ(highest, 111);
        } else {
            EXPECT_EQ(highest, whenGone);
        }
        ASSERT_NE(fallEnd, 0u);
        // The visit lasts about one more second after the film's last frame; the upper bound
        // leaves 300 ms for the steps around it.
        EXPECT_GE(lastClock - fallEnd, 1000u);
        EXPECT_LT(lastClock - fallEnd, 1300u);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc06, TheRemarksTheCloseUpTalksAndTheWayBackKeepBothKeysWithTheNewObject) {
    LocationHarness h(test::loc06Manifest());
    // The third visit: the resident stands with his broom.
    ASSERT_TRUE(h.startGame(6, 26, kOriginPreset3));
    EXPECT_EQ(h.flag(flagRanamaVisits), 3);
    // On a later visit the broom film already stands at the last of its 53 frames.
    EXPECT_EQ(animOf(h, "S26_RanBesen")->frame, 52);

    struct Click {
        const char* area;
        std::vector<std::string> lines;
    } remarks[] = {
        {"S26_Bottle", {"026_ROD_06"}},    {"S26_Bottle", {"026_ROD_07"}},     {"S26_Telescope", {"026_ROD_08"}},
        {"S26_Bottle", {"026_ROD_07"}},    {"S26_Background", {"026_ROD_09"}},
    };
    for (const Click& click : remarks) {
        const size_t before = linesOf(h).size();
        ASSERT_TRUE(h.clickArea(click.area)) << click.area;
        EXPECT_EQ(linesSince(h, before), click.lines) << click.area;
    }

    ASSERT_TRUE(h.clickArea("S26_Ranama"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 27 && h.inputOn(); }));
    // Entering the close-up takes the visit count from 3 down to 2; coming back raises it to 3
    // again, as checked below.
    EXPECT_EQ(h.flag(flagRanamaVisits), 2);
    // The manifest gives "027" no hero, so the first actor is null there and must not be
    // dereferenced.
    EXPECT_EQ(h.host.scene.actors[0], nullptr);
    Click closeUp[] = {
        {"S27_RanTalk", {"027_ROD_01", "027_RAN_01", "027_ROD_02", "027_RAN_02"}},
        {"S27_RanTalk", {"027_ROD_03", "027_RAN_03", "027_ROD_04", "027_RAN_04", "027_ROD_05"}},
        // Before the city the ring gives one fixed exchange.
        {"S27_RanTalkRing", {"027_ROD_06", "027_RAN_05"}},
        {"S27_RanTalkRing", {"027_ROD_06", "027_RAN_05"}},
    };
    // The first two talks differ, so their order in the table matters. The ring exchange is
    // clicked twice to show that it repeats.
    for (const Click& click : closeUp) {
        const size_t before = linesOf(h).size();
        ASSERT_TRUE(h.clickArea(click.area)) << click.area;
        EXPECT_EQ(linesSince(h, before), click.lines) << click.area;
    }
    // Both talks were counted, while the ring clicks left their stage at 1, since the city has not
    // been reached.
    EXPECT_EQ(h.flag(flagRanamaTalk), 2);
    EXPECT_EQ(h.flag(flagRanamaRingStage), 1);

    ASSERT_TRUE(h.clickArea("S27_Exit"));
    // Waiting for ctx.retired to empty as well makes the handler checks below look at the finished
    // change of scene, not at a moment in the middle of it.
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 26 && h.inputOn() && h.host.ctx.retired.empty(); }));
    EXPECT_EQ(h.flag(flagRanamaVisits), 3);
    EXPECT_EQ(h.origin(), 27);
    EXPECT_EQ(h.host.scene.actors[0]->footX, 319);
    EXPECT_EQ(h.host.scene.actors[0]->footY, 352);
    for (int key : {kKeyLoc06RanamaBob, kKeyLoc06DescribeItem}) {
        auto it = h.host.globals.handlers.find(key);
        ASSERT_NE(it, h.host.globals.handlers.end()) << key;
        // The key being present is not enough: its owner must be the game object of the new visit,
        // not the one that registered it first.
        EXPECT_EQ(it->second.owner, h.host.ctx.game.get()) << key;
    }
    // A click on an item goes through the use handler to the item's description.
    h.host.scene.inventory->add(5);
    ASSERT_TRUE(h.clickItem(5));
    h.runFrames(5);
    // The item's lines are not in the manifest, so they are asked for by key. Both are offered and
    // the first alone may have been spoken.
    EXPECT_EQ(test::spokenLines(h, {"INVENT005", "INVENT005H"}), (std::vector<std::string>{"INVENT005"}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc06, TheRingWindowClosesWithoutAClickAndAQuickGrabLeavesWithTheRing) {
    LocationHarness h(test::loc06Manifest(), HarnessSound::Mixer);
    // This preset sets the city as reached, which brings in the ring episode's layers of the
    // close-up.
    ASSERT_TRUE(h.startGame(6, 27, kOriginLatePreset1));
    EXPECT_EQ(h.flag(flagEndavinReached), 1);
    Layer* ringLooks = h.layer("S27_RanSchautRing");
    Layer* ringTalk = h.layer("S27_RanTalkRing");
    ASSERT_NE(ringLooks, nullptr);
    EXPECT_FALSE(ringLooks->visible);
    // Hiding the picture is not enough; its area has to be off too, or the ring could be clicked
    // before the window opens.
    EXPECT_FALSE(ringLooks->area->active);

    struct Stage {
        int before, after;
        std::vector<std::string> lines;
    } stages[] = {{1, 2, {"027_ROD_07", "027_RAN_06"}}, {2, 3, {"027_ROD_08", "027_RAN_07"}}};
    // Each click moves the stage on by one, from 1 to 2 and from 2 to 3, with its own exchange. At
    // stage 3 the next click opens the window.
    for (const Stage& stage : stages) {
        EXPECT_EQ(h.flag(flagRanamaRingStage), stage.before);
        const size_t before = linesOf(h).size();
        ASSERT_TRUE(h.clickArea("S27_RanTalkRing"));
        EXPECT_EQ(linesSince(h, before), stage.lines);
        EXPECT_EQ(h.flag(flagRanamaRingStage), stage.after);
    }

    // The window opens and closes by itself two seconds later.
    uint32_t opened = 0, closed = 0;
    h.duringFrame = [&](int) {
        if (ringLooks->visible && opened == 0) opened = h.host.clock.ms;
        // The layer is hidden before the window opens too, so closing counts only once an opening
        // was seen.
        if (opened != 0 && !ringLooks->visible && closed == 0) closed = h.host.clock.ms;
    };
    size_t before = linesOf(h).size();
    ASSERT_TRUE(h.clickArea("S27_RanTalkRing"));
    // Input comes back after the closing remark, so the wait for it lets both lines be spoken
    // before they are compared.
    ASSERT_TRUE(h.runUntil([&] { return closed != 0 && h.inputOn(); }));
    EXPECT_GE(closed - opened, 2000u);
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"027_ROD_09", "027_RAN_08"}));
    // The stage stays at 3 after a missed chance, which is why the same click can open the window
    // a second time.
    EXPECT_EQ(h.flag(flagRanamaRingStage), 3);
    EXPECT_TRUE(ringTalk->visible);
    EXPECT_TRUE(h.host.scene.getArea("S27_Exit")->active);
    EXPECT_TRUE(h.inventory().empty());

    // Again; in the window a click on him does nothing, one on the ring grabs his ear.
    h.duringFrame = nullptr;
    ASSERT_TRUE(h.clickArea("S27_RanTalkRing"));
    // The window is already open when clickArea returns, and the clicks that follow have to come
    // before its two seconds are over.
    ASSERT_TRUE(ringLooks->visible);
    EXPECT_FALSE(h.host.scene.getArea("S27_Exit")->active);
    before = linesOf(h).size();
    ASSERT_TRUE(h.clickArea("S27_RanSchaut"));
    EXPECT_EQ(linesOf(h).size(), before);
    ASSERT_TRUE(h.clickArea("S27_RanSchautRing"));
    // Item 14 is the ring. It is in the inventory as soon as the click returns, before the scene
    // changes.
    EXPECT_EQ(h.inventory(), (std::vector<int>{14}));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
    // The way home leads through 26: the close-up first goes back there, and that entry, with the
    // ring in hand, asks for the switch to 1/7.
    EXPECT_TRUE(h.exitReached(6, 26));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"027_RAN_09", "027_RAN_10"}));
    EXPECT_EQ(h.flag(flagRanamaVisits), 3);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc06, HoldingTheRingTheWayBackFromTheCloseUpLeavesAtOnce) {
    LocationHarness h(test::loc06Manifest());
    ASSERT_TRUE(h.startGame(6, 26, 27, {{flagRanamaVisits, 2}}, {14}));
    // start asked for the switch, showed the hero and turned input on; the
    // switch follows at the end of the next frame step.
    EXPECT_EQ(h.flag(flagRanamaVisits), 3);
    EXPECT_TRUE(h.inputOn());
    EXPECT_TRUE(h.host.scene.actors[0]->visible);
    EXPECT_TRUE(h.request().pending);
    EXPECT_EQ(h.request().location, 1);
    EXPECT_EQ(h.request().scene, 7);
    const std::vector<std::string> lines = linesOf(h);
    // At least two lines are required before the first two are cut out, and the comparison leaves
    // open what is spoken after them.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
              (std::vector<std::string>{"027_RAN_09", "027_RAN_10"}));
    ASSERT_TRUE(h.runUntil([&] { return !h.switches().empty(); }, 5));
    EXPECT_EQ(h.switches()[0].location, 1);
    EXPECT_EQ(h.switches()[0].scene, 7);
}

TEST(Loc06, ThePresetsSetTheStageOfTheStoryAndTheVisitThatFollows) {
    struct Case {
        int origin;
        int visits, ring, city;
        const char* shown;
        std::vector<std::string> lines;
    } cases[] = {
        {kOriginPreset1, 1, 1, 0, "S26_RanTalk",
         {"026_ROD_01", "026_RAN_01", "026_ROD_02", "026_RAN_02", "026_ROD_03"}},
        {kOriginPreset2, 2, 1, 0, "S26_RanBesen", {"026_RAN_03", "026_ROD_04"}},
        {kOriginPreset3, 3, 1, 0, "S26_RanBesen", {}},
        {kOriginLatePreset1, 3, 1, 1, "S26_RanBesen", {}},
        {kOriginLatePreset3, 3, 3, 1, "S26_RanBesen", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        LocationHarness h(test::loc06Manifest());
        // The visit count starts at 7, a value no case expects, so a preset that failed to set it
        // would be noticed.
        ASSERT_TRUE(h.startGame(6, 26, c.origin, {{flagRanamaVisits, 7}}));
        EXPECT_EQ(h.flag(flagRanamaVisits), c.visits);
        EXPECT_EQ(h.flag(flagRanamaRingStage), c.ring);
        EXPECT_EQ(h.flag(flagEndavinReached), c.city);
        EXPECT_TRUE(h.layer(c.shown)->visible);
        EXPECT_EQ(linesOf(h), c.lines);
        // The broom layer belongs to later visits. On the first one animOf would give null, so its
        // frame may not be read.
        if (c.visits > 1) {
            EXPECT_EQ(animOf(h, "S26_RanBesen")->frame, 52);
        }
        EXPECT_TRUE(h.inputOn());
    }
}

TEST(Loc06, WithoutTheFloatingResidentTheFirstVisitStillLeadsHome) {
    test::LocationManifest manifest = test::loc06Manifest();
    auto& layers = manifest.scenes[0].layers;
    // The first scene of the manifest is "026". Taking the layer out of this copy plays a data set
    // in which the resident's picture is absent.
    std::erase_if(layers, [](const test::StandinLayer& layer) { return layer.key == "S26_RanTalk"; });
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(6, 26, kOriginPreset1));
    ASSERT_TRUE(h.clickArea("S26_Exit"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }, 500));
    // The missing layer must be reported, once, and nothing else with it.
    EXPECT_EQ(h.missingKeys(), (std::vector<std::string>{"Ebene S26_RanTalk"}));
}

TEST(Loc06, TheProgramLeavesTheFirstVisitForHome) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc06Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::ClickPoint exit = layout.clickPoints.at("S26_Exit");
    std::vector<std::string> args = {"--game", "6", "26", "1001", "--fixed-step", "10", "--frames", "6000"};
    // Clicks while the entry talk runs are dropped; the first after it leaves.
    for (int frame = 100; frame < 6000; frame += 50) {
        for (const std::string& arg : {std::string("--click-at"), std::to_string(frame), std::to_string(exit.x),
                                       std::to_string(exit.y)})
            args.push_back(arg);
    }
    test::ProgramOptions options;
    // The run ends when this text appears, so it need not use up its 6000 frames.
    options.terminateOn = "Schauplatz 1 / Szene 7";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The line break at the end keeps a scene whose number merely begins with 26 from matching.
    EXPECT_NE(result.err.find("Schauplatz 6 / Szene 26\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 1 / Szene 7"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc06_test
