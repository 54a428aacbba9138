// The mixer's voice pass, reverb pass and conversion to 16-bit samples. The
// loops are arranged for speed, but every sum and product is still taken in
// the order the mixing rules give, so no output sample depends on the layout.
#include "media/mixer.h"

#include "media/mixer_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qzt {

namespace {

using mixer_runs::sampleAt;
using mixer_runs::SideGains;

SideGains channelGains(const Mixer::Voice& voice) {
    if (!voice.positional) return {};
    const double x = voice.x, y = voice.y, z = voice.z;
    const double d = std::sqrt(x * x + y * y + z * z);
    const double h = std::sqrt(x * x + z * z);
    const double pan = h > 0 ? x / h : 0;
    const double attenuation = d > 1 ? 1 / d : 1;
    SideGains gains;
    // max() because rounding may put |pan| a hair above 1.
    gains.left = std::min(std::sqrt(std::max(0.0, 1 - pan)), 1.0) * attenuation;
    gains.right = std::min(std::sqrt(std::max(0.0, 1 + pan)), 1.0) * attenuation;
    gains.send = voice.reverbMix >= 0 ? voice.reverbMix : 1 - attenuation;
    return gains;
}

// Whole frames the voice can read: a stored block align smaller than the
// bytes one frame read takes must not let the last frames reach past the data.
uint64_t readableFrames(const Wave& wave) {
    const uint64_t size = wave.samples.size();
    const uint64_t align = wave.blockAlign;
    const uint64_t readBytes = (wave.channels == 2 ? 2u : 1u) * (wave.bitsPerSample == 8 ? 1u : 2u);
    uint64_t frames = size / align;
    if (readBytes > align) frames = size < readBytes ? 0 : std::min(frames, (size - readBytes) / align + 1);
    return frames;
}

// A looping voice's position brought back into 0..n, also after a step of
// several times the sound's length or a backward step.
double wrapPosition(double pos, double n) {
    const double once = pos - n;  // the usual case, and exact
    if (once >= 0 && once < n) return once;
    double wrapped = std::fmod(pos, n);
    if (wrapped < 0) wrapped += n;
    return wrapped < n ? wrapped : 0;
}

// The rounding of a position summed up over this many frames stays far below
// the margin `safeRun` leaves, for every position a wave can have.
constexpr size_t kLongestRun = 4096;
constexpr double kSlowestRunStep = 0.004;  // below about 89 Hz frames go one by one

// How many frames from `pos` on certainly start before the last frame, so that
// each reads i0 and i0 + 1 and none reaches the end: three steps short of it.
size_t safeRun(double pos, double step, double lastFrame, size_t frames) {
    if (!(step >= kSlowestRunStep) || !(pos >= 0) || !(pos < lastFrame)) return 0;
    const double steps = (lastFrame - pos) / step;
    if (!(steps >= 4)) return 0;
    return std::min({frames, kLongestRun, size_t(steps) - 3});
}

// One voice over one call, made for its sample format, for whether it feeds
// the reverb, and for whether its frames are packed (block align = the bytes
// of one frame, so the stride is a constant).
template <bool kEightBit, bool kStereo, bool kSend, bool kPacked>
void mixVoiceAs(Mixer::Voice& voice, int64_t frameCount, const SideGains& gains, double* acc, double* send,
                size_t frames, mixer_runs::PackedRun packedRun) {
    constexpr size_t kSampleBytes = kEightBit ? 1 : 2;
    constexpr size_t kFrameBytes = kSampleBytes * (kStereo ? 2 : 1);
    const uint8_t* data = voice.wave->samples.data();
    const size_t align = kPacked ? kFrameBytes : voice.wave->blockAlign;
    const double n = double(frameCount);
    const double lastFrame = n - 1;
    const double step = voice.rateHz / double(Mixer::kOutputRate);
    // Locals, so that the stores into the buffers cannot make them reload.
    const double gain = voice.gain;
    const double leftGain = gains.left, rightGain = gains.right, sendGain = gains.send;
    const bool loop = voice.loop;
    double pos = voice.pos;

    auto mixFrame = [&](size_t i, int64_t i0, int64_t i1) {
        const double f = pos - double(i0);
        const uint8_t* p0 = data + size_t(i0) * align;
        const uint8_t* p1 = data + size_t(i1) * align;
        const double left = sampleAt<kEightBit>(p0) * (1 - f) + sampleAt<kEightBit>(p1) * f;
        acc[2 * i] += left * gain * leftGain;
        if constexpr (kSend) send[i] += left * gain * sendGain;
        double right = left;
        if constexpr (kStereo)
            right = sampleAt<kEightBit>(p0 + kSampleBytes) * (1 - f) + sampleAt<kEightBit>(p1 + kSampleBytes) * f;
        acc[2 * i + 1] += right * gain * rightGain;
    };

    size_t i = 0;
    while (i < frames) {
        if (const size_t run = safeRun(pos, step, lastFrame, frames - i); run > 0) {
            if constexpr (kPacked)
                pos = packedRun(data, size_t(frameCount), pos, step, gain, gains, acc + 2 * i, send + i, run);
            else
                pos = mixer_runs::mixRun<kEightBit, kStereo, kSend>(data, align, pos, step, gain, gains, acc + 2 * i,
                                                                    send + i, run);
            i += run;
            continue;
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        int64_t i1 = i0 + 1;
        if (i1 >= frameCount) i1 = loop ? 0 : i0;
        mixFrame(i, i0, i1);
        pos += step;
        ++i;
        if (pos >= n || pos < 0) {
            if (!loop) {
                pos = n;
                voice.playing = false;
                break;
            }
            pos = wrapPosition(pos, n);
        }
    }
    voice.pos = pos;
}

using MixFunction = void (*)(Mixer::Voice&, int64_t, const SideGains&, double*, double*, size_t,
                             mixer_runs::PackedRun);

template <size_t... kIndex>
constexpr std::array<MixFunction, sizeof...(kIndex)> mixFunctions(std::index_sequence<kIndex...>) {
    return {&mixVoiceAs<(kIndex & 1) != 0, (kIndex & 2) != 0, (kIndex & 4) != 0, (kIndex & 8) != 0>...};
}
// Indexed by 8-bit | stereo << 1 | send << 2 | packed << 3.
constexpr auto kMixFunctions = mixFunctions(std::make_index_sequence<16>());

void mixVoice(Mixer::Voice& voice, double* acc, double* send, size_t frames) {
    const SideGains gains = channelGains(voice);
    const Wave* wave = voice.wave.get();
    if (!wave || wave->blockAlign == 0 || wave->samples.size() < wave->blockAlign) {
        voice.playing = false;
        return;
    }
    const int64_t frameCount = int64_t(readableFrames(*wave));
    if (frameCount == 0) {
        voice.playing = false;
        return;
    }
    // A voice replayed at its end, or placed past it, reads nothing there.
    const double n = double(frameCount);
    if (!(voice.pos >= 0 && voice.pos < n)) {
        if (!voice.loop) {
            voice.pos = n;
            voice.playing = false;
            return;
        }
        voice.pos = wrapPosition(voice.pos, n);
    }
    const bool eightBit = wave->bitsPerSample == 8;
    const bool stereo = wave->channels == 2;
    const bool packed = wave->blockAlign == (stereo ? 2u : 1u) * (eightBit ? 1u : 2u);
    const size_t kind = size_t(eightBit) | size_t(stereo) << 1 | size_t(gains.send > 0) << 2 | size_t(packed) << 3;
    const mixer_runs::PackedRun packedRun =
        packed ? mixer_runs::packedForm(mixer_runs::kindOf(eightBit, stereo, gains.send > 0)) : nullptr;
    kMixFunctions[kind](voice, frameCount, gains, acc, send, frames, packedRun);
}

// The reverb over a whole call, in stretches up to the next wrap of any delay
// line, so that the inner loop tests no indices.
void runReverb(std::array<std::array<Mixer::Comb, 4>, 2>& combs,
               std::array<std::array<Mixer::AllPass, 2>, 2>& allPasses, double damp, double wet, const double* send,
               double* acc, size_t frames) {
    using mixer_runs::kAllPasses, mixer_runs::kCombs, mixer_runs::kReverbSides;
    mixer_runs::ReverbStretch stretch;
    for (size_t s = 0; s < kReverbSides; ++s) {
        for (size_t k = 0; k < kCombs; ++k) {
            stretch.feedback[s][k] = combs[s][k].feedback;
            stretch.store[s][k] = combs[s][k].filterStore;
        }
    }
    const double keep = 1 - damp;

    size_t i = 0;
    while (i < frames) {
        size_t run = frames - i;
        for (size_t s = 0; s < kReverbSides; ++s) {
            for (size_t k = 0; k < kCombs; ++k) {
                Mixer::Comb& comb = combs[s][k];
                run = std::min(run, comb.line.size() - comb.index);
                stretch.comb[s][k] = comb.line.data() + comb.index;
            }
            for (size_t k = 0; k < kAllPasses; ++k) {
                Mixer::AllPass& allPass = allPasses[s][k];
                run = std::min(run, allPass.line.size() - allPass.index);
                stretch.allPass[s][k] = allPass.line.data() + allPass.index;
            }
        }
        mixer_runs::reverbStretch(stretch, keep, damp, wet, send + i, acc + 2 * i, run);
        i += run;
        for (size_t s = 0; s < kReverbSides; ++s) {
            for (size_t k = 0; k < kCombs; ++k)
                if ((combs[s][k].index += run) == combs[s][k].line.size()) combs[s][k].index = 0;
            for (size_t k = 0; k < kAllPasses; ++k)
                if ((allPasses[s][k].index += run) == allPasses[s][k].line.size()) allPasses[s][k].index = 0;
        }
    }
    for (size_t s = 0; s < kReverbSides; ++s)
        for (size_t k = 0; k < kCombs; ++k) combs[s][k].filterStore = stretch.store[s][k];
}

// Resizes a delay line only when its length changes, so a running tail survives
// a second configuration with the same lengths.
void sizeLine(std::vector<double>& line, size_t& index, size_t length) {
    if (line.size() == length) return;
    line.assign(length, 0.0);
    index = 0;
}

}  // namespace

Mixer::Voice* Mixer::find(int id) {
    auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

int Mixer::create(std::shared_ptr<const Wave> wave, bool positional) {
    if (!wave) return 0;
    std::lock_guard lock(mutex);
    const int id = nextId++;
    Voice voice;
    voice.rateHz = static_cast<int>(wave->sampleRate);
    voice.positional = positional;
    voice.wave = std::move(wave);
    voices.emplace(id, std::move(voice));
    return id;
}

void Mixer::destroy(int id) {
    std::shared_ptr<const Wave> released;  // let go of the sound after unlocking
    std::lock_guard lock(mutex);
    auto it = voices.find(id);
    if (it == voices.end()) return;
    released = std::move(it->second.wave);
    voices.erase(it);
}

void Mixer::play(int id, bool loop) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) {
        voice->playing = true;
        voice->loop = loop;
    }
}

void Mixer::stop(int id) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) voice->playing = false;
}

void Mixer::setPosition(int id, unsigned bytes) {
    std::lock_guard lock(mutex);
    Voice* voice = find(id);
    if (voice && voice->wave->blockAlign != 0) voice->pos = double(bytes / voice->wave->blockAlign);
}

unsigned Mixer::position(int id) {
    std::lock_guard lock(mutex);
    const Voice* voice = find(id);
    if (!voice) return 0;
    const uint64_t frames = static_cast<uint64_t>(std::max(0.0, voice->pos));
    return static_cast<unsigned>(frames * voice->wave->blockAlign);
}

bool Mixer::playing(int id) {
    std::lock_guard lock(mutex);
    const Voice* voice = find(id);
    return voice && voice->playing;
}

void Mixer::setVolume(int id, int millibels) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) voice->gain = millibels < -9999 ? 0.0 : std::pow(10.0, millibels / 2000.0);
}

void Mixer::setFrequency(int id, int hz) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) voice->rateHz = hz;
}

void Mixer::setPosition3D(int id, float x, float y, float z) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) {
        voice->x = x;
        voice->y = y;
        voice->z = z;
    }
}

void Mixer::setReverbMix(int id, float mix) {
    std::lock_guard lock(mutex);
    if (Voice* voice = find(id)) voice->reverbMix = mix;
}

void Mixer::setReverb(int environment, float wetLevel, float decaySeconds, float dampingLevel) {
    std::lock_guard lock(mutex);
    wet = std::clamp(double(wetLevel), 0.0, 1.0);
    decay = std::clamp(double(decaySeconds), 0.1, 20.0);
    damping = std::clamp(double(dampingLevel), 0.0, 2.0);
    configureReverbLocked();
}

void Mixer::configureReverb() {
    std::lock_guard lock(mutex);
    configureReverbLocked();
}

void Mixer::configureReverbLocked() {
    for (size_t side = 0; side < 2; ++side) {
        for (size_t k = 0; k < kCombLengths[side].size(); ++k) {
            Comb& comb = combs[side][k];
            const size_t length = kCombLengths[side][k];
            sizeLine(comb.line, comb.index, length);
            // 60 dB down after `decay` seconds.
            comb.feedback = std::pow(10.0, -3.0 * double(length) / (decay * kOutputRate));
        }
        for (size_t k = 0; k < kAllPassLengths[side].size(); ++k)
            sizeLine(allPasses[side][k].line, allPasses[side][k].index, kAllPassLengths[side][k]);
    }
    reverbReady = true;
}

void Mixer::mix(int16_t* out, int frames) {
    const size_t count = frames > 0 ? size_t(frames) : 0;
    std::lock_guard scratchLock(scratchMutex);
    accumulator.assign(2 * count, 0.0);
    send.assign(count, 0.0);
    double* const acc = accumulator.data();
    double* const sendAt = send.data();

    bool reverb = false;
    {
        std::lock_guard lock(mutex);
        reverb = reverbReady;
        for (auto& [id, voice] : voices)
            if (voice.playing) mixVoice(voice, acc, sendAt, count);
    }
    if (reverb && count > 0) {
        std::lock_guard lock(mutex);
        const double damp = std::clamp(0.4 * (1 - damping / 2), 0.0, 0.4);
        runReverb(combs, allPasses, damp, wet, sendAt, acc, count);
    }
    mixer_runs::roundToSamples(acc, out, 2 * count);
}

}  // namespace qzt
