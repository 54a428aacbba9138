// The mixer's innermost loops: a stretch of one voice's packed frames (no
// padding between frames) added into the accumulator and the reverb send, a
// stretch of the reverb, and the rounding to 16-bit samples. Each has a plain
// form and an SSE2 one that does the same operations in the same order, so
// both mix the same bits.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qzt::mixer_runs {

struct SideGains {
    double left = 1;
    double right = 1;
    double send = 0;
};

// Adds `run` frames from play position `pos` on, stepping by `step`, and
// returns the position after them. Every frame must read frames i0 and i0 + 1
// inside the `frames` frames of `data` (the caller has checked the run against
// the sound's end), and nothing past them may be read; `acc` takes left and
// right of each frame, `send` the left side's share.
using PackedRun = double (*)(const uint8_t* data, size_t frames, double pos, double step, double gain,
                             const SideGains& gains, double* acc, double* send, size_t run);

// Index of a form: 8-bit | stereo << 1 | with a reverb send << 2.
constexpr unsigned kKinds = 8;
constexpr unsigned kindOf(bool eightBit, bool stereo, bool send) {
    return unsigned(eightBit) | unsigned(stereo) << 1 | unsigned(send) << 2;
}

template <bool kEightBit>
inline double sampleAt(const uint8_t* p) {
    if constexpr (kEightBit) return (int(p[0]) - 128) * 256;
    return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8));
}

// The plain form, for frames of any stride `align`.
template <bool kEightBit, bool kStereo, bool kSend>
double mixRun(const uint8_t* data, size_t align, double pos, double step, double gain, const SideGains& gains,
              double* acc, double* send, size_t run) {
    constexpr size_t kSampleBytes = kEightBit ? 1 : 2;
    const double leftGain = gains.left, rightGain = gains.right, sendGain = gains.send;
#pragma GCC unroll 2
    for (size_t j = 0; j < run; ++j) {
        const int64_t i0 = static_cast<int64_t>(pos);
        const double f = pos - double(i0);
        const double g = 1 - f;
        const uint8_t* p0 = data + size_t(i0) * align;
        const uint8_t* p1 = p0 + align;
        const double left = sampleAt<kEightBit>(p0) * g + sampleAt<kEightBit>(p1) * f;
        const double leftScaled = left * gain;
        acc[2 * j] += leftScaled * leftGain;
        if constexpr (kSend) send[j] += leftScaled * sendGain;
        double rightScaled = leftScaled;
        if constexpr (kStereo)
            rightScaled =
                (sampleAt<kEightBit>(p0 + kSampleBytes) * g + sampleAt<kEightBit>(p1 + kSampleBytes) * f) * gain;
        acc[2 * j + 1] += rightScaled * rightGain;
        pos += step;
    }
    return pos;
}

constexpr double kReverbInputLevel = 0.015;
constexpr double kReverbOutputLevel = 3.0;
constexpr double kAllPassFeedback = 0.5;
constexpr size_t kReverbSides = 2, kCombs = 4, kAllPasses = 2;

// A stretch of the reverb that wraps none of its delay lines: the cells of
// its frame j are comb[s][k][j] and allPass[s][k][j], s = 0 left, 1 right.
struct ReverbStretch {
    double* comb[kReverbSides][kCombs];
    double* allPass[kReverbSides][kAllPasses];
    double feedback[kReverbSides][kCombs];
    double store[kReverbSides][kCombs];  // the loops' low-pass states, carried on
};

// Feeds `run` frames of the send through the combs and all-passes of each
// side and adds the wet signal into `acc`. `keep` is 1 - `damp`.
void reverbStretchPlain(ReverbStretch& r, double keep, double damp, double wet, const double* send, double* acc,
                        size_t run);
// The same, both sides side by side where the build has SSE2.
void reverbStretch(ReverbStretch& r, double keep, double damp, double wet, const double* send, double* acc, size_t run);

// Rounds halves away from zero and clips. Clipping first gives the same
// result, the bounds being whole numbers, and adding just under one half
// before truncating is exact rounding for every value of this size.
inline int16_t roundToSample(double value) {
    value = value == value ? value : 0.0;  // a NaN has no integer
    value = value > -32768.0 ? value : -32768.0;
    value = value < 32767.0 ? value : 32767.0;
    return static_cast<int16_t>(static_cast<int32_t>(value + std::copysign(0.49999999999999994, value)));
}

// `roundToSample` over a buffer, several values at a time where it can.
void roundToSamples(const double* in, int16_t* out, size_t count);

// The packed frames' form of a kind: SSE2 where the build has it, else the
// plain loop.
PackedRun packedForm(unsigned kind);

}  // namespace qzt::mixer_runs
