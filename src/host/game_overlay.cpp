// The in-game overlay: hot keys, toast, picture panel and hotspot marks.
#include "host/game_overlay.h"

#include "host/launcher_settings.h"
#include "render/presenter.h"
#include "render/ui_layer.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>

#include <algorithm>
#include <utility>

namespace qzt {

namespace {

constexpr ImU32 kCellFill = IM_COL32(255, 196, 64, 80);
constexpr ImU32 kOutline = IM_COL32(255, 210, 110, 200);
constexpr ImU32 kLabelBack = IM_COL32(25, 18, 8, 215);
constexpr ImU32 kLabelText = IM_COL32(255, 232, 170, 255);

constexpr const char* kPanelHelp =
    "Alt+F Filter (Umschalt: zurück) · Alt+C CRT · Alt+D Entbänderung\n"
    "Alt+I Skalierung · Alt+Enter Vollbild · Esc/Alt+O schließen";

// Must agree with the switch in `hotKey`: a key listed here without a case there falls into its
// default and toggles full screen.
bool isHotKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_C:
    case SDLK_D:
    case SDLK_F:
    case SDLK_I:
    case SDLK_O:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return true;
    default:
        return false;
    }
}

// The library's SDL back end exists only once the presenter started it.
bool uiBackendRunning() { return ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData; }

}  // namespace

// Measures the mapping at two points, which is enough because it is a shift and a scale on each
// axis. If window x 0 and 100 are frame x -40 and 10, the scale is 100 / 50 = 2, and frame x 0
// lies at (0 + 40) * 2 = 80 in the window.
std::optional<FrameToWindow> frameToWindow(const Presenter& presenter) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    presenter.windowToFrame(0.0f, 0.0f, &x0, &y0);
    presenter.windowToFrame(100.0f, 100.0f, &x1, &y1);
    // Equal coordinates would divide by zero below.
    if (x1 == x0 || y1 == y0) return std::nullopt;
    return FrameToWindow{x0, y0, 100.0f / (x1 - x0), 100.0f / (y1 - y0)};
}

GameOverlay::GameOverlay(SDL_Window* overlayWindow, Presenter& overlayPresenter, LauncherSettings& launcherSettings,
                         std::filesystem::path path)
    : window(overlayWindow), presenter(overlayPresenter), settings(launcherSettings), settingsPath(std::move(path)) {}

void GameOverlay::setFullscreen(bool on) {
    // A hidden window (--hidden) stays hidden and is never made full screen.
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN)) return;
    SDL_SetWindowFullscreen(window, on);
}

bool GameOverlay::hotKey(const SDL_Event& event) {
    const SDL_Keymod mod = event.key.mod;
    // Alt must be held and Ctrl must not; any other combination goes on through `handleEvent`.
    if (!(mod & SDL_KMOD_ALT) || (mod & SDL_KMOD_CTRL) || !isHotKey(event.key.key)) return false;
    // Key repeat is swallowed without acting, or holding Alt+Enter would flip full screen back and
    // forth.
    if (event.key.repeat) return true;
    DisplaySettings& display = settings.display;
    switch (event.key.key) {
    case SDLK_F: {
        // Only the OpenGL presenter steps through the whole filter list, backwards with Shift. The
        // others switch between two ids, and whatever is not "smooth" becomes "smooth".
        if (presenter.kind() == Presenter::kOpenGl)
            display.filter = nextFilterId(scalerFilters(), display.filter, (mod & SDL_KMOD_SHIFT) ? -1 : 1);
        else
            display.filter = display.filter == "smooth" ? "original" : "smooth";
        // Picking a filter switches a running CRT effect off: entry 0 of the CRT list is "off". An
        // id that is not in the list gives null and is left alone.
        const FilterInfo* crt = findFilter(crtFilters(), display.crt);
        if (crt && crt != &crtFilters()[0]) display.crt = crtFilters()[0].id;
        changed("Filter: " + displayLabel(display));
        break;
    }
    case SDLK_C:
        display.crt = nextFilterId(crtFilters(), display.crt, 1);
        if (display.crt == crtFilters()[0].id) changed("CRT aus – " + displayLabel(display));
        else changed(displayLabel(display));
        break;
    case SDLK_D:
        display.deband = !display.deband;
        changed(std::string("Entbänderung ") + (display.deband ? "an" : "aus"));
        break;
    case SDLK_I:
        display.integerScale = !display.integerScale;
        changed(display.integerScale ? "Ganzzahlig skalieren" : "Fenster füllen (4:3)");
        break;
    case SDLK_O:
        panelOpen = !panelOpen;
        break;
    default:  // Return and keypad Enter
        // Full screen belongs to the window, not to the presenter's display settings, so it goes
        // past `changed` and has to be saved here.
        settings.fullscreen = !settings.fullscreen;
        setFullscreen(settings.fullscreen);
        storeLauncherSettings(settingsPath, settings);
        break;
    }
    return true;
}

bool GameOverlay::handleEvent(const SDL_Event& event) {
    const bool key = event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP;
    // While the panel is open, Tab is left to the user interface. Otherwise both press and release
    // are taken, and the marks last as long as the key is down.
    if (key && event.key.key == SDLK_TAB && !panelOpen && settings.hotspotKey) {
        tabHeld = event.type == SDL_EVENT_KEY_DOWN;
        return true;
    }
    // The release of Tab may go to another window once the focus is lost, and the marks would then
    // stay on. The event itself is not taken.
    if (event.type == SDL_EVENT_WINDOW_FOCUS_LOST) tabHeld = false;
    // Comes before the panel test, so the hot keys work with the panel open or closed, and the
    // panel's widgets do not receive them.
    if (event.type == SDL_EVENT_KEY_DOWN && hotKey(event)) return true;
    if (!panelOpen) return false;

    // The user interface sees each event that gets this far, even one that is then passed to the
    // game; its capture flags below depend on that.
    if (uiBackendRunning()) ImGui_ImplSDL3_ProcessEvent(&event);
    if (event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_ESCAPE) {
        panelOpen = false;
        return true;
    }
    // `ImGui::GetIO` must not be called without a context.
    if (!ImGui::GetCurrentContext()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
        // True while the mouse is the panel's, so clicks beside the panel still reach the game.
        return io.WantCaptureMouse;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_INPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

// The settings must already hold the new values. They are stored even when the presenter refuses
// them; the toast then carries the reason after the text.
void GameOverlay::changed(const std::string& text) {
    const std::string error = applyDisplay(presenter, settings.display);
    toastText = error.empty() ? text : text + " – " + error;
    toastUntil = now() + kToastMs;
    storeLauncherSettings(settingsPath, settings);
}

// Setting and testing `toastUntil` both go through here, so the two times come from the same
// clock.
uint64_t GameOverlay::now() const { return clock ? clock() : SDL_GetTicks(); }

void GameOverlay::toast(const std::string& text) {
    toastText = text;
    // A new toast replaces the old one and starts its time afresh: set at 1000, it is last shown
    // at 3499.
    toastUntil = now() + kToastMs;
}

// Must be called between `ImGui::NewFrame` and `ImGui::Render`. The background list is drawn
// behind all ImGui windows, so toast and panel stay on top of the marks.
void GameOverlay::drawHotspots(const std::vector<HotspotView>& views) {
    const std::optional<FrameToWindow> mapping = frameToWindow(presenter);
    if (!mapping) return;
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (const HotspotView& view : views) {
        if (view.rects.empty()) continue;
        // The bounds start from the first rectangle, not from zero, which would stretch the
        // outline to the frame's corner. They are kept in frame coordinates and mapped once after
        // the loop; x ranges 10 to 30 and 50 to 60 give 10 to 60.
        float left = view.rects[0].x, top = view.rects[0].y;
        float right = left + view.rects[0].w, bottom = top + view.rects[0].h;
        for (const SDL_FRect& r : view.rects) {
            const SDL_FPoint a = mapping->map(r.x, r.y);
            const SDL_FPoint b = mapping->map(r.x + r.w, r.y + r.h);
            draw->AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), kCellFill);
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.w);
            bottom = std::max(bottom, r.y + r.h);
        }
        const SDL_FPoint a = mapping->map(left, top);
        const SDL_FPoint b = mapping->map(right, bottom);
        draw->AddRect(ImVec2(a.x, a.y), ImVec2(b.x, b.y), kOutline, 3.0f, 0, 1.5f);
        // A place without a name keeps its fill and outline but gets no label.
        if (view.name.empty()) continue;
        const ImVec2 size = ImGui::CalcTextSize(view.name.c_str());
        // Centres the text in the outline: between x 100 and 200, a text 40 wide starts at 130.
        const ImVec2 at((a.x + b.x - size.x) * 0.5f, (a.y + b.y - size.y) * 0.5f);
        draw->AddRectFilled(ImVec2(at.x - 4, at.y - 2), ImVec2(at.x + size.x + 4, at.y + size.y + 2), kLabelBack, 4.0f);
        draw->AddText(at, kLabelText, view.name.c_str());
    }
}

void GameOverlay::drawPanel() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centred only when the panel appears, so the player can drag it elsewhere afterwards.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowBgAlpha(0.92f);
    bool open = true;
    if (ImGui::Begin("Bild (Alt+O)", &open,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        // The controls change `settings.display` in place but get only a copy of the full-screen
        // switch, so the comparison below can tell whether the window has to change.
        bool fullscreen = settings.fullscreen;
        if (displayControls(settings.display, presenter.kind() == Presenter::kOpenGl, &fullscreen)) {
            if (fullscreen != settings.fullscreen) {
                settings.fullscreen = fullscreen;
                setFullscreen(fullscreen);
            }
            const std::string error = applyDisplay(presenter, settings.display);
            if (!error.empty()) toast(displayLabel(settings.display) + " – " + error);
            // Inside the branch for a changed control, so the file is not written on every frame
            // the panel is open.
            storeLauncherSettings(settingsPath, settings);
        }
        ImGui::Separator();
        ImGui::TextDisabled("%s", kPanelHelp);
        // The window sizes itself to its content, so a long line from the presenter would widen it
        // without this limit.
        ImGui::PushTextWrapPos(34.0f * ImGui::GetFontSize());
        ImGui::TextDisabled("%s", presenter.info().c_str());
        ImGui::PopTextWrapPos();
    }
    // ImGui wants `End` after every `Begin`, even one that returned false.
    ImGui::End();
    if (!open) panelOpen = false;
}

void GameOverlay::present(SDL_Surface** shot) {
    const bool toastShown = !toastText.empty() && now() < toastUntil;
    if (!toastShown) toastText.clear();
    // `showHotspots` shows the marks without the key. The setting is tested again here, so turning
    // it off hides them even while Tab is held.
    const bool marks = (showHotspots || (tabHeld && settings.hotspotKey)) && hotspotViews;
    if ((!marks && !toastShown && !panelOpen) || !ImGui::GetCurrentContext()) {
        // What the overlay drew last stays in the window until the picture is
        // drawn once more without it; an unchanged frame alone draws nothing.
        if (uiDrawn_) presenter.invalidate();
        uiDrawn_ = false;
        presenter.present(false, shot);
        return;
    }
    uiDrawn_ = true;
    // The order is fixed: back end first, then `NewFrame`, all drawing, `Render`, and only then
    // the presenter with the finished user interface.
    presenter.imguiNewFrame();
    ImGui::NewFrame();
    // The views are fetched anew for each frame with marks, and not at all for the others.
    if (marks) drawHotspots(hotspotViews());
    if (toastShown) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 12, viewport->WorkPos.y + 12));
        ImGui::SetNextWindowBgAlpha(0.75f);
        // Taking no mouse input or focus, the toast does not keep clicks from what lies under it.
        if (ImGui::Begin("##toast", nullptr,
                         ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMouseInputs |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav)) {
            pushScreenWrap();
            // Printed as it stands, so a percent sign in an error text is not read as a format.
            ImGui::TextUnformatted(toastText.c_str());
            ImGui::PopTextWrapPos();
        }
        ImGui::End();
    }
    // Drawn after the toast: a refusal reported by the panel shows from the next `present` on.
    if (panelOpen) drawPanel();
    ImGui::Render();
    presenter.present(true, shot);
}

}  // namespace qzt
