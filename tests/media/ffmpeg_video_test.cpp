// The FFmpeg video source on AVI files made by the ffmpeg command, and the
// mask steps it runs for Indeo 5 packets and frames.
#include "media/ffmpeg_video.h"

#include "media/surface565.h"

#include "kit/avi_writer.h"
#include "kit/indeo5_packet_writer.h"
#include "kit/temp_dir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace qzt::ffmpeg_video_test {
namespace {

using test::AviOptions;
using test::makeAvi;
using test::numberedColour;

constexpr int64_t kSecond = 10000000;  // in 100 ns units

// A failure is only recorded here, as the fatal ASSERT macros need a function returning void; the
// caller has to check for null before using the result.
std::unique_ptr<VideoDecoder> open(const AviOptions& options) {
    std::string error;
    auto video = openFfmpegVideo(makeAvi(options), &error);
    EXPECT_NE(video, nullptr) << error;
    return video;
}

uint16_t expected565(int n, int x, int y) {
    const auto c = numberedColour(n, x, y);
    return qzt::rgb565(c.r, c.g, c.b);
}

// The frame number a numbered frame shows, read from its red channel.
int frameNumberOf(const std::vector<uint16_t>& frame, int width, int height) {
    const uint16_t centre = frame.at(size_t(height / 2) * width + width / 2);
    // Adding 1 before halving absorbs a red value that a lossy codec left one step too low: for
    // frame 3 both 6 and 5 come out as 3, while 7 would read as 4. Red has to fit in eight bits,
    // so the numbering works up to frame 15, whose red is 240.
    return ((centre >> 11) + 1) / 2;  // red is 16 n, 2 n in five bits
}

// Plays on from the current position. The limit keeps a source that never ends from hanging the
// test; a failure in place of the end is recorded, and the frames seen so far still come back.
std::vector<int> playAll(VideoDecoder& video, int limit = 400) {
    std::vector<int> shown;
    std::vector<uint16_t> frame;
    for (int i = 0; i < limit; ++i) {
        const int result = video.next(frame);
        if (result != kVideoFrame) {
            EXPECT_EQ(result, kVideoEnd);
            break;
        }
        shown.push_back(frameNumberOf(frame, video.width(), video.height()));
    }
    return shown;
}

std::vector<int> counting(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST(FfmpegVideo, OpenFailuresNameTheStep) {
    std::vector<uint8_t> garbage(4096);
    std::mt19937 random(1);
    for (auto& b : garbage) b = static_cast<uint8_t>(random());
    auto unknownCodec = makeAvi({.codec = "mpeg4", .frames = 3});
    // Every occurrence is replaced, since an AVI can name its codec in more than one header field,
    // and one left over could still lead FFmpeg to a decoder.
    for (size_t at = 0; at + 4 <= unknownCodec.size(); ++at)
        if (std::equal(unknownCodec.begin() + at, unknownCodec.begin() + at + 4, "FMP4"))
            std::copy_n("QZTX", 4, unknownCodec.begin() + at);
    const std::vector<uint8_t> small = makeAvi({.frames = 2});
    // Writes another size into a copy of the small file, so the limit is tested without making a
    // huge picture. Each side is limited on its own: 1281 x 48 is refused although it has few
    // pixels.
    auto resized = [&small](int width, int height) {
        std::vector<uint8_t> avi = small;
        test::setAviFrameSize(avi, width, height);
        return avi;
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "kein lesbares AVI"},
        {"garbage", garbage, "kein lesbares AVI"},
        {"audio only", makeAvi({.audioOnly = true}), "kein Videostream"},
        {"unknown codec", unknownCodec, "Codec fehlt in FFmpeg"},
        {"16000 x 16000", resized(16000, 16000), "Videobild 16000x16000 größer als 1280x960"},
        {"one column too wide", resized(1281, 48), "Videobild 1281x48 größer als 1280x960"},
        {"one row too high", resized(64, 961), "Videobild 64x961 größer als 1280x960"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(openFfmpegVideo(c.bytes, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(openFfmpegVideo(c.bytes, nullptr), nullptr) << c.name;
    }
}

// A library that cannot be loaded is named by its file with the loader's own
// message, which tells a missing file from one that is no library; asked
// without a reason, the message is taken all the same.
TEST(FfmpegVideo, ALibraryThatCannotBeLoadedIsNamedWithTheLoadersReason) {
    test::TempDir dir;
    const std::string notALibrary = (dir / "libavutil.so.99").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(notALibrary) << std::string(1024, 'x');
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {"libavnirgends.so.99", "libavnirgends.so.99: cannot open shared object file"},
        {notALibrary, "invalid ELF header"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(qzt::openFfmpegLibrary(c.file.c_str(), &error), nullptr) << c.file;
        // rfind with position 0 matches only at the start, so the message has to begin with this
        // text.
        EXPECT_EQ(error.rfind("FFmpeg-Bibliothek " + c.file + " nicht ladbar: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(qzt::openFfmpegLibrary(c.file.c_str(), nullptr), nullptr) << c.file;
        // dlerror hands out a pending message once and then returns null, so one left unread here
        // could turn up after a later, unrelated load.
        EXPECT_EQ(dlerror(), nullptr) << "the loader's message is read without a reason asked for too";
    }
}

TEST(FfmpegVideo, ReturnsEachFrameOnceThenTheEnd) {
    struct Case {
        AviOptions options;
        bool exact;
    };
    // Only raw video can be compared pixel for pixel; the other two codecs lose detail, so for
    // them the frame number read from the centre has to do.
    const Case cases[] = {
        {{.codec = "rawvideo"}, true},
        {{.codec = "rawvideo", .withAudio = true}, true},
        {{.codec = "mjpeg"}, false},
        {{.codec = "mpeg4"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.codec + (c.options.withAudio ? " with audio" : ""));
        auto video = open(c.options);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->width(), 64);
        EXPECT_EQ(video->height(), 48);
        EXPECT_EQ(video->startTime(), 0);
        EXPECT_EQ(video->duration(), 10 * kSecond / 25);
        std::vector<uint16_t> frame;
        for (int n = 0; n < 10; ++n) {
            ASSERT_EQ(video->next(frame), kVideoFrame) << "frame " << n;
            ASSERT_EQ(frame.size(), 64u * 48u);
            EXPECT_EQ(frameNumberOf(frame, 64, 48), n);
            if (!c.exact) continue;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_EQ(frame[size_t(y) * 64 + x], expected565(n, x, y))
                        << "frame " << n << " at " << x << "," << y;
        }
        EXPECT_EQ(video->next(frame), kVideoEnd);
        // The end is a lasting state: asking again gives neither an error nor the first frame.
        EXPECT_EQ(video->next(frame), kVideoEnd);
    }
}

TEST(FfmpegVideo, ShowsThePreviousFrameWhileTheNextLiesAhead) {
    // Frames 3 to 9 are stored four frame times late: the gap shows frame 2.
    auto video = open({.frames = 10, .timing = "if(gte(N,3),N+4,N)"});
    ASSERT_NE(video, nullptr);
    // One entry per frame time: frame 2 stands at its own time 2 and again at times 3 to 6, until
    // frame 3 comes at 3 + 4 = 7. That makes 14 pictures from 10 stored frames.
    std::vector<int> expected = {0, 1, 2, 2, 2, 2, 2};
    for (int n = 3; n <= 9; ++n) expected.push_back(n);
    EXPECT_EQ(playAll(*video), expected);
}

TEST(FfmpegVideo, SeekSkipsLateFramesUpToTheTarget) {
    // With key frames 10 apart, the mpeg4 film reaches frame 7 by decoding from frame 0, and frame
    // 13 from frame 10; the frames decoded on the way must not be shown. In the other two films
    // each frame stands by itself.
    const AviOptions videos[] = {
        {.codec = "mpeg4", .frames = 16, .keyFrameInterval = 10},
        {.codec = "mjpeg", .frames = 16},
        {.codec = "rawvideo", .frames = 16},
    };
    const int64_t frameTime = kSecond / 25;
    for (const AviOptions& options : videos) {
        SCOPED_TRACE(options.codec);
        auto video = open(options);
        ASSERT_NE(video, nullptr);
        std::vector<uint16_t> frame;
        ASSERT_EQ(video->next(frame), kVideoFrame);
        video->seek(7 * frameTime);
        EXPECT_EQ(playAll(*video), counting(7, 15));
        // The target is 5400000, half way between frame 13 at 5200000 and frame 14 at 5600000. The
        // film has just played to its end, so the seek also has to leave that state.
        video->seek(13 * frameTime + frameTime / 2);  // between frames: the one before
        EXPECT_EQ(playAll(*video), counting(13, 15));
        video->seek(-5);
        EXPECT_EQ(playAll(*video), counting(0, 15));
    }
}

TEST(FfmpegVideo, FrameOfAnotherSizeIsNotConverted) {
    // A JPEG frame whose header says 32 rows in a 48-row stream. The sanitizer
    // cannot see FFmpeg's assembly read past such a frame, so the picture tells.
    auto bytes = makeAvi({.codec = "mjpeg", .frames = 6});
    // The start of a JPEG frame header: marker, length 17, 8 bits a sample, then height 48 and
    // width 64 in two bytes each, high byte first. Offset 6 is therefore the low byte of the
    // height.
    const uint8_t sof[] = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 48, 0x00, 64};
    int seen = 0;
    for (size_t at = 0; at + sizeof sof <= bytes.size(); ++at) {
        if (!std::equal(sof, sof + sizeof sof, bytes.begin() + static_cast<std::ptrdiff_t>(at))) continue;
        // The fourth match is frame 3, counted from 0. Counting goes on for the check below: if
        // the pattern matched too rarely, the file might be unchanged and the test would prove
        // nothing.
        if (seen++ == 3) bytes[at + 6] = 32;
    }
    ASSERT_GE(seen, 6);
    std::string error;
    auto video = openFfmpegVideo(bytes, &error);
    ASSERT_NE(video, nullptr) << error;
    const auto shown = playAll(*video);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[2], 2);
    EXPECT_LT(shown[3], 3) << "an older picture stands in for the one not converted";
    EXPECT_EQ(shown[4], 4);
    EXPECT_EQ(shown[5], 5);
}

TEST(FfmpegVideo, NarrowYuvPicturesConvertWithoutHarm) {
    // FFmpeg's YUV to RGB assembly writes whole groups of pixels a row; past a
    // picture of another width the sanitizer cannot see it, the heap notices.
    const AviOptions cases[] = {
        {.codec = "mjpeg", .width = 1, .height = 16, .frames = 3},
        {.codec = "mjpeg", .width = 2, .height = 2, .frames = 3},
        {.codec = "mjpeg", .width = 17, .height = 9, .frames = 3},
        {.codec = "mpeg4", .width = 34, .height = 6, .frames = 3},
    };
    for (const AviOptions& o : cases) {
        SCOPED_TRACE(o.codec + " " + std::to_string(o.width) + "x" + std::to_string(o.height));
        auto video = open(o);
        ASSERT_NE(video, nullptr);
        std::vector<uint16_t> frame;
        for (int n = 0; n < o.frames; ++n) {
            ASSERT_EQ(video->next(frame), kVideoFrame) << "frame " << n;
            // Rows follow each other without padding, even at an odd width such as 17.
            ASSERT_EQ(frame.size(), size_t(o.width) * size_t(o.height));
            EXPECT_EQ(frameNumberOf(frame, o.width, o.height), n);
        }
    }
}

TEST(FfmpegVideo, CutFilesEndOrFailWithoutHarm) {
    for (const char* codec : {"rawvideo", "mpeg4"}) {
        const auto full = makeAvi({.codec = codec, .frames = 12});
        for (const size_t percent : {10u, 40u, 75u, 99u}) {
            const auto end = full.begin() + static_cast<std::ptrdiff_t>(full.size() * percent / 100);
            const std::vector<uint8_t> cut(full.begin(), end);
            // A cut file may fail to open, or play some frames and then end or report an error;
            // each of these passes. The film has 12 frames, so 50 calls must be enough to reach a
            // result other than a frame.
            auto video = openFfmpegVideo(cut, nullptr);
            if (!video) continue;
            std::vector<uint16_t> frame;
            int result = kVideoFrame;
            for (int i = 0; i < 50 && result == kVideoFrame; ++i) result = video->next(frame);
            EXPECT_NE(result, kVideoFrame) << codec << " cut to " << percent << " %";
        }
    }
}

// Masks of a small explicit picture size, so every pixel can be checked.
std::vector<uint8_t> maskPacket(int width, int height, const std::vector<uint8_t>& mask) {
    // Size index 15 goes with a width and height of the packet's own. The mask is stored as runs,
    // with the value of the first run given apart from the run symbols.
    test::Indeo5Packet p;
    p.gop.sizeIndex = 15;
    p.gop.width = width;
    p.gop.height = height;
    p.plane.descriptor = {8};
    const auto runs = test::indeo5RunsOf(mask, width, height, false);
    p.plane.firstValue = runs.first;
    p.plane.symbols = runs.symbols;
    return test::indeo5Packet(p);
}

TEST(FfmpegVideoMasks, KeptOnlyAtTheStreamsSize) {
    qzt::Indeo5Mask decoder;
    qzt::VideoMasks masks;
    test::Indeo5Packet quarter;
    quarter.gop.sizeIndex = 1;  // 320 x 240
    quarter.plane.fill = true;
    qzt::keepPacketMask(decoder, test::indeo5Packet(quarter), 3, 640, 480, masks);
    EXPECT_TRUE(masks.empty()) << "a 320 x 240 mask in a 640 x 480 video";

    // One byte per pixel, row by row, for 4 x 2 pixels. The decoder is the one that has just read
    // the refused packet, so that packet must not spoil the next.
    const std::vector<uint8_t> first = {1, 0, 0, 1, 1, 1, 0, 1};
    const std::vector<uint8_t> second = {0, 0, 0, 0, 1, 1, 1, 1};
    qzt::keepPacketMask(decoder, maskPacket(4, 2, first), 5, 4, 2, masks);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks.at(5), first);
    qzt::keepPacketMask(decoder, maskPacket(4, 2, second), 5, 4, 2, masks);
    EXPECT_EQ(masks.at(5), second) << "a later packet of the same time replaces the mask";
    // A packet without bytes yields no mask, so time 6 gets no entry.
    qzt::keepPacketMask(decoder, {}, 6, 4, 2, masks);
    EXPECT_EQ(masks.size(), 1u);
}

TEST(FfmpegVideoMasks, BlackenOnlyTheirFrameAndLiveUntilIt) {
    const std::vector<uint8_t> mask = {1, 0, 0, 1};
    // Four RGB pixels: the mask {1, 0, 0, 1} keeps the first and the last and sets all three bytes
    // of the two between to 0.
    const std::vector<uint8_t> picture = {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42};
    qzt::VideoMasks masks{{4, mask}, {6, mask}, {9, mask}};

    auto rgb = picture;
    // Masks of earlier times go even when this frame has none, so that masks whose frames are
    // never shown do not pile up.
    qzt::applyFrameMask(masks, 5, rgb);  // no mask of its own
    EXPECT_EQ(rgb, picture);
    EXPECT_EQ(masks.size(), 2u) << "the mask of time 4 is gone";

    qzt::applyFrameMask(masks, 6, rgb);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{10, 11, 12, 0, 0, 0, 0, 0, 0, 40, 41, 42}));
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks.begin()->first, 9);

    // Six bytes are two pixels, fewer than the mask's four. The mask is then not applied even in
    // part, yet it is dropped as usual.
    const std::vector<uint8_t> tooSmall(6, 7);
    auto small = tooSmall;
    qzt::applyFrameMask(masks, 9, small);
    EXPECT_EQ(small, tooSmall);
    EXPECT_TRUE(masks.empty());
}

TEST(FfmpegVideo, Rgb565KeepsTheHighBitsOfEachChannel) {
    // Low bits are cut off, not rounded: 0x07, 0x03, 0x07 becomes 0. In the last pixel 0x9C gives
    // 19, 0x5A gives 22 and 0x3E gives 7, and 19 * 2048 + 22 * 32 + 7 = 0x9AC7.
    const std::vector<uint8_t> rgb = {0, 0, 0, 255, 255, 255, 0xF8, 0, 0, 0, 0xFC, 0,
                                      0, 0, 0xF8, 0x07, 0x03, 0x07, 0x9C, 0x5A, 0x3E};
    std::vector<uint16_t> out(rgb.size() / 3);
    qzt::convertRgb24To565(rgb, out);
    EXPECT_EQ(out, (std::vector<uint16_t>{0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0000, 0x9AC7}));

    // Long enough for the wide path, with a tail of single pixels.
    std::vector<uint8_t> many(3 * 1003);
    std::mt19937 random(3);
    for (auto& b : many) b = static_cast<uint8_t>(random());
    std::vector<uint16_t> converted(1003);
    qzt::convertRgb24To565(many, converted);
    // Comparing with the conversion of a single pixel makes both paths agree to the last bit. 1003
    // is 125 * 8 + 3, so groups of 8 leave three pixels over.
    for (size_t i = 0; i < converted.size(); ++i)
        ASSERT_EQ(converted[i], qzt::rgb565(many[3 * i], many[3 * i + 1], many[3 * i + 2])) << "pixel " << i;
}

}  // namespace
}  // namespace qzt::ffmpeg_video_test
