/*
 * Drives a location's hint countdown with a hand-set clock, from story flags and held items to the
 * page on the screen. A tick picks the hint that applies and, once more than 5000 ms have passed
 * since the last counted tick, takes the elapsed time off its countdown. Running out turns on the
 * overlay's icon, and a click on the scene comes back through the overlay's callback to the
 * location's showHint, whose text the fixture collects. Clock times in the tests therefore matter
 * to the millisecond.
 */
#include "game/game.h"

#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "kit/fake_host.h"
#include "kit/help_files.h"
#include "kit/hlp_writer.h"
#include "kit/scripted_location.h"
#include "kit/tcc_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace qzt::game_hints_test {
namespace {

constexpr int kOfficeVisits = 20;
constexpr int kMoneyOnDesk = 21;

// A location of the office scene 6 on a host with the help overlay set up.
struct Fixture {
    // The order of the members matters: help is built from host.globals, so host must come before
    // it.
    test::FakeHost host;
    Surface565 screen{640, 480};
    HelpOverlay help{host.globals};
    std::vector<std::string> pages;
    std::unique_ptr<test::ScriptedLocation> office;

    // The countdown has to be in values[6] before the location is built, because its constructor
    // takes it over from there.
    explicit Fixture(int32_t storedCountdown = 0) {
        test::addHelpPictures(host.files, "");
        host.files.add("04_006_A.hlp", test::hlpPage("Setz dich an den Tisch.", true));
        host.files.add("04_006_B.hlp", test::hlpPage("Nimm das Geld.", false));
        host.globals.screen = &screen;
        host.globals.drawWrappedText = [this](Surface565&, const Rect&, const std::string& t) { pages.push_back(t); };
        // The callback is set before office exists, hence the check for null.
        help.setup(&host.scene, [this] {
            if (office) office->showHint();
        }, true);
        help.load("HelpIcon.tcc");
        host.ctx.help = &help;
        host.scene.help = &help;
        host.ctx.state.values[6] = storedCountdown;
        office = std::make_unique<test::ScriptedLocation>(host.ctx, 4, 6, 0, nullptr);
    }
    void tickAt(uint32_t ms) {
        host.clock.ms = ms;
        office->tick();
    }
    int32_t& flag(int k) { return host.ctx.state.flag(k); }
    // Samples the one pixel at x 600, y 30, the same point the tests click.
    bool iconVisible() const { return screen.pixels[30 * 640 + 600] == test::kHelpIconColour; }
};

TEST(GameHints, CountdownShowsTheIconAfterAtLeast5001Ms) {
    Fixture f;
    f.flag(kOfficeVisits) = 1;
    f.tickAt(1000);  // the first tick runs at once and counts nothing
    ASSERT_NE(f.office->hintId, nullptr);
    EXPECT_STREQ(f.office->hintId, "04_006_A");
    EXPECT_EQ(f.office->hintCountdown, 1000);
    EXPECT_EQ(f.office->lastTick, 1000u);

    f.tickAt(6000);  // 5000 ms later: too early
    // A tick that comes too early leaves lastTick alone, so waiting time adds up: the next tick
    // measures from 1000, not from 6000.
    EXPECT_EQ(f.office->hintCountdown, 1000);
    EXPECT_EQ(f.office->lastTick, 1000u);
    f.office->showHint();  // a click while the countdown runs shows nothing
    EXPECT_TRUE(f.pages.empty());
    EXPECT_FALSE(f.iconVisible());

    // 6001 - 1000 = 5001 ms is counted; 1000 - 5001 falls below zero and is kept as -1, the mark
    // of a countdown that has run out.
    f.tickAt(6001);
    EXPECT_EQ(f.office->hintCountdown, -1);
    EXPECT_TRUE(f.help.iconShown);
    EXPECT_TRUE(f.iconVisible());

    f.host.scene.onClick(600, 30);
    ASSERT_EQ(f.pages.size(), 1u);
    EXPECT_EQ(f.pages[0], "Setz dich an den Tisch.");
    EXPECT_TRUE(f.help.pageShown);
    f.host.scene.onClick(600, 30);  // closes the page, shows no second one
    EXPECT_FALSE(f.help.pageShown);
    EXPECT_EQ(f.pages.size(), 1u);

    // The hint no longer applies: the icon goes.
    f.flag(kOfficeVisits) = 2;
    // Again 5001 ms after the last counted tick, the shortest step that has the flags looked at
    // anew.
    f.tickAt(11002);
    EXPECT_EQ(f.office->hintId, nullptr);
    EXPECT_EQ(f.office->hintCountdown, 0);
    EXPECT_FALSE(f.help.iconShown);
    EXPECT_FALSE(f.iconVisible());
}

// With both flags at 1 page A wins over page B; B gets its turn once the visits move on to 2.
// Unlike the very first tick, the tick that changes the page also counts its own elapsed time.
TEST(GameHints, AnotherPageRestartsTheCountdown) {
    Fixture f;
    f.flag(kOfficeVisits) = 1;
    f.flag(kMoneyOnDesk) = 1;
    f.tickAt(1000);
    f.tickAt(7000);
    EXPECT_EQ(f.office->hintCountdown, -1);
    f.flag(kOfficeVisits) = 2;
    f.tickAt(13000);  // now page B: its full delay, less this tick's 6000 ms
    EXPECT_STREQ(f.office->hintId, "04_006_B");
    EXPECT_EQ(f.office->hintCountdown, 300000 - 6000);
    EXPECT_TRUE(f.help.iconShown);  // hidden only when no hint applies
    f.tickAt(20000);  // the same page keeps counting down
    EXPECT_EQ(f.office->hintCountdown, 300000 - 6000 - 7000);
}

// A stored countdown is not replaced by the page's full delay on the first tick. 5001 - 5001 gives
// exactly 0, which counts as not started rather than run out: no icon appears, and the next
// counted tick begins again from 300000.
TEST(GameHints, StoredCountdownRunsOnAndRestartsAtExactlyZero) {
    Fixture f(5001);
    EXPECT_EQ(f.office->hintCountdown, 5001);
    f.flag(kMoneyOnDesk) = 1;
    f.tickAt(1000);
    EXPECT_STREQ(f.office->hintId, "04_006_B");
    EXPECT_EQ(f.office->hintCountdown, 5001);
    f.tickAt(6001);
    EXPECT_EQ(f.office->hintCountdown, 0);
    EXPECT_FALSE(f.help.iconShown);
    f.tickAt(11002);  // starts again, and this tick already counts
    EXPECT_EQ(f.office->hintCountdown, 300000 - 5001);
}

// The icon comes on at the moment a countdown runs out, so one loaded as -1 never triggers it. The
// click still opens the page, since showHint goes by the countdown and not by the icon.
TEST(GameHints, StoredRunOutCountdownShowsThePageWithoutTheIcon) {
    Fixture f(-1);
    f.flag(kOfficeVisits) = 1;
    f.tickAt(1000);
    EXPECT_EQ(f.office->hintCountdown, -1);
    EXPECT_FALSE(f.help.iconShown);
    EXPECT_FALSE(f.iconVisible());
    f.host.scene.onClick(600, 30);
    ASSERT_EQ(f.pages.size(), 1u);
    EXPECT_EQ(f.pages[0], "Setz dich an den Tisch.");
}

TEST(GameHints, SwitchTakesTheSceneAndShutdownHidesTheIcon) {
    test::FakeHost host;
    test::addHelpPictures(host.files, "");
    Surface565 screen{640, 480};
    host.globals.screen = &screen;
    HelpOverlay help{host.globals};
    host.ctx.help = &help;
    host.locations[4] = nullptr;
    host.request(4, 6);
    host.run(1);
    ASSERT_NE(host.running(), nullptr);
    // setup() is not called in this test, so the overlay can only have got its scene from the
    // switch to the location.
    EXPECT_EQ(help.scene, &host.scene);
    help.load("HelpIcon.tcc");
    help.iconOn();
    ASSERT_TRUE(help.iconShown);
    host.running()->shutdown();
    EXPECT_FALSE(help.iconShown);
    EXPECT_EQ(screen.pixels[30 * 640 + 600], 0);
}

TEST(GameHints, HeldItemsDecide) {
    test::FakeHost host;
    const test::TccRecord frame[] = {test::tccEncode(test::tccPlanesOf(64, 60, false, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{200, 100, 50, 255};
    }))};
    host.files.add("Item013.A16", test::a16File(frame));
    // These flags make the hint possible; holding item 13 alone suppresses it until the item is
    // removed.
    host.ctx.state.flag(5) = host.ctx.state.flag(7) = host.ctx.state.flag(17) = 1;
    ASSERT_TRUE(host.scene.inventory->add(13));
    test::ScriptedLocation home(host.ctx, 1, 7, 0, nullptr);
    host.clock.ms = 1;
    home.tick();
    EXPECT_EQ(home.hintId, nullptr);
    host.scene.inventory->remove(13);
    // 5001 ms after the tick at 1, just enough for the hint to be chosen again.
    host.clock.ms = 5002;
    home.tick();
    EXPECT_STREQ(home.hintId, "01_046_A");
}

// The countdown runs down to -1 even with no overlay to show it, and taking the hint away sets it
// back to 0.
TEST(GameHints, NoOverlayNoHint) {
    test::FakeHost host;
    host.ctx.state.flag(kOfficeVisits) = 1;
    test::ScriptedLocation office(host.ctx, 4, 6, 0, nullptr);
    host.clock.ms = 1;
    office.tick();
    host.clock.ms = 5002;
    office.tick();
    EXPECT_EQ(office.hintCountdown, -1);
    office.showHint();  // without an overlay nothing happens
    office.setHint(nullptr, 0);
    EXPECT_EQ(office.hintCountdown, 0);
}

}  // namespace
}  // namespace qzt::game_hints_test
