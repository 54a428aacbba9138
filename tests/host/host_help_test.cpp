// The host's help set-up and its icon click: the running location's hint
// when one runs, else the page named on the command line.
#include "host/host_help.h"

#include "engine/help_overlay.h"
#include "game/game.h"
#include "host/options.h"
#include "kit/fake_host.h"
#include "kit/help_files.h"
#include "kit/hlp_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace qzt::host_help_test {
namespace {

struct HelpHost {
    test::FakeHost host;
    HelpOverlay help{host.globals};
    Options options;
    std::string drawn;  // the text of the page last shown

    HelpHost() {
        host.globals.drawWrappedText = [this](Surface565&, const Rect&, const std::string& text) { drawn = text; };
        test::addHelpPictures(host.files, "GAME/COMMONCD/");
        host.files.add("GAME/COMMONCD/04_006_A.hlp", test::hlpPage("Schau auf den Tisch.", true));
        host.files.add("GAME/COMMONCD/01_046_A.hlp", test::hlpPage("Der Sack.", false));
    }
    // A location's shut-down hides the icon, so it goes while the overlay is there.
    ~HelpHost() { host.ctx.game.reset(); }
};

TEST(HostHelp, SetupLoadsTheIconAndMasksAndPointsSceneAndContextAtTheOverlay) {
    HelpHost h;
    setupHelp(h.help, h.host.scene, h.host.ctx, h.options);
    EXPECT_TRUE(h.help.icon);
    EXPECT_TRUE(h.help.maskLeft);
    EXPECT_TRUE(h.help.maskRight);
    EXPECT_EQ(h.host.scene.help, &h.help);
    EXPECT_EQ(h.host.ctx.help, &h.help);
    EXPECT_EQ(h.help.scene, &h.host.scene);
}

TEST(HostHelp, IconClickShowsTheLocationsHintElseTheCommandLinePage) {
    struct Case {
        const char* what;
        bool location;
        int32_t countdown;  // of the location's hint "01_046_A"
        const char* hint;   // --hint
        const char* page;  // the text shown, or none
    };
    const Case cases[] = {
        {"viewer with --hint", false, 0, "04_006_A", "Schau auf den Tisch."},
        {"viewer without --hint", false, 0, "", nullptr},
        {"viewer, --hint page missing", false, 0, "99_999_Z", nullptr},
        {"location, hint run out", true, -1, "04_006_A", "Der Sack."},
        {"location, still counting: --hint is not used", true, 5000, "04_006_A", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelpHost h;
        h.options.hint = c.hint;
        setupHelp(h.help, h.host.scene, h.host.ctx, h.options);
        if (c.location) {
            h.host.locations[3] = [](test::ScriptedLocation&, int) {};
            h.host.request(3, 6);
            h.host.run(1);
            ASSERT_TRUE(h.host.ctx.game);
            h.host.ctx.game->hintId = "01_046_A";
            h.host.ctx.game->hintCountdown = c.countdown;
        }
        // The scene passes a click on the top strip's right end to the icon.
        h.host.scene.onClick(610, 30);
        EXPECT_EQ(h.help.pageShown, c.page != nullptr);
        EXPECT_EQ(h.drawn, c.page ? c.page : "");
    }
}

}  // namespace
}  // namespace qzt::host_help_test
