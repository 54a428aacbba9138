// The software mixer: every sound voice resampled to one 22050 Hz stereo
// 16-bit stream, with pan, distance and a global comb/all-pass reverb. The
// audio thread pulls with `mix`; the game drives the voices from its thread.
#pragma once

#include "media/wave.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qzt {

class Mixer {
public:
    static constexpr int kOutputRate = 22050;
    // Delay lengths in output samples, left side then right side; the right
    // side is the left one plus 11 so the two tails do not correlate.
    static constexpr std::array<std::array<size_t, 4>, 2> kCombLengths{{{557, 593, 641, 677}, {568, 604, 652, 688}}};
    static constexpr std::array<std::array<size_t, 2>, 2> kAllPassLengths{{{278, 111}, {289, 122}}};

    struct Comb {
        std::vector<double> line;
        size_t index = 0;
        double feedback = 0;
        double filterStore = 0;  // state of the one-pole low-pass in the loop
    };
    struct AllPass {
        std::vector<double> line;
        size_t index = 0;
    };
    struct Voice {
        std::shared_ptr<const Wave> wave;
        double pos = 0;  // play position in frames, fractional
        bool playing = false;
        bool loop = false;
        double gain = 1.0;
        int rateHz = 0;
        bool positional = false;
        float x = 0, y = 0, z = 0;  // source relative to the listener
        float reverbMix = -1;       // negative: the send follows the distance
    };

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Returns the new voice's id (ids start at 1); 0, and no voice, for a null wave.
    int create(std::shared_ptr<const Wave> wave, bool positional);
    void destroy(int id);
    void play(int id, bool loop);
    void stop(int id);
    // Positions are in bytes of sample data, whole frames of `blockAlign`.
    void setPosition(int id, unsigned bytes);
    unsigned position(int id);
    bool playing(int id);
    // Hundredths of a decibel, 0 = full level; below -9999 is silence.
    void setVolume(int id, int millibels);
    void setFrequency(int id, int hz);
    void setPosition3D(int id, float x, float y, float z);
    void setReverbMix(int id, float mix);
    // An EAX 1.0 preset's shape; the environment number is not used.
    void setReverb(int environment, float wet, float decay, float damping);
    void configureReverb();
    // Writes 2 x frames samples, left first.
    void mix(int16_t* out, int frames);

    // Guarded by `mutex`; public so that the state can be inspected.
    double wet = 0.5;
    double decay = 1.493;
    double damping = 0.5;
    std::array<std::array<Comb, 4>, 2> combs;
    std::array<std::array<AllPass, 2>, 2> allPasses;
    bool reverbReady = false;
    std::mutex mutex;
    std::map<int, Voice> voices;
    int nextId = 1;

private:
    void configureReverbLocked();
    Voice* find(int id);

    // The accumulator and the reverb send of `mix`, kept between calls so the
    // audio thread does not allocate once they have grown; `scratchMutex`
    // keeps two concurrent `mix` calls off each other's buffers.
    std::mutex scratchMutex;
    std::vector<double> accumulator;
    std::vector<double> send;
};

}  // namespace qzt
