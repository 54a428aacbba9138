// The ZBF reader: a bare 640 × 360 byte map, or one behind a header that
// carries the two reference pairs.
#include "media/z_map.h"

#include "data/byte_reader.h"

#include <bit>
#include <cmath>
#include <limits>

namespace qzt {

namespace {

constexpr uint32_t kZbfMinHeader = 20;

// Single-precision division with the IEEE results for a zero divisor spelled
// out, since the language leaves division by zero undefined.
float divide(float a, float b) {
    if (b != 0) return a / b;
    if (a == 0 || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return std::signbit(a) != std::signbit(b) ? -inf : inf;
}

}  // namespace

bool loadZMap(std::span<const uint8_t> bytes, ZMap& map, std::string* error) {
    map = ZMap{};
    uint64_t start = 0;
    if (bytes.size() != kZMapBytes) {
        if (bytes.size() < kZbfMinHeader) return failWith(error, "ZBF zu kurz");
        ByteReader reader(bytes);
        const uint32_t headerSize = reader.readLe32();
        if (headerSize < kZbfMinHeader) return failWith(error, "ZBF-Kopf kleiner als 20");
        map.z0 = std::bit_cast<float>(reader.readLe32());
        map.y0 = reader.readLeS32();
        map.z1 = std::bit_cast<float>(reader.readLe32());
        map.y1 = reader.readLeS32();
        map.dy = static_cast<int>(static_cast<uint32_t>(map.y1) - static_cast<uint32_t>(map.y0));
        map.dz = map.z1 - map.z0;
        map.dzPerDy = divide(map.dz, static_cast<float>(map.dy));
        map.dyPerDz = divide(static_cast<float>(map.dy), map.dz);
        start = headerSize;
    }
    if (bytes.size() < start + kZMapBytes) return failWith(error, "ZBF-Daten zu kurz");
    map.depth.assign(bytes.begin() + ptrdiff_t(start), bytes.begin() + ptrdiff_t(start + kZMapBytes));
    return true;
}

}  // namespace qzt
