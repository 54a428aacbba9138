// The video picture of an animation layer: numbers a VideoDecoder's frames in
// tenths of a second and copies each decoded frame into a layer picture or
// straight into the screen.
#pragma once

#include "media/surface565.h"
#include "media/video_decoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qzt {

class AviImage {
public:
    // Where frames are copied; width is also the row stride.
    struct Target {
        const void* owner = nullptr;  // identity of the destination
        int width = 0;
        int height = 0;
        uint16_t* pixels = nullptr;
    };

    bool load(std::unique_ptr<VideoDecoder> source);
    bool draw(const Target& target, const Rect& rect);
    void createSample(const Target& target, const Rect& rect);
    void endSample();
    bool next();
    bool seek(int n);
    bool rewind();

    std::unique_ptr<VideoDecoder> decoder;
    int width = 0;
    int height = 0;  // a 640 x 180 video reports 360
    int first = 0;
    int last = 0;
    int current = 0;
    bool loaded = false;
    bool hasSample = false;
    bool active = false;
    Target sampleTarget;
    Rect sampleRect;
    std::vector<uint16_t> frame;

private:
    void forgetSample();
};

}  // namespace qzt
