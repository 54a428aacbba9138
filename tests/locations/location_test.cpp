/*
 * Runs Location's protected helpers through Probe, a subclass that takes its construction step and
 * its script from the test. Some tests build a Probe straight on a FakeHost and call helpers by
 * hand. The others use Rig, where a request makes the host create a Probe: build runs in the
 * constructor, start calls the script with kEntry, and later events reach the same script with
 * their own number. Host, scene and handler table outlive a single Probe, so several tests switch
 * locations and check that the old object leaves nothing behind and takes nothing from its
 * successor.
 */
#include "locations/location.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "kit/anim_fixtures.h"
#include "kit/fake_host.h"
#include "kit/fake_video.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qzt::location_test {
namespace {

using test::FakeHost;

// The script's call from start: the entry.
constexpr int kEntry = 0;

// A location on the framework whose construction and scripts are the test's.
class Probe : public Location {
public:
    using Script = std::function<void(Probe&, int type)>;
    using Build = std::function<void(Probe&)>;

    // The script is kept for the Probe's whole life, while build is called once here and not
    // stored. Both may be empty, as in the tests that pass nullptr.
    Probe(GameContext& context, int number, int sceneNumber, int from, Script s, const Build& build)
        : Location(context, number, sceneNumber, from), script(std::move(s)) {
        if (build) build(*this);
        // Has to follow build: a hero or layer that the test adds there must exist before the
        // view's objects are looked up.
        getViewObjects();
    }
    // Shut down here, while film and timers still exist and virtual calls still reach Probe. In
    // the base destructor the members would be gone and destroyLocal would no longer resolve to
    // this class.
    ~Probe() override { shutdown(); }

    void start() override {
        // Set before the script runs, because an entry may wait over several frames and an event
        // due in that time needs its receiver.
        setEventProc(&Probe::onEvent);
        if (script) script(*this, kEntry);
    }
    // Both kinds of member may be empty here: a test can have reset film already, and timer()
    // fills only the slots that were asked for.
    void destroyLocal() override {
        release(film);
        for (auto& timer : timers) release(timer);
    }
    // The script gets nothing but the number, so events must not use 0, which it would take for
    // the entry.
    void onEvent(Event& event, int) {
        if (script) script(*this, event.type);
    }
    // One direct call starts the bobbing. bobStep is given the key this handler is registered
    // under, so the end of a move calls the handler again, and bobs counts the rounds.
    void bobHandler(Event&, int) {
        ++bobs;
        bobStep(glider, bobState, kKeyLoc01BobGlider, {0, 63, 3}, {0, 65, 4});
    }
    // Creates the event on first use and returns the same one afterwards, so a script can arm it
    // again from its own handler. The address stays fixed for the Probe's life. The index is not
    // checked and must be 0 to 5.
    Event& timer(size_t i) {
        if (!timers[i]) timers[i] = std::make_unique<Event>();
        return *timers[i];
    }

    using Location::area;
    using Location::areaActive;
    using Location::armAmbience;
    using Location::arrive;
    using Location::bobStep;
    using Location::commentHere;
    using Location::exchange;
    using Location::go;
    using Location::loadOwnedAnim;
    using Location::moveWait;
    using Location::obj;
    using Location::playAmbience;
    using Location::playEnd;
    using Location::playRange;
    using Location::playWait;
    using Location::registerKey;
    using Location::sayLine;
    using Location::sayLineNoWait;
    using Location::setActive;
    using Location::setLayerEvent;
    using Location::startBack;
    using Location::turn;
    using Location::unknownEvent;
    using Location::walk;
    using Location::walk2;
    using Location::walkActor;

    Script script;
    OwnedAnim film;
    std::array<std::unique_ptr<Event>, 6> timers;
    // Not owned: the scene creates the layer in the build step, and destroyLocal leaves it alone.
    Layer* glider = nullptr;
    int bobState = 0;
    int bobs = 0;
};

// A fake host whose every location number is a Probe with the rig's script.
struct Rig {
    // Declared first and so destroyed last. A Probe still alive in it by then runs on its own copy
    // of the script, not on the rig's.
    FakeHost h;
    Probe::Script script;
    Probe::Build build;

    Rig() {
        // Captures this, so a Rig must stay where it was built. Script and build are read when a
        // location is made, which is why tests set them before the request and why a location
        // change uses them again.
        h.ctx.testLocations = [this](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
            return std::make_unique<Probe>(c, location, scene, from, script, build);
        };
    }
    // Null when no game runs or the game is not a Probe. After a location change the pointer has
    // to be fetched again, since the old object gets deleted.
    Probe* running() const { return dynamic_cast<Probe*>(h.ctx.game.get()); }
};

// With no hero and no layers, a waited step must report success at once. A false would make a
// script that tests its waits give up its entry, and a wait on a missing object would never be
// ended by it.
TEST(LocationSteps, AMissingObjectNeitherBlocksNorTakesASlot) {
    FakeHost h;
    Probe p(h.ctx, 10, 38, 0, nullptr, nullptr);
    ASSERT_FALSE(p.hero);
    const struct {
        const char* what;
        std::function<bool()> step;
    } cases[] = {
        {"walk", [&] { return p.walk(100, 300, kDirUp); }},
        {"walk2", [&] { return p.walk2(100, 300, kDirUp); }},
        {"walkActor", [&] { return p.walkActor(nullptr, 100, 300, kDirUp); }},
        {"turn", [&] { return p.turn(kDirLeft); }},
        {"playRange", [&] { return p.playRange(nullptr, kPlayStay, 0, 5); }},
        {"playWait", [&] { return p.playWait(p.obj("S38_Girl"), kPlayHide, -1, -1); }},
        {"playEnd", [&] { return p.playEnd(nullptr, kPlayHide); }},
        {"moveWait", [&] { return p.moveWait(nullptr, 10, 20, 5); }},
        {"moveWait with depth and zoom", [&] { return p.moveWait(nullptr, 10, 20, 30, 90, 5); }},
        {"commentHere", [&] { return p.commentHere("038_ROD_01"); }},
        {"go", [&] { return p.go(100, 300, kDirUp, 39); }},
    };
    // The frame count is not reset between cases, so 0 after each one shows that no step so far
    // has let a frame pass.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.step()) << c.what;
        EXPECT_EQ(h.frame, 0) << c.what;
        EXPECT_FALSE(p.waitsBusy()) << c.what;
    }
    // Left by go, the last case: without a hero to walk it still asks for scene 39, and location
    // 10 is the Probe's own.
    EXPECT_TRUE(h.ctx.request.pending);
    EXPECT_EQ(h.ctx.request.scene, 39);
    EXPECT_EQ(h.ctx.request.location, 10);

    // The steps without a wait do nothing either.
    p.area("S38_Nothing", 3);
    p.setLayerEvent(nullptr, 3);
    p.areaActive("S38_Nothing", true);
    p.setActive(nullptr, true);
    p.arrive(100, 300, kDirRight, 200, 300, kDirUp);
    p.startBack("S38_Nothing");
    p.sayLineNoWait(nullptr, "038_ROD_01", kPlayRewind, -1, -1);
    EXPECT_FALSE(p.waitsBusy());
}

// The waited steps run the host's frames inside the call, so the results can be checked right
// after it returns, without a run of the host in between.
TEST(LocationSteps, WaitedStepsCompleteAndAnArrivalTakesNoSlot) {
    FakeHost h;
    Actor* hero = h.addHero(100, 300);
    ASSERT_TRUE(hero);
    h.files.add("GAME/LOC01/Sign.a16", test::numberedA16(6));
    Layer* sign = h.scene.createLayer(FoundFile{&h.files, "GAME/LOC01/Sign.a16"}, true);
    ASSERT_TRUE(sign);
    Probe p(h.ctx, 10, 38, 0, nullptr, nullptr);

    EXPECT_TRUE(p.walk(140, 300, kDirUp));
    EXPECT_EQ(hero->footX, 140);
    EXPECT_EQ(hero->direction, kDirUp);
    EXPECT_TRUE(p.turn(kDirLeft));
    EXPECT_EQ(hero->direction, kDirLeft);
    AnimLayer* anim = p.obj("Sign");
    ASSERT_EQ(anim, sign);
    // Plays from 1 to 4, and kPlayStay leaves the layer showing the last picture of the range, 4.
    EXPECT_TRUE(p.playRange(anim, kPlayStay, 1, 4));
    EXPECT_EQ(anim->frame, 4);
    EXPECT_TRUE(p.playEnd(anim, kPlayStay));
    EXPECT_TRUE(p.moveWait(anim, 30, 90, 3));
    EXPECT_EQ(anim->x, 30);
    EXPECT_EQ(anim->y, 90);
    EXPECT_FALSE(p.waitsBusy());

    // The layer has its area afterwards, active and carrying event 7. areaActive then reaches that
    // same area by the layer's name.
    p.setLayerEvent(anim, 7);
    ASSERT_TRUE(anim->area);
    EXPECT_TRUE(anim->area->active);
    EXPECT_EQ(anim->area->event->number, 7);
    p.areaActive("Sign", false);
    EXPECT_FALSE(anim->area->active);

    // Nobody waits for the arrival: it must not hold a slot until the location ends.
    p.arrive(100, 300, kDirRight, 200, 300, kDirUp);
    EXPECT_FALSE(p.waitsBusy());
    // A target other than 0 means the hero is still walking: arrive has started the walk and
    // returned without waiting for its end.
    EXPECT_NE(hero->targetX, 0);
}

// Two locations overlap during a switch: the new one registers its keys while the old one still
// exists. The entry must then belong to the newer, and deleting the older must not remove it.
TEST(LocationKeys, RegisteringTakesTheEntryOverAndOnlyLocationKeysAreTaken) {
    FakeHost h;
    int oldCalls = 0, newCalls = 0;
    auto first = std::make_unique<Probe>(h.ctx, 1, 7, 0, nullptr, nullptr);
    ASSERT_TRUE(first->registerKey(kKeyLoc01BobGlider, [&](Event&, int) { ++oldCalls; }));
    auto second = std::make_unique<Probe>(h.ctx, 1, 8, 7, nullptr, nullptr);
    ASSERT_TRUE(second->registerKey(kKeyLoc01BobGlider, [&](Event&, int) { ++newCalls; }));
    // The wait and forward keys and numbers such as 4095 are refused. The null handler makes a
    // wrong acceptance visible, since the wait entry checked below would lose its function.
    for (int key : {Game::kWaitDone[0], kForwardEvent, 4095, 4094, 0}) EXPECT_FALSE(second->registerKey(key, nullptr)) << key;
    EXPECT_EQ(h.globals.handlers[Game::kWaitDone[0]].owner, second.get());
    EXPECT_TRUE(h.globals.handlers[Game::kWaitDone[0]].fn);

    first.reset();
    ASSERT_EQ(h.globals.handlers.count(kKeyLoc01BobGlider), 1u);
    // A reference into the handler table, good only until second is reset, which erases the entry.
    FnHandler& entry = h.globals.handlers[kKeyLoc01BobGlider];
    EXPECT_EQ(entry.owner, second.get());
    Event event;
    entry.fn(event, kTweenDone);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
    second.reset();
    EXPECT_EQ(h.globals.handlers.count(kKeyLoc01BobGlider), 0u);
}

// Both Probes are location 1 and share one handler key, so the old object's end could silence the
// new one's bobbing if entries were removed by key without regard to their owner.
TEST(LocationKeys, BobbingGoesOnAfterTheOldObjectOfTheSameClassIsDeleted) {
    Rig r;
    r.h.files.add("GAME/LOC01/Glider.a16", test::numberedA16(4));
    r.build = [&](Probe& p) {
        // Registered in the build step, ahead of the entry's first bob, because the end of a move
        // finds its handler through this key.
        p.registerKey(kKeyLoc01BobGlider, &Probe::bobHandler);
        p.glider = p.scene.createLayer(FoundFile{&r.h.files, "GAME/LOC01/Glider.a16"}, true);
        if (p.glider) p.glider->enable();
        p.scene.loaded = true;
    };
    r.script = [](Probe& p, int type) {
        if (type == kEntry) p.bobHandler(p.timer(0), 0);
    };
    r.h.request(1, 7);
    r.h.run(80);
    Probe* first = r.running();
    ASSERT_TRUE(first);
    EXPECT_GE(first->bobs, 3);
    first->changeScene(8, 1);
    // Two frames are enough to build the new location and delete the old one; the empty retired
    // list below confirms the deletion before counting starts.
    r.h.run(2);
    Probe* second = r.running();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    EXPECT_TRUE(r.h.ctx.retired.empty());
    // Counted from here, so the call made by the entry itself does not pass for a finished move.
    const int bobsBefore = second->bobs;
    r.h.run(80);
    EXPECT_GE(second->bobs, bobsBefore + 3);
    EXPECT_EQ(r.h.globals.handlers[kKeyLoc01BobGlider].owner, second);
    ASSERT_TRUE(second->glider);
    EXPECT_GE(second->glider->y, 63);
    EXPECT_LE(second->glider->y, 65);
}

// Once the host quits, a waited step returns false. A script that tests the result stops there,
// and one that ignores it runs on through its remaining steps without being held up.
TEST(LocationEntry, QuitEndsAStartThatTestsItsWaitsAndNotOneThatIgnoresThem) {
    for (bool testsWaits : {true, false}) {
        Rig r;
        bool ranToEnd = false;
        r.build = [&](Probe&) { r.h.addHero(100, 300); };
        r.script = [&](Probe& p, int type) {
            if (type != kEntry) return;
            // Switched off first, so its value at the end tells whether the script got past both
            // walks.
            p.scene.inputEnabled = false;
            if (!p.walk(600, 300, kDirUp) && testsWaits) return;
            if (!p.walk(100, 300, kDirUp) && testsWaits) return;
            p.armAmbience(&p.timer(0), 5, 15, 200);
            p.scene.inputEnabled = true;
            ranToEnd = true;
        };
        r.h.onFrame = [&](int frame) {
            // Frame 3 falls into the first walk, which has 500 pixels to go from x 100 to 600.
            if (frame == 3) r.h.quit = true;
        };
        r.h.request(1, 7);
        r.h.run(50);
        EXPECT_EQ(ranToEnd, !testsWaits) << testsWaits;
        EXPECT_EQ(r.h.scene.inputEnabled, !testsWaits) << testsWaits;
        // Far fewer than the 50 frames allowed: after the quit, even the second walk of the script
        // that ignores its waits must not keep the host running.
        EXPECT_LT(r.h.frame, 10) << testsWaits;
    }
}

// Areas, item events and timers have to be set up on a load as on a normal entry; only the walk in
// is left out, since it would move the hero away from the saved place.
TEST(LocationEntry, ARestoredEntryArmsEverythingAndPlaysNoArrival) {
    for (bool restored : {false, true}) {
        Rig r;
        int ticks = 0;
        r.h.files.add("Item005.A16", test::numberedA16(2));
        r.build = [&](Probe& p) {
            r.h.addHero(100, 300);
            std::string name = "S38_Door";
            Rect rect{300, 100, 340, 200};
            p.scene.addArea(&name, &rect, 0);
        };
        r.script = [&](Probe& p, int type) {
            if (type == kEntry) {
                p.area("S38_Door", 3);
                p.scene.inventory->setItemEvent(5, 101);
                p.armAmbience(&p.timer(0), 1, 1, 30);
                if (!p.restored) p.arrive(100, 300, kDirRight, 500, 300, kDirUp);
                p.scene.inputEnabled = true;
            } else if (type == 30) {
                ++ticks;
                p.armAmbience(&p.timer(0), 1, 1, 30);
            }
        };
        ASSERT_TRUE(r.h.scene.inventory->add(5));
        // Set before the request, because the position is taken over while the location is being
        // entered. 250, 320 differs from the 100, 300 of the build step, so the source of the
        // final position is clear.
        r.h.ctx.save.restorePos = restored;
        r.h.ctx.save.heroX = 250;
        r.h.ctx.save.heroY = 320;
        r.h.ctx.save.heroDir = kDirLeft;
        r.h.request(10, 38, 39);
        // Short enough that the arrival towards x 500 is still under way when the target is
        // checked.
        r.h.run(3);
        Probe* p = r.running();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->restored, restored);
        ASSERT_TRUE(p->hero);
        if (restored) {
            EXPECT_EQ(p->hero->footX, 250);
            EXPECT_EQ(p->hero->footY, 320);
            EXPECT_EQ(p->hero->direction, kDirLeft);
            EXPECT_EQ(p->hero->targetX, 0);
        } else {
            EXPECT_NE(p->hero->targetX, 0);
        }
        Area* door = p->scene.getArea("S38_Door");
        ASSERT_TRUE(door);
        EXPECT_TRUE(door->active);
        EXPECT_EQ(door->event->number, 3);
        const int slot = p->scene.inventory->find(5);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(p->scene.inventory->entries[slot].event, 101);
        // Two ticks show that the timer also comes back after being armed again from its own
        // event, on a load and on a normal entry alike.
        r.h.run(160);
        EXPECT_GE(ticks, 2) << restored;
    }
}

// The origin must reach the script unchanged. With 39 the switch sets branch to 1, with a preset
// or intro origin it sets 0, and -1 would mean that the entry never ran.
TEST(LocationEntry, AnOriginThatNoCaseKnowsTakesTheUnmatchedBranch) {
    const struct {
        int origin;
        bool matched;
    } cases[] = {{39, true},          {kOriginPreset1, false},     {kOriginPreset4, false},
                 {kOriginIntroEnd, false}, {kOriginLatePreset1, false}, {kOriginLatePreset3, false}};
    for (const auto& c : cases) {
        Rig r;
        int branch = -1;
        r.script = [&](Probe& p, int type) {
            if (type != kEntry) return;
            switch (p.from) {
            case 39: branch = 1; break;
            default: branch = 0; break;
            }
        };
        r.h.request(10, 38, c.origin);
        r.h.run(2);
        ASSERT_TRUE(r.running()) << c.origin;
        EXPECT_EQ(r.running()->from, c.origin);
        EXPECT_EQ(branch, c.matched ? 1 : 0) << c.origin;
    }
}

// Location 9 prints the number bare, the other five in brackets, and 1, 3 and 41 print nothing.
// The whole of stderr is compared, so a second firing or any other output in the 20 frames fails
// the case.
TEST(LocationLog, TheSixProceduresPrintTheirLineOnceAndOthersNothing) {
    const struct {
        int location;
        const char* line;
    } cases[] = {
        {2, "Loc02: Unknown_Event____ (4093)\n"}, {5, "Loc05: Unknown_Event____ (4093)\n"},
        {7, "Loc07: Unknown_Event____ (4093)\n"}, {8, "Loc08: Unknown_Event____ (4093)\n"},
        {10, "Loc10: Unknown_Event____ (4093)\n"}, {9, "Loc09: Unknown_Event____ 4093\n"},
        {1, ""}, {3, ""}, {41, ""},
    };
    for (const auto& c : cases) {
        Rig r;
        r.script = [](Probe& p, int type) {
            if (type == kEntry) p.setTimerHandler(p.timer(0), 40, 0, 4093);
            else p.unknownEvent(type);
        };
        r.h.request(c.location, 1);
        // GoogleTest allows one stderr capture at a time, so each has to be fetched before the
        // next begins.
        testing::internal::CaptureStderr();
        r.h.run(20);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.line) << c.location;
    }
    // A number of any size is only an argument.
    FakeHost h;
    Probe p(h.ctx, 9, 89, 0, nullptr, nullptr);
    testing::internal::CaptureStderr();
    p.unknownEvent(INT_MIN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Loc09: Unknown_Event____ -2147483648\n");
}

// Without audio a sound loads as null and a spoken line has nothing to play. Such steps must still
// succeed, or the early returns in this script would leave ranToEnd false.
TEST(LocationSound, WithSoundOffTheScriptsRunToTheEnd) {
    Rig r;
    ASSERT_FALSE(r.h.globals.audio);
    bool ranToEnd = false;
    int ambience = 0;
    r.build = [&](Probe& p) { r.h.addHero(100, 300); };
    r.script = [&](Probe& p, int type) {
        if (type == kEntry) {
            std::unique_ptr<AudioBuffer> bird = p.loadSfx("Sfx_Bird");
            EXPECT_FALSE(bird);
            p.playAmbience(bird.get(), p.random(50, 100));
            if (!p.sayLine(nullptr, "038_ROD_01", kPlayRewind, -1, -1)) return;
            // The literal is split after the escape because D is a hex digit too and would
            // otherwise be read as part of it.
            if (!p.exchange("038_ROD_02", [&] { return p.sayLine(p.hero, "038_M\xC4" "D_02", kPlayRewind, -1, -1); }))
                return;
            if (!p.walk(200, 300, kDirUp)) return;
            p.armAmbience(&p.timer(0), 1, 2, 30);
            ranToEnd = true;
        } else if (type == 30) {
            ++ambience;
            p.playAmbience(nullptr, 0);
            p.armAmbience(&p.timer(0), 1, 2, 30);
        }
    };
    r.h.request(10, 38);
    r.h.run(600);
    EXPECT_TRUE(ranToEnd);
    EXPECT_GE(ambience, 2);
    ASSERT_TRUE(r.running());
    EXPECT_FALSE(r.running()->waitsBusy());
}

TEST(LocationTimers, FiftySwitchesLeaveEveryTimerWorking) {
    Rig r;
    std::array<int, 6> fired{};
    int visits = 0;
    int visitsWithSilentTimers = 0;
    r.script = [&](Probe& p, int type) {
        if (type == kEntry) {
            ++visits;
            // Cleared on each visit, so a timer that fired earlier cannot hide one that is silent
            // now.
            fired.fill(0);
            // Timers 0 to 5 send events 50 to 55, so the event number less 50 is the index into
            // fired.
            for (size_t i = 0; i < fired.size(); ++i) p.setTimerHandler(p.timer(i), 20, 1, 50 + static_cast<int>(i));
        } else if (type >= 50 && type < 56) {
            ++fired[static_cast<size_t>(type - 50)];
        }
    };
    r.h.onFrame = [&](int frame) {
        // Acts on one frame in six, just before leaving, when all six timers have had their time
        // to fire.
        if (frame % 6 != 5 || !r.running()) return;
        for (int n : fired)
            if (n == 0) {
                ++visitsWithSilentTimers;
                // Counts a visit once, however many of its timers were silent.
                break;
            }
        const int other = r.running()->location == 1 ? 2 : 1;
        r.running()->changeScene(7, other);
    };
    r.h.request(1, 7);
    // The 302 frames hold 50 switch points, 5, 11 and so on up to 299, which with the first visit
    // is enough for the 50 visits asked for.
    r.h.run(6 * 50 + 2);
    EXPECT_GE(visits, 50);
    EXPECT_EQ(visitsWithSilentTimers, 0);
}

// The scene's modal and the global speaker both point at a film the Probe owns. Freeing it has to
// clear both, whether it goes with its location or by a reset while the location runs on.
TEST(LocationFilm, AFilmFreedWhileModalOrSpeakingLeavesNothingBehind) {
    for (bool leave : {false, true}) {
        Rig r;
        test::FakeVideoFactory factory;
        r.h.globals.openVideo = factory.hook();
        r.h.files.add("GAME/LOC09/Film.avi", {1, 2, 3});
        r.build = [&](Probe& p) {
            p.film = p.loadOwnedAnim("Film");
            p.scene.loaded = true;
        };
        r.script = [&](Probe& p, int type) {
            // Leaving builds another Probe, at location 1, where the test has put no film. Its
            // entry has to stop here, or it would set a new modal and speaker.
            if (type != kEntry || !p.film) return;
            p.scene.setModal(p.film.get());
            p.film->playRangeNoEvent(kPlayStay, 0, -1);
            p.sayLineNoWait(p.film.get(), "089_RAN_01", kPlayRewind, -1, -1);
        };
        r.h.request(9, 89);
        r.h.run(5);
        Probe* p = r.running();
        ASSERT_TRUE(p && p->film) << leave;
        // Checked first, because the null checks at the end mean nothing unless both pointers were
        // set.
        ASSERT_EQ(r.h.scene.modal, p->film.get());
        EXPECT_EQ(r.h.globals.speaker, p->film.get());
        if (leave) p->changeScene(7, 1);
        else p->film.reset();
        r.h.run(10);
        EXPECT_EQ(r.h.scene.modal, nullptr) << leave;
        EXPECT_EQ(r.h.globals.speaker, nullptr) << leave;
    }
}

// The width in %02d is a minimum: 7 becomes 07 while 113 keeps its three digits. offsetBy(3, 6)
// gives 9 and so 09, but INT_MAX plus 6 stays at INT_MAX, since signed overflow is undefined in
// C++.
TEST(LocationKeysAndOffsets, FormattedKeysTakeAnyIntAndOffsetsSaturate) {
    const struct {
        std::string got;
        const char* want;
    } cases[] = {
        {formatKey("S%02d_Back_nd", 7), "S07_Back_nd"},
        {formatKey("S%02d_Back_nd", 113), "S113_Back_nd"},
        {formatKey("S%02d_Back_nd", INT_MIN), "S-2147483648_Back_nd"},
        {formatKey("058_ROD_%02d", offsetBy(3, 6)), "058_ROD_09"},
        {formatKey("058_ROD_%02d", offsetBy(INT_MAX, 6)), "058_ROD_2147483647"},
        {formatKey("Loc%02d", 5), "Loc05"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(offsetBy(INT_MIN, -6), INT_MIN);
    EXPECT_EQ(offsetBy(-2, 6), 4);
}

}  // namespace
}  // namespace qzt::location_test
