// A scripted video frame source for video-picture and animation-layer tests:
// the pixels of each frame count up from a start value, one more per pixel,
// and every frame starts 1000 above the one before.
#pragma once

#include "data/data_paths.h"
#include "data/file_system.h"
#include "media/video_decoder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qzt::test {

constexpr int64_t kVideoSecond = 10000000;  // 100 ns units

struct FakeVideo : VideoDecoder {
    struct Log {
        std::vector<int64_t> seeks;
        int nextCalls = 0;
    };
    FakeVideo(int w, int h, int64_t start, int64_t length, Log* log)
        : w(w), h(h), start(start), length(length), log(log) {}

    int width() const override { return w; }
    int height() const override { return h; }
    int64_t startTime() const override { return start; }
    int64_t duration() const override { return length; }
    void seek(int64_t time) override { log->seeks.push_back(time); }
    int next(std::vector<uint16_t>& frame) override {
        ++log->nextCalls;
        if (framesLeft == 0) return kVideoEnd;
        if (failing) return kVideoError;
        --framesLeft;
        frame.resize(size_t(w) * size_t(h));
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(value + i);
        value = static_cast<uint16_t>(value + 1000);
        return kVideoFrame;
    }

    int w, h;
    int64_t start, length;
    Log* log;
    int framesLeft = 1000;
    bool failing = false;
    uint16_t value = 1;
};

// A factory for EngineGlobals::openVideo that hands out one FakeVideo of the
// given size and length per call and notes the paths it was asked for. A
// film named in `frames` (by file name, any case) has that many frames, each
// a tenth of a second, as the engine numbers them.
struct FakeVideoFactory {
    int width = 4, height = 3;
    int64_t length = 10 * kVideoSecond;
    std::map<std::string, int> frames;
    FakeVideo::Log log;
    FakeVideo* last = nullptr;
    std::vector<std::string> paths;

    std::function<std::unique_ptr<VideoDecoder>(const FoundFile&, std::string*)> hook() {
        return [this](const FoundFile& found, std::string*) -> std::unique_ptr<VideoDecoder> {
            paths.push_back(found.path);
            auto video = std::make_unique<FakeVideo>(width, height, 0, length, &log);
            const std::string name = found.path.substr(found.path.find_last_of("/\\") + 1);
            for (const auto& [file, count] : frames)
                if (equalsNoCase(file, name)) {
                    video->length = int64_t(count) * (kVideoSecond / 10);
                    video->framesLeft = count;
                }
            last = video.get();
            return video;
        };
    }
};

}  // namespace qzt::test
