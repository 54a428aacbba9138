/*
 * Opens, plays, fades and ends sounds on a rig whose clock and mixer voices the tests read and set
 * directly. An opened sound is registered with the audio manager and holds a voice in the mixer;
 * rig.advance moves the clock on and so drives the timers behind fades, end events, stream refills
 * and repeats. The rig's plain waves hold one byte per millisecond, so sizes, positions and times
 * share the same numbers. An event's pending flag stays set until a test clears it, so it has to
 * be cleared before a further marking can be seen.
 */
#include "engine/audio_buffer.h"

#include "engine/event.h"
#include "kit/sound_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qzt::audio_buffer_test {
namespace {

using test::SoundRig;
using test::WaveFormat;

// An ended or stopped sound sets pending and writes kSoundDone into both the reason and the type,
// so all three are checked together.
bool endMarked(const Event& e) { return e.pending && e.reason == kSoundDone && e.type == kSoundDone; }

TEST(AudioBuffer, LoadWave) {
    SoundRig rig;
    const FoundFile good = rig.addWave("GAME/Sfx.wav", 10);
    rig.files.add("GAME/Bad.wav", "RIFF....WAVE");
    EXPECT_EQ(loadWave(FoundFile{}), nullptr);
    EXPECT_EQ(loadWave(FoundFile{&rig.files, "GAME/None.wav"}), nullptr);
    // googletest allows one stderr capture at a time, so it is opened just before the call that
    // prints and read right after it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadWave(FoundFile{&rig.files, "GAME/Bad.wav"}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ton GAME/Bad.wav nicht geladen: fmt- oder data-Block fehlt\n");
    const auto wave = loadWave(good);
    ASSERT_NE(wave, nullptr);
    // Ten samples at 1000 Hz last ten milliseconds.
    EXPECT_EQ(wave->samples.size(), 10u);
    EXPECT_EQ(wave->durationMs, 10u);
}

TEST(AudioBuffer, OpenFillsTheSoundFromItsWave) {
    SoundRig rig(true);
    const FoundFile mono = rig.addWave("GAME/Door.wav", 1500);
    const FoundFile stereo = rig.addWave("GAME/Wind.wav", WaveFormat().stereo().rate(11025), test::pcm16({1, 2, 3, 4}));

    AudioBuffer door;
    // Set before opening to show that open() puts the volume back to 100, as checked below.
    door.volume = 40;
    ASSERT_TRUE(door.open(&mono, rig.audio.get(), kSoundSfx));
    EXPECT_EQ(door.name, "GAME/Door.wav");
    EXPECT_TRUE(rig.audio->registered(&door));
    EXPECT_NE(door.voice, 0);
    EXPECT_TRUE(door.positional);  // mono with positional sound on
    EXPECT_TRUE(rig.mixer.voices.at(door.voice).positional);
    // 1500 samples of one byte each, played at 1000 bytes a second, give 1500 for both the size
    // and the duration.
    EXPECT_EQ(door.dataBytes, 1500);
    EXPECT_EQ(door.durationMs, 1500);
    EXPECT_EQ(door.baseRate, 1000);
    EXPECT_EQ(door.bytesPerSec, 1000);
    EXPECT_EQ(door.volume, 100);
    EXPECT_EQ(door.type, kSoundSfx);
    EXPECT_TRUE(door.prepared);
    EXPECT_FALSE(door.playing);

    AudioStream wind;
    ASSERT_TRUE(wind.open(&stereo, rig.audio.get(), kSoundMusic));
    EXPECT_FALSE(wind.positional);  // stereo never is
    EXPECT_EQ(wind.chunkBytes, 8);  // 2000 ms of data is more than there is
    // The four 16-bit values make 8 bytes. The whole wave fits into one chunk, and opening has
    // already filled it in.
    EXPECT_EQ(wind.fillPos, 8u);
    EXPECT_EQ(wind.repeatPause, 30);
}

TEST(AudioBuffer, WithoutAVoiceTransportDoesNothing) {
    SoundRig rig;
    rig.files.add("GAME/Bad.wav", "not a wave");
    const FoundFile missing{&rig.files, "GAME/None.wav"};
    const FoundFile bad{&rig.files, "GAME/Bad.wav"};
    const FoundFile good = rig.addWave("GAME/Good.wav", 100);
    Mixer* noMixer = nullptr;
    // Without a mixer the manager keeps positional sound off, although true is passed here.
    AudioManager silent(rig.globals, noMixer, true);
    EXPECT_FALSE(silent.positional);

    struct Case {
        const char* what;
        const FoundFile* file;
        AudioManager* manager;
        // Whether the sound is registered after its failed open(). Any manager registers it, even
        // without a file or a mixer, so registration does not mean that a sound can play.
        bool registered;
    } cases[] = {
        {"no file", nullptr, rig.audio.get(), true},
        {"missing file", &missing, rig.audio.get(), true},
        {"not a wave", &bad, rig.audio.get(), true},
        {"no manager", &good, nullptr, false},
        {"no mixer", &good, &silent, true},
    };
    for (const Case& c : cases) {
        // Declared before the sound, so it is destroyed after it. A sound can still mark its end
        // event while it is being destroyed.
        Event end;
        AudioStream sound;
        EXPECT_FALSE(sound.open(c.file, c.manager, kSoundSfx)) << c.what;
        EXPECT_EQ(sound.voice, 0) << c.what;
        // Without a manager of its own, the sound is looked up in the rig's manager, to show that
        // it did not register there by some other way.
        AudioManager* manager = c.manager ? c.manager : rig.audio.get();
        EXPECT_EQ(manager->registered(&sound), c.registered) << c.what;
        sound.setEndEvent(&end);
        sound.play();
        sound.playLoop();
        rig.advance(3000, 250);
        sound.stop();
        EXPECT_FALSE(sound.playing) << c.what;
        EXPECT_FALSE(end.pending) << c.what;  // nothing played, nothing ended
        sound.setVolume(50);
        EXPECT_EQ(sound.volume, 50) << c.what;  // its own fields still change
    }
    EXPECT_TRUE(rig.mixer.voices.empty());
    // Each sound of the loop has been destroyed by now and must have given its slot back, failed
    // open() or not.
    EXPECT_EQ(std::count(rig.audio->slots.begin(), rig.audio->slots.end(), nullptr), AudioManager::kSlots);
}

TEST(AudioBuffer, VolumeToAttenuation) {
    struct Case {
        // Sound and group volume are multiplied as percentages, and what is missing from 100 % is
        // scaled to 3333 and cut towards zero. 50 of 50 leaves 25 %, so 75 % of 3333 is 2499.75
        // and the result is -2499.
        int volume, group, millibels;
    } cases[] = {
        {100, 100, 0}, {0, 100, -3333}, {100, 0, -3333}, {50, 100, -1666}, {1, 100, -3299}, {50, 50, -2499},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        const FoundFile file = rig.addWave("GAME/A.wav", 10);
        rig.audio->setSpeechVolume(c.group);
        AudioBuffer sound;
        ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSpeech));
        sound.setVolume(c.volume);
        EXPECT_EQ(sound.volumeMb, c.millibels) << c.volume << " " << c.group;
        // Attenuation is in hundredths of a decibel, and amplitude falls tenfold per 20 dB, hence
        // the division by 2000.
        EXPECT_DOUBLE_EQ(rig.mixer.voices.at(sound.voice).gain, std::pow(10.0, c.millibels / 2000.0));
    }
    // Volume 0 is quiet, not silent: about 2 % of the amplitude.
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    // Values outside 0 to 100 are clamped and not refused: -20 becomes 0, and 130 below becomes
    // 100.
    sound.setVolume(-20);
    EXPECT_EQ(sound.volume, 0);
    EXPECT_NEAR(rig.mixer.voices.at(sound.voice).gain, 0.0216, 0.0001);
    sound.setVolume(130);
    EXPECT_EQ(sound.volume, 100);
}

TEST(AudioBuffer, VolumeFades) {
    struct Case {
        const char* what;
        int from, target, ms;
        bool warns;
        // The step per tick is the whole-number quotient of the distance and the number of 100 ms
        // ticks. From 80 to 0 in 2000 ms is -80 / 20 = -4. From 100 to 95 in 1000 ms is -5 / 10,
        // which is 0. From 10 to 35 in 300 ms is 25 / 3 = 8, and the fourth tick would reach 42
        // but stops at 35.
        std::vector<int> ticks;  // the volume after each 100 ms tick
    } cases[] = {
        {"short fade ends at the next tick", 100, 0, 50, true, {0, 0}},
        {"negative short fade", 100, 30, -99, true, {30}},
        {"step of 0 changes nothing", 100, 95, 1000, false, {100, 100, 100}},
        {"80 to 0 over 2 s", 80, 0, 2000, false, {76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0, 0}},
        {"rising, stopped at the target", 10, 35, 300, false, {18, 26, 34, 35, 35}},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        const FoundFile file = rig.addWave("GAME/A.wav", 10);
        AudioBuffer sound;
        ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
        sound.setVolume(c.from);
        testing::internal::CaptureStderr();
        sound.fadeVolume(c.target, c.ms);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, c.warns ? "Ton: Blendzeit " + std::to_string(c.ms) + " ms < 100 (Original stürzt ab)\n" : "")
            << c.what;
        std::vector<int> seen;
        // Where a list repeats its last value, the extra ticks show that the fade has stopped and
        // does not run past its target.
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            rig.advance(100, 100);
            seen.push_back(sound.volume);
        }
        EXPECT_EQ(seen, c.ticks) << c.what;
        // The voice in the mixer must have followed the fade, not just the sound's own field.
        EXPECT_DOUBLE_EQ(rig.mixer.voices.at(sound.voice).gain, std::pow(10.0, sound.volumeMb / 2000.0)) << c.what;
    }
}

TEST(AudioBuffer, RateFadesAndClamps) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);  // 1000 Hz
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    const Mixer::Voice& voice = rig.mixer.voices.at(sound.voice);

    struct Clamp {
        // The percentage is held between 1 and 200, and the resulting rate is at least 100 Hz. 5 %
        // of 1000 Hz would be 50 Hz, so 5 is stored but the voice runs at 100.
        int percent, stored, hz;
    } clamps[] = {{150, 150, 1500}, {300, 200, 2000}, {5, 5, 100}, {0, 1, 100}};
    for (const Clamp& c : clamps) {
        sound.setFreq(c.percent);
        EXPECT_EQ(sound.freq, c.stored);
        EXPECT_EQ(voice.rateHz, c.hz);
    }
    // The upper limit of the rate is tested directly, since 200 % of this 1000 Hz wave gets no
    // further than 2000 Hz.
    sound.applyFreq(200000);
    EXPECT_EQ(voice.rateHz, 100000);

    // A falling fade stops when it reaches its target, a rising one only once it has passed it.
    sound.setFreq(100);
    sound.fadeFreq(50, 500);
    // From 100 to 50 in 500 ms is -50 over five ticks.
    EXPECT_EQ(sound.freqStep, -10);
    std::vector<int> falling;
    for (int i = 0; i < 6; ++i) rig.advance(100, 100), falling.push_back(sound.freq);
    EXPECT_EQ(falling, (std::vector<int>{90, 80, 70, 60, 50, 50}));
    EXPECT_EQ(voice.rateHz, 500);

    sound.fadeFreq(100, 500);
    std::vector<int> rising;
    for (int i = 0; i < 5; ++i) rig.advance(100, 100), rising.push_back(sound.freq);
    EXPECT_EQ(rising, (std::vector<int>{60, 70, 80, 90, 100}));
    // The rate is at its target but the step is still set. The next tick would give 110, which is
    // past the target, so it is held at 100 and only then is the step cleared.
    EXPECT_EQ(sound.freqStep, 10);
    sound.setFreq(100);  // does not cancel the fade
    rig.advance(100, 100);
    EXPECT_EQ(sound.freq, 100);
    EXPECT_EQ(sound.freqStep, 0);

    // setVolume cancels a volume fade.
    sound.fadeVolume(0, 1000);
    sound.setVolume(70);
    // Half of the cancelled fade's time goes by. Were it still running, the volume would have
    // moved away from 70.
    rig.advance(500, 100);
    EXPECT_EQ(sound.volume, 70);
}

TEST(AudioBuffer, FadeInStartsALoopFromSilence) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    // The wave lasts only 10 ms, so the sound has to loop to be heard during the fade. The volume
    // climbs from 0 in three ticks of 20.
    sound.fadeIn(60, 300);
    EXPECT_TRUE(sound.playing);
    EXPECT_TRUE(sound.looping);
    EXPECT_EQ(sound.volumeMb, -3333);
    EXPECT_TRUE(rig.mixer.voices.at(sound.voice).loop);
    rig.advance(300, 100);
    EXPECT_EQ(sound.volume, 60);
    sound.fadeIn(0, 300);  // already playing: nothing
    // A fade from 60 to 0 in 300 ms would have set a step of -20. The 0 also shows that the first
    // fade is over.
    EXPECT_EQ(sound.volumeStep, 0);
    EXPECT_EQ(sound.volume, 60);
}

TEST(AudioBuffer, EndEventAfterTheDurationWhateverTheRate) {
    // The end event is timed by the wave's normal length and not by the rate. At 25 % the data
    // would last 12 s and at 200 % only 1.5 s, yet the event comes after 3000 ms in each case.
    for (int percent : {100, 25, 200}) {
        SoundRig rig;
        const FoundFile file = rig.addWave("GAME/Effect.wav", 3000);
        // A start other than zero shows that startTime and the end timer are taken from the clock
        // and not from zero.
        rig.clock.ms = 5000;
        Event end;
        AudioBuffer sound;
        ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
        sound.setFreq(percent);
        sound.setEndEvent(&end);
        EXPECT_TRUE(end.enabled);
        sound.play();
        EXPECT_EQ(sound.startTime, 5000u);
        EXPECT_TRUE(rig.mixer.voices.at(sound.voice).playing);
        EXPECT_FALSE(rig.mixer.voices.at(sound.voice).loop);
        rig.advance(2999);
        EXPECT_FALSE(end.pending) << percent;
        rig.advance(1);
        EXPECT_TRUE(endMarked(end)) << percent;
        // For a plain buffer, playing stays set after its natural end, so the flag alone does not
        // tell whether the sound can still be heard.
        EXPECT_TRUE(sound.playing);  // the mixer has ended the voice on its own
        EXPECT_FALSE(sound.endTimer.running);
    }
}

TEST(AudioBuffer, TransportMarksTheEndEvent) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/Effect.wav", 1000);
    Event end;
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    // A null event is accepted and simply leaves the sound without one.
    sound.setEndEvent(nullptr);
    EXPECT_EQ(sound.endEvent, nullptr);
    sound.setEndEvent(&end);

    sound.play();
    EXPECT_FALSE(end.pending);
    rig.advance(500);
    sound.play();  // a restart ends the running play first
    EXPECT_TRUE(endMarked(end));
    end.pending = false;
    // The first play would have ended 500 ms after the restart. No event in these 999 ms shows
    // that its timer was replaced.
    rig.advance(999);
    EXPECT_FALSE(end.pending);  // the new play is timed from its own start
    rig.advance(1);
    EXPECT_TRUE(end.pending);

    sound.play();
    // Cleared after play() and not before it: playing is still set from the last play, so starting
    // again can mark the event once more.
    end.pending = false;
    sound.stop();
    EXPECT_TRUE(endMarked(end));
    EXPECT_FALSE(sound.playing);
    EXPECT_FALSE(sound.endTimer.running);
    EXPECT_FALSE(rig.mixer.voices.at(sound.voice).playing);

    // A loop has no end timer, nor does a repeat of a buffer, which loops without pauses.
    for (bool repeat : {false, true}) {
        end.pending = false;
        if (repeat) sound.playRepeat(5);
        else sound.playLoop();
        EXPECT_TRUE(sound.looping);
        EXPECT_TRUE(rig.mixer.voices.at(sound.voice).loop);
        EXPECT_FALSE(sound.endTimer.running);
        // Ten times the length of the wave without an event. Only the stop() below marks it, and
        // the next round clears that mark first.
        rig.advance(10000, 250);
        EXPECT_FALSE(end.pending);
        sound.stop();
    }
}

TEST(AudioBuffer, PlayRewindsOnlyWhenNotPrepared) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/Effect.wav", 1000);
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    sound.play();
    // open() leaves the sound prepared, and playing uses that up, so the next play() has to
    // rewind.
    EXPECT_FALSE(sound.prepared);
    // Puts the voice where playing would have brought it. The clock has not moved, so the 400 ms
    // read below can come only from the voice: 400 bytes at 1000 a second.
    rig.mixer.setPosition(sound.voice, 400);
    EXPECT_EQ(sound.getPos(), 400u);  // from the mixer's position
    sound.play();                     // starts again from the beginning
    EXPECT_EQ(rig.mixer.position(sound.voice), 0u);
    sound.stop();
    rig.mixer.setPosition(sound.voice, 300);
    // After a stop the sound is not prepared, so this rewinds the voice and sets the flag.
    sound.prepare();
    EXPECT_EQ(rig.mixer.position(sound.voice), 0u);
    // Moved after preparing, so that a rewind by either of the next two calls would be noticed.
    rig.mixer.setPosition(sound.voice, 300);
    sound.prepare();  // already prepared
    sound.play();     // so it starts where it was placed
    EXPECT_EQ(rig.mixer.position(sound.voice), 300u);
}

TEST(AudioBuffer, PositionAndReverbReachOnlyPositionalVoices) {
    struct Case {
        const char* what;
        bool audio3d;
        bool stereo;
        bool positional;
    } cases[] = {
        {"mono with 3D", true, false, true},
        {"stereo with 3D", true, true, false},
        {"mono without 3D", false, false, false},
    };
    for (const Case& c : cases) {
        SoundRig rig(c.audio3d);
        WaveFormat format = SoundRig::millisecondFormat();
        if (c.stereo) format.stereo();
        // Twenty bytes of 128, which is silence in unsigned 8-bit samples.
        const FoundFile file = rig.addWave("GAME/A.wav", format, std::vector<uint8_t>(20, 128));
        AudioBuffer sound;
        ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
        EXPECT_EQ(sound.positional, c.positional) << c.what;
        // Remembered first because the mixer may already be ready. A sound without position must
        // leave the state as it was, while a positional one must leave it ready.
        const bool reverbBefore = rig.mixer.reverbReady;
        sound.setPos3D(0.5f, -1, 0.1f);
        sound.setReverbMix(0.25f);
        sound.setReverb(3, 0.2f, 2.0f, 1.0f);
        // Coordinates are scaled by 7, so 0.5 becomes 3.5 and -1 becomes -7. The sound keeps them
        // even when its voice has no use for them.
        EXPECT_EQ(sound.x, 3.5f) << c.what;
        EXPECT_EQ(sound.y, -7.f) << c.what;
        EXPECT_EQ(sound.z, 7 * 0.1f) << c.what;
        const Mixer::Voice& voice = rig.mixer.voices.at(sound.voice);
        EXPECT_EQ(voice.x, c.positional ? 3.5f : 0.f) << c.what;
        EXPECT_EQ(voice.reverbMix, c.positional ? 0.25f : -1.f) << c.what;
        // 0.5 is the value the mixer starts with. The expected value goes through float as well,
        // because 0.2f widened to double is not equal to 0.2.
        EXPECT_EQ(rig.mixer.wet, c.positional ? double(0.2f) : 0.5) << c.what;
        EXPECT_EQ(rig.mixer.reverbReady, c.positional || reverbBefore) << c.what;
    }
}

TEST(AudioBuffer, DestructionEndsAndReleasesTheSound) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 2000);
    Event bufferEnd, streamEnd;
    // Held by pointers so that both sounds can be destroyed here in the middle of the test, while
    // the rig and the two events still exist.
    auto buffer = std::make_unique<AudioBuffer>();
    auto stream = std::make_unique<AudioStream>();
    ASSERT_TRUE(buffer->open(&file, rig.audio.get(), kSoundSfx));
    ASSERT_TRUE(stream->open(&file, rig.audio.get(), kSoundMusic));
    buffer->setEndEvent(&bufferEnd);
    stream->setEndEvent(&streamEnd);
    buffer->play();
    stream->playLoop();
    // A second owner of the buffer's wave. After both sounds are gone its count must be 1, which
    // means that no sound, voice or manager still holds it.
    const auto wave = buffer->wave;
    EXPECT_EQ(rig.mixer.voices.size(), 2u);

    buffer.reset();
    stream.reset();
    EXPECT_TRUE(endMarked(bufferEnd));
    EXPECT_TRUE(endMarked(streamEnd));
    EXPECT_TRUE(rig.mixer.voices.empty());
    EXPECT_EQ(wave.use_count(), 1);
    EXPECT_EQ(std::count(rig.audio->slots.begin(), rig.audio->slots.end(), nullptr), AudioManager::kSlots);
    // A timer left behind would run on a destroyed sound here.
    rig.advance(3000, 250);  // no timer of theirs is left to run
}

// A 3-second stream: its 2-second buffer has to have been refilled from the
// mixer's position before the stream can run dry.
TEST(AudioStream, EndsWhenItsBufferRunsDry) {
    struct Case {
        const char* what;
        unsigned mixerAt1s;    // bytes the voice has played after one second
        unsigned endsAt;       // 0: not within 5 s
    } cases[] = {
        {"played on", 1000, 3000},
        {"stalled short of one buffer before the end", 999, 0},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        const FoundFile file = rig.addWave("GAME/Music.wav", 3000);
        Event end;
        AudioStream music;
        ASSERT_TRUE(music.open(&file, rig.audio.get(), kSoundMusic));
        EXPECT_EQ(music.chunkBytes, 2000);
        music.setEndEvent(&end);
        music.play();
        EXPECT_TRUE(music.refillTimer.running);
        EXPECT_EQ(music.refillTimer.interval, 250);
        unsigned endedAt = 0;
        // Steps of one millisecond give the exact time of the end, and the loop stops at the first
        // marking.
        for (unsigned t = 1; t <= 5000 && !endedAt; ++t) {
            // Set before the step that takes the clock to 1000, where the fourth 250 ms refill
            // tick falls, so that this tick already sees the new position.
            if (t == 1000) rig.mixer.setPosition(music.voice, c.mixerAt1s);
            rig.advance(1);
            if (end.pending) endedAt = t;
        }
        EXPECT_EQ(endedAt, c.endsAt) << c.what;
        EXPECT_EQ(music.fillPos, c.endsAt ? 3000u : 2999u) << c.what;
        // Unlike a plain buffer, a stream clears playing when it ends by itself.
        EXPECT_EQ(music.playing, !c.endsAt) << c.what;
        EXPECT_EQ(music.refillTimer.running, !c.endsAt) << c.what;
        // A stream's position follows the clock and not the voice, so even the stalled one reports
        // 5000 ms for a wave of 3000.
        EXPECT_EQ(music.getPos(), rig.clock.ms) << c.what;  // engine time since play
    }
}

// The pauses between the plays of a repeating stream, in seconds.
std::vector<int> repeatPauses(void (*start)(AudioStream&), size_t count) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/Music.wav", 1000);
    Event end;
    AudioStream music;
    EXPECT_TRUE(music.open(&file, rig.audio.get(), kSoundMusic));
    music.setEndEvent(&end);
    start(music);
    std::vector<int> pauses;
    // streamStart changes with every new play. Comparing it with the last known value is how the
    // loop below notices a restart.
    unsigned lastStart = music.streamStart, endedAt = 0;
    // The time limit keeps a stream that does not restart from looping forever; the list then
    // comes back too short and the caller's comparison fails. The longest run here needs about
    // 5,250,000 ms, well below the limit.
    while (pauses.size() < count && rig.clock.ms < 10'000'000) {
        rig.advance(250, 250);
        // The end is handled before the restart, since with a pause of 0 both may be seen after
        // the same step and the pause is measured from endedAt.
        if (end.pending) {
            EXPECT_EQ(rig.clock.ms - lastStart, 1000u);  // the first tick at or after its duration
            end.pending = false;
            endedAt = rig.clock.ms;
        }
        if (music.streamStart != lastStart) {
            pauses.push_back(int(music.streamStart - endedAt) / 1000);
            lastStart = music.streamStart;
        }
    }
    return pauses;
}

TEST(AudioStream, RepeatsWithGrowingPauses) {
    std::vector<int> loop;
    // A loop starts with a pause of 30 s and adds 10 s after each play until it reaches 300, where
    // it stays. That makes 28 growing values, and the two added below check that it does not grow
    // further.
    for (int s = 30; s <= 300; s += 10) loop.push_back(s);
    loop.insert(loop.end(), {300, 300});
    EXPECT_EQ(repeatPauses([](AudioStream& m) { m.playLoop(); }, loop.size()), loop);
    EXPECT_EQ(repeatPauses([](AudioStream& m) { m.playRepeat(5); }, 5), (std::vector<int>{5, 15, 25, 35, 45}));
    // The limit is tested before the 10 s are added: 299 is below 300 and still grows to 309,
    // which then stays.
    EXPECT_EQ(repeatPauses([](AudioStream& m) { m.playRepeat(299); }, 3), (std::vector<int>{299, 309, 309}));
    // A pause of 0 does not grow, so the stream repeats without a gap each time.
    EXPECT_EQ(repeatPauses([](AudioStream& m) { m.playRepeat(0); }, 3), (std::vector<int>{0, 0, 0}));
}

TEST(AudioStream, StopKeepsTheRepeat) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/Music.wav", 1000);
    Event end;
    AudioStream music;
    ASSERT_TRUE(music.open(&file, rig.audio.get(), kSoundMusic));
    music.setEndEvent(&end);
    music.playRepeat(10);
    EXPECT_TRUE(music.looping);
    music.playRepeat(99);  // already playing: only the pause changes
    EXPECT_EQ(music.repeatPause, 99);
    music.playRepeat(10);
    // Exactly the length of the wave. The stream ends at 1000 ms and its restart timer begins the
    // pause of 10 s.
    rig.advance(1000, 250);
    EXPECT_FALSE(music.playing);
    EXPECT_TRUE(music.restartTimer.running);
    end.pending = false;

    // Nothing is playing now, yet the event is marked again. The restart timer is left alone, so
    // the repeat goes on.
    music.stop();  // during the pause
    EXPECT_TRUE(endMarked(end));
    EXPECT_TRUE(music.looping);
    // 9750 and 250 ms make up the full pause of 10 s, counted from the end of the play and not
    // from the stop().
    rig.advance(9750, 250);
    EXPECT_FALSE(music.playing);
    rig.advance(250, 250);
    EXPECT_TRUE(music.playing);  // the pause is over
    EXPECT_EQ(rig.mixer.position(music.voice), 0u);

    end.pending = false;
    music.stop();
    EXPECT_TRUE(endMarked(end));
    EXPECT_FALSE(music.refillTimer.running);
    EXPECT_FALSE(rig.mixer.voices.at(music.voice).playing);
    // A minute is far longer than the pause would be by now, so a restart timer that had been
    // started would have run out.
    rig.advance(60000, 250);
    EXPECT_FALSE(music.playing);  // stopped while playing: no pause was started

    // Starts a long pause by hand, because the stop above left none. repeatNow() must begin the
    // play at once and stop this timer, or it would start the stream a second time later.
    music.restartTimer.start(rig.clock.ms, 100000, false);
    music.repeatNow();
    EXPECT_TRUE(music.playing);
    EXPECT_FALSE(music.restartTimer.running);
    end.pending = false;
    music.play();  // a replay ends the running play
    EXPECT_TRUE(endMarked(end));
    EXPECT_TRUE(music.playing);
}

}  // namespace
}  // namespace qzt::audio_buffer_test
