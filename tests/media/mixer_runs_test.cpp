#include "media/mixer_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace qzt::mixer_runs_test {
namespace {

using namespace mixer_runs;

// The packed form must give the plain loop's accumulator, send and end
// position bit for bit, for every sample format, odd and even run lengths,
// steps below, at and above one frame, gains down to none, and runs that end
// at the data's end.
TEST(MixerRuns, EveryFormMixesThePlainLoopsBits) {
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint8_t> data(4 * 16000);
    for (uint8_t& b : data) b = uint8_t(next() >> 24);

    using Plain =
        double (*)(const uint8_t*, size_t, double, double, double, const SideGains&, double*, double*, size_t);
    const Plain plain[kKinds] = {
        mixRun<false, false, false>, mixRun<true, false, false>, mixRun<false, true, false>, mixRun<true, true, false>,
        mixRun<false, false, true>,  mixRun<true, false, true>,  mixRun<false, true, true>,  mixRun<true, true, true>,
    };
    // The steps a run is given: the slowest one the mixer hands to a run,
    // those of the slowest and fastest rates the callers allow (100 and
    // 100000 Hz), steps near and at 1 and 2, and ones far beyond the rates;
    // 1 + 2^-43 from an odd multiple of 2^-42 past 1024 lies halfway between
    // two positions, and the plain chain rounds up and down by turns. Starts:
    // a random one with a fraction (negative), zero, below one frame, and
    // just below 1024, where the spacing of positions doubles.
    struct Case {
        double step, start;
    };
    const Case cases[] = {
        {0.004, -1}, {100.0 / 22050, -1}, {100000.0 / 22050, -1}, {100000.0 / 22050, 0.75}, {0.3627, -1},
        {1.0, -1}, {1.000001, -1}, {0.8616780045351474, -1}, {1.9, -1}, {1.99, -1}, {2.0, -1}, {2.5, -1}, {3.9, -1},
        {5.0 / 3, -1}, {13.0 / 3, -1}, {4.6, -1}, {12.5, -1}, {0.3627, 0}, {1.1583673469387756, 0.3},
        {1.000001, 1023.75}, {1.99, 1023.9}, {1 + 0x1p-43, 1500.25 + 0x1p-42},
    };
    // Gains: an ordinary one, one below 2^-1006 (a sample scale of 2^-16
    // taken into it would leave the normal numbers), one whose products fall
    // below them, and none; the side gains are as one voice has them.
    const double voiceGains[] = {0.9, 0.9 * 0x1p-1010, 0x1.8p-1060, 0.0};
    const SideGains gains{0.731, 1.0 / 3, 0.2};
    for (unsigned kind = 0; kind < kKinds; ++kind) {
        const size_t frameBytes = (kind & 1 ? 1 : 2) * (kind & 2 ? 2 : 1);
        for (const Case& c : cases) {
            for (const size_t run : {size_t(1), size_t(2), size_t(7), size_t(8), size_t(9), size_t(1023)}) {
                for (const bool atEnd : {false, true}) {
                    const double start = c.start >= 0 ? c.start : 12.345 + double(next() % 100);
                    size_t frames = data.size() / frameBytes;
                    ASSERT_LT(start + c.step * double(run) + 1, double(frames));
                    if (atEnd) {  // the last frame read is the data's last
                        double last = start;
                        for (size_t j = 1; j < run; ++j) last += c.step;
                        frames = size_t(last) + 2;
                    }
                    // Exactly as long, so that reading past it is caught.
                    const std::vector<uint8_t> sound(data.begin(), data.begin() + std::ptrdiff_t(frames * frameBytes));
                    std::vector<double> startAcc(2 * run), startSend(run);
                    for (double& v : startAcc) v = double(int32_t(next())) / 7;
                    for (double& v : startSend) v = double(int32_t(next())) / 11;
                    for (const double gain : voiceGains) {
                        // Starting from nothing too, where the smallest products are all there is.
                        for (const bool fromZero : {false, true}) {
                            std::vector<double> wantAcc = startAcc, wantSend = startSend;
                            if (fromZero) {
                                std::fill(wantAcc.begin(), wantAcc.end(), 0.0);
                                std::fill(wantSend.begin(), wantSend.end(), 0.0);
                            }
                            std::vector<double> acc = wantAcc, send = wantSend;
                            const double wantPos = plain[kind](sound.data(), frameBytes, start, c.step, gain, gains,
                                                               wantAcc.data(), wantSend.data(), run);
                            const double pos = packedForm(kind)(sound.data(), frames, start, c.step, gain, gains,
                                                                acc.data(), send.data(), run);
                            const auto label = ::testing::Message()
                                               << "kind " << kind << ", step " << c.step << ", start " << start
                                               << ", run " << run << (atEnd ? ", at the end" : "") << ", gain "
                                               << gain << (fromZero ? ", from zero" : "");
                            EXPECT_EQ(std::memcmp(&pos, &wantPos, sizeof pos), 0) << label;
                            EXPECT_EQ(std::memcmp(acc.data(), wantAcc.data(), acc.size() * sizeof(double)), 0)
                                << label;
                            EXPECT_EQ(std::memcmp(send.data(), wantSend.data(), send.size() * sizeof(double)), 0)
                                << label;
                        }
                    }
                }
            }
        }
    }
}

// The reverb with both sides side by side takes the plain loop's steps: the
// same lines, filter states and wet signal, bit for bit.
TEST(MixerRuns, ReverbSideBySideMatchesThePlainLoop) {
    uint32_t seed = 11;
    auto next = [&seed] { return double(int32_t(seed = seed * 1664525u + 1013904223u)) / 65536.0; };
    constexpr size_t kRun = 301;
    struct Rig {
        std::vector<std::vector<double>> lines;
        std::vector<double> acc;
        ReverbStretch stretch;
    };
    auto rig = [&] {
        seed = 11;
        Rig r;
        r.lines.resize(kReverbSides * (kCombs + kAllPasses));
        for (auto& line : r.lines) {
            line.resize(kRun);
            for (double& v : line) v = next();
        }
        r.acc.resize(2 * kRun);
        for (double& v : r.acc) v = next();
        for (size_t s = 0; s < kReverbSides; ++s) {
            for (size_t k = 0; k < kCombs; ++k) {
                r.stretch.comb[s][k] = r.lines[s * kCombs + k].data();
                r.stretch.feedback[s][k] = 0.7 + 0.01 * double(s * kCombs + k);
                r.stretch.store[s][k] = next();
            }
            for (size_t k = 0; k < kAllPasses; ++k)
                r.stretch.allPass[s][k] = r.lines[kReverbSides * kCombs + s * kAllPasses + k].data();
        }
        return r;
    };
    std::vector<double> send(kRun);
    for (double& v : send) v = next() * 100;

    Rig want = rig();
    reverbStretchPlain(want.stretch, 0.8, 0.2, 0.45, send.data(), want.acc.data(), kRun);
    Rig got = rig();
    reverbStretch(got.stretch, 0.8, 0.2, 0.45, send.data(), got.acc.data(), kRun);
    EXPECT_EQ(std::memcmp(got.acc.data(), want.acc.data(), want.acc.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(got.stretch.store, want.stretch.store, sizeof want.stretch.store), 0);
    for (size_t n = 0; n < want.lines.size(); ++n)
        EXPECT_EQ(std::memcmp(got.lines[n].data(), want.lines[n].data(), kRun * sizeof(double)), 0) << "line " << n;
}

TEST(MixerRuns, RoundingABufferRoundsEachValueAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<double> in = {
        0.5, -0.5, 2.5, -2.5, 0.49999999999999994, -0.0,   0.0, 32766.5, 32767.5, -32767.5, -32768.5, 1e300, -1e300,
        inf, -inf, nan, -nan, 7.0000001,           -7.9999};
    uint32_t seed = 3;
    for (int i = 0; i < 61; ++i) in.push_back(double(int32_t(seed = seed * 1664525u + 1013904223u)) / 30000.0);
    const int16_t want[] = {1,      -1,    3,      -3,    0,      0, 0, 32767, 32767, -32768,
                            -32768, 32767, -32768, 32767, -32768, 0, 0, 7,     -8};
    for (const size_t count : {in.size(), in.size() - 5}) {  // also a part of a block at the end
        std::vector<int16_t> out(in.size(), 12345);
        roundToSamples(in.data(), out.data(), count);
        for (size_t k = 0; k < in.size(); ++k) {
            const auto label = ::testing::Message() << "count " << count << ", " << in[k];
            if (k >= count) {
                EXPECT_EQ(out[k], 12345) << label;
                continue;
            }
            if (k < std::size(want)) {
                EXPECT_EQ(out[k], want[k]) << label;
            }
            EXPECT_EQ(out[k], roundToSample(in[k])) << label;
        }
    }
}

}  // namespace
}  // namespace qzt::mixer_runs_test
