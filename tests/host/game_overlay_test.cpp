/*
 * Feeds scripted SDL events to a GameOverlay and checks what each one leaves behind: the changed
 * settings, the toast, the saved launcher.ini and the calls that reach the presenter. The result
 * of handleEvent is checked as well: true means the overlay kept the event, false that it goes on
 * to the game. Most tests run without a window on a fake presenter that records calls, and those
 * that draw add a headless user interface. The last test uses a real window and presenter, whose
 * set-up and shutdown must keep their order.
 */
#include "host/game_overlay.h"

#include "kit/fake_presenter.h"
#include "kit/headless_ui.h"
#include "kit/temp_dir.h"
#include "kit/test_window.h"

#include "data/file_system.h"
#include "host/launcher_settings.h"
#include "host/main_loop.h"
#include "render/ui_layer.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qzt::game_overlay_test {
namespace {

// The window id is 0, which suits an overlay without a window. The repeat flag is written last,
// after makeScriptedEvent has filled the event, so that the caller's value is the one that counts.
SDL_Event keyEvent(const char* keySpec, bool repeat = false) {
    SDL_Event event;
    makeScriptedEvent(keySpec, 0, event);
    event.key.repeat = repeat;
    return event;
}

// A file that is missing or unreadable gives an empty string, so a search for a saved line fails
// as an ordinary expectation.
std::string fileText(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

struct OverlayRig {
    explicit OverlayRig(int kind = Presenter::kOpenGl) : presenter(kind) {}

    test::TempDir home;
    test::FakePresenter presenter;
    LauncherSettings settings;
    // Must stay the last member: it is built from presenter, settings and home, and members are
    // initialised in the order of their declaration. It works on the rig's own settings, so a test
    // can change them after construction and read the overlay's changes back from them.
    GameOverlay overlay{nullptr, presenter, settings, home / "launcher.ini"};
};

// Each row gives a starting filter and CRT mode, one key, and the state expected after it. Alt+F
// steps forward and with Shift backward, wrapping at the ends: on OpenGL, original goes back to
// scalefx. It also switches a CRT mode off, as smooth with lottes becomes sharp with off. On the
// SDL renderer the step stays between original and smooth, and a stored xbr moves to smooth.
TEST(GameOverlay, HotKeysChangeThePictureToastAndSave) {
    struct Case {
        int kind;
        const char* filter;
        const char* crt;
        const char* keySpec;
        const char* newFilter;
        const char* newCrt;
        const char* toast;
        const char* line;  // in the saved file
    } cases[] = {
        {Presenter::kOpenGl, "original", "off", "alt+f", "smooth", "off", "Filter: Weich (bilinear)", "Filter=smooth\n"},
        {Presenter::kOpenGl, "hq4x", "off", "alt+f", "scalefx", "off", "Filter: ScaleFX", "Filter=scalefx\n"},
        {Presenter::kOpenGl, "original", "off", "alt+shift+f", "scalefx", "off", "Filter: ScaleFX", "Filter=scalefx\n"},
        {Presenter::kOpenGl, "xbr", "off", "alt+shift+f", "fsr", "off", "Filter: AMD FSR 1", "Filter=fsr\n"},
        {Presenter::kOpenGl, "smooth", "lottes", "alt+f", "sharp", "off", "Filter: Sharp-Bilinear", "Crt=off\n"},
        {Presenter::kSdlRenderer, "smooth", "off", "alt+f", "original", "off", "Filter: Original (Pixel)",
         "Filter=original\n"},
        {Presenter::kSdlRenderer, "xbr", "off", "alt+f", "smooth", "off", "Filter: Weich (bilinear)",
         "Filter=smooth\n"},
        {Presenter::kOpenGl, "xbr", "off", "alt+c", "xbr", "lottes", "CRT-Lottes", "Crt=lottes\n"},
        {Presenter::kOpenGl, "xbr", "geom", "alt+c", "xbr", "off", "CRT aus – xBR (lv2)", "Crt=off\n"},
        {Presenter::kOpenGl, "original", "off", "alt+d", "original", "off", "Entbänderung an", "Deband=1\n"},
        {Presenter::kOpenGl, "original", "off", "alt+i", "original", "off", "Fenster füllen (4:3)",
         "IntegerScale=0\n"},
    };
    // A new rig for each row means a new home folder, so the line found in launcher.ini was
    // written by this key and not by an earlier row.
    for (const Case& c : cases) {
        OverlayRig rig(c.kind);
        rig.settings.display.filter = c.filter;
        rig.settings.display.crt = c.crt;
        EXPECT_TRUE(rig.overlay.handleEvent(keyEvent(c.keySpec))) << c.keySpec;
        EXPECT_EQ(rig.settings.display.filter, c.newFilter) << c.keySpec << " from " << c.filter;
        EXPECT_EQ(rig.settings.display.crt, c.newCrt) << c.keySpec << " from " << c.crt;
        EXPECT_EQ(rig.overlay.toastText, c.toast) << c.keySpec;
        // Has to be an ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(rig.presenter.applied.empty()) << c.keySpec;
        EXPECT_EQ(rig.presenter.applied.back(), rig.settings.display);
        EXPECT_NE(fileText(rig.home / "launcher.ini").find(c.line), std::string::npos) << c.keySpec;
    }
}

// A refusal does not undo the choice: the setting is still written to the file, and only the toast
// tells the player that it has no effect here.
TEST(GameOverlay, ARefusedSettingIsToastedWithTheReasonAndSavedAsChosen) {
    OverlayRig rig(Presenter::kSdlRenderer);
    rig.presenter.refuse = true;
    rig.presenter.refusal = "Bildfilter brauchen OpenGL 3.3";
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+c")));
    EXPECT_EQ(rig.overlay.toastText, "CRT-Lottes – Bildfilter brauchen OpenGL 3.3");
    EXPECT_NE(fileText(rig.home / "launcher.ini").find("Crt=lottes\n"), std::string::npos);
    // With no reason from the presenter, the toast falls back to a general wording after the dash.
    rig.presenter.refusal.clear();
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+d")));
    EXPECT_EQ(rig.overlay.toastText, "Entbänderung an – nicht verfügbar");
}

// The driver's reason may be long; in an 800-pixel window its toast wraps
// within the window, none of it cut off.
TEST(GameOverlay, ALongReasonIsToastedWithinTheWindow) {
    test::HeadlessUi ui;
    ui.setDisplaySize(ImVec2(800, 600));
    OverlayRig rig;
    rig.presenter.refuse = true;
    rig.presenter.refusal = "0:1(10): error: GLSL 3.30 is not supported. Supported versions are: 1.10, 1.20, "
                            "1.30, 1.40, 1.00 ES, and 3.00 ES";
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+c")));
    // ImGui sizes a window to its contents from what it measured in an earlier frame, so the toast
    // needs a few frames to settle before its size can be checked.
    for (int i = 0; i < 3; ++i) rig.overlay.present(nullptr);
    const ImGuiWindow* toast = ImGui::FindWindowByName("##toast");
    ASSERT_NE(toast, nullptr);
    // ImGui keeps a window's record after it is no longer drawn, so finding it by name is not
    // enough.
    EXPECT_TRUE(toast->Active);
    EXPECT_GT(ImGui::CalcTextSize(rig.overlay.toastText.c_str()).x, 800.0f) << "a reason wider than the window";
    EXPECT_LE(toast->Pos.x + toast->Size.x, 800.0f);
    EXPECT_LE(toast->ContentSize.x + 2 * ImGui::GetStyle().WindowPadding.x, toast->Size.x) << "nothing cut off";
}

TEST(GameOverlay, FullScreenAndPanelKeysShowNoToast) {
    OverlayRig rig;
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+return")));
    EXPECT_TRUE(rig.settings.fullscreen);
    EXPECT_NE(fileText(rig.home / "launcher.ini").find("Fullscreen=1\n"), std::string::npos);
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+keypad enter")));
    EXPECT_FALSE(rig.settings.fullscreen);
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+o")));
    EXPECT_TRUE(rig.overlay.panelOpen);
    EXPECT_EQ(rig.overlay.toastText, "");
    // Full screen and the panel lie outside settings.display, so neither key hands the presenter
    // new picture settings.
    EXPECT_TRUE(rig.presenter.applied.empty());
}

TEST(GameOverlay, OtherKeysAndRepeatsChangeNothing) {
    OverlayRig rig;
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+f")));
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("alt+f", true)));  // held: swallowed without a second step
    EXPECT_EQ(rig.settings.display.filter, "smooth");
    const struct {
        const char* keySpec;
        bool repeat;
    } goOn[] = {{"alt+ctrl+f", false}, {"f", false}, {"alt+x", false}, {"escape", false}, {"up:alt+f", false}};
    // In turn: one modifier too many, no Alt, a letter without a function, Escape while the panel
    // is closed, and a release in place of a press.
    for (const auto& c : goOn) EXPECT_FALSE(rig.overlay.handleEvent(keyEvent(c.keySpec, c.repeat))) << c.keySpec;
    EXPECT_EQ(rig.settings.display.filter, "smooth");
    // One entry stands for the first Alt+F; the held repeat and the keys passed on added none.
    EXPECT_EQ(rig.presenter.applied.size(), 1u);
}

TEST(GameOverlay, TabHoldsTheMarksOnlyWithTheHotspotKeyOption) {
    OverlayRig rig;
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("tab")));
    EXPECT_TRUE(rig.overlay.tabHeld);
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("tab", true)));
    EXPECT_TRUE(rig.overlay.tabHeld);
    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("up:tab")));
    EXPECT_FALSE(rig.overlay.tabHeld);

    EXPECT_TRUE(rig.overlay.handleEvent(keyEvent("tab")));
    // If the window loses focus while Tab is down, the release may never arrive, so the loss
    // itself has to end the hold. The event is still passed on.
    SDL_Event focusLost{};
    focusLost.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    EXPECT_FALSE(rig.overlay.handleEvent(focusLost));
    EXPECT_FALSE(rig.overlay.tabHeld);

    rig.settings.hotspotKey = false;
    EXPECT_FALSE(rig.overlay.handleEvent(keyEvent("tab")));
    EXPECT_FALSE(rig.overlay.tabHeld);
}

TEST(GameOverlay, FrameToWindowInvertsThePresentersMapping) {
    test::FakePresenter presenter;
    presenter.scale = 2.0f;
    presenter.offsetX = 40.0f;
    presenter.offsetY = 30.0f;
    const auto mapping = frameToWindow(presenter);
    ASSERT_TRUE(mapping);
    // Offset plus frame position times scale: 40 + 640 * 2 = 1320 and 30 + 480 * 2 = 990.
    const SDL_FPoint corner = mapping->map(640, 480);
    EXPECT_FLOAT_EQ(corner.x, 1320.0f);
    EXPECT_FLOAT_EQ(corner.y, 990.0f);
    const SDL_FPoint origin = mapping->map(0, 0);
    EXPECT_FLOAT_EQ(origin.x, 40.0f);
    EXPECT_FLOAT_EQ(origin.y, 30.0f);

    presenter.scale = std::numeric_limits<float>::infinity();  // every window point maps to one frame point
    EXPECT_FALSE(frameToWindow(presenter));
}

TEST(GameOverlay, PresentBuildsAUserInterfaceFrameOnlyWhenSomethingIsDue) {
    test::HeadlessUi ui;
    OverlayRig rig;
    rig.presenter.scale = 2.0f;
    rig.presenter.offsetX = 40.0f;
    int collected = 0;
    // Counts its calls, to show that the views are collected only for a frame that draws the
    // marks.
    rig.overlay.hotspotViews = [&] {
        ++collected;
        return std::vector<HotspotView>{{"Tür", {{10, 70, 20, 4}, {10, 74, 24, 4}}}};
    };
    rig.overlay.present(nullptr);
    EXPECT_EQ(rig.presenter.plainPresents, 1);
    EXPECT_EQ(rig.presenter.uiPresents, 0);
    EXPECT_EQ(collected, 0);

    rig.overlay.handleEvent(keyEvent("tab"));
    rig.overlay.present(nullptr);
    EXPECT_EQ(rig.presenter.uiPresents, 1);
    EXPECT_EQ(collected, 1);
    // The first cell, mapped into the window, is the first shape under everything.
    const ImDrawList* back = ImGui::GetBackgroundDrawList();
    // The checks below read vertices 0 and 2, the upper left and lower right corners of a filled
    // rectangle.
    ASSERT_GE(back->VtxBuffer.Size, 4);
    // The first cell starts at 10, 70 and measures 20 by 4. Scaled by 2 and moved right by 40, its
    // left edge is 40 + 10 * 2 = 60 and its right edge 40 + 30 * 2 = 100; top and bottom are 140
    // and 148.
    EXPECT_FLOAT_EQ(back->VtxBuffer[0].pos.x, 60.0f);
    EXPECT_FLOAT_EQ(back->VtxBuffer[0].pos.y, 140.0f);
    EXPECT_FLOAT_EQ(back->VtxBuffer[2].pos.x, 100.0f);
    EXPECT_FLOAT_EQ(back->VtxBuffer[2].pos.y, 148.0f);
    EXPECT_EQ(back->VtxBuffer[0].col, IM_COL32(255, 196, 64, 80));

    rig.overlay.handleEvent(keyEvent("up:tab"));
    rig.overlay.toast("Hallo");
    rig.overlay.present(nullptr);
    EXPECT_EQ(rig.presenter.uiPresents, 2);
    // The toast alone needs a user interface frame, but with Tab released the views are not asked
    // for again.
    EXPECT_EQ(collected, 1);
    rig.overlay.toastUntil = 0;  // run out
    rig.overlay.present(nullptr);
    // present itself clears a toast that has run out, and that same call already takes the plain
    // path.
    EXPECT_EQ(rig.overlay.toastText, "");
    EXPECT_EQ(rig.presenter.plainPresents, 2);
}

// The panel goes through the library's real SDL back end on a hidden window.
TEST(GameOverlay, OpenPanelKeepsItsClicksAndEscapeFromTheGame) {
    test::TestWindow window(800, 600, SDL_WindowFlags{0});
    ASSERT_TRUE(window) << SDL_GetError();
    std::string note;
    std::unique_ptr<Presenter> presenter = Presenter::create(window.get(), false, &note);
    ASSERT_NE(presenter, nullptr) << note;
    // The ImGui context has to exist before the presenter starts its own part of the back end.
    uiCreate(window.get());
    presenter->imguiInit();
    {
        // The inner block ends the overlay's life before the back end and the context are shut
        // down below.
        test::TempDir home;
        LauncherSettings settings;
        GameOverlay overlay(window.get(), *presenter, settings, home / "launcher.ini");
        // ImGui's SDL back end ignores events that carry another window's id, so the scripted ones
        // need the real one.
        const unsigned id = SDL_GetWindowID(window.get());

        SDL_Event escape;
        makeScriptedEvent("escape", id, escape);
        EXPECT_FALSE(overlay.handleEvent(escape)) << "a closed panel leaves Escape to the game";

        SDL_Event open;
        makeScriptedEvent("alt+o", id, open);
        EXPECT_TRUE(overlay.handleEvent(open));
        SDL_Event motion{};
        motion.type = SDL_EVENT_MOUSE_MOTION;
        motion.motion.windowID = id;
        motion.motion.x = 400;
        motion.motion.y = 300;
        overlay.handleEvent(motion);
        // ImGui finds the window under the pointer from windows already laid out, so the panel
        // must be drawn with the mouse at 400, 300 before the click can count as its own.
        for (int frame = 0; frame < 3; ++frame) overlay.present(nullptr);

        SDL_Event click;
        makeScriptedEvent("click:400,300", id, click);
        EXPECT_TRUE(overlay.handleEvent(click)) << "a click on the panel is the panel's";
        EXPECT_TRUE(overlay.handleEvent(escape));
        EXPECT_FALSE(overlay.panelOpen);
        // The first Escape closed the panel, so the next one belongs to the game again.
        EXPECT_FALSE(overlay.handleEvent(escape));
    }
    presenter->imguiShutdown();
    uiDestroy();
}

}  // namespace
}  // namespace qzt::game_overlay_test
