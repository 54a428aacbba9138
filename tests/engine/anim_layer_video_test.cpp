// Video animation layers: loading through the host's factory, frames reaching
// the layer's picture or the screen, the end and the loop of a video, and one
// real AVI played through the layer.
#include "engine/anim_layer.h"

#include "engine/engine_globals.h"
#include "kit/anim_fixtures.h"
#include "kit/avi_writer.h"
#include "kit/engine_fakes.h"
#include "kit/fake_video.h"
#include "media/avi_image.h"
#include "media/ffmpeg_video.h"

#include <gtest/gtest.h>

namespace qzt::anim_layer_video_test {
namespace {

using test::kVideoSecond;

// The layer is built from globals, so globals has to be declared before it. Members are destroyed
// in reverse order, so the layer and the video it holds go before the factory and the files.
struct Fixture {
    EngineGlobals globals;
    test::FakeClock clock;
    test::RecordingHooks hooks;
    test::AnimFiles files;
    test::FakeVideoFactory factory;
    AnimLayer layer{globals};
    Surface565 room{640, 420};

    // The clock, the hooks and openVideo must be in place before load() runs, because load() gets
    // its decoder through that hook. The default is a film of ten seconds with 4x3 pixels. The
    // three bytes in the file are not a film; the picture size and length come from the factory's
    // fields.
    explicit Fixture(int64_t length = 10 * kVideoSecond, int w = 4, int h = 3) {
        clock.install(globals);
        hooks.install(globals);
        factory.length = length;
        factory.width = w;
        factory.height = h;
        globals.openVideo = factory.hook();
        std::string error;
        // EXPECT and not ASSERT, since a fatal googletest assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(layer.load(files.add("GAME/LOC01/Film.avi", {1, 2, 3}), 0, &error)) << error;
    }
    // One animation step and one composition of the layer, as the scene runs them.
    void step() {
        // The update comes first, so the draw shows the picture of this step. A failed ASSERT here
        // leaves only step(), and the calling test goes on.
        layer.update(globals);
        ASSERT_TRUE(layer.draw(room, 1, layer.srcRect, nullptr));
    }
    // The row length 640 is the width of room. There is no bounds check, so x and y must lie
    // inside it.
    uint16_t at(int x, int y) const { return room.pixels[size_t(y) * 640 + x]; }
};

TEST(AnimLayerVideo, LoadTakesTheFactorysDecoder) {
    struct Case {
        int w, h;
        int64_t length;
        // The size the layer takes on and its last frame number. Frames count tenths of a second,
        // so ten seconds give 100 and two seconds give 20.
        int width, height, last;
    } cases[] = {
        {4, 3, 10 * kVideoSecond, 4, 3, 100},
        {640, 180, 2 * kVideoSecond, 640, 360, 20},  // a half-height film keeps the room's height
        {0, 0, kVideoSecond, 0, 0, 10},              // a damaged size gives an empty picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Fixture f(c.length, c.w, c.h);
        EXPECT_EQ(f.factory.paths, (std::vector<std::string>{"GAME/LOC01/Film.avi"}));
        ASSERT_TRUE(f.layer.video);
        EXPECT_EQ(f.layer.video->last, c.last);
        EXPECT_EQ(f.layer.width, c.width);
        EXPECT_EQ(f.layer.height, c.height);
        EXPECT_EQ(f.layer.srcRect, (Rect{0, 0, c.width, c.height}));
        EXPECT_EQ(f.layer.image.width, uint32_t(c.width));
        EXPECT_EQ(f.layer.image.height, uint32_t(c.height));
        // Before the first update the picture already has its full size and is all zero: 12 pixels
        // for 4x3, and an empty vector for the 0x0 case.
        EXPECT_EQ(f.layer.image.pixels, std::vector<uint16_t>(size_t(c.width) * c.height, 0));
        // No frame has been reached yet. The picture counts as valid but not as current, so the
        // first step still has to fill it.
        EXPECT_EQ(f.layer.frame, -1);
        EXPECT_TRUE(f.layer.hasPlanes && f.layer.imageValid);
        EXPECT_FALSE(f.layer.imageCurrent);
    }

    // The factory's reason is passed on, and a failed load keeps no video.
    EngineGlobals globals;
    test::FakeClock clock;
    clock.install(globals);
    // A hook reports failure with a null decoder and a reason. The error pointer may be null, so
    // it is tested before the text is written.
    globals.openVideo = [](const FoundFile&, std::string* error) -> std::unique_ptr<VideoDecoder> {
        if (error) *error = "kein lesbares AVI";
        return nullptr;
    };
    test::AnimFiles files;
    AnimLayer layer(globals);
    std::string error;
    EXPECT_FALSE(layer.load(files.add("a/bad.avi", {0}), 0, &error));
    EXPECT_EQ(error, "kein lesbares AVI");
    EXPECT_FALSE(layer.video);
    EXPECT_FALSE(layer.imageValid);
}

TEST(AnimLayerVideo, PlaysIntoItsPictureAndEnds) {
    Fixture f(3 * kVideoSecond / 10);  // frames 0 to 3
    f.layer.setPos(10, 20);
    // The last picture is to stay after the end, and the layer's endEvent is to be marked then.
    // The loop below reads that event's pending flag.
    f.layer.playEndEvent(kPlayStay, 42);
    std::vector<uint16_t> shown;
    std::vector<int> doneAt;
    for (int i = 1; i <= 6; ++i) {
        f.step();
        shown.push_back(f.at(10, 20));
        if (f.layer.endEvent->pending) doneAt.push_back(i);
        // Cleared after each step, so doneAt lists each marking separately and a repeated one
        // would show up as a second entry.
        f.layer.endEvent->pending = false;
    }
    // Each step decodes the next frame; the last one stays when the video ends.
    EXPECT_EQ(shown, (std::vector<uint16_t>{1, 1001, 2001, 2001, 2001, 2001}));
    // The layer's pixel (0,0) lies at (10,20), so the last of its 4x3 pixels is at (13,22). It is
    // number 11 counted from 0, and the fake counts up along the picture from the frame's first
    // value, 2001. Column 14 is the first one to the right.
    EXPECT_EQ(f.at(13, 22), 2001 + 11) << "the frame's last pixel";
    EXPECT_EQ(f.at(14, 20), 0) << "nothing beside the layer";
    // Steps 1 to 3 bring new pictures, step 4 repeats the third without marking the event, and
    // step 5 marks the end. Step 6 does not mark it again.
    EXPECT_EQ(doneAt, (std::vector<int>{5}));
    EXPECT_TRUE(f.layer.finished && !f.layer.playing && f.layer.visible);
    EXPECT_FALSE(f.layer.video->active);
}

TEST(AnimLayerVideo, LoopRewindsAndRangesSeekInTenths) {
    Fixture f(3 * kVideoSecond / 10);
    f.layer.start(kPlayLoop);
    std::vector<uint16_t> shown;
    for (int i = 0; i < 6; ++i) {
        f.step();
        shown.push_back(f.at(0, 0));
    }
    // Six steps reach the end of this short video once, so there is exactly one seek, to 0. The
    // fake's picture values are not reset by it, which is why they run on to 5001.
    EXPECT_EQ(f.factory.log.seeks, (std::vector<int64_t>{0}));
    EXPECT_EQ(shown, (std::vector<uint16_t>{1, 1001, 2001, 3001, 4001, 5001})) << "the rewound video plays on";
    EXPECT_TRUE(f.layer.playing);

    // A fresh fixture with the default ten seconds, so that frame 25 lies within the video's last
    // frame of 100 and the seek log starts empty.
    Fixture g;
    g.layer.playRange(kPlayStay, 0, 0, -1);
    EXPECT_TRUE(g.factory.log.seeks.empty()) << "a range from 0 does not seek a video";
    g.layer.playRange(kPlayStay, 0, 25, -1);
    EXPECT_EQ(g.factory.log.seeks, (std::vector<int64_t>{25 * kVideoSecond / 10}));
    // The range begins at 25, yet the layer stands one frame before it, just as it stands at -1
    // before frame 0 after loading.
    EXPECT_EQ(g.layer.frame, 24);
}

TEST(AnimLayerVideo, DirectVideoDrawsIntoTheScreen) {
    Fixture f;
    Surface565 screen(640, 480);
    f.layer.direct = true;
    f.layer.setPos(10, 20);
    f.layer.start(kPlayHide);
    f.layer.update(f.globals);
    // A direct video needs globals.screen. The failed draw does not use up the frame: after the
    // screen is set, the same picture with the value 1 is drawn without another update.
    EXPECT_FALSE(f.layer.draw(f.room, 0, f.layer.srcRect, nullptr)) << "no screen";
    f.globals.screen = &screen;
    ASSERT_TRUE(f.layer.draw(f.room, 0, f.layer.srcRect, nullptr));
    EXPECT_EQ(screen.pixels[size_t(80) * 640 + 10], 1) << "60 rows down, into the screen";
    EXPECT_EQ(f.at(10, 20), 0) << "not into the scene surface";

    // Drawn with transparency it is an ordinary layer picture again.
    f.layer.update(f.globals);
    // The second argument is now 1 instead of 0. That sends the next picture, 1001, to the room
    // although direct is still set, and the layer gives up its planes.
    ASSERT_TRUE(f.layer.draw(f.room, 1, f.layer.srcRect, nullptr));
    EXPECT_FALSE(f.layer.hasPlanes);
    EXPECT_EQ(f.at(10, 20), 1001);
}

TEST(AnimLayerVideo, RealAviThroughTheLayer) {
    EngineGlobals globals;
    test::FakeClock clock;
    clock.install(globals);
    // This hook reads the file's bytes and hands them to the real decoder. A file that cannot be
    // read gives a null decoder and leaves the error text as it was.
    globals.openVideo = [](const FoundFile& found, std::string* error) -> std::unique_ptr<VideoDecoder> {
        auto bytes = found.fs->read(found.path);
        return bytes ? openFfmpegVideo(std::move(*bytes), error) : nullptr;
    };
    test::AnimFiles files;
    AnimLayer layer(globals);
    std::string error;
    ASSERT_TRUE(layer.load(files.add("a/film.avi", test::makeAvi({.width = 64, .height = 48, .fps = 10, .frames = 8})),
                           0, &error))
        << error;
    // Eight frames at 10 per second last 0.8 s, which is 8 tenths. One layer step therefore
    // matches one frame of the film.
    EXPECT_EQ(layer.video->last, 8);
    layer.start(kPlayStay);
    Surface565 room(640, 420);
    for (int n = 0; n < 8; ++n) {
        layer.update(globals);
        ASSERT_TRUE(layer.draw(room, 1, layer.srcRect, nullptr));
        // One point near the top left and the very last pixel of the 64x48 picture, so that a
        // wrong row length or a picture cut short does not go unnoticed.
        for (const auto& [x, y] : {std::pair{5, 3}, std::pair{63, 47}}) {
            // The expected colour is computed from the frame number and the position. The
            // comparison is exact, after the same reduction to 16 bits.
            const auto c = test::numberedColour(n, x, y);
            EXPECT_EQ(room.pixels[size_t(y) * 640 + x], rgb565(c.r, c.g, c.b)) << "frame " << n << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace qzt::anim_layer_video_test
