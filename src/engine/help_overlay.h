// The help icon in the screen's top strip and the hint pages drawn over the
// room beside a mask picture, on the side away from the hero.
#pragma once

#include "data/data_paths.h"
#include "engine/layer.h"
#include "media/surface565.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qzt {

class Scene;
struct EngineGlobals;

class HelpOverlay {
public:
    explicit HelpOverlay(EngineGlobals& engineGlobals);
    HelpOverlay(const HelpOverlay&) = delete;
    HelpOverlay& operator=(const HelpOverlay&) = delete;
    ~HelpOverlay();

    void setup(Scene* gameScene, std::function<void()> clickHook, bool force);
    void load(const std::optional<std::string>& iconName);
    std::unique_ptr<Layer> loadLayer(const std::optional<FoundFile>& found, int px, int py);
    void iconOn();
    void iconOff();
    void redrawIcon();
    void drawIcon();
    void clearIcon();
    void useLeft();
    void useRight();
    void show(std::string_view id);
    void close();
    void onIconClick();
    void release();

    EngineGlobals& globals;
    bool iconShown = false;
    bool pageShown = false;
    std::unique_ptr<Layer> icon;
    std::unique_ptr<Layer> maskLeft;
    std::unique_ptr<Layer> maskRight;
    Layer* activeMask = nullptr;
    Scene* scene = nullptr;
    std::function<void()> showCurrentHint;
    std::optional<FoundFile> iconFile;
    Rect textRect{340, 20, 620, 340};
};

}  // namespace qzt
