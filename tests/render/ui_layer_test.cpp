/*
 * Tests the display settings from widget to presenter. uiScale and applyDisplay are called
 * directly, the latter against a fake presenter that records or refuses settings. The controls are
 * driven by label through a headless UI: a click runs the fixture's draw function, which calls
 * displayControls on the shared settings and collects whether it reported a change. The tests then
 * look at that report, the settings and the text shown.
 */
#include "render/ui_layer.h"

#include "kit/fake_presenter.h"
#include "kit/headless_ui.h"

#include <gtest/gtest.h>

#include <functional>

namespace qzt::ui_layer_test {
namespace {

// The plain quotient does not explain the third row: 1.0 / 0.5 is 2, yet 1 is expected, so a
// density below one must not enlarge the interface.
TEST(UiLayer, ScaleIsDisplayScaleOverPixelDensityAndAtLeastOne) {
    struct Case {
        float displayScale, density, scale;
    } cases[] = {{2.0f, 2.0f, 1.0f}, {1.5f, 1.0f, 1.5f}, {1.0f, 0.5f, 1.0f}, {0.75f, 1.0f, 1.0f}, {3.0f, 1.5f, 2.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(uiScale(c.displayScale, c.density), c.scale) << c.displayScale;
}

TEST(UiLayer, ApplyDisplayGivesThePresentersReasonOrWordsForAnEmptyOne) {
    test::FakePresenter presenter;
    DisplaySettings settings;
    settings.filter = "xbr";
    EXPECT_EQ(applyDisplay(presenter, settings), "");
    ASSERT_EQ(presenter.applied.size(), 1u);
    EXPECT_EQ(presenter.applied[0], settings);

    presenter.refuse = true;
    presenter.refusal = "Bildfilter brauchen OpenGL 3.3";
    EXPECT_EQ(applyDisplay(presenter, settings), "Bildfilter brauchen OpenGL 3.3");
    // An empty string is the answer for success, so a refusal without a reason must still come
    // back as words.
    presenter.refusal.clear();
    EXPECT_EQ(applyDisplay(presenter, settings), "nicht verfügbar");
}

class DisplayControlsTest : public testing::Test {
protected:
    // Whether clicking the item made the controls report a change.
    bool click(const char* label) {
        changed = false;
        EXPECT_TRUE(ui.click(label, draw)) << label;
        return changed;
    }

    // Opens the combo box and clicks the entry.
    bool choose(const char* combo, const char* entry) {
        // Covers both clicks, so a change reported while the list opens counts too.
        changed = false;
        EXPECT_TRUE(ui.click(combo, draw)) << combo;
        // An entry that can't be clicked returns false without recording a failure, because some
        // tests expect exactly that.
        if (!ui.clickInCombo(entry, draw)) return false;
        return changed;
    }

    test::HeadlessUi ui;
    DisplaySettings settings;
    bool glFilters = true;
    // Null means that no full-screen checkbox is offered.
    bool* fullscreen = nullptr;
    bool changed = false;
    // Reads the members at each call, so a test can change the settings, glFilters or fullscreen
    // between clicks. The |= keeps a reported change even if a later call during the same click
    // returns false.
    std::function<void()> draw = [this] { changed |= displayControls(settings, glFilters, fullscreen); };
};

TEST_F(DisplayControlsTest, ScalingRadioButtonsChangeOnlyFromTheInactiveOne) {
    EXPECT_FALSE(click("Ganzzahlig skalieren"));
    EXPECT_TRUE(settings.integerScale);
    EXPECT_TRUE(click("Fenster füllen (4:3)"));
    EXPECT_FALSE(settings.integerScale);
    EXPECT_TRUE(click("Ganzzahlig skalieren"));
    EXPECT_TRUE(settings.integerScale);
}

TEST_F(DisplayControlsTest, FullScreenCheckboxOnlyWithAFlag) {
    // Calls ui.click directly because the fixture's click would record a failure for a label that
    // is not there.
    EXPECT_FALSE(ui.click("Vollbild", draw));
    bool flag = false;
    fullscreen = &flag;
    EXPECT_TRUE(click("Vollbild"));
    EXPECT_TRUE(flag);
}

// The settings hold short ids, not the labels: "xbr" for the row "xBR (lv2)", "geom" for
// "CRT-Geom".
TEST_F(DisplayControlsTest, ChoosingAFilterCountsAsAChangeEvenWhenAlreadyChosen) {
    EXPECT_TRUE(choose("Filter", "xBR (lv2)"));
    EXPECT_EQ(settings.filter, "xbr");
    EXPECT_TRUE(choose("Filter", "xBR (lv2)"));
    EXPECT_EQ(settings.filter, "xbr");
    EXPECT_TRUE(choose("CRT-Röhre", "CRT-Geom"));
    EXPECT_EQ(settings.crt, "geom");
}

TEST_F(DisplayControlsTest, WithoutOpenGlOnlyThePlainRowsCanBeChosen) {
    glFilters = false;
    EXPECT_FALSE(choose("Filter", "HQ4x"));
    EXPECT_EQ(settings.filter, "original");
    ui.clickAway(draw);  // the list stays open after a click on a greyed-out entry
    EXPECT_TRUE(choose("Filter", "Weich (bilinear)"));
    EXPECT_EQ(settings.filter, "smooth");
    // A greyed-out item is still found and clicked, so click records no failure; it merely reports
    // no change.
    EXPECT_FALSE(click("Entbänderung (16-Bit-Farbstufen glätten)"));
    EXPECT_FALSE(settings.deband);
    changed = false;
    EXPECT_TRUE(ui.click("CRT-Röhre", draw));
    EXPECT_FALSE(ui.clickInCombo("CRT-Lottes", draw)) << "a greyed-out combo box does not open";
    EXPECT_EQ(settings.crt, "off");
}

TEST_F(DisplayControlsTest, TheFilterListHoldsEveryRowInView) {
    for (const bool gl : {true, false}) {
        glFilters = gl;
        EXPECT_TRUE(ui.click("Filter", draw));
        EXPECT_TRUE(ui.comboShowsEveryEntry()) << (gl ? "OpenGL" : "plain");
        // Closes the list, so the next round again starts by opening it.
        ui.clickAway(draw);
    }
}

// On the plain renderer a shader filter from the settings file is not in
// effect; the combo box shows the picture that is, the warning stays.
TEST_F(DisplayControlsTest, WithoutOpenGlTheComboShowsTheFilterInEffect) {
    struct Case {
        const char* filter;
        bool gl;
        const char* shown;
    };
    const Case cases[] = {
        {"hq4x", false, "Original (Pixel)"}, {"scalefx", false, "Original (Pixel)"},
        {"smooth", false, "Weich (bilinear)"}, {"original", false, "Original (Pixel)"},
        {"hq4x", true, "HQ4x"},
    };
    for (const Case& c : cases) {
        settings.filter = c.filter;
        glFilters = c.gl;
        const std::string text = ui.shownText(draw);
        EXPECT_NE(text.find("{ " + std::string(c.shown) + " } Filter"), std::string::npos) << c.filter << ":\n" << text;
        // Comparing two truth values checks both directions: the warning must appear without
        // OpenGL and must be absent with it.
        EXPECT_EQ(text.find("Ohne OpenGL 3.3") != std::string::npos, !c.gl) << c.filter;
        EXPECT_EQ(settings.filter, c.filter) << "the setting keeps its row";
    }
}

// The locked combo box takes the click but does not open, so its entry can't be reached. Debanding
// stays available.
TEST_F(DisplayControlsTest, AnActiveCrtFilterLocksTheScaler) {
    settings.crt = "lottes";
    EXPECT_TRUE(ui.click("Filter", draw));
    EXPECT_FALSE(ui.clickInCombo("xBR (lv2)", draw));
    EXPECT_EQ(settings.filter, "original");
    EXPECT_TRUE(click("Entbänderung (16-Bit-Farbstufen glätten)"));
    EXPECT_TRUE(settings.deband);
}

}  // namespace
}  // namespace qzt::ui_layer_test
