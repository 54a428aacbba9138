// The glider clearing on its stand-in: every arrival by day and by night and
// through the pseudo-scenes, the landing and the bobbing glider, the pirate's
// one peek, the sack, the exits and the ambience; then the real program.
#include "locations/loc15.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc15_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc15_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays location 15 frame by frame and compares flags, layers, positions and spoken lines with
// what each arrival, click or loaded save should leave behind. All tests but the last build a
// harness from the manifest, start a game with chosen scene, origin and flags, and then step it
// until a condition holds or a frame limit runs out. Scene objects are looked up after the start,
// since the variant loaded depends on it. A hook set in duringFrame watches values between two
// conditions. The last test runs the program itself and judges it by exit code, log and save file.
constexpr int kEntryFrames = 2000;
constexpr int kDay = 0, kNight = 1;

// Slots may be empty, hence the null test before the name is read. A layer that is loaded but
// hidden counts too, so this tells the variant and not what is on show.
bool loadedLayer(const LocationHarness& h, const std::string& name) {
    return std::any_of(std::begin(h.host.scene.layers), std::end(h.host.scene.layers),
                       [&](const Layer* l) { return l && l->name == name; });
}

// The pointer is borrowed from the scene, which keeps ownership. Null means that no area bears the
// name, so callers that are not sure of it must test before they read active.
const Area* findArea(const LocationHarness& h, const char* name) {
    for (const auto& area : h.host.scene.areas)
        if (area && area->name == name) return area.get();
    return nullptr;
}

// Keeps the order of speaking and any repeats. Comparing with a list of one key therefore shows
// that the line came, came once, and that no other was spoken.
std::vector<std::string> lineKeys(const LocationHarness& h) {
    std::vector<std::string> keys;
    for (const auto& line : h.spoken) keys.push_back(line.key);
    return keys;
}

// Frame steps that go on afterwards (a run that ends by its limit quits).
void runFrames(LocationHarness& h, int frames) {
    // Counts from the current frame: 100 steps from frame 40 end at 140. The limit is 101, one
    // more than needed, so that the condition ends the run and not the limit.
    const int until = h.host.frame + frames;
    h.runUntil([&] { return h.host.frame >= until; }, frames + 1);
}

// The neighbours have classes of their own; here they only need to be somewhere to go.
void emptyNeighbours(LocationHarness& h) {
    // These are the locations that the exits used below lead to: 7 by the canal, 10 to the forest,
    // 16 to the dragon and 31 by glider. A test that leaves the clearing calls this before it
    // starts the game.
    for (int location : {7, 10, 16, 31}) h.host.locations[location] = [](test::ScriptedLocation&, int) {};
}

// The variant bits the constructor loaded, read back from one layer of each.
unsigned loadedMask(const LocationHarness& h) {
    // Uses the same bits as the manifest, so day out of the canal reads as 1 | 8 = 9. The canal
    // bit has a layer for each time of day, and either one will do.
    return (loadedLayer(h, "S57_RodRein_vd") ? 1u : 0u) | (loadedLayer(h, "S57_RodRein_nd") ? 2u : 0u) |
           (loadedLayer(h, "S57_Gleiter") ? 4u : 0u) |
           (loadedLayer(h, "S57_RodRaus_vd") || loadedLayer(h, "S57_RodRaus_nd") ? 8u : 0u);
}

// Four scenes, two times and four origins make 32 starts. What to expect is worked out from these
// three inputs, so a changed rule of arrival has to be changed in the constants below as well.
TEST(Loc15, EveryArrivalByDayAndNightAndThroughThePseudoScenes) {
    for (int asked : {57, 570, 571, 572})
        for (int time : {kDay, kNight})
            for (int origin : {53, 38, 58, 113}) {
                SCOPED_TRACE(testing::Message() << "Szene " << asked << (time == kNight ? " nachts" : " tags")
                                                << " von " << origin);
                // 570 forces day and 571 forces night whatever flagNight held; 57 and 572 keep the
                // flag. Each of them must end up as scene 57.
                const bool night = asked == 570 ? false : asked == 571 ? true : time == kNight;
                // The peek flag starts at 0 here, so 572 is what brings the peek about, and it
                // does so for arrivals from the canal alone.
                const bool peek = asked == 572 && origin == 53;
                // The glider lands by day only. Scene 571 from 113 with the flag at day is still
                // night: nothing is parked, the origin turns into 58 and the hero ends at (453,
                // 319) like one coming from the dragon.
                const bool parked = !night && origin == 113;
                const int takenOrigin = night && origin == 113 ? 58 : origin;
                // The struct has no name, so decltype has to supply the type for each branch. The
                // last branch serves origin 58 and also the night arrival from 113.
                struct {
                    int x, y;
                } foot = origin == 53 ? decltype(foot){100, 322}
                         : origin == 38 ? decltype(foot){273, 331}
                         : parked       ? decltype(foot){205, 310}
                                        : decltype(foot){453, 319};

                LocationHarness h(test::loc15Manifest());
                // The flags are set to 0 first, so that a 1 found afterwards must come from the
                // arrival itself. The empty braces are the inventory, given to reach the frame
                // limit behind it.
                ASSERT_TRUE(h.startGame(15, asked, origin,
                                        {{flagNight, time}, {flagPiratePeek57, 0}, {flagMapTo57Open, 0},
                                         {flagGliderAtClearing, 0}, {flagSackAtClearing, 0}},
                                        {}, kEntryFrames));
                EXPECT_EQ(h.scene(), 57);
                EXPECT_EQ(h.origin(), takenOrigin);
                EXPECT_EQ(h.flag(flagNight), night ? 1 : 0);
                EXPECT_EQ(h.flag(flagGliderAtClearing), parked ? 1 : 0);
                EXPECT_EQ(h.flag(flagPiratePeek57), 0);
                EXPECT_EQ(h.flag(flagMapTo57Open), peek ? 1 : 0);
                // Compared as a whole, so a variant loaded in excess fails as surely as a missing
                // one. By day, from the canal gives 1 | 8 = 9 and from the glider 1 | 4 = 5.
                EXPECT_EQ(loadedMask(h), (night ? 2u : 1u) | (parked ? 4u : 0u) | (origin == 53 ? 8u : 0u));
                ASSERT_TRUE(findArea(h, "S57_Schlucht"));
                EXPECT_EQ(findArea(h, "S57_Schlucht")->active, peek);
                // Without the parked variant the layer is not loaded, and there would be no object
                // to look at.
                if (parked) {
                    EXPECT_TRUE(h.host.scene.getObject("S57_Gleiter")->visible);
                }
                const Actor* hero = h.host.scene.actors[0];
                ASSERT_TRUE(hero);
                // The foot point is awaited rather than read at once, which leaves room for a walk
                // that is still under way when the start returns.
                EXPECT_TRUE(h.runUntil([&] { return hero->footX == foot.x && hero->footY == foot.y; }, 400))
                    << hero->footX << ", " << hero->footY;
                EXPECT_TRUE(hero->visible);
                EXPECT_TRUE(h.inputOn());
                EXPECT_TRUE(test::noMissingKeys(h));
            }
}

// Goes through one stay in order: landed and bobbing, the floor beneath blocked, then boarding and
// the change to location 31. The hook is replaced between the phases because each one measures
// something else.
TEST(Loc15, TheLandedGliderBobsBlocksItsStripAndTakesTheHeroAway) {
    LocationHarness h(test::loc15Manifest());
    emptyNeighbours(h);
    ASSERT_TRUE(h.startGame(15, 57, 113, {{flagNight, 0}, {flagGliderAtClearing, 0}}, {}, kEntryFrames));
    EXPECT_EQ(h.flag(flagGliderAtClearing), 1);
    const Layer* glider = h.host.scene.getObject("S57_Gleiter");
    ASSERT_TRUE(glider);
    EXPECT_TRUE(glider->visible);
    EXPECT_FALSE(h.host.scene.getObject("S57_GleiterHin")->visible);
    std::set<double> heights;
    h.duringFrame = [&](int) { heights.insert(glider->y); };
    runFrames(h, 100);
    // Both turning points must be hit exactly, and the smallest and largest entries of the sorted
    // set show that the glider never left the range from 207 to 209.
    EXPECT_TRUE(heights.count(207) && heights.count(209));
    EXPECT_GE(*heights.begin(), 207);
    EXPECT_LE(*heights.rbegin(), 209);
    const PathGrid& grid = h.host.globals.pathGrid;
    // Two points inside the blocked strip and two close outside it: (110, 320) lies 5 to the left
    // of the first, (200, 330) lies 6 below the second. A strip grown much in either direction
    // would fail.
    EXPECT_FALSE(pathCellFree(grid, 115, 316));
    EXPECT_FALSE(pathCellFree(grid, 280, 324));
    EXPECT_TRUE(pathCellFree(grid, 200, 330));
    EXPECT_TRUE(pathCellFree(grid, 110, 320));

    // Boarding stops the bob: the glider comes to rest within one leg.
    int changes = 0;
    // This height is not refreshed while the glider flag is still 1, so the first frame of
    // boarding may count a change left over from the bobbing. With 207 noted here and the glider
    // then at 209, that is one change, which leaves one more for coming to rest.
    double last = glider->y;
    bool boarding = false;
    h.duringFrame = [&](int) {
        if (h.flag(flagGliderAtClearing) != 0) return;
        boarding = true;
        if (glider->y != last) ++changes;
        last = glider->y;
    };
    // The player steps aside first: the stand-in's hero would cover the glider.
    h.host.scene.actors[0]->setPosition(450, 330, false);
    ASSERT_TRUE(h.clickArea("S57_Gleiter"));
    // The exit alone is not enough: ctx.retired must be empty too, so that the handlers are
    // counted after the change of location has been carried through.
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(31, 113) && h.host.ctx.retired.empty(); }));
    EXPECT_TRUE(boarding);
    EXPECT_LE(changes, 2);
    EXPECT_EQ(h.flag(flagGliderAtClearing), 0);
    EXPECT_EQ(h.location(), 31);
    EXPECT_EQ(h.origin(), 57);
    EXPECT_EQ(h.host.globals.handlers.count(kKeyLoc15BobGlider), 0u);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc15, ASaveAtTheClearingLoadedThereKeepsTheGliderBobbing) {
    LocationHarness h(test::loc15Manifest());
    // Origin 58 with the flag at 1 puts the glider there without a landing, so the bobbing has to
    // start from the flag.
    ASSERT_TRUE(h.startGame(15, 57, 58, {{flagNight, 0}, {flagGliderAtClearing, 1}}));
    // Kept for its address alone, to notice when another game has taken its place. It must not be
    // read through once the wait is over.
    const Game* first = h.host.ctx.game.get();
    test::TempDir dir;
    test::SaveFields fields;
    fields.location = 15;
    fields.scene = 57;
    fields.from = 58;
    // Well away from (453, 319), where an arrival from 58 would end, so the check at the end tells
    // a restored position from a fresh arrival.
    fields.heroX = 300;
    fields.heroY = 330;
    fields.state = test::startFlags();
    // The scene flags lie in the state array from kSceneValues onwards, so the flag's number has
    // to be added to that base.
    fields.state[kSceneValues + flagGliderAtClearing] = 1;
    h.host.ctx.save.path = pathToUtf8(dir.write("SaveGame01.qzt", test::saveFileBytes(fields)));
    h.host.ctx.save.request = kRequestLoad;
    ASSERT_TRUE(h.runUntil([&] { return h.host.ctx.game.get() != first && h.host.ctx.retired.empty(); }, 20));
    const Game* second = h.host.ctx.game.get();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->restored);
    // Both games are at the same location and share this handler key. If the old game's handler
    // stayed, or its end took the new one away, the glider would hang still; the owner is checked
    // here and the movement below.
    EXPECT_EQ(h.host.globals.handlers.at(kKeyLoc15BobGlider).owner, second);
    const Layer* glider = h.host.scene.getObject("S57_Gleiter");
    ASSERT_TRUE(glider);
    std::set<double> heights;
    h.duringFrame = [&](int) { heights.insert(glider->y); };
    runFrames(h, 100);
    EXPECT_TRUE(heights.count(207) && heights.count(209));
    const Actor* hero = h.host.scene.actors[0];
    EXPECT_EQ(hero->footX, 300);
    EXPECT_EQ(hero->footY, 330);
}

TEST(Loc15, ThePiratePeeksOnceAlsoAtNightWithoutHisLayer) {
    const struct {
        const char* what;
        int time, origin;
        bool peeks;
    } cases[] = {
        {"by day out of the canal", kDay, 53, true},
        {"at night out of the canal", kNight, 53, true},
        {"from the forest", kDay, 38, false},
        {"by glider at night", kNight, 113, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc15Manifest());
        ASSERT_TRUE(h.startGame(15, 57, c.origin, {{flagNight, c.time}, {flagPiratePeek57, 1}, {flagMapTo57Open, 0}},
                                {}, kEntryFrames));
        // The flag is used up in each of the four cases, peek or not. From the forest it goes from
        // 1 to 0 while the map flag stays 0, so a later arrival from the canal finds nothing left.
        EXPECT_EQ(h.flag(flagPiratePeek57), 0);
        EXPECT_EQ(h.flag(flagMapTo57Open), c.peeks ? 1 : 0);
        EXPECT_TRUE(h.inputOn());
        EXPECT_EQ(findArea(h, "S57_Schlucht")->active, c.peeks);
        // The pirate's layer belongs to the day variant. At night the flags and the area change
        // all the same, and the check for missing keys shows that the layer was not asked for.
        if (c.peeks && c.time == kDay) {
            EXPECT_FALSE(h.host.scene.getObject("S57_PiratGuck")->visible);
        }
        if (c.peeks) {
            ASSERT_TRUE(h.clickArea("S57_Schlucht"));
            EXPECT_EQ(lineKeys(h), (std::vector<std::string>{"057_ROD_01"}));
            EXPECT_TRUE(h.host.scene.actors[0]->visible);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc15, TheSackLiesInTheGrassOnlyAtNight) {
    for (int time : {kNight, kDay}) {
        SCOPED_TRACE(time == kNight ? "nachts" : "tags");
        LocationHarness h(test::loc15Manifest());
        // The hero starts with item 3, so the list 3, 7 shows that the sack is added behind what
        // he already carries.
        ASSERT_TRUE(h.startGame(15, 57, 58, {{flagNight, time}, {flagSackAtClearing, 1}}, {3}));
        if (time == kDay) {
            // By day the layer is absent, yet the flag must stay 1, or the sack would be lost for
            // the next night.
            EXPECT_FALSE(loadedLayer(h, "S57_Sack"));
            EXPECT_EQ(h.flag(flagSackAtClearing), 1);
            continue;
        }
        ASSERT_TRUE(h.clickArea("S57_Sack"));
        EXPECT_EQ(h.inventory(), (std::vector<int>{3, 7}));
        EXPECT_EQ(h.flag(flagSackAtClearing), 0);
        EXPECT_FALSE(h.host.scene.getObject("S57_Sack")->visible);
        EXPECT_TRUE(h.host.scene.actors[0]->visible);
        EXPECT_TRUE(h.inputOn());
        EXPECT_EQ(lineKeys(h), (std::vector<std::string>{"057_ROD_03"}));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc15, ExitsAndTheCanalsResetOfTheSewer) {
    // Each case starts from these values, and they are also the result expected of the one canal
    // exit that resets nothing: by day, with the glider neither here nor in the forest.
    const LocationHarness::Flags sewerOpen = {{flagSewerGridClosed, 0}, {flagCrankRope, 1}, {flagRopeFixed, 1}};
    const LocationHarness::Flags sewerReset = {{flagSewerGridClosed, 1}, {flagCrankRope, 0}, {flagRopeFixed, 0}};
    const struct {
        const char* what;
        const char* area;
        LocationHarness::Flags flags;
        int location, scene;
        LocationHarness::Flags after;
    } cases[] = {
        {"canal with the glider parked here", "S57_Kanal", {{flagGliderAtClearing, 1}}, 7, 53, sewerReset},
        {"canal with the glider in the forest", "S57_Kanal", {{flagGliderAtForest, 1}}, 7, 53, sewerReset},
        {"canal at night", "S57_Kanal", {{flagNight, 1}}, 7, 53, sewerReset},
        {"canal by day with the glider elsewhere", "S57_Kanal", {}, 7, 53, sewerOpen},
        {"forest", "S57_To38", {{flagPath38To57, 0}}, 10, 38, {{flagPath38To57, 1}}},
        {"dragon", "S57_To58", {{flagClearingRemark, 0}}, 16, 58, {{flagClearingRemark, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc15Manifest());
        emptyNeighbours(h);
        // The common values go in first and the case's own last, so that these win. For the canal
        // at night flagNight is set to 0 and then to 1; the other way round the case would run by
        // day.
        LocationHarness::Flags flags = sewerOpen;
        flags[flagNight] = 0;
        flags[flagGliderAtForest] = 0;
        for (const auto& [index, value] : c.flags) flags[index] = value;
        ASSERT_TRUE(h.startGame(15, 57, 58, flags));
        ASSERT_TRUE(h.clickArea(c.area));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.scene); }));
        EXPECT_EQ(h.location(), c.location);
        for (const auto& [index, value] : c.after) EXPECT_EQ(h.flag(index), value) << "flag " << index;
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc15, TheRemarkOnTheWayToTheDragonComesOnceAlsoWhenTheWalkIsCutShort) {
    LocationHarness h(test::loc15Manifest());
    emptyNeighbours(h);
    ASSERT_TRUE(h.startGame(15, 57, 38, {{flagNight, 0}, {flagClearingRemark, 1}}));
    // A targetX of 0 serves as the sign that the hero stands. The walk of the arrival must be
    // over, or it could be taken for the one to the dragon.
    ASSERT_TRUE(h.runUntil([&] { return h.host.scene.actors[0]->targetX == 0; }, 400));
    // A floor point that no layer or area covers.
    test::ClickPoint floor{0, 0};
    // A floor point away from the hero on his way to the right.
    for (int y = 200; y < 300 && floor.x == 0; y += 8)
        for (int x = 40; x < 200 && floor.x == 0; x += 8) {
            const bool free = std::none_of(h.layout.places.begin(), h.layout.places.end(), [&](const auto& place) {
                return x >= place.second.left - 8 && x < place.second.right + 8 && y >= place.second.top - 8 &&
                       y < place.second.bottom + 8;
            });
            if (free) floor = {x, y + 60};
        }
    // An x of 0 means that no point was found. It cannot be mistaken for a hit, since the search
    // starts at x = 40.
    ASSERT_NE(floor.x, 0);
    const Actor* hero = h.host.scene.actors[0];
    bool clicked = false;
    h.duringFrame = [&](int) {
        // The click has to fall after the remark has been spoken and before the walk ends: earlier
        // it would meet the speech, later there would be no walk to cut short. The clicked mark
        // keeps it to a single click.
        if (!clicked && !h.spoken.empty() && !h.host.globals.speechActive && hero->targetX != 0) {
            h.clickAt(floor.x, floor.y);
            clicked = true;
        }
    };
    ASSERT_TRUE(h.clickArea("S57_To58"));
    ASSERT_TRUE(h.runUntil([&] { return hero->targetX == 0; }, 400));
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(h.exitReached(16, 58));
    // The remark counts as made once it is spoken, although the exit was not reached.
    EXPECT_EQ(h.flag(flagClearingRemark), 0);
    h.duringFrame = nullptr;
    ASSERT_TRUE(h.clickArea("S57_To58"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(16, 58); }));
    // The spoken lines add up over both walks, so a single key here proves that the second walk
    // was silent.
    EXPECT_EQ(lineKeys(h), (std::vector<std::string>{"057_ROD_02"}));
}

TEST(Loc15, WithoutTheGliderAndCanalAnimationsTheArrivalsAndExitsGoOn) {
    test::LocationManifest manifest = test::loc15Manifest();
    auto& layers = manifest.scenes[0].layers;
    const std::set<std::string> gone = {"S57_GleiterHin", "S57_GleiterWeg", "S57_RodAbsteig", "S57_RodRaus_vd",
                                        "S57_RodRein_vd"};
    // remove_if only moves the layers to be kept to the front; erase then cuts off the rest. The
    // glider itself stays in, as it is needed for the click.
    layers.erase(std::remove_if(layers.begin(), layers.end(), [&](const auto& l) { return gone.count(l.key) > 0; }),
                 layers.end());
    const struct {
        int origin;
        const char* exit;
        int location, scene;
        int footX, footY;
    } cases[] = {{113, "S57_Gleiter", 31, 113, 205, 310}, {53, "S57_Kanal", 7, 53, 100, 322}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        LocationHarness h(manifest);
        emptyNeighbours(h);
        ASSERT_TRUE(h.startGame(15, 57, c.origin, {{flagNight, 0}, {flagGliderAtClearing, 0}}, {}, kEntryFrames));
        Actor* hero = h.host.scene.actors[0];
        EXPECT_TRUE(h.runUntil([&] { return hero->footX == c.footX && hero->footY == c.footY && h.inputOn(); }, 400));
        EXPECT_TRUE(hero->visible);
        hero->setPosition(450, 330, false);  // clear of the glider
        ASSERT_TRUE(h.clickArea(c.exit));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.location, c.scene); }));
        const std::vector<std::string> missing = h.missingKeys();
        // The first six characters of an entry stand before the key and are cut off. Only layers
        // removed above may be reported; not every one of them has to be.
        for (const std::string& key : missing) EXPECT_EQ(gone.count(key.substr(6)), 1u) << key;
    }
}

// The location's generator, for the ambience's draws from a fixed seed.
int32_t nextSeed(int32_t seed) { return static_cast<int32_t>(static_cast<uint32_t>(seed) * 32517u) / 178; }

// The seed serves as a counter: each draw moves it on by one step, so a draw too many or too few
// ends at another value. By day the mixer case is 1 + 1 + 2 + 1 = 5, and without sound the two
// draws for the place fall away, leaving 3.
TEST(Loc15, TheAmbienceDrawsTheDaysVolumeAlsoForAMissingSound) {
    // Day: the sound, its volume, with a sound its place (two), the next
    // interval. Night: no volume.
    const struct {
        int time;
        HarnessSound sound;
        int draws;
    } cases[] = {{kDay, HarnessSound::Mixer, 5}, {kDay, HarnessSound::Off, 3},
                 {kNight, HarnessSound::Mixer, 4}, {kNight, HarnessSound::Off, 2}};
    constexpr int32_t kSeed = 4711;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.time == kNight ? "nachts" : "tags") << ", Ziehungen " << c.draws);
        LocationHarness h(test::loc15Manifest(), c.sound);
        ASSERT_TRUE(h.startGame(15, 57, 58, {{flagNight, c.time}}));
        Game* game = h.host.ctx.game.get();
        // Set after the start, so that draws made while the clearing is set up do not count.
        game->seed = kSeed;
        int32_t expected = kSeed;
        // The first step from 4711 gives 4711 * 32517 / 178 = 860604. The product of the second no
        // longer fits 32 bits and wraps, which is why the step multiplies unsigned and divides
        // signed.
        for (int i = 0; i < c.draws; ++i) expected = nextSeed(expected);
        // Stops at the first change of the seed, so the comparison holds only if all draws of one
        // sound fall within the same frame step.
        ASSERT_TRUE(h.runUntil([&] { return game->seed != kSeed; }, 1000));
        EXPECT_EQ(game->seed, expected);
        // Armed again, 5 to 10 seconds on.
        const int32_t after = game->seed;
        EXPECT_TRUE(h.runUntil([&] { return game->seed != after; }, 600));
    }
}

TEST(Loc15, TheRealProgramAtNightOutOfTheCanalSavesThePeekAndGoesBack) {
    test::TempDir home, folder, saves;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc15Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::GameRun run{.home = home.path(), .cd = folder.path(), .common = folder / "Common",
                            .saveDir = saves.path(), .mute = true};

    // Closed once the clearing is up: the automatic save holds the night and the peek.
    const auto saved = test::runBorkwin(run, {"--game", "15", "571", "53", "--save-on-close", "--frames", "20000"},
                                        {.env = {}, .terminateOn = "Schauplatz 15 / Szene 57"});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    // The line break belongs to the search: without it, a log that named scene 571 would match as
    // well.
    EXPECT_NE(saved.err.find("Schauplatz 15 / Szene 57\n"), std::string::npos) << saved.err;
    std::string error;
    const auto file = test::readSavedGame(saves / "SaveGameExit.qzt", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->location, 15);
    EXPECT_EQ(file->state[kSceneValues + flagNight], 1);
    EXPECT_EQ(file->state[kSceneValues + flagPiratePeek57], 0);
    EXPECT_EQ(file->state[kSceneValues + flagMapTo57Open], 1);

    // Clicks on the canal at several frames, one of them once input is on.
    const test::ClickPoint canal = layout.clickPoints.at("S57_Kanal");
    std::vector<std::string> args = {"--game", "15", "571", "53", "--fixed-step", "5", "--frames", "1500"};
    for (int frame : {50, 150, 300, 500, 800}) {
        // A click takes four arguments: the switch, the frame, x and y. Several frames are tried
        // because the test does not know when the arrival gives the input back.
        for (const std::string& a : {std::string("--click-at"), std::to_string(frame), std::to_string(canal.x),
                                     std::to_string(canal.y)})
            args.push_back(a);
    }
    const auto played = test::runBorkwin(run, args);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    const size_t clearing = played.err.find("Schauplatz 15 / Szene 57\n");
    const size_t canalScene = played.err.find("Schauplatz 7 / Szene 53");
    // Both must be found before they are compared. npos is the largest size_t, so a canal scene
    // that never came would otherwise pass as coming later.
    ASSERT_NE(clearing, std::string::npos) << played.err;
    ASSERT_NE(canalScene, std::string::npos) << played.err;
    EXPECT_LT(clearing, canalScene);
}

}  // namespace
}  // namespace qzt::loc15_test
