// The frame source behind a video picture: the host's factory makes one per
// AVI file and the animation layer pulls RGB565 frames from it.
#pragma once

#include <cstdint>
#include <vector>

namespace qzt {

// Results of VideoDecoder::next.
constexpr int kVideoFrame = 0;
constexpr int kVideoEnd = 1;
constexpr int kVideoError = 2;

// Times are in 100 ns units.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int64_t startTime() const = 0;
    virtual int64_t duration() const = 0;
    // The next `next` starts at the frame at or before that time.
    virtual void seek(int64_t time) = 0;
    // kVideoFrame leaves width x height RGB565 pixels in frame, top row first.
    virtual int next(std::vector<uint16_t>& frame) = 0;
};

}  // namespace qzt
