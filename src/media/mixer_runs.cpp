// The wider forms of the mixer's loops. Packed frames: SSE2 takes one frame's
// left and right side by side, AVX2 four frames at a time (a run's last ones
// two), AVX-512 eight, both read from one window of source bytes; the reverb
// runs both sides in one SSE2 register, or all eight combs in one AVX-512
// register. The fastest form the processor has is chosen at run time. Each
// lane does the very operations of the plain loop (no fused multiply-add,
// which would round differently), so the sums match bit for bit.
#include "media/mixer_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(_M_X64)
// GCC 12 takes the _mm512_undefined_* operands of its AVX-512 headers for
// uninitialised values once they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#define QZT_MIXER_X86 1
#endif

namespace qzt::mixer_runs {

namespace {

template <bool kEightBit, bool kStereo>
constexpr size_t kFrameBytes = (kEightBit ? 1 : 2) * (kStereo ? 2 : 1);

#ifdef QZT_MIXER_X86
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
double sse2Run(const uint8_t* data, size_t frames, double pos, double step, double gain, const SideGains& gains,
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

#define QZT_AVX2 __attribute__((target("avx2")))

// Frames i0, i0 + 1 of two play positions a and b as 32-bit lanes. Stereo:
// [La0 Ra0 Lb0 Rb0 | La1 Ra1 Lb1 Rb1], so each half is one output frame pair
// of one source frame; mono: [a0 a1 b0 b1].
template <bool kEightBit, bool kStereo>
QZT_AVX2 auto loadTwoFramePairs(const uint8_t* a, const uint8_t* b) {
    constexpr size_t kBytes = 2 * kFrameBytes<kEightBit, kStereo>;
    __m128i x, y;
    if constexpr (kBytes == 8) {
        x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b));
    } else {
        uint32_t u = 0, v = 0;
        std::memcpy(&u, a, kBytes);
        std::memcpy(&v, b, kBytes);
        x = _mm_cvtsi32_si128(int(u));
        y = _mm_cvtsi32_si128(int(v));
    }
    // Stereo interleaves by source frame, mono by the pair of frames: either
    // way four bytes of 16-bit data, two of 8-bit.
    const __m128i both = kEightBit ? _mm_unpacklo_epi16(x, y) : _mm_unpacklo_epi32(x, y);
    if constexpr (kStereo) {
        if constexpr (kEightBit)
            return _mm256_slli_epi32(_mm256_sub_epi32(_mm256_cvtepu8_epi32(both), _mm256_set1_epi32(128)), 8);
        else
            return _mm256_cvtepi16_epi32(both);
    } else {
        if constexpr (kEightBit)
            return _mm_slli_epi32(_mm_sub_epi32(_mm_cvtepu8_epi32(both), _mm_set1_epi32(128)), 8);
        else
            return _mm_cvtepi16_epi32(both);
    }
}

template <bool kEightBit, bool kStereo, bool kSend>
QZT_AVX2 double avx2Pairs(const uint8_t* data, size_t frames, double pos, double step, double gain,
                          const SideGains& gains, double* acc, double* send, size_t run) {
    constexpr size_t kBytes = kFrameBytes<kEightBit, kStereo>;
    const __m256d gains4 = _mm256_set1_pd(gain);
    const __m256d sides = _mm256_setr_pd(gains.left, gains.right, gains.left, gains.right);
    const __m128d sendGain = _mm_set1_pd(gains.send);
    const __m128d one = _mm_set1_pd(1.0);
    size_t j = 0;
    for (; j + 2 <= run; j += 2) {
        const double next = pos + step;
        const int64_t a = static_cast<int64_t>(pos), b = static_cast<int64_t>(next);
        const __m128d f = _mm_sub_pd(_mm_setr_pd(pos, next), _mm_setr_pd(double(a), double(b)));
        const __m128d g = _mm_sub_pd(one, f);
        pos = next + step;
        const auto samples =
            loadTwoFramePairs<kEightBit, kStereo>(data + size_t(a) * kBytes, data + size_t(b) * kBytes);
        __m256d scaled;
        if constexpr (kStereo) {
            const __m256d first = _mm256_cvtepi32_pd(_mm256_castsi256_si128(samples));
            const __m256d second = _mm256_cvtepi32_pd(_mm256_extracti128_si256(samples, 1));
            const __m256d g4 = _mm256_permute4x64_pd(_mm256_castpd128_pd256(g), 0x50);  // ga ga gb gb
            const __m256d f4 = _mm256_permute4x64_pd(_mm256_castpd128_pd256(f), 0x50);
            scaled = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(first, g4), _mm256_mul_pd(second, f4)), gains4);
        } else {
            const __m256d weights = _mm256_set_m128d(_mm_unpackhi_pd(g, f), _mm_unpacklo_pd(g, f));  // ga fa gb fb
            const __m256d weighted = _mm256_mul_pd(_mm256_cvtepi32_pd(samples), weights);
            scaled = _mm256_mul_pd(_mm256_hadd_pd(weighted, weighted), gains4);  // La La Lb Lb
        }
        double* out = acc + 2 * j;
        _mm256_storeu_pd(out, _mm256_add_pd(_mm256_loadu_pd(out), _mm256_mul_pd(scaled, sides)));
        if constexpr (kSend) {
            const __m128d lefts = _mm_unpacklo_pd(_mm256_castpd256_pd128(scaled), _mm256_extractf128_pd(scaled, 1));
            _mm_storeu_pd(send + j, _mm_add_pd(_mm_loadu_pd(send + j), _mm_mul_pd(lefts, sendGain)));
        }
    }
    if (j < run)
        pos = sse2Run<kEightBit, kStereo, kSend>(data, frames, pos, step, gain, gains, acc + 2 * j, send + j, 1);
    return pos;
}

// How many groups of `lanes` frames may follow a group whose lanes run from
// `first` to `last` by adding `lanes` steps to every lane, and the `stride`
// to add. In the binade [2^e, 2^(e+1)) of `first` every position is a
// multiple of the spacing u = 2^(e-52), so pos + step rounds to pos + s, s
// being the step rounded to a multiple of u: the sums of the plain chain,
// exactly, while they stay below 2^(e+1). A step halfway between two
// multiples rounds by the position's last bit instead, so it takes the chain.
// Both are compiled into the wide loops that call them: called out of line,
// their SSE code would run with the caller's wide registers still in use,
// which some processors make hundreds of cycles slower.
[[gnu::always_inline]] inline size_t exactGroupsAfter(double first, double last, double step, int lanes,
                                                      double& stride) {
    if (!(first >= 1) || !(last < 0x1p52)) return 0;
    const double base = std::bit_cast<double>(std::bit_cast<uint64_t>(first) & 0x7ff0'0000'0000'0000u);
    const double limit = 2 * base, spacing = base * 0x1p-52;
    if (!(last < limit) || !(step < base / 16)) return 0;
    const double s = (base + step) - base;
    if (std::fabs(step - s) == spacing / 2) return 0;
    stride = lanes * s;
    // In units of the spacing, exact: the last lane stays below the limit.
    const auto room = int64_t((limit - last) / spacing), units = int64_t(stride / spacing);
    return units == 0 ? SIZE_MAX : size_t((room - 1) / units);
}

// One group's positions from `pos` on by the plain chain, and how many groups
// of the `frames` left may go on from it, each `stride` on from the one before.
template <size_t kLanes>
[[gnu::always_inline]] inline size_t firstGroup(double pos, double step, size_t frames, double (&lanes)[kLanes],
                                                double& stride) {
    lanes[0] = pos;
    for (size_t k = 1; k < kLanes; ++k) lanes[k] = lanes[k - 1] + step;
    return std::min(frames / kLanes, 1 + exactGroupsAfter(lanes[0], lanes[kLanes - 1], step, int(kLanes), stride));
}

// Four output frames at a time, their positions in one register. The lanes'
// frames lie close together in the source, so one window loaded at lane 0's
// frame holds all of them where the steps are short and the window ends
// inside the data: 16 bytes, from which a byte shuffle picks each lane's
// samples, or for 16-bit stereo 32 bytes, whose 32-bit lanes are its frames.
// Elsewhere each lane's frames are read one by one.
template <bool kEightBit, bool kStereo, bool kSend>
struct Avx2Frames {
    static constexpr size_t kBytes = kFrameBytes<kEightBit, kStereo>;
    static constexpr size_t kWindowBytes = kBytes == 4 ? 32 : 16;
    // Lane 3 reads frame i0 + 1 at most floor(3 step) + 2 frames on from
    // lane 0's.
    static constexpr double kWidestWindowStep = (double(kWindowBytes / kBytes) - 3) / 3;
    // A power of two, so that every product and sum rounds as unscaled.
    static constexpr double kSampleScale = 1.0 / 65536;
    const uint8_t* data;
    __m256d gain, left, right, sendGain;
    int64_t lastWindow;  // the last frame a window may start at; below 0 for none

    QZT_AVX2 Avx2Frames(const uint8_t* data, size_t frames, double step, double gain, const SideGains& gains)
        : data(data),
          gain(_mm256_set1_pd(gain * kSampleScale)),
          left(_mm256_set1_pd(gains.left)),
          right(_mm256_set1_pd(gains.right)),
          sendGain(_mm256_set1_pd(gains.send)),
          lastWindow(step <= kWidestWindowStep && frames * kBytes >= kWindowBytes
                         ? int64_t(frames - kWindowBytes / kBytes)
                         : -1) {}

    // The lanes' frame indices are 32-bit.
    static bool takes(double step, size_t frames) { return step > 0 && frames < (size_t(1) << 31); }

    QZT_AVX2 static __m128i signedBytes(__m128i x) {
        return kEightBit ? _mm_xor_si128(x, _mm_set1_epi8(char(0x80))) : x;  // byte - 128
    }
    // Sample k of each lane's frames, moved to the top of the lane: x 65536
    // of the sample as mixed, which the gain takes back.
    template <int kSample>
    QZT_AVX2 static __m256d sample(__m128i x) {
        constexpr int kSize = kEightBit ? 1 : 2, kFirst = kSample * kSize;
        const auto at = [](int lane, int byte) {
            return char(byte < 4 - kSize ? -1 : 4 * lane + kFirst + byte - (4 - kSize));
        };
        const __m128i pick =
            _mm_setr_epi8(at(0, 0), at(0, 1), at(0, 2), at(0, 3), at(1, 0), at(1, 1), at(1, 2), at(1, 3), at(2, 0),
                          at(2, 1), at(2, 2), at(2, 3), at(3, 0), at(3, 1), at(3, 2), at(3, 3));
        return _mm256_cvtepi32_pd(_mm_shuffle_epi8(x, pick));
    }

    // The bytes of frames i0 and i0 + 1 of each lane, in its low bytes.
    QZT_AVX2 __m128i read(__m128i i0) const {
        const int first = _mm_cvtsi128_si32(i0);
        if (first <= lastWindow) {
            const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size_t(first) * kBytes));
            __m128i offsets = _mm_sub_epi32(i0, _mm_shuffle_epi32(i0, 0));
            if constexpr (kBytes == 2) offsets = _mm_slli_epi32(offsets, 1);
            // Each lane's offset in all its bytes, then the bytes after it.
            const __m128i spread =
                _mm_shuffle_epi8(offsets, _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
            const __m128i after = _mm_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3);
            return _mm_shuffle_epi8(window, _mm_add_epi8(spread, after));
        }
        // Loads one by one cost less here than a gather.
        alignas(16) int32_t k[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(k), i0);
        auto pair = [&](int lane) {
            std::conditional_t<kBytes == 1, uint16_t, uint32_t> v;
            std::memcpy(&v, data + size_t(k[lane]) * kBytes, sizeof v);
            return int(v);
        };
        return _mm_setr_epi32(pair(0), pair(1), pair(2), pair(3));
    }

    // 16-bit stereo: frames i0 of the lanes in the low half, frames i0 + 1 in
    // the high one.
    QZT_AVX2 __m256i readFrames(__m128i i0) const {
        const int first = _mm_cvtsi128_si32(i0);
        if (first <= lastWindow) {
            const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + size_t(first) * kBytes));
            const __m128i offsets = _mm_sub_epi32(i0, _mm_shuffle_epi32(i0, 0));
            return _mm256_permutevar8x32_epi32(window,
                                               _mm256_set_m128i(_mm_add_epi32(offsets, _mm_set1_epi32(1)), offsets));
        }
        alignas(16) int32_t k[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(k), i0);
        auto frame = [&](int lane, int next) {
            uint32_t v;
            std::memcpy(&v, data + (size_t(k[lane]) + next) * kBytes, sizeof v);
            return int(v);
        };
        return _mm256_setr_epi32(frame(0, 0), frame(1, 0), frame(2, 0), frame(3, 0), frame(0, 1), frame(1, 1),
                                 frame(2, 1), frame(3, 1));
    }

    QZT_AVX2 void mix(__m256d pos, double* acc, double* send) const {
        const __m128i i0 = _mm256_cvttpd_epi32(pos);
        const __m256d f = _mm256_sub_pd(pos, _mm256_cvtepi32_pd(i0));
        const __m256d g = _mm256_sub_pd(_mm256_set1_pd(1.0), f);
        __m256d l0, l1, r0, r1;  // left and right of frames i0 and i0 + 1
        if constexpr (kBytes == 4) {
            const __m256i x = readFrames(i0);
            const __m256i lefts = _mm256_slli_epi32(x, 16), rights = _mm256_and_si256(x, _mm256_set1_epi32(~0xffff));
            l0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(lefts));
            l1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(lefts, 1));
            r0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(rights));
            r1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(rights, 1));
        } else if constexpr (!kStereo) {
            const __m128i x = signedBytes(read(i0));
            l0 = sample<0>(x);
            l1 = sample<1>(x);
        } else {
            const __m128i x = signedBytes(read(i0));
            l0 = sample<0>(x);
            r0 = sample<1>(x);
            l1 = sample<2>(x);
            r1 = sample<3>(x);
        }
        const __m256d leftScaled = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(l0, g), _mm256_mul_pd(l1, f)), gain);
        __m256d rightScaled = leftScaled;
        if constexpr (kStereo)
            rightScaled = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(r0, g), _mm256_mul_pd(r1, f)), gain);
        const __m256d l = _mm256_mul_pd(leftScaled, left), r = _mm256_mul_pd(rightScaled, right);
        const __m256d even = _mm256_unpacklo_pd(l, r), odd = _mm256_unpackhi_pd(l, r);  // frames 0 2, 1 3
        _mm256_storeu_pd(acc, _mm256_add_pd(_mm256_loadu_pd(acc), _mm256_permute2f128_pd(even, odd, 0x20)));
        _mm256_storeu_pd(acc + 4, _mm256_add_pd(_mm256_loadu_pd(acc + 4), _mm256_permute2f128_pd(even, odd, 0x31)));
        if constexpr (kSend)
            _mm256_storeu_pd(send, _mm256_add_pd(_mm256_loadu_pd(send), _mm256_mul_pd(leftScaled, sendGain)));
    }
};

template <bool kEightBit, bool kStereo, bool kSend>
QZT_AVX2 double avx2Run(const uint8_t* data, size_t frames, double pos, double step, double gain,
                        const SideGains& gains, double* acc, double* send, size_t run) {
    size_t j = 0;
    using Frames = Avx2Frames<kEightBit, kStereo, kSend>;
    const Frames mixer(data, frames, step, gain, gains);
    while (run - j >= 4 && Frames::takes(step, frames)) {
        alignas(32) double lanes[4];
        double stride = 0;
        const size_t groups = firstGroup(pos, step, run - j, lanes, stride);
        __m256d p = _mm256_load_pd(lanes);
        for (size_t k = 0; k < groups; ++k, j += 4) {
            if (k > 0) p = _mm256_add_pd(p, _mm256_set1_pd(stride));
            mixer.mix(p, acc + 2 * j, send + j);
        }
        pos = _mm_cvtsd_f64(_mm_unpackhi_pd(_mm256_extractf128_pd(p, 1), _mm256_extractf128_pd(p, 1))) + step;
    }
    if (j < run)
        pos = avx2Pairs<kEightBit, kStereo, kSend>(data, frames, pos, step, gain, gains, acc + 2 * j, send + j,
                                                   run - j);
    return pos;
}

#define QZT_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi,bmi2")))

// Eight output frames at a time: their frames lie close together in the
// source, so one window of bytes loaded at the first frame's index holds them
// all, and a permute picks each 32-bit lane's sample out of it. 8-bit samples
// come out as byte - 128, 16-bit ones as sample x 65536; the gain takes the
// scale back (a power of two, so every product and sum rounds as unscaled).
template <bool kEightBit, bool kStereo, bool kSend>
struct Avx512Frames {
    static constexpr size_t kBytes = kFrameBytes<kEightBit, kStereo>;
    // Two tables for stereo 16-bit, so that it covers steps up to 4 too.
    static constexpr int kTables = !kEightBit && kStereo ? 2 : 1;
    static constexpr size_t kWindowBytes = 64 * kTables;
    static constexpr size_t kWindowFrames = kWindowBytes / kBytes;
    // Lane 7 reads frame i0 + 1 at most floor(7 step) + 2 frames on from lane
    // 0's, one of margin.
    static constexpr double kWidestStep = (double(kWindowFrames) - 4) / 7;
    static constexpr double kSampleScale = kEightBit ? 256 : 1.0 / 65536;
    static constexpr int kIndexShift = kEightBit ? 0 : 16;  // 16-bit: a word index in the lane's high half

    __m512d gain, sides, sendGain;
    const uint8_t* data;
    const uint8_t* end;

    QZT_AVX512 Avx512Frames(const uint8_t* data, size_t frames, double gain, const SideGains& gains)
        : gain(_mm512_set1_pd(gain * kSampleScale)),
          sides(_mm512_setr_pd(gains.left, gains.right, gains.left, gains.right, gains.left, gains.right, gains.left,
                               gains.right)),
          sendGain(_mm512_set1_pd(gains.send)),
          data(data),
          end(data + frames * kBytes) {}

    // Steps the window covers, frame indices of 32 bits and a gain whose
    // scaled value is exact, neither under- nor overflowed.
    static bool takes(double step, size_t frames, double gain) {
        return step <= kWidestStep && frames <= size_t(INT32_MAX) &&
               (gain == 0 || (std::fabs(gain) >= 0x1p-1000 && std::fabs(gain) <= 0x1p1000));
    }

    // The sample at index t of the window in each lane.
    QZT_AVX512 static __m512i pick(__m512i t, __m512i low, __m512i high) {
        if constexpr (kEightBit) {
            constexpr __mmask64 kFirstBytes = 0x1111'1111'1111'1111u;
            const __m512i bytes = kTables == 1 ? _mm512_maskz_permutexvar_epi8(kFirstBytes, t, low)
                                               : _mm512_maskz_permutex2var_epi8(kFirstBytes, low, t, high);
            return _mm512_sub_epi32(bytes, _mm512_set1_epi32(128));
        } else {
            constexpr __mmask32 kHighWords = 0xaaaa'aaaau;
            return kTables == 1 ? _mm512_maskz_permutexvar_epi16(kHighWords, t, low)
                                : _mm512_maskz_permutex2var_epi16(kHighWords, low, t, high);
        }
    }

    // The source frames from frame `first` on. Only the bytes up to the
    // data's end are read; the frames need no more.
    struct Window {
        int first;
        __m512i low, high;
    };
    QZT_AVX512 Window window(double lane0) const {
        Window window{int(lane0), _mm512_setzero_si512(), _mm512_setzero_si512()};
        loadWindow(data + size_t(window.first) * kBytes, window.low, window.high);
        return window;
    }
    QZT_AVX512 void loadWindow(const uint8_t* w, __m512i& low, __m512i& high) const {
        const size_t left = size_t(end - w);
        if (left >= kWindowBytes) {
            low = _mm512_loadu_si512(w);
            if constexpr (kTables == 2) high = _mm512_loadu_si512(w + 64);
            return;
        }
        low = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, unsigned(std::min<size_t>(left, 64))), w);
        if constexpr (kTables == 2)
            high = left > 64 ? _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, unsigned(left - 64)), w + 64)
                             : _mm512_setzero_si512();
    }

    // One group's samples of frames i0 and i0 + 1 and their weights g and f.
    // Stereo: left and right side by side, frames 0-3 in [0], 4-7 in [1];
    // mono: all eight frames in [0].
    struct Group {
        __m512d first[2], second[2], g[2], f[2];
    };

    QZT_AVX512 Group read(__m512d pos, const Window& window) const {
        const __m256i i0 = _mm512_cvttpd_epi32(pos);
        const __m512d f = _mm512_sub_pd(pos, _mm512_roundscale_pd(pos, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        const __m512d g = _mm512_sub_pd(_mm512_set1_pd(1.0), f);
        const __m256i d = _mm256_sub_epi32(i0, _mm256_set1_epi32(window.first));  // frames from lane 0's
        Group group;
        if constexpr (kStereo) {
            // Lanes L0 R0 L1 R1 ... of frames i0, then the same of i0 + 1.
            constexpr int kOne = 1 << kIndexShift;
            const __m512i pairs =
                _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7),
                                         _mm512_castsi256_si512(_mm256_slli_epi32(d, 1 + kIndexShift)));
            const __m512i t0 = _mm512_add_epi32(
                pairs, _mm512_setr_epi32(0, kOne, 0, kOne, 0, kOne, 0, kOne, 0, kOne, 0, kOne, 0, kOne, 0, kOne));
            const __m512i s0 = pick(t0, window.low, window.high);
            const __m512i s1 = pick(_mm512_add_epi32(t0, _mm512_set1_epi32(2 * kOne)), window.low, window.high);
            const __m512i lowFrames = _mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3);
            const __m512i highFrames = _mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7);
            group.g[0] = _mm512_permutexvar_pd(lowFrames, g);
            group.g[1] = _mm512_permutexvar_pd(highFrames, g);
            group.f[0] = _mm512_permutexvar_pd(lowFrames, f);
            group.f[1] = _mm512_permutexvar_pd(highFrames, f);
            group.first[0] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(s0));
            group.first[1] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(s0, 1));
            group.second[0] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(s1));
            group.second[1] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(s1, 1));
        } else {
            // Lanes 0-7 frame i0 of each output frame, lanes 8-15 frame i0 + 1.
            constexpr int kOne = 1 << kIndexShift;
            const __m512i t = _mm512_slli_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(d), d, 1), kIndexShift);
            const __m512i s = pick(_mm512_add_epi32(t, _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, kOne, kOne, kOne, kOne,
                                                                         kOne, kOne, kOne, kOne)),
                                   window.low, window.high);
            group.first[0] = _mm512_cvtepi32_pd(_mm512_castsi512_si256(s));
            group.second[0] = _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(s, 1));
            group.g[0] = g;
            group.f[0] = f;
        }
        return group;
    }

    QZT_AVX512 __m512d scaled(const Group& group, int half) const {
        return _mm512_mul_pd(_mm512_add_pd(_mm512_mul_pd(group.first[half], group.g[half]),
                                           _mm512_mul_pd(group.second[half], group.f[half])),
                             gain);
    }

    QZT_AVX512 void mix(const Group& group, double* acc, double* send) const {
        __m512d left0, left1;  // frames 0-3 and 4-7, left and right side by side
        if constexpr (kStereo) {
            left0 = scaled(group, 0);
            left1 = scaled(group, 1);
            if constexpr (kSend) {
                const __m512d lefts =
                    _mm512_permutex2var_pd(left0, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), left1);
                _mm512_storeu_pd(send, _mm512_add_pd(_mm512_loadu_pd(send), _mm512_mul_pd(lefts, sendGain)));
            }
        } else {
            const __m512d left = scaled(group, 0);
            left0 = _mm512_permutexvar_pd(_mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3), left);
            left1 = _mm512_permutexvar_pd(_mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7), left);
            if constexpr (kSend)
                _mm512_storeu_pd(send, _mm512_add_pd(_mm512_loadu_pd(send), _mm512_mul_pd(left, sendGain)));
        }
        _mm512_storeu_pd(acc, _mm512_add_pd(_mm512_loadu_pd(acc), _mm512_mul_pd(left0, sides)));
        _mm512_storeu_pd(acc + 8, _mm512_add_pd(_mm512_loadu_pd(acc + 8), _mm512_mul_pd(left1, sides)));
    }
};

template <bool kEightBit, bool kStereo, bool kSend>
QZT_AVX512 double avx512Run(const uint8_t* data, size_t frames, double pos, double step, double gain,
                            const SideGains& gains, double* acc, double* send, size_t run) {
    using Frames = Avx512Frames<kEightBit, kStereo, kSend>;
    if (!Frames::takes(step, frames, gain))
        return avx2Run<kEightBit, kStereo, kSend>(data, frames, pos, step, gain, gains, acc, send, run);
    const Frames mixer(data, frames, gain, gains);
    size_t j = 0;
    while (run - j >= 8) {
        alignas(64) double lanes[8];
        double stride = 0;
        const size_t groups = firstGroup(pos, step, run - j, lanes, stride);
        // Each group's samples are read while the group before it is mixed,
        // which leaves the processor two chains to overlap; lane 0 is stepped
        // beside the register, by the same exact sums.
        __m512d p = _mm512_load_pd(lanes);
        double lane0 = lanes[0];
        auto next = mixer.read(p, mixer.window(lane0));
        for (size_t k = 1;; ++k) {
            const auto now = next;
            if (k < groups) {
                p = _mm512_add_pd(p, _mm512_set1_pd(stride));
                lane0 += stride;
                next = mixer.read(p, mixer.window(lane0));
            }
            mixer.mix(now, acc + 2 * j, send + j);
            j += 8;
            if (k == groups) break;
        }
        pos = _mm_cvtsd_f64(_mm_unpackhi_pd(_mm512_extractf64x2_pd(p, 3), _mm512_extractf64x2_pd(p, 3))) + step;
    }
    if (j < run)
        pos = avx2Run<kEightBit, kStereo, kSend>(data, frames, pos, step, gain, gains, acc + 2 * j, send + j, run - j);
    return pos;
}

// Rows to columns of an 8 x 8 block: afterwards v[f] holds lane f of every row.
QZT_AVX512 inline __attribute__((always_inline)) void transpose8(__m512d (&v)[8]) {
    __m512d t[8], u[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm512_unpacklo_pd(v[i], v[i + 1]);
        t[i + 1] = _mm512_unpackhi_pd(v[i], v[i + 1]);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; i += 4) {
        u[i] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0x88);
        u[i + 1] = _mm512_shuffle_f64x2(t[i], t[i + 2], 0xdd);
        u[i + 2] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0x88);
        u[i + 3] = _mm512_shuffle_f64x2(t[i + 1], t[i + 3], 0xdd);
    }
    constexpr int kColumn[4] = {0, 2, 1, 3};  // of u[i]'s low halves; the high ones are 4 on
#pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        v[kColumn[i]] = _mm512_shuffle_f64x2(u[i], u[i + 4], 0x88);
        v[kColumn[i] + 4] = _mm512_shuffle_f64x2(u[i], u[i + 4], 0xdd);
    }
}

// The eight combs' low-pass states in one register, lane s * 4 + k. Their
// loops are the only chain from frame to frame, so blocks of eight frames are
// read line by line, turned so that each frame's eight cells share a
// register, filtered frame by frame and turned back; the sums and all-passes
// have no chain and take eight frames at once. The stretches between wraps are
// short, so the last frames of one are a block too, with only `frames` lanes
// read and written. Every loop is unrolled, or GCC keeps the block in memory.
struct Avx512Reverb {
    static constexpr size_t kLines = kReverbSides * kCombs;
    double* comb[kLines];
    double* allPass[kReverbSides][kAllPasses];
    __m512d store, feedback, keep, damp, wet;

    template <bool kWhole>
    QZT_AVX512 __m512d load(const double* p, __mmask8 lanes) const {
        return kWhole ? _mm512_loadu_pd(p) : _mm512_maskz_loadu_pd(lanes, p);
    }
    template <bool kWhole>
    QZT_AVX512 void put(double* p, __mmask8 lanes, __m512d v) const {
        if constexpr (kWhole)
            _mm512_storeu_pd(p, v);
        else
            _mm512_mask_storeu_pd(p, lanes, v);
    }

    template <bool kWhole>
    QZT_AVX512 void block(size_t j, int frames, const double* send, double* acc) {
        const __mmask8 lanes = __mmask8((1u << frames) - 1);
        __m512d cells[kLines];
#pragma GCC unroll 8
        for (size_t c = 0; c < kLines; ++c) cells[c] = load<kWhole>(comb[c] + j, lanes);
        __m512d signal[kReverbSides];
#pragma GCC unroll 8
        for (size_t s = 0; s < kReverbSides; ++s) {
            __m512d sum = _mm512_setzero_pd();
#pragma GCC unroll 8
            for (size_t k = 0; k < kCombs; ++k) sum = _mm512_add_pd(sum, cells[s * kCombs + k]);
            signal[s] = sum;
#pragma GCC unroll 8
            for (size_t k = 0; k < kAllPasses; ++k) {
                const __m512d b = load<kWhole>(allPass[s][k] + j, lanes);
                put<kWhole>(allPass[s][k] + j, lanes, _mm512_add_pd(_mm512_mul_pd(b, _mm512_set1_pd(kAllPassFeedback)),
                                                                    signal[s]));
                signal[s] = _mm512_sub_pd(b, signal[s]);
            }
        }
        const __m512d input = _mm512_mul_pd(load<kWhole>(send + j, lanes), _mm512_set1_pd(kReverbInputLevel));
        transpose8(cells);
#pragma GCC unroll 8
        for (int f = 0; f < (kWhole ? 8 : frames); ++f) {
            store = _mm512_add_pd(_mm512_mul_pd(cells[f], keep), _mm512_mul_pd(store, damp));
            cells[f] =
                _mm512_add_pd(_mm512_mul_pd(store, feedback), _mm512_permutexvar_pd(_mm512_set1_epi64(f), input));
        }
        transpose8(cells);
#pragma GCC unroll 8
        for (size_t c = 0; c < kLines; ++c) put<kWhole>(comb[c] + j, lanes, cells[c]);
        const __m512d level = _mm512_set1_pd(kReverbOutputLevel);
        const __m512d left = _mm512_mul_pd(_mm512_mul_pd(signal[0], wet), level);
        const __m512d right = _mm512_mul_pd(_mm512_mul_pd(signal[1], wet), level);
        // Frames 0-3 and 4-7 of both sides: the low and high halves of the lanes.
        const int values = 2 * frames;
        const __mmask8 low = __mmask8(values >= 8 ? 0xff : (1u << values) - 1);
        const __mmask8 high = __mmask8(values > 8 ? (1u << (values - 8)) - 1 : 0);
        double* out = acc + 2 * j;
        const __m512d out0 = _mm512_permutex2var_pd(left, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), right);
        const __m512d out1 = _mm512_permutex2var_pd(left, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), right);
        put<kWhole>(out, low, _mm512_add_pd(load<kWhole>(out, low), out0));
        put<kWhole>(out + 8, high, _mm512_add_pd(load<kWhole>(out + 8, high), out1));
    }
};

QZT_AVX512 void reverbStretchAvx512(ReverbStretch& r, double keep, double damp, double wet, const double* send,
                                    double* acc, size_t run) {
    Avx512Reverb reverb;
    alignas(64) double stores[Avx512Reverb::kLines], feedbacks[Avx512Reverb::kLines];
    for (size_t s = 0; s < kReverbSides; ++s) {
        for (size_t k = 0; k < kCombs; ++k) {
            reverb.comb[s * kCombs + k] = r.comb[s][k];
            stores[s * kCombs + k] = r.store[s][k];
            feedbacks[s * kCombs + k] = r.feedback[s][k];
        }
        for (size_t k = 0; k < kAllPasses; ++k) reverb.allPass[s][k] = r.allPass[s][k];
    }
    reverb.store = _mm512_load_pd(stores);
    reverb.feedback = _mm512_load_pd(feedbacks);
    reverb.keep = _mm512_set1_pd(keep);
    reverb.damp = _mm512_set1_pd(damp);
    reverb.wet = _mm512_set1_pd(wet);
    size_t j = 0;
    for (; j + 8 <= run; j += 8) reverb.block<true>(j, 8, send, acc);
    if (j < run) reverb.block<false>(j, int(run - j), send, acc);
    _mm512_store_pd(stores, reverb.store);
    for (size_t s = 0; s < kReverbSides; ++s)
        for (size_t k = 0; k < kCombs; ++k) r.store[s][k] = stores[s * kCombs + k];
}
#endif

template <template <bool, bool, bool> class Form, size_t... kKind>
constexpr std::array<PackedRun, sizeof...(kKind)> table(std::index_sequence<kKind...>) {
    return {Form<(kKind & 1) != 0, (kKind & 2) != 0, (kKind & 4) != 0>::run...};
}

#ifdef QZT_MIXER_X86
template <bool kEightBit, bool kStereo, bool kSend>
struct Sse2 {
    static constexpr PackedRun run = &sse2Run<kEightBit, kStereo, kSend>;
};
template <bool kEightBit, bool kStereo, bool kSend>
struct Avx2 {
    static constexpr PackedRun run = &avx2Run<kEightBit, kStereo, kSend>;
};
constexpr auto kBasic = table<Sse2>(std::make_index_sequence<kKinds>());
template <bool kEightBit, bool kStereo, bool kSend>
struct Avx512 {
    static constexpr PackedRun run = &avx512Run<kEightBit, kStereo, kSend>;
};
constexpr auto kAvx2 = table<Avx2>(std::make_index_sequence<kKinds>());
constexpr auto kAvx512 = table<Avx512>(std::make_index_sequence<kKinds>());
#else
template <bool kEightBit, bool kStereo, bool kSend>
double plainRun(const uint8_t* data, size_t frames, double pos, double step, double gain, const SideGains& gains,
                double* acc, double* send, size_t run) {
    return mixRun<kEightBit, kStereo, kSend>(data, kFrameBytes<kEightBit, kStereo>, pos, step, gain, gains, acc, send,
                                             run);
}

template <bool kEightBit, bool kStereo, bool kSend>
struct Plain {
    static constexpr PackedRun run = &plainRun<kEightBit, kStereo, kSend>;
};
constexpr auto kBasic = table<Plain>(std::make_index_sequence<kKinds>());
#endif

// 0 the basic form, 1 AVX2, 2 AVX-512 with the byte permutes.
unsigned widestForm() {
#ifdef QZT_MIXER_X86
    static const unsigned widest = [] {
        const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
        return avx512 ? 2u : __builtin_cpu_supports("avx2") ? 1u : 0u;
    }();
    return widest;
#else
    return 0;
#endif
}

PackedRun formOf(unsigned kind, unsigned form) {
#ifdef QZT_MIXER_X86
    if (form == 2) return kAvx512[kind % kKinds];
    if (form == 1) return kAvx2[kind % kKinds];
#endif
    return basicRun(kind);
}

void reverbStretchSse2(ReverbStretch& r, double keep, double damp, double wet, const double* send, double* acc,
                       size_t run) {
#ifdef QZT_MIXER_X86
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

void roundToSamplesSse2(const double* in, int16_t* out, size_t count) {
    size_t k = 0;
#ifdef QZT_MIXER_X86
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

#ifdef QZT_MIXER_X86
// The SSE2 steps on eight values at a time.
QZT_AVX512 void roundToSamplesAvx512(const double* in, int16_t* out, size_t count) {
    const __m512d low = _mm512_set1_pd(-32768.0), high = _mm512_set1_pd(32767.0);
    const __m512d signBit = _mm512_set1_pd(-0.0), nearHalf = _mm512_set1_pd(0.49999999999999994);
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        __m512d v = _mm512_loadu_pd(in + k);
        v = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, v, _CMP_EQ_OQ), v);
        v = _mm512_min_pd(_mm512_max_pd(v, low), high);
        v = _mm512_add_pd(v, _mm512_or_pd(_mm512_and_pd(v, signBit), nearHalf));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_cvtsepi32_epi16(_mm512_cvttpd_epi32(v)));
    }
    roundToSamplesSse2(in + k, out + k, count - k);
}
#endif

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
#ifdef QZT_MIXER_X86
    if (widestForm() == 2) return reverbStretchAvx512(r, keep, damp, wet, send, acc, run);
#endif
    reverbStretchSse2(r, keep, damp, wet, send, acc, run);
}

std::vector<ReverbRun> runnableReverbForms() {
    std::vector<ReverbRun> forms{reverbStretchPlain, reverbStretchSse2};
#ifdef QZT_MIXER_X86
    if (widestForm() == 2) forms.push_back(reverbStretchAvx512);
#endif
    return forms;
}

void roundToSamples(const double* in, int16_t* out, size_t count) {
#ifdef QZT_MIXER_X86
    if (widestForm() == 2) return roundToSamplesAvx512(in, out, count);
#endif
    roundToSamplesSse2(in, out, count);
}

std::vector<Rounding> runnableRoundings() {
    std::vector<Rounding> forms{roundToSamplesSse2};
#ifdef QZT_MIXER_X86
    if (widestForm() == 2) forms.push_back(roundToSamplesAvx512);
#endif
    return forms;
}

PackedRun basicRun(unsigned kind) {
    return kBasic[kind % kKinds];
}

PackedRun fastestRun(unsigned kind) {
    return formOf(kind, widestForm());
}

std::vector<PackedRun> runnableForms(unsigned kind) {
    std::vector<PackedRun> forms;
    for (unsigned form = 0; form <= widestForm(); ++form) forms.push_back(formOf(kind, form));
    return forms;
}

}  // namespace qzt::mixer_runs
