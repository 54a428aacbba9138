// The strip of held items below the room: each item a small looping A16
// animation in a 64-pixel cell, scrolled at the strip's edges, named in the
// status line while hovered, and raising the running location's events.
#pragma once

#include "engine/area.h"
#include "engine/event.h"
#include "media/surface565.h"

#include <functional>
#include <memory>

namespace qzt {

class AnimLayer;
class Scene;
struct EngineGlobals;

constexpr int kInventoryEntries = 50;
constexpr int kInventoryCellWidth = 64;
constexpr int kInventoryVisibleCells = 10;
// The strip's place on the scene surface.
constexpr Rect kInventoryStrip{0, 360, 640, 420};
// Where item names and subtitles go, on the screen.
constexpr Rect kStatusTextRect{40, 424, 600, 475};

class InventoryBar {
public:
    struct Entry {
        int item = 0;
        bool present = false;
        std::unique_ptr<AnimLayer> layer;
        std::unique_ptr<Area> area;
        int event = 0;
    };

    InventoryBar(Scene& owner, EngineGlobals& engineGlobals);
    InventoryBar(const InventoryBar&) = delete;
    InventoryBar& operator=(const InventoryBar&) = delete;
    ~InventoryBar();

    bool has(int item) const;
    int find(int item) const;
    bool add(int item);
    bool remove(int item);
    void clear();
    void setItemEvent(int item, int number);
    void setUseHandler(int number);
    void clearItemEvents();
    void setDescribe(int number, std::function<void(int)> fn);
    void tick();
    bool draw();
    Rect takeOutputRect();
    void leave(bool clearText);
    void onAreaEvent(int reason);
    void showText(int item);
    void updateRect();
    void blank();

    Scene& scene;
    EngineGlobals& globals;
    Entry entries[kInventoryEntries];
    int selectedItem = 0;
    int count = 0;
    int scroll = 0;
    Rect outRect;
    bool dirty = false;
    bool hovered = false;
    bool fullRedraw = false;
    int textIndex = -1;
    bool itemEventMode = false;
    int describeId = 0;
    std::function<void(int)> describe;
    std::unique_ptr<Event> useEvent;
    std::unique_ptr<Area> area;

private:
    void bindUseEvent(int number);
    void stopShown();
};

}  // namespace qzt
