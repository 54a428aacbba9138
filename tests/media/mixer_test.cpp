/*
 * Drives a Mixer through its public calls and compares the interleaved 16-bit stereo it writes
 * with values worked out by hand. A typical test builds a wave in memory, creates a voice for it,
 * sets rate, place, volume or send, plays it and then mixes a number of frames, since a voice
 * moves on only while mixing. The output runs at 22050 Hz, so a wave of that rate advances one
 * frame per output frame. Later tests cover the reverb, whose state outlives single calls, then a
 * hash over a busy mix, and last a mixer shared by two threads.
 */
#include "media/mixer.h"

#include "kit/wave_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace qzt::mixer_test {
namespace {

using test::makeWave;
using test::pcm16;
using test::WaveFormat;

// The buffer starts as 0x5555, so that a sample the mixer fails to write shows up as a wrong value
// instead of passing for silence. A negative count gives an empty buffer but still reaches mix()
// unchanged.
std::vector<int16_t> mixed(Mixer& mixer, int frames) {
    std::vector<int16_t> out(2 * size_t(std::max(frames, 0)), 0x5555);
    mixer.mix(out.data(), frames);
    return out;
}

// Takes one channel out of the interleaved output: 0 is left, 1 is right.
std::vector<int16_t> side(const std::vector<int16_t>& out, size_t which) {
    std::vector<int16_t> values;
    for (size_t i = which; i < out.size(); i += 2) values.push_back(out[i]);
    return values;
}

// With equal samples, interpolation gives the same value at every position inside the sound, so
// only gains can change the output.
std::shared_ptr<const Wave> constantWave(int16_t value, size_t frames) {
    return makeWave(WaveFormat(), pcm16(std::vector<int16_t>(frames, value)));
}

// Covers the half-open range from..to, which must not be empty because the sum is divided by its
// length.
double rms(const std::vector<int16_t>& values, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(values[i]) * values[i];
    return std::sqrt(sum / double(to - from));
}

TEST(Mixer, VoicesByIdAndUnknownIds) {
    Mixer mixer;
    EXPECT_EQ(mixer.wet, 0.5);
    EXPECT_EQ(mixer.decay, 1.493);
    EXPECT_EQ(mixer.damping, 0.5);
    EXPECT_FALSE(mixer.reverbReady);

    // The use counts below show who owns the sound: this pointer and two voices make 3, and
    // destroying a voice must give its reference back.
    const auto wave = makeWave(WaveFormat().rate(11025), pcm16({1, 2}));
    EXPECT_EQ(mixer.create(nullptr, false), 0);  // no voice for no sound
    EXPECT_EQ(mixer.create(wave, false), 1);
    EXPECT_EQ(mixer.create(wave, true), 2);
    EXPECT_EQ(mixer.voices.at(1).rateHz, 11025);
    EXPECT_TRUE(mixer.voices.at(2).positional);
    EXPECT_EQ(mixer.voices.at(2).reverbMix, -1.f);
    EXPECT_EQ(wave.use_count(), 3);
    mixer.destroy(1);
    EXPECT_EQ(wave.use_count(), 2);
    EXPECT_EQ(mixer.create(wave, false), 3);  // ids are never reused

    // Of these ids, 1 was destroyed, 4 has not been given out yet, and 0 is what a failed create
    // returns. Calls on them must change nothing, so voices 2 and 3 are still there afterwards.
    for (int unknown : {0, 1, 4, -1}) {
        mixer.play(unknown, true);
        mixer.stop(unknown);
        mixer.setPosition(unknown, 2);
        mixer.setVolume(unknown, -100);
        mixer.setFrequency(unknown, 100);
        mixer.setPosition3D(unknown, 1, 2, 3);
        mixer.setReverbMix(unknown, 1);
        mixer.destroy(unknown);
        EXPECT_EQ(mixer.position(unknown), 0u);
        EXPECT_FALSE(mixer.playing(unknown));
    }
    EXPECT_EQ(mixer.voices.size(), 2u);
    EXPECT_EQ(mixed(mixer, 2), std::vector<int16_t>(4, 0));  // nothing plays yet
}

TEST(Mixer, TransportKeepsThePosition) {
    Mixer mixer;
    const int id = mixer.create(makeWave(WaveFormat().stereo(), pcm16({1, 1, 2, 2, 3, 3, 4, 4, 5, 5})), false);
    // Positions go in and out as bytes but are kept as frames: 9 / 4 gives frame 2, which reads
    // back as byte 8. One mixed frame then moves it to frame 3, byte 12, and the mix after stop()
    // must not move it further.
    mixer.setPosition(id, 9);  // bytes: two whole frames of 4
    EXPECT_EQ(mixer.voices.at(id).pos, 2.0);
    EXPECT_EQ(mixer.position(id), 8u);
    mixer.play(id, false);
    EXPECT_TRUE(mixer.playing(id));
    EXPECT_EQ(side(mixed(mixer, 1), 0), (std::vector<int16_t>{3}));
    mixer.stop(id);
    EXPECT_FALSE(mixer.playing(id));
    EXPECT_EQ(side(mixed(mixer, 1), 0), (std::vector<int16_t>{0}));
    EXPECT_EQ(mixer.position(id), 12u);
    mixer.play(id, false);
    EXPECT_EQ(side(mixed(mixer, 1), 0), (std::vector<int16_t>{4}));

    // Without a block align there are no frames to place.
    const int noAlign = mixer.create(makeWave(WaveFormat().align(0).perSecond(44100), pcm16({1, 2})), false);
    mixer.setPosition(noAlign, 2);
    EXPECT_EQ(mixer.voices.at(noAlign).pos, 0.0);
}

// The step is the voice's rate over 22050, and a fractional position blends the two frames around
// it. At 11025 Hz the position goes 0, 0.5, 1, so 1000 and 2000 give 1000, 1500, 2000. 8-bit
// samples are centred on 128 and scaled by 256, so 129 becomes 256.
TEST(Mixer, ResamplesWithLinearInterpolation) {
    // Stereo 8-bit frames (129, 127), (130, 126) ... (134, 122): left 256 x k, right -256 x k.
    const std::vector<uint8_t> stereo8{129, 127, 130, 126, 131, 125, 132, 124, 133, 123, 134, 122};
    const auto stereo44k = makeWave(WaveFormat().stereo().bits(8).rate(44100), stereo8);
    const auto mono = makeWave(WaveFormat(), pcm16({1000, 2000, 4000}));
    // An empty right side means that it must equal the left. In the fast loop the step is 5 over 3
    // frames, so the positions 0, 5, 10 wrap to 0, 2, 1 and read 1000, 4000, 2000. Played
    // backwards, -1 wraps to frame 2 in a loop; without one it ends the voice.
    struct Case {
        const char* name;
        std::shared_ptr<const Wave> wave;
        int rateHz;
        bool loop;
        std::vector<int16_t> left, right;
    } cases[] = {
        {"two source frames per output frame", stereo44k, 44100, false, {256, 768, 1280, 0}, {-256, -768, -1280, 0}},
        {"half a frame per output frame", stereo44k, 11025, false,
         {256, 384, 512, 640, 768, 896, 1024, 1152, 1280, 1408, 1536, 1536, 0},
         {-256, -384, -512, -640, -768, -896, -1024, -1152, -1280, -1408, -1536, -1536, 0}},
        {"the last frame interpolates towards itself", mono, 11025, false,
         {1000, 1500, 2000, 3000, 4000, 4000, 0, 0}, {}},
        {"a loop interpolates towards frame 0", mono, 11025, true,
         {1000, 1500, 2000, 3000, 4000, 2500, 1000, 1500}, {}},
        {"a loop at five times the length", mono, 5 * 22050, true, {1000, 4000, 2000, 1000, 4000, 2000}, {}},
        {"a loop played backwards", mono, -22050, true, {1000, 4000, 2000, 1000, 4000}, {}},
        {"played backwards without a loop", mono, -22050, false, {1000, 0, 0}, {}},
    };
    for (Case& c : cases) {
        Mixer mixer;
        const int id = mixer.create(c.wave, false);
        mixer.setFrequency(id, c.rateHz);
        mixer.play(id, c.loop);
        const auto out = mixed(mixer, int(c.left.size()));
        EXPECT_EQ(side(out, 0), c.left) << c.name;
        EXPECT_EQ(side(out, 1), c.right.empty() ? c.left : c.right) << c.name;  // mono feeds both sides
        EXPECT_EQ(mixer.playing(id), c.loop) << c.name;
        const double n = double(c.wave->samples.size() / c.wave->blockAlign);
        const double pos = mixer.voices.at(id).pos;
        // A loop must leave its position inside the sound, ready for the next call. A voice that
        // ended rests exactly at the frame count, even if it ran out at the front.
        EXPECT_TRUE(c.loop ? pos >= 0 && pos < n : pos == n) << c.name << ": " << pos;
    }
}

TEST(Mixer, AVoiceEndsAtItsLastFrame) {
    Mixer mixer;
    const auto wave = makeWave(WaveFormat().stereo(), pcm16({100, -100, 200, -200, 300, -300}));
    const int id = mixer.create(wave, false);
    mixer.play(id, false);
    EXPECT_EQ(side(mixed(mixer, 5), 0), (std::vector<int16_t>{100, 200, 300, 0, 0}));
    EXPECT_FALSE(mixer.playing(id));
    EXPECT_EQ(mixer.voices.at(id).pos, 3.0);
    EXPECT_EQ(mixer.position(id), 12u);  // n x blockAlign

    // Played again where it ended, or placed past its end, it reads nothing there.
    for (unsigned bytes : {12u, 4000u}) {
        mixer.setPosition(id, bytes);
        mixer.play(id, false);
        EXPECT_EQ(mixed(mixer, 2), std::vector<int16_t>(4, 0)) << bytes;
        EXPECT_FALSE(mixer.playing(id)) << bytes;
        EXPECT_EQ(mixer.position(id), 12u) << bytes;
    }
    // A loop placed past its end comes back inside: 4000 bytes is frame 1000, 1000 mod 3 = 1.
    mixer.setPosition(id, 4000);
    mixer.play(id, true);
    EXPECT_EQ(side(mixed(mixer, 3), 1), (std::vector<int16_t>{-200, -300, -100}));
    // Rewound, it plays from the start.
    mixer.setPosition(id, 0);
    mixer.play(id, false);
    EXPECT_EQ(side(mixed(mixer, 1), 0), (std::vector<int16_t>{100}));
}

TEST(Mixer, DataTooShortOrBadlyAlignedStopsSafely) {
    // The frame count has to respect both the block align and the bytes that one frame read takes.
    // With a block align of 1 and 4-byte reads, 8 bytes allow the starts 0 to 4, which is 5 frames
    // and an end position of 5 x 1. Where no whole frame can be read, the position stays 0.
    struct Case {
        const char* name;
        WaveFormat format;
        std::vector<uint8_t> samples;
        unsigned endPosition;
    } cases[] = {
        {"shorter than one frame", WaveFormat(), {0x10}, 0},
        {"block align 0", WaveFormat().align(0).perSecond(44100), pcm16({5, 5}), 0},
        {"no data", WaveFormat(), {}, 0},
        {"block align 3 for stereo 16-bit, shorter than one frame read", WaveFormat().stereo().align(3),
         {1, 2, 3}, 0},
        // A block align of 1 would count 8 frames in 8 bytes; only 5 frame reads of 4 bytes fit.
        {"block align 1 for stereo 16-bit", WaveFormat().stereo().align(1), pcm16({1, 2, 3, 4}), 5},
    };
    for (Case& c : cases) {
        Mixer mixer;
        const auto wave = makeWave(c.format, c.samples);
        ASSERT_TRUE(wave) << c.name;
        const int id = mixer.create(wave, false);
        mixer.play(id, false);
        mixed(mixer, 16);
        EXPECT_FALSE(mixer.playing(id)) << c.name;
        EXPECT_EQ(mixer.position(id), c.endPosition) << c.name;
        // A sound without a single frame has no length to wrap by, so this second mix is there to
        // show that a loop over it still returns.
        mixer.play(id, true);  // looping changes nothing
        mixed(mixer, 16);
    }
}

// Volume is in hundredths of a decibel, so the gain is 10^(millibels / 2000): -600 gives 10^-0.3 =
// 0.501187, and 10000 becomes 5012. From -10000 down the gain is exactly 0, while values above 0
// amplify.
TEST(Mixer, Volume) {
    struct Case {
        int millibels;
        double gain;
        int16_t out;  // of a constant 10000
    } cases[] = {
        {0, 1.0, 10000},          {-600, 0.501187, 5012}, {-3333, 0.0215526, 216},
        {-9999, 1.0006e-5, 0},    {-10000, 0.0, 0},       {-20000, 0.0, 0},
        {200, 1.258925, 12589},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        const int id = mixer.create(constantWave(10000, 8), false);
        mixer.setVolume(id, c.millibels);
        mixer.play(id, false);
        EXPECT_NEAR(mixer.voices.at(id).gain, c.gain, 1e-6) << c.millibels;
        EXPECT_EQ(mixed(mixer, 1), (std::vector<int16_t>{c.out, c.out})) << c.millibels;
    }
}

// The gain is 1 / distance over all three axes, with distances below 1 counted as 1. The pan is x
// over the length of (x, z) alone, and the side facing away is scaled by sqrt(1 - |pan|). For (-2,
// 1, 2) the distance is 3, so the left gets 3000; the pan is -0.7071, so the right gets 3000 x
// 0.5412 = 1624. Height alone leaves the sound centred.
TEST(Mixer, PanAndDistance) {
    struct Case {
        bool positional;
        float x, y, z;
        int16_t left, right;  // of a constant 9000
    } cases[] = {
        {true, 0, 0, 0, 9000, 9000},    {true, 0, 5, 0, 1800, 1800},   {true, 3, 0, 0, 0, 3000},
        {true, -3, 0, 0, 3000, 0},      {true, 0, 0, -4, 2250, 2250},  {true, 0.5f, 0, 0, 0, 9000},
        {true, 2, 0, 2, 1722, 3182},    {true, -2, 1, 2, 3000, 1624},  {false, 3, 0, 0, 9000, 9000},
    };
    for (const Case& c : cases) {
        Mixer mixer;
        const int id = mixer.create(constantWave(9000, 4), c.positional);
        mixer.setPosition3D(id, c.x, c.y, c.z);
        mixer.play(id, false);
        EXPECT_EQ(mixed(mixer, 1), (std::vector<int16_t>{c.left, c.right}))
            << c.positional << " at " << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST(Mixer, RoundsHalvesAwayFromZeroAndClips) {
    Mixer mixer;
    // At distance 2 every sample is halved exactly.
    const int halved = mixer.create(makeWave(WaveFormat(), pcm16({1, -1, 3, -3, 5, 4, 0})), true);
    mixer.setPosition3D(halved, 0, 0, 2);
    mixer.play(halved, false);
    EXPECT_EQ(side(mixed(mixer, 7), 0), (std::vector<int16_t>{1, -1, 2, -2, 3, 2, 0}));

    const auto loud = makeWave(WaveFormat(), pcm16({30000, -30000, 20000}));
    // Both voices add up before the clipping: 60000 becomes 32767 and -60000 becomes -32768. The
    // halved voice has used up its 7 frames and adds nothing here.
    for (int i = 0; i < 2; ++i) mixer.play(mixer.create(loud, false), false);
    EXPECT_EQ(side(mixed(mixer, 3), 0), (std::vector<int16_t>{32767, -32768, 32767}));
}

// One impulse through a positional voice at distance 4: the direct sound at
// frame 0, then silence until each side's shortest comb gives it back.
TEST(Mixer, ReverbImpulseComesBackAfterTheShortestComb) {
    // A send of -1 asks for the automatic one, which fits 1 - 1 / distance: 0.75 at distance 4 and
    // nothing at 1 or nearer. An explicit send works at any distance, so 0.2 gives 32767 x 0.2 x
    // 0.015 x 0.5 x 3 = 147. Without setReverb() even a full send stays silent.
    struct Case {
        const char* name;
        float z, reverbMix;
        bool reverb;
        int16_t direct, wet;
    } cases[] = {
        {"automatic send at distance 4", 4, -1, true, 8192, 553},  // 32767 x 0.75 x 0.015 x 0.5 x 3
        {"automatic send at distance 1", 1, -1, true, 32767, 0},
        {"nearer than 1", 0.5f, -1, true, 32767, 0},
        {"explicit send", 1, 0.2f, true, 32767, 147},
        {"before the first setReverb", 4, 1, false, 8192, 0},
    };
    std::vector<int16_t> impulse(1000, 0);
    impulse[0] = 32767;
    const auto wave = makeWave(WaveFormat(), pcm16(impulse));
    for (const Case& c : cases) {
        Mixer mixer;
        if (c.reverb) mixer.setReverb(0, 0.5f, 1.493f, 0.5f);
        const int id = mixer.create(wave, true);
        mixer.setPosition3D(id, 0, 0, c.z);
        mixer.setReverbMix(id, c.reverbMix);
        mixer.play(id, false);
        // 700 frames reach past the first echo of both sides, at 557 and 568.
        const auto out = mixed(mixer, 700);
        for (size_t s = 0; s < 2; ++s) {
            const auto values = side(out, s);
            const size_t first = Mixer::kCombLengths[s][0];  // 557 left, 568 right
            EXPECT_EQ(values[0], c.direct) << c.name;
            for (size_t i = 1; i < first; ++i) ASSERT_EQ(values[i], 0) << c.name << " side " << s << " frame " << i;
            EXPECT_EQ(values[first], c.wet) << c.name << " side " << s;
        }
    }
}

TEST(Mixer, ConfigureReverb) {
    Mixer mixer;
    // Values out of range are clamped, not refused: wet to 0..1, decay to 0.1..20 seconds and
    // damping to 0..2. The two calls here test the opposite ends of each range.
    mixer.setReverb(7, 5.f, 0.f, -1.f);
    EXPECT_EQ(mixer.wet, 1.0);
    EXPECT_EQ(mixer.decay, 0.1);
    EXPECT_EQ(mixer.damping, 0.0);
    EXPECT_TRUE(mixer.reverbReady);
    for (size_t s = 0; s < 2; ++s) {
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mixer.combs[s][k].line.size(), Mixer::kCombLengths[s][k]);
            // 2205 is the number of frames in the clamped decay of 0.1 s. A comb of length L goes
            // round 2205 / L times in that span, and the product of those feedbacks must be 10^-3,
            // which is 60 dB. For L = 557 the feedback is about 0.175.
            EXPECT_NEAR(mixer.combs[s][k].feedback, std::pow(10.0, -3.0 * Mixer::kCombLengths[s][k] / 2205.0), 1e-15);
        }
        for (size_t k = 0; k < 2; ++k) EXPECT_EQ(mixer.allPasses[s][k].line.size(), Mixer::kAllPassLengths[s][k]);
    }
    mixer.setReverb(0, -1.f, 99.f, 3.f);
    EXPECT_EQ(mixer.wet, 0.0);
    EXPECT_EQ(mixer.decay, 20.0);
    EXPECT_EQ(mixer.damping, 2.0);

    // A new configuration keeps a running tail: same lengths, same contents and places.
    const int id = mixer.create(constantWave(20000, 100), true);
    // The voice sits at the origin, where the automatic send is nothing, so it needs an explicit
    // one to put sound into the combs.
    mixer.setReverbMix(id, 1);
    mixer.play(id, false);
    mixed(mixer, 150);
    // This is a copy, since setReverb() changes the comb in place. The index must be 150, one step
    // per mixed frame: no comb is short enough to have wrapped, and the lines run on although wet
    // is 0. Only the feedback may differ, as the decay goes from 20 s to 1 s.
    const Mixer::Comb before = mixer.combs[1][2];
    mixer.setReverb(0, 0.5f, 1.f, 0.5f);
    EXPECT_EQ(mixer.combs[1][2].line, before.line);
    EXPECT_EQ(mixer.combs[1][2].index, 150u);
    EXPECT_EQ(mixer.combs[1][2].filterStore, before.filterStore);
    EXPECT_NE(mixer.combs[1][2].feedback, before.feedback);
}

// The tail of a noise burst falls by 60 dB in `decay` seconds when nothing
// damps it; damping takes the high frequencies out sooner.
TEST(Mixer, ReverbTailFallsWithTheDecayTime) {
    std::vector<int16_t> noise(2205);
    uint32_t seed = 12345;
    for (int16_t& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // Moves the upper 16 bits from 0..65535 to the full range -32768..32767.
        v = int16_t(int(seed >> 16) - 32768);
    }
    const auto burst = makeWave(WaveFormat(), pcm16(noise));
    auto tail = [&](float damping) {
        Mixer mixer;
        mixer.setReverb(0, 1.f, 1.f, damping);
        const int id = mixer.create(burst, true);
        mixer.setReverbMix(id, 1);
        mixer.play(id, false);
        return side(mixed(mixer, 22050), 0);
    };
    // A larger damping value damps less here: 2 leaves the tail open, and 0 takes the most out of
    // it.
    const auto open = tail(2.f);
    const double early = rms(open, 6615, 8820);    // 0.3 .. 0.4 s
    const double late = rms(open, 17640, 19845);   // 0.8 .. 0.9 s
    EXPECT_GT(early, 100);
    // With a decay of 1 s the level falls 60 dB per second, so windows 0.5 s apart differ by 30
    // dB. The check before it makes sure that the early window holds real sound and not rounding
    // residue.
    EXPECT_NEAR(20 * std::log10(early / late), 30.0, 2.0);

    const auto damped = tail(0.f);
    EXPECT_LT(rms(damped, 17640, 19845), late / 2);
}

// However the output is cut into calls, voices and reverb go on where they were.
TEST(Mixer, SplitCallsMixTheSame) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 500; ++i) ramp.push_back(int16_t(i * 60 - 15000));
    const auto wave = makeWave(WaveFormat().stereo().rate(16000), pcm16(ramp));
    // Each run gets a fresh mixer with the same settings, so only the cuts between calls can make
    // a difference. The loop of 250 frames wraps several times within 3000 output frames.
    auto run = [&](std::initializer_list<int> calls) {
        Mixer mixer;
        mixer.setReverb(0, 0.8f, 2.f, 1.f);
        const int id = mixer.create(wave, true);
        mixer.setPosition3D(id, 1, 0, 3);
        mixer.play(id, true);
        std::vector<int16_t> all;
        for (int frames : calls) {
            const auto out = mixed(mixer, frames);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    const auto whole = run({3000});
    // The counts add up to 3000 when 0 and -3 are taken as no frames. The level check after this
    // keeps two silent outputs from passing as equal.
    EXPECT_EQ(run({1, 7, 0, -3, 500, 1492, 1000}), whole);
    EXPECT_GT(rms(whole, 0, whole.size()), 100);
}

// Pins every output sample of a busy mix (every sample format, packed and
// padded frames, rates above and below the output rate, a loop shorter than
// one step, places, sends, silence, clipping and the reverb), so that a
// faster mixer is known to mix exactly the same samples.
TEST(Mixer, BusyMixGivesTheSameSamples) {
    // The seed runs on from voice to voice, so the order of the table decides which noise each one
    // gets. Reordering, adding or resizing voices therefore changes the hash, even if the mixer
    // stays the same.
    uint32_t seed = 2024;
    auto noise = [&seed](size_t bytes) {
        std::vector<uint8_t> data(bytes);
        for (uint8_t& b : data) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
        return data;
    };
    struct Voice {
        WaveFormat format;
        size_t frames;
        int rate;
        bool positional, loop;
        float x, y, z, send;
        int millibels;
    } voices[] = {
        {WaveFormat().bits(8), 3000, 11025, true, true, 2, 0, 3, -1, -300},
        {WaveFormat(), 4000, 22050, true, true, 0, 0, 0.5f, 0.3f, 0},
        {WaveFormat().bits(8).stereo(), 5000, 44100, false, false, 0, 0, 0, -1, -150},
        {WaveFormat().stereo(), 6000, 19000, true, true, -5, 1, 2, -1, -600},
        {WaveFormat().align(4), 2500, 30000, true, true, 0.5f, 0, -4, -1, -1000},
        {WaveFormat(), 3, 100000, false, true, 0, 0, 0, -1, -2000},
        {WaveFormat().bits(8), 2000, 8000, true, true, 3, 0, 0, 1, -10000},
    };
    // setReverb() comes before the first mix, so that the sends are heard from the first call on.
    // The settings of each voice are complete before anything is mixed.
    Mixer mixer;
    mixer.setReverb(0, 0.5f, 1.493f, 0.5f);
    for (const Voice& v : voices) {
        const int id = mixer.create(makeWave(v.format, noise(v.frames * v.format.alignOrDefault())), v.positional);
        mixer.setFrequency(id, v.rate);
        mixer.setPosition3D(id, v.x, v.y, v.z);
        mixer.setReverbMix(id, v.send);
        mixer.setVolume(id, v.millibels);
        mixer.play(id, v.loop);
    }
    // Together these give 60000 before clipping for the first 500 frames. The count of clipped
    // samples proves that the mix really reaches the limits.
    for (int i = 0; i < 2; ++i) mixer.play(mixer.create(constantWave(30000, 500), false), false);  // clips

    // Each sample goes in as one unsigned 16-bit unit, left before right. A single changed sample,
    // or two swapped ones, will almost surely give another hash.
    uint64_t hash = 14695981039346656037ull;  // FNV-1a over the 16-bit samples
    size_t clipped = 0;
    for (int frames : {1024, 333, 2048, 1, 700}) {
        for (int16_t v : mixed(mixer, frames)) {
            hash = (hash ^ uint16_t(v)) * 1099511628211ull;
            clipped += v == 32767 || v == -32768;
        }
    }
    EXPECT_GT(clipped, 0u);
    EXPECT_EQ(hash, 12492530611800580045ull);
}

TEST(Mixer, NothingIsWrittenForNoFrames) {
    Mixer mixer;
    mixer.setReverb(0, 0.5f, 1.f, 0.5f);
    const int id = mixer.create(constantWave(1, 4), false);
    mixer.play(id, false);
    int16_t sentinel[2] = {77, 77};
    // A count of 0 or less must leave both the buffer and the voice's position untouched, although
    // the voice is playing.
    mixer.mix(sentinel, 0);
    mixer.mix(sentinel, -5);
    EXPECT_EQ(sentinel[0], 77);
    EXPECT_EQ(sentinel[1], 77);
    EXPECT_EQ(mixer.position(id), 0u);
}

// The audio thread mixes while the game thread makes, changes and drops
// voices; run under ThreadSanitizer this shows any access outside the lock.
TEST(Mixer, MixOnAThreadWhileVoicesComeAndGo) {
    Mixer mixer;
    // The audio thread touches only these atomics and the mixer; its sample buffer is its own. It
    // is the sole writer of `loudest`, so loading and storing in two steps loses no update.
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::atomic<int> loudest{0};
    std::thread audio([&] {
        std::vector<int16_t> out(512);
        while (!done.load()) {
            mixer.mix(out.data(), 256);
            for (int16_t v : out) loudest.store(std::max(loudest.load(), std::abs(int(v))));
            calls.fetch_add(1);
        }
    });
    auto waitForCalls = [&](int count) {
        while (calls.load() < count) std::this_thread::yield();
    };
    // Waits until the audio thread has mixed once, so that the changes below do not all happen
    // before it has started.
    waitForCalls(1);

    std::vector<int> live;
    for (int i = 0; i < 600; ++i) {
        // Each voice gets its own sound, dropped here at once: the voice holds the last reference.
        std::vector<int16_t> samples(64 + i % 7, int16_t(1000 + i));
        auto wave = makeWave(i % 2 ? WaveFormat().stereo() : WaveFormat(), pcm16(samples));
        const int id = mixer.create(std::move(wave), i % 3 == 0);
        mixer.play(id, i % 4 == 0);
        // The new voice is already in the list when another is picked, so the list is not empty
        // and the pick may be the new voice itself.
        live.push_back(id);
        // Change a voice that is already playing, while the audio thread may be reading it.
        const int other = live[size_t(i * 7) % live.size()];
        mixer.setPosition3D(other, float(i % 5) - 2, 0, 1);
        mixer.setVolume(other, -(i % 4) * 500);
        mixer.setFrequency(other, 8000 + i * 50);
        mixer.setReverbMix(other, i % 2 ? -1.f : 0.5f);
        mixer.setPosition(other, unsigned(i % 64));
        mixer.play(other, true);
        mixer.position(other);
        mixer.playing(other);
        // Keeps at most 12 voices alive by dropping the oldest, which may be playing at that
        // moment, so its sound is released while the other thread is mixing.
        if (live.size() > 12) {
            mixer.stop(live.front());
            mixer.destroy(live.front());
            live.erase(live.begin());
        }
        if (i % 50 == 0) {
            mixer.setReverb(0, 0.5f, 1.f + i / 100.f, 0.5f);
            waitForCalls(calls.load() + 1);  // make sure the two threads overlap
        }
    }
    for (int id : live) mixer.destroy(id);
    const int before = calls.load();
    // One call may already be under way when the count is read. Waiting for two means that at
    // least one whole mix starts after the last voice is gone.
    waitForCalls(before + 2);
    done.store(true);
    // The voices are read directly below, without going through a mixer call, so the audio thread
    // must have ended first.
    audio.join();
    EXPECT_TRUE(mixer.voices.empty());
    EXPECT_GT(loudest.load(), 0);
}

}  // namespace
}  // namespace qzt::mixer_test
