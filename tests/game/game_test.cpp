/*
 * Checks the event and wait machinery that location scripts rest on. A wait takes a slot, its
 * event number goes to a walk or a timer, and wait pumps frames until the slot is marked done or
 * something aborts it. Some tests build a location directly and set slots or fire events by hand;
 * others go through request and run, so that handlers are called from the frame loop and waits can
 * nest. Expected times come from the host's fake clock, and debug output on stderr tells how a
 * wait ended.
 */
#include "game/game.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "kit/fake_host.h"
#include "kit/scripted_location.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qzt::game_test {
namespace {

using test::FakeHost;
using test::kStartEvent;
using test::ScriptedLocation;

// Builds a location without going through a request, so the test fires events itself and decides
// when the object is destroyed.
std::unique_ptr<ScriptedLocation> makeLocation(FakeHost& h, int location = 10, int scene = 38) {
    return std::make_unique<ScriptedLocation>(h.ctx, location, scene, 0, nullptr);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Five completion numbers and the forward number make six handlers. A second location takes over
// the same entries, so the count stays at six, and the destructor of the first must leave entries
// with another owner alone; otherwise its successor would receive no more events.
TEST(Game, BindsItsNumbersAndErasesOnlyItsOwn) {
    FakeHost h;
    // Set before construction, because the location takes its first seed from the clock.
    h.clock.ms = 1234;
    auto first = makeLocation(h);
    EXPECT_EQ(h.globals.eventVariant, 1);
    EXPECT_EQ(first->seed, 1234);
    EXPECT_FALSE(h.globals.eventProc);
    ASSERT_EQ(h.globals.handlers.size(), 6u);
    for (auto& [number, entry] : h.globals.handlers) EXPECT_EQ(entry.owner, first.get()) << number;

    // The next location binds the same numbers before the retired one goes.
    auto second = makeLocation(h, 20);
    first.reset();
    ASSERT_EQ(h.globals.handlers.size(), 6u);
    for (int number : Game::kWaitDone) EXPECT_EQ(h.globals.handlers[number].owner, second.get());
    EXPECT_EQ(h.globals.handlers[kForwardEvent].owner, second.get());
    second.reset();
    EXPECT_TRUE(h.globals.handlers.empty());
}

// A completion changes a slot that is waiting: kWalkReplaced makes it aborted, an arrival or a due
// timer makes it done. Free, aborted and done slots keep their state, so a late completion cannot
// undo an abort.
TEST(Game, CompletionOfASlot) {
    struct Case {
        const char* what;
        int before;
        int reason;
        int after;
    } cases[] = {
        {"a walk arrives", kSlotWaiting, kWalkDone, kSlotDone},
        {"a walk is superseded", kSlotWaiting, kWalkReplaced, kSlotAborted},
        {"a timer", kSlotWaiting, kTimerDue, kSlotDone},
        {"nobody waits", kSlotFree, kWalkDone, kSlotFree},
        {"already aborted", kSlotAborted, kWalkDone, kSlotAborted},
        {"already done", kSlotDone, kWalkReplaced, kSlotDone},
    };
    for (const Case& c : cases) {
        FakeHost h;
        auto game = makeLocation(h);
        game->waits[3] = c.before;
        Event completion;
        completion.bind(Game::kWaitDone[3]);
        completion.mark(h.globals, c.reason);
        fireEvent(h.globals, completion, c.reason);
        EXPECT_EQ(game->waits[3], c.after) << c.what;
        EXPECT_EQ(completion.number, 0) << c.what;

        // Used up: firing it again reaches no slot.
        game->waits[3] = kSlotWaiting;
        // Enabled and marked again, so that the number, set back to 0 by the first firing, is what
        // keeps the event from the slot.
        completion.enabled = true;
        completion.mark(h.globals, kWalkDone);
        fireEvent(h.globals, completion, kWalkDone);
        EXPECT_EQ(game->waits[3], kSlotWaiting) << c.what;
    }
}

TEST(Game, WaitsThatEndWithoutALoop) {
    FakeHost h;
    h.globals.debug = true;
    int pumps = 0;
    h.ctx.pumpEvents = [&] {
        ++pumps;
        return kPumpIdle;
    };
    auto game = makeLocation(h);

    // The completion came while the action was being started.
    Event completion;
    // beginWait comes before the action and hands out the number its completion will carry. As the
    // event fires before wait is entered, the slot is already done, and wait returns true and
    // frees it without a pump.
    completion.bind(game->beginWait());
    completion.mark(h.globals, kWalkDone);
    fireEvent(h.globals, completion, kWalkDone);
    EXPECT_TRUE(game->wait());
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(game->waits[0], kSlotFree);

    // A sixth wait gets no number and gives up at once, aborting slot 0.
    for (int i = 0; i < kWaitSlots; ++i) EXPECT_EQ(game->beginWait(), Game::kWaitDone[i]);
    EXPECT_EQ(game->beginWait(), 0);
    EXPECT_EQ(game->waitIndex, kWaitSlots);
    EXPECT_FALSE(game->wait());
    EXPECT_EQ(pumps, 0);
    EXPECT_EQ(game->waits[0], kSlotAborted);
    EXPECT_EQ(game->waits[1], kSlotWaiting);

    // Without a pump every wait ends as if the game quit.
    for (int& state : game->waits) state = kSlotFree;
    h.ctx.pumpEvents = nullptr;
    game->beginWait();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game->wait());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[debug] Wartestelle 0 beendet: Quit\n");
    EXPECT_EQ(game->waits[0], kSlotFree);
}

// Starting the inner wait aborts the outer one, but the outer call cannot return before the
// handler nested in its frame loop does. Both therefore end at 140 + 100 = 240, the inner one
// first. Left alone, the outer wait would have lasted until 1040.
TEST(GameWait, InnerWaitCompletesAndAbortsTheOuterOne) {
    FakeHost h;
    h.globals.debug = true;
    std::vector<std::string> log;
    auto note = [&](const char* what, bool result) {
        log.push_back(std::string(what) + (result ? " true at " : " false at ") + std::to_string(h.clock.ms));
    };
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type == kStartEvent) {
            g.post(2, 100);
            note("outer", g.waitMs(1000));
        } else if (type == 2) {
            note("inner", g.waitMs(100));
        }
    };
    h.request(10, 38);
    testing::internal::CaptureStderr();
    h.run(60);
    const std::string err = testing::internal::GetCapturedStderr();
    // Started at 20 ms, the first event at 40, the second at 140.
    EXPECT_EQ(log, (std::vector<std::string>{"inner true at 240", "outer false at 240"}));
    EXPECT_TRUE(contains(err, "[debug] Wartestelle 0 abgebrochen (Schauplatz 10)\n")) << err;
    EXPECT_GE(h.maxDepth, 3);
}

// Each row disturbs the outer wait in a different way. Quit is reported as an end, the other three
// as an abort, and only the location change leaves a different location running.
TEST(GameWait, AbortRules) {
    struct Case {
        const char* what;
        bool walk;  // the outer wait waits for a walk of the hero, else for a timer
        std::function<void(FakeHost&)> intervene;  // inside the outer wait, at frame 3
        const char* line;
        int runningAfter;
    } cases[] = {
        {"a newer wait", false, [](FakeHost& h) { h.running()->post(2, 0); },
         "Wartestelle 0 abgebrochen (Schauplatz 10)", 10},
        {"a location change", false, [](FakeHost& h) { h.running()->post(3, 0); },
         "Wartestelle 0 abgebrochen (Schauplatz 10)", 20},
        {"quit", false, [](FakeHost& h) { h.quit = true; }, "Wartestelle 0 beendet: Quit", 10},
        {"a superseded walk", true, [](FakeHost& h) { h.running()->hero->walkToClick(400, 200); },
         "Wartestelle 0 abgebrochen (Schauplatz 10)", 10},
    };
    for (const Case& c : cases) {
        FakeHost h;
        h.globals.debug = true;
        if (c.walk) {
            ASSERT_TRUE(h.addHero(320, 100));
        }
        // The result is stored as 0 or 1, so -1 stands for a script that never got past its wait.
        int outerResult = -1;
        uint32_t outerEnd = 0;
        h.locations[10] = [&](ScriptedLocation& g, int type) {
            if (type == kStartEvent) {
                if (c.walk) {
                    // The walk reports to the number from beginWait. The click in the last row
                    // starts a new walk for the same hero; the old one then completes as replaced,
                    // which aborts the slot.
                    g.hero->walkTo(320, 300, g.beginWait(), -1);
                    outerResult = g.wait();
                } else {
                    outerResult = g.waitMs(1000);
                }
                outerEnd = h.clock.ms;
            } else if (type == 2) {
                g.waitMs(40);
            } else if (type == 3) {
                EXPECT_TRUE(g.changeScene(39, 20));
            }
        };
        h.locations[20] = nullptr;
        h.onFrame = [&](int frame) {
            if (frame == 3) c.intervene(h);
        };
        h.request(10, 38);
        testing::internal::CaptureStderr();
        h.run(60);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(outerResult, 0) << c.what;
        // A timer started at 40 ms would run out at 1040, so an earlier end shows that the wait
        // was cut short.
        EXPECT_LT(outerEnd, 1000u) << c.what;
        EXPECT_TRUE(contains(err, std::string("[debug] ") + c.line + "\n")) << c.what << "\n" << err;
        EXPECT_TRUE(h.carriedOut.empty()) << c.what;
        ASSERT_TRUE(h.ctx.game) << c.what;
        EXPECT_EQ(h.ctx.game->location, c.runningAfter) << c.what;
    }
}

// The request is filled in at once in both runs. If a wait is in progress, it is aborted, the
// request is marked as deferred and the call returns true; with free slots it returns false and
// nothing is deferred.
TEST(Game, ChangeSceneDefersOnlyWhenItAbortsAWait) {
    for (bool waiting : {false, true}) {
        FakeHost h;
        h.ctx.request.location = 10;
        auto game = makeLocation(h, 10, 38);
        if (waiting) game->beginWait();
        EXPECT_EQ(game->changeScene(39, 11), waiting);
        const LocationRequest& r = h.ctx.request;
        EXPECT_EQ(r.deferred, waiting);
        EXPECT_TRUE(r.pending);
        EXPECT_EQ(r.location, 11);
        EXPECT_EQ(r.scene, 39);
        // from and prevLocation describe the place being left, scene 38 in location 10.
        EXPECT_EQ(r.from, 38);
        EXPECT_EQ(r.prevLocation, 10);
        EXPECT_EQ(game->waits[0], waiting ? kSlotAborted : kSlotFree);
    }
}

// Both timers count from the start event at 40 ms. The tick due at 90 falls inside the delay and
// is still counted, so a waiting script does not hold up other timers.
TEST(Game, DelayAndTimers) {
    FakeHost h;
    uint32_t delayEnd = 0;
    int ticks = 0;
    Event repeating;
    h.locations[10] = [&](ScriptedLocation& g, int type) {
        if (type == kStartEvent) {
            g.setTimerHandler(repeating, 50, 1, 7);
            g.delay(100);
            delayEnd = h.clock.ms;
        } else if (type == 7) {
            ++ticks;
        }
    };
    h.request(10, 38);
    h.run(13);
    EXPECT_EQ(delayEnd, 140u);
    EXPECT_EQ(ticks, 4);  // due at 90, 140, 190 and 240
    // The delay's own timer left its slot; the start cue and the repeating timer keep theirs.
    int taken = 0;
    for (Event* slot : h.globals.timerSlots) taken += slot != nullptr;
    EXPECT_EQ(taken, 2);
}

// With all ten timer slots taken the timer pass never fires a delay's timer;
// the delay still ends on time, and says once why it runs without a slot.
TEST(Game, DelayEndsOnTimeWhenEveryTimerSlotIsTaken) {
    // The start cue holds one slot. Eight more make nine, which leaves the tenth for the delay,
    // and nothing is printed; nine more fill all ten.
    struct Case {
        int taken;  // slots the script fills besides the start cue's
        const char* printed;
    } cases[] = {
        {8, ""},
        {9, "Zeitgeber: alle zehn Plätze belegt, Wartezeit 100 ms läuft ohne Platz\n"},
    };
    for (const Case& c : cases) {
        FakeHost h;
        h.frameLimit = 100;  // a delay that never ends unwinds by quit
        std::vector<std::unique_ptr<Event>> others;
        std::vector<uint32_t> ends;
        h.locations[10] = [&](ScriptedLocation& g, int type) {
            if (type != kStartEvent) return;
            for (int i = 0; i < c.taken; ++i) {
                // The timer slots hold pointers to events, so each event gets its own allocation
                // and keeps its address when the vector grows.
                others.push_back(std::make_unique<Event>());
                // An hour lies far beyond the frames run here, so none of these timers falls due
                // and gives its slot back.
                g.setTimerHandler(*others.back(), 3600000, 0, 7);
            }
            // Two delays in a row show that the message is printed once and not per delay, and
            // that the second starts where the first ended.
            for (int i = 0; i < 2; ++i) {
                g.delay(100);
                ends.push_back(h.clock.ms);
            }
        };
        testing::internal::CaptureStderr();
        h.request(10, 38);
        h.run(50);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.taken;
        EXPECT_EQ(ends, (std::vector<uint32_t>{140, 240})) << c.taken;
        EXPECT_FALSE(h.quit) << c.taken;
    }
}

// The location passes the reason of a forward event on as the type, so the script sees 77 just
// like an event of its own.
TEST(Game, ForwardEventReachesTheProcedure) {
    FakeHost h;
    std::vector<int> types;
    h.locations[10] = [&](ScriptedLocation&, int type) { types.push_back(type); };
    h.request(10, 38);
    h.run(2);
    ASSERT_EQ(types, std::vector<int>{kStartEvent});

    // The inventory raises it with the item's own number as the reason.
    Event use;
    use.bind(kForwardEvent);
    use.mark(h.globals, 77);
    fireEvent(h.globals, use, 77);
    EXPECT_EQ(types, (std::vector<int>{kStartEvent, 77}));

    // With no procedure set the event is dropped, and the list stays at two entries.
    h.globals.eventProc = nullptr;
    use.mark(h.globals, 78);
    fireEvent(h.globals, use, 78);
    EXPECT_EQ(types.size(), 2u);
}

// Each slot that is not free ends as aborted. That includes slot 1, which is already done but
// whose wait has not been collected; slot 2 was never taken and stays free.
TEST(Game, ShutdownRunsOnceAndAbortsBusySlots) {
    FakeHost h;
    int pumps = 0;
    h.ctx.pumpEvents = [&] {
        ++pumps;
        return kPumpIdle;
    };
    auto game = makeLocation(h);
    game->setEventProc(&ScriptedLocation::onEvent);
    std::string name = "Tür";
    Rect rect{10, 10, 50, 50};
    h.scene.addArea(&name, &rect, 0);
    h.scene.locationActive = true;
    game->beginWait();
    game->beginWait();
    game->waits[1] = kSlotDone;

    game->shutdown();
    EXPECT_EQ(game->destroyed, 1);
    EXPECT_EQ(game->waits[0], kSlotAborted);
    EXPECT_EQ(game->waits[1], kSlotAborted);
    EXPECT_EQ(game->waits[2], kSlotFree);
    // The pump does nothing but count, so six is the number of rounds shutdown makes by itself.
    // The same figure after the second call and the destructor shows that neither repeats the
    // work.
    EXPECT_EQ(pumps, 6);
    EXPECT_EQ(h.globals.eventVariant, 0);
    EXPECT_FALSE(h.globals.eventProc);
    EXPECT_FALSE(h.scene.areas[0]);
    EXPECT_FALSE(h.scene.locationActive);

    game->shutdown();
    game.reset();  // the destructor's call does nothing either
    EXPECT_EQ(pumps, 6);
}

// Scenes 1 to 3999 take a stored countdown, while 0, 4000 and negative numbers get 0. The rows sit
// on both edges of that range.
TEST(Game, ViewObjectsTakeTheStoredCountdown) {
    struct Case {
        int scene;
        int countdown;
    } cases[] = {{38, 1234}, {1, 1234}, {3999, 1234}, {0, 0}, {4000, 0}, {-5, 0}};
    for (const Case& c : cases) {
        FakeHost h;
        // With the same value in every entry the result does not depend on which one belongs to
        // the scene, so the rows test the range and not the index.
        h.ctx.state.values.fill(1234);
        auto game = makeLocation(h, 10, c.scene);
        EXPECT_EQ(game->hintCountdown, c.countdown) << c.scene;
        // The number reaches the scene unchanged, even when it lies outside the range.
        EXPECT_EQ(h.scene.sceneNumber, c.scene);
        EXPECT_EQ(game->hero, nullptr);
    }
}

}  // namespace
}  // namespace qzt::game_test
