// Video speed: frames per second of the FFmpeg source on 640x480 AVI files,
// with decoding, the conversion to RGB24 and the RGB565 loop shown apart,
// and the time of one 640x480 transparency-mask packet.
#include "media/ffmpeg_video.h"
#include "media/indeo5_mask.h"

#include "kit/avi_writer.h"
#include "kit/indeo5_packet_writer.h"
#include "kit/temp_dir.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>

namespace {

using qzt::test::AviOptions;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// 640 * 480 * 3 = 921,600 bytes, rows packed without padding.
constexpr size_t kRgbBytes = size_t(kWidth) * kHeight * 3;

// Makes the 100-frame file on the first request for a codec and keeps it, so later benchmarks of
// that codec reuse it. An empty entry means not made yet. The returned reference stays valid when
// other codecs are added, since a std::map does not move its elements.
const std::vector<uint8_t>& aviOf(const std::string& codec) {
    static std::map<std::string, std::vector<uint8_t>> made;
    auto& bytes = made[codec];
    if (bytes.empty()) {
        bytes = qzt::test::makeAvi(
            {.codec = codec, .width = kWidth, .height = kHeight, .fps = 25, .frames = 100, .testCard = true});
    }
    return bytes;
}

// Call it after the loop: it takes one iteration as one frame, and kIsRate makes the library
// divide the count by the measured time.
void framesPerSecond(benchmark::State& state) {
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole of FfmpegVideo::next: read, decode, convert, RGB565.
void BM_FfmpegVideoNext(benchmark::State& state, const std::string& codec) {
    auto video = qzt::openFfmpegVideo(aviOf(codec), nullptr);
    if (!video) {
        state.SkipWithError("cannot open the video");
        return;
    }
    std::vector<uint16_t> frame;
    for (auto _ : state) {
        // The file has 100 frames, far fewer than a run may need. When next gives no frame, the
        // video goes back to the start and the first frame is taken instead, so the iteration
        // still yields a picture. That seek is part of the measured time.
        if (video->next(frame) != qzt::kVideoFrame) {
            video->seek(0);
            video->next(frame);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    framesPerSecond(state);
}
BENCHMARK_CAPTURE(BM_FfmpegVideoNext, mpeg4, std::string("mpeg4"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FfmpegVideoNext, mjpeg, std::string("mjpeg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FfmpegVideoNext, rawvideo, std::string("rawvideo"))->Unit(benchmark::kMillisecond);

// FFmpeg on its own over the same file: demuxing and decoding only.
struct Demuxer {
    // avformat_open_input is given a path here, so the bytes in memory are first written to a file
    // in the temp dir. The decoder is then set up from the stream's own codec parameters, not from
    // the codec name.
    explicit Demuxer(const std::string& codec) {
        path = dir.write("video.avi", aviOf(codec));
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return;
        avformat_find_stream_info(format, nullptr);
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        context = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        avcodec_open2(context, decoder, nullptr);
    }
    // Runs before the members are destroyed, so the input file is closed while its temp dir still
    // exists.
    ~Demuxer() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    // Leaves the next picture in frame, starting over at the end of the file. The decoder is asked
    // for a picture before it is fed, because one packet need not give exactly one picture: it may
    // need several packets first, or have more pictures waiting.
    bool decodeNext() {
        for (;;) {
            if (avcodec_receive_frame(context, frame) == 0) return true;
            if (av_read_frame(format, packet) < 0) {
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                // After the jump back the decoder must forget its old reference pictures and its
                // end state, or the first packets would be decoded against the file's last frames.
                avcodec_flush_buffers(context);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(context, packet);
            // av_read_frame hands out a new reference each time, so every packet is released here,
            // also those of other streams.
            av_packet_unref(packet);
        }
    }
    qzt::test::TempDir dir;
    std::filesystem::path path;
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int stream = -1;
};

void BM_DecodeOnly(benchmark::State& state, const std::string& codec) {
    Demuxer demuxer(codec);
    for (auto _ : state) benchmark::DoNotOptimize(demuxer.decodeNext());
    framesPerSecond(state);
}
BENCHMARK_CAPTURE(BM_DecodeOnly, mpeg4, std::string("mpeg4"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeOnly, mjpeg, std::string("mjpeg"))->Unit(benchmark::kMillisecond);

// The point-sampled conversion of one decoded frame to RGB24.
void BM_ConvertToRgb24(benchmark::State& state, const std::string& codec) {
    Demuxer demuxer(codec);
    // One picture is decoded outside the timing. The pointer f stays good for the whole loop
    // because decodeNext is not called again.
    demuxer.decodeNext();
    const AVFrame* f = demuxer.frame;
    // Source and target sizes are equal, so the scaler only changes the pixel format, with no
    // filtering between pixels.
    SwsContext* scaler = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                        f->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgb(kRgbBytes);
    // RGB24 is packed, so just the first plane is used and the other pointers stay null. Its
    // stride is 640 * 3 = 1,920 bytes.
    uint8_t* planes[4] = {rgb.data()};
    int strides[4] = {kWidth * 3};
    for (auto _ : state) {
        sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, strides);
        benchmark::DoNotOptimize(rgb.data());
    }
    sws_freeContext(scaler);
    framesPerSecond(state);
}
BENCHMARK_CAPTURE(BM_ConvertToRgb24, mpeg4, std::string("mpeg4"));
BENCHMARK_CAPTURE(BM_ConvertToRgb24, mjpeg, std::string("mjpeg"));

// The RGB565 loop, against a plain copy of the same RGB24 frame.
void BM_Rgb24To565(benchmark::State& state) {
    std::vector<uint8_t> rgb(kRgbBytes);
    // A repeating pattern, kept to the low byte: index 36 gives 252, index 37 gives 259 - 256 = 3.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> copy(kRgbBytes);
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);

    using Clock = std::chrono::steady_clock;
    // The yardstick is measured before the benchmark loop, as the mean of 2,000 copies, so its
    // time does not count towards the frame rate.
    constexpr int kCopies = 2000;
    const auto copyStart = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(copy.data(), rgb.data(), kRgbBytes);
        benchmark::ClobberMemory();
    }
    const double copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count() / kCopies;

    const auto start = Clock::now();
    for (auto _ : state) {
        qzt::convertRgb24To565(rgb, out);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    framesPerSecond(state);
    state.counters["memcpy frames/s"] = 1.0 / copySeconds;
    // Time of a copy over time of a conversion: 1 means as fast as memcpy, and a conversion taking
    // four times as long gives 0.25.
    state.counters["ratio to memcpy"] = copySeconds / seconds;
}
BENCHMARK(BM_Rgb24To565);

// One 640x480 mask packet: a figure coded as row differences.
void BM_MaskPacket(benchmark::State& state, bool newDescriptor) {
    std::vector<uint8_t> mask(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // An ellipse around (320, 250) with half axes of 140 and 200. The comparison is
            // strict, so it covers x from 181 to 459 and y from 51 to 449. Each mask byte becomes
            // 0 or 1.
            const double dx = (x - 320) / 140.0, dy = (y - 250) / 200.0;
            mask[size_t(y) * kWidth + x] = dx * dx + dy * dy < 1.0 || (y > 60 && y < 90 && x > 300 && x < 340);
        }
    const std::vector<uint8_t> descriptor = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const auto runs = qzt::test::indeo5RunsOf(mask, kWidth, kHeight, true);

    qzt::test::Indeo5Packet intra;
    intra.plane.xorRows = true;
    intra.plane.descriptor = descriptor;
    intra.plane.firstValue = runs.first;
    intra.plane.symbols = runs.symbols;
    // A copy of the first packet with the same runs, so both describe the same figure; the frame
    // type and, below, the descriptor are what can differ.
    qzt::test::Indeo5Packet inter = intra;
    inter.frameType = 1;
    // For the same_descriptor case the packet's own descriptor is emptied and the same nine values
    // go to the writer as codeDescriptor. In the other case the copied descriptor stays in the
    // packet.
    if (!newDescriptor) {
        inter.plane.descriptor.clear();
        inter.plane.codeDescriptor = descriptor;
    }
    const auto first = qzt::test::indeo5Packet(intra);
    const auto packet = qzt::test::indeo5Packet(inter);

    qzt::Indeo5Mask decoder;
    // The first packet is decoded once, outside the timing, so that the decoder already has its
    // state when the measured packet arrives. The loop then repeats that one packet.
    decoder.decode(first.data(), first.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A result other than kMask ends the benchmark at once, so no time is reported for a
        // packet that was not decoded into a mask.
        if (decoder.decode(packet.data(), packet.size()) != qzt::Indeo5Mask::kMask) {
            state.SkipWithError("the packet gives no mask");
            return;
        }
        benchmark::DoNotOptimize(decoder.mask.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Half a second for 1,000 packets, for example, gives 500.
    state.counters["us/packet"] = seconds * 1e6 / double(state.iterations());
    state.counters["packet bytes"] = double(packet.size());
}
BENCHMARK_CAPTURE(BM_MaskPacket, new_descriptor, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MaskPacket, same_descriptor, false)->Unit(benchmark::kMicrosecond);

}  // namespace
