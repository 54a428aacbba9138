// The bridge on its stand-in: the confrontation that drives the guards off,
// their chatter that never repeats a line, the arrivals, both exits, and the
// sequences that end at a quit.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/location_watch.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc03_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/menu_commands.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qzt::loc03_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Plays the bridge on made-up data and checks what can be seen, heard and clicked there. A test
// builds a LocationHarness from the manifest, enters with startGame or restore, then clicks and
// runs frames until a condition holds. Both startGame and clickArea run frames of their own, so a
// duringFrame hook has to be in place before the call it watches. flagBridgeGuardsGone, given at
// the start, decides whether the guards are met. The last test runs the program instead and reads
// the picture it dumps.
const std::vector<std::string> kChatterKeys = {"012_RA1_01", "012_RA2_01", "012_RA1_02", "012_RA2_02"};
// A cell in the middle of the strip the guards stand on.
constexpr int kStripX = 470, kStripY = 320;

// The frame hook of the arrivals test checks this for null, as it also runs while the scene is not
// yet up; the other callers ask only after the entry.
Actor* heroOf(LocationHarness& h) { return h.host.scene.actors[0]; }

bool stripBlocked(LocationHarness& h) {
    // The grid is stored column by column in cells of 4 by 4 pixels: 470 / 4 = 117 and 320 / 4 =
    // 80 give index 117 * kPathRows + 80.
    return (h.host.globals.pathGrid[(kStripX / 4) * kPathRows + kStripY / 4] & kCellBlocked) != 0;
}

// Comparing neighbours in this list only means something because the lines come in the order they
// were spoken.
std::vector<std::string> chatterLines(LocationHarness& h) { return test::spokenLines(h, kChatterKeys); }

TEST(Loc03, TheConfrontationFromEachAreaDrivesTheGuardsOffForGoodAndBothExitsLeave) {
    const std::vector<std::string> confrontation = {"012_ROD_06", "012_RA1_03", "012_RA2_03", "012_RA1_04",
                                                    "012_RA1_05", "012_RA1_06", "012_RA2_05", "012_ROD_07",
                                                    "012_SAB_01", "012_ROD_08"};
    // The chatter is watched along with the confrontation, so a chatter line that slips in between
    // or after its ten lines breaks the comparison below.
    const std::vector<std::string> watched = [&] {
        std::vector<std::string> keys = confrontation;
        keys.insert(keys.end(), kChatterKeys.begin(), kChatterKeys.end());
        return keys;
    }();
    struct Case {
        const char* area;
        HarnessSound sound;
    } cases[] = {
        {"S12_SabSword", HarnessSound::Off}, {"S12_Rab1Talk", HarnessSound::Mixer}, {"S12_Rab2", HarnessSound::Off}};
    // Each area gets a harness of its own, since the first confrontation sets the flag for good
    // and a second one could not be started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc03Manifest(), c.sound);
        ASSERT_TRUE(h.startGame(3, 12, 13, {{flagBridgeGuardsGone, 0}}));
        EXPECT_FALSE(h.host.scene.globalClickOn);
        EXPECT_TRUE(stripBlocked(h));
        for (const char* guard : {"S12_Rab1Talk", "S12_Rab2", "S12_SabSword", "S12_SabGlider"})
            EXPECT_TRUE(h.layer(guard)->visible) << guard;

        ASSERT_TRUE(h.clickArea(c.area));
        // The script ran inside the click; the companion walks off on her own.
        EXPECT_EQ(h.flag(flagBridgeGuardsGone), 1);
        EXPECT_TRUE(h.inputOn());
        EXPECT_FALSE(stripBlocked(h));
        for (const char* gone : {"S12_Rab1Talk", "S12_Rab1Run", "S12_Rab2", "S12_SabSword"})
            EXPECT_FALSE(h.layer(gone)->visible) << gone;
        // The cast holds because the manifest marks both layers as animated. No cue may stay taken
        // once the guards have run off.
        for (const char* runner : {"S12_Rab1Run", "S12_Rab2"})
            for (const AnimCue& cue : static_cast<AnimLayer*>(h.layer(runner))->cues)
                EXPECT_EQ(cue.kind, kCueFree) << runner;
        std::vector<std::string> spoken = test::spokenLines(h, watched);
        // Chatter may come before the click, so only the last ten lines are compared. The size has
        // to be asserted first, or stepping back ten from the end would leave the vector.
        ASSERT_GE(spoken.size(), confrontation.size());
        EXPECT_EQ(std::vector<std::string>(spoken.end() - long(confrontation.size()), spoken.end()), confrontation);

        // This pointer belongs to the loaded scene and is not used again after the exit below.
        AnimLayer* inGlider = static_cast<AnimLayer*>(h.layer("S12_SabInGlider"));
        ASSERT_TRUE(h.runUntil([&] { return inGlider->visible; }, 600));
        EXPECT_FALSE(h.layer("S12_SabGlider")->visible);
        EXPECT_FALSE(h.layer("SabWalk")->visible);
        ASSERT_TRUE(h.runUntil([&] { return !inGlider->visible; }, 600));

        // Into the pub and back onto the bridge.
        ASSERT_TRUE(h.clickArea("S12_To13"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(2, 13); }));
        ASSERT_TRUE(h.enter(3, 12, 13));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
        // With the flag at 1 the guards' layers are not loaded at all on the way back, so the
        // lookup gives null, where before the exit they were loaded but hidden.
        EXPECT_EQ(h.layer("S12_Rab1Talk"), nullptr);
        EXPECT_FALSE(stripBlocked(h));
        EXPECT_TRUE(h.host.scene.globalClickOn);
        // Counted after the return, so the comparison after the glider's exit shows that no
        // chatter starts without the guards.
        const size_t chatterBefore = chatterLines(h).size();

        ASSERT_TRUE(h.clickArea("S12_RodGlider"));
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(1, 7); }));
        EXPECT_EQ(chatterLines(h).size(), chatterBefore);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc03, TheChatterNeverRepeatsALineAlsoAfterComingBack) {
    LocationHarness h(test::loc03Manifest());
    ASSERT_TRUE(h.startGame(3, 12, 13, {{flagBridgeGuardsGone, 0}}));
    bool clickableDuringALine = false;
    // The hook notes a single bad frame in either visit, and the result is checked at the end. The
    // guard is looked up anew each frame and may be null, as the pub has no such layer.
    h.duringFrame = [&](int) {
        const Layer* guard = h.layer("S12_Rab1Talk");
        if (guard && h.host.globals.speechActive && guard->area && guard->area->active) clickableDuringALine = true;
    };
    ASSERT_TRUE(h.runUntil([&] { return chatterLines(h).size() >= 8; }));
    ASSERT_TRUE(h.clickArea("S12_To13"));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(2, 13); }));
    ASSERT_TRUE(h.enter(3, 12, 13));
    ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
    // Sixteen in all, so at least some of the lines come from the second visit.
    ASSERT_TRUE(h.runUntil([&] { return chatterLines(h).size() >= 16; }));
    EXPECT_FALSE(clickableDuringALine);

    const std::vector<std::string> lines = chatterLines(h);
    // Only neighbours must differ: 012_RA1_01, 012_RA2_01, 012_RA1_01 passes. The last line before
    // leaving and the first after coming back are compared as well.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]) << "Zeile " << i;
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc03, TheChatterGoesOnWhenTheGeneratorIsStuck) {
    // A seed of 0 makes every draw the lowest value.
    LocationHarness h(test::loc03Manifest());
    ASSERT_TRUE(h.startGame(3, 12, 13, {{flagBridgeGuardsGone, 0}}));
    // Set once the entry is done. Drawing again until another line comes up would never end with
    // this seed, so six lines without a repeat show that the choice has another way out.
    h.host.ctx.game->seed = 0;
    ASSERT_TRUE(h.runUntil([&] { return chatterLines(h).size() >= 6; }));
    const std::vector<std::string> lines = chatterLines(h);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(lines[i], lines[i - 1]) << "Zeile " << i;
}

TEST(Loc03, TheArrivalsPlaceTheHeroByWhereHeComesFrom) {
    struct Case {
        const char* what;
        int origin;
        int guardsGone;
        bool restored;
        bool heroShown;
        // The hero's foot point in the first frame that shows him, and where his walk ends. A
        // loaded game keeps him at the saved 300, 330, so both are the same; with the unknown
        // origin 99 he stays hidden and neither is read.
        test::ClickPoint first, last;
    } cases[] = {
        {"vom Tisch des Fremden", 15, 1, false, true, {238, 294}, {315, 348}},
        {"aus der Kneipe", 13, 0, false, true, {634, 270}, {568, 280}},
        {"von der Flugkarte", 8, 0, false, true, {635, 334}, {581, 311}},
        {"geladen", 13, 0, true, true, {300, 330}, {300, 330}},
        {"von anderswo", 99, 0, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc03Manifest(), HarnessSound::Mixer);
        // A negative x means not seen yet, so the hook keeps the first visible position only.
        // Reading it after startGame would be too late, as he may have walked on by then.
        test::ClickPoint first{-1, -1};
        h.duringFrame = [&](int) {
            const Actor* hero = heroOf(h);
            if (first.x < 0 && h.location() == 3 && hero && hero->visible) first = {hero->footX, hero->footY};
        };
        const LocationHarness::Flags flags = {{flagBridgeGuardsGone, c.guardsGone}};
        if (c.restored) {
            ASSERT_TRUE(h.restore(3, 12, c.origin, flags, {}, {.x = 300, .y = 330, .direction = 2}));
        } else {
            ASSERT_TRUE(h.startGame(3, 12, c.origin, flags));
        }
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
        h.runFrames(5);

        EXPECT_EQ(h.flag(flagPirateShipSeen), c.origin == 15 ? 1 : 0);
        EXPECT_EQ(h.host.ctx.musicName, "Loc01_Ruverevedo");
        // Faded in, or not started at all.
        ASSERT_NE(h.host.ctx.music, nullptr);
        // Compared as two truths, so it fails both when a shown hero has no music fading to 80 and
        // when the music fades in without him.
        EXPECT_EQ(h.host.ctx.music->volumeTarget == 80, c.heroShown);
        Layer* glider = h.layer("S12_RodGlider");
        EXPECT_EQ(glider->visible, c.heroShown);
        EXPECT_EQ(glider->area->event->number, 5);
        EXPECT_TRUE(glider->area->active);
        // The guards stay away from the ship's arrival.
        EXPECT_EQ(h.layer("S12_Rab1Talk") && h.layer("S12_Rab1Talk")->visible, c.guardsGone == 0);
        if (c.origin == 8) {
            EXPECT_FALSE(h.layer("S12_Anflug")->visible);
        }
        if (c.heroShown) {
            EXPECT_EQ(first.x, c.first.x);
            EXPECT_EQ(first.y, c.first.y);
            EXPECT_TRUE(h.runUntil([&] { return heroOf(h)->footX == c.last.x && heroOf(h)->footY == c.last.y; }, 600))
                << heroOf(h)->footX << "," << heroOf(h)->footY;
        } else {
            EXPECT_FALSE(heroOf(h)->visible);
            // A hidden layer is not hit: the click goes nowhere.
            const test::ClickPoint at = h.layout.clickPoints.at("S12_RodGlider");
            h.clickAt(at.x, at.y);
            h.runFrames(30);
            EXPECT_FALSE(h.exitReached(1, 7));
            EXPECT_FALSE(heroOf(h)->visible);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc03, AQuitEndsTheShipTheFlightHomeAndTheConfrontationWithInputOff) {
    // The -1 for no modal keeps the frame conditions false until one is running. The waits for
    // frames 20 and 40 lie well inside films of 100 and 80 frames.
    auto modalFrame = [](LocationHarness& h) { return h.host.scene.modal ? h.host.scene.modal->frame : -1; };
    struct Case {
        const char* what;
        int origin;
        int guardsGone;
        const char* click;
        std::function<bool(LocationHarness&)> quitWhen;
    } cases[] = {
        {"das Schiff", 15, 1, nullptr, [&](LocationHarness& h) { return modalFrame(h) >= 20; }},
        {"der Heimflug", 13, 1, "S12_RodGlider", [&](LocationHarness& h) { return modalFrame(h) >= 40; }},
        {"die Begegnung", 13, 0, "S12_Rab2",
         [](LocationHarness& h) { return h.layer("S12_Rab1Run") && h.layer("S12_Rab1Run")->visible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc03Manifest());
        bool quitting = false;
        h.duringFrame = [&](int) {
            // The location is tested first, so the condition is asked only on the bridge, and the
            // latch sends one quit even though the condition stays true.
            if (!quitting && h.location() == 3 && c.quitWhen(h)) {
                quitting = true;
                h.quit();
            }
        };
        // The result is not asserted, because with the ship the quit falls inside the entry
        // itself.
        h.startGame(3, 12, c.origin, {{flagBridgeGuardsGone, c.guardsGone}});
        if (c.click) {
            ASSERT_TRUE(h.clickArea(c.click));
        }
        // Without this, a run in which the moment never came would be judged as if it had been
        // quit.
        ASSERT_TRUE(quitting);
        EXPECT_FALSE(h.inputOn());
        EXPECT_EQ(h.flag(flagPirateShipSeen), 0);
        // The flag keeps its starting value: the confrontation broken off halfway leaves it at 0,
        // so the guards are not counted as gone.
        EXPECT_EQ(h.flag(flagBridgeGuardsGone), c.guardsGone);
        EXPECT_FALSE(h.exitReached(1, 7));
        // The rest of the entry is not done: the parked glider has no event.
        if (!c.click) {
            EXPECT_NE(h.layer("S12_RodGlider")->area->event->number, 5);
        }
    }
}

TEST(Loc03, AVolumeCommandDuringTheConfrontationLetsItRunOn) {
    LocationHarness h(test::loc03Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(3, 12, 13, {{flagBridgeGuardsGone, 0}}));
    h.host.carryOutCommands = true;
    bool sent = false;
    h.duringFrame = [&](int) {
        const Layer* runner = h.layer("S12_Rab1Run");
        // The same moment at which the quit test breaks the confrontation off. Here the command is
        // carried out and the script still has to reach its end, with the flag set and input back
        // on.
        if (!sent && runner && runner->visible) {
            sent = true;
            h.host.queue.push_back(kCmdMusicUp);
        }
    };
    ASSERT_TRUE(h.clickArea("S12_SabSword"));
    EXPECT_TRUE(sent);
    EXPECT_EQ(h.flag(flagBridgeGuardsGone), 1);
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc03, VisitAfterVisitLeavesNoSoundBehind) {
    LocationHarness h(test::loc03Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(3, 12, 13, {{flagBridgeGuardsGone, 0}}));
    for (int visit = 0; visit < 4; ++visit) {
        ASSERT_TRUE(h.clickArea("S12_To13")) << visit;
        ASSERT_TRUE(h.runUntil([&] { return h.location() == 2; })) << visit;
        ASSERT_TRUE(h.enter(3, 12, 13)) << visit;
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); })) << visit;
    }
    EXPECT_EQ(h.location(), 3);
#if defined(__SANITIZE_ADDRESS__)
    // The harness is still alive here, so sounds it can still reach do not count; only memory to
    // which no pointer is left makes this nonzero.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(Loc03, TheProgramShowsTheGuardsOnTheBridge) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc03Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    const auto dump = folder / "bridge.ppm";
    // No flags are passed, so the guards are expected from a fresh game's own values.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        {"--game", "3", "12", "13", "--frames", "40", "--dump", pathToUtf8(dump)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 3 / Szene 12\n"), std::string::npos) << result.err;

    // A dump that cannot be read becomes an empty vector and fails the size check, before any
    // pixel is indexed.
    const auto bytes = readFile(dump).value_or(std::vector<uint8_t>{});
    // The length of the PPM header "P6", "640 480", "255" with a line end after each: 3 + 8 + 4.
    constexpr size_t kHeader = 15;
    ASSERT_EQ(bytes.size(), kHeader + 640 * 480 * 3);
    for (const char* key : {"S12_Rab1Talk", "S12_Rab2", "S12_SabSword", "S12_SabGlider", "S12_RodGlider"}) {
        const test::ClickPoint p = layout.clickPoints.at(key);
        // Three bytes a pixel, row by row from the top: point 10, 2 starts at 15 + (2 * 640 + 10)
        // * 3 = 3885.
        const uint8_t* got = &bytes[kHeader + (size_t(p.y) * 640 + size_t(p.x)) * 3];
        // The layout holds 16-bit colours, so the wanted one is widened to three bytes before the
        // exact comparison. Another layer drawn over the point would fail it.
        const test::Rgb want = test::rgbOf565(layout.colours.at(key));
        EXPECT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b) << key;
    }
}

}  // namespace
}  // namespace qzt::loc03_test
