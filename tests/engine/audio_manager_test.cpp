/*
 * Drives the audio manager through a rig whose clock and mixer can be set and read directly, so
 * fades run without waiting and voices can be counted. A sound registers with the manager when it
 * is opened, provided a slot is free; after that the manager's poll moves its fades and the group
 * volumes reach it. Registered sounds stay the property of whoever opened them, while adopted ones
 * are deleted by the manager. The tests declare the rig before their sounds, so the sounds are
 * destroyed first, while the rig still exists.
 */
#include "engine/audio_manager.h"

#include "engine/event.h"
#include "kit/sound_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qzt::audio_manager_test {
namespace {

using test::SoundRig;

TEST(AudioManager, PositionalSoundAndItsReverb) {
    for (bool audio3d : {false, true}) {
        SoundRig rig(audio3d);
        EXPECT_EQ(rig.audio->positional, audio3d);
        EXPECT_EQ(rig.mixer.reverbReady, audio3d);
        EXPECT_EQ(rig.audio->sfxVolume, 100);
        EXPECT_TRUE(rig.audio->fadeTimer.running);
        EXPECT_TRUE(rig.audio->fadeTimer.repeat);
        EXPECT_EQ(rig.audio->fadeTimer.due, 100u);
        if (audio3d) {
            EXPECT_EQ(rig.mixer.wet, 0.5);
            // The literal is rounded to float and widened again, because 1.493 written as a double
            // is a slightly different number and would fail an exact comparison.
            EXPECT_EQ(rig.mixer.decay, double(1.493f));
            EXPECT_EQ(rig.mixer.damping, 0.5);
        }
    }
}

// The expected values fit share = volume * group / 100 and then -3333 * (100 - share) / 100, cut
// toward zero. Volume 50 with its group at 100 gives -1666; with speech at 50 the share is 25,
// giving -2499; with effects at 0 it is -3333.
TEST(AudioManager, GroupVolumesReachTheirSounds) {
    SoundRig rig;
    const int types[] = {kSoundSfx, kSoundMusic, kSoundSpeech, 7};
    // Held by pointer because the manager's slots store the addresses of the sounds, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<AudioBuffer>> sounds;
    for (int type : types) {
        const FoundFile file = rig.addWave("GAME/S" + std::to_string(type) + ".wav", 10);
        sounds.push_back(std::make_unique<AudioBuffer>());
        ASSERT_TRUE(sounds.back()->open(&file, rig.audio.get(), type));
        sounds.back()->setVolume(50);
    }
    auto millibels = [&] {
        std::vector<int> mb;
        for (const auto& s : sounds) mb.push_back(s->volumeMb);
        return mb;
    };

    // The order of the cases matters, since volumes carry over from one to the next: effects stay
    // at -3333 through the music and speech cases and return only in the last.
    struct Case {
        const char* what;
        std::function<void(AudioManager&)> set;
        int stored;
        std::vector<int> millibels;  // effects, music, speech, no group
    } cases[] = {
        {"effects below 0", [](AudioManager& a) { a.setSfxVolume(-5); }, 0, {-3333, -1666, -1666, -1666}},
        {"music above 100", [](AudioManager& a) { a.setMusicVolume(150); }, 100, {-3333, -1666, -1666, -1666}},
        {"speech at half", [](AudioManager& a) { a.setSpeechVolume(50); }, 50, {-3333, -1666, -2499, -1666}},
        {"effects back up", [](AudioManager& a) { a.setSfxVolume(100); }, 100, {-1666, -1666, -2499, -1666}},
    };
    // Indexed in step with cases, so a new case needs its entry here too, or the loop reads past
    // the end.
    int* stores[] = {&rig.audio->sfxVolume, &rig.audio->musicVolume, &rig.audio->speechVolume, &rig.audio->sfxVolume};
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].set(*rig.audio);
        EXPECT_EQ(*stores[i], cases[i].stored) << cases[i].what;
        EXPECT_EQ(millibels(), cases[i].millibels) << cases[i].what;
    }
    // Quiet, not silent: the mixer's threshold lies far below -3333.
    rig.audio->setSfxVolume(0);
    sounds[0]->setVolume(0);
    EXPECT_EQ(sounds[0]->volumeMb, -3333);
    // -3333 millibels are -33.33 dB, a gain of 10^(-33.33/20), about 0.0215, which is why the
    // bound sits just below that.
    EXPECT_GT(rig.mixer.voices.at(sounds[0]->voice).gain, 0.02);

    // A sound whose type changes after opening follows its new group once applied.
    sounds[3]->type = kSoundSpeech;
    sounds[3]->applyVolume();
    EXPECT_EQ(sounds[3]->volumeMb, -2499);
}

TEST(AudioManager, RegistryOfAHundredSounds) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    // One sound more than there are slots, so the last one opened finds the registry full.
    std::vector<std::unique_ptr<AudioBuffer>> sounds(AudioManager::kSlots + 1);
    for (auto& sound : sounds) {
        sound = std::make_unique<AudioBuffer>();
        ASSERT_TRUE(sound->open(&file, rig.audio.get(), kSoundSfx));
    }
    AudioBuffer* extra = sounds.back().get();
    EXPECT_FALSE(rig.audio->registered(extra));  // it still plays
    EXPECT_NE(extra->voice, 0);
    rig.audio->setSfxVolume(0);
    EXPECT_EQ(sounds[0]->volumeMb, -3333);
    EXPECT_EQ(extra->volumeMb, 0);  // out of reach of group volumes
    extra->fadeVolume(0, 500);
    rig.advance(1000, 100);
    EXPECT_EQ(extra->volume, 100);  // and of fades

    // Destroying a sound empties its slot. The others are still taken, so slot 5 is the only place
    // where extra can land.
    sounds[5].reset();
    EXPECT_EQ(rig.audio->slots[5], nullptr);
    rig.audio->add(extra);
    rig.audio->add(extra);  // once is enough
    EXPECT_EQ(rig.audio->slots[5], extra);
    EXPECT_EQ(std::count(rig.audio->slots.begin(), rig.audio->slots.end(), extra), 1);
    rig.audio->remove(extra);
    EXPECT_EQ(rig.audio->slots[5], nullptr);
}

TEST(AudioManager, PollCatchesUpMissedFadeTicks) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    AudioBuffer sound;
    ASSERT_TRUE(sound.open(&file, rig.audio.get(), kSoundSfx));
    sound.fadeVolume(0, 2000);  // 5 per tick
    rig.clock.ms = 99;
    rig.audio->poll();
    EXPECT_EQ(sound.volume, 100);
    rig.clock.ms = 100;
    rig.audio->poll();
    EXPECT_EQ(sound.volume, 95);
    // Ticks due at 200, 300 and so on up to 1100 run within this one poll, which leaves 1200 as
    // the next due time.
    rig.clock.ms = 1150;  // a main loop that paused for a second
    rig.audio->poll();
    EXPECT_EQ(sound.volume, 45);  // ten more ticks at once
    EXPECT_EQ(rig.audio->fadeTimer.due, 1200u);

    // The clock may wrap: due times compare by their signed difference.
    rig.clock.ms = 0xFFFFFFF0u;
    rig.audio->fadeTimer.due = 0xFFFFFFF0u;
    // The first tick is due at once and the second 100 ms later. 150 ms on, the clock has wrapped
    // to 0x86 and both have run, so the volume is 37.
    sound.fadeVolume(0, 1000);  // now 4 per tick (45 / 10)
    rig.clock.ms += 150;
    rig.audio->poll();
    EXPECT_EQ(rig.audio->fadeTimer.due, 0xFFFFFFF0u + 200u);
    EXPECT_EQ(sound.volume, 45 - 2 * 4);
}

TEST(AudioManager, AdoptedSoundIsDeletedOnceSilent) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/Music.wav", 5000);
    Event end;
    auto old = std::make_unique<AudioStream>();
    ASSERT_TRUE(old->open(&file, rig.audio.get(), kSoundMusic));
    old->setEndEvent(&end);
    old->playLoop();
    // Noted now because old is empty once adopt has taken the sound.
    const int voice = old->voice;
    AudioStream kept;  // fades to silence too, but is not the manager's
    ASSERT_TRUE(kept.open(&file, rig.audio.get(), kSoundMusic));
    kept.deleteWhenSilent = true;
    kept.fadeVolume(0, 2000);

    old->deleteWhenSilent = true;
    // 2000 ms are 20 ticks of 5: after 1900 ms the volume is still 5, so the sound must survive
    // until the last tick brings it to 0.
    old->fadeVolume(0, 2000);
    rig.audio->adopt(std::move(old));
    rig.audio->adopt(nullptr);
    EXPECT_EQ(rig.audio->adopted.size(), 1u);
    rig.advance(1900, 100);
    EXPECT_EQ(rig.audio->adopted.size(), 1u);
    EXPECT_FALSE(end.pending);
    rig.advance(100, 100);
    EXPECT_TRUE(rig.audio->adopted.empty());
    EXPECT_EQ(rig.mixer.voices.count(voice), 0u);
    EXPECT_TRUE(end.pending);  // deleting it stopped it
    EXPECT_EQ(kept.volume, 0);
    EXPECT_TRUE(rig.audio->registered(&kept));
}

TEST(AudioManager, DestructionDeletesTheAdoptedSounds) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    AudioBuffer registered;
    ASSERT_TRUE(registered.open(&file, rig.audio.get(), kSoundSfx));
    for (int i = 0; i < 3; ++i) {
        auto sound = std::make_unique<AudioBuffer>();
        ASSERT_TRUE(sound->open(&file, rig.audio.get(), kSoundSfx));
        rig.audio->adopt(std::move(sound));
    }
    EXPECT_EQ(rig.mixer.voices.size(), 4u);
    rig.audio.reset();
    EXPECT_EQ(rig.mixer.voices.size(), 1u);  // the registered sound is its user's
    EXPECT_EQ(rig.mixer.voices.count(registered.voice), 1u);
    // This sound outlives the manager, so its pointer back is cleared before its own destructor
    // runs at the end of the test.
    registered.manager = nullptr;  // the manager is gone; only its user releases it now
    rig.mixer.destroy(registered.voice);
}

// A sound whose timer deletes another registered sound.
struct Killer : AudioBuffer {
    // Points at the test's own unique_ptr, so the reset deletes the stream and also leaves a null
    // the test can check.
    std::unique_ptr<AudioStream>* victim = nullptr;
    int polls = 0;
    void pollTimers(unsigned now) override {
        ++polls;
        victim->reset();
    }
};

TEST(AudioManager, PollSkipsSoundsGoneDuringThePoll) {
    SoundRig rig;
    const FoundFile file = rig.addWave("GAME/A.wav", 10);
    Killer killer;
    // Opened before the victim to get the earlier slot. The other way round, the stream would be
    // polled while still alive and the test would prove nothing.
    ASSERT_TRUE(killer.open(&file, rig.audio.get(), kSoundSfx));
    auto victim = std::make_unique<AudioStream>();
    ASSERT_TRUE(victim->open(&file, rig.audio.get(), kSoundSfx));
    victim->play();
    killer.victim = &victim;
    rig.audio->poll();  // would reach the deleted stream through the copy of the slots
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(killer.polls, 1);
}

}  // namespace
}  // namespace qzt::audio_manager_test
