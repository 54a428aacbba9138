// The video source over a damaged AVI: FFmpeg's demuxer reads the headers,
// the source refuses sizes a layer cannot show, and what opens plays a few
// frames and seeks.
#include "fuzz_support.h"

#include "kit/avi_writer.h"
#include "media/ffmpeg_video.h"

extern "C" {
#include <libavutil/log.h>
}

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using qzt::test::makeAvi;
    seeds.add("raw", makeAvi({.width = 16, .height = 12, .frames = 3}));
    seeds.add("mjpeg", makeAvi({.codec = "mjpeg", .width = 16, .height = 16, .frames = 2}));
    seeds.add("with-audio", makeAvi({.width = 8, .height = 8, .frames = 2, .withAudio = true}));
    std::vector<uint8_t> huge = makeAvi({.width = 8, .height = 8, .frames = 1});
    qzt::test::setAviFrameSize(huge, 16000, 16000);
    seeds.add("huge", huge);
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<qzt::VideoDecoder> video = qzt::openFfmpegVideo(std::vector<uint8_t>(data, data + size), nullptr);
    if (!video) return 0;
    if (video->width() > 1280 || video->height() > 960) __builtin_trap();
    std::vector<uint16_t> frame;
    for (int i = 0; i < 4 && video->next(frame) == qzt::kVideoFrame; ++i)
        if (frame.size() != size_t(video->width()) * size_t(video->height())) __builtin_trap();
    video->seek(0);
    video->next(frame);
    return 0;
}
