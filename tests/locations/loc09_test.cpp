// The attack film played on its stand-in: the chapter's flags before the
// first frame, the cue table, the narration chained through the frame
// event, the sea's volume, the way on to the hut, and the film missing.
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc09_manifest.h"

#include "engine/anim_layer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "game/game.h"
#include "game/speech.h"
#include "locations/story_flags.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace qzt::loc09_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

constexpr int kFilmLimit = 4000;  // frame steps: 62 s of film at 20 ms a step

// The location's sound opened from the file "<name>.WAV", or null.
AudioBuffer* soundNamed(LocationHarness& h, const std::string& name) {
    if (!h.host.globals.audio) return nullptr;
    std::string wanted = "/" + name + ".WAV";
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    wanted = upper(wanted);
    for (AudioBuffer* sound : h.host.globals.audio->slots)
        if (sound && upper(sound->name).ends_with(wanted)) return sound;
    return nullptr;
}

std::string speechText(LocationHarness& h) {
    const Game* game = h.host.ctx.game.get();
    return game && game->speech ? game->speech->text : std::string();
}

TEST(Loc09, FilmNarratesAndEndsInTheHut) {
    for (const HarnessSound sound : {HarnessSound::Off, HarnessSound::Mixer}) {
        SCOPED_TRACE(sound == HarnessSound::Off ? "ohne Ton, ohne Hall" : "mit Mischer");
        LocationHarness h(test::loc09Manifest(), sound);
        h.host.locations[14] = [](test::ScriptedLocation&, int) {};
        // The reverb is reached through a positional voice: 3D sound on.
        Mixer* mixer = h.host.globals.audio ? h.host.globals.audio->mixer : nullptr;
        if (mixer) h.host.globals.audio->positional = true;
        std::map<int, double> decayAt;  // film frame -> the reverb's decay
        std::map<int, std::string> linesAt;  // film frame -> the line that started there
        std::map<int, int> oceanAt;          // film frame -> the sea's volume once it was shown
        std::map<int, int> armedAt;          // film frame -> the frame event's frame after it
        int shownAtStart = -1;
        LocationHarness::Flags flagsAtStart;
        std::string lastLine;
        h.duringFrame = [&](int) {
            AnimLayer* film = h.host.scene.modal;
            if (!film || h.location() != 9) return;
            if (shownAtStart < 0) {
                shownAtStart = film->shownCount;
                for (int k : {flagNight, flagSewerGridClosed, flagJasInTree, flagTreeFireStage}) flagsAtStart[k] = h.flag(k);
            }
            const std::string line = speechText(h);
            if (line != lastLine && !line.empty()) linesAt[film->frame] = line;
            lastLine = line;
            if (AudioBuffer* ocean = soundNamed(h, "Sfx_Ocean")) oceanAt[film->frame] = ocean->volume;
            armedAt[film->frame] = film->eventFrame;
            if (mixer) decayAt[film->frame] = mixer->decay;
            // Something clears the night meanwhile; the end sets it again.
            if (film->frame == 500) h.host.ctx.state.flag(flagNight) = 0;
        };
        ASSERT_TRUE(h.startGame(9, 12, 0, {{flagNight, 0}, {flagSewerGridClosed, 0}, {flagJasInTree, 1}}));
        EXPECT_EQ(h.scene(), 89);
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(14, 90); }, kFilmLimit));

        EXPECT_EQ(shownAtStart, 0);
        EXPECT_EQ(flagsAtStart, (LocationHarness::Flags{{flagNight, 1}, {flagSewerGridClosed, 1}, {flagJasInTree, 0},
                                                         {flagTreeFireStage, 4}}));
        EXPECT_EQ(h.flag(flagNight), 1);
        ASSERT_EQ(linesAt.size(), 3u);
        EXPECT_NE(linesAt[261].find("084_ROD_01"), std::string::npos);
        EXPECT_NE(linesAt[291].find("084_ROD_02"), std::string::npos);
        EXPECT_NE(linesAt[331].find("084_ROD_03"), std::string::npos);
        // Each narrated frame arms the next; after 338 nothing more.
        EXPECT_EQ(armedAt[100], 261);
        EXPECT_EQ(armedAt[261], 291);
        EXPECT_EQ(armedAt[291], 331);
        EXPECT_EQ(armedAt[331], 338);
        EXPECT_EQ(armedAt[600], 338);
        if (sound == HarnessSound::Mixer) {
            EXPECT_EQ(oceanAt[237], 70);
            EXPECT_EQ(oceanAt[238], 1);
            EXPECT_EQ(oceanAt[336], 1);
            EXPECT_EQ(oceanAt[337], 70);
            EXPECT_EQ(oceanAt[472], 70);
            EXPECT_EQ(oceanAt[473], 1);
            // The narration's room from 261 to 338.
            EXPECT_NEAR(decayAt[260], 2.767, 1e-3);
            EXPECT_NEAR(decayAt[261], 10.0, 1e-3);
            EXPECT_NEAR(decayAt[337], 10.0, 1e-3);
            EXPECT_NEAR(decayAt[338], 2.767, 1e-3);
            // The end-time sound loops from 355 on and nothing in the film
            // stops it; it goes with the location.
            ASSERT_TRUE(h.runUntil([&] { return h.location() == 14; }, 20));
            EXPECT_EQ(soundNamed(h, "Sfx_EndTimeFeeling"), nullptr);
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc09, CuesInTableOrderAndOtherFramesDoNothing) {
    LocationHarness h(test::loc09Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(9, 89, 0));
    AnimLayer* film = h.host.scene.modal;
    ASSERT_NE(film, nullptr);
    std::vector<int> frames;
    for (const AnimCue& cue : film->cues)
        if (cue.kind != kCueFree) frames.push_back(cue.frame);
    std::vector<int> expected = {59,  123, 407, 421, 168, 175, 187, 189, 191, 193, 176, 194,
                                 211, 199, 206, 213, 217, 221, 238, 252, 261, 252, 261, 239};
    for (int f = 245; f <= 335; f += 5) expected.push_back(f);
    for (int f : {337, 375, 378, 398, 261, 355, 400, 404, 413, 473, 570, 575, 607, 618}) expected.push_back(f);
    EXPECT_EQ(frames, expected);
    // Frame 261's three thunder cues, in slot order.
    AudioBuffer* thunder2 = soundNamed(h, "Sfx_Thunder2");
    ASSERT_NE(thunder2, nullptr);
    for (size_t slot : {20u, 22u, 47u}) {
        EXPECT_EQ(film->cues[slot].frame, 261);
        EXPECT_EQ(film->cues[slot].sound, thunder2);
        EXPECT_EQ(film->cues[slot].kind, unsigned(kCuePlain));
    }
    EXPECT_EQ(film->cues[48].action, unsigned(kCueLoop));
    EXPECT_EQ(film->cues[48].volumeFade, 2000);

    // The frame event at a frame the narration does not know, and a number
    // the procedure does not know.
    ASSERT_TRUE(h.runUntil([&] { return film->frame == 100; }, 2000));
    film->frameEvent->pending = true;
    fireEvent(h.host.globals, *film->frameEvent, kAnimFrame);
    EXPECT_EQ(film->eventFrame, 261);
    EXPECT_EQ(speechText(h), "");
    Event unknown;
    unknown.bind(7);
    unknown.pending = true;
    fireEvent(h.host.globals, unknown, 0);
    EXPECT_NE(h.errors().find("Loc09: Unknown_Event____ 7\n"), std::string::npos);
}

// Without the film nothing would lead out of the scene: the chapter begins
// at once, as after the film.
TEST(Loc09, WithoutTheFilmTheChapterBeginsAtOnce) {
    test::LocationManifest manifest = test::loc09Manifest();
    manifest.films.clear();
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(9, 89, 0, {{flagNight, 0}, {flagJasInTree, 1}}));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(14, 90); }, 5));
    EXPECT_EQ(h.flag(flagNight), 1);
    EXPECT_EQ(h.flag(flagSewerGridClosed), 1);
    EXPECT_EQ(h.flag(flagJasInTree), 0);
    EXPECT_EQ(h.flag(flagTreeFireStage), 4);
}

// The real program on a short film: the attack, then the hut (whose class
// may not be there yet).
TEST(Loc09Program, FilmLeadsToTheHut) {
    test::TempDir home, folder;
    test::LocationManifest manifest = test::loc09Manifest();
    manifest.films[0].frames = 5;
    test::writeLocationStandin(manifest, folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    test::ProgramOptions options;
    options.terminateOn = "Schauplatz 14 / Szene 90";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        {"--game", "9", "89", "--frames", "20000"}, options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t film = result.err.find("Schauplatz 9 / Szene 89\n");
    ASSERT_NE(film, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 14 / Szene 90", film), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc09_test
