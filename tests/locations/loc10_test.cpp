// The forest played on its stand-in: every path out of every clearing, the
// bushes of closed paths, the remarks, the companion who follows only
// towards the dwarves, the glider's landing, bob and take-off, the chase and
// the return, the variant masks, day and night, the ambience, and what
// happens when films, animations or the companion are missing.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc10_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/menu_commands.h"
#include "engine/path_finder.h"
#include "game/game.h"
#include "game/speech.h"
#include "locations/loc10.h"
#include "locations/story_flags.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace qzt {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Flags = LocationHarness::Flags;

constexpr int kEntryFrames = 600;  // an entry that lands, falls or plays the chase

const Area* activeArea(const LocationHarness& h, const std::string& name) {
    for (const auto& area : h.host.scene.areas)
        if (area && area->active && area->name == name) return area.get();
    return nullptr;
}

// Looked up without the missing-key hook.
const Layer* layerNamed(const LocationHarness& h, const std::string& name) {
    for (const Layer* layer : h.host.scene.layers)
        if (layer && layer->name == name) return layer;
    return nullptr;
}

bool shown(const LocationHarness& h, const std::string& name) {
    const Layer* layer = layerNamed(h, name);
    return layer && layer->visible;
}

const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }
const Actor* companion(const LocationHarness& h) { return h.host.scene.actors[1]; }

bool footNear(const Actor* actor, int x, int y, int tolerance = 4) {
    return actor && std::abs(actor->footX - x) <= tolerance && std::abs(actor->footY - y) <= tolerance;
}

// Every line the location started, in order.
struct Lines {
    std::vector<std::string> seen;
    void watch(LocationHarness& h) {
        const Game* game = h.host.ctx.game.get();
        const std::string text = game && game->speech ? game->speech->text : std::string();
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    bool heard(const std::string& key) const {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.find(key) != s.npos; });
    }
};

Event* runningTimer(LocationHarness& h, int number) {
    for (Event* event : h.host.globals.runningTimers)
        if (event && event->number == number && event->enabled) return event;
    return nullptr;
}

// ---- Paths -----------------------------------------------------------------

struct PathCase {
    int scene, origin;
    Flags flags;
    const char* area;
    int toLocation, toScene;
    int walkX, walkY;
};

TEST(Loc10Paths, EveryExitWalksThereAndLeadsWhereItsTableSays) {
    const PathCase cases[] = {
        {37, 38, {}, "S37_To38", 10, 38, 325, 112},
        {37, 38, {}, "S37_To39", 10, 39, 634, 135},
        {37, 38, {}, "S37_To40", 10, 40, 630, 203},
        {37, 38, {}, "S37_To41", 10, 41, 309, 353},
        {37, 38, {}, "S37_To42", 10, 42, 10, 257},
        {37, 38, {}, "S37_To43", 10, 43, 10, 195},
        {38, 39, {}, "S38_To37", 10, 37, 337, 355},
        {38, 39, {}, "S38_To39", 10, 39, 635, 195},
        {38, 39, {{flagPath38To57, 1}}, "S38_To57", 15, 57, 318, 108},
        {38, 39, {{flagPath38To68, 1}}, "S38_To68", 19, 68, 10, 136},
        {38, 39, {{flagPath38To68, 1}, {flagNight, 1}}, "S38_To68", 19, 101, 10, 136},
        {39, 37, {}, "S39_To37", 10, 37, 7, 292},
        {39, 37, {}, "S39_To38", 10, 38, 5, 211},
        {39, 37, {}, "S39_To40", 10, 40, 365, 355},
        {39, 37, {{flagPath39To99, 1}}, "S39_To99", 8, 99, 635, 190},
        {40, 37, {}, "S40_To37", 10, 37, 5, 205},
        {40, 37, {}, "S40_To39", 10, 39, 314, 76},
        {41, 37, {}, "S41_To37", 10, 37, 346, 96},
        {41, 37, {}, "S41_To42", 10, 42, 5, 200},
        {42, 37, {}, "S42_To37", 10, 37, 628, 119},
        {42, 37, {}, "S42_To41", 10, 41, 628, 203},
        {42, 37, {{flagPath42To91, 1}}, "S42_To91", 12, 91, 309, 355},
        {43, 37, {}, "S43_To37", 10, 37, 635, 192},
        {43, 37, {}, "S43_To44", 10, 44, 303, 120},
        {44, 43, {}, "S44_To43", 10, 43, 328, 355},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + (c.flags.count(flagNight) ? " bei Nacht" : ""));
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags));
        // The walk has ended when the switch is asked for.
        bool walked = false;
        h.duringFrame = [&](int) {
            if (h.scene() == c.scene && h.location() == 10 && footNear(hero(h), c.walkX, c.walkY)) walked = true;
        };
        ASSERT_TRUE(h.clickArea(c.area));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }, 50));
        EXPECT_TRUE(walked);
        ASSERT_FALSE(h.switches().empty());
        EXPECT_EQ(h.switches()[0].from, c.scene);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

struct BushCase {
    int scene, origin, flag;
    const char* area;
    std::vector<const char*> bushes;
    Rect strip;  // inclusive corners, as blocked
};

TEST(Loc10Paths, AClosedPathIsABushAndABlockedStrip) {
    const BushCase cases[] = {
        {38, 39, flagPath38To57, "S38_To57", {"Gen_BuschClone"}, {230, 40, 420, 160}},
        {38, 39, flagPath38To68, "S38_To68", {"Gen_Busch"}, {0, 0, 170, 190}},
        {39, 37, flagPath39To99, "S39_To99", {"Gen_Busch"}, {460, 110, 639, 260}},
        {42, 37, flagPath42To91, "S42_To91", {"Gen_Busch", "Gen_BuschClone"}, {220, 260, 380, 359}},
    };
    for (const BushCase& c : cases) {
        for (const int open : {0, 1}) {
            SCOPED_TRACE(std::string(c.area) + (open ? " offen" : " zu"));
            LocationHarness h(test::loc10Manifest());
            ASSERT_TRUE(h.startGame(10, c.scene, c.origin, {{c.flag, open}}));
            ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 20));
            EXPECT_EQ(activeArea(h, c.area) != nullptr, open == 1);
            for (const char* bush : c.bushes) EXPECT_EQ(shown(h, bush), open == 0) << bush;
            const PathGrid& grid = h.host.globals.pathGrid;
            // Inside the strip, off the room's border that the walk map closes anyway.
            auto inside = [&](int k) {
                return std::pair{(c.strip.left * (4 - k) + c.strip.right * k) / 4,
                                 (c.strip.top * (4 - k) + c.strip.bottom * k) / 4};
            };
            for (const auto& [x, y] : {inside(1), inside(2), inside(3)})
                EXPECT_EQ(pathCellFree(grid, x, y), open == 1) << x << ", " << y;
        }
    }
}

TEST(Loc10Paths, AnExitWalkThatIsReplacedStaysInTheClearing) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 37, 38));
    int clicked = -1;
    h.duringFrame = [&](int frame) {
        if (clicked < 0 && h.host.ctx.game && h.host.ctx.game->waitsBusy()) clicked = frame;
        if (clicked >= 0 && frame == clicked + 3) h.clickAt(200, 60 + 300);
    };
    ASSERT_TRUE(h.clickArea("S37_To39"));
    h.duringFrame = nullptr;
    EXPECT_TRUE(h.runUntil([&] { return footNear(hero(h), 200, 300, 4); }, 1000));
    h.host.run(20);
    EXPECT_TRUE(h.switches().empty());
    EXPECT_FALSE(h.request().pending);
    EXPECT_EQ(h.scene(), 37);
}

// ---- Remarks and unknown events -------------------------------------------

struct RemarkCase {
    int scene, origin;
    Flags flags;
    const char* area;
    const char* key;
};

TEST(Loc10Remarks, EachRemarkIsSpoken) {
    const RemarkCase cases[] = {
        {37, 38, {}, "S37_Pilz", "037_ROD_03"},
        {37, 38, {}, "S37_Wald", "037_ROD_01"},
        {37, 38, {{flagGliderChaseDone, 1}}, "S37_Wald", "037_ROD_02"},
        {38, 39, {}, "S38_Pilz", "038_ROD_08"},
        {38, 39, {}, "S38_Wald", "038_ROD_01"},
        {39, 37, {}, "S39_Pilz1", "039_ROD_01"},
        {39, 37, {}, "S39_Pilz2", "039_ROD_02"},
        {39, 37, {}, "S39_Pilz3", "039_ROD_03"},
        {39, 37, {}, "S39_Wald", "039_ROD_FX1"},
        {40, 37, {}, "S40_Pilze", "040_ROD_11"},
        {40, 37, {}, "S40_Pilz", "040_ROD_12"},
        {40, 37, {}, "S40_Wald", "040_ROD_01"},
        {41, 37, {}, "S41_Pilz", "040_ROD_11"},
        {42, 37, {}, "S42_Wald", "042_ROD_01"},
        {43, 37, {}, "S43_Wald", "043_ROD_01"},
        {43, 37, {}, "S43_Pilz", "043_ROD_02"},
        {44, 43, {}, "S44_Wald", "044_ROD_01"},
        {44, 43, {}, "S44_Busch", "044_ROD_02"},
        {44, 43, {}, "S44_Pilz", "044_ROD_04"},
    };
    for (const RemarkCase& c : cases) {
        SCOPED_TRACE(c.key);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags));
        Lines lines;
        h.duringFrame = [&](int) { lines.watch(h); };
        ASSERT_TRUE(h.clickArea(c.area));
        h.host.run(5);
        EXPECT_EQ(lines.seen.size(), 1u);
        EXPECT_TRUE(lines.heard(c.key));
        EXPECT_TRUE(h.switches().empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// The errands of the clearings come later; until then their numbers are
// reported like any unknown one.
TEST(Loc10Remarks, UnknownEventsAreReported) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 41, 37));
    ASSERT_TRUE(h.clickArea("S41_Wald"));
    for (int number : {26, 48, 65, 115, 4000}) {
        Event event;
        event.bind(number);
        event.pending = true;
        fireEvent(h.host.globals, event, 0);
    }
    const std::string errors = h.errors();
    for (const char* line : {"(83)\n", "(26)\n", "(48)\n", "(65)\n", "(115)\n", "(4000)\n"})
        EXPECT_NE(errors.find(std::string("Loc10: Unknown_Event____ ") + line), std::string::npos) << line;
}

// ---- The companion ----------------------------------------------------------

struct RefusalCase {
    int scene;
    const char* area;
    const char* line;
    int backX, backY;
};

TEST(Loc10Companion, RefusesEveryOtherWayOnEveryClick) {
    const RefusalCase cases[] = {
        {37, "S37_To39", "037_JAS_02", 388, 198}, {37, "S37_To40", "037_JAS_02", 421, 211},
        {37, "S37_To41", "037_JAS_02", 271, 233}, {37, "S37_To42", "037_JAS_02", 240, 213},
        {37, "S37_To43", "037_JAS_02", 228, 205}, {38, "S38_To37", "038_JAS_01", 333, 248},
        {38, "S38_To39", "038_JAS_01", 390, 195}, {38, "S38_To57", "038_JAS_01", 315, 174},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc10Manifest());
        const Flags flags = {{flagJasFollows, 1}, {flagPath38To68, 1}, {flagPath38To57, 1}};
        if (c.scene == 37) ASSERT_TRUE(h.restore(10, 37, 66, flags, {}, {.x = 300, .y = 260, .direction = 4}));
        else ASSERT_TRUE(h.startGame(10, 38, 37, flags, {}, kEntryFrames));
        for (int click = 0; click < 2; ++click) {
            Lines lines;
            h.duringFrame = [&](int) { lines.watch(h); };
            ASSERT_TRUE(h.clickArea(c.area));
            ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), c.backX, c.backY); }, 400));
            EXPECT_TRUE(lines.heard(c.line));
            EXPECT_TRUE(h.inputOn());
            EXPECT_TRUE(h.switches().empty());
            if (c.scene == 38) {
                EXPECT_FALSE(companion(h)->visible);
                EXPECT_TRUE(shown(h, "S38_JasPointsNW"));
            } else {
                EXPECT_TRUE(shown(h, "S37_JasPointN"));
            }
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc10Companion, GoesAlongTowardsTheDwarvesByDayAndByNight) {
    for (const int night : {0, 1}) {
        SCOPED_TRACE(night ? "Nacht" : "Tag");
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, 37, 66, {{flagJasFollows, 1}, {flagPath38To68, 1}, {flagNight, night}}, {},
                              {.x = 300, .y = 260, .direction = 4}));
        ASSERT_TRUE(h.clickArea("S37_To38"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 38 && h.inputOn(); }, kEntryFrames));
        // The joint arrival: she stops at her place, he walks on past her.
        EXPECT_TRUE(footNear(hero(h), 371, 210));
        ASSERT_TRUE(h.runUntil([&] { return footNear(companion(h), 197, 198); }, 200));
        EXPECT_TRUE(companion(h)->visible);

        ASSERT_TRUE(h.clickArea("S38_To68"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(19, 68); }, 400));
        EXPECT_FALSE(h.exitReached(19, 101));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc10Companion, RestoreAt38PlacesHerAt197x198_AsSpecified) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.restore(10, 38, 37, {{flagJasFollows, 1}}, {}, {.x = 400, .y = 250, .direction = 2}));
    ASSERT_NE(companion(h), nullptr);
    EXPECT_TRUE(companion(h)->visible);
    EXPECT_TRUE(footNear(companion(h), 197, 198, 0));
    EXPECT_TRUE(footNear(hero(h), 400, 250, 0));
}

TEST(Loc10Companion, ArrivalAt38From68Or101PlacesOnlyTheHero_AsSpecified) {
    for (const int origin : {68, 101}) {
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.startGame(10, 38, origin, {{flagJasFollows, 1}, {flagPath38To68, 1}}));
        ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 103, 165); }, 200)) << origin;
        EXPECT_FALSE(companion(h)->visible) << origin;
    }
}

// ---- The glider -------------------------------------------------------------

// The glider's offsets from where it was parked, over a number of frames.
std::set<int> bobOffsets(LocationHarness& h, int frames) {
    std::set<int> offsets;
    const Layer* glider = layerNamed(h, "S37_Glider");
    if (!glider) return offsets;
    const int base = h.layout.places.at("S37_Glider").top;
    h.duringFrame = [&](int) { offsets.insert(int(glider->y) - base); };
    h.host.run(frames);
    h.duringFrame = nullptr;
    return offsets;
}

TEST(Loc10Glider, LandsBobsAndTakesHimToTheFlightMap) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(10, 37, 113, {}, {}, kEntryFrames));
    EXPECT_EQ(h.flag(flagGliderAtForest), 1);
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 250, 200); }, 100));
    EXPECT_TRUE(shown(h, "S37_Glider"));
    EXPECT_FALSE(shown(h, "S37_GliderArrives"));
    EXPECT_FALSE(pathCellFree(h.host.globals.pathGrid, 260, 195));
    // Truncated, never rounded: one pixel either way and no more.
    EXPECT_EQ(bobOffsets(h, 100), (std::set<int>{-1, 0, 1}));

    ASSERT_TRUE(h.clickArea("S37_Glider"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 8); }, 400));
    EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Glider, FlightMapOriginSetsTheGliderFlagInAnyScene_AsSpecified) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 40, 113));
    EXPECT_EQ(h.flag(flagGliderAtForest), 1);
}

TEST(Loc10Glider, ParkedGliderBobsAndAmbienceFiresAfterTwentySwitches) {
    LocationHarness h(test::loc10Manifest());
    ASSERT_TRUE(h.startGame(10, 37, 38, {{flagGliderAtForest, 1}}));
    EXPECT_EQ(bobOffsets(h, 60).size(), 3u);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h.clickArea("S37_To38"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 38 && h.inputOn(); }, 400));
        ASSERT_TRUE(h.clickArea("S38_To37"));
        ASSERT_TRUE(h.runUntil([&] { return h.scene() == 37 && h.inputOn(); }, 400));
        EXPECT_EQ(bobOffsets(h, 60).size(), 3u);
    }
    // One bob and one ambience timer: none of the retired ones stayed behind.
    for (const int number : {10, 200})
        EXPECT_EQ(std::count_if(h.host.globals.runningTimers.begin(), h.host.globals.runningTimers.end(),
                                [&](const Event* e) { return e->number == number && e->enabled; }),
                  1)
            << number;
    Event* ambience = runningTimer(h, 200);
    ASSERT_NE(ambience, nullptr);
    const uint32_t due = ambience->timerDue;
    EXPECT_TRUE(h.runUntil([&] { return ambience->timerDue != due; }, 16 * 50));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// ---- Variants, presets, day and night -----------------------------------

struct MaskCase {
    int scene, origin;
    Flags flags;
    std::vector<int> items;
    unsigned loaded;  // which of the probe bits 1, 2, 4 loaded
};

TEST(Loc10Variants, MasksFollowTheOriginFlagsAndItems) {
    test::LocationManifest manifest = test::loc10Manifest();
    for (test::StandinScene& scene : manifest.scenes)
        for (unsigned bit : {1u, 2u, 4u})
            scene.layers.push_back({.key = scene.name + "_Probe" + std::to_string(bit), .loadCond = bit});
    const MaskCase cases[] = {
        {37, 38, {}, {}, 0},
        {37, 1001, {{flagGliderAtForest, 0}}, {}, 0},
        {37, 113, {}, {}, 2 | 4},
        {37, 66, {}, {}, 1},
        {37, 39, {{flagGliderAtForest, 1}}, {}, 4},
        {38, 39, {{flagJasFollows, 1}}, {}, 1},
        {38, 39, {{flagNeedRope, 1}}, {}, 2},
        {38, 39, {{flagNeedRope, 1}}, {12}, 2 | 4},
        {39, 37, {}, {}, 1 | 2 | 4},
        {40, 37, {}, {}, 0},
        {40, 37, {{flagJasInTree, 1}}, {}, 1},
        {44, 43, {{flagLeafAt44, 1}}, {}, 1},
        {66, 31, {}, {}, 1 | 2 | 4},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + " von " + std::to_string(c.origin));
        LocationHarness h(manifest);
        unsigned loaded = 0;
        h.duringFrame = [&](int) {
            if (h.location() != 10) return;
            for (unsigned bit : {1u, 2u, 4u})
                if (layerNamed(h, "S" + std::to_string(c.scene) + "_Probe" + std::to_string(bit))) loaded |= bit;
        };
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, c.flags, c.items, kEntryFrames));
        h.host.run(2);
        EXPECT_EQ(loaded, c.loaded);
    }
}

TEST(Loc10Variants, Preset1001IsTheNightForestEnteredAsFrom38) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(10, 37, 1001, {{flagNight, 0}}));
    EXPECT_EQ(h.flag(flagNight), 1);
    EXPECT_EQ(h.origin(), 38);
    EXPECT_TRUE(footNear(hero(h), 325, 112, 8));
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 325, 130); }, 200));
    EXPECT_EQ(h.host.ctx.musicName, "Loc10_ForestInDarkness");
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Variants, NightHasItsBackgroundMusicAndDarkerHero) {
    struct Case {
        int scene, origin, night;
        const char* music;
        const char* background;
        int red, green, blue;
    } cases[] = {
        {39, 37, 0, "Loc10_ForestBeforeDarkness", "S39_BG.BMP", 0, 0, 0},
        {39, 37, 1, "Loc10_ForestInDarkness", "S39_BACK_ND.BMP", -122, -84, -24},
        {44, 43, 1, "Loc10_ForestInDarkness", "S44_BACK_ND.BMP", -122, -84, -24},
        {66, 31, 1, "Loc35_RevuvuzOnGlider", nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + (c.night ? " Nacht" : " Tag"));
        LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
        h.host.globals.audio->positional = true;  // the reverb is reached through a positional voice
        std::string music, background;
        h.duringFrame = [&](int) {
            if (h.location() != 10 || h.scene() != c.scene || !music.empty()) return;
            music = h.host.ctx.musicName;
            if (h.host.scene.background) background = h.host.scene.background->file;
        };
        ASSERT_TRUE(h.startGame(10, c.scene, c.origin, {{flagNight, c.night}}, {}, kEntryFrames));
        h.host.run(2);
        EXPECT_EQ(music, c.music);
        EXPECT_NEAR(h.host.globals.audio->mixer->wet, 0.208, 1e-3);
        EXPECT_NEAR(h.host.globals.audio->mixer->decay, 0.478, 1e-3);
        if (c.background) {
            std::string upper = background;
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(upper.ends_with(c.background)) << background;
            EXPECT_EQ(hero(h)->redAdd, c.red);
            EXPECT_EQ(hero(h)->greenAdd, c.green);
            EXPECT_EQ(hero(h)->blueAdd, c.blue);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// A saved game may carry any scene number; the night background's name is
// built to its full length and simply not found.
TEST(Loc10Variants, SceneNumbersOutsideTheForestLoadNothing) {
    struct Case {
        int scene;
        const char* missing;
    } cases[] = {
        {45, "Datei LOC10/S45_BACK_ND.BMP"},
        {INT_MIN, "Datei LOC10/S-2147483648_BACK_ND.BMP"},
        {INT_MAX, "Datei LOC10/S2147483647_BACK_ND.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, c.scene, 37, {{flagNight, 1}}, {}, {.x = 300, .y = 250, .direction = 0}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 20));
        EXPECT_EQ(hero(h), nullptr);
        EXPECT_EQ(h.host.scene.areas[0], nullptr);
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), c.missing), missing.end());
    }
}

// ---- Ambience --------------------------------------------------------------

TEST(Loc10Ambience, NightKeepsTheVolumeDayDrawsOne) {
    for (const int night : {1, 0}) {
        SCOPED_TRACE(night ? "Nacht" : "Tag");
        LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
        ASSERT_TRUE(h.startGame(10, 41, 37, {{flagNight, night}}));
        h.host.ctx.game->seed = 20261216;
        const std::vector<std::string> names =
            night ? std::vector<std::string>{"SFX_OWL", "SFX_THUNDER", "SFX_THUNDER2"}
                  : std::vector<std::string>{"SFX_BIRD", "SFX_BIRD2", "SFX_BIRD3", "SFX_CHIRP", "SFX_FLY2"};
        std::vector<AudioBuffer*> sounds;
        for (AudioBuffer* sound : h.host.globals.audio->slots) {
            if (!sound) continue;
            std::string upper = sound->name;
            for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            for (const std::string& name : names)
                if (upper.ends_with("/" + name + ".WAV")) sounds.push_back(sound);
        }
        ASSERT_EQ(sounds.size(), names.size());
        Event* timer = runningTimer(h, 200);
        ASSERT_NE(timer, nullptr);
        std::vector<uint32_t> intervals = {timer->timerDue - h.host.clock.ms};
        uint32_t due = timer->timerDue;
        int plays = 0;
        std::vector<unsigned> starts(sounds.size());
        h.duringFrame = [&](int) {
            if (timer->timerDue != due) {
                due = timer->timerDue;
                intervals.push_back(due - h.host.clock.ms);
            }
            for (size_t i = 0; i < sounds.size(); ++i) {
                if (sounds[i]->startTime == starts[i]) continue;
                starts[i] = sounds[i]->startTime;
                ++plays;
                if (night) EXPECT_EQ(sounds[i]->volume, 100);
                else EXPECT_TRUE(sounds[i]->volume >= 50 && sounds[i]->volume <= 100) << sounds[i]->volume;
            }
        };
        h.host.run(60 * 50);
        ASSERT_GE(intervals.size(), 4u);
        EXPECT_TRUE(intervals[0] >= 4900 && intervals[0] <= 15000) << intervals[0];
        for (size_t i = 1; i < intervals.size(); ++i)
            EXPECT_TRUE(intervals[i] >= 4980 && intervals[i] <= 10000) << intervals[i];
        EXPECT_EQ(plays, int(intervals.size()) - 1);
    }
}

// ---- The chase and the return ---------------------------------------------

// Tells when a forest object is built and whether another one's start is
// still running then.
struct StartWatch {
    int running = 0;
    std::vector<std::pair<int, int>> built;  // scene, starts running at that moment
};

class WatchedForest : public Loc10 {
public:
    WatchedForest(GameContext& context, int scene, int from, StartWatch& watch) : Loc10(context, scene, from), watch_(watch) {}
    void start() override {
        ++watch_.running;
        Loc10::start();
        --watch_.running;
    }

private:
    StartWatch& watch_;
};

TEST(Loc10Chase, ChaseEndsAt37WhereTheCompanionJoinsHim) {
    LocationHarness h(test::loc10Manifest(), HarnessSound::Mixer);
    StartWatch watch;
    h.testLocations = [&](GameContext& ctx, int loc, int scene, int from) -> std::unique_ptr<Game> {
        if (loc != 10) return nullptr;
        watch.built.emplace_back(scene, watch.running);
        return std::make_unique<WatchedForest>(ctx, scene, from, watch);
    };
    Lines lines;
    bool inputDuringReturn = false;
    h.duringFrame = [&](int) {
        lines.watch(h);
        if (h.scene() == 37 && h.host.ctx.game->waitsBusy() && h.inputOn()) inputDuringReturn = true;
    };
    const Flags before = {{flagGliderAtForest, 1}, {flagCrankRope, 1}, {flagRopeFixed, 1}, {flagSewerGridClosed, 0}};
    ASSERT_TRUE(h.startGame(10, 66, 31, before, {}, kEntryFrames));
    ASSERT_TRUE(h.runUntil([&] { return h.scene() == 37 && h.inputOn(); }, kEntryFrames));

    // The new 37 was built only after the chase's start had returned.
    ASSERT_EQ(watch.built.size(), 2u);
    EXPECT_EQ(watch.built[1], (std::pair<int, int>{37, 0}));
    EXPECT_EQ(h.origin(), 66);
    ASSERT_GE(lines.seen.size(), 4u);
    EXPECT_NE(lines.seen[0].find("066_JAS_01"), std::string::npos);
    EXPECT_NE(lines.seen[1].find("066_JAS_02"), std::string::npos);
    EXPECT_NE(lines.seen[2].find("066_JAS_03"), std::string::npos);
    EXPECT_NE(lines.seen[3].find("037_JAS_01"), std::string::npos);
    EXPECT_FALSE(inputDuringReturn);

    for (const auto& [k, v] : Flags{{flagGliderAtForest, 0}, {flagJasFollows, 1}, {flagGliderChaseDone, 1},
                                    {flagPath38To68, 1}, {flagSewerGridClosed, 1}, {flagCrankRope, 0},
                                    {flagRopeFixed, 0}})
        EXPECT_EQ(h.flag(k), v) << k;
    EXPECT_TRUE(shown(h, "S37_JasPointN"));
    EXPECT_FALSE(shown(h, "S37_JasFallDown"));
    EXPECT_FALSE(shown(h, "S37_RodFallDown"));
    EXPECT_FALSE(companion(h)->visible);
    EXPECT_FALSE(shown(h, "S37_Glider"));
    ASSERT_TRUE(h.runUntil([&] { return footNear(hero(h), 220, 204); }, 200));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc10Chase, AMenuCommandDuringTheReturnWaitsForItsEnd) {
    LocationHarness h(test::loc10Manifest());
    bool posted = false;
    h.duringFrame = [&](int) {
        if (!posted && h.scene() == 37 && h.host.ctx.game->waitsBusy()) {
            h.host.queue.push_back(kCmdMenuOptions);
            posted = true;
        }
    };
    ASSERT_TRUE(h.startGame(10, 37, 66, {}, {}, kEntryFrames));
    EXPECT_TRUE(posted);
    EXPECT_TRUE(shown(h, "S37_JasPointN"));
    EXPECT_EQ(h.flag(flagJasFollows), 1);
    EXPECT_TRUE(h.inputOn());
    EXPECT_NE(std::find(h.host.carriedOut.begin(), h.host.carriedOut.end(), kCmdMenuOptions), h.host.carriedOut.end());
}

TEST(Loc10Chase, ARestoreAt37ShowsHerWithoutTheFallAndOneAt66PlaysTheChase) {
    {
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, 37, 66, {{flagJasFollows, 1}}, {}, {.x = 300, .y = 260, .direction = 4}));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 5));
        EXPECT_TRUE(shown(h, "S37_JasPointN"));
        EXPECT_FALSE(shown(h, "S37_RodFallDown"));
        EXPECT_EQ(static_cast<const AnimLayer*>(layerNamed(h, "S37_RodFallDown"))->shownCount, 0);
        EXPECT_EQ(h.flag(flagGliderChaseDone), 0);
        EXPECT_TRUE(footNear(hero(h), 300, 260, 0));
    }
    {
        LocationHarness h(test::loc10Manifest());
        ASSERT_TRUE(h.restore(10, 66, 31, {}, {}, {.x = 300, .y = 260, .direction = 4}));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(10, 37); }, 5));
        EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    }
}

// ---- Missing data -------------------------------------------------------------

TEST(Loc10Missing, WithoutFilmsAnimationsOrCompanionTheRoadGoesOn) {
    test::LocationManifest manifest = test::loc10Manifest();
    manifest.films.clear();
    manifest.companion = false;
    for (test::StandinScene& scene : manifest.scenes)
        std::erase_if(scene.layers, [](const test::StandinLayer& l) { return l.animated; });

    {
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(10, 37, 113, {}, {}, kEntryFrames));
        EXPECT_TRUE(shown(h, "S37_Glider"));
        ASSERT_TRUE(h.clickArea("S37_Glider"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 8); }, 400));
        EXPECT_EQ(h.flag(flagGliderAtForest), 0);
    }

    LocationHarness chase(manifest);
    ASSERT_TRUE(chase.startGame(10, 66, 31, {}, {}, kEntryFrames));
    ASSERT_TRUE(chase.runUntil([&] { return chase.scene() == 37 && chase.inputOn(); }, kEntryFrames));
    EXPECT_EQ(chase.flag(flagJasFollows), 1);
    EXPECT_TRUE(chase.clickArea("S37_To39"));  // refused, with nobody to refuse it
    ASSERT_TRUE(chase.runUntil([&] { return footNear(hero(chase), 388, 198); }, 400));
    EXPECT_TRUE(chase.inputOn());
}

// ---- The real program -----------------------------------------------------

TEST(Loc10Program, GliderLandsAndTakesHimAway) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc10Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const test::ClickPoint glider = layout.clickPoints.at("S37_Glider");
    std::vector<std::string> args = {"--game", "10", "37", "113", "--frames", "20000"};
    // The real clock decides when the landing is over: clicks now and then.
    for (int frame = 100; frame <= 3000; frame += 100) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(glider.x), std::to_string(glider.y)});
    }
    test::ProgramOptions options;
    options.terminateOn = "Schauplatz 1 / Szene 8";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t forest = result.err.find("Schauplatz 10 / Szene 37\n");
    ASSERT_NE(forest, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 1 / Szene 8", forest), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt
