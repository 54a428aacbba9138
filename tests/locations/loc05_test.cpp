// The second employer's office played on its stand-in: his poses and idle
// timer, the dialogue stages, the walk scene with its sounds, the exit, the
// two offices together, a restore, quit, missing data and the real program.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc04_manifest.h"
#include "locations/loc05_manifest.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/speech.h"
#include "locations/loc05.h"
#include "locations/location.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc05_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays the second office through the harness and follows the man behind the desk by the state of
// his layer: the pose being played, the posture it ends in and its frame range. The first test
// checks the pose tables directly; the others enter the scene, click and compare flags, lines and
// timers. Event 20 drives his idle moves and is found through the timer slots. Looking up a layer
// as an animation gives null when it is missing or of another kind, so the result has to be
// checked before it is used.
AnimLayer* animNamed(LocationHarness& h, const std::string& name) { return dynamic_cast<AnimLayer*>(h.layer(name)); }
// The idle timer, event 20, when it runs.
const Event* idleTimer(LocationHarness& h) {
    // A slot can be empty or hold a timer that is switched off or not running, so all of this is
    // tested. Callers fetch the pointer again after a tick and don't rely on the slot staying the
    // same.
    for (const Event* timer : h.host.globals.timerSlots)
        if (timer && timer->number == 20 && timer->enabled && timer->timerRunning) return timer;
    return nullptr;
}

// A first entry without the greeting: he has moved to posture 2.
LocationHarness::Flags plainEntry(LocationHarness::Flags more = {}) {
    // An insertion leaves an existing entry alone, so a test that passes its own value for the
    // greeting keeps it.
    more.emplace(flagLouisGreeting, 0);
    return more;
}

TEST(Loc05, PoseTables) {
    // Current posture x target -> pose; the pose's frames end in the target posture.
    const int want[3][3] = {{0, 3, 1}, {4, 0, 6}, {2, 5, 0}};
    for (int posture = 0; posture < 3; ++posture)
        for (int target = 0; target < 3; ++target) {
            const int n = Loc05::transition(posture, target);
            EXPECT_EQ(n, want[posture][target]) << posture << " -> " << target;
            // 0 stands for no move, so it has no target posture to compare.
            if (n) {
                EXPECT_EQ(Loc05::kPose[size_t(n)], target) << posture << " -> " << target;
            }
        }
    // Postures outside 0 to 2 on either side must give 0, down to INT_MIN, and must not be used as
    // an index into the table.
    for (const auto& [posture, target] : {std::pair{-1, 2}, {3, 0}, {2, 3}, {0, -1}, {INT_MIN, 1}})
        EXPECT_EQ(Loc05::transition(posture, target), 0) << posture << " -> " << target;
    EXPECT_EQ(Loc05::kFrom[7], 69);
    EXPECT_EQ(Loc05::kTo[7], 122);
    // A range can run backwards: pose 2 starts at frame 15 and ends at frame 1, so code that uses
    // the tables can't assume that the start is the smaller number.
    EXPECT_EQ(Loc05::kFrom[2], 15);
    EXPECT_EQ(Loc05::kTo[2], 1);

    // Idle choice by posture and draw.
    const struct {
        int posture, r, pose;
    } choices[] = {{2, 1, 2}, {2, 2, 5}, {2, 3, 7}, {1, 1, 6}, {1, 2, 4}, {1, 4, 4},
                   {0, 1, 1}, {0, 3, 3}, {0, 4, 3}, {3, 1, 0}, {-1, 1, 0}};
    // In postures 0 and 1 a draw of 1 has its own pose and the higher draws share the other.
    // Posture 2 tells three draws apart, and an unknown posture gives 0.
    for (const auto& c : choices) EXPECT_EQ(Loc05::idleChoice(c.posture, c.r), c.pose) << c.posture << "/" << c.r;
}

TEST(Loc05, TheIdleTickPlaysThePoseItsDrawChooses) {
    // The entry leaves him in posture 2; a seed is picked for each of the three draws.
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        LocationHarness h(test::loc05Manifest());
        ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry()));
        AnimLayer* loui = animNamed(h, "S10_LouiTalk");
        ASSERT_NE(loui, nullptr);
        // The move made on entry has to finish first, because a tick that finds him still playing
        // chooses no pose.
        ASSERT_TRUE(h.runUntil([&] { return !loui->playing; }, 200));
        EXPECT_EQ(loui->posture, 2);
        ASSERT_NE(idleTimer(h), nullptr);
        Game& game = *h.host.ctx.game;
        int32_t seed = 1;
        // Tries seeds from 1 upwards until the next draw between 1 and 3 gives r, so the test
        // needs no knowledge of how the generator works.
        for (;; ++seed) {
            game.seed = seed;
            if (game.random(1, 3) == r) break;
        }
        // The trial draw has moved the generator on, so the seed is put back. The tick then
        // repeats the draw that was just tried.
        game.seed = seed;
        // From posture 2 a draw of 1 gives pose 2, which ends in posture 0, and a draw of 2 gives
        // pose 5, which ends in posture 1.
        const int pose = Loc05::idleChoice(2, r);
        ASSERT_TRUE(h.runUntil([&] { return loui->pose == pose && loui->playing; }, 200));
        // The posture already names the end of the move while the frames are still playing, so it
        // can be checked at once.
        EXPECT_EQ(loui->posture, Loc05::kPose[size_t(pose)]);
        EXPECT_EQ(loui->rangeFrom, Loc05::kFrom[size_t(pose)]);
        EXPECT_EQ(loui->rangeTo, Loc05::kTo[size_t(pose)]);
        // The next tick comes after 5 to 7 seconds.
        const Event* timer = idleTimer(h);
        ASSERT_NE(timer, nullptr);
        // Intervals are in milliseconds. The tick sets a new one when it starts a pose, so the
        // timer is read after the pose has begun.
        EXPECT_GE(timer->timerInterval, 5000);
        EXPECT_LE(timer->timerInterval, 7000);
    }
}

TEST(Loc05, AnIdleTickWhileHePlaysLooksAgainLater) {
    LocationHarness h(test::loc05Manifest());
    ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry()));
    AnimLayer* loui = animNamed(h, "S10_LouiTalk");
    ASSERT_TRUE(h.runUntil([&] { return !loui->playing; }, 200));
    // A loop never ends by itself, so he is sure to be playing when the tick comes. Pose and
    // posture are noted afterwards and must stay as they are.
    loui->playRangeNoEvent(kPlayLoop, 15, 23);
    const int pose = loui->pose, posture = loui->posture;
    const Event* first = idleTimer(h);
    ASSERT_NE(first, nullptr);
    // The time is copied, because the same event may be set again in place, and a comparison
    // through the pointer would then see no change.
    const uint32_t due = first->timerDue;
    ASSERT_TRUE(h.runUntil([&] {
        const Event* t = idleTimer(h);
        // A different due time shows that the tick has come and gone and that the timer was set
        // once more.
        return t && t->timerDue != due;
    }, 200));
    EXPECT_EQ(loui->pose, pose);
    EXPECT_EQ(loui->posture, posture);
    // This wait of 3 to 6 seconds differs from the 5 to 7 that follow a played pose, so the bounds
    // also tell the two paths apart.
    EXPECT_GE(idleTimer(h)->timerInterval, 3000);
    EXPECT_LE(idleTimer(h)->timerInterval, 6000);
}

TEST(Loc05, TheGreetingOnTheFirstEntry) {
    LocationHarness h(test::loc05Manifest());
    // The flag is given directly, without plainEntry, which would set it to 0 and suppress the
    // greeting. Playing the greeting clears it, so it is not heard on the next entry.
    ASSERT_TRUE(h.startGame(5, 10, 9, {{flagLouisGreeting, 1}}));
    EXPECT_EQ(h.flag(flagLouisGreeting), 0);
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"010_LOU_01", "010_ROD_01", "010_LOU_02", "010_ROD_02", "010_LOU_03"}));
    EXPECT_EQ(h.host.ctx.game->hero->footX, 283);
    EXPECT_NE(idleTimer(h), nullptr);
    EXPECT_TRUE(h.inputOn());
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc05, DialogueStages) {
    const std::set<std::string> smallTalk = {"028_ROD_05", "028_ROD_06", "028_ROD_07"};
    // The two rows for stage 8 differ only in flagRamilTalk: with 2 he speaks and moves on to
    // stage 9, with 1 the walk scene runs at once and the stage drops to 5. At stage 5 the ship
    // leads on to 6, unless the walk is already done.
    struct Case {
        const char* what;
        int stage, ship, walkDone, ramil;
        int stageAfter;
        std::vector<std::string> lines;  // empty: one of the small talks
        int ramilAfter, strangerAfter, walkDoneAfter;
    } cases[] = {
        {"1", 1, 0, 0, 0, 2, {"028_ROD_01", "028_LOU_01"}, 0, 0, 0},
        {"2", 2, 0, 0, 0, 3, {"028_ROD_02", "028_LOU_02"}, 0, 0, 0},
        {"3 sends him on", 3, 0, 0, 0, 4, {"028_ROD_03", "028_LOU_03"}, 1, 1, 0},
        {"4", 4, 0, 0, 1, 5, {"028_ROD_04", "028_LOU_04"}, 1, 0, 0},
        {"5 before the ship", 5, 0, 0, 1, 5, {}, 1, 0, 0},
        {"5 after the walk", 5, 1, 1, 2, 5, {}, 2, 0, 1},
        {"5 after the ship", 5, 1, 0, 1, 6, {"028_ROD_08", "028_LOU_08"}, 1, 0, 0},
        {"6", 6, 1, 0, 1, 7, {"028_ROD_09", "028_LOU_09"}, 1, 0, 0},
        {"7", 7, 1, 0, 1, 8, {"028_ROD_10", "028_LOU_10"}, 1, 0, 0},
        {"8 after the first talk", 8, 1, 0, 2, 9, {"028_ROD_11", "028_LOU_11"}, 2, 0, 0},
        {"8 before it: the walk", 8, 1, 0, 1, 5,
         {"028_ROD_12", "028_LOU_12", "029_ROD_01", "029_LOU_01", "029_ROD_02", "029_LOU_02", "029_ROD_03",
          "029_LOU_03", "029_ROD_04", "029_LOU_04"},
         1, 0, 1},
        {"9: the walk", 9, 1, 0, 2, 5,
         {"028_ROD_12", "028_LOU_12", "029_ROD_01", "029_LOU_01", "029_ROD_02", "029_LOU_02", "029_ROD_03",
          "029_LOU_03", "029_ROD_04", "029_LOU_04"},
         2, 0, 1},
        {"beyond", 10, 1, 0, 2, 10, {}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc05Manifest());
        ASSERT_TRUE(h.startGame(5, 10, 9,
                                plainEntry({{flagLouisTalkStage, c.stage},
                                            {flagPirateShipSeen, c.ship},
                                            {flagLouisWalkDone, c.walkDone},
                                            {flagRamilTalk, c.ramil},
                                            {flagStrangerInPub, 0}})));
        ASSERT_TRUE(h.clickArea("S10_Loui"));
        EXPECT_EQ(h.flag(flagLouisTalkStage), c.stageAfter);
        // An empty list has two meanings: up to stage 9 it stands for one of the small talks,
        // beyond that it means that nothing is said.
        if (!c.lines.empty() || c.stage > 9) {
            EXPECT_EQ(h.saidKeys(), c.lines);
        } else {
            // Guards the two index accesses below, which would be undefined on a shorter list.
            ASSERT_EQ(h.saidKeys().size(), 2u);
            EXPECT_TRUE(smallTalk.count(h.saidKeys()[0])) << h.saidKeys()[0];
            // Question and answer share a number: cutting eight characters from "028_ROD_05"
            // leaves "05", so the reply must be "028_LOU_05".
            EXPECT_EQ(h.saidKeys()[1], "028_LOU_" + h.saidKeys()[0].substr(8));
        }
        EXPECT_EQ(h.flag(flagRamilTalk), c.ramilAfter);
        EXPECT_EQ(h.flag(flagStrangerInPub), c.strangerAfter);
        EXPECT_EQ(h.flag(flagLouisWalkDone), c.walkDoneAfter);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(h.area("S10_Loui")->active);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc05, TheWalkSceneSoundsItsCuesAndEndsBehindTheDesk) {
    // The mixer is needed here, because every cue is checked for a loaded sound.
    LocationHarness h(test::loc05Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry({{flagLouisTalkStage, 9}, {flagPirateShipSeen, 1}})));
    AnimLayer* walk = animNamed(h, "S10_LouiWalk");
    AnimLayer* loui = animNamed(h, "S10_LouiTalk");
    ASSERT_NE(walk, nullptr);
    // Ten cues, one sound per kind: left and right steps, the splash, the cup.
    const std::vector<int> frames = {42, 47, 54, 58, 93, 112, 129, 140, 146, 151};
    const std::vector<int> kinds = {0, 1, 0, 1, 2, 2, 3, 0, 1, 0};
    std::vector<const AnimCue*> cues;
    for (const AnimCue& cue : walk->cues)
        if (cue.kind != kCueFree) cues.push_back(&cue);
    ASSERT_EQ(cues.size(), frames.size());
    std::vector<AudioBuffer*> byKind(4, nullptr);
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_EQ(cues[i]->kind, unsigned(kCuePlain));
        EXPECT_EQ(cues[i]->action, unsigned(kCuePlay));
        EXPECT_EQ(cues[i]->frame, frames[i]);
        ASSERT_NE(cues[i]->sound, nullptr);
        // The first cue of a kind fixes the buffer that later cues of that kind must share. Frame
        // 42 sets it for kind 0, and frames 54, 140 and 151 are measured against it.
        if (!byKind[size_t(kinds[i])]) byKind[size_t(kinds[i])] = cues[i]->sound;
        EXPECT_EQ(cues[i]->sound, byKind[size_t(kinds[i])]) << frames[i];
    }
    // Four different pointers show that no two kinds share a sound, which the comparison within
    // each kind can't reveal.
    EXPECT_EQ(std::set<AudioBuffer*>(byKind.begin(), byKind.end()).size(), 4u);

    std::set<int> shown;
    bool behindDeskHidden = false;
    h.duringFrame = [&](int) {
        if (walk->visible) shown.insert(walk->frame);
        // Latches a frame in which the walking figure is shown and the one behind the desk is not,
        // so he isn't seen twice.
        behindDeskHidden = behindDeskHidden || (walk->visible && !loui->visible);
    };
    ASSERT_TRUE(h.clickArea("S10_Loui"));
    EXPECT_TRUE(behindDeskHidden);
    // Playback may pass over a frame between two pictures, so the one before counts too: 96 is met
    // by 96 or 95.
    for (int frame : {43, 96, 151, 174}) EXPECT_TRUE(shown.count(frame) || shown.count(frame - 1)) << frame;
    EXPECT_FALSE(walk->visible);
    EXPECT_TRUE(loui->visible);
    // The scene leaves him in posture 0 and not in the 2 he had on entry. The next idle choice
    // starts from there.
    EXPECT_EQ(loui->posture, 0);
    EXPECT_EQ(h.flag(flagLouisWalkDone), 1);
    EXPECT_EQ(h.flag(flagLouisTalkStage), 5);
    EXPECT_NE(idleTimer(h), nullptr);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc05, TheExitLeadsToTheTown) {
    LocationHarness h(test::loc05Manifest());
    ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry()));
    ASSERT_TRUE(h.clickArea("S10_Exit"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 9); }));
    const auto& s = h.switches();
    // The recorded switch must also carry scene 10 as its origin, since the place he arrives in is
    // told where he came from.
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const auto& sw) { return sw.location == 1 && sw.scene == 9 && sw.from == 10; }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc05, UnknownEventsPrintOneLineEach) {
    for (int number : {12, 19, 21, 300}) {
        SCOPED_TRACE(number);
        // Built anew for each number, because the error text is compared as a whole and earlier
        // lines would still be in it.
        LocationHarness h(test::loc05Manifest());
        ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry()));
        h.area("S10_Desk")->event->bind(number);
        ASSERT_TRUE(h.clickArea("S10_Desk"));
        // Two more frames give a repeated report the chance to appear, which the exact comparison
        // below would then catch.
        h.host.run(2);
        EXPECT_EQ(h.errors(), "Loc05: Unknown_Event____ (" + std::to_string(number) + ")\n");
    }
}

TEST(Loc05, ARestoreShowsHimBehindTheDeskWithoutAMove) {
    LocationHarness h(test::loc05Manifest());
    // With the greeting flag at 1 a normal entry would begin the greeting. A restore must leave
    // the flag and the lines alone, so the greeting is still to come.
    ASSERT_TRUE(h.restore(5, 10, 9, {{flagLouisGreeting, 1}}, {}, {.x = 400, .y = 300, .direction = 2}));
    AnimLayer* loui = animNamed(h, "S10_LouiTalk");
    ASSERT_NE(loui, nullptr);
    EXPECT_TRUE(loui->visible);
    EXPECT_FALSE(loui->playing);
    EXPECT_EQ(loui->pose, 0);
    EXPECT_EQ(h.flag(flagLouisGreeting), 1);
    EXPECT_TRUE(h.host.ctx.game->hero->visible);
    EXPECT_EQ(h.host.ctx.game->hero->footX, 400);
    const Event* timer = idleTimer(h);
    ASSERT_NE(timer, nullptr);
    // After a restore the first tick comes within 1 to 2 seconds, sooner than the waits between
    // later ticks.
    EXPECT_GE(timer->timerInterval, 1000);
    EXPECT_LE(timer->timerInterval, 2000);
    EXPECT_TRUE(h.inputOn());
    h.host.run(5);
    EXPECT_TRUE(h.saidKeys().empty());
}

TEST(Loc05, QuitDuringTheWalkSceneStillEndsIt) {
    LocationHarness h(test::loc05Manifest());
    ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry({{flagLouisTalkStage, 9}, {flagPirateShipSeen, 1}})));
    AnimLayer* walk = animNamed(h, "S10_LouiWalk");
    h.duringFrame = [&](int) {
        // Beyond frame 20 the walk is well under way, so the quit falls inside the scene and
        // neither before it nor after it.
        if (walk->visible && walk->frame > 20) h.quit();
    };
    ASSERT_TRUE(h.clickArea("S10_Loui"));
    ASSERT_TRUE(h.host.quit);
    // The scene must still set its flags and give back area, figure and input. Otherwise a quit
    // would leave the story halfway through.
    EXPECT_EQ(h.flag(flagLouisWalkDone), 1);
    EXPECT_EQ(h.flag(flagLouisTalkStage), 5);
    EXPECT_TRUE(h.area("S10_Loui")->active);
    EXPECT_TRUE(animNamed(h, "S10_LouiTalk")->visible);
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc05, WithoutHisLayersTheDialogueStillRuns) {
    struct Case {
        const char* missing;
        int stage;
        std::vector<std::string> lines;
        bool idle;
    } cases[] = {
        {"S10_LouiTalk", 1, {"028_ROD_01", "028_LOU_01"}, false},
        // Without the walk his first line follows at once and cuts the hero's, which is not waited for.
        {"S10_LouiWalk", 9,
         {"028_ROD_12", "028_LOU_12", "029_LOU_01", "029_ROD_02", "029_LOU_02", "029_ROD_03",
          "029_LOU_03", "029_ROD_04", "029_LOU_04"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        test::LocationManifest manifest = test::loc05Manifest();
        auto& layers = manifest.scenes[0].layers;
        // The name has to match a layer of the manifest, because erasing at end() is undefined.
        // Only the copy held by this test is changed.
        layers.erase(std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.key == c.missing; }));
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry({{flagLouisTalkStage, c.stage}, {flagPirateShipSeen, 1}})));
        // The idle timer depends on the talking layer: without it there is nothing to move and no
        // timer runs, while a missing walk leaves it untouched.
        EXPECT_EQ(idleTimer(h) != nullptr, c.idle);
        ASSERT_TRUE(h.clickArea("S10_Loui"));
        EXPECT_EQ(h.saidKeys(), c.lines);
        EXPECT_EQ(h.flag(flagLouisTalkStage), c.stage == 9 ? 5 : 2);
        if (c.stage == 9) {
            EXPECT_EQ(h.flag(flagLouisWalkDone), 1);
        }
        // The one missing layer must be reported once and nothing else, however often the dialogue
        // asks for it.
        EXPECT_EQ(h.missingKeys(), std::vector<std::string>{std::string("Ebene ") + c.missing});
    }
}

TEST(Loc05, TheTwoOfficesTogether) {
    // Both stand-ins in one game: the second employer sends the hero to the
    // first, whose talk then runs, and the second then hears of it.
    LocationHarness h({test::loc05Manifest(), test::loc04Manifest()});

    // Stage 3 is the one that sends the hero on, so flagRamilTalk must go from 0 to 1 here for the
    // first office to begin its talk.
    ASSERT_TRUE(h.startGame(5, 10, 9, plainEntry({{flagLouisTalkStage, 3}, {flagRamilTalk, 0}, {flagOfficeVisits, 1}})));
    ASSERT_TRUE(h.clickArea("S10_Loui"));
    EXPECT_EQ(h.flag(flagRamilTalk), 1);
    EXPECT_EQ(h.flag(flagStrangerInPub), 1);

    // The flags live on across the change of location, and the 1 set by the second office is what
    // starts this talk.
    ASSERT_TRUE(h.enter(4, 6, 7));
    EXPECT_TRUE(h.said("006_RAM_01"));
    // Nine clicks bring the employer's talk to its end and flagRamilTalk to 2, which stage 8 of
    // the other office asks for below.
    for (int stage = 1; stage <= 9; ++stage) ASSERT_TRUE(h.clickArea("RamTalk")) << stage;
    EXPECT_EQ(h.flag(flagRamilTalk), 2);
    EXPECT_EQ(h.flag(flagMapTo30Open), 1);

    h.host.ctx.state.flag(flagPirateShipSeen) = 1;  // seen on the way
    ASSERT_TRUE(h.enter(5, 10, 9));
    // The loop number is the stage before each click. Stage 5 moves on because the ship has been
    // seen, and stage 8 leads to 9 because flagRamilTalk is 2; with 1 the walk would have started.
    for (int stage = 4; stage <= 8; ++stage) ASSERT_TRUE(h.clickArea("S10_Loui")) << stage;
    EXPECT_EQ(h.saidKeys().back(), "028_LOU_11");
    EXPECT_TRUE(h.said("028_ROD_11"));
    EXPECT_EQ(h.flag(flagLouisTalkStage), 9);
    EXPECT_EQ(h.flag(flagLouisWalkDone), 0);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc05, TheRealProgramEntersTheOffice) {
    test::TempDir home, folder;
    test::writeLocationStandin(test::loc05Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    // The numbers after --game are location, scene and origin, the same as in startGame above, so
    // the program enters the office directly.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        {"--game", "5", "10", "9", "--frames", "300"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 5 / Szene 10\n"), std::string::npos) << result.err;
    // An event without a handler prints its number to the error output, so its absence shows that
    // the entry raises only known ones.
    EXPECT_EQ(result.err.find("Unknown_Event"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc05_test
