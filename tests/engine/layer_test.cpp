/*
 * Checks a layer's tween and the drawing of still TCC pictures, without a scene around them. The
 * tween test steps a bare layer once and looks at its values and its event. The drawing tests
 * encode a one-colour picture in memory, load it, enable the layer and draw it to a new surface
 * each time, so that a pixel's colour shows both the shading and the place.
 */
#include "engine/layer.h"

#include "engine/engine_globals.h"
#include "engine/event.h"
#include "kit/memory_file_system.h"
#include "kit/tcc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qzt::layer_test {
namespace {

// A script waits for a tween's event, so even a tween of no steps must end
// with one: the same as a tween of one step.
TEST(Layer, TweenOfNoStepsEndsLikeOneStep) {
    // A target of 0 leaves x, y, z and zoom as they are, so the fourth row must end at x 10, y 20,
    // z 40 and zoom 150. A new layer's z of 1 and zoom of 100 are the values kept in the other
    // rows.
    struct Case {
        int steps;
        double x, y, z, zoom;
        int red;
    } cases[] = {
        {0, 300, 120, 0, 0, 0},
        {-3, 300, 120, 0, 0, 0},
        {1, 300, 120, 0, 0, 0},
        {0, 0, 0, 40, 150, 0},
        {0, 0, 0, 0, 0, 90},
    };
    for (const Case& c : cases) {
        EngineGlobals globals;
        Layer layer;
        layer.x = 10;
        layer.y = 20;
        layer.tweenTo(c.x, c.y, c.z, c.zoom, c.red, 0, 0, c.steps, 9);
        ASSERT_TRUE(layer.tweenEvent) << c.steps;
        // The event exists as soon as the tween is set but becomes pending only in the update, so
        // a script can start waiting in between.
        EXPECT_FALSE(layer.tweenEvent->pending);
        layer.update(globals);
        EXPECT_EQ(layer.tweenSteps, 0);
        EXPECT_EQ(layer.x, c.x != 0 ? c.x : 10) << c.steps;
        EXPECT_EQ(layer.y, c.y != 0 ? c.y : 20);
        EXPECT_EQ(layer.z, c.z != 0 ? c.z : 1);
        EXPECT_EQ(layer.zoom, c.zoom != 0 ? c.zoom : 100);
        EXPECT_EQ(layer.redAdd, c.red);
        EXPECT_TRUE(layer.tweenEvent->pending);
        EXPECT_EQ(layer.tweenEvent->reason, kTweenDone);
        EXPECT_EQ(layer.tweenEvent->number, 9);
    }
}

// A still TCC picture, with or without alpha, shows every colour add it is
// given, each acting once on the picture as decoded.
TEST(Layer, StillTccDrawsWithItsColourAdd) {
    constexpr uint8_t kBase[3] = {200, 150, 100};
    // The repeated first add shows that adds do not pile up: red 200 stays at 72 and does not sink
    // to 0. The last one, all zeros, must bring the decoded colours back.
    const TccColorAdd adds[] = {{-128, -128, -128}, {-128, -128, -128}, {40, 0, -100}, {0, 0, 0}};
    for (const bool withAlpha : {true, false}) {
        test::MemoryFileSystem cd;
        const TccPlanes picture = test::tccPlanesOf(8, 4, withAlpha, [&](uint32_t, uint32_t) {
            return std::array<uint8_t, 4>{kBase[0], kBase[1], kBase[2], 255};
        });
        cd.add("GAME/LOC01/KNOPF.TCC", test::tccEncode(picture).bytes());
        Layer layer;
        std::string error;
        ASSERT_TRUE(layer.load(FoundFile{&cd, "GAME/LOC01/KNOPF.TCC"}, 0, &error)) << error;
        layer.enable();
        layer.setPos(10, 20);
        TccColorAdd previous;
        for (const TccColorAdd& add : adds) {
            // Cleared by hand so that the check below sees only what setColor does; setting the
            // same colour again must not ask for a redraw.
            layer.needsRedraw = false;
            layer.setColor(add.red, add.green, add.blue);
            EXPECT_EQ(layer.needsRedraw, add != previous) << "a new colour is drawn again";
            previous = add;
            Surface565 target(64, 48);
            ASSERT_TRUE(layer.draw(target, 0, layer.srcRect, nullptr));
            const auto shade = [](int v, int a) { return uint8_t(std::clamp(v + a, 0, 255)); };
            const uint16_t expected =
                rgb565(shade(kBase[0], add.red), shade(kBase[1], add.green), shade(kBase[2], add.blue));
            // With the layer at (10, 20), target pixel (13, 22) is picture pixel (3, 2), inside
            // the 8 by 4 picture.
            EXPECT_EQ(target.pixels[size_t(22) * 64 + 13], expected)
                << (withAlpha ? "alpha" : "opaque") << " add " << add.red << "," << add.green << "," << add.blue;
        }
    }
}

// A still picture reaching over the room's edge, as the game menu's panels
// do while they slide in, shows the part inside the room, with or without
// alpha.
TEST(Layer, StillPictureOverTheEdgeShowsItsPartInside) {
    constexpr int kW = 40, kH = 20;
    const struct {
        // Left, right, top and the top left corner. At x -15, 25 of the 40 columns remain, so 25 *
        // 20 = 500 pixels must be painted; the corner leaves 10 * 8 = 80.
        int x, y;
    } places[] = {{-15, 100}, {620, 100}, {100, -8}, {-30, -12}};
    for (const bool withAlpha : {true, false}) {
        test::MemoryFileSystem cd;
        cd.add("GAME/LOC01/TAFEL.TCC", test::tccEncode(test::tccPlanesOf(kW, kH, withAlpha, [](uint32_t, uint32_t) {
                                           return std::array<uint8_t, 4>{200, 150, 100, 255};
                                       })).bytes());
        Layer layer;
        std::string error;
        ASSERT_TRUE(layer.load(FoundFile{&cd, "GAME/LOC01/TAFEL.TCC"}, 0, &error)) << error;
        layer.enable();
        for (const auto& place : places) {
            SCOPED_TRACE(testing::Message() << (withAlpha ? "alpha " : "opaque ") << place.x << "," << place.y);
            layer.setPos(place.x, place.y);
            Surface565 target(640, 420);
            // As the scene draws its layers below depth 255.
            EXPECT_TRUE(layer.draw(target, 1, layer.srcRect, nullptr));
            EXPECT_FALSE(layer.needsRedraw);
            const int left = std::max(place.x, 0), right = std::min(place.x + kW, 640);
            // The bottom is not clipped here, since no place reaches row 420; one that did would
            // need it.
            const int top = std::max(place.y, 0), bottom = place.y + kH;
            int painted = 0, inside = 0;
            for (int py = 0; py < target.height; ++py)
                for (int px = 0; px < target.width; ++px) {
                    if (target.pixels[size_t(py) * 640 + size_t(px)] != rgb565(200, 150, 100)) continue;
                    ++painted;
                    if (px >= left && px < right && py >= top && py < bottom) ++inside;
                }
            // The right number of pixels, with each of them inside, means the visible part is
            // filled without gaps and nothing wraps to another row.
            EXPECT_EQ(painted, (right - left) * (bottom - top));
            EXPECT_EQ(inside, painted);
        }
    }
}

}  // namespace
}  // namespace qzt::layer_test
