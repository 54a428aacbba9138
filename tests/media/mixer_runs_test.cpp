#include "media/mixer_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qzt::mixer_runs {
namespace {

// Each form must give the plain loop's accumulator, send and end position
// bit for bit, for every sample format, odd and even run lengths, and steps
// below, at and above one frame.
TEST(MixerRuns, EveryFormMixesThePlainLoopsBits) {
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint8_t> data(4 * 4000);
    for (uint8_t& b : data) b = uint8_t(next() >> 24);

    using Plain =
        double (*)(const uint8_t*, size_t, double, double, double, const SideGains&, double*, double*, size_t);
    const Plain plain[kKinds] = {
        mixRun<false, false, false>, mixRun<true, false, false>, mixRun<false, true, false>, mixRun<true, true, false>,
        mixRun<false, false, true>,  mixRun<true, false, true>,  mixRun<false, true, true>,  mixRun<true, true, true>,
    };
    const SideGains gains{0.731, 1.0 / 3, 0.2};
    for (unsigned kind = 0; kind < kKinds; ++kind) {
        const size_t frameBytes = (kind & 1 ? 1 : 2) * (kind & 2 ? 2 : 1);
        for (const double step : {0.3627, 1.0, 1.000001, 0.8616780045351474, 2.5}) {
            for (const size_t run : {size_t(1), size_t(2), size_t(7), size_t(1023)}) {
                const double start = 12.345 + double(next() % 100);
                ASSERT_LT(start + step * double(run) + 1, double(data.size() / frameBytes));
                std::vector<double> wantAcc(2 * run), wantSend(run);
                for (double& v : wantAcc) v = double(int32_t(next())) / 7;
                for (double& v : wantSend) v = double(int32_t(next())) / 11;
                const std::vector<double> startAcc = wantAcc, startSend = wantSend;
                const double wantPos =
                    plain[kind](data.data(), frameBytes, start, step, 0.9, gains, wantAcc.data(), wantSend.data(), run);

                for (const PackedRun form : {basicRun(kind), fastestRun(kind)}) {
                    std::vector<double> acc = startAcc, send = startSend;
                    const double pos = form(data.data(), start, step, 0.9, gains, acc.data(), send.data(), run);
                    const auto label = ::testing::Message() << "kind " << kind << ", step " << step << ", run " << run;
                    EXPECT_EQ(std::memcmp(&pos, &wantPos, sizeof pos), 0) << label;
                    EXPECT_EQ(std::memcmp(acc.data(), wantAcc.data(), acc.size() * sizeof(double)), 0) << label;
                    EXPECT_EQ(std::memcmp(send.data(), wantSend.data(), send.size() * sizeof(double)), 0) << label;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qzt::mixer_runs
