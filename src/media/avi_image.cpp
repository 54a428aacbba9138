// Video pictures: the frame numbering and the sample (target and rectangle)
// that the frames of a playing video are copied into.
#include "media/avi_image.h"

#include <algorithm>
#include <cstring>

namespace qzt {

namespace {

// A frame number is a tenth of a second of video time in 100 ns units.
constexpr int64_t kTicksPerFrameNumber = 1000000;

}  // namespace

bool AviImage::load(std::unique_ptr<VideoDecoder> source) {
    if (!source) return false;
    decoder = std::move(source);
    first = static_cast<int>(decoder->startTime() / kTicksPerFrameNumber);
    current = first;
    last = static_cast<int>(decoder->duration() / kTicksPerFrameNumber);
    width = decoder->width();
    height = decoder->height();
    // The game's half-height films fill the 360-row room; they are drawn
    // unscaled into its top half.
    if (width == 640 && height == 180) height = 360;
    loaded = true;
    active = true;
    return true;
}

void AviImage::createSample(const Target& target, const Rect& rect) {
    sampleTarget = target;
    sampleRect = rect;
    hasSample = true;
}

void AviImage::forgetSample() {
    hasSample = false;
    sampleTarget = Target{};
}

void AviImage::endSample() {
    if (loaded) forgetSample();
    active = false;
}

bool AviImage::draw(const Target& target, const Rect& rect) {
    ++current;
    if (!loaded) return false;
    if (!hasSample) {
        if (!active) return true;
        createSample(target, rect);
    } else if (rect != sampleRect) {
        if (target.owner != sampleTarget.owner) {
            createSample(target, rect);
        } else {
            sampleRect = rect;
        }
    }

    const int result = decoder->next(frame);
    if (result == kVideoError) return false;
    if (result == kVideoEnd) {
        current = last + 1;
        return true;
    }

    const int64_t frameWidth = decoder->width();
    const int64_t frameHeight = decoder->height();
    const int64_t rows = std::min<int64_t>(int64_t(sampleRect.bottom) - sampleRect.top, frameHeight);
    const int64_t columns = std::min<int64_t>(int64_t(sampleRect.right) - sampleRect.left, frameWidth);
    if (rows <= 0 || columns <= 0) return true;
    if (uint64_t(frame.size()) < uint64_t(rows - 1) * uint64_t(frameWidth) + uint64_t(columns)) return false;
    const Target& out = sampleTarget;
    if (!out.pixels) return true;
    // Only the part of each row inside the target is copied, on either side.
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(sampleRect.left));
    const int64_t endColumn = std::min<int64_t>(columns, int64_t(out.width) - sampleRect.left);
    if (firstColumn >= endColumn) return true;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = sampleRect.top + i;
        if (y < 0 || y >= out.height) continue;
        const uint16_t* from = frame.data() + i * frameWidth + firstColumn;
        uint16_t* to = out.pixels + y * out.width + sampleRect.left + firstColumn;
        std::memcpy(to, from, size_t(endColumn - firstColumn) * sizeof(uint16_t));
    }
    return true;
}

bool AviImage::next() {
    if (current < last) {
        active = true;
        return true;
    }
    if (hasSample) {
        forgetSample();
        active = false;
    }
    return false;
}

bool AviImage::seek(int n) {
    active = true;
    if (n != current) {
        if (n <= last) current = n;
        if (decoder) decoder->seek(int64_t(current) * kTicksPerFrameNumber);
    }
    return true;
}

bool AviImage::rewind() {
    current = first;
    if (decoder) decoder->seek(0);
    active = true;
    if (current < last) return true;
    if (hasSample) {
        forgetSample();
        active = false;
        return false;
    }
    return true;
}

}  // namespace qzt
