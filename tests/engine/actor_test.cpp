/*
 * Drives an actor through hand-made updates and checks where its feet stand, which picture it
 * shows, which events it delivers and what its step sounds put into the mixer. Walker supplies a
 * loaded actor on a walk map with a fake clock and recording hooks, and its walk() alternates
 * between polling the walk event and one update. StepRig puts a mixer and a sound manager around a
 * Walker, so that the block mixed after an update belongs to that update. The chained walks run in
 * FakeHost instead, where a scripted location answers the delivered events by starting further
 * walks.
 */
#include "engine/actor.h"

#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/path_finder.h"
#include "kit/anim_fixtures.h"
#include "kit/engine_fakes.h"
#include "kit/fake_host.h"
#include "kit/scripted_location.h"
#include "kit/walk_map.h"
#include "kit/wave_writer.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace qzt::actor_test {
namespace {

using Point = std::pair<int, int>;

// A hero on a walk map, standing at a point and facing down, its walks driven
// by hand-made updates.
struct Walker {
    EngineGlobals globals;
    test::FakeClock clock;
    test::RecordingHooks hooks;
    test::AnimFiles files;
    ZMap map;
    // Declared after the globals and the map, because it holds references to both and has to be
    // destroyed before them.
    Actor actor{globals};

    // The defaults give a zoom of exactly 100, so a test that changes none of them sees unscaled
    // step lengths. The map is moved into the member first, as the actor is handed a pointer to
    // that member and not to the argument.
    explicit Walker(ZMap walkMap = test::openWalkMap(), Point at = {320, 200}, int zpos = 100, int zoomVal = 100)
        : map(std::move(walkMap)) {
        clock.install(globals);
        hooks.install(globals);
        // The talking head's file is in place before the actor is set up; TalkingHead relies on
        // the layer named HeroTalk that comes from it.
        files.add("GAME/LOC01/HeroTalk.a16", test::numberedA16(110));
        EXPECT_TRUE(actor.load(files.add("GAME/LOC01/Hero.a16", test::numberedA16(110)), 0, nullptr));
        actor.setType(kActorTypeDefault);
        // zpos, zoomVal and the walk map go in before setPosition, which works out the depth and
        // the zoom from them while it places the feet. Set afterwards, they would have no effect
        // until the next positioning.
        actor.zpos = zpos;
        actor.zoomVal = zoomVal;
        actor.setPathMap(&map);
        actor.visible = true;
        actor.setPosition(at.first, at.second, false);
        actor.setDirection(kDirDown);
    }
    Point foot() const { return {actor.footX, actor.footY}; }
    // Updates until the walk event arrives (or the limit); the feet on the way.
    std::vector<Point> walk(int limit = 400) {
        // The poll comes before each update, so an event that is already pending ends the walk
        // with no update and an empty result; callers use back() only where at least one step is
        // certain. A walk without an event runs to the limit, which shows where the actor comes to
        // rest.
        std::vector<Point> feet;
        for (int i = 0; i < limit && !arrived(); ++i) {
            actor.update(globals);
            feet.push_back(foot());
        }
        return feet;
    }
    bool arrived() {
        // Clearing first means that the hooks hold only what this poll delivered. After walk() has
        // stopped on an arrival, a test can therefore compare the whole list with the one event it
        // expects.
        hooks.events.clear();
        if (actor.walkEvent) fireEvent(globals, *actor.walkEvent, actor.walkEvent->reason);
        return !hooks.events.empty();
    }
    // The fixture writes the number of each picture into its red plane, so the first red value
    // tells which picture was decoded last.
    int picture() const { return actor.planes().red[0]; }
};

TEST(Actor, TypeTables) {
    // Type 5 has the same row as the default type, which shows that a type without values of its
    // own gets the default ones. The side steps are read at 36 + 9 = 45 and 84 + 9 = 93, one
    // picture in each of the two sideways cycles.
    struct Case {
        int type;
        Point footPoint;
        int stepX, stepY, sideStepX, sideStepY;  // picture 12, and picture 36 + 9 / 84 + 9
        int stand0, stand3, clearRows;
    } cases[] = {
        {kActorTypeDefault, {55, 162}, 9, 3, 7, 2, 98, 101, 50},
        {kActorType1, {108, 318}, 15, 5, 14, 2, 98, 101, 100},
        {5, {55, 162}, 9, 3, 7, 2, 98, 101, 50},
        {kActorType10, {55, 150}, 9, 3, 9, 3, 22, 52, 0},
        {kActorType11, {78, 198}, 13, 4, 13, 4, 13, 49, 0},
        {kActorType12, {42, 124}, 9, 3, 9, 3, 13, 49, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EngineGlobals globals;
        // A new actor for each row, because setType does not write every table: values left by an
        // earlier type would show up in the next row.
        Actor actor(globals);
        EXPECT_EQ(actor.talkClearRows, 0) << "a new actor clears no rows";
        actor.setType(c.type);
        EXPECT_EQ(actor.type, c.type);
        EXPECT_EQ(Point(actor.footPointX, actor.footPointY), c.footPoint);
        EXPECT_EQ(actor.stepX[12], c.stepX);
        EXPECT_EQ(actor.stepY[12], c.stepY);
        EXPECT_EQ(actor.stepX[45], c.sideStepX);
        EXPECT_EQ(actor.stepX[93], c.sideStepX);
        EXPECT_EQ(actor.stepY[45], c.sideStepY);
        EXPECT_EQ(actor.stepY[93], c.sideStepY);
        EXPECT_EQ(actor.standFrame[0], c.stand0);
        EXPECT_EQ(actor.standFrame[3], c.stand3);
        EXPECT_EQ(actor.talkClearRows, c.clearRows);
        EXPECT_FALSE(actor.talkLayer) << "no file, no talking head";
    }
    EngineGlobals globals;
    Actor actor(globals);
    // Type 10 sets the standing picture of direction 3 to 52, and going back to the default type
    // leaves it there. The 101 in the default row above is therefore what a new actor starts with,
    // not something setType wrote.
    actor.setType(kActorType10);
    actor.setType(kActorTypeDefault);
    EXPECT_EQ(actor.standFrame[3], 52) << "the default type leaves the standing pictures alone";
    EXPECT_TRUE(actor.playing && actor.looping);
    EXPECT_EQ(actor.z, 0);
}

TEST(Actor, FacingALeg) {
    // axisMode is 1 for a leg that moves only in x, 2 for one only in y and 3 for both. A small
    // sideways part is ignored: (-30, 1) still counts as plain left with mode 1.
    struct Case {
        int dx, dy;
        int direction, axisMode;
    } cases[] = {
        {-10, -30, kDirUpLeft, 3},   // angle 67: still diagonal
        {-10, -40, kDirUp, 2},       // angle 72: vertical only
        {0, 25, kDirDown, 2},        {30, 0, kDirRight, 1},      {-30, 1, kDirLeft, 1},
        {20, 20, kDirDownRight, 3},  {-20, 20, kDirDownLeft, 3}, {20, -20, kDirUpRight, 3},
        {40, 10, kDirRight, 1},      // angle 18
        {40, 14, kDirDownRight, 3},  // angle 23
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EngineGlobals globals;
        Actor actor(globals);
        // No valid direction, so a call that fails to write one is noticed.
        actor.direction = 99;
        actor.faceTowards(100, 100, 100 + c.dx, 100 + c.dy);
        EXPECT_EQ(actor.direction, c.direction);
        EXPECT_EQ(actor.axisMode, c.axisMode);
    }
    EngineGlobals globals;
    Actor actor(globals);
    // Start and end are the same point below, so there is no angle to take a direction from. Both
    // fields get values beforehand to show that they survive the call.
    actor.direction = 5;
    actor.axisMode = 1;
    actor.faceTowards(100, 100, 100, 100);
    EXPECT_EQ(actor.direction, 5) << "no movement changes nothing";
    EXPECT_EQ(actor.axisMode, 1);
}

TEST(Actor, StepLengthFollowsTheZoom) {
    // The vertical step of the default type is 3 at zoom 100. At 200 it doubles to 6, and at 50
    // the half step of 1.5 becomes 2.
    struct Case {
        int zoomVal, step;
    } cases[] = {{50, 2}, {100, 3}, {200, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomVal);
        Walker w(test::openWalkMap(), {320, 100}, 100, c.zoomVal);
        EXPECT_EQ(w.actor.zoom, c.zoomVal);
        w.actor.walkTo(320, 160, 7, -1);
        // The actor already faces down and the goal is straight below, so there is no turn and the
        // very first update moves the feet.
        EXPECT_FALSE(w.actor.turning);
        w.actor.update(w.globals);
        EXPECT_EQ(w.foot(), Point(320, 100 + c.step));
        // The 60 rows are a multiple of each step length, but the goal is also met exactly because
        // the last position is the target itself. The event carries the number 7 given to walkTo.
        const auto feet = w.walk();
        EXPECT_EQ(feet.back(), Point(320, 160));
        EXPECT_EQ(w.hooks.events, (std::vector<test::RecordingHooks::Fired>{{7, kWalkDone, 7}}));
    }
}

TEST(Actor, DiagonalLegAfterATurn) {
    Walker w(test::openWalkMap(), {320, 200});
    // The leg is (-10, -30): ten steps of 3 in y, with x sharing its 10 pixels out as 1 per step.
    // The actor faces down at first, so it turns through directions 1 and 2 to 3 before it moves.
    w.actor.walkTo(310, 170, 7, -1);
    EXPECT_EQ(w.actor.direction, kDirUpLeft);
    EXPECT_TRUE(w.actor.turning);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        w.actor.update(w.globals);
        shown.push_back(w.actor.shownDirection);
        EXPECT_EQ(w.foot(), Point(320, 200)) << "no step while turning";
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    // The picture within the cycle moves on during the turn as well: after three updates it stands
    // at offset 2, now in the cycle of the new direction.
    EXPECT_EQ(w.picture(), w.actor.cycleStart[kDirUpLeft] + 2) << "turning shows each direction's walking pictures";
    std::vector<Point> feet = w.walk();
    // Ten steps plus at least one more update in which the arrival is handled. The list is then
    // cut to the steps, since the later entries repeat the goal.
    ASSERT_GE(feet.size(), 11u);
    feet.resize(10);
    std::vector<Point> expected;
    for (int i = 1; i <= 10; ++i) expected.emplace_back(320 - i, 200 - 3 * i);
    EXPECT_EQ(feet, expected) << "y steps of 3 lead, x steps of 1 follow";
    EXPECT_EQ(w.actor.shownDirection, -1);
    EXPECT_EQ(w.picture(), 101) << "standing picture of kDirUpLeft";
    // A target of 0 means that no walk is under way.
    EXPECT_EQ(w.actor.targetX, 0);
}

TEST(Actor, TurnsTheShortWayRound) {
    // Directions count from 0 for down through 4 for up to 7 for down right, and wrap around. Half
    // a circle is a tie and goes upwards in number, from 0 over 1, 2, 3 to 4; from right (6) to up
    // left (3) the three steps down are shorter than five up.
    struct Case {
        int from, to;
        std::vector<int> passes;
    } cases[] = {
        {kDirDown, kDirUp, {1, 2, 3, 4}},
        {kDirUp, kDirDown, {5, 6, 7, 0}},
        {kDirDownLeft, kDirDownRight, {0, 7}},
        {kDirRight, kDirUpLeft, {5, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Walker w;
        w.actor.setDirection(c.from);
        w.actor.turn(c.to, 8);
        std::vector<int> passes;
        for (int i = 0; i < 12 && !w.arrived(); ++i) {
            w.actor.update(w.globals);
            // Recorded only while turning, so the update that ends the turn and goes over to the
            // standing picture adds nothing. The target direction is still part of the list, as it
            // is shown once while the turn runs.
            if (w.actor.turning) passes.push_back(w.actor.shownDirection);
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_FALSE(w.actor.turning);
        EXPECT_EQ(w.actor.direction, c.to);
        EXPECT_EQ(w.picture(), w.actor.standFrame[c.to]);
        EXPECT_EQ(w.hooks.events, (std::vector<test::RecordingHooks::Fired>{{8, kWalkDone, 8}}));
    }
    Walker w;
    w.actor.turn(kDirDown, 9);
    EXPECT_TRUE(w.arrived()) << "already facing: done at once";
}

TEST(Actor, WalkEndings) {
    // Painted cells are blocked. The two bars cross at (250, 180), so a goal there has blocked
    // cells in each direction and no free spot to move it to.
    ZMap cross = test::openWalkMap();
    test::paintWalkMap(cross, Rect{240, 0, 260, 360});
    test::paintWalkMap(cross, Rect{0, 160, 640, 200});
    // The goal (100, 170) lies inside this block and is shifted down to y 200, the lower edge of
    // the rectangle, where the ground is free again.
    ZMap block = test::openWalkMap();
    test::paintWalkMap(block, Rect{50, 160, 150, 200});
    // footAfterCall is compared before any update. It differs from the start only in the jumping
    // row, where walkCore itself puts the feet on the goal; with fixWalkJump set the same goal
    // leaves the actor standing, yet the call still returns true.
    struct Case {
        const char* what;
        ZMap map;
        int zpos;
        bool fixJump;
        Point target;
        bool result;
        Point footAfterCall;
        Point footAtEnd;
    } cases[] = {
        {"walled-off spot, jumping", test::ringWalkMap(), 100, false, {550, 250}, true, {550, 250}, {550, 250}},
        {"walled-off spot, standing", test::ringWalkMap(), 100, true, {550, 250}, true, {320, 100}, {320, 100}},
        {"every way from the spot blocked", cross, 100, false, {250, 180}, false, {320, 100}, {320, 100}},
        {"moved down onto a free cell", block, 100, false, {100, 170}, true, {320, 100}, {100, 200}},
        {"no perspective: straight through walls", cross, 0, false, {320, 250}, true, {320, 100}, {320, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker w(c.map, {320, 100}, c.zpos);
        w.globals.fixWalkJump = c.fixJump;
        const double zoomBefore = w.actor.zoom;
        // With zpos 0 no zoom is derived from the depth, so the test sets one itself and checks
        // below that the walk leaves it alone.
        if (c.zpos == 0) w.actor.zoom = 100;
        // walkCore is called directly here, so the test prepares the event that walkTo would
        // otherwise have set up from its number.
        w.actor.walkEvent = std::make_unique<Event>();
        w.actor.walkEvent->bind(7);
        w.actor.walkEventDelivered = false;
        EXPECT_EQ(w.actor.walkCore(c.target.first, c.target.second, true, true), c.result);
        EXPECT_EQ(w.foot(), c.footAfterCall);
        w.walk();
        EXPECT_EQ(w.foot(), c.footAtEnd);
        // This holds for the row in which walkCore returns false too: a script waiting for the
        // walk must get its event even if no way exists, or it would wait forever.
        EXPECT_TRUE(w.actor.walkEventDelivered);
        EXPECT_EQ(w.hooks.events.size(), 1u) << "the walk event arrives";
        if (c.zpos == 0) {
            EXPECT_EQ(w.actor.zoom, 100) << "never scaled";
        } else {
            EXPECT_EQ(w.actor.zoom, zoomBefore);
        }
    }
}

TEST(Actor, NewWalkSupersedesTheOld) {
    Walker w;
    w.actor.walkTo(320, 300, 7, -1);
    w.actor.update(w.globals);
    w.actor.walkToClick(400, 200);
    // The old walk had not arrived, so its event moves to previousWalkEvent and stays pending with
    // the reason kWalkReplaced. A click's walk has no number, which leaves walkEvent empty.
    ASSERT_TRUE(w.actor.previousWalkEvent);
    EXPECT_EQ(w.actor.previousWalkEvent->reason, kWalkReplaced);
    EXPECT_TRUE(w.actor.previousWalkEvent->pending);
    EXPECT_FALSE(w.actor.walkEvent);
    // There is no event to stop on, so this takes the full 200 updates and the last entry is the
    // resting place.
    std::vector<Point> feet = w.walk(200);
    EXPECT_EQ(feet.back(), Point(400, 200));

    // A delivered walk event is simply dropped by the next walk.
    w.actor.walkTo(300, 200, 5, -1);
    w.walk();
    w.actor.walkToClick(320, 200);
    EXPECT_FALSE(w.actor.walkEvent);
}

// "On arrival, walk on" in a running location: each walk's completion starts
// the next walk, which lets go of the event that is still being fired. ASan
// sees a use after free if the event dies inside its own firing.
TEST(Actor, WalksChainedFromTheirCompletions) {
    constexpr int kFirst = 101, kSecond = 102, kThird = 103;
    // A start with number 0, or one made by a click, completes without an event. In the last row
    // the second walk is such a one, so the third never begins and the hero stays at (360, 220).
    struct Start {
        Point to;
        int number;
        bool click;
    };
    struct Case {
        const char* what;
        Start second, third;
        std::vector<int> delivered;
        Point end;
    } cases[] = {
        {"numbered, then unnumbered", {{360, 220}, kSecond, false}, {{300, 240}, 0, false}, {kFirst, kSecond}, {300, 240}},
        {"numbered, then a click's walk", {{360, 220}, kSecond, false}, {{300, 240}, 0, true}, {kFirst, kSecond}, {300, 240}},
        {"all numbered", {{360, 220}, kSecond, false}, {{300, 240}, kThird, false}, {kFirst, kSecond, kThird}, {300, 240}},
        {"a click's walk second", {{360, 220}, 0, true}, {{300, 240}, 0, false}, {kFirst}, {360, 220}},
    };
    for (const Case& c : cases) {
        test::FakeHost h;
        std::vector<int> delivered;
        h.locations[10] = [&](test::ScriptedLocation& self, int type) {
            const auto walk = [&](const Start& s) {
                if (s.click) self.hero->walkToClick(s.to.first, s.to.second);
                else self.hero->walkTo(s.to.first, s.to.second, s.number, -1);
            };
            if (type == test::kStartEvent) self.hero->walkTo(340, 200, kFirst, -1);
            // Other event types reach this handler as well and must not be counted as completions.
            if (type != kFirst && type != kSecond && type != kThird) return;
            // Noted before the next walk starts, so the list keeps the order of delivery.
            delivered.push_back(type);
            if (type == kFirst) walk(c.second);
            if (type == kSecond) walk(c.third);
        };
        h.request(10, 38);
        // The handler reaches the hero through self.hero, so it is added before the location runs.
        Actor* hero = h.addHero(320, 200);
        h.run(400);
        EXPECT_EQ(delivered, c.delivered) << c.what;
        EXPECT_EQ(Point(hero->footX, hero->footY), c.end) << c.what;
    }
}

TEST(Actor, FinalDirectionAndArrivalInPlace) {
    Walker w;
    // walk() stops when the event arrives, and by then the actor already faces right: the
    // completion waits for the closing turn and not just for the last step.
    w.actor.walkTo(320, 240, 7, kDirRight);
    const auto feet = w.walk();
    EXPECT_EQ(feet.back(), Point(320, 240));
    EXPECT_EQ(w.actor.direction, kDirRight) << "turned after the walk";
    EXPECT_EQ(w.actor.finalDirection, -1);
    EXPECT_EQ(w.picture(), w.actor.standFrame[kDirRight]);

    // No leg is left to walk, but the event still waits until the turn is over.
    w.actor.walkTo(320, 240, 8, kDirUp);  // already there: only the turn
    EXPECT_TRUE(w.actor.turning);
    w.walk();
    EXPECT_EQ(w.actor.direction, kDirUp);
    EXPECT_EQ(w.hooks.events, (std::vector<test::RecordingHooks::Fired>{{8, kWalkDone, 8}}));
}

TEST(Actor, WithoutAWalkMapNothingMovesAndAWaitedWalkCompletes) {
    struct Case {
        int number;
        int finalDir;
        std::vector<test::RecordingHooks::Fired> delivered;
    } cases[] = {
        {7, -1, {{7, kWalkDone, 7}}},
        {7, kDirLeft, {{7, kWalkDone, 7}}},
        {0, -1, {}},  // no number: nothing to complete
    };
    for (const Case& c : cases) {
        Walker w;
        w.actor.setPathMap(nullptr);
        // Without a map the walk is refused, but walkTo below still completes its event at once,
        // so a script waiting for the number goes on.
        EXPECT_FALSE(w.actor.walkCore(100, 100, false, true));
        // Taken before walkTo, so the row with kDirLeft also shows that the final direction leaves
        // the picture alone when there is no map.
        const int frame = w.actor.frame;
        w.actor.walkTo(100, 100, c.number, c.finalDir);
        EXPECT_EQ(w.actor.targetX, 0);
        w.hooks.events.clear();
        // Polled by hand before any update, because the completion has to be pending as soon as
        // walkTo returns.
        if (w.actor.walkEvent) fireEvent(w.globals, *w.actor.walkEvent, w.actor.walkEvent->reason);
        EXPECT_EQ(w.hooks.events, c.delivered) << c.number;
        for (int i = 0; i < 50; ++i) w.actor.update(w.globals);
        EXPECT_EQ(w.foot(), Point(320, 200)) << c.number;
        EXPECT_EQ(w.actor.frame, frame) << "an idle actor keeps its picture";
        EXPECT_FALSE(w.arrived()) << "delivered once";
    }
}

TEST(Actor, DirectionsOutsideTheTable) {
    Walker w;
    // The pictures come from the low three bits: 9 gives 1, -3 gives 5, and 1000 and the smallest
    // int both give 0. -1 is left out because walkTo takes it as no final direction, while -3 is
    // used as a direction.
    for (int d : {9, -3, 1000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(d);
        w.actor.setDirection(d);
        EXPECT_EQ(w.actor.direction, d) << "kept as given";
        EXPECT_EQ(w.picture(), w.actor.standFrame[d & 7]);
        w.actor.turn(d + 2, 4);
        w.walk();
        // The goal is relative to the feet, which moved in the round before; four rounds of (30,
        // 9) stay well inside the map.
        w.actor.walkTo(w.actor.footX + 30, w.actor.footY + 9, 5, d);
        w.walk();
        EXPECT_EQ(w.actor.direction & 7, d & 7);
    }
}

TEST(Actor, PerspectiveFromTheWalkMap) {
    ZMap ramp = test::rampWalkMap(50, 200);
    ZMap withPairs = ramp;
    withPairs.y0 = 100;
    withPairs.z0 = 50;
    withPairs.y1 = 300;
    withPairs.z1 = 150;
    withPairs.dzPerDy = 0.5;
    // Equal rows make the slope 100 / 0, an infinity, and equal depths on top make it 0 / 0, not a
    // number. Neither may reach the zoom, which falls back to zoomVal, here 80.
    ZMap equalRows = withPairs;  // the ratios of equal reference rows are not numbers
    equalRows.y1 = 100;
    equalRows.dzPerDy = std::numeric_limits<double>::infinity();
    ZMap equalBoth = equalRows;
    equalBoth.z1 = equalBoth.z0;
    equalBoth.dzPerDy = std::numeric_limits<double>::quiet_NaN();
    // At row 239 the ramp has depth 149. The first row gives 80 * 100 / 149, about 53.7; the
    // second gives 49 * 0.5 + 50 = 74.5 and so 80 * 75 / 74.5, about 80.5.
    struct Case {
        const char* what;
        const ZMap* map;
        int zpos, zoomVal;
        double refDepth;
        Point at;
        int depth;
        double zoom;
    } cases[] = {
        {"zpos over the value", &ramp, 100, 80, 0, {320, 239}, 149, 80 * (100.0 / 149)},
        {"reference depths", &withPairs, 100, 80, 75, {320, 239}, 149, 80 * (75 / ((149 - 100) * 0.5 + 50))},
        {"equal reference rows", &equalRows, 100, 80, INFINITY, {320, 239}, 149, 80},
        {"equal rows and depths", &equalBoth, 100, 80, NAN, {320, 239}, 149, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker w(*c.map, {320, 100}, c.zpos, c.zoomVal);
        // The constructor has already positioned the actor with another refDepth, so it is
        // positioned again for the new value to count.
        w.actor.refDepth = c.refDepth;
        w.actor.setPosition(c.at.first, c.at.second, false);
        EXPECT_EQ(w.actor.z, c.depth);
        EXPECT_DOUBLE_EQ(w.actor.zoom, c.zoom);
        EXPECT_EQ(w.foot(), c.at);
        // The zoom is cut to a whole number before it is used for pixels. From 53.7 comes 53, the
        // foot point at 55 becomes 53 * 55 / 100 = 29, and x is 320 - 29 = 291.
        const int s = static_cast<int>(c.zoom);
        EXPECT_EQ(w.actor.x, c.at.first - s * 55 / 100);
        EXPECT_EQ(w.actor.zoomRect, (Rect{0, 0, s * 4 / 100, s * 2 / 100}));
    }
    // A point off the walk map: not moved unless forced, and then unscaled.
    ZMap holed = test::openWalkMap();
    test::paintWalkMap(holed, Rect{400, 0, 640, 360});
    Walker w(holed, {320, 100});
    // Different from the 100 that the constructor worked out, so a zoom computed anew for the
    // forced position would be noticed.
    w.actor.setZoom(70);
    w.actor.setPosition(500, 100, false);
    EXPECT_EQ(w.foot(), Point(320, 100));
    w.actor.setPosition(500, 100, true);
    EXPECT_EQ(w.foot(), Point(500, 100));
    EXPECT_EQ(w.actor.zoom, 70);
}

TEST(Actor, Lights) {
    // The light fades evenly with the distance: 10 away at range 40 leaves 60 * 30 / 40 = 45. The
    // distance is the sum of both axes, since (20, 20) counts as 40 and gives 0, where the
    // straight line of about 28 would leave some light. Beyond the range the result stops at 0,
    // and range 0 gives none even at the light itself.
    struct Case {
        Point light;
        int range;
        int red;
    } cases[] = {
        {{320, 200}, 40, 60}, {{340, 220}, 40, 0}, {{330, 200}, 40, 45}, {{400, 200}, 40, 0}, {{320, 200}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.light.first << "," << c.light.second << " range " << c.range);
        Walker w;
        w.actor.lights.red[3] = 60;
        // A negative part darkens and fades in the same proportion, so 45 of 60 in red goes with
        // -30 in blue.
        w.actor.lights.blue[3] = -40;
        w.actor.lights.x[3] = c.light.first;
        w.actor.lights.y[3] = c.light.second;
        w.actor.lights.range[3] = c.range;
        w.actor.lightsOn = true;
        w.actor.setPosition(320, 200, false);
        EXPECT_EQ(w.actor.anim.colorAdd.red, c.red);
        EXPECT_EQ(w.actor.anim.colorAdd.blue, -40 * c.red / 60);
    }
}

TEST(Actor, StepSoundGeneratorAdvancesAtTheRightStep) {
    Walker w;
    // Without a manager or files the three sounds are still created, silent, and the choice at the
    // right step still draws from the generator.
    w.actor.setStepSounds(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w.actor.stepLeft && w.actor.stepRight && w.actor.stepAlt);
    w.globals.stepSoundSeed = 1;
    w.actor.walkTo(320, 300, 0, -1);
    int rightSteps = 0;
    // Two cycles of twelve pictures. The way down of 100 pixels takes more than 33 updates, so the
    // actor is still walking at the end.
    for (int i = 0; i < 24; ++i) {
        w.actor.update(w.globals);
        rightSteps += w.actor.frame == w.actor.stepRightFrame;
    }
    EXPECT_EQ(rightSteps, 2);
    uint32_t state = 1;
    // One draw for each right step, in unsigned arithmetic that wraps at 32 bits as the generator
    // does. Left steps draw nothing, otherwise the state would be further on.
    for (int i = 0; i < rightSteps; ++i) state = state * 214013u + 2531011u;
    EXPECT_EQ(uint32_t(w.globals.stepSoundSeed), state);
}

// A walker with a mixer and a sound manager on its clock, and step sounds of
// one constant level each, short enough to end within one block of mixing:
// the block mixed after an update tells which step sound that update started.
struct StepRig {
    static constexpr int kBlock = 64;
    static constexpr int16_t kLeft = 1000, kRight = 2000, kAlt = 3000;

    explicit StepRig(bool audio3d = false, Point at = {320, 200})
        : w(test::openWalkMap(), at), audio(w.globals, &mixer, audio3d) {
        const FoundFile left = add("s/left.wav", kLeft), right = add("s/right.wav", kRight), alt = add("s/alt.wav", kAlt);
        w.actor.setStepSounds(&audio, &left, &right, &alt);
    }
    ~StepRig() { w.actor.release(); }  // the sounds go before their manager

    FoundFile add(const std::string& path, int16_t level) {
        sounds.add(path, test::waveFile(test::WaveFormat(), test::pcm16(std::vector<int16_t>(20, level))));
        return FoundFile{&sounds, path};
    }
    // The first frame of one mixed block, left and right.
    std::pair<int, int> mixBlock() {
        // Left and right samples alternate, two for each frame. The sounds last 20 frames and the
        // block 64, so nothing carries over into the block of the next update.
        std::vector<int16_t> out(2 * kBlock);
        mixer.mix(out.data(), kBlock);
        return {out[0], out[1]};
    }

    // The order matters: the manager is built from the walker's globals and the mixer, so both
    // come before it. Destruction runs the other way and would take the manager before the actor,
    // hence the release() in the destructor.
    Walker w;
    Mixer mixer;
    AudioManager audio;
    test::MemoryFileSystem sounds;
};

TEST(Actor, StepSoundsSoundAtTheirPicturesOfTheCycle) {
    StepRig rig;
    for (AudioBuffer* sound : {rig.w.actor.stepLeft.get(), rig.w.actor.stepRight.get(), rig.w.actor.stepAlt.get()}) {
        EXPECT_NE(sound->voice, 0);
        EXPECT_EQ(sound->type, kSoundSfx);
    }
    rig.w.globals.stepSoundSeed = 4;  // the right steps take: right, the alternative, right
    rig.w.actor.walkTo(320, 340, 0, -1);
    // One letter for each update: L and R for the feet, A for the alternative, a dot for silence
    // and a question mark for a level that no single sound has.
    std::string heard, expected;
    std::string rightSteps = "RAR";
    for (int i = 0; i < 36; ++i) {
        rig.w.actor.update(rig.w.globals);
        const auto [left, right] = rig.mixBlock();
        EXPECT_EQ(left, right) << "not positional: both sides alike";
        heard += left == 0 ? '.' : left == StepRig::kLeft ? 'L' : left == StepRig::kRight ? 'R' : left == StepRig::kAlt ? 'A' : '?';
        const int frame = rig.w.actor.frame;
        // The expectation comes from the picture shown, with each right step using up one letter
        // of rightSteps. A fourth one would read the terminator of the empty string, which matches
        // no letter in heard.
        expected += frame == rig.w.actor.stepLeftFrame ? 'L' : frame == rig.w.actor.stepRightFrame ? rightSteps[0] : '.';
        if (frame == rig.w.actor.stepRightFrame) rightSteps.erase(0, 1);
    }
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(rightSteps.empty()) << "three right steps in three cycles";

    // Standing, the actor makes no sound.
    rig.w.actor.stop(0);
    rig.w.actor.update(rig.w.globals);
    EXPECT_EQ(rig.mixBlock(), std::make_pair(0, 0));
}

TEST(Actor, StepSoundsComeFromWhereTheFootIs) {
    struct Case {
        int x;
        const char* side;
    } cases[] = {{20, "left"}, {320, "middle"}, {620, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The walk goes straight down, so x and with it the side stay the same until the step is
        // heard.
        StepRig rig(true, {c.x, 200});
        rig.w.globals.stepSoundSeed = 4;  // the first right step takes the right sound
        rig.w.actor.walkTo(c.x, 340, 0, -1);
        std::pair<int, int> step{0, 0};
        // One cycle has twelve pictures and contains a step, so the loop stops at the first block
        // that is not silent.
        for (int i = 0; i < 12 && step == std::make_pair(0, 0); ++i) {
            rig.w.actor.update(rig.w.globals);
            step = rig.mixBlock();
        }
        const auto [left, right] = step;
        // The depth puts every step at a distance of more than 2.
        EXPECT_GT(std::max(left, right), 0);
        EXPECT_LT(std::max(left, right), StepRig::kRight / 2);
        if (c.x < 320) {
            EXPECT_GT(left, 4 * right);
        }
        if (c.x > 320) {
            EXPECT_GT(right, 4 * left);
        }
        if (c.x == 320) {
            EXPECT_NEAR(left, right, 2);
        }
    }
}

TEST(Actor, MissingStepFilesGiveSilentSounds) {
    StepRig rig;
    const FoundFile missing{&rig.sounds, "s/none.wav"};
    // A path that is not there and a null pointer lead to the same result, a sound with voice 0.
    rig.w.actor.setStepSounds(&rig.audio, &missing, nullptr, nullptr);
    ASSERT_TRUE(rig.w.actor.stepLeft && rig.w.actor.stepRight && rig.w.actor.stepAlt);
    EXPECT_EQ(rig.w.actor.stepLeft->voice, 0);
    EXPECT_EQ(rig.w.actor.stepRight->voice, 0);
    EXPECT_TRUE(rig.audio.registered(rig.w.actor.stepRight.get())) << "a sound without a voice still registers";
    rig.w.actor.walkTo(320, 340, 0, -1);
    for (int i = 0; i < 24; ++i) {
        rig.w.actor.update(rig.w.globals);
        EXPECT_EQ(rig.mixBlock(), std::make_pair(0, 0));
    }
}

TEST(Actor, TalkingHead) {
    Walker w;
    ASSERT_TRUE(w.actor.talkLayer);
    EXPECT_EQ(w.actor.talkLayer->name, "HeroTalk");
    w.actor.fps = 15;
    w.actor.setZoom(80);
    // The head takes its rate, zoom and place from the body at this call, which is why fps and
    // zoom are set before it.
    w.actor.startTalk(nullptr, 0, nullptr);
    AnimLayer& head = *w.actor.talkLayer;
    EXPECT_TRUE(w.actor.talking);
    EXPECT_EQ(head.fps, 15);
    EXPECT_EQ(head.zoom, 80);
    EXPECT_EQ(head.x, w.actor.x);
    EXPECT_TRUE(head.visible && head.playing && head.looping);
    const int bodyPicture = w.picture();
    std::vector<int> heads;
    for (int i = 0; i < 13; ++i) {
        w.actor.update(w.globals);
        heads.push_back(head.planes().red[0]);
    }
    EXPECT_EQ(w.picture(), bodyPicture) << "only the head moves";
    EXPECT_EQ(heads.front(), 12);
    // Index 11 is the twelfth update, which is back at the first picture: the step that reaches
    // the end of a loop shows the start again.
    EXPECT_EQ(heads[11], 12) << "the head loops over the direction's twelve pictures";

    w.actor.walkTo(320, 300, 0, -1);
    w.actor.update(w.globals);
    EXPECT_EQ(w.foot(), Point(320, 200)) << "talking holds the walk";

    w.actor.setZoom(100);
    Surface565 surface(640, 420);
    w.actor.drawActor(surface, 1, nullptr);
    EXPECT_EQ(w.actor.anim.planes.alpha[0], 0) << "the body's top rows are cleared under the head";

    // endTalk hands the head's rate back to the body, so a change made during the talk must end up
    // in the actor's fps.
    head.fps = 5;
    w.actor.endTalk();
    EXPECT_FALSE(w.actor.talking);
    EXPECT_FALSE(head.visible);
    EXPECT_EQ(w.actor.fps, 5);
    EXPECT_EQ(w.picture(), w.actor.standFrame[kDirDown]);
    // The opaque column of a fixture picture is its number modulo its width of 4, so picture 98
    // has it in column 2.
    EXPECT_EQ(w.actor.anim.planes.alpha[w.actor.standFrame[kDirDown] % 4], 255) << "decoded afresh";
}

TEST(Actor, HideShowAndReset) {
    Walker w;
    // hide and show write the input flag through the reference, so the player's input is locked
    // together with the actor's visibility.
    bool input = true;
    w.actor.hide(input);
    EXPECT_FALSE(input);
    EXPECT_FALSE(w.actor.visible);
    w.actor.show(input);
    EXPECT_TRUE(input);
    EXPECT_TRUE(w.actor.visible);

    // Each of these leaves its starting state first, so that the checks after reset can tell a
    // cleared field from one never set.
    w.actor.setStepSounds(nullptr, nullptr, nullptr, nullptr);
    w.actor.lightsOn = true;
    w.actor.setDirection(kDirLeft);
    w.actor.reset();
    EXPECT_FALSE(w.actor.pathFinder);
    EXPECT_FALSE(w.actor.walkMap);
    EXPECT_FALSE(w.actor.stepLeft);
    EXPECT_FALSE(w.actor.lightsOn);
    EXPECT_EQ(w.actor.direction, kDirDown);
    EXPECT_EQ(w.picture(), w.actor.standFrame[kDirDown]);
    EXPECT_EQ(w.actor.zpos, 0);
    EXPECT_TRUE(w.actor.talkLayer) << "the talking head is kept";
}

}  // namespace
}  // namespace qzt::actor_test
