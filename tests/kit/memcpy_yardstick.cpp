// The memcpy yardstick.
#include "kit/memcpy_yardstick.h"

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace qzt::test {

// The size must be at least 1, as the indices in the loop are taken modulo it.
double memcpyBytesPerSecond(size_t bytes) {
    static std::map<size_t, double> measured;
    if (auto it = measured.find(bytes); it != measured.end()) return it->second;
    // Filling the buffers touches their memory before the clock starts.
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    size_t rounds = 0;
    double seconds = 0;
    do {
        // Sixteen copies go between two clock readings, so that reading the clock weighs little at
        // small sizes.
        for (int i = 0; i < 16; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            from[rounds % bytes] = to[(rounds * 7) % bytes];  // keeps the copies from being folded away
            ++rounds;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.2);
    return measured[bytes] = double(bytes) * double(rounds) / seconds;
}

}  // namespace qzt::test
