// The one VideoDecoder: FFmpeg demuxes the AVI bytes through our own I/O
// callbacks and decodes with the codec's own decoder; each call of next
// returns the frame due at its clock, so late frames are skipped and early
// ones wait while the previous frame is shown again. FFmpeg's libraries are
// loaded when the first video opens: linked, they and the hundred-odd
// libraries they bring would hold up every start.
#include "media/ffmpeg_video.h"

#include "media/surface565.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace qzt {

namespace {

constexpr int kIoBufferSize = 65536;
constexpr AVRational kHundredNanoseconds = {1, 10000000};

// A layer shows at most the 640 x 480 screen; twice that in each direction
// leaves room for odd videos, and a header may not make the source allocate
// more before a single frame has decoded.
constexpr int kMaxVideoWidth = 1280;
constexpr int kMaxVideoHeight = 960;

void setError(std::string* error, const char* text) {
    if (error) *error = text;
}

// The libraries by the names their headers were built for, so that the
// calls below keep the types and layouts they were compiled against.
enum FfmpegLibrary { kAvUtil, kSwScale, kAvCodec, kAvFormat, kFfmpegLibraries };
constexpr const char* kFfmpegLibraryNames[kFfmpegLibraries] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

#define QZT_FFMPEG_CALLS(X)                                                                                      \
    X(kAvUtil, av_malloc) X(kAvUtil, av_free) X(kAvUtil, av_freep) X(kAvUtil, av_rescale_q)                     \
    X(kAvUtil, av_rescale_q_rnd) X(kAvUtil, av_frame_alloc) X(kAvUtil, av_frame_get_buffer)                     \
    X(kAvUtil, av_frame_unref) X(kAvUtil, av_frame_free) X(kAvUtil, av_image_copy_plane)                        \
    X(kSwScale, sws_getCachedContext) X(kSwScale, sws_scale) X(kSwScale, sws_freeContext)                        \
    X(kAvCodec, avcodec_find_decoder) X(kAvCodec, avcodec_alloc_context3) X(kAvCodec, avcodec_free_context)      \
    X(kAvCodec, avcodec_parameters_to_context) X(kAvCodec, avcodec_open2) X(kAvCodec, avcodec_flush_buffers)     \
    X(kAvCodec, avcodec_send_packet) X(kAvCodec, avcodec_receive_frame) X(kAvCodec, av_packet_alloc)             \
    X(kAvCodec, av_packet_unref) X(kAvCodec, av_packet_free)                                                     \
    X(kAvFormat, avio_alloc_context) X(kAvFormat, avio_context_free) X(kAvFormat, avformat_alloc_context)        \
    X(kAvFormat, av_find_input_format) X(kAvFormat, avformat_open_input) X(kAvFormat, avformat_close_input)      \
    X(kAvFormat, avformat_find_stream_info) X(kAvFormat, av_find_best_stream) X(kAvFormat, av_seek_frame)        \
    X(kAvFormat, av_read_frame)

struct FfmpegCalls {
#define QZT_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    QZT_FFMPEG_CALLS(QZT_FFMPEG_POINTER)
#undef QZT_FFMPEG_POINTER
};

// Loaded once for the whole process and never unloaded, as linking would
// have it; null with the German reason when a library or a call is missing.
const FfmpegCalls* loadFfmpeg(std::string* error) {
    struct Loaded {
        FfmpegCalls calls;
        bool ok = false;
        std::string reason;
    };
    static const Loaded loaded = [] {
        Loaded result;
        void* handles[kFfmpegLibraries] = {};
        for (int i = 0; i < kFfmpegLibraries; ++i) {
            handles[i] = openFfmpegLibrary(kFfmpegLibraryNames[i], &result.reason);
            if (!handles[i]) return result;
        }
#define QZT_FFMPEG_LOOKUP(library, name)                                                                         \
    result.calls.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name));                      \
    if (!result.calls.name) {                                                                                    \
        result.reason = std::string("FFmpeg-Funktion " #name " fehlt in ") + kFfmpegLibraryNames[library];        \
        return result;                                                                                           \
    }
        QZT_FFMPEG_CALLS(QZT_FFMPEG_LOOKUP)
#undef QZT_FFMPEG_LOOKUP
        result.ok = true;
        return result;
    }();
    if (loaded.ok) return &loaded.calls;
    if (error) *error = loaded.reason;
    return nullptr;
}

bool tooLarge(const AVCodecParameters& parameters, std::string* error) {
    if (parameters.codec_type != AVMEDIA_TYPE_VIDEO) return false;
    if (parameters.width <= kMaxVideoWidth && parameters.height <= kMaxVideoHeight) return false;
    if (error) {
        char text[96];
        std::snprintf(text, sizeof text, "Videobild %dx%d größer als %dx%d", parameters.width, parameters.height,
                      kMaxVideoWidth, kMaxVideoHeight);
        *error = text;
    }
    return true;
}

class FfmpegVideo final : public VideoDecoder {
public:
    explicit FfmpegVideo(const FfmpegCalls& calls) : ff(calls) {}
    FfmpegVideo(const FfmpegVideo&) = delete;
    FfmpegVideo& operator=(const FfmpegVideo&) = delete;
    ~FfmpegVideo() override;

    bool open(std::vector<uint8_t> fileBytes, std::string* error);

    int width() const override { return width_; }
    int height() const override { return height_; }
    int64_t startTime() const override { return 0; }
    int64_t duration() const override { return duration_; }
    void seek(int64_t time) override;
    int next(std::vector<uint16_t>& frameOut) override;

    static int readCb(void* opaque, uint8_t* buffer, int size);
    static int64_t seekCb(void* opaque, int64_t offset, int whence);

private:
    enum class Decoded { Frame, End, Error };
    bool allocRgbFrame();
    Decoded decodeOne();
    void convertInto(std::vector<uint8_t>& rgb);

    const FfmpegCalls& ff;
    std::vector<uint8_t> bytes;
    uint64_t readPos = 0;
    AVIOContext* ioContext = nullptr;
    AVFormatContext* formatContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgbFrame = nullptr;
    AVPacket* packet = nullptr;
    int streamIndex = -1;
    int width_ = 0;
    int height_ = 0;
    AVRational timeBase = {1, 10};
    int64_t duration_ = 0;
    int64_t frameTicks = 1;
    int64_t clock = 0;
    int64_t backPts = 0;
    bool hasBack = false;
    bool hasFront = false;
    bool readEnded = false;
    bool flushed = false;
    std::vector<uint8_t> front;
    std::vector<uint8_t> back;
    bool isIndeo5 = false;
    Indeo5Mask mask;
    VideoMasks masks;
};

FfmpegVideo::~FfmpegVideo() {
    ff.sws_freeContext(scaler);
    ff.av_frame_free(&frame);
    ff.av_frame_free(&rgbFrame);
    ff.av_packet_free(&packet);
    ff.avcodec_free_context(&codecContext);
    // A failed avformat_open_input has freed the context already and left null.
    ff.avformat_close_input(&formatContext);
    if (ioContext) {
        // FFmpeg may have replaced the buffer we gave it; free the one it holds.
        ff.av_freep(&ioContext->buffer);
        ff.avio_context_free(&ioContext);
    }
}

int FfmpegVideo::readCb(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<FfmpegVideo*>(opaque);
    const uint64_t left = self->bytes.size() - self->readPos;
    if (left == 0) return AVERROR_EOF;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(std::max(size, 0)), left));
    std::memcpy(buffer, self->bytes.data() + self->readPos, count);
    self->readPos += count;
    return static_cast<int>(count);
}

int64_t FfmpegVideo::seekCb(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FfmpegVideo*>(opaque);
    const int64_t size = static_cast<int64_t>(self->bytes.size());
    if (whence & AVSEEK_SIZE) return size;
    int64_t base = 0;
    switch (whence & 3) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(self->readPos); break;
    case SEEK_END: base = size; break;
    default: return -1;
    }
    // Both lie within 0..size here, so checking against the bounds first keeps the sum from overflowing.
    if (offset < -base || offset > size - base) return -1;
    self->readPos = static_cast<uint64_t>(base + offset);
    return base + offset;
}

bool FfmpegVideo::open(std::vector<uint8_t> fileBytes, std::string* error) {
    bytes = std::move(fileBytes);
    readPos = 0;

    auto* ioBuffer = static_cast<uint8_t*>(ff.av_malloc(kIoBufferSize));
    if (ioBuffer) ioContext = ff.avio_alloc_context(ioBuffer, kIoBufferSize, 0, this, &FfmpegVideo::readCb, nullptr,
                                                    &FfmpegVideo::seekCb);
    if (!ioContext) {
        ff.av_free(ioBuffer);
        setError(error, "avio_alloc_context");
        return false;
    }

    formatContext = ff.avformat_alloc_context();
    if (!formatContext) {
        setError(error, "kein lesbares AVI");
        return false;
    }
    formatContext->pb = ioContext;
    // The game's films are AVI files: bytes from a damaged CD go to that one
    // demuxer, never through the probe of every format FFmpeg knows.
    const AVInputFormat* avi = ff.av_find_input_format("avi");
    if (!avi || ff.avformat_open_input(&formatContext, nullptr, avi, nullptr) < 0) {
        setError(error, "kein lesbares AVI");
        return false;
    }
    // Reading the stream information decodes frames already.
    for (unsigned i = 0; i < formatContext->nb_streams; ++i)
        if (tooLarge(*formatContext->streams[i]->codecpar, error)) return false;
    if (ff.avformat_find_stream_info(formatContext, nullptr) < 0) {
        setError(error, "keine Stream-Infos");
        return false;
    }
    streamIndex = ff.av_find_best_stream(formatContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0) {
        setError(error, "kein Videostream");
        return false;
    }
    const AVStream* stream = formatContext->streams[streamIndex];
    const AVCodecParameters* parameters = stream->codecpar;
    if (tooLarge(*parameters, error)) return false;
    const AVCodec* codec = ff.avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        setError(error, "Codec fehlt in FFmpeg");
        return false;
    }
    codecContext = ff.avcodec_alloc_context3(codec);
    if (!codecContext || ff.avcodec_parameters_to_context(codecContext, parameters) < 0 ||
        ff.avcodec_open2(codecContext, codec, nullptr) < 0) {
        setError(error, "Codec nicht geöffnet");
        return false;
    }

    isIndeo5 = parameters->codec_id == AV_CODEC_ID_INDEO5;
    width_ = parameters->width;
    height_ = parameters->height;
    timeBase = stream->time_base;
    const int64_t length = stream->duration > 0 ? stream->duration : stream->nb_frames;
    duration_ = ff.av_rescale_q(length, timeBase, kHundredNanoseconds);
    const AVRational rate = stream->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const int64_t ticks = ff.av_rescale_q(1, AVRational{rate.den, rate.num}, timeBase);
        frameTicks = ticks < 2 ? 1 : ticks;
    }

    frame = ff.av_frame_alloc();
    packet = ff.av_packet_alloc();
    if (!frame || !packet || !allocRgbFrame()) {
        setError(error, "Codec nicht geöffnet");
        return false;
    }
    const size_t pictureBytes = size_t(std::max(width_, 0)) * size_t(std::max(height_, 0)) * 3;
    front.assign(pictureBytes, 0);
    back.assign(pictureBytes, 0);
    return true;
}

// FFmpeg's YUV to RGB assembly writes each row in whole groups of 16 pixels,
// past the end of a picture whose rows are exactly its width: a picture laid
// out by FFmpeg itself, rows aligned and padded, takes what it writes.
bool FfmpegVideo::allocRgbFrame() {
    if (width_ <= 0 || height_ <= 0) return true;  // nothing is ever converted
    rgbFrame = ff.av_frame_alloc();
    if (!rgbFrame) return false;
    rgbFrame->format = AV_PIX_FMT_RGB24;
    rgbFrame->width = width_;
    rgbFrame->height = height_;
    return ff.av_frame_get_buffer(rgbFrame, 0) == 0;
}

void FfmpegVideo::seek(int64_t time) {
    // Rounded down: the next frame is the one at or before the time asked for.
    const int64_t target =
        time < 1 ? 0 : ff.av_rescale_q_rnd(time, kHundredNanoseconds, timeBase, AV_ROUND_DOWN);
    ff.av_seek_frame(formatContext, streamIndex, target, AVSEEK_FLAG_BACKWARD);
    ff.avcodec_flush_buffers(codecContext);
    masks.clear();
    hasBack = false;
    hasFront = false;
    readEnded = false;
    flushed = false;
    clock = target;
}

FfmpegVideo::Decoded FfmpegVideo::decodeOne() {
    for (;;) {
        const int received = ff.avcodec_receive_frame(codecContext, frame);
        if (received == 0) return Decoded::Frame;
        if (received == AVERROR_EOF) return Decoded::End;
        if (received != AVERROR(EAGAIN)) return Decoded::Error;

        if (readEnded) {
            if (flushed) return Decoded::End;
            ff.avcodec_send_packet(codecContext, nullptr);
            flushed = true;
            continue;
        }
        if (ff.av_read_frame(formatContext, packet) < 0) {
            readEnded = true;
            continue;
        }
        if (packet->stream_index == streamIndex) {
            if (isIndeo5 && packet->size > 0) {
                keepPacketMask(mask, {packet->data, static_cast<size_t>(packet->size)}, packet->pts, width_, height_,
                               masks);
            }
            // A packet the decoder refuses is dropped; the next one may decode.
            ff.avcodec_send_packet(codecContext, packet);
        }
        ff.av_packet_unref(packet);
    }
}

void FfmpegVideo::convertInto(std::vector<uint8_t>& rgb) {
    // A frame of another size than the stream's would make sws_scale read past it.
    if (frame->width != width_ || frame->height != height_ || !rgbFrame) return;
    scaler = ff.sws_getCachedContext(scaler, width_, height_, static_cast<AVPixelFormat>(frame->format), width_,
                                     height_, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return;
    ff.sws_scale(scaler, frame->data, frame->linesize, 0, height_, rgbFrame->data, rgbFrame->linesize);
    ff.av_image_copy_plane(rgb.data(), width_ * 3, rgbFrame->data[0], rgbFrame->linesize[0], width_ * 3, height_);
}

int FfmpegVideo::next(std::vector<uint16_t>& frameOut) {
    if (ff.av_rescale_q(clock, timeBase, kHundredNanoseconds) >= duration_) return kVideoEnd;
    for (;;) {
        if (hasBack) {
            if (backPts > clock && hasFront) break;  // not yet due: show the previous frame again
            std::swap(front, back);
            hasBack = false;
            hasFront = true;
            if (backPts >= clock) break;
            continue;  // late: decode on
        }
        const Decoded decoded = decodeOne();
        if (decoded == Decoded::End) {
            if (hasFront) break;
            return kVideoEnd;
        }
        if (decoded == Decoded::Error) return kVideoError;
        backPts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : clock;
        convertInto(back);
        ff.av_frame_unref(frame);
        applyFrameMask(masks, backPts, back);
        hasBack = true;
    }
    frameOut.resize(front.size() / 3);
    convertRgb24To565(front, frameOut);
    // Saturating, so that absurd frame rates in a damaged file cannot overflow.
    clock = frameTicks > INT64_MAX - clock ? INT64_MAX : clock + frameTicks;
    return kVideoFrame;
}

}  // namespace

void* openFfmpegLibrary(const char* fileName, std::string* error) {
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    // Read even when no reason is asked for: a message left behind would be
    // taken for the next failure's. The loader says which: missing, of the
    // wrong machine, or short of a library of its own.
    const char* why = dlerror();
    if (error)
        *error = std::string("FFmpeg-Bibliothek ") + fileName + " nicht ladbar: " + (why ? why : "unbekannter Fehler");
    return nullptr;
}

std::unique_ptr<VideoDecoder> openFfmpegVideo(std::vector<uint8_t> bytes, std::string* error) {
    const FfmpegCalls* calls = loadFfmpeg(error);
    if (!calls) return nullptr;
    auto video = std::make_unique<FfmpegVideo>(*calls);
    if (!video->open(std::move(bytes), error)) return nullptr;
    return video;
}

void keepPacketMask(Indeo5Mask& decoder, std::span<const uint8_t> packet, int64_t time, int width, int height,
                    VideoMasks& masks) {
    if (decoder.decode(packet.data(), packet.size(), width, height) != Indeo5Mask::kMask) return;
    if (decoder.width != width || decoder.height != height) return;
    if (decoder.mask.size() != size_t(width) * size_t(height)) return;
    masks.insert_or_assign(time, decoder.mask);
}

void applyFrameMask(VideoMasks& masks, int64_t time, std::span<uint8_t> rgb) {
    if (masks.empty()) return;
    const auto found = masks.find(time);
    if (found != masks.end() && found->second.size() * 3 <= rgb.size()) {
        const std::vector<uint8_t>& mask = found->second;
        for (size_t i = 0; i < mask.size(); ++i) {
            if (mask[i] == 0) {
                rgb[3 * i] = 0;
                rgb[3 * i + 1] = 0;
                rgb[3 * i + 2] = 0;
            }
        }
    }
    masks.erase(masks.begin(), masks.upper_bound(time));
}

namespace {

void convertScalar(const uint8_t* in, uint16_t* out, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, in += 3) out[i] = rgb565(in[0], in[1], in[2]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QZT_RGB565_SSSE3 1

// Sixteen pixels a step: byte shuffles gather each channel out of the three
// 16-byte words, then the high and low bytes of the 565 values are built in
// 8-bit lanes; a scalar loop cannot keep up with copying the frame.
__attribute__((target("ssse3"))) void convertSsse3(const uint8_t* in, uint16_t* out, size_t pixels) {
    const __m128i red0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i red1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i red2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    const __m128i green0 = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i green1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
    const __m128i green2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
    const __m128i blue0 = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i blue1 = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i blue2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    const __m128i top5 = _mm_set1_epi8(static_cast<char>(0xF8));
    const __m128i low3 = _mm_set1_epi8(0x07);
    const __m128i top3 = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i low5 = _mm_set1_epi8(0x1F);
    size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const uint8_t* p = in + 3 * i;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i r = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, red0), _mm_shuffle_epi8(b, red1)),
                                       _mm_shuffle_epi8(c, red2));
        const __m128i g = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, green0), _mm_shuffle_epi8(b, green1)),
                                       _mm_shuffle_epi8(c, green2));
        const __m128i bl = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, blue0), _mm_shuffle_epi8(b, blue1)),
                                        _mm_shuffle_epi8(c, blue2));
        // The 16-bit shifts spill bits into the neighbouring byte; the masks drop them.
        const __m128i high = _mm_or_si128(_mm_and_si128(r, top5), _mm_and_si128(_mm_srli_epi16(g, 5), low3));
        const __m128i low =
            _mm_or_si128(_mm_and_si128(_mm_slli_epi16(g, 3), top3), _mm_and_si128(_mm_srli_epi16(bl, 3), low5));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(low, high));
    }
    convertScalar(in + 3 * i, out + i, pixels - i);
}
#endif

}  // namespace

void convertRgb24To565(std::span<const uint8_t> rgb, std::span<uint16_t> out) {
    const size_t pixels = std::min(rgb.size() / 3, out.size());
#ifdef QZT_RGB565_SSSE3
    if (__builtin_cpu_supports("ssse3")) {
        convertSsse3(rgb.data(), out.data(), pixels);
        return;
    }
#endif
    convertScalar(rgb.data(), out.data(), pixels);
}

}  // namespace qzt
