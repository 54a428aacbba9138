// The SSE2 forms of the mixer's loops, which every x86-64 processor runs:
// packed frames take one frame's left and right side by side, the reverb
// both sides in one register, the rounding four values at a time. Each lane
// does the very operations of the plain loop in its order (no fused
// multiply-add, which would round differently), so the sums match bit for
// bit. Without SSE2 the plain loops stand in.
#include "media/mixer_runs.h"

#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QZT_MIXER_SSE2 1
#endif

namespace qzt::mixer_runs {

namespace {

template <bool kEightBit, bool kStereo>
constexpr size_t kFrameBytes = (kEightBit ? 1 : 2) * (kStereo ? 2 : 1);

#ifdef QZT_MIXER_SSE2
// The samples of frames i0 and i0 + 1 as 32-bit lanes, left before right,
// 8-bit ones already as (byte - 128) x 256.
template <bool kEightBit, bool kStereo>
__m128i loadFramePair(const uint8_t* p) {
    constexpr size_t kBytes = 2 * kFrameBytes<kEightBit, kStereo>;
    __m128i x;
    if constexpr (kBytes == 8) {
        x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    } else {
        uint32_t v = 0;
        std::memcpy(&v, p, kBytes);
        x = _mm_cvtsi32_si128(int(v));
    }
    if constexpr (kEightBit) {
        const __m128i zero = _mm_setzero_si128();
        x = _mm_unpacklo_epi16(_mm_unpacklo_epi8(x, zero), zero);
        return _mm_slli_epi32(_mm_sub_epi32(x, _mm_set1_epi32(128)), 8);
    } else {
        return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16);
    }
}

template <bool kEightBit, bool kStereo, bool kSend>
double packedRun(const uint8_t* data, size_t frames, double pos, double step, double gain, const SideGains& gains,
                 double* acc, double* send, size_t run) {
    const __m128d sideGains = _mm_setr_pd(gains.left, gains.right);
    const double sendGain = gains.send;
    for (size_t j = 0; j < run; ++j) {
        const int64_t i0 = static_cast<int64_t>(pos);
        const double f = pos - double(i0);
        const double g = 1 - f;
        const __m128i samples = loadFramePair<kEightBit, kStereo>(data + size_t(i0) * kFrameBytes<kEightBit, kStereo>);
        __m128d scaled;
        if constexpr (kStereo) {
            const __m128d first = _mm_cvtepi32_pd(samples);                                               // i0
            const __m128d second = _mm_cvtepi32_pd(_mm_shuffle_epi32(samples, _MM_SHUFFLE(3, 2, 3, 2)));  // i0 + 1
            const __m128d both = _mm_add_pd(_mm_mul_pd(first, _mm_set1_pd(g)), _mm_mul_pd(second, _mm_set1_pd(f)));
            scaled = _mm_mul_pd(both, _mm_set1_pd(gain));
        } else {
            const __m128d weighted = _mm_mul_pd(_mm_cvtepi32_pd(samples), _mm_setr_pd(g, f));
            const double left = _mm_cvtsd_f64(_mm_add_sd(weighted, _mm_unpackhi_pd(weighted, weighted)));
            scaled = _mm_set1_pd(left * gain);
        }
        _mm_storeu_pd(acc + 2 * j, _mm_add_pd(_mm_loadu_pd(acc + 2 * j), _mm_mul_pd(scaled, sideGains)));
        if constexpr (kSend) send[j] += _mm_cvtsd_f64(scaled) * sendGain;
        pos += step;
    }
    return pos;
}
#else
// The plain loop, its stride a constant.
template <bool kEightBit, bool kStereo, bool kSend>
double packedRun(const uint8_t* data, size_t frames, double pos, double step, double gain, const SideGains& gains,
                 double* acc, double* send, size_t run) {
    return mixRun<kEightBit, kStereo, kSend>(data, kFrameBytes<kEightBit, kStereo>, pos, step, gain, gains, acc, send,
                                             run);
}
#endif

template <size_t... kKind>
constexpr std::array<PackedRun, sizeof...(kKind)> table(std::index_sequence<kKind...>) {
    return {&packedRun<(kKind & 1) != 0, (kKind & 2) != 0, (kKind & 4) != 0>...};
}
constexpr auto kPackedRuns = table(std::make_index_sequence<kKinds>());

}  // namespace

void reverbStretchPlain(ReverbStretch& r, double keep, double damp, double wet, const double* send, double* acc,
                        size_t run) {
    for (size_t j = 0; j < run; ++j) {
        const double input = send[j] * kReverbInputLevel;
        for (size_t s = 0; s < kReverbSides; ++s) {
            double sum = 0;
            for (size_t k = 0; k < kCombs; ++k) {
                double& cell = r.comb[s][k][j];
                const double y = cell;
                r.store[s][k] = y * keep + r.store[s][k] * damp;
                cell = r.store[s][k] * r.feedback[s][k] + input;
                sum += y;
            }
            double signal = sum;
            for (size_t k = 0; k < kAllPasses; ++k) {
                double& cell = r.allPass[s][k][j];
                const double b = cell;
                cell = b * kAllPassFeedback + signal;
                signal = b - signal;
            }
            acc[2 * j + s] += signal * wet * kReverbOutputLevel;
        }
    }
}

void reverbStretch(ReverbStretch& r, double keep, double damp, double wet, const double* send, double* acc,
                   size_t run) {
#ifdef QZT_MIXER_SSE2
    // Left in the low lane, right in the high one; the sides share nothing, so
    // side by side each takes the plain loop's steps.
    __m128d store[kCombs], feedback[kCombs];
    for (size_t k = 0; k < kCombs; ++k) {
        store[k] = _mm_setr_pd(r.store[0][k], r.store[1][k]);
        feedback[k] = _mm_setr_pd(r.feedback[0][k], r.feedback[1][k]);
    }
    const __m128d keep2 = _mm_set1_pd(keep), damp2 = _mm_set1_pd(damp), wet2 = _mm_set1_pd(wet);
    const __m128d allPassFeedback = _mm_set1_pd(kAllPassFeedback), outputLevel = _mm_set1_pd(kReverbOutputLevel);
    for (size_t j = 0; j < run; ++j) {
        const __m128d input = _mm_set1_pd(send[j] * kReverbInputLevel);
        __m128d sum = _mm_setzero_pd();
        for (size_t k = 0; k < kCombs; ++k) {
            double* left = r.comb[0][k] + j;
            double* right = r.comb[1][k] + j;
            const __m128d y = _mm_loadh_pd(_mm_load_sd(left), right);
            store[k] = _mm_add_pd(_mm_mul_pd(y, keep2), _mm_mul_pd(store[k], damp2));
            const __m128d cell = _mm_add_pd(_mm_mul_pd(store[k], feedback[k]), input);
            _mm_storel_pd(left, cell);
            _mm_storeh_pd(right, cell);
            sum = _mm_add_pd(sum, y);
        }
        __m128d signal = sum;
        for (size_t k = 0; k < kAllPasses; ++k) {
            double* left = r.allPass[0][k] + j;
            double* right = r.allPass[1][k] + j;
            const __m128d b = _mm_loadh_pd(_mm_load_sd(left), right);
            const __m128d cell = _mm_add_pd(_mm_mul_pd(b, allPassFeedback), signal);
            _mm_storel_pd(left, cell);
            _mm_storeh_pd(right, cell);
            signal = _mm_sub_pd(b, signal);
        }
        double* out = acc + 2 * j;
        _mm_storeu_pd(out, _mm_add_pd(_mm_loadu_pd(out), _mm_mul_pd(_mm_mul_pd(signal, wet2), outputLevel)));
    }
    for (size_t k = 0; k < kCombs; ++k) {
        _mm_storel_pd(&r.store[0][k], store[k]);
        _mm_storeh_pd(&r.store[1][k], store[k]);
    }
#else
    reverbStretchPlain(r, keep, damp, wet, send, acc, run);
#endif
}

void roundToSamples(const double* in, int16_t* out, size_t count) {
    size_t k = 0;
#ifdef QZT_MIXER_SSE2
    // Noise makes the branches of the scalar form unpredictable; these are the
    // same steps as masks: NaN to zero, clip, add the signed near-half, truncate.
    const __m128d low = _mm_set1_pd(-32768.0), high = _mm_set1_pd(32767.0);
    const __m128d signBit = _mm_set1_pd(-0.0), nearHalf = _mm_set1_pd(0.49999999999999994);
    auto round2 = [&](const double* p) {
        __m128d v = _mm_loadu_pd(p);
        v = _mm_and_pd(v, _mm_cmpeq_pd(v, v));
        v = _mm_min_pd(_mm_max_pd(v, low), high);
        return _mm_cvttpd_epi32(_mm_add_pd(v, _mm_or_pd(_mm_and_pd(v, signBit), nearHalf)));
    };
    for (; k + 4 <= count; k += 4) {
        const __m128i both = _mm_unpacklo_epi64(round2(in + k), round2(in + k + 2));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(both, both));
    }
#endif
    for (; k < count; ++k) out[k] = roundToSample(in[k]);
}

PackedRun packedForm(unsigned kind) {
    return kPackedRuns[kind % kKinds];
}

}  // namespace qzt::mixer_runs
