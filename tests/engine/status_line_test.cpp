#include "engine/status_line.h"

#include "engine/engine_globals.h"
#include "kit/engine_fakes.h"

#include <gtest/gtest.h>

namespace qzt::status_line_test {
namespace {

using test::RecordingHooks;
using StatusTexts = std::vector<std::pair<Rect, std::string>>;

constexpr Rect kLine{40, 424, 600, 475};
constexpr Rect kLineOnScene{40, 364, 600, 415};

TEST(StatusLine, SetDrawsAndAnEmptyTextErasesTheLastRectangle) {
    EngineGlobals globals;
    RecordingHooks hooks;
    hooks.install(globals);

    rendererSetStatusText(globals, kLine, "Seil");
    EXPECT_EQ(globals.statusText, "Seil");
    EXPECT_EQ(globals.statusRect, kLine);
    EXPECT_EQ(hooks.statusTexts, (StatusTexts{{kLine, "Seil"}}));
    EXPECT_TRUE(hooks.blits.empty());

    // An empty text keeps the rectangle of the last one and erases it from the
    // scene surface, which lies 60 rows higher.
    rendererSetStatusText(globals, Rect{0, 0, 10, 10}, "");
    EXPECT_EQ(globals.statusText, "");
    EXPECT_EQ(globals.statusRect, kLine);
    EXPECT_EQ(hooks.blits, (std::vector<Rect>{kLineOnScene}));
    EXPECT_EQ(hooks.statusTexts.size(), 1u);
}

TEST(StatusLine, ClearAndRedraw) {
    EngineGlobals globals;
    RecordingHooks hooks;
    hooks.install(globals);

    rendererSetStatusText(globals, kLine, "Messer");
    rendererRedrawStatusText(globals);
    EXPECT_EQ(hooks.statusTexts, (StatusTexts{{kLine, "Messer"}, {kLine, "Messer"}}));

    rendererClearStatusText(globals);
    EXPECT_EQ(globals.statusText, "");
    EXPECT_EQ(hooks.blits, (std::vector<Rect>{kLineOnScene}));
    rendererRedrawStatusText(globals);  // nothing left to draw
    EXPECT_EQ(hooks.statusTexts.size(), 2u);

    // Without the host's hooks the state still changes and nothing is called.
    EngineGlobals bare;
    rendererSetStatusText(bare, kLine, "Seil");
    rendererRedrawStatusText(bare);
    rendererClearStatusText(bare);
    EXPECT_EQ(bare.statusText, "");
    EXPECT_EQ(bare.statusRect, kLine);
}

}  // namespace
}  // namespace qzt::status_line_test
