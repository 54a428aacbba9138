// The healer's hut on its stand-in: the waking, both talk chains, the
// flowers and the fire, the bed and the love scene, and the way out while
// her parting line still runs.
#include "locations/loc14.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "locations/loc14_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qzt::loc14_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using Line = LocationHarness::Line;

// Plays location 14 through a harness built from its manifest and compares spoken lines, flags,
// layers, films and music with what the story asks for. The first test is one long visit in which
// each step needs the flags left by the one before. The others start anew for every case and set
// the flags directly, so single branches can be reached without playing up to them. Per-frame
// callbacks watch what happens while a script or film is still running. This limit is passed to
// startGame for arrivals from origin 89, where the waking has to play out first.
constexpr int kEntryFrames = 2000;
// The state of a first visit: nothing known, opened or lit, and both the talk and the bed at stage
// 1. Cases lay their own flags over it.
const LocationHarness::Flags kFreshHut = {{flagFireplaceOpen, 0}, {flagFlowers90, 0},      {flagFireLit, 0},
                                          {flagCynthiaTalkStage, 1}, {flagBedStage, 1}};

// Later entries win: laying flagBedStage 3 over kFreshHut changes that one value from 1 to 3 and
// leaves the other four alone.
LocationHarness::Flags with(LocationHarness::Flags flags, const LocationHarness::Flags& more) {
    for (const auto& [index, value] : more) flags[index] = value;
    return flags;
}

// The keys of the lines spoken since the `from`th.
std::vector<std::string> linesSince(const LocationHarness& h, size_t from) {
    std::vector<std::string> keys;
    const auto& lines = h.spoken;
    for (size_t i = from; i < lines.size(); ++i) keys.push_back(lines[i].key);
    return keys;
}

// Goes through the layer slots, of which some may be null, and asks for the exact name. It tells
// whether a layer was loaded at all, not whether it is visible.
bool loadedLayer(const LocationHarness& h, const std::string& name) {
    return std::any_of(std::begin(h.host.scene.layers), std::end(h.host.scene.layers),
                       [&](const Layer* l) { return l && l->name == name; });
}

// Gives false both for an inactive area and for one that does not exist, so only a true result
// proves that the area was built.
bool areaActive(const LocationHarness& h, const char* name) {
    for (const auto& area : h.host.scene.areas)
        if (area && area->name == name) return area->active;
    return false;
}

// Matches a part of the path, so the key needs neither folder nor extension. An opened film need
// not have been shown.
bool filmOpened(const LocationHarness& h, const std::string& key) {
    return std::any_of(h.videos.paths.begin(), h.videos.paths.end(),
                       [&](const std::string& p) { return p.find(key) != std::string::npos; });
}

// The order of the steps is the story itself: the talk opens the fireplace, the flowers let the
// fire be lit, the fire begins the second talk, and that together with the bed's stage leads to
// the love scene.
TEST(Loc14, FromTheWakingThroughBothTalksAndTheLoveSceneToTheSquare) {
    LocationHarness h(test::loc14Manifest(), HarnessSound::Mixer);
    // Scene 89 is asked for, but the hut always comes up as scene 90; it is the origin 89 that
    // brings the waking.
    ASSERT_TRUE(h.startGame(14, 89, 89, kFreshHut, {}, kEntryFrames));
    EXPECT_EQ(h.scene(), 90);
    // Must stop the test here if lines are lacking, since the next two checks index into the list.
    ASSERT_GE(h.spoken.size(), 2u);
    EXPECT_EQ(h.spoken[0], (Line{"090_ROD_01", "S90_RodTalk"}));
    EXPECT_EQ(h.spoken[1], (Line{"090_CYN_01", "S90_CynTalk"}));
    const Actor* hero = h.host.scene.actors[0];
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->footX, 407);
    EXPECT_EQ(hero->footY, 325);
    EXPECT_EQ(hero->direction, kDirUpRight);
    // These layers are loaded for this arrival, so getObject finds them, but they must be hidden
    // once the waking is over.
    for (const char* waking : {"S90_Rodaufsteh", "S90_Cynsitz", "S90_Rodaufsetz", "S90_RodTalk"})
        EXPECT_FALSE(h.host.scene.getObject(waking)->visible) << waking;
    EXPECT_TRUE(h.host.scene.getObject("S90_CynTalk")->visible);
    EXPECT_TRUE(h.inputOn());
    // The fireplace cannot be clicked yet; it opens when the talk reaches stage 5.
    EXPECT_FALSE(areaActive(h, "S90_KaminArea"));

    // The first chain; the stage is written before the lines, and 3 and 4 keep input off.
    int stageDuringLines = 0, stageAfter = 0;
    bool inputDuringScript = false;
    h.duringFrame = [&](int) {
        // Looks only at frames in which the script is waiting, so the last value kept in
        // stageDuringLines comes from inside the talk and not from after it.
        if (!h.host.ctx.game || !h.host.ctx.game->waitsBusy()) return;
        stageDuringLines = h.flag(flagCynthiaTalkStage);
        // Input goes off once the walk to her is over and the stage is written.
        if (stageDuringLines == stageAfter) inputDuringScript = inputDuringScript || h.inputOn();
    };
    // The stage runs 1, 2, 3, 4, 5 and then stays at 5, where the last row's lines are heard.
    const struct {
        int stageAfter;
        std::vector<std::string> lines;
        bool inputOff;
    } chain[] = {
        {2, {"090_ROD_02", "090_CYN_02"}, false},
        {3, {"090_ROD_03", "090_CYN_03"}, false},
        {4, {"090_ROD_04", "090_CYN_04"}, true},
        {5, {"090_ROD_05", "090_CYN_05", "090_ROD_06", "090_ROD_07"}, true},
        {5, {"090_ROD_08", "090_CYN_08"}, false},
    };
    for (const auto& step : chain) {
        SCOPED_TRACE(step.lines[0]);
        const size_t before = h.spoken.size();
        inputDuringScript = false;
        // Has to be set before the click, as the callback compares against it while the click is
        // being carried out.
        stageAfter = step.stageAfter;
        ASSERT_TRUE(h.clickArea("S90_CynTalk"));
        EXPECT_EQ(h.flag(flagCynthiaTalkStage), step.stageAfter);
        EXPECT_EQ(stageDuringLines, step.stageAfter);
        EXPECT_EQ(linesSince(h, before), step.lines);
        // Only the rows that demand it are checked; for the others, input during the lines is left
        // open.
        if (step.inputOff) {
            EXPECT_FALSE(inputDuringScript);
        }
        EXPECT_TRUE(h.inputOn());
        EXPECT_EQ(areaActive(h, "S90_KaminArea"), step.stageAfter == 5);
    }
    EXPECT_EQ(h.flag(flagFireplaceOpen), 1);
    h.duringFrame = nullptr;

    ASSERT_TRUE(h.clickArea("S90_Blumen"));
    EXPECT_EQ(h.flag(flagFlowers90), 1);
    ASSERT_TRUE(h.clickArea("S90_KaminArea"));
    EXPECT_EQ(h.flag(flagFireLit), 1);
    // Lighting the fire with the flowers known puts the talk from stage 5 back to 1, and the next
    // click on her therefore begins the second chain.
    EXPECT_EQ(h.flag(flagCynthiaTalkStage), 1);

    // The second chain, then the bed looked at once.
    size_t before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S90_CynTalk"));
    EXPECT_EQ(linesSince(h, before), (std::vector<std::string>{"090_ROD_09", "090_CYN_09"}));
    EXPECT_EQ(h.flag(flagCynthiaTalkStage), 2);
    // The first look only moves the bed from 1 to 2. Now the bed is at 2, the fire lit and the
    // talk at 2, which is what the next click on the bed needs for the love scene.
    ASSERT_TRUE(h.clickArea("S90_Doppelbett"));
    EXPECT_EQ(h.flag(flagBedStage), 2);

    // The love scene; a menu command given during the film waits until the
    // script has ended, and the clang cue of frame 26 finds its sound.
    bool commandGiven = false, clangPlayed = false, filmShown = false;
    std::string musicDuringFilm;
    h.duringFrame = [&](int) {
        const AnimLayer* film = h.host.scene.modal;
        if (!film) return;
        filmShown = true;
        musicDuringFilm = h.host.ctx.musicName;
        // The command goes in once, in the first frame in which the film is seen; without the mark
        // it would be queued again in every frame of the film.
        if (!commandGiven) {
            h.host.queue.push_back(kCmdMenu);
            commandGiven = true;
        }
        // The cue's sound is asked for in each frame of the film and the result is kept, so it is
        // enough that it was playing in one of them.
        for (const AnimCue& cue : film->cues)
            if (cue.frame == 26 && cue.sound && cue.sound->playing) clangPlayed = true;
    };
    before = h.spoken.size();
    ASSERT_TRUE(h.clickArea("S90_Doppelbett"));
    h.duringFrame = nullptr;
    EXPECT_TRUE(filmShown);
    EXPECT_TRUE(clangPlayed);
    EXPECT_EQ(musicDuringFilm, "Loc14_LoveIsBreakingTheNight");
    EXPECT_EQ(linesSince(h, before),
              (std::vector<std::string>{"090_ROD_14", "090_CYN_14", "090_ROD_15", "090_CYN_15"}));
    EXPECT_EQ(h.flag(flagBedStage), 3);
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(h.host.ctx.musicName, "Loc14_Cynthia");
    // The game's music pointer must be the one the context now owns and not the film's piece,
    // which has just been replaced.
    EXPECT_EQ(h.host.ctx.game->music, h.host.ctx.music.get());
    // The command queued during the film must have been carried out by now and not lost.
    EXPECT_NE(std::find(h.host.carriedOut.begin(), h.host.carriedOut.end(), kCmdMenu), h.host.carriedOut.end());

    // Out at once, while the film's music still fades: her parting line runs
    // on as he walks, and the switch stops it.
    bool partingWhileWalking = false;
    h.duringFrame = [&](int) {
        const auto& lines = h.spoken;
        // All three must be true in the same frame: her line is the last one spoken, speech is
        // still running and the hero has a walking target.
        if (!lines.empty() && lines.back().key == "090_CYN_21" && h.host.globals.speechActive && hero->targetX != 0)
            partingWhileWalking = true;
    };
    ASSERT_TRUE(h.clickArea("S90_Exit"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(12, 91); }));
    EXPECT_TRUE(partingWhileWalking);
    // The callback uses the hero pointer taken at the start of this visit, so it is removed before
    // the hut is entered again.
    h.duringFrame = nullptr;
    // Back into the hut from the square: the music is the one the context holds.
    EXPECT_TRUE(h.runUntil([&] { return h.location() == 12 && h.host.ctx.retired.empty(); }));
    ASSERT_TRUE(h.enter(14, 90, 91));
    EXPECT_TRUE(h.runUntil([&] { return h.host.ctx.retired.empty() && h.inputOn(); }));
    EXPECT_EQ(h.host.ctx.game->music, h.host.ctx.music.get());
    // The condition is never true, so this simply runs to the limit of 150, and whatever turns up
    // late is still counted by the check that follows.
    h.runUntil([] { return false; }, 150);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// None of these arrivals comes from origin 89, so no line is spoken and the waking's layer and
// film are not even loaded. The bed film is opened at bed stages 1 and 2 and left out at 3.
TEST(Loc14, ArrivalsWithoutTheWakingAndTheBedFilmOnlyWhileTheLoveSceneIsToCome) {
    const struct {
        const char* what;
        int scene, origin, bedStage;
        bool restored;
        int footX, footY;
    } cases[] = {
        {"through the door", 91, 91, 2, false, 143, 336},
        {"any asked scene", 7, 91, 1, false, 143, 336},
        {"after the love scene", 90, 91, 3, false, 143, 336},
        {"a loaded save", 90, 91, 3, true, 250, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc14Manifest());
        const auto flags = with(kFreshHut, {{flagBedStage, c.bedStage}});
        if (c.restored) ASSERT_TRUE(h.restore(14, c.scene, c.origin, flags, {}, {.x = 250, .y = 320, .direction = 2}));
        else ASSERT_TRUE(h.startGame(14, c.scene, c.origin, flags));
        EXPECT_EQ(h.scene(), 90);
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero);
        // The door leads to 143, 336, while the loaded save must end at its own 250, 320.
        EXPECT_TRUE(h.runUntil([&] { return hero->footX == c.footX && hero->footY == c.footY && h.inputOn(); }, 400));
        EXPECT_TRUE(hero->visible);
        EXPECT_TRUE(h.host.scene.getObject("S90_CynTalk")->visible);
        EXPECT_FALSE(loadedLayer(h, "S90_RodTalk"));
        EXPECT_FALSE(filmOpened(h, "S90_RodWachtAuf"));
        EXPECT_EQ(filmOpened(h, "S90_Bett"), c.bedStage <= 2);
        EXPECT_TRUE(h.host.scene.getObject("S90_Kamin")->playing);
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Each row starts a new visit, clicks once and compares the lines and the flags listed in after.
// Flags that a row does not set have the values of kFreshHut.
TEST(Loc14, TalkFireplaceAndBedByTheirFlags) {
    const struct {
        const char* area;
        LocationHarness::Flags flags;
        std::vector<std::string> lines;
        LocationHarness::Flags after;
    } cases[] = {
        // The fire talk without the flowers known changes nothing.
        {"S90_KaminArea", {{flagFireplaceOpen, 1}, {flagCynthiaTalkStage, 5}}, {"090_ROD_19", "090_CYN_19"},
         {{flagFireLit, 0}, {flagCynthiaTalkStage, 5}}},
        // With them the fire is lit every time, and the talk goes back to 1 only from above 2.
        {"S90_KaminArea", {{flagFireplaceOpen, 1}, {flagFlowers90, 1}, {flagCynthiaTalkStage, 3}},
         {"090_ROD_20", "090_CYN_20"}, {{flagFireLit, 1}, {flagCynthiaTalkStage, 1}}},
        {"S90_KaminArea", {{flagFireplaceOpen, 1}, {flagFlowers90, 1}, {flagCynthiaTalkStage, 2}, {flagFireLit, 1}},
         {"090_ROD_20", "090_CYN_20"}, {{flagFireLit, 1}, {flagCynthiaTalkStage, 2}}},
        {"S90_KaminArea", {{flagFireplaceOpen, 1}, {flagFlowers90, 1}, {flagCynthiaTalkStage, 1}},
         {"090_ROD_20", "090_CYN_20"}, {{flagFireLit, 1}, {flagCynthiaTalkStage, 1}}},
        {"S90_Blumen", {}, {"090_ROD_17", "090_CYN_17"}, {{flagFlowers90, 1}}},
        // The second chain stays at 2; the first has nothing beyond 5.
        {"S90_CynTalk", {{flagFireLit, 1}, {flagCynthiaTalkStage, 2}}, {"090_ROD_10", "090_CYN_10"},
         {{flagCynthiaTalkStage, 2}}},
        {"S90_CynTalk", {{flagCynthiaTalkStage, 6}}, {}, {{flagCynthiaTalkStage, 6}}},
        // The bed at 2 without the love scene's conditions, and after it.
        {"S90_Doppelbett", {{flagBedStage, 2}, {flagFireLit, 0}, {flagCynthiaTalkStage, 2}}, {"090_ROD_13", "090_CYN_13"},
         {{flagBedStage, 2}}},
        {"S90_Doppelbett", {{flagBedStage, 2}, {flagFireLit, 1}, {flagCynthiaTalkStage, 1}}, {"090_ROD_13", "090_CYN_13"},
         {{flagBedStage, 2}}},
        {"S90_Doppelbett", {{flagBedStage, 3}}, {"090_ROD_16"}, {{flagBedStage, 3}}},
        {"S90_Krankenbett", {}, {"090_ROD_11"}, {}},
        {"S90_Trog", {}, {"090_ROD_22"}, {}},
        {"S90_Regale", {}, {"090_ROD_18"}, {}},
    };
    for (const auto& c : cases) {
        // Several rows click the same area, so the first expected line is added to tell them
        // apart; a row without lines has none to add.
        SCOPED_TRACE(std::string(c.area) + (c.lines.empty() ? "" : " " + c.lines[0]));
        LocationHarness h(test::loc14Manifest());
        // Origin 91 brings no waking, so the list of spoken lines is still empty and can be
        // compared from 0.
        ASSERT_TRUE(h.startGame(14, 90, 91, with(kFreshHut, c.flags)));
        ASSERT_TRUE(h.clickArea(c.area));
        EXPECT_EQ(linesSince(h, 0), c.lines);
        // Only the listed flags are compared; the rows for S90_Krankenbett, S90_Trog and
        // S90_Regale list none and check just the line.
        for (const auto& [index, value] : c.after) EXPECT_EQ(h.flag(index), value) << "flag " << index;
        EXPECT_TRUE(h.inputOn());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Takes away both films, her talking layer and one layer of the waking. Neither the entry nor the
// love scene may get stuck on them: the lines are still spoken, input comes back and the bed's
// stage still moves on to 3.
TEST(Loc14, MissingFilmsAndHealerAreSkippedAndTheStoryGoesOn) {
    test::LocationManifest manifest = test::loc14Manifest();
    manifest.films.clear();
    auto& layers = manifest.scenes[0].layers;
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [](const test::StandinLayer& l) { return l.key == "S90_CynTalk" || l.key == "S90_Rodaufsteh"; }),
                 layers.end());
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(14, 90, 89, kFreshHut, {}, kEntryFrames));
    EXPECT_TRUE(h.inputOn());
    EXPECT_EQ(linesSince(h, 0), (std::vector<std::string>{"090_ROD_01", "090_CYN_01"}));
    // Her lines are heard without a talking layer.
    EXPECT_EQ(h.spoken[1].speaker, "");
    // Sets the three conditions of the love scene directly, bed 2, fire 1 and talk 2, instead of
    // playing both talks up to them.
    h.host.ctx.state.flag(flagBedStage) = 2;
    h.host.ctx.state.flag(flagFireLit) = 1;
    h.host.ctx.state.flag(flagCynthiaTalkStage) = 2;
    ASSERT_TRUE(h.clickArea("S90_Doppelbett"));
    EXPECT_EQ(h.flag(flagBedStage), 3);
    EXPECT_TRUE(h.inputOn());
    // Here gaps are expected, so the list is searched for the four removed items, two files and
    // two layers. Further entries would not fail the test.
    const std::vector<std::string> missing = h.missingKeys();
    for (const char* key : {"Datei LOC14/S90_RODWACHTAUF.AVI", "Datei LOC14/S90_BETT.AVI", "Ebene S90_CynTalk",
                            "Ebene S90_Rodaufsteh"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), key), missing.end()) << key;
}

}  // namespace
}  // namespace qzt::loc14_test
