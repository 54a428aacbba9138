/*
 * Checks how events are marked, fired and driven by timers, using a fake clock and hooks that
 * record what reaches the event procedure. An event goes through two steps: mark or a timer poll
 * makes it pending with a reason, and firing then delivers it and clears the mark. Timers keep two
 * lists in the globals, one of running timers that polling reads and one of fixed slots that
 * firing reads. Several tests depend on the two differing, for instance when a one-shot timer has
 * run out but still has to be fired.
 */
#include "engine/event.h"

#include "engine/engine_globals.h"
#include "kit/engine_fakes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace qzt::event_test {
namespace {

using test::FakeClock;
using test::RecordingHooks;

// The handler registered below captures this, so a fixture must stay where it was built and not be
// copied or moved. 4095 is the one number it gives a map entry.
struct Fixture {
    EngineGlobals globals;
    FakeClock clock;
    RecordingHooks hooks;
    std::vector<std::pair<int, int>> mapped;  // number, reason
    Fixture() {
        clock.install(globals);
        hooks.install(globals);
        globals.handlers[4095] = {nullptr, [this](Event& e, int r) { mapped.emplace_back(e.number, r); }};
    }
};

TEST(Event, StartValuesAndBind) {
    Event e;
    EXPECT_FALSE(e.enabled);
    EXPECT_FALSE(e.pending);
    EXPECT_EQ(e.reasonAsType, 1);
    EXPECT_EQ(e.number, 0);
    EXPECT_FALSE(e.hasTimer);
    e.handler = [](Event&, int) {};
    e.pending = true;
    // Binding enables the event but drops its pending mark and its handler, so a handler has to be
    // assigned after bind, as the later tests do.
    e.bind(7);
    EXPECT_TRUE(e.enabled);
    EXPECT_FALSE(e.pending);
    EXPECT_FALSE(e.handler);
    EXPECT_EQ(e.number, 7);
}

// Without a handler of its own, an event goes by number: 0 reaches nobody, other numbers up to
// 4094 and negative ones go to the procedure, and from 4095 on the map is asked, where a number
// with no entry is dropped.
TEST(Event, FireRouting) {
    struct Case {
        const char* what;
        int number;
        bool enabled, pending, variant;
        // For typeAfter, 11 is what marking with kAreaClick leaves, 22 belongs to kFreeClick, and
        // 0 means the event was not marked. The procedure route replaces the type with the event's
        // number.
        int procCalls, mapCalls, typeAfter;
    } cases[] = {
        {"disabled but pending", 5, false, true, false, 0, 0, 11},
        {"not pending", 5, true, false, false, 0, 0, 0},
        {"number 0 without handler", 0, true, true, false, 0, 0, 11},
        {"4094 to the procedure", 4094, true, true, false, 1, 0, 4094},
        {"negative to the procedure", -3, true, true, false, 1, 0, -3},
        {"4095 to the map", 4095, true, true, false, 0, 1, 11},
        {"4095 with the variant copies the reason", 4095, true, true, true, 0, 1, 22},
        {"4096 unmapped", 4096, true, true, false, 0, 0, 11},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.globals.eventVariant = c.variant;
        Event e;
        e.bind(c.number);
        e.enabled = c.enabled;
        if (c.pending) e.mark(f.globals, kAreaClick);
        // The variant rows fire with a different reason from the one they were marked with;
        // otherwise a copied reason could not be told from the marked one.
        fireEvent(f.globals, e, c.variant ? kFreeClick : kAreaClick);
        EXPECT_EQ(static_cast<int>(f.hooks.events.size()), c.procCalls) << c.what;
        EXPECT_EQ(static_cast<int>(f.mapped.size()), c.mapCalls) << c.what;
        EXPECT_EQ(e.type, c.typeAfter) << c.what;
        EXPECT_FALSE(e.pending) << c.what;
    }
}

TEST(Event, HandlerWinsAndItsOwnMarkIsDropped) {
    Fixture f;
    Event e;
    e.bind(12);
    int calls = 0;
    e.handler = [&](Event& self, int reason) {
        ++calls;
        EXPECT_EQ(reason, kAnimDone);
        // Marking itself from inside the handler has no lasting effect, because the event is no
        // longer pending once fireEvent returns. A handler cannot queue its own event again this
        // way.
        self.mark(f.globals, kAnimFrame);
        self.handler = nullptr;  // replacing the handler during its call is allowed
    };
    e.mark(f.globals, kAnimDone);
    fireEvent(f.globals, e, e.reason);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.pending);
    EXPECT_TRUE(f.hooks.events.empty());
}

TEST(Event, DebugLineOnlyForTheProcedureRoute) {
    Fixture f;
    f.globals.debug = true;
    Event e;
    e.bind(17);
    testing::internal::CaptureStderr();
    e.mark(f.globals, kAreaClick);
    fireEvent(f.globals, e, kAreaClick);
    // The second firing, now as a repeating timer, adds no line. The first line shows type 0xB,
    // the marked one, although this route later sets the type to the number.
    e.timerRepeat = true;
    e.mark(f.globals, kTimerDue);
    fireEvent(f.globals, e, kTimerDue);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[debug] Ereignis 17 (Typ 0xB)\n");
}

TEST(Dbg, SilentWithoutDebugAndSafeWithGameText) {
    EngineGlobals globals;
    testing::internal::CaptureStderr();
    dbg(globals, "%s", "x");
    globals.debug = true;
    // Arguments are converted from single-byte game text to UTF-8, so E4 becomes C3 A4, and a
    // percent sign in them is not read as a format. The format string is UTF-8 already and passes
    // unchanged.
    dbg(globals, "%s", "100%s \xE4");
    dbg(globals, "Ebene %s l\xC3\xA4uft", "T\xFCr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[debug] 100%s \xC3\xA4\n"
              "[debug] Ebene T\xC3\xBCr l\xC3\xA4uft\n");
}

TEST(Timers, OneShotAndRepeatingWithLatePolls) {
    Fixture f;
    Event once, repeat;
    once.bind(1);
    repeat.bind(2);
    setEventTimer(f.globals, once, 50, 0);
    setEventTimer(f.globals, repeat, 100, 1);
    EXPECT_EQ(f.globals.timerSlots[0], &once);
    EXPECT_EQ(f.globals.timerSlots[1], &repeat);

    f.clock.advance(49);
    pollTimers(f.globals);
    EXPECT_FALSE(once.pending);
    f.clock.advance(401);  // 450: the repeating timer is 350 ms late
    pollTimers(f.globals);
    EXPECT_TRUE(once.pending);
    EXPECT_EQ(once.reason, kTimerDue);
    EXPECT_TRUE(repeat.pending);
    EXPECT_FALSE(once.timerRunning);
    EXPECT_EQ(f.globals.runningTimers, std::vector<Event*>{&repeat});
    EXPECT_EQ(f.globals.timerSlots[0], &once);  // the slot stays
    // Firing goes by the slots, so the one-shot event is delivered although it has already left
    // the running list.
    fireTimers(f.globals);
    EXPECT_EQ(f.hooks.events.size(), 2u);

    // No catch-up: marked once per poll until the due time passes the clock.
    int marks = 0;
    for (int poll = 0; poll < 6; ++poll) {
        // Cleared by hand before each poll so that a mark left from the previous one is not
        // counted again.
        repeat.pending = false;
        pollTimers(f.globals);
        marks += repeat.pending;
    }
    EXPECT_EQ(marks, 3);  // due 200, 300, 400 <= 450; 500 is not
}

TEST(Timers, DueTimeAcrossTheClockWrap) {
    Fixture f;
    f.clock.ms = 0xFFFFFF00u;
    Event e;
    e.bind(3);
    setEventTimer(f.globals, e, 0x200, 0);  // due at 0x100 after the wrap
    // A plain unsigned comparison would already call the timer due here, since 0xFFFFFFFF is
    // greater than 0x100.
    f.clock.ms = 0xFFFFFFFFu;
    pollTimers(f.globals);
    EXPECT_FALSE(e.pending);
    f.clock.ms = 0xFFu;
    pollTimers(f.globals);
    EXPECT_FALSE(e.pending);
    f.clock.ms = 0x100u;
    pollTimers(f.globals);
    EXPECT_TRUE(e.pending);
}

// There are ten slots but no such limit on running timers. The eleventh event is therefore polled
// and marked, yet stays pending because firing never finds it.
TEST(Timers, EleventhTimerIsMarkedButNotFired) {
    Fixture f;
    std::vector<std::unique_ptr<Event>> events;
    for (int i = 0; i < 11; ++i) {
        events.push_back(std::make_unique<Event>());
        events.back()->bind(100 + i);
        setEventTimer(f.globals, *events.back(), 10, 0);
    }
    EXPECT_TRUE(events[10]->hasTimer);
    f.clock.advance(10);
    pollTimers(f.globals);
    EXPECT_TRUE(events[10]->pending);
    fireTimers(f.globals);
    EXPECT_EQ(f.hooks.events.size(), 10u);
    EXPECT_TRUE(events[10]->pending);

    // A freed slot is not taken later by the event that once had none.
    events[0].reset();
    EXPECT_EQ(f.globals.timerSlots[0], nullptr);
    // A slot is looked for only when an event gets its first timer; this one already has hasTimer
    // set, so arming it again does not claim the free slot.
    setEventTimer(f.globals, *events[10], 10, 0);
    EXPECT_EQ(f.globals.timerSlots[0], nullptr);
}

TEST(Timers, EventDestroyedWhileArmedLeavesTheRegistry) {
    Fixture f;
    auto e = std::make_unique<Event>();
    e->bind(9);
    setEventTimer(f.globals, *e, 10, 1);
    setEventTimer(f.globals, *e, 20, 1);  // re-arming keeps one entry
    EXPECT_EQ(f.globals.runningTimers.size(), 1u);
    e.reset();
    EXPECT_TRUE(f.globals.runningTimers.empty());
    EXPECT_EQ(f.globals.timerSlots[0], nullptr);
    f.clock.advance(100);
    pollTimers(f.globals);  // under ASan: nothing dangling is touched
    fireTimers(f.globals);
}

// No clock is installed here: now() answers 0 and timers can still be armed.
TEST(EngineGlobals, StartValuesAndSafeEnd) {
    auto globals = std::make_unique<EngineGlobals>();
    EXPECT_EQ(globals->now(), 0u);
    EXPECT_EQ(globals->subtitleRect, (Rect{40, 424, 600, 475}));
    EXPECT_EQ(globals->infoTextDelay, 250);
    EXPECT_EQ(globals->talkFrom, -1);
    EXPECT_EQ(globals->lipSyncRate, 20);
    EXPECT_EQ(globals->stepSoundSeed, 1);
    // The embedded events hold timers when the record goes; under ASan this
    // shows the registry is not touched after it was destroyed.
    setEventTimer(*globals, globals->clickEvent, 100, 0);
    setEventTimer(*globals, globals->speechEndEvent, 100, 0);
    globals->infoTextTimer = std::make_unique<Event>();
    setEventTimer(*globals, *globals->infoTextTimer, 100, 1);
    globals.reset();
}

}  // namespace
}  // namespace qzt::event_test
