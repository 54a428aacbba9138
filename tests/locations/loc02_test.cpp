// The pub played on its stand-in: the road from the bridge to the counter and
// back, every exit, the entries, the counter's chains and the ear, the guests,
// the stranger's table with the drink machine and the fight, and what happens
// when a wait is cut short or data is missing; then the real program.
#include "locations/loc02_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_manager.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/speech.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qzt::loc02_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Lines = std::vector<std::string>;

constexpr int kPub = 2;
// The frame budget of one case, counted from the frame at which reset() runs. At the 50 frames a
// second the guests' waits are reckoned in, 20000 frames are 400 seconds of play.
constexpr int kCaseFrames = 20000;

// The harness with what a player would see and hear recorded frame by frame:
// the voice lines in the order they began, the films shown full-screen, and,
// while `track` is set, the procedure's events with the frame `track` showed.
struct Pub {
    // The hook captures this, so a Pub must stay where it was built; a copy would go on reporting
    // to the old object. observe() comes before the case's own onFrame, which can therefore rely
    // on lines and films being up to date for the present frame.
    explicit Pub(HarnessSound sound = HarnessSound::Off) : h(test::loc02Manifest(), sound) {
        h.duringFrame = [this](int frame) {
            observe();
            if (onFrame) onFrame(frame);
        };
    }

    // Runs once in each frame and turns the state of the game into records. It compares with what
    // it saw last time, so that something that stays on for many frames is noted once.
    void observe() {
        const Game* game = h.host.ctx.game.get();
        // Either change counts as a new line: another speech object, or the same address with
        // another text. The pointer alone would miss a new speech placed where the old one lay,
        // and the text alone would miss a line repeated by a new object.
        if (game && game->speech && (game->speech.get() != lastSpeech || game->speech->text != lastText)) {
            lastSpeech = game->speech.get();
            lastText = game->speech->text;
            // The shown text may carry the prefix "Text " before the key. Its five characters are
            // cut off, so "Text 014_SAN_01" is recorded as "014_SAN_01" and compares equal to the
            // keys in the manifest.
            lines.push_back(lastText.starts_with("Text ") ? lastText.substr(5) : lastText);
        }
        // A film is added when its name differs from the last one recorded, so its many frames
        // give one entry. The same film shown twice running would also give one entry, which is
        // why click() empties the list first. films.empty() has to be tested before back(), which
        // needs an element.
        const AnimLayer* modal = h.host.scene.modal;
        if (modal && modal->visible && modal->playing && (films.empty() || !equalsNoCase(films.back(), modal->name)))
            films.push_back(modal->name);
        if (track) {
            const std::string err = h.errors();
            // Scans just the part of the log written since the last frame. Each hit that is
            // followed by a number is paired with the frame the tracked layer shows now, for
            // example {45, 30}; a hit without a number is passed over.
            for (size_t at = err.find("Ereignis ", seen); at != std::string::npos; at = err.find("Ereignis ", at + 1)) {
                int number = 0;
                if (std::sscanf(err.c_str() + at, "Ereignis %d", &number) == 1)
                    events.push_back({number, track->frame});
            }
            // Moves the mark to the end of the log, or the same messages would be counted again in
            // the next frame.
            seen = err.size();
        }
    }

    // Ready for the next case on the same stand-in, which takes seconds to write.
    void reset() {
        // The hook goes first because it holds references to local variables of the case that set
        // it. If it stayed, the next frame run would write into variables that no longer exist.
        onFrame = nullptr;
        lines.clear();
        films.clear();
        events.clear();
        // The tracked layer belongs to the scene of the case just ended, so the pointer must not
        // outlive it.
        track = nullptr;
        h.host.globals.debug = false;
        // A run that reached its frame limit asked to quit; every case gets
        // the host's frames anew.
        h.host.quit = false;
        // The limit is absolute, so it is moved on from the present frame: a case that begins at
        // host frame 3000 may run to 23000.
        h.host.frameLimit = h.host.frame + kCaseFrames;
    }
    // Lets `frames` frame steps pass; unlike a runUntil that runs out, this
    // does not reach the frame limit, whose quit would end the run.
    void idle(int frames) {
        // The goal is taken from the host's own counter. From frame 1000, idle(125) is done at
        // 1125 while its limit allows 126 steps, so the condition comes true before the limit can.
        const int until = h.host.frame + frames;
        h.runUntil([&] { return h.host.frame >= until; }, frames + 1);
    }
    // The running pub goes first, or startGame would take it for the new one.
    void endRunning() {
        // The hooks are dropped before the game is destroyed, so that nothing of the last case
        // still points into it. Cases that restore a saved game call this themselves, since they
        // do not go through start().
        reset();
        h.host.ctx.game.reset();
        h.host.ctx.retired.clear();
    }
    // Flags that are not passed keep their starting values: without any, the landlord's greeting
    // is still due, so the cases that must not hear it pass flagSanchoGreeting as 0. The result
    // has to be checked, as game() and hero() need a running game.
    bool start(int sceneNo, int origin, const LocationHarness::Flags& flags = {}, const std::vector<int>& items = {}) {
        endRunning();
        return h.startGame(kPub, sceneNo, origin, flags, items);
    }

    // A location switch to that place was made, or asked for, from that scene.
    bool switchedTo(int location, int sceneNo, int fromScene) const {
        // A change of place may still be waiting as a request or may already stand in the list of
        // switches made, depending on the frame in which the case looks. Either one counts, but
        // location, scene and the scene left must all match in the same entry.
        const LocationRequest& r = h.request();
        if (r.pending && r.location == location && r.scene == sceneNo && r.from == fromScene) return true;
        return std::any_of(h.switches().begin(), h.switches().end(), [&](const LocationHarness::Switch& s) {
            return s.location == location && s.scene == sceneNo && s.from == fromScene;
        });
    }

    bool busy() const { return h.host.ctx.game && h.host.ctx.game->waitsBusy(); }
    // Runs until the scripts have returned, input is on and the hero stands.
    bool settle(int frameLimit = 3000) {
        // All three conditions are needed: input may be on while a script still waits, and a hero
        // may still be walking when no script is busy. A target of 0, 0 means that he stands.
        // Scenes without a hero have a null pointer here and pass that part. The default limit of
        // 3000 frames is a minute of play.
        return h.runUntil(
            [&] {
                const Actor* walker = hero();
                return h.inputOn() && !busy() && (!walker || (walker->targetX == 0 && walker->targetY == 0));
            },
            frameLimit);
    }
    bool click(const std::string& area) {
        // Emptied before the click, so that afterwards both lists hold what this one click led to.
        // settle() runs only if the click itself succeeded, and it may end in the old scene or
        // already in the next, so callers who follow an exit wait for the scene number as well.
        lines.clear();
        films.clear();
        return h.clickArea(area) && settle();
    }
    // Looked up without the missing-key hook: a variant may leave a layer out.
    Layer* layer(const char* name) const {
        for (Layer* layer : h.host.scene.layers)
            if (layer && equalsNoCase(layer->name, name)) return layer;
        return nullptr;
    }
    // Null both for a layer that is not there and for one that is not animated, so callers check
    // it before use. The pointer belongs to the scene and must be fetched again after each start.
    AnimLayer* anim(const char* name) const { return dynamic_cast<AnimLayer*>(layer(name)); }
    // An area the scene does not have reads as inactive, so false covers both being closed and
    // being absent.
    bool active(const char* area) const {
        for (const auto& a : h.host.scene.areas)
            if (a && equalsNoCase(a->name, area)) return a->active;
        return false;
    }
    // The hero is the first actor. In the close-ups at the counter and at the stranger's table
    // there is none, so this may be null there and must not be followed unchecked.
    const Actor* hero() const { return h.host.scene.actors[0]; }
    Game& game() const { return *h.host.ctx.game; }
    // The next draw of random(lo, hi) gives `want`.
    void nextRandom(int lo, int hi, int want) const {
        // Tries the seeds 1, 2, 3 and so on until one gives the wanted number. The loop has no
        // other end, so want must lie between lo and hi.
        for (int32_t s = 1;; ++s) {
            game().seed = s;
            if (game().random(lo, hi) == want) {
                // The trial draw has moved the seed on, so it is set once more. The wanted number
                // then comes at the very next draw; any other draw in between would use it up.
                game().seed = s;
                return;
            }
        }
    }
    // Hands the running scene an event that none of its own scripts asked for. The number must be
    // bound before the event is marked and fired.
    void raise(int number) {
        Event event;
        event.bind(number);
        event.mark(h.host.globals, 0);
        fireEvent(h.host.globals, event, 0);
    }
    void trackEvents(const AnimLayer* layer) {
        h.host.globals.debug = true;
        // Messages from before this call are left out by starting at the present end of the log.
        // The call belongs after start(), which would otherwise undo it, and before the first
        // event of interest.
        seen = h.errors().size();
        track = layer;
    }
    // Gives the frame of the first record with this number and ignores repeats, which matters for
    // timers that come round again. The result is -1 if the event was not seen, so a case can wait
    // for a value of 0 or more.
    int frameAt(int number) const {
        for (const auto& [n, frame] : events)
            if (n == number) return frame;
        return -1;
    }

    LocationHarness h;
    Lines lines;
    std::vector<std::string> films;
    std::vector<std::pair<int, int>> events;
    std::function<void(int)> onFrame;
    const AnimLayer* track = nullptr;

private:
    // Kept for comparison alone and not followed, because the speech it points to may be gone by
    // the next frame.
    const Speech* lastSpeech = nullptr;
    std::string lastText;
    // The length of the log already scanned, where the next search begins.
    size_t seen = 0;
};

// Most cases share one harness; those with sound, a quit or changed files
// (Loc02Alone) make their own, one at a time, since each captures stderr.
class Loc02 : public ::testing::Test {
protected:
    // Built once before the first case of this suite and deleted after its last. The deletion
    // matters because GoogleTest runs suites one after another, although they are mixed in this
    // file: the shared capture of stderr must have ended before a Loc02Alone case opens its own.
    static void SetUpTestSuite() { shared = new Pub(); }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override { shared->reset(); }

    static Pub* shared;
    // GoogleTest makes the fixture object after SetUpTestSuite has run, so shared is set by the
    // time these references are bound.
    Pub& pub = *shared;
    LocationHarness& h = shared->h;
};
Pub* Loc02::shared = nullptr;

// --- The road and the exits ---

// From the bridge through the entrance and the taproom to the counter (the
// greeting once), back out through the taproom and the entrance to the bridge.
void mainRoad(Pub& pub) {
    LocationHarness& h = pub.h;
    // No flags are passed, so the greeting is still to come. Being an ordinary function, this one
    // is left at a failed ASSERT, while the test that called it records the failure.
    ASSERT_TRUE(pub.start(13, 12));
    ASSERT_TRUE(pub.settle());
    EXPECT_EQ(pub.hero()->footX, 43);
    EXPECT_EQ(pub.hero()->footY, 279);
    EXPECT_TRUE(pub.hero()->visible);

    ASSERT_TRUE(pub.click("S0013_To1013"));
    // click() can return before the room has changed, so the new scene is waited for by number
    // before anything in it is clicked.
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 1013; }));
    ASSERT_TRUE(pub.click("S1013_San"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 14 && h.inputOn(); }));
    EXPECT_EQ(pub.lines, Lines{"014_SAN_01"});
    EXPECT_EQ(h.flag(flagSanchoGreeting), 0);

    // The first round leaves the counter and comes back to it, the second leaves it and stops in
    // the taproom. That gives two ways out and one return, at which the greeting must stay away.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(pub.click("S0014_To1013"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 1013 && h.inputOn(); }));
        EXPECT_EQ(h.origin(), 14);
        if (visit == 1) break;
        ASSERT_TRUE(pub.click("S1013_San"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 14 && h.inputOn(); }));
        EXPECT_TRUE(pub.lines.empty()) << "der Gruß kommt nur einmal";
    }
    ASSERT_TRUE(pub.click("S1013_To0013"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 13 && h.inputOn(); }));
    EXPECT_EQ(h.origin(), 1013);
    ASSERT_TRUE(h.clickArea("S0013_Exit"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(3, 12); }));
    EXPECT_TRUE(pub.switchedTo(3, 12, 13));
    EXPECT_TRUE(h.inventory().empty());
    // Visiting the counter is not talking: the stage moves only when the landlord is clicked
    // there, which this road does not do.
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 1);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST_F(Loc02, FromTheBridgeToTheCounterAndBackOut) { mainRoad(pub); }

TEST(Loc02Alone, FromTheBridgeToTheCounterAndBackOutWithSound) {
    Pub pub(HarnessSound::Mixer);
    mainRoad(pub);
}

TEST_F(Loc02, EveryExitWalksThereAndLeaves) {
    struct Case {
        int scene, origin, stranger;
        const char* area;
        int toLocation, toScene;
        int walkX, walkY;  // 0: no hero in the scene
    } cases[] = {
        {13, 1013, 0, "S0013_Exit", 3, 12, 43, 279},
        {13, 12, 0, "S0013_To2013", kPub, 2013, 475, 247},
        {13, 12, 1, "S0013_To1013", kPub, 1013, 393, 350},
        {1013, 13, 0, "S1013_San", kPub, 14, 434, 231},
        {1013, 14, 0, "S1013_To0013", kPub, 13, 375, 356},
        {2013, 13, 0, "S2013_To0013", kPub, 13, 422, 279},
        {2013, 13, 1, "S2013_Fremder", kPub, 15, 260, 355},
        {14, 1013, 0, "S0014_To1013", kPub, 1013, 0, 0},
        {15, 2013, 1, "S0015_To2013A", kPub, 2013, 0, 0},
        {15, 2013, 1, "S0015_To2013B", kPub, 2013, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // The greeting is switched off so that the landlord does not speak when the counter is
        // entered. Scene and origin decide where the hero begins, the stranger's flag which ways
        // are open.
        ASSERT_TRUE(pub.start(c.scene, c.origin, {{flagStrangerInPub, c.stranger}, {flagSanchoGreeting, 0}}));
        // The walk's goal, seen while he walks: the room changes in the frame he arrives.
        int goalX = 0, goalY = 0;
        // The target is noted only while the scene being left is still shown, or a walk in the
        // next room could overwrite it. Without a hero both values stay 0, which is what the table
        // has for scenes 14 and 15.
        pub.onFrame = [&](int) {
            const Actor* hero = pub.hero();
            if (h.scene() == c.scene && hero && (hero->targetX || hero->targetY)) {
                goalX = hero->targetX;
                goalY = hero->targetY;
            }
        };
        ASSERT_TRUE(h.clickArea(c.area));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }));
        EXPECT_TRUE(pub.switchedTo(c.toLocation, c.toScene, c.scene));
        // The goal may be moved to the middle of its cell of the path grid.
        EXPECT_NEAR(goalX, c.walkX, 2);
        EXPECT_NEAR(goalY, c.walkY, 2);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST_F(Loc02, TheStrangersWayOpensOnlyWhileHeSitsThere) {
    ASSERT_TRUE(pub.start(2013, 13, {{flagStrangerInPub, 0}}));
    ASSERT_TRUE(pub.settle());
    EXPECT_FALSE(pub.active("S2013_Fremder"));
    EXPECT_TRUE(pub.active("S2013_To0013"));
}

TEST_F(Loc02, AnExitWhoseWalkIsSupersededStays) {
    ASSERT_TRUE(pub.start(13, 12));
    // A click on the bare floor while the hero walks to the exit sends him elsewhere.
    bool clicked = false;
    pub.onFrame = [&](int) {
        // The hero starts at x 43 and the door's goal is at 393, so past 100 he is well on his
        // way, and busy() shows that the exit's script is still waiting for him. A click before
        // that would not test the interrupted walk.
        if (!clicked && pub.busy() && pub.hero()->footX > 100) {
            clicked = true;
            h.clickAt(200, 410);
        }
    };
    ASSERT_TRUE(h.clickArea("S0013_To1013"));
    ASSERT_TRUE(pub.settle());
    EXPECT_TRUE(clicked);
    // Four more seconds, so that a change of room that comes late would still be noticed.
    pub.idle(200);
    EXPECT_FALSE(h.exitReached(kPub, 1013));
    EXPECT_EQ(h.scene(), 13);
}

// --- Entries ---

TEST_F(Loc02, EntriesPlaceTheHeroByOrigin) {
    // The door films belong to the stranger: from 2013 to 13 with the flag at 1 the film
    // S0013_From2013 plays, with 0 it does not, and the hero ends at 485, 255 either way. From the
    // unknown origin 99 he stays hidden, so his position is not compared.
    struct Case {
        int scene, origin, stranger;
        const char* film;  // the door film shown full-screen, or null
        bool shown;
        int x, y;
    } cases[] = {
        {13, 12, 0, nullptr, true, 43, 279},
        {13, 1013, 0, nullptr, true, 393, 345},
        {13, 2013, 0, nullptr, true, 485, 255},
        {13, 2013, 1, "S0013_From2013", true, 485, 255},
        {1013, 14, 0, nullptr, true, 351, 244},
        {1013, 13, 0, nullptr, true, 375, 356},
        {1013, 99, 0, nullptr, false, 0, 0},
        {2013, 15, 1, nullptr, true, 295, 301},
        {2013, 13, 0, nullptr, true, 380, 280},
        {2013, 13, 1, "S2013_From0013", true, 380, 280},
        {2013, 99, 1, nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " von " << c.origin << " Fremder " << c.stranger);
        ASSERT_TRUE(pub.start(c.scene, c.origin, {{flagStrangerInPub, c.stranger}}));
        ASSERT_TRUE(pub.settle());
        // The whole list is compared, so a film that plays where none is expected fails as well.
        EXPECT_EQ(pub.films, c.film ? std::vector<std::string>{c.film} : std::vector<std::string>{});
        EXPECT_EQ(pub.hero()->visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(pub.hero()->footX, c.x);
            EXPECT_EQ(pub.hero()->footY, c.y);
        }
        if (c.scene == 13) {
            const Layer* stranger = pub.layer("S0013_Fre");
            EXPECT_EQ(stranger != nullptr && stranger->visible, c.stranger == 1);
        }
        if (c.scene == 2013) {
            ASSERT_NE(h.host.scene.background, nullptr);
            EXPECT_EQ(equalsNoCase(h.host.scene.background->name, "S2013_Back_mf"), c.stranger == 1);
        }
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST_F(Loc02, ARestoredGameStandsWhereItWasSaved) {
    for (const int sceneNo : {13, 1013, 2013}) {
        SCOPED_TRACE(sceneNo);
        pub.endRunning();
        // The saved place matches none of the entry points. In 2013 the same origin and flag would
        // otherwise play the door film and set the hero at 380, 280, so 200, 300 and an empty film
        // list show that the entry was left out.
        ASSERT_TRUE(pub.h.restore(kPub, sceneNo, 13, {{flagStrangerInPub, 1}}, {},
                                  {.x = 200, .y = 300, .direction = 3}));
        ASSERT_TRUE(pub.settle());
        EXPECT_TRUE(pub.films.empty());
        EXPECT_TRUE(pub.hero()->visible);
        EXPECT_EQ(pub.hero()->footX, 200);
        EXPECT_EQ(pub.hero()->footY, 300);
    }
}

TEST_F(Loc02, OnlyTheEntranceReportsAnEventItDoesNotKnow) {
    // 99 is none of the five: only the music plays.
    pub.h.allowUnlistedScene(2, 99);
    for (const int sceneNo : {13, 1013, 2013, 14, 15, 99}) {
        SCOPED_TRACE(sceneNo);
        ASSERT_TRUE(pub.start(sceneNo, 0, {{flagStrangerInPub, 1}, {flagSanchoGreeting, 0}}));
        ASSERT_TRUE(pub.settle());
        // The log is shared with earlier rounds, and the entrance has already written its report
        // there, so the search starts behind it.
        const size_t before = pub.h.errors().size();
        pub.raise(35);
        EXPECT_TRUE(pub.h.inputOn());
        const bool reported = pub.h.errors().find("Loc02: Unknown_Event____ (35)\n", before) != std::string::npos;
        EXPECT_EQ(reported, sceneNo == 13);
    }
}

// --- The counter ---

TEST_F(Loc02, CounterTalkFollowsTheChains) {
    // Each row is one talk. At stranger's stage 1 the first talk comes whatever the other stage
    // is, and both become 2. Later his presence picks his own chain; in his absence the stages
    // climb from 2 to 6, and 6 leads on to 7 only with the canal request set. Stage 7 goes to 8 if
    // item 13 is not held, and 8 hands it over and falls back to 7.
    struct Case {
        int stranger, stage, strangerStage, request;
        bool holdsItem;
        Lines lines;
        int newStage, newStrangerStage;
        bool holdsAfter;
    } cases[] = {
        {0, 1, 1, 0, false, {"014_ROD_01", "014_SAN_02"}, 2, 2, false},
        {1, 1, 1, 0, false, {"014_ROD_01", "014_SAN_02"}, 2, 2, false},
        {0, 5, 1, 0, false, {"014_ROD_01", "014_SAN_02"}, 2, 2, false},
        {1, 2, 2, 0, false, {"014_ROD_11", "014_SAN_11", "014_ROD_12", "014_SAN_12"}, 2, 3, false},
        {1, 4, 3, 0, false, {"014_ROD_13", "014_SAN_13"}, 4, 3, false},
        {1, 4, 4, 0, false, {}, 4, 4, false},
        {0, 2, 2, 0, false, {"014_ROD_02", "014_SAN_03"}, 3, 2, false},
        {0, 3, 2, 0, false, {"014_ROD_03", "014_SAN_04"}, 4, 2, false},
        {0, 4, 2, 0, false, {"014_ROD_04", "014_SAN_05"}, 5, 2, false},
        {0, 5, 2, 0, false, {"014_ROD_05", "014_SAN_06", "014_ROD_06"}, 6, 2, false},
        {0, 6, 2, 0, false, {"014_ROD_07", "014_SAN_07"}, 6, 2, false},
        {0, 6, 2, 1, false, {"014_ROD_07", "014_SAN_07"}, 7, 2, false},
        {0, 7, 2, 1, true, {"014_ROD_07", "014_SAN_07"}, 7, 2, true},
        {0, 7, 2, 1, false, {"014_ROD_08", "014_SAN_08", "014_ROD_09", "014_SAN_09"}, 8, 2, false},
        {0, 8, 2, 1, false, {"014_ROD_10", "014_SAN_10"}, 7, 2, true},
        {0, 9, 2, 1, false, {}, 9, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Fremder " << c.stranger << " Stufe " << c.stage << "/" << c.strangerStage
                                        << " Kanal " << c.request << " Gegenstand " << c.holdsItem);
        ASSERT_TRUE(pub.start(14, 1013,
                                {{flagStrangerInPub, c.stranger},
                                 {flagSanchoTalkStage, c.stage},
                                 {flagSanchoStrangerTalk, c.strangerStage},
                                 {flagKanalRequest, c.request},
                                 {flagSanchoGreeting, 0}},
                                c.holdsItem ? std::vector<int>{13} : std::vector<int>{}));
        bool inputDuringTalk = false;
        // Collected over all frames, since input that came on for a single frame between two lines
        // would let the player break into the talk.
        pub.onFrame = [&](int) { inputDuringTalk = inputDuringTalk || (pub.busy() && h.inputOn()); };
        ASSERT_TRUE(pub.click("S0014_Sancho"));
        EXPECT_EQ(pub.lines, c.lines);
        EXPECT_EQ(h.flag(flagSanchoTalkStage), c.newStage);
        EXPECT_EQ(h.flag(flagSanchoStrangerTalk), c.newStrangerStage);
        EXPECT_EQ(h.inventory() == std::vector<int>{13}, c.holdsAfter);
        EXPECT_FALSE(inputDuringTalk);
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST_F(Loc02, TheCanalItemIsGivenHandedBackAndGivenAgain) {
    ASSERT_TRUE(pub.start(14, 1013,
                            {{flagSanchoTalkStage, 8}, {flagSanchoStrangerTalk, 2}, {flagSanchoGreeting, 0}}));
    ASSERT_TRUE(pub.click("S0014_Sancho"));
    EXPECT_EQ(h.inventory(), std::vector<int>{13});
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 7);

    // A click on an item does not go through Pub::click, so the lines of the last talk are removed
    // by hand.
    pub.lines.clear();
    ASSERT_TRUE(h.clickItem(13));
    ASSERT_TRUE(pub.settle());
    EXPECT_EQ(pub.lines, (Lines{"014_ROD_17", "014_SAN_17"}));
    EXPECT_TRUE(h.inventory().empty());
    // Handing the item back leaves the stage at 7. With empty hands the next talk therefore goes
    // from 7 to 8, and the one after that gives the item again and returns to 7.
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 7);

    ASSERT_TRUE(pub.click("S0014_Sancho"));
    EXPECT_EQ(pub.lines.front(), "014_ROD_08");
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 8);
    ASSERT_TRUE(pub.click("S0014_Sancho"));
    EXPECT_EQ(h.inventory(), std::vector<int>{13});
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 7);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc02Alone, WithoutItsPictureTheCanalItemIsGivenAtTheNextTalk) {
    Pub pub;
    LocationHarness& h = pub.h;
    // An empty file takes the place of the item's picture. It has to be there before the start and
    // would stay for later cases, hence a harness of its own.
    h.host.files.add("Item013.A16", std::vector<uint8_t>{});
    ASSERT_TRUE(pub.start(14, 1013,
                            {{flagSanchoTalkStage, 8}, {flagSanchoStrangerTalk, 2}, {flagSanchoGreeting, 0}}));
    ASSERT_TRUE(pub.click("S0014_Sancho"));
    EXPECT_TRUE(h.inventory().empty());
    // The stage falls from 8 to 7 though nothing was handed over. As the item is not held, the
    // next talk moves to 8 again, so the landlord can still offer it.
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 7);
    EXPECT_TRUE(h.inputOn());
    ASSERT_TRUE(pub.click("S0014_Sancho"));
    EXPECT_EQ(h.flag(flagSanchoTalkStage), 8);
}

TEST_F(Loc02, EarPulls) {
    struct Case {
        int pulls;
        Lines lines;
        int after;
    } cases[] = {
        {1, {"014_ROD_14", "014_SAN_14", "014_ROD_15"}, 2},
        {2, {"014_ROD_14", "014_SAN_14", "014_ROD_15"}, 3},
        {3, {"014_SAN_16"}, 3},
        {4, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulls);
        ASSERT_TRUE(pub.start(14, 1013, {{flagSanchoEarPulls, c.pulls}, {flagSanchoGreeting, 0}}));
        bool longPull = false;
        AnimLayer* counter = pub.anim("S0014_SanAnim");
        ASSERT_NE(counter, nullptr);
        // Frames 126 to 147 are passed in a long pull only, so having seen one of them tells the
        // two kinds apart. The layer pointer stays good because the case remains at the counter.
        pub.onFrame = [&](int) { longPull = longPull || (counter->frame > 125 && counter->frame < 148); };
        ASSERT_TRUE(pub.click("S0014_SanchosOhr"));
        EXPECT_EQ(pub.lines, c.lines);
        EXPECT_EQ(h.flag(flagSanchoEarPulls), c.after);
        // Only the long pull runs through the frames between the short one and the talk.
        EXPECT_EQ(longPull, c.pulls <= 2);
        EXPECT_TRUE(h.inputOn());
    }
}

// --- The guests ---

TEST_F(Loc02, GuestsTalkByTheirStage) {
    const Lines stage1{"013_ROD_05", "013_GA1_01", "013_GA2_01", "013_ROD_06", "013_GA1_02"};
    const Lines stage2{"013_ROD_07", "013_GA1_03", "013_GA1_04", "013_GA1_05", "013_GA2_02"};
    const Lines remark{"remark"};
    // The word remark stands for any one of four random lines. Before the ship is seen the guests
    // give just those and go on drinking; after it, stages 1 and 2 are real talks, and drinking
    // sets in again once stage 2 has moved on to 3. Stage 4 is silent.
    struct Case {
        int shipSeen, stage;
        Lines lines;
        int after;
        bool drinksBefore, drinksAfter;
    } cases[] = {
        {0, 1, remark, 1, true, true},   {0, 2, remark, 2, true, true},   {1, 1, stage1, 2, false, false},
        {1, 2, stage2, 3, false, true},  {1, 3, remark, 3, true, true},   {1, 4, {}, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Schiff " << c.shipSeen << " Stufe " << c.stage);
        ASSERT_TRUE(pub.start(1013, 13, {{flagPirateShipSeen, c.shipSeen}, {flagGuestsTalkStage, c.stage}}));
        AnimLayer* guest = pub.anim("S1013_Gast1");
        ASSERT_NE(guest, nullptr);
        bool drank = false;
        // From frame 38 on the layer shows the drink, so reaching it once in the time watched is
        // enough.
        pub.onFrame = [&](int) { drank = drank || guest->frame >= 38; };
        // Two and a half seconds: the first drink comes within two.
        pub.idle(125);
        EXPECT_EQ(drank, c.drinksBefore);

        ASSERT_TRUE(pub.click("S1013_Gast2"));
        EXPECT_EQ(h.flag(flagGuestsTalkStage), c.after);
        EXPECT_EQ(pub.hero()->footX, 310);
        EXPECT_EQ(pub.hero()->footY, 258);
        // Cleared after the talk, so that the second wait of three and a half seconds is judged by
        // itself. The hook is still in place and writes to the same variable.
        drank = false;
        pub.idle(175);
        EXPECT_EQ(drank, c.drinksAfter);
        if (c.lines == remark) {
            ASSERT_EQ(pub.lines.size(), 1u);
            // The keys have the same length and differ in the last digit, so comparing them as
            // text gives the range 01 to 04.
            EXPECT_TRUE(pub.lines[0] >= "013_ROD_01" && pub.lines[0] <= "013_ROD_04") << pub.lines[0];
        } else {
            EXPECT_EQ(pub.lines, c.lines);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The count is of frames shown since it was set: from 38 to 58 is the
// twentieth frame from 38 on, frame 57, and the glass five frames later.
TEST_F(Loc02, TheGuestGulpsAndSetsTheGlassDown) {
    ASSERT_TRUE(pub.start(1013, 13));
    AnimLayer* guest = pub.anim("S1013_Gast1");
    ASSERT_NE(guest, nullptr);
    pub.trackEvents(guest);
    // Waits for the later of the two events; by then the earlier one must have been recorded too.
    ASSERT_TRUE(h.runUntil([&] { return pub.frameAt(16) >= 0; }, 600));
    EXPECT_EQ(pub.frameAt(15), 57);
    EXPECT_EQ(pub.frameAt(16), 62);
}

// --- The stranger's table ---

void fourTalksAndTheFight(Pub& pub) {
    LocationHarness& h = pub.h;
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}}));
    const Lines talks[] = {{"015_ROD_02", "015_FRE_02"}, {"015_ROD_03", "015_FRE_03"}, {"015_ROD_04", "015_FRE_04"}};
    // The stage counts from 1 and the array from 0. The talk at stage 2, for instance, gives
    // talks[1] and leaves the flag at 3.
    for (int stage = 1; stage <= 3; ++stage) {
        ASSERT_TRUE(pub.click("S0015_Fremder"));
        EXPECT_EQ(pub.lines, talks[stage - 1]);
        EXPECT_EQ(h.flag(flagStrangerTalkStage), stage + 1);
    }
    pub.lines.clear();
    ASSERT_TRUE(h.clickArea("S0015_Fremder"));
    // The fourth talk ends in the change to the bridge, so the wait is for that exit and not for
    // the table to settle.
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(3, 12); }));
    EXPECT_EQ(pub.lines, (Lines{"015_ROD_05", "015_FRE_05", "015_ROD_06", "015_FRE_06", "015_ST1_01"}));
    EXPECT_EQ(pub.films, (std::vector<std::string>{"S0015_FrePack", "S0015_Piraten", "S0015_RodWunder"}));
    EXPECT_EQ(h.flag(flagStrangerInPub), 0);
    EXPECT_EQ(h.flag(flagStrangerTalkStage), 5);
    EXPECT_EQ(h.flag(flagBridgeGuardsGone), 1);
    EXPECT_EQ(h.inventory(), std::vector<int>{1});
    EXPECT_TRUE(pub.switchedTo(3, 12, 15));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST_F(Loc02, FourTalksWithTheStrangerEndInTheFight) { fourTalksAndTheFight(pub); }

TEST(Loc02Alone, FourTalksWithTheStrangerEndInTheFightWithSound) {
    Pub pub(HarnessSound::Mixer);
    fourTalksAndTheFight(pub);
}

// Without the stranger's drink and his grab the table still leads to the fight
// and the fight still ends on the bridge; what is missing is reported.
TEST(Loc02Alone, MissingFilmsAreSkipped) {
    test::LocationManifest manifest = test::loc02Manifest();
    // Works on this case's own copy of the manifest. Taking out the entry means that the film's
    // file is not written, so the game meets a real gap in its data.
    std::erase_if(manifest.films, [](const test::StandinFilm& f) { return f.key == "S0015_FrePack"; });
    for (test::StandinScene& scene : manifest.scenes)
        std::erase_if(scene.layers, [](const test::StandinLayer& l) { return l.key == "S0015_FreDrink"; });
    LocationHarness h(manifest);
    // Stage 4 is where the three earlier talks would have led, so the first click goes straight to
    // the fight.
    ASSERT_TRUE(h.startGame(kPub, 15, 2013, {{flagStrangerInPub, 1}, {flagStrangerTalkStage, 4}}));
    ASSERT_TRUE(h.clickArea("S0015_Fremder"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(3, 12); }));
    EXPECT_EQ(h.flag(flagStrangerTalkStage), 5);
    EXPECT_EQ(h.inventory(), std::vector<int>{1});
    // Layers are reported by key and films by file name, which is why the two expected texts are
    // built differently.
    const std::vector<std::string> missing = h.missingKeys();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Ebene S0015_FreDrink"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Datei LOC02/S0015_FREPACK.AVI"), missing.end());
}

TEST(Loc02Alone, QuitDuringTheFightStillEndsOnTheBridge) {
    Pub pub;
    LocationHarness& h = pub.h;
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}, {flagStrangerTalkStage, 4}}));
    // Asks to quit as soon as the first film of the fight has been recorded, thus in the middle of
    // the script.
    pub.onFrame = [&](int) {
        if (!pub.films.empty()) h.quit();
    };
    ASSERT_TRUE(h.clickArea("S0015_Fremder"));
    // The result is not asserted, because a quit may end the run before the condition is looked at
    // again. The lines below check what the script had to finish in spite of it: flags, stage,
    // item and exit.
    h.runUntil([&] { return h.exitReached(3, 12); }, 100);
    EXPECT_TRUE(h.exitReached(3, 12));
    EXPECT_EQ(h.flag(flagStrangerInPub), 0);
    EXPECT_EQ(h.flag(flagStrangerTalkStage), 5);
    EXPECT_EQ(h.flag(flagBridgeGuardsGone), 1);
    EXPECT_EQ(h.inventory(), std::vector<int>{1});
}

TEST_F(Loc02, TalkingAtStageFiveDoesNothing) {
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}, {flagStrangerTalkStage, 5}}));
    ASSERT_TRUE(pub.click("S0015_Fremder"));
    EXPECT_TRUE(pub.lines.empty());
    EXPECT_EQ(pub.h.flag(flagStrangerTalkStage), 5);
    EXPECT_TRUE(pub.h.inputOn());
}

// The count starts at 1, so the second poke already closes the chest.
TEST_F(Loc02, PokesCloseTheChestAtThree) {
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}}));
    for (int poke = 1; poke <= 2; ++poke) {
        ASSERT_TRUE(pub.click("S0015_FremderBrust"));
        // The same film is expected at both pokes. It shows up the second time because click() has
        // emptied the list.
        EXPECT_EQ(pub.films, std::vector<std::string>{"S0015_FreNeck"});
        EXPECT_EQ(h.flag(flagStrangerPokes), poke + 1);
        EXPECT_EQ(pub.active("S0015_FremderBrust"), poke < 2);
        EXPECT_TRUE(h.inputOn());
    }
    // Entering the scene with the count already at 3 must close the chest as well, or leaving and
    // coming back would open it again.
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}, {flagStrangerPokes, 3}}));
    ASSERT_TRUE(pub.settle());
    EXPECT_FALSE(pub.active("S0015_FremderBrust"));
    EXPECT_TRUE(pub.active("S0015_Fremder"));
}

TEST_F(Loc02, TheBeerTwiceThenNoMore) {
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}}));
    ASSERT_TRUE(pub.click("S0015_Bier"));
    EXPECT_EQ(pub.films, std::vector<std::string>{"S0015_FreBum"});
    EXPECT_EQ(h.flag(flagStrangerBeer), 2);
    EXPECT_TRUE(pub.active("S0015_Bier"));
    ASSERT_TRUE(pub.click("S0015_Bier"));
    EXPECT_EQ(pub.films, std::vector<std::string>{"S0015_FreMesser"});
    EXPECT_EQ(h.flag(flagStrangerBeer), 3);
    EXPECT_FALSE(pub.active("S0015_Bier"));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST_F(Loc02, TheDrinkTickDrinksOrIdles) {
    // A draw of 1 makes him drink, also with the beer count at 3, and the draws 2 and 4 let him
    // idle. The beer count decides only whether the glass can be clicked once the drink is over.
    struct Case {
        int draw, beer;
        bool drinks;
    } cases[] = {{1, 1, true}, {1, 3, true}, {2, 1, false}, {4, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Zug " << c.draw << " Bier " << c.beer);
        ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}, {flagStrangerBeer, c.beer}}));
        AnimLayer* drink = pub.anim("S0015_FreDrink");
        ASSERT_NE(drink, nullptr);
        // The seed belongs to the running game, so it is set after the start. No settle() comes
        // before it or after it, as the frames passing there could use up the draw.
        pub.nextRandom(1, 4, c.draw);
        pub.trackEvents(drink);
        bool beerDuringDrink = false;
        pub.onFrame = [&](int) {
            if (drink->playing && drink->frame >= 0 && drink->frame < 30) beerDuringDrink |= pub.active("S0015_Bier");
        };
        ASSERT_TRUE(h.runUntil([&] { return drink->playing; }, 150));
        const int first = drink->frame;
        ASSERT_TRUE(h.runUntil([&] { return !drink->playing; }, 600));
        // A drink stops at frame 50, while an idle run goes on to 70, the last of the layer's 71
        // frames.
        EXPECT_EQ(drink->frame, c.drinks ? 50 : 70);
        EXPECT_LE(first, c.drinks ? 1 : 51);
        // A few more frames let the script that waited for the layer's end open the beer area
        // again.
        pub.idle(5);
        if (c.drinks) {
            EXPECT_FALSE(beerDuringDrink);
            // Counted from the drink's first frame, 0: the 31st shown is frame 30.
            EXPECT_EQ(pub.frameAt(45), 30);
            EXPECT_EQ(pub.frameAt(46), 40);
            EXPECT_EQ(pub.frameAt(47), 44);
        } else {
            EXPECT_EQ(pub.frameAt(45), -1);
        }
        EXPECT_EQ(pub.active("S0015_Bier"), c.beer <= 2);
    }
}

TEST_F(Loc02, ATalkDuringADrinkWaitsForItsEnd) {
    ASSERT_TRUE(pub.start(15, 2013, {{flagStrangerInPub, 1}}));
    AnimLayer* drink = pub.anim("S0015_FreDrink");
    ASSERT_NE(drink, nullptr);
    pub.nextRandom(1, 4, 1);
    ASSERT_TRUE(h.runUntil([&] { return drink->playing; }, 150));
    int frameAtFirstLine = -1;
    bool inputWhileDrinking = false;
    pub.onFrame = [&](int) {
        if (drink->playing && pub.busy()) inputWhileDrinking |= h.inputOn();
        // Noted once, at the first line. The value 1000 lies beyond the layer's 71 frames and
        // means that the drink was no longer playing.
        if (frameAtFirstLine < 0 && !pub.lines.empty()) frameAtFirstLine = drink->playing ? drink->frame : 1000;
    };
    h.clickAt(h.layout.clickPoints.at("S0015_Fremder").x, h.layout.clickPoints.at("S0015_Fremder").y);
    // The click's script runs, waits and all, inside the next pass.
    ASSERT_TRUE(h.runUntil([&] { return pub.lines.size() == 2 && !pub.busy() && h.inputOn(); }));
    EXPECT_FALSE(inputWhileDrinking);
    EXPECT_EQ(frameAtFirstLine, 1000) << "die erste Zeile kam, als der Trunk noch lief";
    EXPECT_EQ(pub.lines, (Lines{"015_ROD_02", "015_FRE_02"}));
    EXPECT_TRUE(h.inputOn());
}

// --- Cut short, visited often ---

TEST(Loc02Alone, AnExitDuringTheGuestsTalkLeavesAfterIt) {
    Pub pub(HarnessSound::Mixer);
    LocationHarness& h = pub.h;
    ASSERT_TRUE(pub.start(1013, 13, {{flagPirateShipSeen, 1}, {flagGuestsTalkStage, 2}}));
    const test::ClickPoint exit = h.layout.clickPoints.at("S1013_To0013");
    // In the pause after the third line: while a line plays, a click only ends it.
    bool clicked = false;
    pub.onFrame = [&](int) {
        // The third line is 013_GA1_04. With the click event switched off no line is listening for
        // a click, so this one reaches the exit instead of cutting a line short.
        if (!clicked && pub.lines.size() == 3 && !h.host.globals.clickEvent.enabled) {
            clicked = true;
            h.clickAt(exit.x, exit.y);
        }
    };
    ASSERT_TRUE(h.clickArea("S1013_Gast1"));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 13; }));
    EXPECT_TRUE(clicked);
    // The last two lines still come and the stage still moves from 2 to 3 before the room changes:
    // the exit waits for the talk and does not break it off.
    EXPECT_EQ(pub.lines.size(), 5u);
    EXPECT_EQ(pub.lines.back(), "013_GA2_02");
    EXPECT_EQ(h.flag(flagGuestsTalkStage), 3);
    EXPECT_EQ(h.origin(), 1013);
}

TEST(Loc02Alone, VisitsOfTheTaproomLeaveNoSoundBehind) {
    Pub pub(HarnessSound::Mixer);
    LocationHarness& h = pub.h;
    // Counts the occupied slots of the audio manager, so a sound that a room failed to give back
    // would raise the number at each visit.
    auto liveSounds = [&] {
        const auto& slots = h.host.globals.audio->slots;
        return std::count_if(slots.begin(), slots.end(), [](const AudioBuffer* s) { return s != nullptr; });
    };
    // Starting as if from the taproom makes the first entry like the later ones, so that the
    // counts can be compared. The first is taken before any visit and is the measure for the other
    // two.
    ASSERT_TRUE(pub.start(13, 1013));
    std::vector<long> inEntrance;
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_TRUE(pub.settle());
        inEntrance.push_back(liveSounds());
        ASSERT_TRUE(h.clickArea("S0013_To1013"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 1013 && h.inputOn(); }));
        ASSERT_TRUE(h.clickArea("S1013_To0013"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 13; }));
        pub.idle(5);  // the retired location is deleted
    }
    EXPECT_EQ(inEntrance[1], inEntrance[0]);
    EXPECT_EQ(inEntrance[2], inEntrance[0]);
}

// --- The real program ---

TEST(Loc02Alone, TheProgramWalksFromTheEntranceToTheCounter) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc02Manifest(), folder.path());
    const auto dump = folder / "counter.ppm";
    const test::ClickPoint door = layout.clickPoints.at("S0013_To1013");
    const test::ClickPoint landlord = layout.clickPoints.at("S1013_San");
    std::vector<std::string> args = {"--game", "2", "13", "12", "--fixed-step", "5", "--frames", "6000", "--dump",
                                     pathToUtf8(dump)};
    auto clickAt = [&](int frame, test::ClickPoint p) {
        args.push_back("--click-at");
        for (const int v : {frame, p.x, p.y}) args.push_back(std::to_string(v));
    };
    // The walks take seconds; the landlord is clicked again and again until
    // the counter comes (in the entrance his cell is the taproom's door).
    clickAt(10, door);
    // Clicks at frames 160, 310 and so on up to 5860, 39 in all. The times need not match the
    // walk: one click that falls in the taproom while input is on is enough.
    for (int frame = 160; frame < 6000; frame += 150) clickAt(frame, landlord);
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        {.env = {}, .terminateOn = "Schauplatz 2 / Szene 14\n"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* shown : {"Schauplatz 2 / Szene 13\n", "Schauplatz 2 / Szene 1013\n", "Schauplatz 2 / Szene 14\n"})
        EXPECT_NE(result.err.find(shown), std::string::npos) << shown << result.err;
    // The clicks meant for the landlord must not lead into the stranger's room by mistake on the
    // way.
    EXPECT_EQ(result.err.find("Schauplatz 2 / Szene 2013\n"), std::string::npos) << result.err;

    // A dump that cannot be read becomes an empty list and fails the size check, before any pixel
    // is looked up.
    const auto bytes = readFile(dump).value_or(std::vector<uint8_t>{});
    // The header is "P6", "640 480" and "255", each closed by a line break: 3 + 8 + 4 = 15 bytes.
    // With three bytes for each pixel the file must have 921615 in all.
    constexpr size_t kHeader = 15;
    ASSERT_EQ(bytes.size(), kHeader + 640 * 480 * 3);
    auto pixel = [&](test::ClickPoint p) {
        // Rows follow one another from the top. The point x 10, y 2 is pixel 1290, so its red byte
        // lies 3870 behind the header, at 3885.
        const uint8_t* at = &bytes[kHeader + (size_t(p.y) * 640 + size_t(p.x)) * 3];
        return test::Rgb{at[0], at[1], at[2]};
    };
    auto same565 = [](test::Rgb a, test::Rgb b) {
        // Compares what is left of a colour in 16 bits, five for red and blue and six for green.
        // Red 248 and red 255 both become 31 and count as equal, so the rounding on the way to the
        // dump does no harm.
        return a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3;
    };
    const test::Rgb counter = pixel(layout.clickPoints.at("S0014_SanAnim"));
    EXPECT_TRUE(same565(counter, test::rgbOf565(layout.colours.at("S0014_SanAnim"))) ||
                same565(counter, test::rgbOf565(test::kStandinBackground)));
    // Where the taproom had its second guest the counter has only an area.
    EXPECT_TRUE(same565(pixel(layout.clickPoints.at("S1013_Gast2")), test::rgbOf565(test::kStandinBackground)));
}

}  // namespace
}  // namespace qzt::loc02_test
