// TCC and A16 fixture writing.
#include "kit/tcc_writer.h"

#include "kit/byte_writer.h"

#include <algorithm>

namespace qzt::test {

TccStream& TccStream::fill(uint8_t count, uint8_t value, uint8_t flag) {
    bytes.insert(bytes.end(), {flag, count, value});
    return *this;
}

TccStream& TccStream::skip(uint8_t count, uint8_t flag) {
    bytes.insert(bytes.end(), {flag, count});
    return *this;
}

TccStream& TccStream::literal(std::initializer_list<uint8_t> values, uint8_t flag) {
    return literal(std::span<const uint8_t>(values.begin(), values.size()), flag);
}

TccStream& TccStream::literal(std::span<const uint8_t> values, uint8_t flag) {
    bytes.push_back(flag);
    bytes.push_back(static_cast<uint8_t>(values.size()));
    bytes.insert(bytes.end(), values.begin(), values.end());
    return *this;
}

TccStream& TccStream::raw(std::initializer_list<uint8_t> raw) {
    bytes.insert(bytes.end(), raw);
    return *this;
}

// The four stream sizes stand between the flags and the picture's width and height. They are taken
// from the vectors at the time of the call, so a stream edited by a test still gets a matching
// header.
std::vector<uint8_t> TccRecord::bytes() const {
    ByteWriter w;
    w.le32(flags).le32(uint32_t(red.size())).le32(uint32_t(green.size())).le32(uint32_t(blue.size()));
    w.le32(uint32_t(alpha.size())).le32(width).le32(height);
    w.raw(red).raw(green).raw(blue).raw(alpha);
    // A member of a local is not moved by a plain return, so without std::move the buffer would be
    // copied.
    return std::move(w.bytes);
}

// Walks the plane once, choosing at each position a skip, a fill or one more pending literal byte.
// Without a previous plane, 5 5 5 7 8 becomes a fill of three 5s and a literal of 7 8: 01 03 05 00
// 02 07 08.
std::vector<uint8_t> tccEncodePlane(std::span<const uint8_t> plane, std::span<const uint8_t> previous) {
    TccStream stream;
    std::vector<uint8_t> pendingLiteral;
    const auto flush = [&] {
        if (!pendingLiteral.empty()) stream.literal(pendingLiteral);
        pendingLiteral.clear();
    };
    const size_t n = plane.size();
    // A previous plane shorter than this one, such as the empty default, turns skips off
    // altogether, so `previous[i]` is never read out of range.
    const bool delta = previous.size() >= n;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        if (delta && previous[i] == plane[i]) {
            while (i + run < n && run < 255 && previous[i + run] == plane[i + run]) ++run;
            // Pending literal bytes lie before this run, so they must go out first to keep the
            // stream in plane order.
            flush();
            stream.skip(uint8_t(run));
        } else {
            while (i + run < n && run < 255 && plane[i + run] == plane[i]) ++run;
            // A fill packet takes three bytes, so a run of two is no shorter as a fill and would
            // also split the literal around it.
            if (run >= 3) {
                flush();
                stream.fill(uint8_t(run), plane[i]);
            } else {
                // Only one byte is consumed here even if two were equal; the next one is examined
                // afresh and may start a skip.
                run = 1;
                pendingLiteral.push_back(plane[i]);
                // The count is a single byte, so a literal goes out at 255 bytes; 256 would be
                // written as a count of 0.
                if (pendingLiteral.size() == 255) flush();
            }
        }
        i += run;
    }
    flush();
    return std::move(stream.bytes);
}

// Samples 1, 2, 3 give 0x12 0x30: an odd count rounds up to a whole byte whose low nibble stays
// zero. Bits above the low four of a sample are dropped.
std::vector<uint8_t> tccPack4(std::span<const uint8_t> samples) {
    std::vector<uint8_t> packed((samples.size() + 1) / 2, 0);
    for (size_t i = 0; i < samples.size(); ++i)
        packed[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? (samples[i] & 0x0F) << 4 : samples[i] & 0x0F);
    return packed;
}

TccPlanes tccPlanesOf(uint32_t width, uint32_t height, bool withAlpha, const PixelFunction& pixel) {
    TccPlanes p;
    p.width = width;
    p.height = height;
    const size_t size = p.pixelCount() + kTccPlaneSpare;
    p.red.assign(size, 0);
    p.green.assign(size, 0);
    p.blue.assign(size, 0);
    // An empty alpha vector is what tells the encoders below to leave the alpha stream empty.
    if (withAlpha) p.alpha.assign(size, 0);
    // Pixels are visited row by row, once each. The noise pictures below depend on this order,
    // because their functions carry state from one call to the next.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const auto [r, g, b, a] = pixel(x, y);
            p.red[i] = r;
            p.green[i] = g;
            p.blue[i] = b;
            if (withAlpha) p.alpha[i] = a;
        }
    return p;
}

TccPlanes tccSamplePicture(uint32_t width, uint32_t height) {
    uint32_t noise = 12345;
    return tccPlanesOf(width, height, true, [&](uint32_t x, uint32_t y) {
        // Advanced before the transparent pixels return, so the noise at a pixel depends on its
        // position alone and not on the ellipse's shape. Unsigned overflow wraps, which the
        // generator relies on.
        noise = noise * 1103515245u + 12345u;
        const double dx = (double(x) - width / 2.0) / (width * 0.45);
        const double dy = (double(y) - height / 2.0) / (height * 0.45);
        // Positive inside the ellipse and negative outside. The centre gives 40 and so alpha 255;
        // only values between 0 and 1 are blended, 0.5 giving 127.
        const double edge = (1.0 - (dx * dx + dy * dy)) * 40.0;  // about 3 pixels of soft edge
        const uint8_t alpha = edge <= 0 ? 0 : edge >= 1 ? 255 : uint8_t(edge * 255);
        if (alpha == 0) return std::array<uint8_t, 4>{0, 0, 0, 0};
        // Blocks of 32 x 16 pixels alternate like a chessboard: pixel (40, 20) has 1 + 1 = 2 and
        // is flat, (40, 5) has 1 + 0 = 1 and is textured.
        if (((x / 32) + (y / 16)) % 2 == 0)
            return std::array<uint8_t, 4>{uint8_t(40 + x / 16), 90, uint8_t(200 - y / 8), alpha};
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        const uint8_t n = uint8_t(noise >> 24);
        return std::array<uint8_t, 4>{uint8_t(x + n / 8), uint8_t(y + n / 16), n, alpha};
    });
}

TccPlanes tccBlendedPicture(uint32_t width, uint32_t height, bool randomAlpha) {
    uint32_t noise = 777;
    return tccPlanesOf(width, height, true, [&](uint32_t, uint32_t) {
        std::array<uint8_t, 4> pixel{};
        // Four values are drawn for each pixel even when the alpha one is replaced, so both
        // settings of `randomAlpha` give the same colours.
        for (uint8_t& v : pixel) v = uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
        pixel[3] = randomAlpha ? uint8_t(1 + pixel[3] % 254) : 128;
        return pixel;
    });
}

namespace {

// Cuts off the spare bytes so that they are not encoded. The minimum keeps first() within its
// precondition when a plane is shorter than the picture.
std::span<const uint8_t> picturePart(const std::vector<uint8_t>& plane, size_t pixels) {
    return std::span<const uint8_t>(plane).first(std::min(pixels, plane.size()));
}

}  // namespace

TccRecord tccEncode(const TccPlanes& picture, const TccPlanes* previous) {
    const size_t n = picture.pixelCount();
    // Picks the matching plane of the previous picture. With no previous picture, or one whose
    // plane is empty, the span is empty and tccEncodePlane makes no skips.
    const auto before = [&](const std::vector<uint8_t> TccPlanes::*plane) {
        return previous ? picturePart(previous->*plane, n) : std::span<const uint8_t>();
    };
    TccRecord record;
    record.flags = previous ? kTccFlagDelta : 0;
    record.width = picture.width;
    record.height = picture.height;
    record.red = tccEncodePlane(picturePart(picture.red, n), before(&TccPlanes::red));
    record.green = tccEncodePlane(picturePart(picture.green, n), before(&TccPlanes::green));
    record.blue = tccEncodePlane(picturePart(picture.blue, n), before(&TccPlanes::blue));
    if (!picture.alpha.empty())
        record.alpha = tccEncodePlane(picturePart(picture.alpha, n), before(&TccPlanes::alpha));
    return record;
}

// Colours are cut to the pixel count before packing, so five pixels make three bytes a plane.
// Alpha is not packed and keeps one byte a pixel.
TccRecord tccEncode4(const TccPlanes& samples) {
    const size_t n = samples.pixelCount();
    TccRecord record;
    record.flags = kTccFlag4Bit;
    record.width = samples.width;
    record.height = samples.height;
    record.red = tccEncodePlane(tccPack4(picturePart(samples.red, n)));
    record.green = tccEncodePlane(tccPack4(picturePart(samples.green, n)));
    record.blue = tccEncodePlane(tccPack4(picturePart(samples.blue, n)));
    if (!samples.alpha.empty()) record.alpha = tccEncodePlane(picturePart(samples.alpha, n));
    return record;
}

// Nothing separates the records; the sizes in each header are what tells where the next one
// starts.
std::vector<uint8_t> a16File(std::span<const TccRecord> records) {
    std::vector<uint8_t> file;
    for (const TccRecord& r : records) {
        const std::vector<uint8_t> bytes = r.bytes();
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

}  // namespace qzt::test
