/*
 * Tests the help icon and the hint pages by drawing into small in-memory surfaces and looking at
 * single pixels. The fixture supplies pictures and one page from a memory file system, and ties
 * the overlay to a scene in both directions: the overlay draws into the scene's surface, and the
 * scene passes its clicks, keys and mouse moves to the overlay. The icon goes to the screen
 * surface, a page to the scene surface. While a page is open it takes the next click or key for
 * itself.
 */
#include "engine/help_overlay.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "kit/engine_fakes.h"
#include "kit/help_files.h"
#include "kit/hlp_writer.h"
#include "kit/memory_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qzt::help_overlay_test {
namespace {

using test::kHelpIconColour;
using test::kHelpLeftColour;
using test::kHelpRightColour;

// Both surfaces are filled with this value, so a pixel that still has it was not drawn on. It
// differs from 0, which is what switching the icon off leaves behind.
constexpr uint16_t kBackdrop = 0x1234;

// Pixels lie row by row. Neither coordinate is checked, so callers must stay inside the surface.
uint16_t at(const Surface565& s, int x, int y) { return s.pixels[static_cast<size_t>(y) * s.width + x]; }

// Lambdas stored in the globals and the overlay capture this, so a fixture must not be copied or
// moved after construction.
struct Fixture {
    struct Text {
        const Surface565* target;
        Rect rect;
        std::string text;
    };

    test::MemoryFileSystem cd;
    DataPaths paths{&cd, nullptr};
    EngineGlobals globals;
    test::RecordingHooks hooks;
    Surface565 sceneSurface{640, 420};
    Surface565 screen{640, 480};
    std::unique_ptr<Scene> scene;
    HelpOverlay help{globals};
    std::vector<Text> texts;
    int hintClicks = 0;

    explicit Fixture(bool withIcon = true, bool withMasks = true) {
        test::addHelpPictures(cd, "GAME/COMMONCD/", withIcon, withMasks);
        cd.add("GAME/COMMONCD/04_006_A.hlp", test::hlpPage("Schau auf den Tisch.", false));
        hooks.install(globals);
        globals.screen = &screen;
        // Text is recorded instead of drawn, so the tests can compare the string and its
        // rectangle, and the pixels below show the mask alone.
        globals.drawWrappedText = [this](Surface565& target, const Rect& r, const std::string& t) {
            texts.push_back({&target, r, t});
        };
        std::fill(sceneSurface.pixels.begin(), sceneSurface.pixels.end(), kBackdrop);
        std::fill(screen.pixels.begin(), screen.pixels.end(), kBackdrop);
        scene = std::make_unique<Scene>(paths, globals, sceneSurface, 0, 0);
        scene->locationActive = true;
        scene->help = &help;
        // The scene has to be set before load is called. The click hook given here only counts,
        // which lets the tests tell a click on the icon from one that merely closed a page.
        help.setup(scene.get(), [this] { ++hintClicks; }, true);
        help.load("HelpIcon.tcc");
    }
};

TEST(HelpOverlay, LoadsTheIconAndBothMasks) {
    Fixture f;
    ASSERT_TRUE(f.help.icon && f.help.maskLeft && f.help.maskRight);
    struct Case {
        const Layer* layer;
        const char* name;
        // The right mask starts at 320, the middle of the 640 wide screen, and the icon at 580, so
        // that its 60 columns end at the right edge.
        int x;
    } cases[] = {{f.help.icon.get(), "HelpIcon", 580}, {f.help.maskLeft.get(), "Helpmask", 0},
                 {f.help.maskRight.get(), "Helpmaskr", 320}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.layer->name, c.name);
        EXPECT_EQ(c.layer->x, c.x) << c.name;
        EXPECT_EQ(c.layer->y, 0) << c.name;
        EXPECT_TRUE(c.layer->visible) << c.name;
        EXPECT_EQ(c.layer->z, 1) << c.name;
    }
    EXPECT_FALSE(f.help.iconShown);
    EXPECT_EQ(at(f.screen, 600, 30), kBackdrop);  // loading shows nothing
}

TEST(HelpOverlay, IconOnOffAndRedraw) {
    Fixture f;
    f.help.iconOn();
    EXPECT_TRUE(f.help.iconShown);
    EXPECT_EQ(at(f.screen, 580, 0), kHelpIconColour);
    EXPECT_EQ(at(f.screen, 639, 59), kHelpIconColour);
    EXPECT_EQ(at(f.screen, 579, 30), kBackdrop);
    EXPECT_EQ(at(f.screen, 600, 60), kBackdrop);

    // Switching off paints the icon's area black and does not bring back what was underneath; that
    // is left to a later redraw of the screen.
    f.help.iconOff();
    EXPECT_FALSE(f.help.iconShown);
    EXPECT_EQ(at(f.screen, 600, 30), 0);
    EXPECT_EQ(at(f.screen, 579, 30), kBackdrop);

    // Redrawing after the screen was redrawn brings the icon back only when it is shown.
    f.help.redrawIcon();
    EXPECT_EQ(at(f.screen, 600, 30), 0);
    f.help.iconOn();
    f.screen.fill(0, 0, 640, 480, kBackdrop);
    f.help.redrawIcon();
    EXPECT_EQ(at(f.screen, 600, 30), kHelpIconColour);
}

TEST(HelpOverlay, MissingIconLoadsNoMasksAndShowsNothing) {
    // The masks do exist in this fixture, so their absence below comes from the failed icon and
    // not from missing files.
    Fixture f(false);
    EXPECT_FALSE(f.help.icon);
    EXPECT_FALSE(f.help.maskLeft);
    EXPECT_FALSE(f.help.maskRight);
    f.help.iconOn();
    EXPECT_FALSE(f.help.iconShown);
    EXPECT_EQ(at(f.screen, 600, 30), kBackdrop);
}

TEST(HelpOverlay, SetupReloadsOnlyWhenForcedAndKeepsTheHook) {
    Fixture f;
    f.help.iconOn();
    f.screen.fill(0, 0, 640, 480, kBackdrop);
    const int reads = f.cd.readCalls;
    // A null scene and an empty hook mean that the earlier ones are kept. Without force nothing is
    // read or redrawn.
    f.help.setup(nullptr, {}, false);
    EXPECT_EQ(f.cd.readCalls, reads);
    EXPECT_EQ(f.help.scene, f.scene.get());
    EXPECT_EQ(at(f.screen, 600, 30), kBackdrop);

    f.help.setup(nullptr, {}, true);  // the kept icon file and both masks again, and the shown icon redrawn
    EXPECT_EQ(f.cd.readCalls, reads + 3);
    EXPECT_EQ(at(f.screen, 600, 30), kHelpIconColour);
    f.help.onIconClick();
    EXPECT_EQ(f.hintClicks, 1);
}

// The hit test is x > 580 and y < 60, so column 580 shows the icon but does not react. As an
// unsigned number -1 is far above 580 and therefore counts as a hit. In a menu scene the icon
// ignores clicks.
TEST(HelpOverlay, IconClicksFromTheScene) {
    struct Case {
        int x, y;
        bool menu;
        int clicks;
    } cases[] = {
        {600, 30, false, 1}, {581, 0, false, 1}, {639, 59, false, 1}, {-1, 10, false, 1},  // x compared unsigned
        {580, 30, false, 0}, {100, 30, false, 0}, {600, 60, false, 0}, {600, 30, true, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.scene->isMenu = c.menu;
        f.scene->onClick(c.x, c.y);
        EXPECT_EQ(f.hintClicks, c.clicks) << c.x << "," << c.y;
    }
}

// The page takes the half of the picture where the hero is not standing: with his foot at x below
// 320 it opens on the right, otherwise on the left. Without a hero it is on the left as well.
TEST(HelpOverlay, PageGoesAwayFromTheHero) {
    struct Case {
        const char* what;
        bool hero;
        int footX;
        bool right;
    } cases[] = {
        {"no hero", false, 0, false},
        {"hero at 319", true, 319, true},
        {"hero at 320", true, 320, false},
        {"hero far left", true, 5, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        Actor hero(f.globals);
        hero.footX = c.footX;
        if (c.hero) f.scene->actors[0] = &hero;
        f.help.show("04_006_A");
        EXPECT_TRUE(f.help.pageShown) << c.what;
        ASSERT_EQ(f.texts.size(), 1u) << c.what;
        EXPECT_EQ(f.texts[0].target, &f.sceneSurface) << c.what;
        EXPECT_EQ(f.texts[0].text, "Schau auf den Tisch.") << c.what;
        // The right rectangle is the left one moved by 320: 20 becomes 340 and 300 becomes 620.
        EXPECT_EQ(f.texts[0].rect, c.right ? (Rect{340, 20, 620, 340}) : (Rect{20, 20, 300, 340})) << c.what;
        EXPECT_EQ(f.help.textRect, f.texts[0].rect) << c.what;
        EXPECT_EQ(f.help.activeMask, c.right ? f.help.maskRight.get() : f.help.maskLeft.get()) << c.what;
        // The mask goes into the scene surface on its side only.
        EXPECT_EQ(at(f.sceneSurface, 320, 0), c.right ? kHelpRightColour : kBackdrop) << c.what;
        // The test masks are 40 by 30 pixels, so 320 + 39 = 359 and 29 are the last column and row
        // of the right one.
        EXPECT_EQ(at(f.sceneSurface, 359, 29), c.right ? kHelpRightColour : kBackdrop) << c.what;
        EXPECT_EQ(at(f.sceneSurface, 0, 0), c.right ? kBackdrop : kHelpLeftColour) << c.what;
        EXPECT_EQ(at(f.sceneSurface, 39, 29), c.right ? kBackdrop : kHelpLeftColour) << c.what;
        EXPECT_EQ(at(f.sceneSurface, 40, 30), kBackdrop) << c.what;
        ASSERT_EQ(f.hooks.blits.size(), 1u) << c.what;
        EXPECT_EQ(f.hooks.blits[0], (Rect{0, 0, 640, 420})) << c.what;
        // The hero is destroyed before the fixture, so the scene must not keep its address.
        f.scene->actors[0] = nullptr;
    }
}

TEST(HelpOverlay, PageTextIsUnscrambledAndCutAtNul) {
    struct Case {
        const char* what;
        std::string stored;
        bool scrambled;
        std::string shown;
        std::string warning = {};  // a page with nothing to show is named
    } cases[] = {
        {"plain", "Nimm das Seil.", false, "Nimm das Seil."},
        {"scrambled", "Geh nach Norden.\r\n\xC4rger", true, "Geh nach Norden.\r\n\xC4rger"},
        {"plain cut", std::string("Vorn\0Hinten", 11), false, "Vorn"},
        {"scrambled cut", std::string("Vorn\0Hinten", 11), true, "Vorn"},
        {"empty", "", false, "", "Hinweisseite GAME/COMMONCD/10_040_A.hlp ist leer\n"},
        {"cut at the start", std::string("\0Hinten", 7), true, "", "Hinweisseite GAME/COMMONCD/10_040_A.hlp ist leer\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Stored with an upper-case extension while the warning names it in lower case, so the
        // page is found regardless of case.
        f.cd.add("GAME/COMMONCD/10_040_A.HLP", test::hlpPage(c.stored, c.scrambled));
        testing::internal::CaptureStderr();
        f.help.show("10_040_A");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning) << c.what;
        // An empty page still produces one text call, with an empty string; the warning is its
        // only other sign.
        ASSERT_EQ(f.texts.size(), 1u) << c.what;
        EXPECT_EQ(f.texts[0].text, c.shown) << c.what;
    }
}

// A missing page leaves everything untouched, without even a blit. Missing masks are tolerated:
// the page opens with its text and the picture behind it stays as it was.
TEST(HelpOverlay, MissingPageOrMasks) {
    Fixture f;
    f.help.show("99_999_Z");
    EXPECT_FALSE(f.help.pageShown);
    EXPECT_TRUE(f.texts.empty());
    EXPECT_TRUE(f.hooks.blits.empty());

    Fixture bare(true, false);
    bare.help.show("04_006_A");
    EXPECT_TRUE(bare.help.pageShown);
    EXPECT_EQ(bare.help.activeMask, nullptr);
    EXPECT_EQ(bare.texts.size(), 1u);
    EXPECT_EQ(at(bare.sceneSurface, 0, 0), kBackdrop);
}

TEST(HelpOverlay, NextClickOrKeyOnlyClosesThePage) {
    Fixture f;
    const std::string name = "Tisch";
    Rect r{0, 0, 640, 360};
    Area* table = f.scene->addArea(&name, &r, 5);
    table->active = true;
    EXPECT_EQ(f.scene->onMouseMove(100, 100), 5u);

    f.help.show("04_006_A");
    // With a page open the area under the mouse is not reported, although the position is the same
    // as before.
    EXPECT_EQ(f.scene->onMouseMove(100, 100), 0u);
    // Cleared first, so that finding it set afterwards shows that closing the page asked for a
    // repaint.
    f.globals.dirty = false;
    f.scene->onClick(600, 30);  // on the icon, but the page closes first
    EXPECT_FALSE(f.help.pageShown);
    EXPECT_EQ(f.hintClicks, 0);
    EXPECT_FALSE(table->event->pending);
    EXPECT_TRUE(f.globals.dirty);
    // The repaint covers the upper 360 rows at full width, enough for the text on either side,
    // which ends at 340.
    EXPECT_EQ(f.scene->repaintRect, (Rect{0, 0, 640, 360}));

    f.help.show("04_006_A");
    // The first Escape is used up by closing the page; only the second reaches the scene and opens
    // the menu.
    f.scene->onKeyDown(27);
    EXPECT_FALSE(f.help.pageShown);
    EXPECT_TRUE(f.hooks.commands.empty());
    f.scene->onKeyDown(27);
    EXPECT_EQ(f.hooks.commands, std::vector<int>{kCmdMenu});

    // Closing comes before the input lock.
    f.help.show("04_006_A");
    f.scene->inputEnabled = false;
    f.scene->onClick(100, 100);
    EXPECT_FALSE(f.help.pageShown);
}

}  // namespace
}  // namespace qzt::help_overlay_test
