// The introduction film and the road of a new game through it: the film
// parts, the glider and the cave in their order, with and without the
// player's clicks; the narration, music and cue tables of the films; films
// that are missing; leaving a film by a load; and the real program playing
// the road on the stand-in.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"
#include "kit/wave_writer.h"
#include "locations/loc40_manifest.h"

#include "data/file_system.h"
#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/scene.h"
#include "game/game.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace qzt::loc40_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using test::LocationManifest;

using Step = std::tuple<int, int, int>;  // location, scene, origin
// The origin is the number of the scene just left, as in 114 for the glider and 1 for the film
// part after it. The way home is the exception, with 5 instead of 116. The glider is requested as
// location 35, but while it runs the game gives its location as 1 and its scene as 1, which is
// what clickThrough and the program's output go by.
const std::vector<Step> kRoad = {{40, 114, 0}, {35, 1, 114}, {40, 115, 1}, {37, 3, 115}, {40, 116, 3}, {1, 7, 5}};
// An upper bound, not an expected length: a road that gets stuck fails its runUntil here instead
// of running on.
constexpr int kRoadFrames = 40000;
constexpr int kRoomX = 320, kRoomY = 240;

// Takes over the recorded switches in their order, so a comparison with kRoad also fails on a
// repeated, an extra or a swapped step.
std::vector<Step> roadOf(const LocationHarness& h) {
    std::vector<Step> road;
    for (const LocationHarness::Switch& s : h.switches()) road.emplace_back(s.location, s.scene, s.from);
    return road;
}

// A player who clicks every few frames wherever the road lets him on: into
// the films, on item 27 once input is on, on the cave.
void clickThrough(LocationHarness& h) {
    // The lambda keeps `last` between frames, hence mutable. Starting at -100 lets the first
    // possible click through at once, even in frame 0; after that a click at frame 20 is followed
    // by the next at 30 at the earliest.
    h.duringFrame = [&h, last = -100](int frame) mutable {
        const Game* game = h.host.ctx.game.get();
        if (frame - last < 10 || !game || !h.inputOn()) return;
        last = frame;
        if (game->location == 40) {
            // The middle of the room, at height 240, lies in the part of the picture where a click
            // skips the film.
            h.clickAt(kRoomX, kRoomY);
        } else if (game->location == 1 && game->sceneNumber == 1) {
            // The cell is looked up anew for each click, because the item may have left the
            // inventory since the last one; without a cell there is no click.
            if (const auto cell = h.itemCell(27)) h.clickAt(cell->x, cell->y);
        } else if (game->location == 37) {
            const test::ClickPoint cave = h.layout.clickPoints.at("S3_Hoehle");
            h.clickAt(cave.x, cave.y);
        }
    };
}

// This places the request without running a frame; the game takes it up once runUntil steps the
// host. A frame hook set before or after this call therefore still sees the road from its start.
// The host has a frame limit of its own, which must be as high as the one given to runUntil.
void newGame(LocationHarness& h) {
    h.host.frameLimit = kRoadFrames;
    h.host.ctx.save.request = kRequestNewGame;
}

// The stand-in home runs, entered as the end of the introduction.
bool home(const LocationHarness& h) { return h.location() == 1 && h.scene() == 7; }

// The run without clicks has to come first, since its frame count is the measure for the second
// run. Both must take the same road, but the run with clicks has to need less than half the
// frames, which shows that the clicks really cut the films and the glider short.
TEST(Loc40, NewGamePlaysTheIntroductionHome) {
    int framesWithoutClicks = 0;
    for (const bool clicks : {false, true}) {
        SCOPED_TRACE(clicks ? "mit Klicks" : "ohne Klick");
        LocationHarness h(test::introManifests());
        h.standIn(1);
        if (clicks) clickThrough(h);
        newGame(h);
        ASSERT_TRUE(h.runUntil([&] { return home(h); }, kRoadFrames));
        EXPECT_EQ(roadOf(h), kRoad);
        EXPECT_TRUE(test::noMissingKeys(h));
        if (clicks) {
            EXPECT_LT(h.host.frame, framesWithoutClicks / 2);
            EXPECT_TRUE(h.inventory().empty());
            // Which lines still come up depends on where the clicks fall, so the list of lines is
            // checked for the run without clicks alone.
            continue;
        }
        framesWithoutClicks = h.host.frame;
        // Every narration and monologue line in its place; the cave's second
        // remark comes before the walk in, which ends in the last film part.
        const std::vector<std::string> lines = {
            "016_SPR_01", "016_SPR_02", "016_SPR_03", "021_SPR_01", "021_SPR_02", "023_SPR_01", "024_ST2_01",
            "001_ROD_01", "001_ROD_02", "001_ROD_03", "011_ROD_01", "011_ROD_02", "011_ROD_03", "011_ROD_04",
            "003_ROD_01", "003_ROD_02", "003_ROD_03", "003_PRI_05", "003_PRI_06", "004_PRI_01"};
        // Twenty lines in all: seven from part 1, seven from the glider, three from the cave and
        // three from part 3. The cave's 003_ROD_04 is absent because it answers a click on the
        // glider there, and nobody clicks in this run.
        EXPECT_EQ(h.saidKeys(), lines);
        EXPECT_EQ(h.flag(flagCaveRemarkStage), 2);
        EXPECT_TRUE(h.inventory().empty());
    }
}

// All four clicks have the same x, so the height alone decides. The band that skips begins
// somewhere between 30 and 60 and ends between 419 and 440; the strip below the room ignores
// clicks just like the one at the top.
TEST(Loc40, AClickInTheRoomSkipsAPartAndTheTopStripDoesNot) {
    struct Case {
        int y;
        bool skips;
    } cases[] = {{30, false}, {60, true}, {419, true}, {440, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        LocationHarness h(test::introManifests());
        h.host.request(40, 114, 0);
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && h.location() == 40; }, 20));
        // Clicks go through the playing film but end no narration.
        EXPECT_TRUE(h.host.scene.modalClickThrough);
        EXPECT_FALSE(h.host.scene.globalClickOn);
        h.clickAt(kRoomX, c.y);
        // The result is dropped on purpose: in two of the cases the ten frames must pass without
        // an exit, and the next line compares the outcome with the case.
        h.runUntil([&] { return h.exitReached(35, 1); }, 10);
        EXPECT_EQ(h.exitReached(35, 1), c.skips);
    }
}

// A line or a piece of music, and the film's frame when it came up.
struct AtFrame {
    std::string key;
    int frame;
    // Comparing two vectors with EXPECT_EQ needs this operator; it compares key and frame, so a
    // line at the right place but one frame late is a failure.
    bool operator==(const AtFrame&) const = default;
};
// GoogleTest finds this function by its name and argument type, and a failed comparison then shows
// entries such as 016_SPR_01@10 instead of raw bytes.
void PrintTo(const AtFrame& a, std::ostream* out) { *out << a.key << "@" << a.frame; }

TEST(Loc40, NarrationAndMusicComeAtTheirFrames) {
    struct Case {
        int scene;
        std::vector<AtFrame> lines, music;
        int minHeld;  // steps in a row at frame 120
    } cases[] = {
        {114,
         {{"016_SPR_01", 10}, {"016_SPR_02", 150}, {"016_SPR_03", 530}, {"021_SPR_01", 740}, {"021_SPR_02", 850},
          {"023_SPR_01", 960}, {"024_ST2_01", 1248}},
         {{"Loc09_RuverevedoAttack", 1077}},
         0},
        // Held at frame 120 until the line of frame 87 has ended, then on to the end.
        {116, {{"003_PRI_05", 1}, {"003_PRI_06", 21}, {"004_PRI_01", 87}}, {{"Loc35_RevuvuzOnGlider", 98}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LocationHarness h(test::introManifests(), HarnessSound::Mixer);
        h.standIn(1);
        h.host.frameLimit = kRoadFrames;
        // Six seconds: the line outlasts the frames up to the hold.
        h.host.files.add("GAME/LOC40/004_PRI_01.WAV", test::millisecondWave(6000));
        std::vector<AtFrame> lines, music;
        int held = 0, mostHeld = 0, lastFrame = 0;
        // The hook compares the harness's growing lists with its own to notice something new and
        // notes the film's frame at that moment. It adds one line at most per step, so it relies
        // on two lines not coming up in the same step. Without a film on screen there is no frame
        // to note.
        h.duringFrame = [&](int) {
            const AnimLayer* film = h.host.scene.modal;
            if (!film) return;
            if (h.saidKeys().size() > lines.size()) lines.push_back({h.saidKeys().back(), film->frame});
            // The first piece of music is left out by the + 1. In part 1 the second name arrives
            // at frame 1077: two names are more than 0 + 1, so it is noted as the first entry of
            // `music`.
            if (h.musicNames().size() > music.size() + 1) music.push_back({h.musicNames().back(), film->frame});
            // Any step at another frame sets the count back to 0, so mostHeld is the longest
            // unbroken stay at frame 120 and not the sum of several visits.
            held = film->frame == 120 ? held + 1 : 0;
            mostHeld = std::max(mostHeld, held);
            lastFrame = std::max(lastFrame, film->frame);
        };
        h.host.request(40, c.scene, 0);
        ASSERT_TRUE(h.runUntil([&] { return c.scene == 114 ? h.exitReached(35, 1) : home(h); }, kRoadFrames));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(music, c.music);
        // With minHeld 0 this asks nothing of part 1. Part 3 must stand still for at least 100
        // steps, and the next check then shows that it did not stay there: a film stuck at the
        // hold would end with lastFrame at 120.
        EXPECT_GE(mostHeld, c.minHeld);
        EXPECT_GT(lastFrame, 130);
    }
}

// A row of a soundtrack as the film's table gives it.
struct CueRow {
    int frame;
    const char* sound;
    unsigned kind;
    unsigned action;
    int volume, volumeFade, freq, freqFade;
    float x, y, z;
};
constexpr unsigned P = kCuePlain, W = kCueWithParams;
// A row with None neither starts nor stops its sound; it changes the values of one that is already
// running, as the first ocean rows do.
constexpr unsigned None = kCueNoAction, Play = kCuePlay, Loop = kCueLoop, Stop = kCueStop;

// The rows are in the film's own order, not sorted by frame: 340 stands before 255. Sorting them
// would break the comparison by index. The ocean must stay in the first row, because a later test
// takes it from cues[0]. The two equal rows at 1270 both count towards the expected number of
// cues.
const std::vector<CueRow> kCues114 = {
    {120, "Sfx_Ocean", W, None, 45, 1500, 0, 0, 0, 0, 0},
    {140, "Sfx_Ocean", W, None, 100, 16000, 0, 0, 0, 0, 0},
    {340, "Sfx_Ocean", W, None, 1, 8000, 0, 0, 0, 0, 0},
    {255, "Sfx_Seagull", W, Play, 80, 0, 0, 0, 0, 0, 0.1f},
    {265, "Sfx_Seagull", W, Play, 60, 0, 0, 0, 0.2f, 0, 0.1f},
    {410, "Sfx_Bird", W, Play, 50, 0, 0, 0, -0.5f, 0, 0.2f},
    {420, "Sfx_Bird2", W, Play, 50, 0, 0, 0, 0.4f, 0, 0.2f},
    {425, "Sfx_Ocean", P, Stop, 0, 0, 0, 0, 0, 0, 0},
    {440, "Sfx_Bird3", W, Play, 50, 0, 0, 0, -0.3f, 0, -0.2f},
    {478, "Sfx_Work_Hack", W, Play, 30, 0, 0, 0, -0.1f, 0, 0.1f},
    {494, "Sfx_Work_Hack", W, Play, 50, 0, 0, 0, -0.1f, 0, 0.1f},
    {506, "Sfx_Work_Hack", W, Play, 70, 0, 0, 0, -0.1f, 0, 0.1f},
    {525, "Sfx_Work_Hack", W, Play, 90, 0, 0, 0, -0.1f, 0, 0.1f},
    {549, "Sfx_Work_Hack", W, Play, 100, 0, 0, 0, -0.1f, 0, 0.1f},
    {565, "Sfx_Work_Hack", W, Play, 100, 0, 0, 0, -0.1f, 0, 0.1f},
    {577, "Sfx_Sword2", W, Play, 100, 0, 0, 0, -0.1f, 0, 0.1f},
    {484, "Sfx_Work_Hack2", W, Play, 40, 0, 0, 0, -0.2f, 0, 0.1f},
    {498, "Sfx_Work_Hack2", W, Play, 70, 0, 0, 0, -0.2f, 0, 0.1f},
    {516, "Sfx_Work_Hack2", W, Play, 100, 0, 0, 0, -0.1f, 0, 0.1f},
    {534, "Sfx_Work_Hack2", W, Play, 80, 0, 0, 0, 0, 0, -0.1f},
    {552, "Sfx_Work_Hack2", W, Play, 60, 0, 0, 0, 0, 0, -0.1f},
    {570, "Sfx_Work_Hack2", W, Play, 60, 0, 0, 0, 0, 0, -0.1f},
    {598, "Sfx_Work_Hack2", W, Play, 60, 0, 0, 0, 0, 0, -0.1f},
    {616, "Sfx_Work_Hack2", W, Play, 60, 0, 0, 0, -0.1f, 0, -0.1f},
    {624, "Sfx_MobileDown", W, Play, 100, 0, 0, 0, 0, 0, 0},
    {670, "Sfx_Owl", W, Play, 70, 0, 0, 0, -0.2f, 0, 0.2f},
    {700, "Sfx_Cricket", W, Play, 70, 0, 0, 0, 0.2f, 0, 0.2f},
    {710, "Sfx_Cricket", W, Play, 60, 0, 0, 0, 0.4f, 0, -0.1f},
    {960, "Sfx_Ocean", W, Loop, 70, 1170, 0, 0, 0.4f, 0, -0.1f},
    {1120, "Sfx_Seagull", W, Play, 70, 0, 0, 0, -0.3f, 0, 0.2f},
    {1140, "Sfx_Seagull", W, Play, 50, 0, 0, 0, -0.1f, 0, 0.2f},
    {1158, "Sfx_Ocean", P, Stop, 0, 0, 0, 0, 0, 0, 0},
    {1158, "Sfx_Fire", P, Loop, 0, 0, 0, 0, 0, 0, 0},
    {1142, "Sfx_CannonFire", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {1152, "Sfx_BombApproaching", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {1168, "Sfx_Explosion_Bass2", W, Play, 100, 0, 0, 0, -0.2f, 0, 0.2f},
    {1168, "Sfx_Explosion_Misc2", W, Play, 60, 0, 0, 0, -0.2f, 0, 0.2f},
    {1179, "Sfx_CannonFire2", W, Play, 100, 0, 0, 0, 0.2f, 0, 0.2f},
    {1189, "Sfx_BombApproaching2", W, Play, 100, 0, 0, 0, 0.2f, 0, 0.2f},
    {1207, "Sfx_Explosion_Misc2", W, Play, 100, 0, 0, 0, 0.2f, 0, 0.1f},
    {1234, "Sfx_CannonFire", W, Play, 100, 0, 0, 0, -0.1f, 0, -0.2f},
    {1244, "Sfx_BombApproaching", W, Play, 100, 0, 0, 0, -0.1f, 0, -0.2f},
    {1260, "Sfx_Explosion_Bass", W, Play, 100, 0, 0, 0, -0.1f, 0, -0.2f},
    {1270, "Sfx_Fire", W, None, 1, 1000, 0, 0, 0, 0, 0},
    {1270, "Sfx_Fire", W, None, 1, 1000, 0, 0, 0, 0, 0},
};

// No row here starts the glider's sound; all of its rows just change volume and rate, so the sound
// has to be running already. Of the two rows for frame 541, the one with the rate of 50 and no
// fade must stay ahead of the one that fades to 100.
const std::vector<CueRow> kCues115 = {
    {140, "Sfx_Glider_Flying", W, None, 20, 0, 0, 0, 0, 0, 0},
    {191, "Sfx_Glider_Flying", W, None, 75, 0, 0, 0, 0, 0, 0},
    {230, "Sfx_Glider_Flying", W, None, 100, 800, 0, 0, 0, 0, 0},
    {240, "Sfx_Glider_Flying", W, None, 50, 2000, 100, 2000, 0, 0, 0},
    {263, "Sfx_Glider_Flying", W, None, 100, 2800, 0, 0, 0, 0, 0},
    {300, "Sfx_Glider_Flying", W, None, 50, 2200, 0, 0, 0, 0, 0},
    {350, "Sfx_Glider_Flying", W, None, 100, 2800, 0, 0, 0, 0, 0},
    {380, "Sfx_Glider_Flying", W, None, 0, 0, 50, 1000, 0, 0, 0},
    {393, "Sfx_Glider_Flying", W, None, 30, 0, 0, 0, 0, 0, 0},
    {464, "Sfx_Glider_Flying", W, None, 100, 2800, 0, 0, 0, 0, 0},
    {510, "Sfx_Glider_Flying", W, None, 0, 0, 100, 800, 0, 0, 0},
    {520, "Sfx_Glider_Flying", W, None, 50, 1800, 0, 0, 0, 0, 0},
    {541, "Sfx_Glider_Flying", W, None, 0, 0, 50, 0, 0, 0, 0},
    {541, "Sfx_Glider_Flying", W, None, 100, 1400, 100, 1400, 0, 0, 0},
    {560, "Sfx_Glider_Flying", W, None, 50, 1500, 50, 1500, 0, 0, 0},
    {578, "Sfx_Glider_Flying", W, None, 100, 0, 100, 0, 0, 0, 0},
    {640, "Sfx_Glider_Flying", W, None, 1, 2000, 50, 2000, 0, 0, 0},
    {403, "Sfx_Explosion_Bass2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {506, "Sfx_Explosion_Bass2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {645, "Sfx_Explosion_Bass2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {645, "Sfx_Explosion_Bass", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {506, "Sfx_DragonCrash", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {645, "Sfx_DragonCrash", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {614, "Sfx_ServoMotor_ShortClang2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {329, "Sfx_DragonFire", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {221, "Sfx_ServoMotor_ShortClang", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {624, "Sfx_Rubberband", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {656, "Sfx_WaterSplash", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {405, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, 0},
    {420, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, 0.1f},
    {437, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, 0},
    {455, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0.1f, 0, 0.1f},
    {473, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, -0.1f, 0, -0.3f},
    {491, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, -0.1f, 0, -0.2f},
    {529, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, -0.1f, 0, 0.1f},
    {543, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0.3f, 0, 0.3f},
    {555, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0.2f, 0, 0.2f},
    {568, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, 0.1f},
    {581, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, -0.3f},
    {594, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, -0.2f},
    {612, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, 0, 0, -0.1f},
    {630, "Sfx_DragonWings2", W, Play, 0, 0, 0, 0, -0.2f, 0, 0.2f},
    {150, "Sfx_DragonBreath", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {294, "Sfx_DragonBreath", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {325, "Sfx_DragonBreath2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {393, "Sfx_DragonBreath2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {522, "Sfx_DragonBreath2", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {413, "Sfx_DragonBreath3", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {508, "Sfx_DragonBreath3", P, Play, 0, 0, 0, 0, 0, 0, 0},
    {37, "Sfx_Bird", W, Play, 20, 0, 0, 0, 0.2f, 0, 0.3f},
    {208, "Sfx_Bird2", W, Play, 20, 0, 0, 0, -0.1f, 0, -0.2f},
    {390, "Sfx_Bird3", W, Play, 20, 0, 0, 0, 0.3f, 0, 0.1f},
};

// The glider starts at 88, one frame after the last line comes up. The cue at 123 lies behind the
// hold at 120, so in normal play it is heard once that line has ended.
const std::vector<CueRow> kCues116 = {
    {88, "Sfx_Glider_Flying", W, Loop, 100, 800, 0, 0, 0, 0, 0},
    {100, "Sfx_Bird2", W, Play, 20, 0, 0, 0, 0.1f, 0, 0.2f},
    {113, "Sfx_Bird", W, Play, 20, 0, 0, 0, -0.2f, 0, -0.3f},
    {123, "Sfx_Bird3", W, Play, 20, 0, 0, 0, 0.2f, 0, 0.3f},
};

// A sound knows the file it was loaded from.
bool isSound(const AudioBuffer* sound, std::string_view key) {
    // The slash in front makes the whole file name count: a key that is just the tail of a longer
    // name does not match. "Sfx_Owl" becomes the 12 characters "/Sfx_Owl.WAV", compared with the
    // last 12 of the name without regard to case. The length check must come first, since the
    // subtraction would wrap around for a shorter name. A null sound has an empty name here and
    // matches nothing.
    const std::string file = "/" + std::string(key) + ".WAV";
    const std::string_view name = sound ? std::string_view(sound->name) : std::string_view();
    return name.size() >= file.size() && equalsNoCase(name.substr(name.size() - file.size()), file);
}

// The film part's loaded sound of a key, found through its cues.
AudioBuffer* soundOf(const AnimLayer& film, std::string_view key) {
    // The first cue with the key is enough where several cues share one sound. The buffer still
    // belongs to the film; a key without a match gives null, which the callers check before they
    // use it.
    for (const AnimCue& cue : film.cues)
        if (isSound(cue.sound, key)) return cue.sound;
    return nullptr;
}

// Jumps straight to one part, without the road before it, and waits up to 20 frames until its film
// shows and input is on. The result is the scene's running film and not a copy, so showFrame on it
// acts on the real one. It is null if no film came up, as runUntil's own result is dropped here.
AnimLayer* startPart(LocationHarness& h, int scene) {
    h.host.request(40, scene, 0);
    h.runUntil([&] { return h.inputOn() && h.host.scene.modal; }, 20);
    return h.host.scene.modal;
}

TEST(Loc40, EachFilmGetsItsSoundtrackInTableOrder) {
    const struct {
        int scene;
        const std::vector<CueRow>& rows;
    } cases[] = {{114, kCues114}, {115, kCues115}, {116, kCues116}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        LocationHarness h(test::introManifests(), HarnessSound::Mixer);
        AnimLayer* film = startPart(h, c.scene);
        ASSERT_NE(film, nullptr);
        // Cues in use stand at the front, and the first free entry ends them. The count has to
        // equal the table's before the loop, which reads both lists with the same index.
        size_t used = 0;
        while (used < film->cues.size() && film->cues[used].kind != kCueFree) ++used;
        ASSERT_EQ(used, c.rows.size());
        for (size_t i = 0; i < used; ++i) {
            SCOPED_TRACE(i + 1);
            const AnimCue& got = film->cues[i];
            const CueRow& want = c.rows[i];
            EXPECT_EQ(got.frame, want.frame);
            EXPECT_TRUE(isSound(got.sound, want.sound)) << (got.sound ? got.sound->name : "kein Ton");
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.action, want.action);
            EXPECT_EQ(std::tie(got.volume, got.volumeFade, got.freq, got.freqFade),
                      std::tie(want.volume, want.volumeFade, want.freq, want.freqFade));
            // Positions must be equal to the last bit, with no tolerance, so the table has to use
            // float literals such as 0.1f.
            EXPECT_EQ(std::tie(got.x, got.y, got.z), std::tie(want.x, want.y, want.z));
        }
    }
}

TEST(Loc40, CuesOfOneFrameRunInTheirOrder) {
    // Part 1's frame 1158 stops the ocean, then starts the fire loop; without
    // the ocean's file its cues do nothing and the fire loops all the same.
    for (const bool withOcean : {true, false}) {
        SCOPED_TRACE(withOcean ? "mit Meer" : "ohne Meer");
        std::vector<LocationManifest> manifests = test::introManifests();
        // The sound must go before the harness is built from the manifests.
        if (!withOcean) std::erase(manifests[0].sounds, "Sfx_Ocean");
        LocationHarness h(manifests, HarnessSound::Mixer);
        AnimLayer* film = startPart(h, 114);
        ASSERT_NE(film, nullptr);
        // Taken by its place in the table and not with soundOf: a sound's name comes from its
        // loaded file, and in the second case there is none. The buffer itself must exist even
        // then, as the check below demands; it just does not play.
        AudioBuffer* ocean = film->cues[0].sound;
        AudioBuffer* fire = soundOf(*film, "Sfx_Fire");
        ASSERT_NE(ocean, nullptr);
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(ocean->playing, withOcean);  // started by the film's start
        // Jumping to the frame runs its cues without playing the frames before it, so the fire can
        // have been started by this frame alone.
        film->showFrame(1158);
        EXPECT_FALSE(ocean->playing);
        EXPECT_TRUE(fire->playing);
        EXPECT_TRUE(fire->looping);
        const std::vector<std::string> missing = h.missingKeys();
        // Six rows use the ocean, yet its missing file may be reported just once.
        EXPECT_EQ(std::count(missing.begin(), missing.end(), "Datei LOC40/SFX_OCEAN.WAV"), withOcean ? 0 : 1);
    }

    // Part 2's frame 541 sets the rate to 50 % at once, then fades volume
    // and rate to 100 % from there.
    LocationHarness h(test::introManifests(), HarnessSound::Mixer);
    AnimLayer* film = startPart(h, 115);
    ASSERT_NE(film, nullptr);
    AudioBuffer* glider = soundOf(*film, "Sfx_Glider_Flying");
    ASSERT_NE(glider, nullptr);
    film->showFrame(541);
    // The rate is still 50 because the fade has only been set up, with a target and a step, and no
    // time has passed since. Had the fade run before the row that sets 50 at once, the target of
    // 100 would be in doubt.
    EXPECT_EQ(glider->freq, 50);
    EXPECT_EQ(glider->freqTarget, 100);
    EXPECT_NE(glider->freqStep, 0);
    EXPECT_EQ(glider->volumeTarget, 100);
}

// One film at a time is taken away, and the road must stay exactly the same, whether the gap is at
// its start, in its middle or before the way home. The list of missing keys is compared as a
// whole: one entry for that film, in upper case with .AVI, and nothing else.
TEST(Loc40, AMissingFilmGoesOnAlongTheRoad) {
    for (const char* film : {"S114_IntroPart1", "S115_IntroPart2", "S116_IntroPart3"}) {
        SCOPED_TRACE(film);
        std::vector<LocationManifest> manifests = test::introManifests();
        std::erase_if(manifests[0].films, [&](const test::StandinFilm& f) { return f.key == film; });
        LocationHarness h(manifests);
        h.standIn(1);
        clickThrough(h);
        newGame(h);
        ASSERT_TRUE(h.runUntil([&] { return home(h); }, kRoadFrames));
        EXPECT_EQ(roadOf(h), kRoad);
        EXPECT_EQ(h.missingKeys(), std::vector<std::string>{"Datei LOC40/" + toUpperAscii(film) + ".AVI"});
    }
}

TEST(Loc40, AnUnknownSceneGoesHome) {
    LocationHarness h(test::introManifests());
    h.standIn(1);
    h.allowUnlistedScene(40, 117);
    h.host.request(40, 117, 3);
    // Twenty frames are far too few for a film, so the scene has to pass on at once, and with the
    // same origin 5 that the regular end of part 3 uses.
    ASSERT_TRUE(h.runUntil([&] { return home(h); }, 20));
    EXPECT_EQ(roadOf(h).back(), Step(1, 7, 5));
}

TEST(Loc40, LeavingAFilmByALoadEndsTheClicksThroughIt) {
    test::TempDir saves;
    test::SaveFields fields;
    // The saved game is at the cave, a place without a film, so the flag checked at the end cannot
    // have been set again by a new one.
    fields.location = 37;
    fields.scene = 3;
    fields.from = 115;
    fields.heroX = 340;
    fields.heroY = 283;
    fields.state = test::startFlags();
    const auto file = saves.write("Spiel.qzt", test::saveFileBytes(fields));

    LocationHarness h(test::introManifests());
    startPart(h, 114);
    ASSERT_TRUE(h.host.scene.modalClickThrough);
    h.host.ctx.save.path = pathToUtf8(file);
    h.host.ctx.save.request = kRequestLoad;
    ASSERT_TRUE(h.runUntil([&] { return h.location() == 37 && h.inputOn(); }, 20));
    // The scene object outlives the switch, so a flag left on would still hold for whatever modal
    // layer the next location shows.
    EXPECT_FALSE(h.host.scene.modalClickThrough);
}

TEST(Loc40, AClickWhileTheLastLinePlaysGoesHome) {
    // The line's completion comes when the switch stops it, after the film
    // is gone; it must not reach the film.
    LocationHarness h(test::introManifests(), HarnessSound::Mixer);
    h.standIn(1);
    // Six seconds keep the line going while the hook clicks in each step, so the way home is taken
    // in the middle of it.
    h.host.files.add("GAME/LOC40/004_PRI_01.WAV", test::millisecondWave(6000));
    h.duringFrame = [&](int) {
        if (!h.saidKeys().empty() && h.saidKeys().back() == "004_PRI_01" && !h.exitReached(1, 7)) h.clickAt(kRoomX, kRoomY);
    };
    h.host.request(40, 116, 3);
    ASSERT_TRUE(h.runUntil([&] { return home(h); }, kRoadFrames));
    EXPECT_EQ(roadOf(h).back(), Step(1, 7, 5));
    EXPECT_EQ(h.saidKeys().back(), "004_PRI_01");
}

TEST(Loc40, TheProgramPlaysANewGameThroughTheIntroduction) {
    test::TempDir home, folder;
    test::StandinLayout cave;
    for (const LocationManifest& manifest : test::introManifests()) {
        const test::StandinLayout layout = test::writeLocationStandin(manifest, folder.path());
        if (manifest.location == 37) cave = layout;
    }
    const test::ClickPoint cavePoint = cave.clickPoints.at("S3_Hoehle");
    std::vector<std::string> args = {"--play", "--fixed-step", "20", "--frames", "6000"};
    // Every few frames a click on the cave's point (a click into the films
    // too) and on the first cell of the bar, where item 27 lies.
    for (int frame = 20; frame < 6000; frame += 8) {
        for (const std::string& arg : {std::string("--click-at"), std::to_string(frame), std::to_string(cavePoint.x),
                                       std::to_string(cavePoint.y), std::string("--click-at"),
                                       std::to_string(frame + 4), std::string("32"), std::string("450")})
            args.push_back(arg);
    }
    test::ProgramOptions options;
    options.timeoutSeconds = 240;
    // The program is ended as soon as it reports the home, so the frame count and the 240 seconds
    // matter just when the road gets stuck.
    options.terminateOn = "Schauplatz 1 / Szene 7";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    size_t at = 0;
    for (const char* line : {"Schauplatz 40 / Szene 114\n", "Schauplatz 1 / Szene 1\n", "Schauplatz 40 / Szene 115\n",
                             "Schauplatz 37 / Szene 3\n", "Schauplatz 40 / Szene 116\n", "Schauplatz 1 / Szene 7"}) {
        // The search goes on from the last match, so the places must be reported in this order;
        // other output may stand between them. The line end after a scene number keeps "Szene 1"
        // from matching a longer number that begins with 1.
        at = result.err.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " fehlt:\n" << result.err;
    }
}

}  // namespace
}  // namespace qzt::loc40_test
