// The room: up to 40 layers in drawing and hit order, the background, depth
// and walk maps, two actors, 60 hotspots, the dirty rectangles and depth
// counts of composition, the pointer state and the inventory bar.
#pragma once

#include "data/data_paths.h"
#include "data/ini_file.h"
#include "engine/area.h"
#include "engine/event.h"
#include "engine/layer.h"
#include "media/surface565.h"
#include "media/z_map.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

class Actor;
class AnimLayer;
class HelpOverlay;
class InventoryBar;
struct EngineGlobals;

constexpr int kLayerSlots = 40;
constexpr int kAreaSlots = 60;
constexpr int kActorSlots = 2;

class Scene {
public:
    Scene(const DataPaths& searchPaths, EngineGlobals& engineGlobals, Surface565& sceneSurface, uint16_t key,
          int offsetY);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    bool load(std::string_view name, unsigned loadFlags);
    bool loadSzn(const IniFile& ini, unsigned loadFlags);
    bool createBackground(const std::optional<FoundFile>& found);
    void loadMap(const std::optional<FoundFile>& found, ZMap*& out);
    Layer* createLayer(const std::optional<FoundFile>& found, bool animatedLayer);
    Actor* createActor(int slot, const std::optional<FoundFile>& found, bool recreate);
    bool setStepSounds(Actor* actor, const std::optional<FoundFile>& left, const std::optional<FoundFile>& right,
                       const std::optional<FoundFile>& alt);
    Layer* getObject(std::string_view name) const;
    std::unique_ptr<AnimLayer> loadAnim(std::string_view name);
    void reset();
    void setHero(Actor* actor);
    void setBackground(Layer* layer);
    bool insertLayer(Layer* layer);
    bool removeLayer(Layer* layer);

    Area* addArea(const std::string* name, Rect* rect, int cursorType);
    bool removeArea(Area* area);
    Area* getArea(std::string_view name) const;

    void update(bool timed);
    bool compose(bool force);
    void moveZ(unsigned from, unsigned to);
    void invalidateAll();
    void setModal(AnimLayer* layer);
    void hideToggle();
    bool snapshotBackground();
    void clearBackground();
    void frameRect(const Rect& r, uint32_t colour);

    void onClick(int x, int y);
    void clickWalk(int x, int y);
    unsigned onMouseMove(int x, int y);
    void onKeyDown(int key);
    // The areas a hit test tries, in its order: the first that hits wins.
    // Valid while the scene stays as it was, for many tests in a row.
    struct HitOrder {
        Area* areas[kLayerSlots + kAreaSlots] = {};
        int count = 0;
        // Only those whose rectangle takes in row y, in the same order.
        HitOrder spanning(int y) const;
    };
    HitOrder hitOrder() const;
    Area* hitTest(int x, int y) const;
    Area* hitTest(int x, int y, const HitOrder& order) const;
    void setClickEvent(int number);
    void disableAll();
    void dispatchEvents();

    bool infoTextOn = true;
    bool inputEnabled = true;
    bool modalClickThrough = false;
    bool globalClickOn = true;
    const DataPaths* paths;
    EngineGlobals* globals;
    Surface565* surface;
    uint16_t colorKey;
    int32_t yOffset;
    bool loaded = false;
    // Why the last load left the room without a background; empty when it has one.
    std::string backgroundError;
    // The descriptions ("S32.szn") that loads since the last reset found in
    // no search place, so that the game can tell a room it cannot build.
    std::vector<std::string> descriptionsNotFound;
    Layer* layers[kLayerSlots] = {};
    Layer* background = nullptr;
    ZMap* depthMap = nullptr;
    ZMap* walkMap = nullptr;
    std::vector<std::unique_ptr<Layer>> ownedLayers;
    std::vector<std::unique_ptr<Layer>> ownedBackgrounds;
    std::vector<std::unique_ptr<ZMap>> ownedMaps;
    std::unique_ptr<Actor> ownedActors[kActorSlots];
    Layer* lastCreated = nullptr;
    Actor* actors[kActorSlots] = {};
    std::vector<std::unique_ptr<Area>> retiredAreas;
    Rect repaintRect;
    Rect presentRect;
    int32_t maxZ = 0;
    int32_t minZ = 255;
    int16_t zCount[256] = {};
    std::unique_ptr<Area> areas[kAreaSlots];
    Area* hoverArea = nullptr;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t infoTextX = 0;
    int32_t infoTextY = 0;
    int32_t location = 0;
    int32_t sceneNumber = 0;
    bool locationActive = false;
    std::unique_ptr<InventoryBar> inventory;
    HelpOverlay* help = nullptr;
    AnimLayer* modal = nullptr;
    Event clickEvent;
    bool isMenu = false;
    std::function<void()> drawHook;
    uint32_t windowStart = 0;
    int32_t windowSteps[4] = {};
    int32_t unsupportedLayers = 0;

private:
    std::shared_ptr<Scene*> infoTextOwner;  // set when this scene made the info-text timer
};

// The rectangle arithmetic of composition.
void joinRect(Rect& into, const Rect& r);
void widenToRoom(Rect& r);
Rect clipRectToRoom(const Rect& r);

}  // namespace qzt
