// The dragon island on its stand-in: the landing with the first-landing
// exchange, the dragon's talk and the flight back, the hut, the way to the
// pit once the wizard was met, the banner, the pit remark, the items, the
// ambience on a fixed seed, missing data, and the real program into the hut.
#include "locations/loc26.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc26_manifest.h"
#include "locations/loc27_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qzt::loc26_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Upper bound in frames for an arrival on the beach. It goes both to startGame and to the runUntil
// calls after it, because the landing and its two lines take a while before input is on.
constexpr int kEntryFrames = 2000;

// Callers note h.spoken.size() before a click and pass it here, so that only the lines the click
// caused are compared. Passing 0 gives all lines so far, and an index at the end gives an empty
// list. Speaker and byActor are dropped.
std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    for (size_t i = from; i < h.spoken.size(); ++i) keys.push_back(h.spoken[i].key);
    return keys;
}

// Null in a scene that loads no actor, as the unknown scene 97 shows. The other tests dereference
// it unchecked and so rely on their scene having a hero.
const Actor* hero(const LocationHarness& h) { return h.host.scene.actors[0]; }

// False for a missing area as well as for an inactive one, so a true result proves more than a
// false one: the area exists and takes clicks.
bool areaOn(const LocationHarness& h, const char* name) {
    const Area* area = h.area(name);
    return area && area->active;
}

// The running timer of the event number, or null.
Event* timerOf(LocationHarness& h, int number) {
    // Slots of runningTimers can be null, and a disabled event may still be listed. Neither counts
    // as running.
    for (Event* event : h.host.globals.runningTimers)
        if (event && event->number == number && event->enabled) return event;
    return nullptr;
}

TEST(Loc26, TheLandingTheDragonsTalkAndTheFlightBack) {
    LocationHarness h(test::loc26Manifest(), HarnessSound::Mixer);
    bool landingShown = false;
    // Hooked in before startGame, because the landing film is visible only for part of the arrival
    // and is hidden again by the time the checks run. The layer is looked up anew in each frame
    // and may still be null before the scene is loaded.
    h.duringFrame = [&](int) {
        const Layer* landing = h.layer("S93_DragonLanding");
        landingShown = landingShown || (landing && landing->visible);
    };
    ASSERT_TRUE(h.startGame(26, 93, 58, {{flagFirstLanding93, 1}}, {}, kEntryFrames));
    // Both conditions are needed: the dragon's line can already be recorded while input is still
    // off, and the clicks below need input.
    ASSERT_TRUE(h.runUntil([&] { return h.said("093_DRA_01") && h.inputOn(); }, kEntryFrames));
    h.duringFrame = nullptr;
    EXPECT_TRUE(landingShown);
    EXPECT_FALSE(h.layer("S93_DragonLanding")->visible);
    ASSERT_GE(h.spoken.size(), 2u);
    EXPECT_EQ(h.spoken[0].key, "093_ROD_01");
    EXPECT_TRUE(h.spoken[0].byActor);
    // The dragon is no actor. His line carries the name of his breath layer as speaker and byActor
    // false, unlike the hero's line before it.
    EXPECT_EQ(h.spoken[1], (LocationHarness::Line{"093_DRA_01", "S93_DragonBreath", false}));
    EXPECT_EQ(h.flag(flagFirstLanding93), 0);
    EXPECT_EQ(hero(h)->footX, 512);
    EXPECT_EQ(hero(h)->footY, 355);
    EXPECT_EQ(hero(h)->direction, kDirLeft);
    const auto* breath = static_cast<const AnimLayer*>(h.layer("S93_DragonBreath"));
    EXPECT_TRUE(breath->visible);
    // The film has 12 frames, 0 to 11, so the dragon rests on the last but one while timer 6 is
    // running.
    EXPECT_EQ(breath->frame, 10);
    EXPECT_NE(timerOf(h, 6), nullptr);
    EXPECT_FALSE(areaOn(h, "S93_To98"));
    EXPECT_TRUE(areaOn(h, "S93_Wald"));
    // Scene 93 takes the music as it is, without a room of its own.
    EXPECT_EQ(h.host.ctx.musicName, "Loc26_IslandOfMegophias");

    // From elsewhere the dragon only talks; from beside him he flies.
    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S93_Dragon"));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"093_ROD_02", "093_DRA_02"}));
    // The talk leaves the hero at (553, 350), no longer at his landing place (512, 355). Standing
    // there is what turns the next click on the dragon into the flight.
    EXPECT_EQ(hero(h)->footX, 553);
    EXPECT_EQ(hero(h)->footY, 350);
    EXPECT_FALSE(h.exitReached(16, 58));

    bool wingsPlayed = false;
    h.duringFrame = [&](int) {
        // Looked up in each frame because the layer is gone once the scene is left; the null check
        // covers those last frames.
        const auto* takeoff = static_cast<const AnimLayer*>(h.layer("S93_DragonTakeoff"));
        if (!takeoff) return;
        // The cue at frame 66 counts only if its sound is really playing, which is why this test
        // runs with the mixer. The film must be longer than 66 frames for it to be reached; the
        // manifest gives it 90.
        for (const AnimCue& cue : takeoff->cues)
            if (cue.frame == 66 && cue.sound && cue.sound->playing) wingsPlayed = true;
    };
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S93_Dragon"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(16, 58); }));
    h.duringFrame = nullptr;
    // The flight starts without a word: the count of spoken lines is the same as before the click.
    EXPECT_EQ(h.spoken.size(), before);
    EXPECT_TRUE(wingsPlayed);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc26, ArrivalsOnTheBeachByOrigin) {
    const struct {
        const char* what;
        int origin;
        bool firstLanding, restored;
        bool heroShown, dragonShown;
        int footX, footY, direction;
        std::vector<std::string> lines;
    } cases[] = {
        {"a second landing", 58, false, false, true, true, 512, 355, kDirLeft, {}},
        {"from the pit", 98, false, false, true, true, 388, 170, kDirDown, {}},
        {"from the hut", 95, false, false, true, true, 93, 260, kDirDownRight, {}},
        // The first landing's lines come with any arrival that is not a load.
        {"from the hut, first time", 95, true, false, true, true, 93, 260, kDirDownRight, {"093_ROD_01", "093_DRA_01"}},
        {"a loaded save", 58, true, true, true, true, 300, 300, kDirUp, {}},
        // Only --game gets here: nothing is placed and nobody is shown.
        {"an origin of no arrival", 70, false, false, false, false, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc26Manifest());
        const LocationHarness::Flags flags = {{flagFirstLanding93, c.firstLanding ? 1 : 0}};
        // A restored game must keep its saved place (300, 300) and direction, although origin 58
        // would otherwise put the hero at (512, 355).
        if (c.restored) ASSERT_TRUE(h.restore(26, 93, c.origin, flags, {}, {.x = 300, .y = 300, .direction = kDirUp}));
        else ASSERT_TRUE(h.startGame(26, 93, c.origin, flags, {}, kEntryFrames));
        // In the rows without lines the count is 0 from the start, so this waits for input alone.
        // Where lines are expected it also waits until both are recorded.
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && linesSince(h, 0).size() == c.lines.size(); }, kEntryFrames));
        EXPECT_EQ(linesSince(h, 0), c.lines);
        // An arrival uses the flag up, a load leaves it: the hut row with the first landing goes
        // from 1 to 0, the loaded save stays at 1, and the other rows stay at 0.
        EXPECT_EQ(h.flag(flagFirstLanding93), c.firstLanding && !c.restored ? 0 : int(c.firstLanding));
        EXPECT_EQ(hero(h)->visible, c.heroShown);
        EXPECT_EQ(h.layer("S93_DragonBreath")->visible, c.dragonShown);
        // Place and direction are compared only for a hero who is shown, so the zeros in the row
        // of origin 70 are not checked.
        if (c.heroShown) {
            EXPECT_EQ(hero(h)->footX, c.footX);
            EXPECT_EQ(hero(h)->footY, c.footY);
            EXPECT_EQ(hero(h)->direction, c.direction);
        }
        EXPECT_NE(timerOf(h, 6), nullptr) << "the breath timer runs in every case";
        EXPECT_TRUE(h.layer("S93_MeerLO")->playing);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc26, TheBeachsExitsAndRemarksByTheWizardMet) {
    const struct {
        const char* area;
        int met;
        int toLocation, toScene;
        std::vector<std::string> lines;
    } cases[] = {
        {"S93_Huette", 0, 27, 95, {}},
        {"S93_To98", 1, 26, 98, {}},
        {"S93_Wald", 0, 0, 0, {"093_ROD_04"}},
        {"S93_Meer", 0, 0, 0, {"093_ROD_03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        LocationHarness h(test::loc26Manifest());
        // With the first-landing flag at 0 the arrival is silent, so the lines counted from 0
        // below are those of the clicked area alone.
        ASSERT_TRUE(h.startGame(26, 93, 95, {{flagFirstLanding93, 0}, {flagMegophiasMet, c.met}}));
        // Before the wizard was met the forest has its remark and there is no way on; after, the opposite.
        EXPECT_EQ(areaOn(h, "S93_Wald"), c.met == 0);
        EXPECT_EQ(areaOn(h, "S93_To98"), c.met != 0);
        const int footX = hero(h)->footX, footY = hero(h)->footY;
        ASSERT_TRUE(h.clickArea(c.area));
        // A toLocation of 0 marks a row whose area only draws a remark; the others must lead out
        // of the scene.
        if (c.toLocation) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(c.toLocation, c.toScene); }));
        } else {
            EXPECT_EQ(linesSince(h, 0), c.lines);
            // Where he stands.
            EXPECT_EQ(hero(h)->footX, footX);
            EXPECT_EQ(hero(h)->footY, footY);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc26, TheBannerThePitAndTheItemsAtThePit) {
    LocationHarness h(test::loc26Manifest());
    // The banner needs both flagBannerAt98 and flagHarbourStage. Starting flagBannerRemark at 1
    // makes the first click a remark and leaves the taking to the second.
    ASSERT_TRUE(h.startGame(26, 98, 93,
                            {{flagMegophiasMet, 1}, {flagBannerAt98, 1}, {flagHarbourStage, 1}, {flagBannerRemark, 1},
                             {flagBannerSeen, 0}},
                            {9, 11}));
    EXPECT_EQ(hero(h)->footX, 388);
    EXPECT_EQ(hero(h)->footY, 170);
    const Layer* banner = h.layer("S98_Fahne");
    EXPECT_TRUE(banner->visible);
    EXPECT_TRUE(banner->looping);

    ASSERT_TRUE(h.clickArea("S98_Fahne"));
    EXPECT_EQ(linesSince(h, 0), (std::vector<std::string>{"098_ROD_01"}));
    // The step from 1 to 2 is the only trace of the first click besides the line: the banner still
    // stands, and the next click takes it as item 2.
    EXPECT_EQ(h.flag(flagBannerRemark), 2);
    EXPECT_EQ(h.flag(flagBannerAt98), 1);
    ASSERT_TRUE(h.clickArea("S98_Fahne"));
    EXPECT_EQ(h.flag(flagBannerAt98), 0);
    const std::vector<int> items = h.inventory();
    EXPECT_NE(std::find(items.begin(), items.end(), 2), items.end());
    EXPECT_FALSE(banner->visible);
    // After the banner is taken the pick-up film must be hidden, the hero visible and input on
    // again, or the player would be left without a figure to move.
    EXPECT_FALSE(h.layer("Gen_RodPickUp")->visible);
    EXPECT_TRUE(hero(h)->visible);
    EXPECT_TRUE(h.inputOn());

    // The pit's remark sets the flag every time it is made.
    for (int time = 0; time < 2; ++time) {
        // Cleared before each click, since otherwise the second round would pass on the value left
        // by the first.
        h.host.ctx.state.flag(flagBannerSeen) = 0;
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickArea("S98_Grube"));
        EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"098_ROD_01b"}));
        EXPECT_EQ(h.flag(flagBannerSeen), 1);
    }
    for (int item : {9, 11}) {
        SCOPED_TRACE(item);
        const int footX = hero(h)->footX, footY = hero(h)->footY;
        const size_t before = h.spoken.size();
        ASSERT_TRUE(h.clickItem(item));
        // The new line is awaited along with input, because input alone may still be on right
        // after the item is clicked.
        ASSERT_TRUE(h.runUntil([&] { return h.spoken.size() > before && h.inputOn(); }, 600));
        EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"098_ROD_02"}));
        EXPECT_EQ(hero(h)->footX, footX);
        EXPECT_EQ(hero(h)->footY, footY);
    }
    ASSERT_TRUE(h.clickArea("S98_To93"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(26, 93); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc26, TheBannerWavesOnlyWhileItStandsAndTheHarbourStageIsSet) {
    const struct {
        // The three pairs with at least one flag at 0; the pair with both set is covered by the
        // test before, where the banner waves.
        int at98, harbour;
    } cases[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "136=" << c.at98 << " 38=" << c.harbour);
        LocationHarness h(test::loc26Manifest());
        ASSERT_TRUE(h.startGame(26, 98, 93, {{flagBannerAt98, c.at98}, {flagHarbourStage, c.harbour}}));
        EXPECT_FALSE(h.layer("S98_Fahne")->visible);
        EXPECT_FALSE(areaOn(h, "S98_Fahne"));
    }
}

TEST(Loc26, AtTheBeachTheItemsOfThePitAreOnlyDescribed) {
    LocationHarness h(test::loc26Manifest());
    ASSERT_TRUE(h.startGame(26, 93, 95, {{flagFirstLanding93, 0}}, {9}));
    ASSERT_TRUE(h.clickItem(9));
    ASSERT_TRUE(h.runUntil([&] { return !h.spoken.empty() && h.inputOn(); }, 600));
    EXPECT_EQ(linesSince(h, 0), (std::vector<std::string>{"Das ist 9."}));
}

// The location's generator, as Game::random draws.
struct Draws {
    int32_t seed;
    int next(int lo, int hi) {
        // The product wraps in unsigned 32-bit arithmetic, and the signed division then truncates
        // towards zero. Seed 4711 gives 153187587 / 178 = 860604, and next(1, 3) returns 1 +
        // 860604 % 3 = 1. Both bounds are included. A seed of 0 stays 0 and always yields lo.
        seed = static_cast<int32_t>(static_cast<uint32_t>(seed) * 32517u) / 178;
        return lo + static_cast<int>(std::abs(static_cast<long long>(seed)) % (hi - lo + 1));
    }
};

TEST(Loc26, TheAmbienceDrawsTheBeachsSeagullVolumeAlsoWithoutItsSound) {
    // The sound (r), at the beach the seagull's volume, with a sound its place
    // (two draws), then the next interval.
    const struct {
        int scene;
        HarnessSound sound;
        int32_t seed;
    } cases[] = {{93, HarnessSound::Mixer, 4711}, {93, HarnessSound::Off, 4711}, {98, HarnessSound::Mixer, 4711},
                 {93, HarnessSound::Mixer, 1234}, {93, HarnessSound::Off, 1234}, {98, HarnessSound::Off, 1234}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << (c.sound == HarnessSound::Off ? " stumm" : "") << " " << c.seed);
        LocationHarness h(test::loc26Manifest(), c.sound);
        ASSERT_TRUE(h.startGame(26, c.scene, c.scene == 93 ? 95 : 93, {{flagFirstLanding93, 0}}));
        // The breath keeps out of the way.
        if (Event* breath = timerOf(h, 6)) breath->timerDue += 60000;
        Game* game = h.host.ctx.game.get();
        // Set after startGame, so that draws made during the arrival do not count and both
        // generators start from the same state.
        game->seed = c.seed;
        Draws expected{c.seed};
        const int r = expected.next(1, 3);
        // Both seeds give r = 1, so the rows of scene 93 all take this extra draw, while scene 98
        // with the same r must not.
        if (c.scene == 93 && r == 1) expected.next(50, 100);
        if (c.sound == HarnessSound::Mixer) {
            expected.next(0, 200);
            expected.next(0, 200);
        }
        expected.next(2, 10);
        ASSERT_TRUE(h.runUntil([&] { return game->seed != c.seed; }, 1500));
        // The seed advances regardless of lo and hi, so this comparison counts the draws: one too
        // many or too few changes it, a different range does not. Only the range of r matters
        // here, as r decides on the volume draw. The draws must all fall within one frame step,
        // since the wait ends at the first change.
        EXPECT_EQ(game->seed, expected.seed) << "r=" << r;
        EXPECT_NE(timerOf(h, 1000), nullptr);
    }
}

TEST(Loc26, AnUnknownSceneLoadsNothingAndTakesInput) {
    LocationHarness h(test::loc26Manifest());
    // Scene 97 is not in the manifest, so the harness has to be told before the start.
    h.allowUnlistedScene(26, 97);
    ASSERT_TRUE(h.startGame(26, 97, 93));
    EXPECT_EQ(h.scene(), 97);
    EXPECT_EQ(hero(h), nullptr);
    EXPECT_EQ(h.host.scene.background, nullptr);
    EXPECT_TRUE(h.inputOn());
    EXPECT_NE(timerOf(h, 1000), nullptr);
    EXPECT_FALSE(h.host.globals.eventProc);
    // Gives pending events time to be dispatched before the error text is searched.
    h.runFrames(50);
    EXPECT_TRUE(h.errors().find("Unknown_Event") == std::string::npos);
}

TEST(Loc26, WithoutTheDragonsFilmsAndThePickUpTheRoadGoesOn) {
    test::LocationManifest manifest = test::loc26Manifest();
    for (auto& s : manifest.scenes) {
        auto& layers = s.layers;
        // The layers are taken out of a copy of the manifest, from whichever scene has them, so
        // the game finds neither the dragon's films nor the pick-up.
        layers.erase(std::remove_if(layers.begin(), layers.end(),
                                    [](const test::StandinLayer& l) {
                                        return l.key == "S93_DragonLanding" || l.key == "S93_DragonTakeoff" ||
                                               l.key == "S93_DragonBreath" || l.key == "Gen_RodPickUp";
                                    }),
                     layers.end());
    }
    {
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(26, 93, 58, {{flagFirstLanding93, 1}}, {}, kEntryFrames));
        ASSERT_TRUE(h.runUntil([&] { return h.said("093_DRA_01") && h.inputOn(); }, kEntryFrames));
        EXPECT_EQ(hero(h)->footX, 512);
        EXPECT_EQ(h.spoken[1].speaker, "");  // the dragon is heard without his layer
        // The first click is the talk and the second the flight, as with the films; the exit must
        // not depend on the take-off film coming to an end.
        ASSERT_TRUE(h.clickArea("S93_Dragon"));
        ASSERT_TRUE(h.clickArea("S93_Dragon"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(16, 58); }));
    }
    {
        LocationHarness h(manifest);
        // With flagBannerRemark already at 2 the first click takes the banner, which leads
        // straight to the missing pick-up film.
        ASSERT_TRUE(h.startGame(26, 98, 93, {{flagBannerAt98, 1}, {flagHarbourStage, 1}, {flagBannerRemark, 2}}));
        ASSERT_TRUE(h.clickArea("S98_Fahne"));
        EXPECT_EQ(h.flag(flagBannerAt98), 0);
        EXPECT_TRUE(hero(h)->visible);
        EXPECT_TRUE(h.inputOn());
        const std::vector<std::string> missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), "Ebene Gen_RodPickUp"), missing.end());
    }
}

TEST(Loc26, TheRealProgramLandsAndGoesIntoTheHut) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc26Manifest(), folder.path());
    // Written into the same folder because the hut's door leads to location 27, whose scene 95 the
    // program has to load.
    test::writeLocationStandin(test::loc27Manifest(), folder.path());
    const test::ClickPoint hut = layout.clickPoints.at("S93_Huette");
    // Frames of a millisecond each; clicks on the hut again and again
    // from early in the landing: the first once input is on starts the walk.
    std::vector<std::string> args = {"--game", "26", "93", "58", "--debug", "--fixed-step", "1", "--frames", "30000"};
    // Clicks at frames 200, 400 and so on to 30000 make 150 in all, so the test need not know when
    // the landing ends.
    for (int frame = 200; frame <= 30000; frame += 200)
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(hut.x), std::to_string(hut.y)});
    // The run is ended by the hut's scene line; the 30000 frames are only the limit if that line
    // does not come.
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        {.env = {}, .terminateOn = "Schauplatz 27 / Szene 95"});
    const size_t island = result.err.find("Schauplatz 26 / Szene 93\n");
    const size_t hutLine = result.err.find("Schauplatz 27 / Szene 95\n");
    ASSERT_NE(island, std::string::npos) << result.err;
    ASSERT_NE(hutLine, std::string::npos) << result.err;
    EXPECT_LT(island, hutLine);
}

}  // namespace
}  // namespace qzt::loc26_test
