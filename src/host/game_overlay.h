// The thin layer of user interface over the running game: picture hot keys
// with a short notice, the picture panel "Bild (Alt+O)" and the marks over
// every clickable place while Tab is held. Every picture change is written to
// "launcher.ini" at once.
#pragma once

#include "host/hotspot_view.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace qzt {

class Presenter;
struct LauncherSettings;

// Frame point p lies at (p - origin) * scale in the window.
struct FrameToWindow {
    float originX, originY;
    float scaleX, scaleY;

    SDL_FPoint map(float x, float y) const { return {(x - originX) * scaleX, (y - originY) * scaleY}; }
};

// From the presenter's mapping of two window points; none when it is degenerate.
std::optional<FrameToWindow> frameToWindow(const Presenter& presenter);

class GameOverlay {
public:
    static constexpr uint64_t kToastMs = 2500;

    GameOverlay(SDL_Window* window, Presenter& presenter, LauncherSettings& settings,
                std::filesystem::path settingsPath);

    // True when the overlay took the event and the game must not see it.
    bool handleEvent(const SDL_Event& event);
    // Draws what is due over the frame and presents it. Without anything due no
    // user-interface frame is built at all; the first present after the
    // overlay went away draws the plain frame over what it left.
    void present(SDL_Surface** shot);
    // Applies the display settings, toasts the text (with the reason of a
    // refusal) and saves the settings.
    void changed(const std::string& text);
    void toast(const std::string& text);
    void drawHotspots(const std::vector<HotspotView>& views);

    SDL_Window* window;
    Presenter& presenter;
    LauncherSettings& settings;
    std::filesystem::path settingsPath;
    bool panelOpen = false;
    std::string toastText;
    uint64_t toastUntil = 0;
    // The toasts' time in ms; the wall clock when unset.
    std::function<uint64_t()> clock;
    std::function<std::vector<HotspotView>()> hotspotViews;
    bool tabHeld = false;
    bool showHotspots = false;

private:
    bool hotKey(const SDL_Event& event);
    void setFullscreen(bool on);
    void drawPanel();
    uint64_t now() const;

    bool uiDrawn_ = false;  // the last present drew the overlay over the frame
};

}  // namespace qzt
