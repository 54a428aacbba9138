/*
 * Checks how a spoken line runs from its start to its one completion, in two set-ups. SpeechHost
 * runs a whole fake game: a scripted location starts the line, frames advance a fake clock, and a
 * handler notes when and why the line ended. Speaker drives the speech functions directly on bare
 * engine globals, with one talk animation. Both read their results from the shared EngineGlobals,
 * which hold the running line's sound, subtitle, click event and lip-sync data. Files and texts
 * have to be added before the host runs or the line is loaded, because that is when they are
 * looked up.
 */
#include "game/speech.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "kit/anim_fixtures.h"
#include "kit/byte_writer.h"
#include "kit/engine_fakes.h"
#include "kit/fake_host.h"
#include "kit/memory_file_system.h"
#include "kit/scripted_location.h"
#include "kit/sounding_host.h"
#include "kit/wave_writer.h"
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qzt::speech_test {
namespace {

using test::AnimFiles;
using test::ByteWriter;
using test::FakeClock;
using test::MemoryFileSystem;
using test::FakeHost;
using test::kStartEvent;
using test::ScriptedLocation;

using test::millisecondWave;

// A completion number routed through the handler map, so that the test sees its reason.
constexpr int kLineDone = 5000;

// Location 10 with sound, noting when and why the line numbered kLineDone ended.
struct SpeechHost : test::SoundingHost {
    explicit SpeechHost(std::function<void(ScriptedLocation&)> onStart) : SoundingHost(std::move(onStart)) {
        // The handler captures this, so a SpeechHost has to stay where it was built; a copy or
        // move would leave the handler writing to the old object.
        h.globals.handlers[kLineDone].fn = [this](Event&, int reason) { ends.push_back({h.clock.ms, reason}); };
    }
    // Each line needs the form key=text with its own newline, since the string goes under the
    // section heading unchanged.
    void addText(const std::string& lines) { h.files.add("Loc10.GER", "[SPEECH]\n" + lines); }

    struct End {
        uint32_t at;
        int reason;
    };
    std::vector<End> ends;
};

// The time is the length divided by 20 in whole seconds, with a minimum of one: 59 characters give
// 2 s, 60 give 3 s, and 19 give 1 s instead of 0. The missing line is timed by its 34-character
// substitute subtitle, which gives 1 s.
TEST(Speech, SilentLineLastsOneSecondPerTwentyCharacters) {
    struct Case {
        const char* what;
        std::string line;  // the key's text, or empty for a missing key
        std::string subtitle;
        uint32_t ms;
    } cases[] = {
        {"59 characters", std::string(59, 'a'), std::string(59, 'a'), 2000},
        {"19 characters", std::string(19, 'b'), std::string(19, 'b'), 1000},
        {"60 characters", std::string(60, 'c'), std::string(60, 'c'), 3000},
        {"a missing line: its subtitle decides", "", "Sorry, but Speech [L] not found...", 1000},
    };
    for (const Case& c : cases) {
        uint32_t started = 0;
        SpeechHost s([&](ScriptedLocation& self) {
            started = s.h.clock.ms;
            self.speak("Loc10", "L", nullptr, 0, -1, -1, kLineDone);
        });
        // An empty line leaves out the whole text file, not just the key.
        if (!c.line.empty()) s.addText("L=" + c.line + "\n");
        std::string shown;
        s.h.onFrame = [&](int) {
            // The subtitle has to be caught while the line runs, because its end clears
            // statusText, as the last check of the loop shows.
            if (s.h.globals.speechActive) shown = s.h.globals.statusText;
        };
        s.h.run(250);
        ASSERT_EQ(s.ends.size(), 1u) << c.what;
        // A silent line has to end exactly on time here, while the voiced tests allow up to one
        // frame of delay.
        EXPECT_EQ(s.ends[0].at - started, c.ms) << c.what;
        EXPECT_EQ(s.ends[0].reason, kSoundDone) << c.what;
        EXPECT_EQ(shown, c.subtitle) << c.what;
        EXPECT_EQ(s.h.globals.statusRect, (Rect{40, 424, 600, 475})) << c.what;
        EXPECT_TRUE(s.h.globals.statusText.empty()) << c.what;
    }
}

TEST(Speech, VoicedLineEndsWithItsSoundOrAClick) {
    for (bool click : {false, true}) {
        uint32_t started = 0;
        SpeechHost s([&](ScriptedLocation& self) {
            started = s.h.clock.ms;
            self.speak("Loc10", "L", nullptr, 0, -1, -1, kLineDone);
        });
        s.addText("L=a short text\n");
        // The sound's length differs from what the text would give: 12 characters without a sound
        // last 1000 ms, so an end at 1500 ms can come only from the sound.
        s.h.files.add("L.WAV", millisecondWave(1500));
        AudioBuffer* sound = nullptr;
        s.h.onFrame = [&](int frame) {
            // Keeps the first sound seen, so that it can still be asked after the line is over
            // whether it plays. That works because a normal end stops the buffer without deleting
            // it.
            if (!sound) sound = s.h.globals.speechSound;
            if (click && frame == 20) s.h.scene.onClick(300, 200);
        };
        s.h.run(150);
        ASSERT_TRUE(sound) << click;
        ASSERT_EQ(s.ends.size(), 1u) << click;
        EXPECT_EQ(s.ends[0].reason, kSoundDone) << click;
        // Clicked in frame 20 (the line started in frame 1): it ends in that frame's dispatch.
        const uint32_t expected = click ? 19 * s.h.frameMs : 1500;
        EXPECT_GE(s.ends[0].at - started, expected) << click;
        EXPECT_LT(s.ends[0].at - started, expected + s.h.frameMs) << click;
        EXPECT_FALSE(sound->playing) << click;
        EXPECT_FALSE(s.h.globals.speechActive) << click;
        EXPECT_TRUE(s.h.globals.statusText.empty()) << click;
    }
}

// The silent line's time limit runs as a timer on the click event. If the click ended the line but
// left that timer running, it would fire 2 s after the first start, well inside the 3 s of the
// second line.
TEST(Speech, ClickedSilentLineLeavesNoTimerToCutTheNextLineShort) {
    uint32_t secondStarted = 0;
    SpeechHost s([&](ScriptedLocation& self) {
        self.speak("Loc10", "Silent", nullptr, 0, -1, -1, kLineDone);
    });
    s.addText("Silent=" + std::string(59, 's') + "\nVoiced=v\n");
    s.h.files.add("Voiced.WAV", millisecondWave(3000));
    s.h.onFrame = [&](int frame) {
        if (frame == 10) s.h.scene.onClick(300, 200);
        // The next line starts after the click, while the silent line's 2 s would still run.
        if (frame == 12) {
            secondStarted = s.h.clock.ms;
            s.h.ctx.game->speak("Loc10", "Voiced", nullptr, 0, -1, -1, kLineDone);
        }
    };
    s.h.run(250);
    // One completion comes from the click on the silent line and one from the voiced line's own
    // end.
    ASSERT_EQ(s.ends.size(), 2u);
    EXPECT_GE(s.ends[1].at - secondStarted, 3000u);
    EXPECT_LT(s.ends[1].at - secondStarted, 3000u + s.h.frameMs);
}

// A line cut short by the next one delivers its completion inside the stop;
// a line that the completion starts there is the one that plays on, with its
// sound, and the line that cut in gives way and completes at once.
TEST(Speech, LineStartedFromAStoppedLinesCompletionPlaysOn) {
    constexpr int kFirstEnded = 30, kFollowUpEnded = 31, kCutInEnded = 33;
    struct Case {
        const char* what;
        bool cutInStreamed;  // the line that cuts in is a `say`
        std::vector<int> ends;
    } cases[] = {
        {"cut in by a spoken line", false, {kFirstEnded, kCutInEnded, kFollowUpEnded}},
        {"cut in by a streamed line", true, {kFirstEnded, kFollowUpEnded}},
    };
    for (const Case& c : cases) {
        // These completion numbers have no entry in the handler map, so they arrive in the
        // location's own switch and are gathered here instead of in s.ends.
        std::vector<int> ends;
        uint32_t followUpAt = 0;
        uint32_t followUpEndedAt = 0;
        SpeechHost s([](ScriptedLocation&) {});
        s.h.locations[10] = [&](ScriptedLocation& self, int type) {
            switch (type) {
            case kStartEvent:
                self.speak("Loc10", "First", nullptr, 0, -1, -1, kFirstEnded);
                // Event 20 has to arrive while First, with its 3000 ms of sound, is still playing;
                // otherwise nothing would be cut short.
                self.post(20, 200);
                break;
            case 20:
                // A streamed line is given no completion number, so its row expects two entries
                // instead of three.
                if (c.cutInStreamed) self.say("Loc10", "CutIn");
                else self.speak("Loc10", "CutIn", nullptr, 0, -1, -1, kCutInEnded);
                break;
            case kFirstEnded:
                ends.push_back(type);
                followUpAt = s.h.clock.ms;
                // This call is nested: the stop of First, made by the line cutting in, is still on
                // the stack when FollowUp starts.
                self.speak("Loc10", "FollowUp", nullptr, 0, -1, -1, kFollowUpEnded);
                break;
            case kFollowUpEnded:
                ends.push_back(type);
                followUpEndedAt = s.h.clock.ms;
                break;
            case kCutInEnded: ends.push_back(type); break;
            }
        };
        s.addText("First=Eins\nCutIn=Dazwischen\nFollowUp=Danach\n");
        s.h.files.add("First.WAV", millisecondWave(3000));
        s.h.files.add("CutIn.WAV", millisecondWave(3000));
        s.h.files.add("FollowUp.WAV", millisecondWave(500));
        AudioBuffer* followUp = nullptr;
        bool followUpPlayed = false;
        std::string subtitle;
        s.h.onFrame = [&](int) {
            // Frames before the follow-up and after its end are skipped, so the values kept are
            // those of the follow-up while it was running.
            if (!followUpAt || !s.h.globals.speechActive) return;
            followUp = s.h.globals.speechSound;
            followUpPlayed = followUpPlayed || (followUp && s.mixer.playing(followUp->voice));
            subtitle = s.h.globals.statusText;
        };
        s.h.run(100);
        ASSERT_NE(followUpAt, 0u) << c.what;
        EXPECT_EQ(ends, c.ends) << c.what;
        EXPECT_TRUE(followUpPlayed) << c.what;
        EXPECT_EQ(subtitle, "Danach") << c.what;
        // It ends with its sound, not with the second of a line without one.
        EXPECT_GE(followUpEndedAt - followUpAt, 500u) << c.what;
        EXPECT_LT(followUpEndedAt - followUpAt, 500u + s.h.frameMs) << c.what;
    }
}

// A talk animation of 20 numbered frames outside any scene, speaking on the engine alone.
struct Speaker {
    Speaker() {
        clock.install(globals);
        globals.audio = &audio;
        layer.load(anims.add("Talk.a16", test::numberedA16(20)), 0, nullptr);
        layer.visible = true;
    }
    // The stop runs in the destructor body, before any member is destroyed, so the layer, the
    // mixer and the globals it may reach still exist.
    ~Speaker() { speechStop(globals); }
    // Loads the line, attaches the talking layer, then starts it, and returns with the line still
    // running. The Speech is held in a member so that it outlives the call.
    void line(int mode, int from, int to) {
        speech = std::make_unique<Speech>(globals);
        speech->load(paths, std::nullopt, "L", false);
        speechSetSpeaker(globals, &layer, mode, from, to);
        speech->play(0);
    }

    // Declared first and so destroyed last, because the audio manager and the layer are built on a
    // reference to it.
    EngineGlobals globals;
    FakeClock clock;
    Mixer mixer;
    AudioManager audio{globals, &mixer, false};
    AnimFiles anims;
    MemoryFileSystem files;
    DataPaths paths{&files, &files};
    AnimLayer layer{globals};
    std::unique_ptr<Speech> speech;
};

TEST(Speech, SpeakerLoopsItsTalkFramesAndEndsByItsMode) {
    struct Case {
        int mode, from, to;
        int frame;  // shown after the line
        bool visible;
    } cases[] = {
        {12, 3, 7, 3, true}, {12, -1, 7, 0, true}, {11, 3, 7, 7, true},
        {10, 3, 7, -2, false},  // hidden: the frame is not looked at
        {11, 3, -1, -2, true},  // nothing shown: it stays where it stopped
    };
    for (const Case& c : cases) {
        Speaker s;
        s.line(c.mode, c.from, c.to);
        EXPECT_TRUE(s.layer.playing && s.layer.looping) << c.mode;
        EXPECT_EQ(s.layer.rangeFrom, c.from) << c.mode;
        EXPECT_EQ(s.layer.rangeTo, c.to) << c.mode;
        // Lets the talk loop move on before the end, so that stoppedAt holds a frame reached by
        // playing.
        for (int i = 0; i < 6; ++i) s.layer.update(s.globals);
        const int stoppedAt = s.layer.frame;
        speechEnd(s.globals);
        EXPECT_FALSE(s.layer.playing) << c.mode;
        EXPECT_EQ(s.layer.frame, c.frame == -2 ? stoppedAt : c.frame) << c.mode;
        EXPECT_EQ(s.layer.visible, c.visible) << c.mode;
    }
}

TEST(Speech, LipSyncFollowsTheSoundWhenItsDataReads) {
    struct Case {
        const char* what;
        std::vector<uint8_t> acs;  // empty: no file
        bool lipSynced;
    } cases[] = {
        {"rate 25", ByteWriter().le16(0xFFFF).le16(6).le16(25).le16(4).le16(5).bytes, true},
        {"damaged: the header runs past the end", ByteWriter().le16(0xFFFF).le16(40).le16(25).bytes, false},
        {"no lip-sync file", {}, false},
    };
    for (const Case& c : cases) {
        Speaker s;
        s.files.add("L.WAV", millisecondWave(1000));
        if (!c.acs.empty()) s.files.add("L.ACS", c.acs);
        s.line(12, 2, 6);
        // The sound is required in all rows: unreadable lip-sync data costs the line its lip
        // movement, not its voice, and the layer falls back to looping frames 2 to 6.
        ASSERT_TRUE(s.globals.speechSound) << c.what;
        EXPECT_EQ(s.globals.lipSyncLoaded, c.lipSynced) << c.what;
        if (c.lipSynced) {
            EXPECT_EQ(s.layer.lipFrames, &s.globals.lipSync) << c.what;
            EXPECT_EQ(s.layer.lipRate, 25) << c.what;
            EXPECT_EQ(s.layer.lipClock, s.globals.speechSound) << c.what;
            EXPECT_EQ(s.globals.lipSync.size(), 55u) << c.what;
            EXPECT_FALSE(s.layer.looping) << c.what;
        } else {
            EXPECT_EQ(s.layer.lipFrames, nullptr) << c.what;
            EXPECT_TRUE(s.layer.looping) << c.what;
            EXPECT_EQ(s.layer.rangeFrom, 2) << c.what;
        }
        // The end stops lip sync together with the sound.
        speechEnd(s.globals);
        // The layer pointed straight into globals.lipSync, so it has to let go of that data when
        // the line ends.
        EXPECT_EQ(s.layer.lipFrames, nullptr) << c.what;
        EXPECT_FALSE(s.globals.speechSound->playing) << c.what;
    }
}

TEST(Speech, SoundIsPlacedByTheSpeakersCentre) {
    struct Case {
        double left;  // the layer is 4 pixels wide: its centre is left + 2
        // The screen's x from 0 to 639 maps to -0.2 to 0.2. A left edge of -2 has its centre at 0
        // and gives -0.2, 637 gives 639 and 0.2, and 318 gives 320, which lies just right of the
        // middle at about 0.0003.
        float x;
    } cases[] = {{318, 320.0f / 639.0f * 0.4f - 0.2f}, {-2, -0.2f}, {637, 0.2f}};
    for (const Case& c : cases) {
        Speaker s;
        s.files.add("L.WAV", millisecondWave(1000));
        // Has to be set before the line starts, since the sound gets its place from where the
        // layer stands then.
        s.layer.x = c.left;
        s.line(0, -1, -1);
        ASSERT_TRUE(s.globals.speechSound);
        // The sound keeps 7 times the position it was given.
        EXPECT_FLOAT_EQ(s.globals.speechSound->x, 7 * c.x) << c.left;
        EXPECT_FLOAT_EQ(s.globals.speechSound->z, 7 * 0.1f) << c.left;
    }
    EXPECT_NEAR(320.0 / 639.0 * 0.4 - 0.2, 0.0003, 0.00005);
}

TEST(Speech, StopDeletesTheSoundAndQuietsBothEvents) {
    Speaker s;
    s.files.add("L.WAV", millisecondWave(1000));
    s.files.add("L.ACS", ByteWriter().le16(1).le16(2).bytes);
    int fired = 0;
    s.globals.handlers[kLineDone].fn = [&](Event&, int) { ++fired; };
    s.speech = std::make_unique<Speech>(s.globals);
    s.speech->load(s.paths, std::nullopt, "L", false);
    s.speech->play(kLineDone);
    ASSERT_TRUE(s.globals.speechActive);
    speechStop(s.globals);
    // A running line still delivers its completion once.
    EXPECT_EQ(fired, 1);
    // Unlike speechEnd, which leaves a stopped buffer behind, speechStop also removes the sound
    // and empties the lip-sync data.
    EXPECT_EQ(s.globals.speechSound, nullptr);
    // Nothing is left that could fire: the click event is disabled.
    EXPECT_FALSE(s.globals.clickEvent.enabled);
    EXPECT_FALSE(s.globals.speechEndEvent.enabled || s.globals.speechEndEvent.pending);
    EXPECT_FALSE(s.globals.lipSyncLoaded);
    EXPECT_TRUE(s.globals.lipSync.empty());
    // A second stop finds no running line, so it must not deliver the completion again.
    speechStop(s.globals);
    EXPECT_EQ(fired, 1);
}

TEST(Speech, LocationFreeingItsSpeakerEndsTheLineWithoutTouchingIt) {
    std::unique_ptr<AnimLayer> talker;
    bool spoken = false;
    SpeechHost s([&](ScriptedLocation& self) {
        talker = std::make_unique<AnimLayer>(self.globals);
        talker->load(FoundFile{&s.h.files, "Talk.a16"}, 0, nullptr);
        // The location frees the layer while it is being destroyed, so the running line has to
        // drop its pointer to the speaker before or without using it again.
        self.onDestroyLocal = [&] { talker.reset(); };
        self.speak("Loc10", "L", talker.get(), 12, 3, 7, kLineDone);
        spoken = true;
    });
    s.h.files.add("Talk.a16", test::numberedA16(20));
    // 200 characters without a sound last 10 s, so the line is still running when the game is torn
    // down a few frames later.
    s.addText("L=" + std::string(200, 'x') + "\n");
    s.runUntil(spoken);
    s.h.run(3);
    ASSERT_TRUE(s.h.globals.speechActive);
    s.h.ctx.game.reset();  // ASan reports the freed speaker if the line's end touches it
    EXPECT_FALSE(talker);
    EXPECT_FALSE(s.h.globals.speechActive);
}

TEST(Speech, WithoutSoundEveryLineIsSilent) {
    Speaker s;
    s.globals.audio = nullptr;
    s.files.add("L.WAV", millisecondWave(5000));
    s.line(12, 1, 4);
    EXPECT_EQ(s.globals.speechSound, nullptr);
    EXPECT_TRUE(s.globals.clickEvent.timerRunning);
    // The 5000 ms file is there but ignored; without a text the line gets the minimum of one
    // second, timed by the click event.
    EXPECT_EQ(s.globals.clickEvent.timerInterval, 1000);
}

}  // namespace
}  // namespace qzt::speech_test
