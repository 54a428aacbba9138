#include "engine/layer.h"

#include "engine/engine_globals.h"
#include "engine/event.h"

#include <gtest/gtest.h>

namespace qzt {
namespace {

// A script waits for a tween's event, so even a tween of no steps must end
// with one: the same as a tween of one step.
TEST(Layer, TweenOfNoStepsEndsLikeOneStep) {
    struct Case {
        int steps;
        double x, y, z, zoom;
        int red;
    } cases[] = {
        {0, 300, 120, 0, 0, 0},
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

}  // namespace
}  // namespace qzt
