// Video pictures over a scripted frame source, and one over a real AVI.
#include "media/avi_image.h"

#include "media/ffmpeg_video.h"

#include "kit/avi_writer.h"
#include "kit/fake_video.h"

#include <gtest/gtest.h>

namespace qzt::avi_image_test {
namespace {

using test::FakeVideo;
constexpr int64_t kSecond = test::kVideoSecond;

// The image takes ownership of the source, while decoder stays as a bare pointer through which a
// test can still script it; it is good only as long as the image holds that source. log is
// declared before image and so outlives it, since the source is given its address.
struct Fixture {
    explicit Fixture(int w = 4, int h = 3, int64_t length = 10 * kSecond, int64_t start = 0) {
        auto owned = std::make_unique<FakeVideo>(w, h, start, length, &log);
        decoder = owned.get();
        EXPECT_TRUE(image.load(std::move(owned)));
    }
    FakeVideo::Log log;
    FakeVideo* decoder = nullptr;
    AviImage image;
};

// Filled with kUntouched, so that a test can tell which pixels were written. target() passes the
// canvas's own address as owner, so two canvases are two owners even at equal sizes. at() checks
// only the index into the whole buffer: an x past the right edge reads from the next row.
struct Canvas {
    Canvas(int w, int h) : pixels(size_t(w) * h, kUntouched), w(w), h(h) {}
    AviImage::Target target() { return {this, w, h, pixels.data()}; }
    uint16_t at(int x, int y) const { return pixels.at(size_t(y) * w + x); }
    static constexpr uint16_t kUntouched = 0xBEEF;
    std::vector<uint16_t> pixels;
    int w, h;
};

TEST(AviImage, LoadNumbersFramesInTenthsOfASecond) {
    struct Case {
        int w, h;
        int64_t start, length;
        int first, last, width, height;
    };
    // Frame numbers are times divided by 1000000 and rounded down: a length of 999999 gives last =
    // 0, and 300 seconds plus 999999 still 3000. last comes from the length alone, so the film
    // that starts at frame 5 has a last below its first.
    const Case cases[] = {
        {320, 240, 0, 10 * kSecond, 0, 100, 320, 240},
        {640, 180, 0, 10 * kSecond, 0, 100, 640, 360},  // half-height film fills the room
        {640, 181, 0, 10 * kSecond, 0, 100, 640, 181},
        {320, 180, 0, 10 * kSecond, 0, 100, 320, 180},
        {64, 48, 5 * kSecond / 10, 999999, 5, 0, 64, 48},
        {64, 48, 0, 300 * kSecond + 999999, 0, 3000, 64, 48},
    };
    for (const Case& c : cases) {
        Fixture f(c.w, c.h, c.length, c.start);
        EXPECT_EQ(f.image.first, c.first);
        EXPECT_EQ(f.image.current, c.first);
        EXPECT_EQ(f.image.last, c.last);
        EXPECT_EQ(f.image.width, c.width);
        EXPECT_EQ(f.image.height, c.height);
        EXPECT_TRUE(f.image.loaded && f.image.active);
    }

    // A failed load leaves the earlier source and its frame numbers in place.
    Fixture f;
    EXPECT_FALSE(f.image.load(nullptr));
    EXPECT_EQ(f.image.decoder.get(), f.decoder);
    EXPECT_EQ(f.image.last, 100);
}

TEST(AviImage, SeekStaysWithinTheVideoIn64Bits) {
    Fixture f(64, 48, 300 * kSecond);
    EXPECT_TRUE(f.image.seek(2500));
    EXPECT_EQ(f.image.current, 2500);
    // Frame 2500 lies at 2500000000, past the largest signed 32-bit value 2147483647, so a product
    // taken in int would overflow.
    EXPECT_EQ(f.log.seeks, (std::vector<int64_t>{2500LL * 1000000}));
    EXPECT_TRUE(f.image.seek(2500));
    EXPECT_EQ(f.log.seeks.size(), 1u) << "the frame already current";
    // A frame past last = 3000 is no error: current stays, and the source is sent to the time of
    // the current frame once more, which makes the second entry in the log.
    EXPECT_TRUE(f.image.seek(4000));
    EXPECT_EQ(f.image.current, 2500) << "past the last frame";
    EXPECT_EQ(f.log.seeks, (std::vector<int64_t>{2500LL * 1000000, 2500LL * 1000000}));

    f.image.endSample();
    EXPECT_FALSE(f.image.active);
    f.image.seek(10);
    EXPECT_TRUE(f.image.active);
}

TEST(AviImage, EndOfVideoStopsThePlay) {
    Fixture f(4, 3, 10 * kSecond);
    // The source runs dry after two frames though its length gives last = 100. The third draw
    // still succeeds but leaves current at last + 1 = 101; it is the next() after it that returns
    // false and stops the play.
    f.decoder->framesLeft = 2;
    Canvas canvas(4, 3);
    const Rect all{0, 0, 4, 3};
    EXPECT_TRUE(f.image.draw(canvas.target(), all));
    EXPECT_TRUE(f.image.draw(canvas.target(), all));
    EXPECT_TRUE(f.image.next());
    EXPECT_TRUE(f.image.draw(canvas.target(), all));
    EXPECT_EQ(f.image.current, 101);
    EXPECT_EQ(canvas.at(0, 0), 1001) << "the last frame stays";

    EXPECT_FALSE(f.image.next());
    EXPECT_FALSE(f.image.active);
    EXPECT_FALSE(f.image.hasSample);
    const int calls = f.log.nextCalls;
    EXPECT_TRUE(f.image.draw(canvas.target(), all));
    EXPECT_EQ(f.log.nextCalls, calls) << "a stopped video draws nothing";
    EXPECT_EQ(f.image.current, 102);
}

TEST(AviImage, DrawCopiesOnlyInsideTheTarget) {
    const Rect rects[] = {
        {0, 0, 8, 6},    // larger than the 4 x 3 frame
        {-2, -1, 2, 2},  // over the top left corner
        {6, 4, 12, 9},   // over the bottom right corner
        {1, 1, 3, 3},    // smaller than the frame
        {-9, 0, -5, 3},  // wholly outside
    };
    for (const Rect& rect : rects) {
        Fixture f;
        Canvas canvas(8, 6);
        ASSERT_TRUE(f.image.draw(canvas.target(), rect));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // The frame's row and column under this canvas pixel, counted from the rectangle's
                // own corner even where that lies outside. With {-2, -1, 2, 2}, pixel (0, 0) shows
                // row 1, column 2, so 1 + 1 * 4 + 2 = 7. Nothing is scaled.
                const int i = y - rect.top, j = x - rect.left;
                const bool inside = i >= 0 && i < std::min(rect.bottom - rect.top, 3) && j >= 0 &&
                                    j < std::min(rect.right - rect.left, 4);
                EXPECT_EQ(canvas.at(x, y), inside ? 1 + i * 4 + j : Canvas::kUntouched)
                    << "rect " << rect.left << "," << rect.top << " at " << x << "," << y;
            }
    }
}

TEST(AviImage, SampleFollowsANewRectangleAndANewOwner) {
    Fixture f;
    Canvas layer(4, 3), screen(8, 6);
    // The expected corner values 1, 1001 and 2001 belong to successive frames, so changing the
    // target or the rectangle neither restarts the film nor skips a frame.
    ASSERT_TRUE(f.image.draw(layer.target(), {0, 0, 4, 3}));
    EXPECT_EQ(layer.at(0, 0), 1);

    ASSERT_TRUE(f.image.draw(screen.target(), {4, 3, 8, 6}));
    EXPECT_EQ(screen.at(4, 3), 1001) << "another owner takes the sample";
    EXPECT_EQ(layer.at(0, 0), 1);

    ASSERT_TRUE(f.image.draw(screen.target(), {0, 0, 4, 3}));
    EXPECT_EQ(screen.at(0, 0), 2001) << "the same owner only moves the rectangle";
    EXPECT_EQ(f.image.sampleTarget.owner, &screen);
}

TEST(AviImage, InactiveWithoutSampleDrawsNothingUntilStarted) {
    Fixture f;
    Canvas canvas(4, 3);
    f.image.endSample();
    EXPECT_TRUE(f.image.draw(canvas.target(), {0, 0, 4, 3}));
    EXPECT_EQ(f.log.nextCalls, 0);
    EXPECT_EQ(canvas.at(0, 0), Canvas::kUntouched);
    EXPECT_EQ(f.image.current, 1) << "the frame number counts every draw";

    // Rewinding makes the image active again. The draw after it shows value 1, the first frame, as
    // the earlier draw took none from the source.
    EXPECT_TRUE(f.image.rewind());
    EXPECT_EQ(f.image.current, 0);
    EXPECT_EQ(f.log.seeks, (std::vector<int64_t>{0}));
    EXPECT_TRUE(f.image.draw(canvas.target(), {0, 0, 4, 3}));
    EXPECT_EQ(canvas.at(0, 0), 1);
}

TEST(AviImage, RewindOfAVideoWithoutFramesDropsTheSample) {
    Fixture f(4, 3, 0);  // first and last frame 0
    Canvas canvas(4, 3);
    EXPECT_TRUE(f.image.rewind()) << "without a sample";
    ASSERT_TRUE(f.image.draw(canvas.target(), {0, 0, 4, 3}));
    // The draw has made a sample, and with one the call that succeeded above fails and leaves the
    // image stopped.
    EXPECT_FALSE(f.image.rewind());
    EXPECT_FALSE(f.image.hasSample);
    EXPECT_FALSE(f.image.active);
}

TEST(AviImage, FailuresOfTheSource) {
    Canvas canvas(4, 3);
    AviImage unloaded;
    EXPECT_FALSE(unloaded.draw(canvas.target(), {0, 0, 4, 3}));
    // The frame number advances even when the draw fails.
    EXPECT_EQ(unloaded.current, 1);

    Fixture f;
    f.decoder->failing = true;
    EXPECT_FALSE(f.image.draw(canvas.target(), {0, 0, 4, 3}));
    EXPECT_EQ(canvas.at(0, 0), Canvas::kUntouched);
}

TEST(AviImage, HalfHeightFilmFillsTheTopOfTheRoom) {
    std::string error;
    auto decoder = qzt::openFfmpegVideo(test::makeAvi({.width = 640, .height = 180, .frames = 3}), &error);
    ASSERT_NE(decoder, nullptr) << error;
    AviImage image;
    ASSERT_TRUE(image.load(std::move(decoder)));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 360);
    EXPECT_EQ(image.last, 1);  // 3 frames at 25 per second

    Canvas room(640, 360);
    ASSERT_TRUE(image.draw(room.target(), {0, 0, image.width, image.height}));
    // This draw replaces frame 0 by frame 1, whose colours are checked below.
    ASSERT_TRUE(image.draw(room.target(), {0, 0, image.width, image.height}));
    for (int y : {0, 90, 179}) {
        for (int x : {0, 63, 639}) {
            const auto c = test::numberedColour(1, x, y);
            EXPECT_EQ(room.at(x, y), qzt::rgb565(c.r, c.g, c.b)) << x << "," << y;
        }
    }
    // The image reports 360 rows but the source has only 180, so the lower half keeps what it
    // held.
    for (int y : {180, 359}) EXPECT_EQ(room.at(5, y), Canvas::kUntouched) << y;
}

}  // namespace
}  // namespace qzt::avi_image_test
