// The mixer's voice pass, reverb pass and conversion to 16-bit samples. The
// order of the arithmetic is kept as it is so that a dump stays comparable
// sample for sample.
#include "media/mixer.h"

#include <algorithm>
#include <cmath>

namespace qzt {

namespace {

constexpr double kReverbInputLevel = 0.015;
constexpr double kReverbOutputLevel = 3.0;
constexpr double kAllPassFeedback = 0.5;

struct ChannelGains {
    double left = 1;
    double right = 1;
    double send = 0;
};

ChannelGains channelGains(const Mixer::Voice& voice) {
    if (!voice.positional) return {};
    const double x = voice.x, y = voice.y, z = voice.z;
    const double d = std::sqrt(x * x + y * y + z * z);
    const double h = std::sqrt(x * x + z * z);
    const double pan = h > 0 ? x / h : 0;
    const double attenuation = d > 1 ? 1 / d : 1;
    ChannelGains gains;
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

template <bool kEightBit>
double sampleAt(const uint8_t* p) {
    if constexpr (kEightBit) return (int(p[0]) - 128) * 256;
    return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8));
}

template <bool kEightBit, bool kStereo>
void mixVoice(Mixer::Voice& voice, uint64_t frameCount, const ChannelGains& gains, double* acc, double* send,
              size_t frames) {
    constexpr size_t kSampleBytes = kEightBit ? 1 : 2;
    const uint8_t* data = voice.wave->samples.data();
    const size_t align = voice.wave->blockAlign;
    const double n = double(frameCount);
    const double step = voice.rateHz / double(Mixer::kOutputRate);
    const double gain = voice.gain;
    const bool loop = voice.loop;
    double pos = voice.pos;
    for (size_t i = 0; i < frames; ++i) {
        const size_t i0 = static_cast<size_t>(pos);
        const double f = pos - double(i0);
        size_t i1 = i0 + 1;
        if (i1 >= frameCount) i1 = loop ? 0 : i0;
        const uint8_t* p0 = data + i0 * align;
        const uint8_t* p1 = data + i1 * align;
        const double left = sampleAt<kEightBit>(p0) * (1 - f) + sampleAt<kEightBit>(p1) * f;
        acc[2 * i] += left * gain * gains.left;
        if (gains.send > 0) send[i] += left * gain * gains.send;
        double right = left;
        if constexpr (kStereo)
            right = sampleAt<kEightBit>(p0 + kSampleBytes) * (1 - f) + sampleAt<kEightBit>(p1 + kSampleBytes) * f;
        acc[2 * i + 1] += right * gain * gains.right;
        pos += step;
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

void mixVoice(Mixer::Voice& voice, double* acc, double* send, size_t frames) {
    const ChannelGains gains = channelGains(voice);
    const Wave* wave = voice.wave.get();
    if (!wave || wave->blockAlign == 0 || wave->samples.size() < wave->blockAlign) {
        voice.playing = false;
        return;
    }
    const uint64_t frameCount = readableFrames(*wave);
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
    if (eightBit && stereo) mixVoice<true, true>(voice, frameCount, gains, acc, send, frames);
    else if (eightBit) mixVoice<true, false>(voice, frameCount, gains, acc, send, frames);
    else if (stereo) mixVoice<false, true>(voice, frameCount, gains, acc, send, frames);
    else mixVoice<false, false>(voice, frameCount, gains, acc, send, frames);
}

template <size_t kCombs, size_t kAllPasses>
void reverbSide(std::array<Mixer::Comb, kCombs>& combs, std::array<Mixer::AllPass, kAllPasses>& allPasses,
                double damp, double wet, const double* send, double* acc, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        const double input = send[i] * kReverbInputLevel;
        double sum = 0;
        for (Mixer::Comb& comb : combs) {
            const double y = comb.line[comb.index];
            comb.filterStore = y * (1 - damp) + comb.filterStore * damp;
            comb.line[comb.index] = comb.filterStore * comb.feedback + input;
            if (++comb.index == comb.line.size()) comb.index = 0;
            sum += y;
        }
        double signal = sum;
        for (Mixer::AllPass& allPass : allPasses) {
            const double b = allPass.line[allPass.index];
            allPass.line[allPass.index] = b * kAllPassFeedback + signal;
            if (++allPass.index == allPass.line.size()) allPass.index = 0;
            signal = b - signal;
        }
        *acc += signal * wet * kReverbOutputLevel;
        acc += 2;
    }
}

int16_t roundToSample(double value) {
    if (!(value == value)) return 0;  // a NaN has no integer
    if (value >= 32767) return 32767;
    if (value <= -32768) return -32768;
    // Halves away from zero; v - trunc(v) is exact in this range.
    double whole = double(static_cast<int32_t>(value));
    const double rest = value - whole;
    if (rest >= 0.5) whole += 1;
    else if (rest <= -0.5) whole -= 1;
    return static_cast<int16_t>(whole);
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

    bool reverb = false;
    {
        std::lock_guard lock(mutex);
        reverb = reverbReady;
        for (auto& [id, voice] : voices)
            if (voice.playing) mixVoice(voice, accumulator.data(), send.data(), count);
    }
    if (reverb && count > 0) {
        std::lock_guard lock(mutex);
        const double damp = std::clamp(0.4 * (1 - damping / 2), 0.0, 0.4);
        // The sides share nothing but their input, so each runs over the whole call.
        for (size_t side = 0; side < 2; ++side)
            reverbSide(combs[side], allPasses[side], damp, wet, send.data(), accumulator.data() + side, count);
    }
    for (size_t k = 0; k < 2 * count; ++k) out[k] = roundToSample(accumulator[k]);
}

}  // namespace qzt
