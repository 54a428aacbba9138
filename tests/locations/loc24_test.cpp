// The captain's cabin on its stand-in: the opening, the endless rounds by
// their draws, the bottle and the helmet, the last round that frees the way
// out, the entries, the remarks, the ambience, and a fight that has lost a
// layer or whose last line is cut short.
#include "locations/loc24.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "game/speech.h"
#include "kit/location_harness.h"
#include "kit/standin_run.h"
#include "locations/loc24_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qzt::loc24_test {
namespace {

using test::LocationHarness;
using Line = LocationHarness::Line;

// Drives location 24 through a harness that starts or restores the game, clicks areas and runs
// frames until a condition holds. Small helpers read the engine's state: the blocked strip, a
// layer, the running line, a timer. The fight is checked by a watcher that puts itself in front of
// the location's event handler, foretells each drawn round from the random seed and compares what
// the handler then started with a table of rounds. The remaining tests cover entries, remarks, the
// ambience timer and two disturbed fights, and the last runs the game as a program and reads its
// log.
constexpr int kCabin = 24, kScene = 103, kDeck = 102, kDeckLocation = 23;
constexpr int kHelmet = 5, kBottle = 24;
constexpr int kMoveEnded = 10, kLastLineEnded = 30, kAmbience = 100;
// Differs from the spot where the opening leaves the hero (287, 340) and from the remarks'
// targets, so a test can tell a restored place from a walked one.
constexpr LocationHarness::HeroPlace kSaved{.x = 400, .y = 330, .direction = kDirLeft};

// One cell stands for the whole strip, so the point must stay well inside the rectangle if either
// is changed.
bool stripBlocked(const LocationHarness& h) {
    constexpr int x = 200, y = 280;  // inside (114, 253)-(300, 310)
    // The grid is stored column by column in cells of 4 pixels: 200, 280 is column 50, row 70, at
    // index 50 * kPathRows + 70.
    return (h.host.globals.pathGrid[(x / 4) * kPathRows + y / 4] & kCellBlocked) != 0;
}

// Gives null for a layer that is not animated and passes on a null from the lookup, so a caller
// asserts the result first unless the manifest is sure to hold the animation.
AnimLayer* anim(const LocationHarness& h, const char* name) { return dynamic_cast<AnimLayer*>(h.layer(name)); }

// False for an absent layer as well as for a hidden one; a test that must tell them apart has to
// look at the layer itself.
bool shown(const LocationHarness& h, const char* name) {
    const Layer* l = h.layer(name);
    return l && l->visible;
}

// The text counts only while speechActive is set. An empty string therefore means that nobody is
// speaking, which is how a test waits for the end of a line.
std::string runningLine(const LocationHarness& h) {
    const Game* game = h.host.ctx.game.get();
    return game && game->speech && h.host.globals.speechActive ? game->speech->text : std::string();
}

// Slots may be empty or hold a stopped timer, and both are passed over. Null means that no timer
// of this number is running at the moment.
const Event* timerNumbered(const LocationHarness& h, int number) {
    for (const Event* e : h.host.globals.timerSlots)
        if (e && e->number == number && e->timerRunning) return e;
    return nullptr;
}

// What each round starts: the captain's move with its count event, and the
// companion's (none: she goes on as she was).
struct RoundStart {
    const char* captain;
    // Both ends of the range are played, so 14 to 27 is 14 frames. A countNumber of 0 means that
    // the move has no count event to check.
    int from, to, countNumber;
    const char* companion;
    int companionTo;
};
// The index is the round: 0 to 2 are the values the draw can give, 3 is the last round, which is
// not drawn. kRoundEvents uses the same index, so rows must be added or moved in both.
const RoundStart kRounds[] = {
    {"S103_CapAttack1", 14, 27, 0, "S103_SabDeckt1", 5},
    {"S103_CapAttack2", 0, 10, 11, nullptr, 0},
    {"S103_CapDecktUnten", 0, 10, 15, nullptr, 0},
    {"S103_CapAttack3", 0, 15, 0, "S103_SabDeckt2", 11},
};
// The fight events each round brings before the captain's move ends.
const std::vector<int> kRoundEvents[] = {{12}, {11, 12, 13}, {15, 16, 17}, {18}};

// Has to run directly after the handler has started the round, because a shownCount of 0 holds
// only then. Later calls are possible for round 0 alone, whose countNumber of 0 skips that check.
// A failed assertion leaves only this function, and the calling test goes on.
void expectRoundStarted(const LocationHarness& h, int round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const RoundStart& r = kRounds[round];
    const AnimLayer* captain = anim(h, r.captain);
    ASSERT_TRUE(captain);
    EXPECT_TRUE(captain->visible && captain->playing);
    EXPECT_EQ(captain->rangeFrom, r.from);
    EXPECT_EQ(captain->rangeTo, r.to);
    EXPECT_TRUE(captain->area && captain->area->active);
    if (r.countNumber) {
        EXPECT_EQ(captain->shownCount, 0);
        EXPECT_EQ(captain->countTarget, 8);
        EXPECT_EQ(captain->countEvent->number, r.countNumber);
    }
    // Each visible layer adds 1, so the sum is 1 only if the previous move's layer was hidden when
    // the new one appeared.
    int captainsShown = 0;
    for (const RoundStart& other : kRounds) captainsShown += shown(h, other.captain);
    EXPECT_EQ(captainsShown, 1);
    if (r.companion) {
        const AnimLayer* companion = anim(h, r.companion);
        ASSERT_TRUE(companion);
        EXPECT_TRUE(companion->playing);
        EXPECT_EQ(companion->rangeFrom, 0);
        EXPECT_EQ(companion->rangeTo, r.companionTo);
    }
}

// Records the location's events, and at every event 10 foresees the round
// from the seed and checks what the round starts.
struct FightWatch {
    // Keeps the present handler and calls it from the new one. The lambda holds this object's
    // address, so a watch must stay where it was made and must end before its harness does.
    explicit FightWatch(LocationHarness& harness) : h(harness), original(harness.host.globals.eventProc) {
        h.host.globals.eventProc = [this](Event& event, int reason) {
            // Read before the handler runs, as the handler gets the event by a non-const reference
            // and could change it.
            const int type = event.type;
            int round = -1;
            if (type == kMoveEnded) {
                Game& game = *h.host.ctx.game;
                // Drawing moves the seed on, so it is saved and put back; the handler's own draw
                // then yields the same number. This holds only while random(0, 2) is the first
                // draw the location makes on event 10. The last round is fixed and takes no draw
                // here.
                const int32_t seed = game.seed;
                round = lastRound ? 3 : game.random(0, 2);
                game.seed = seed;
            }
            // Recorded ahead of the call, so that any events raised from inside the handler are
            // listed after the one that caused them.
            events.push_back(type);
            original(event, reason);
            if (round >= 0) {
                rounds.push_back(round);
                expectRoundStarted(h, round);
            }
            // Called after the handler, when round 0 has been started again and the fighters have
            // been moved.
            if (type == 18 && onLastAttackEnded) onLastAttackEnded();
        };
    }
    // Without this the engine would go on calling a lambda whose object is gone.
    ~FightWatch() { h.host.globals.eventProc = original; }
    // The events between two captain's moves, by the round they belong to.
    std::vector<std::vector<int>> segments() const {
        // Starts with one open segment for the round already running when the watch began. Each
        // event 10 opens another, so segment i belongs to rounds[i - 1], and there is one segment
        // more than there are rounds.
        std::vector<std::vector<int>> out(1);
        for (int e : events) {
            if (e == kMoveEnded) out.emplace_back();
            else if (e >= 11 && e <= 18) out.back().push_back(e);
        }
        return out;
    }
    int seen(int round) const { return int(std::count(rounds.begin(), rounds.end(), round)); }

    LocationHarness& h;
    std::function<void(Event&, int)> original;
    std::vector<int> events;
    std::vector<int> rounds;
    // Set by the test, not found out by the watch: it must be true before the event 10 that plays
    // the last round and false again before the next one.
    bool lastRound = false;
    std::function<void()> onLastAttackEnded;
};

TEST(Loc24, FromTheOpeningThroughTheEndlessFightAndTheHelmetUpToTheDeck) {
    LocationHarness h(test::loc24Manifest(), test::HarnessSound::Mixer);
    // Coming from the deck as a fresh entry plays the opening; both of its lines have been spoken
    // when the call returns.
    ASSERT_TRUE(h.startGame(kCabin, kScene, kDeck));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"103_CAP_01", "103_SAB_01"}));
    EXPECT_EQ(h.spoken[0], (Line{"103_CAP_01", "S103_CapCameTalk"}));
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc23_PirateShip"}));
    const Actor* hero = h.host.scene.actors[0];
    ASSERT_TRUE(hero && hero->visible);
    EXPECT_TRUE(h.runUntil([&] { return hero->footX == 287 && hero->footY == 340 && h.inputOn(); }, 300));
    for (const char* gone : {"SabWalk", "S103_CapComes", "S103_CapCameTalk", "S103_SabDrawsSword"})
        EXPECT_FALSE(shown(h, gone)) << gone;
    EXPECT_TRUE(shown(h, "S103_Helm") && shown(h, "S103_Flasche") && shown(h, "S103_Tisch"));
    EXPECT_TRUE(anim(h, "Gen_SmallSteam")->looping);
    // The first round after the opening is always round 0, with no draw.
    expectRoundStarted(h, 0);
    EXPECT_TRUE(stripBlocked(h));

    // The rounds on a fixed seed, each as its draw foresaw.
    h.host.ctx.game->seed = 4242;
    // Must be attached while round 0 has yet to send its event 12, or segment 0 would come out
    // empty and not match.
    FightWatch fight(h);
    // Waits for each of the three rounds and for at least eight in all, so that repeats and
    // changes between rounds are both covered.
    ASSERT_TRUE(h.runUntil([&] { return fight.seen(0) && fight.seen(1) && fight.seen(2) && fight.rounds.size() >= 8; },
                           6000));
    const auto segments = fight.segments();
    // The final segment is left out because its move is still running and may lack events.
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        std::vector<int> got = segments[i];
        // Only which events came, and how often, is compared, not their order within the round.
        std::sort(got.begin(), got.end());
        // If the first draws are 2 and 0, segment 1 must be 15, 16, 17 and segment 2 just 12.
        EXPECT_EQ(got, kRoundEvents[i == 0 ? 0 : fight.rounds[i - 1]]) << "segment " << i;
    }
    // Ordinary rounds, however many, leave the flag alone; it is the end of the last attack that
    // sets it.
    EXPECT_EQ(h.flag(flagCaptainFought), 0);

    ASSERT_TRUE(h.clickArea("S103_Flasche"));
    EXPECT_TRUE(h.runUntil([&] { return h.inputOn() && hero->visible; }, 300));
    EXPECT_EQ(h.inventory(), (std::vector<int>{kBottle}));
    EXPECT_FALSE(shown(h, "S103_Flasche") || shown(h, "S103_RodPickUp"));

    // The helmet taken in the middle of a move: the move runs on, and only
    // the next event 10 plays the last round.
    ASSERT_TRUE(h.clickArea("S103_Helm"));
    EXPECT_EQ(h.inventory(), (std::vector<int>{kBottle, kHelmet}));
    EXPECT_FALSE(shown(h, "S103_Helm"));
    EXPECT_FALSE(shown(h, "S103_CapAttack3"));
    EXPECT_FALSE(h.said("103_CAP_06"));
    // Tells the watch to expect round 3 at the next event 10 instead of a draw.
    fight.lastRound = true;
    const size_t roundsBefore = fight.rounds.size();
    std::map<std::string, double> xBefore;
    for (const char* name : {"S103_SabAttack2", "S103_SabDeckt1", "S103_CapAttack1", "S103_CapAttack2",
                             "S103_CapDecktUnten", "S103_CapAttack3", "S103_SabDeckt2"})
        xBefore[name] = h.layer(name)->x;
    // Event 18 starts round 0 again, with the fighters aside.
    bool lastAttackEnded = false;
    // The checks run inside the event itself, since by the next event 10 another round could have
    // replaced round 0. Clearing lastRound here makes the watch foretell by the seed again.
    fight.onLastAttackEnded = [&] {
        lastAttackEnded = true;
        fight.lastRound = false;
        EXPECT_EQ(h.flag(flagCaptainFought), 1);
        expectRoundStarted(h, 0);
        for (const auto& [name, x] : xBefore) {
            const bool moved = name != "S103_CapAttack3" && name != "S103_SabDeckt2";
            // The companion's layers go 56 to the right and the captain's 36, while the two layers
            // of the last round keep their place.
            const int by = !moved ? 0 : name.starts_with("S103_Sab") ? 56 : 36;
            EXPECT_EQ(h.layer(name)->x, x + by) << name;
            const Area* a = h.layer(name)->area;
            // The click area has to move along with its layer, or clicks would land where the
            // figure no longer stands.
            EXPECT_EQ(a->rect.left, int(x) + by) << name;
        }
    };
    ASSERT_TRUE(h.runUntil([&] { return fight.rounds.size() > roundsBefore; }, 600));
    EXPECT_EQ(fight.rounds.back(), 3);
    EXPECT_EQ(runningLine(h), "Text 103_CAP_06");
    // Starting the last round does not free the way yet; the strip is open only once the
    // companion's closing line has been spoken.
    EXPECT_TRUE(stripBlocked(h));
    ASSERT_TRUE(h.runUntil([&] { return lastAttackEnded && h.said("103_SAB_07"); }, 600));
    EXPECT_EQ(h.spoken.back(), (Line{"103_SAB_07", ""}));
    EXPECT_FALSE(stripBlocked(h));
    // The rounds go on as before.
    const size_t roundsAfter = fight.rounds.size();
    ASSERT_TRUE(h.runUntil([&] { return fight.rounds.size() >= roundsAfter + 3; }, 1500));
    EXPECT_NE(fight.rounds.back(), 3);

    // With the helmet in the inventory the click leaves the cabin; without it the same area only
    // brings the remark 103_ROD_05.
    ASSERT_TRUE(h.clickArea("S103_To102"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(kDeckLocation, kDeck); }));
    EXPECT_EQ(h.flag(flagShipEscaped), 1);
    EXPECT_EQ(h.switches().front().from, kScene);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc24, EntriesByTheFightAndTheItemsHeld) {
    // The helmet and bottle columns say whether the thing still lies in the scene, the opposite of
    // being held. The strip is blocked exactly where fought is 0.
    const struct {
        const char* what;
        bool restored;
        int fought;
        std::vector<int> items;
        bool helmet, bottle, blocked;
    } cases[] = {
        {"the first entry", false, 0, {}, true, true, true},
        {"a later entry after the fight", false, 1, {kHelmet}, false, true, false},
        {"a save with both items", true, 1, {kHelmet, kBottle}, false, false, false},
        {"a save during the fight", true, 0, {kBottle}, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc24Manifest());
        const LocationHarness::Flags flags = {{flagCaptainFought, c.fought}};
        if (c.restored) ASSERT_TRUE(h.restore(kCabin, kScene, kDeck, flags, c.items, kSaved));
        else ASSERT_TRUE(h.startGame(kCabin, kScene, kDeck, flags, c.items));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 100));
        // An entry speaks the opening lines even after the fight, while a restored save stays
        // silent.
        EXPECT_EQ(h.saidKeys().empty(), c.restored);
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero && hero->visible);
        if (c.restored) {
            EXPECT_EQ(hero->footX, kSaved.x);
            EXPECT_EQ(hero->footY, kSaved.y);
        }
        expectRoundStarted(h, 0);
        // The layout holds the unmoved places, so after the fight the captain is expected at left
        // + 36 and the companion at left + 56, on a new entry and from a save alike.
        const int shift = c.fought ? 1 : 0;
        EXPECT_EQ(h.layer("S103_CapAttack1")->x, h.layout.places.at("S103_CapAttack1").left + 36 * shift);
        EXPECT_EQ(h.layer("S103_SabDeckt1")->x, h.layout.places.at("S103_SabDeckt1").left + 56 * shift);
        EXPECT_EQ(shown(h, "S103_Helm"), c.helmet);
        EXPECT_EQ(shown(h, "S103_Flasche"), c.bottle);
        EXPECT_EQ(stripBlocked(h), c.blocked);
        EXPECT_TRUE(timerNumbered(h, kAmbience));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc24, RemarksAndTheFightersLines) {
    const struct {
        const char* area;
        Line line;
        int footX, footY, direction;
    } cases[] = {
        {"S103_Ofen", {"103_ROD_08", "Held", true}, 230, 350, kDirLeft},
        {"S103_Hebel", {"103_ROD_10", "Held", true}, 217, 327, kDirUpLeft},
        {"S103_Instrumente", {"103_ROD_09", "Held", true}, 217, 327, kDirUpLeft},
        {"S103_To102", {"103_ROD_05", "Held", true}, 228, 331, kDirUp},
        {"S103_Swords", {"103_ROD_11", "Held", true}, 424, 357, kDirUp},
        {"S103_Tisch", {"103_ROD_04", "Held", true}, 424, 357, kDirUp},
        {"S103_SabDeckt1", {"103_ROD_03", "Held", true}, 376, 354, kDirUp},
        // Hers is not waited for: the hero stays where he was.
        {"S103_CapAttack1", {"103_SAB_02", "", false}, kSaved.x, kSaved.y, kSaved.direction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc24Manifest());
        // Nothing is held and the fight is not over, so the exit answers with a remark. A new
        // harness for each case keeps the spoken list to a single line.
        ASSERT_TRUE(h.restore(kCabin, kScene, kDeck, {}, {}, kSaved));
        ASSERT_TRUE(h.clickArea(c.area));
        ASSERT_TRUE(h.runUntil([&] { return !h.spoken.empty(); }, 300));
        EXPECT_EQ(h.spoken, (std::vector<Line>{c.line}));
        const Actor* hero = h.host.scene.actors[0];
        // A walk ends in the path cell of its target.
        EXPECT_NEAR(hero->footX, c.footX, 3);
        EXPECT_NEAR(hero->footY, c.footY, 3);
        EXPECT_EQ(hero->direction, c.direction);
        EXPECT_EQ(h.location(), kCabin);
        EXPECT_EQ(h.flag(flagShipEscaped), 0);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc24, TheAmbienceReArmsItselfOneToThreeSecondsApart) {
    LocationHarness h(test::loc24Manifest(), test::HarnessSound::Mixer);
    ASSERT_TRUE(h.restore(kCabin, kScene, kDeck, {}, {}, kSaved));
    const Event* timer = timerNumbered(h, kAmbience);
    ASSERT_TRUE(timer);
    // The interval set on entry is the first sample; the re-arming adds the others.
    std::vector<int> intervals{int(timer->timerInterval)};
    uint32_t due = timer->timerDue;
    h.duringFrame = [&](int) {
        const Event* t = timerNumbered(h, kAmbience);
        // A changed due time shows the re-arming, since two draws may give the same interval. The
        // lookup can be null in a frame where the timer is not running.
        if (t && t->timerDue != due) {
            intervals.push_back(int(t->timerInterval));
            due = t->timerDue;
        }
    };
    ASSERT_TRUE(h.runUntil([&] { return intervals.size() >= 12; }, 3000));
    for (int ms : intervals) {
        EXPECT_GE(ms, 1000);
        EXPECT_LE(ms, 3000);
        EXPECT_EQ(ms % 100, 0);
    }
    // Finds the first neighbours that differ; reaching the end would mean twelve equal intervals,
    // a fixed delay instead of a draw.
    EXPECT_NE(std::adjacent_find(intervals.begin(), intervals.end(), std::not_equal_to<>()), intervals.end());
}

// Without a captain's layer the rounds stop, the last line never comes and
// the strip stays blocked; the hero still leaves with the helmet, the walk
// ending at the nearest free cell.
TEST(Loc24, AFightWithoutItsFirstAttackStopsButTheHelmetStillLeadsOut) {
    test::LocationManifest manifest = test::loc24Manifest();
    auto& layers = manifest.scenes[0].layers;
    // remove_if only moves the kept layers forward; erase then cuts off the rest. The other layers
    // keep their order.
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](const test::StandinLayer& l) { return l.key == "S103_CapAttack1"; }),
                 layers.end());
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(kCabin, kScene, kDeck));
    EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"103_CAP_01", "103_SAB_01"}));
    ASSERT_TRUE(h.clickArea("S103_Helm"));
    EXPECT_EQ(h.inventory(), (std::vector<int>{kHelmet}));
    // Gives the last round ample time to appear, so that its absence means something.
    h.runFrames(300);
    EXPECT_FALSE(h.said("103_CAP_06"));
    EXPECT_TRUE(stripBlocked(h));
    ASSERT_TRUE(h.clickArea("S103_To102"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(kDeckLocation, kDeck); }, 600));
    EXPECT_EQ(h.flag(flagShipEscaped), 1);
    EXPECT_EQ(h.flag(flagCaptainFought), 0);
    const std::vector<std::string> missing = h.missingKeys();
    // The harness reports the kind in front of the key, so the whole string has to match.
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Ebene S103_CapAttack1"), missing.end());
}

// The captain's last line cut short by another: its end still comes, and the
// companion's line that it starts is heard to its end.
TEST(Loc24, TheCompanionsLineAfterACutShortLastLinePlays) {
    const struct {
        const char* what;
        bool item;
    } cases[] = {{"her own line on a click on the captain", false}, {"an item's description", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc24Manifest(), test::HarnessSound::Mixer);
        ASSERT_TRUE(h.restore(kCabin, kScene, kDeck, {}, {}, kSaved));
        ASSERT_TRUE(h.clickArea("S103_Helm"));
        bool cut = false, companionPlayed = false;
        int companionFrames = 0;
        // Zero stands for not seen yet, so each time is taken once, in the first frame showing the
        // line.
        uint32_t lastLineAt = 0, companionAt = 0;
        h.duringFrame = [&](int) {
            const std::string line = runningLine(h);
            if (!lastLineAt && line == "Text 103_CAP_06") lastLineAt = h.host.clock.ms;
            if (!companionAt && line == "Text 103_SAB_07") companionAt = h.host.clock.ms;
            // Clicks once, and only when input is on.
            if (!cut && line == "Text 103_CAP_06" && h.inputOn()) {
                cut = true;
                if (c.item) {
                    const auto cell = h.itemCell(kHelmet);
                    ASSERT_TRUE(cell);
                    h.clickAt(cell->x, cell->y);
                } else {
                    // S103_CapAttack3 is the captain's layer in the last round, so it is the one
                    // to hit while this line runs.
                    const test::ClickPoint p = h.layout.clickPoints.at("S103_CapAttack3");
                    h.clickAt(p.x, p.y);
                }
            }
            if (cut && line == "Text 103_SAB_07") {
                ++companionFrames;
                const AudioBuffer* sound = h.host.globals.speechSound;
                companionPlayed = companionPlayed || (sound && sound->playing);
            }
        };
        // An empty running line after 103_SAB_07 shows that her line has ended, not merely begun.
        ASSERT_TRUE(h.runUntil([&] { return cut && h.said("103_SAB_07") && runningLine(h).empty(); }, 1500));
        // Cut short: the captain's line lasts 300 ms on its own.
        EXPECT_LT(companionAt - lastLineAt, 300u);
        EXPECT_TRUE(companionPlayed);
        EXPECT_GE(companionFrames, 3);
        EXPECT_FALSE(stripBlocked(h));
        EXPECT_TRUE(h.inputOn());
    }
}

TEST(Loc24, RealProgramLeavesTheCabinWithTheHelmet) {
    // The game options are location, scene and the scene come from, then item 5, the helmet,
    // without which the exit would not open.
    const test::ProgramResult result = test::runStandinGame(
        // The options after --game are handed on as they stand.
        test::loc24Manifest(), {.game = {"24", "103", "102", "--items", "5"},
                                .clickKey = "S103_To102",
                                .until = "Schauplatz 23 / Szene 102",
                                .firstClick = 200,
                                .lastClick = 5000,
                                .frames = 6000});
    // The second search begins at the cabin's entry, so a mention of the deck before it does not
    // count.
    const size_t cabin = result.err.find("Schauplatz 24 / Szene 103\n");
    ASSERT_NE(cabin, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 23 / Szene 102", cabin), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc24_test
