// The room: building it from scene descriptions, its layers, actors and
// hotspots, the per-frame update and the composition of its dirty parts.
#include "engine/scene.h"

#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "media/scene_desc.h"

#include <algorithm>
#include <cstdio>

namespace qzt {

namespace {

// Taller than the 360-row room: compose clips the dirty areas of layers and actors to these 480
// rows, so anything reaching below the room still counts, while the background is repainted within
// the room only.
constexpr Rect kFrame{0, 0, 640, 480};

// Numbers from a scene description are brought into ranges where every sum
// the scene and its layers make still fits an int. Depths outside 0..255 are
// never drawn; one step beyond each end keeps them so while the depth loop
// and maxZ + 1 stay small.
constexpr int32_t kFileDepthMin = -1;
constexpr int32_t kFileDepthMax = 256;
// A million pixels is far outside any room, and pictures, zoom and offsets
// added to it stay far below the int limits.
constexpr int32_t kFilePositionLimit = 1 << 20;
constexpr int32_t kFileZoomLimit = 100000;  // percent, as far as an actor's zoom may go

int32_t filePosition(int32_t v) { return std::clamp(v, -kFilePositionLimit, kFilePositionLimit); }


// An intersection without area comes back as the default Rect, so callers never see crossed edges.
Rect clipTo(const Rect& r, const Rect& bounds) {
    Rect c{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
           std::min(r.bottom, bounds.bottom)};
    return c.empty() ? Rect{} : c;
}

// Right and bottom edges are exclusive, so rectangles that only touch do not overlap: 0..10 and
// 10..20 share no column.
bool overlaps(const Rect& a, const Rect& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}


// In 64 bits: a description may give any int as the rate.
int rateClass(int fps) { return static_cast<int>(std::clamp((int64_t(fps) - 1) / 5, int64_t(0), int64_t(3))); }

// Where in a 200 ms window each rate class's steps fall (5, 10, 15, 20 per second).
constexpr int kWindowSlices[4] = {1, 2, 3, 4};
// One row per rate class, in milliseconds from the start of the window. The zeros filling up the
// shorter rows are not read, because kWindowSlices bounds the index.
constexpr uint32_t kSliceStart[4][4] = {{0}, {0, 100}, {0, 67, 134}, {0, 50, 100, 150}};

// Counts the slices that start at or before d. For class 2 at d = 100 the starts 0 and 67 have
// passed and 134 has not, which gives 2.
int slicesBegunBy(int rateClassIndex, uint32_t d) {
    int n = 0;
    while (n < kWindowSlices[rateClassIndex] && kSliceStart[rateClassIndex][n] <= d) ++n;
    return n;
}

}  // namespace

// Grows into to the box around both rectangles. An empty r adds nothing, whatever its coordinates
// are, and an empty into is replaced rather than joined, so stale edges cannot stretch the result.
void joinRect(Rect& into, const Rect& r) {
    if (r.empty()) {
        if (into.empty()) into = Rect{};
        return;
    }
    if (into.empty()) {
        into = r;
        return;
    }
    into = Rect{std::min(into.left, r.left), std::min(into.top, r.top), std::max(into.right, r.right),
                std::max(into.bottom, r.bottom)};
}

// Unlike plain assignment of kRoomRect this keeps parts that already lie outside the room, such as
// rows below 360, so a pending repaint there is not lost.
void widenToRoom(Rect& r) {
    if (r.empty()) {
        r = kRoomRect;
        return;
    }
    r = Rect{std::min(r.left, 0), std::min(r.top, 0), std::max(r.right, 640), std::max(r.bottom, 360)};
}

Rect clipRectToRoom(const Rect& r) { return clipTo(r, kRoomRect); }

// ---------------------------------------------------------------------------
// Building and loading

Scene::Scene(const DataPaths& searchPaths, EngineGlobals& engineGlobals, Surface565& sceneSurface, uint16_t key,
             int offsetY)
    : paths(&searchPaths), globals(&engineGlobals), surface(&sceneSurface), colorKey(key), yOffset(offsetY) {
    windowStart = globals->now();
    inventory = std::make_unique<InventoryBar>(*this, *globals);
    // The timer lives in the globals and is made only by a scene that finds none. Its handler
    // therefore reaches the scene through a shared cell, which the destructor sets to null, and
    // not through a captured this.
    if (!globals->infoTextTimer) {
        globals->infoTextTimer = std::make_unique<Event>();
        EngineGlobals* g = globals;
        infoTextOwner = std::make_shared<Scene*>(this);
        // The handler works in two phases told apart by infoTextShown: the first firing shows the
        // text and sets the timer again with 2000, the second hides the text and switches the
        // timer off.
        globals->infoTextTimer->handler = [g, owner = infoTextOwner](Event& timer, int) {
            if (!g->infoTextShown) {
                g->infoTextShown = true;
                setEventTimer(*g, timer, 2000, 0);
                g->dirty = true;
                return;
            }
            g->infoTextShown = false;
            timer.enabled = false;
            timer.pending = false;
            if (Scene* scene = *owner) {
                // The text is painted straight onto the surface by compose and no layer remembers
                // its place, so removing it means repainting the whole room.
                widenToRoom(scene->repaintRect);
                widenToRoom(scene->presentRect);
                g->dirty = true;
                scene->hoverArea = nullptr;
            }
        };
    }
    // The hotspot grid is shared through the globals, so marks that an earlier scene left there
    // have to go before this one adds areas.
    std::fill(globals->hotspotGrid, globals->hotspotGrid + kHotspotGridColumns * kHotspotGridRows, 0);
}

Scene::~Scene() {
    // The info-text timer outlives this scene; it must stop referring to it.
    if (infoTextOwner) *infoTextOwner = nullptr;
    drawHook = nullptr;
    inventory.reset();
    // Areas hold pointers to layers and actors, so the areas, retired ones included, are destroyed
    // before the owners of those objects are emptied.
    for (int i = kAreaSlots - 1; i >= 0; --i) areas[i].reset();
    while (!retiredAreas.empty()) retiredAreas.pop_back();
    ownedActors[1].reset();
    ownedActors[0].reset();
    while (!ownedMaps.empty()) ownedMaps.pop_back();
    while (!ownedBackgrounds.empty()) ownedBackgrounds.pop_back();
    while (!ownedLayers.empty()) ownedLayers.pop_back();
}

// Tries search directory 0 and then 3, and the first file that can be read wins. A missing
// description is not a failure for the caller: an empty one is loaded instead, the name goes into
// descriptionsNotFound and the result is still true.
bool Scene::load(std::string_view name, unsigned loadFlags) {
    const std::string file = std::string(name) + ".szn";
    std::optional<std::vector<uint8_t>> bytes;
    for (int slot : {0, 3}) {
        const DataPaths::Dir& dir = paths->dirs[slot];
        if (dir.fs && (bytes = dir.fs->read(dir.prefix + file))) break;
    }
    IniFile ini;
    if (bytes) ini.parse(*bytes);
    loadSzn(ini, loadFlags);
    if (!bytes) descriptionsNotFound.push_back(file);
    // This has to follow loadSzn, which writes its own message when there is no background; the
    // missing description is the more useful cause to report.
    if (!bytes && !background) backgroundError = file + " nicht gefunden";
    return true;
}

// Adds to what the scene already holds and does not call reset. The order matters: the maps come
// before the characters, because createActor hands walkMap to the actor and the reference depth
// below is computed from it.
bool Scene::loadSzn(const IniFile& ini, unsigned loadFlags) {
    SceneDesc desc = readSceneDesc(ini, loadFlags);
    if (!background) backgroundError = "keine Angabe des Hintergrunds";
    if (desc.background) {
        const SznBackground& bg = *desc.background;
        // createBackground clears the message first and fills it when loading fails. A message
        // that is still empty after a failure therefore means that the file was not found.
        if (!createBackground(paths->findPath(bg.file)) && backgroundError.empty())
            backgroundError = "Hintergrund " + bg.file + " nicht gefunden";
        if (background) background->name = bg.section;
        // A map that is named but cannot be loaded leaves a null pointer, not the earlier map.
        // Without an entry the current map stays in use.
        if (bg.zBuf) loadMap(paths->findPath(*bg.zBuf), depthMap);
        if (bg.wBuf) loadMap(paths->findPath(*bg.wBuf), walkMap);
        if (background) background->fps = bg.fps;
    }
    for (const SznLayer& entry : desc.layers) {
        Layer* layer = createLayer(paths->findPath(entry.file), entry.fps != 0);
        if (!layer) continue;
        if (entry.dirtyAlpha) {
            layer->dirtyAlpha = true;
            if (layer->imageValid) {
                layer->sprite.useAlphaBounds = true;
                layer->sprite.calcAlphaBounds(layer->planes());
            }
        }
        const int32_t z = std::clamp(entry.z, kFileDepthMin, kFileDepthMax);
        layer->setPos(filePosition(entry.x), filePosition(entry.y) + yOffset);
        layer->fps = entry.fps;
        layer->z = z;
        layer->zBuffered = entry.zBuffered != 0;
        layer->name = entry.section;
        maxZ = std::max(maxZ, z);
        minZ = std::min(minZ, z);
        // Clamped depths of -1 and 256 still move minZ and maxZ above, but only depths 0 to 255
        // have a counter.
        if (z >= 0 && z <= 255) ++zCount[z];
        if (entry.zoomVal != 100) layer->setZoom(std::clamp(entry.zoomVal, -kFileZoomLimit, kFileZoomLimit));
    }
    for (const SznArea& entry : desc.areas) {
        Rect r{filePosition(entry.x1), filePosition(entry.y1), filePosition(entry.x2), filePosition(entry.y2)};
        addArea(&entry.section, &r, entry.cursorType);
    }
    for (int slot = 0; slot < kActorSlots; ++slot) {
        if (!desc.characters[slot]) continue;
        const SznCharacter& ch = *desc.characters[slot];
        bool recreate = true;
        // An actor of the same type is kept and only reset by createActor. One of another type is
        // dismantled here first, and then recreate stays true so that a new one is loaded.
        if (Actor* owned = ownedActors[slot].get()) {
            if (owned->type != ch.type) {
                // The old actor's area must not point at it once it is gone.
                if (owned->area) {
                    removeArea(owned->area);
                }
                // setHero can have put a different actor into this slot, so the pointer is cleared
                // only if it refers to the actor about to be destroyed.
                if (actors[slot] == owned) actors[slot] = nullptr;
                if (lastCreated == owned) lastCreated = nullptr;
                ownedActors[slot].reset();
            } else {
                recreate = false;
            }
        }
        Actor* actor = createActor(slot, paths->findPath(ch.file), recreate);
        if (!actor) continue;
        // Step sounds need at least the left one; right and alt may be absent and are then passed
        // as null. The pointers refer to locals of this block and are good only for the duration
        // of the call.
        if (ch.sfxLeft) {
            const auto left = paths->findPath(*ch.sfxLeft);
            const auto right = ch.sfxRight ? paths->findPath(*ch.sfxRight) : std::nullopt;
            const auto alt = ch.sfxAlt ? paths->findPath(*ch.sfxAlt) : std::nullopt;
            if (globals->audio && left)
                actor->setStepSounds(globals->audio, &*left, right ? &*right : nullptr, alt ? &*alt : nullptr);
        }
        actor->setType(ch.type);
        actor->perCor = ch.perCor;
        actor->setColor(ch.redAdd, ch.greenAdd, ch.blueAdd);
        bool anyLight = false;
        for (int i = 0; i < 10; ++i) {
            const SznColorRange& light = ch.colorRanges[i];
            actor->lights.red[i] = light.red;
            actor->lights.green[i] = light.green;
            actor->lights.blue[i] = light.blue;
            actor->lights.x[i] = light.x;
            actor->lights.y[i] = light.y;
            actor->lights.range[i] = light.range;
            anyLight |= light.red || light.green || light.blue || light.x || light.y || light.range;
        }
        // One nonzero value in any of the ten ranges is enough to switch the lights on. All zeros
        // leave lightsOn as it was.
        if (anyLight) actor->lightsOn = true;
        actor->zpos = filePosition(ch.zpos);
        actor->zBuffered = ch.zBuffered != 0;
        // A straight line through the map's reference point: with y0 = 200, dzPerDy = 0.5 and z0 =
        // 40, a zpos of 300 gives (300 - 200) * 0.5 + 40 = 90.
        if (walkMap) actor->refDepth = (double(actor->zpos) - walkMap->y0) * walkMap->dzPerDy + walkMap->z0;
        actor->zoomVal = std::clamp(ch.zoomVal, -kFileZoomLimit, kFileZoomLimit);
        actor->name = ch.section;
        actor->setPosition(filePosition(ch.x), filePosition(ch.y), false);
        actor->targetX = actor->targetY = 0;
        actor->setDirection(ch.direction);
    }
    loaded = true;
    globals->dirty = true;
    return true;
}

// On failure the scene has no background, and compose then draws no room. The previous background
// object stays in ownedBackgrounds until reset or destruction, so a pointer to it held elsewhere
// remains valid that long.
bool Scene::createBackground(const std::optional<FoundFile>& found) {
    background = nullptr;
    backgroundError.clear();
    if (!found) return false;
    std::unique_ptr<Layer> layer;
    if (layerKindFromName(found->path) == LayerKind::Avi) layer = std::make_unique<AnimLayer>(*globals);
    else layer = std::make_unique<Layer>();
    std::string error;
    if (!layer->load(*found, colorKey, &error)) {
        backgroundError = "Hintergrund " + found->path + ": " + error;
        return false;
    }
    layer->z = 255;
    layer->renderToSurface();
    layer->setPos(0, yOffset);
    background = layer.get();
    ownedBackgrounds.push_back(std::move(layer));
    loaded = true;
    globals->dirty = true;
    joinRect(repaintRect, clipRectToRoom(background->getRect()));
    background->name = fileStem(found->path);
    return true;
}

// Clears the pointer first, so each failure ends with no map. Replaced maps stay in ownedMaps,
// because actors may still have been given a pointer to them.
void Scene::loadMap(const std::optional<FoundFile>& found, ZMap*& out) {
    out = nullptr;
    if (!found || !found->fs) return;
    const auto bytes = found->fs->read(found->path);
    if (!bytes) return warn("Karte %s nicht lesbar", found->path.c_str());
    auto map = std::make_unique<ZMap>();
    std::string error;
    if (!loadZMap(*bytes, *map, &error)) return warn("Karte %s nicht geladen: %s", found->path.c_str(), error.c_str());
    out = map.get();
    ownedMaps.push_back(std::move(map));
}

// Takes the first free slot. The slots are filled without gaps, which lets the loops over layers
// in update and compose stop at the first null. A full table is refused before any file is read.
Layer* Scene::createLayer(const std::optional<FoundFile>& found, bool animatedLayer) {
    int slot = 0;
    while (slot < kLayerSlots && layers[slot]) ++slot;
    if (slot == kLayerSlots) return nullptr;
    std::unique_ptr<Layer> layer;
    if (animatedLayer) layer = std::make_unique<AnimLayer>(*globals);
    else layer = std::make_unique<Layer>();
    std::string error;
    if (!found) return nullptr;
    if (!layer->load(*found, colorKey, &error)) {
        // Counts only animated layers whose file is not of kind A16; other failures are just
        // reported.
        if (animatedLayer && layerKindFromName(found->path) != LayerKind::A16) ++unsupportedLayers;
        warn("Ebene %s nicht geladen: %s", found->path.c_str(), error.c_str());
        return nullptr;
    }
    layer->renderToSurface();
    layer->setPos(0, yOffset);
    globals->dirty = true;
    Layer* raw = layer.get();
    lastCreated = raw;
    ownedLayers.push_back(std::move(layer));
    layers[slot] = raw;
    const std::string stem = fileStem(raw->file);
    // The area is optional: with all area slots taken the layer is still created, only without a
    // hotspot. It is named after the file stem, while loadSzn afterwards gives the layer its
    // section name.
    if (Area* area = addArea(&stem, nullptr, 0)) area->attach(*raw);
    raw->name = stem;
    if (!locationActive) raw->update(*globals);
    return raw;
}

// With recreate the old actor is destroyed and the file loaded afresh, so a failed load leaves the
// slot empty. Without it the existing actor is reset and the file is not read; null comes back if
// there is none.
Actor* Scene::createActor(int slot, const std::optional<FoundFile>& found, bool recreate) {
    if (slot < 0 || slot >= kActorSlots) return nullptr;
    if (recreate) {
        if (Actor* old = ownedActors[slot].get()) {
            if (old->area) removeArea(old->area);
            if (lastCreated == old) lastCreated = nullptr;
            ownedActors[slot].reset();
        }
        actors[slot] = nullptr;
        auto actor = std::make_unique<Actor>(*globals);
        std::string error;
        if (!found || !actor->load(*found, colorKey, &error)) return nullptr;
        actor->renderToSurface();
        ownedActors[slot] = std::move(actor);
    } else if (ownedActors[slot]) {
        ownedActors[slot]->reset();
    } else {
        return nullptr;
    }
    Actor* actor = ownedActors[slot].get();
    actors[slot] = actor;
    if (walkMap) actor->setPathMap(walkMap);
    actor->setPosition(0, yOffset, false);
    globals->dirty = true;
    lastCreated = actor;
    // setHero uses the same area name as slot 0, so a lookup by name works however the hero came
    // into the scene.
    const std::string areaName = slot == 0 ? "Revuvuz" : "Girlfriend";
    if (Area* area = addArea(&areaName, nullptr, 0)) area->attach(*actor);
    actor->name = fileStem(actor->file);
    return actor;
}

bool Scene::setStepSounds(Actor* actor, const std::optional<FoundFile>& left, const std::optional<FoundFile>& right,
                          const std::optional<FoundFile>& alt) {
    if (!actor || !globals->audio || !left) return false;
    actor->setStepSounds(globals->audio, &*left, right ? &*right : nullptr, alt ? &*alt : nullptr);
    return true;
}

// The first match in slot order wins, ignoring case. Only layers are searched, not the background
// or the actors; a miss is reported through keyMissing if that is set.
Layer* Scene::getObject(std::string_view name) const {
    for (Layer* layer : layers)
        if (layer && equalsNoCase(layer->name, name)) return layer;
    if (globals->keyMissing) globals->keyMissing("Ebene", name);
    return nullptr;
}

// The caller owns the result. It takes no layer slot and gets no area, so update and compose deal
// with it only if it is also passed on, for instance to setModal. Failure gives null without a
// message.
std::unique_ptr<AnimLayer> Scene::loadAnim(std::string_view name) {
    const auto found = paths->findFile(name, "AVI");
    auto layer = std::make_unique<AnimLayer>(*globals);
    // Set before load, so that loading already sees it.
    layer->direct = true;
    if (!found || !layer->load(*found, colorKey, nullptr)) return nullptr;
    layer->hasPlanes = true;
    layer->setPos(0, yOffset);
    layer->name = fileStem(found->path);
    return layer;
}

// Pointers to layers, background and maps are cleared before their owners are emptied. Retired
// areas are kept until the scene is destroyed, since a pointer to one may still be held.
void Scene::reset() {
    loaded = false;
    descriptionsNotFound.clear();
    std::fill(std::begin(layers), std::end(layers), nullptr);
    background = nullptr;
    ownedLayers.clear();
    ownedBackgrounds.clear();
    for (auto& area : areas) area.reset();
    actors[0] = actors[1] = nullptr;
    ownedActors[0].reset();
    ownedActors[1].reset();
    std::fill(globals->hotspotGrid, globals->hotspotGrid + kHotspotGridColumns * kHotspotGridRows, 0);
    lastCreated = nullptr;
    depthMap = walkMap = nullptr;
    ownedMaps.clear();
    modal = nullptr;
    globals->dirty = false;
    // The depth range starts inverted, with the minimum above the maximum, so the first layers set
    // both ends through the max and min in loadSzn. With no layers the depth loop in compose is
    // skipped.
    maxZ = 1;
    minZ = 255;
    repaintRect = presentRect = Rect{};
    globals->infoTextShown = false;
    // The timer belongs to the globals and would otherwise still fire for a text of the room just
    // cleared.
    if (globals->infoTextTimer) {
        globals->infoTextTimer->enabled = false;
        globals->infoTextTimer->pending = false;
    }
    hoverArea = nullptr;
    inputEnabled = false;
    globalClickOn = true;
    clickEvent.pending = false;
    clickEvent.number = 0;
    clickEvent.handler = nullptr;
    clickEvent.enabled = false;
}

// The scene does not take ownership of the actor, and the one it replaces is not destroyed. Null
// is allowed and leaves the scene without a hero.
void Scene::setHero(Actor* actor) {
    Actor* previous = actors[0];
    actors[0] = actor;
    if (actor && walkMap) actor->setPathMap(walkMap);
    // The previous hero's area goes first, which frees a slot for the new one even when the area
    // table was full.
    if (previous && previous->area) removeArea(previous->area);
    if (actor) {
        const std::string areaName = "Revuvuz";
        if (Area* area = addArea(&areaName, nullptr, 0)) area->attach(*actor);
        actor->playing = true;
    }
}

// The caller keeps ownership. The new picture may differ anywhere, so the whole room is queued for
// repainting.
void Scene::setBackground(Layer* layer) {
    background = layer;
    widenToRoom(repaintRect);
    if (layer) layer->enable();
}

// Puts a layer the scene does not own into the first free slot. False means that there is no layer
// or no free slot.
bool Scene::insertLayer(Layer* layer) {
    // A script may hand on an object of a variant that was not loaded.
    if (!layer) return false;
    int slot = 0;
    while (slot < kLayerSlots && layers[slot]) ++slot;
    if (slot == kLayerSlots) return false;
    layers[slot] = layer;
    const int depth = truncToInt(layer->z);
    // compose skips the layers of a depth whose count is zero, so a layer entering the list has to
    // be counted here.
    if (depth >= 0 && depth <= 255) ++zCount[depth];
    if (Area* area = addArea(&layer->name, nullptr, 0)) area->attach(*layer);
    return true;
}

bool Scene::removeLayer(Layer* layer) {
    int slot = 0;
    while (slot < kLayerSlots && layers[slot] != layer) ++slot;
    if (slot == kLayerSlots || !layer) return false;
    const int depth = truncToInt(layer->z);
    if (depth >= 0 && depth <= 255) --zCount[depth];
    // Closing the gap keeps the slots contiguous for the loops that stop at the first null, and
    // keeps the order in which layers of equal depth are drawn.
    std::move(layers + slot + 1, layers + kLayerSlots, layers + slot);
    layers[kLayerSlots - 1] = nullptr;
    // The area stays retired rather than deleted: the pointer under the mouse
    // or a pending dispatch may still refer to it.
    if (layer->area) removeArea(layer->area);
    return true;
}

// ---------------------------------------------------------------------------
// Areas

Area* Scene::addArea(const std::string* name, Rect* rect, int cursorType) {
    // The corners are put in order in the caller's own rectangle: left 200 and right 120 become
    // 120 and 200 there too.
    if (rect) {
        if (rect->left > rect->right) std::swap(rect->left, rect->right);
        if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
    }
    int slot = 0;
    while (slot < kAreaSlots && areas[slot]) ++slot;
    // With all slots in use there is no area, and callers have to go on without one.
    if (slot == kAreaSlots) return nullptr;
    auto area = std::make_unique<Area>();
    area->grid = globals->hotspotGrid;
    if (rect) {
        area->rect = *rect;
        area->markGrid(*rect);
    }
    if (name) {
        // A name of exactly 50 characters is kept, one of 51 is cut to 49. The text lookup below
        // still uses the full name, whereas getArea compares with the shortened one.
        area->name = name->size() > 50 ? name->substr(0, 49) : *name;
        area->cursor = cursorType == 0 ? kDefaultAreaCursor : static_cast<uint32_t>(cursorType);
        if (location != 0) {
            // Location 7 gives "Loc07". The file is read and parsed again for each named area, and
            // only while a location is set.
            char textFile[16];
            std::snprintf(textFile, sizeof textFile, "Loc%02d", location);
            if (const auto found = paths->findFile(textFile, "GER"); found && found->fs) {
                if (const auto bytes = found->fs->read(found->path)) {
                    IniFile ini;
                    ini.parse(*bytes);
                    // "NULL" is the default that marks a missing entry, so an entry containing
                    // exactly that word also leaves the text unset.
                    std::string text = ini.getString("AREA_TEXT", *name, "NULL", 100);
                    if (text != "NULL") area->text = std::move(text);
                }
            }
        }
    }
    area->active = false;
    areas[slot] = std::move(area);
    return areas[slot].get();
}

// Moves the area to retiredAreas and closes the gap. The object only changes its owner, so the raw
// pointer can still be used below to unhook the layer.
bool Scene::removeArea(Area* area) {
    int slot = 0;
    while (slot < kAreaSlots && areas[slot].get() != area) ++slot;
    if (slot == kAreaSlots || !area) return false;
    retiredAreas.push_back(std::move(areas[slot]));
    // When the range has been moved, the last used slot holds a moved-from pointer, which is null
    // and marks the new end of the list.
    std::move(areas + slot + 1, areas + kAreaSlots, areas + slot);
    if (area->layer) {
        // The layer may have been attached to a newer area in the meantime, and that link must
        // survive.
        if (area->layer->area == area) area->layer->area = nullptr;
        area->layer = nullptr;
    }
    return true;
}

Area* Scene::getArea(std::string_view name) const {
    for (const auto& area : areas) {
        // Areas are packed without gaps, so the first null is the end.
        if (!area) break;
        if (equalsNoCase(area->name, name)) return area.get();
    }
    if (globals->keyMissing) globals->keyMissing("Bereich", name);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Update

void Scene::update(bool timed) {
    if (!loaded) return;
    // Steps each rate class owes this frame. A slice that passed between two
    // frames is made up at the next one, so every class makes all its steps
    // in a window whatever the frame rate; only after a pause of a whole
    // window or more, or before the first timed frame, are missed ones dropped.
    int steps[4] = {0, 0, 0, 0};
    // An untimed update gives each class exactly one step and leaves the window and its counts
    // alone, so it does not disturb the timed rhythm.
    if (!timed) {
        std::fill(std::begin(steps), std::end(steps), 1);
    } else {
        const uint32_t now = globals->now();
        // Unsigned subtraction stays right when the millisecond counter wraps around between the
        // two values.
        const uint32_t d = now - windowStart;
        // The start of a window sets each count to 1, so a zero here means that no timed frame has
        // run yet.
        const bool firstFrame = windowSteps[0] == 0;
        if (d >= 200 || firstFrame) {
            const bool paused = d >= 400 || firstFrame;
            const uint32_t next = windowStart + 200;
            // A frame 230 ms into the window starts the next window at now and not at the old
            // start plus 200.
            windowStart = firstFrame || static_cast<int32_t>(now - next) > 0 ? now : next;
            for (int c = 0; c < 4; ++c) {
                // One step for the new window plus those left over from the old one. If class 3
                // had made 3 of its 4 steps, it now gets 1 + 1 = 2; after a pause it gets 1.
                steps[c] = 1 + (paused ? 0 : std::max(0, kWindowSlices[c] - windowSteps[c]));
                windowSteps[c] = 1;
            }
        } else {
            for (int c = 0; c < 4; ++c) {
                // At d = 120 class 3 has begun the slices at 0, 50 and 100. If it has made one
                // step so far, it owes two.
                steps[c] = std::max(0, slicesBegunBy(c, d) - windowSteps[c]);
                windowSteps[c] += steps[c];
            }
        }
    }
    // The 100 ms tick goes with the 10-per-second class.
    const int ticks = steps[1];
    // A layer waiting to be redrawn gets at least one update even when its class owes none. The
    // class follows from the rate: 10 gives (10 - 1) / 5 = 1, 15 gives 2, and anything from 16 up
    // gives 3.
    auto updatesFor = [&](const Layer& layer) {
        return std::max(steps[rateClass(layer.fps)], layer.needsRedraw ? 1 : 0);
    };

    // A modal animation freezes the room: background, actors and layers make no steps while it is
    // set. The inventory below still ticks.
    if (modal) {
        for (int n = updatesFor(*modal); n > 0; --n) modal->update(*globals);
        if (modal->needsRedraw) globals->dirty = true;
    } else {
        if (background && background->animated) {
            const int n = updatesFor(*background);
            for (int i = 0; i < n; ++i) background->update(*globals);
            if (n > 0) {
                // A step of the animated background can change any pixel, and everything on top of
                // it has to be painted again as well.
                widenToRoom(repaintRect);
                if (background->needsRedraw) globals->dirty = true;
            }
        }
        for (Actor* actor : actors) {
            if (!actor) continue;
            // A running actor is updated once in each call, whatever its rate class owes, so its
            // pace follows the frame rate.
            if (actor->running) {
                actor->needsRedraw = true;
                actor->update(*globals);
                globals->dirty = true;
            } else if (const int n = updatesFor(*actor); n > 0) {
                for (int i = 0; i < n; ++i) actor->update(*globals);
                if (actor->needsRedraw) globals->dirty = true;
            }
        }
        for (Layer* layer : layers) {
            if (!layer) break;
            // The depth was changed since the last update, with oldZ holding the former one. The
            // counts are brought up to date before the steps below move the layer further; -1
            // means nothing is pending.
            if (layer->oldZ != -1) {
                moveZ(static_cast<unsigned>(truncToInt(layer->oldZ)), static_cast<unsigned>(truncToInt(layer->z)));
                layer->oldZ = -1;
            }
            const int n = layer->fps != 0 ? updatesFor(*layer) : ticks;
            // Layers with rate 0 move only while a tween has steps left. The condition is tested
            // before each step, so a tween that ends during catch-up does not overrun.
            for (int i = 0; i < n && (layer->fps != 0 || layer->tweenSteps != 0); ++i) {
                const int before = truncToInt(layer->z);
                // The qualified call bypasses virtual dispatch, so an override in a class derived
                // from AnimLayer would not run here. The cast relies on animated being set only
                // for AnimLayer objects.
                if (layer->animated) static_cast<AnimLayer*>(layer)->AnimLayer::update(*globals);
                else layer->update(*globals);
                const int after = truncToInt(layer->z);
                if (after != before) moveZ(static_cast<unsigned>(before), static_cast<unsigned>(after));
            }
            if (layer->needsRedraw) globals->dirty = true;
        }
    }
    if (inventory && (ticks > 0 || inventory->dirty)) inventory->tick();
}

// Moves one layer between depth counters and keeps minZ and maxZ matching. Each end widens at once
// but shrinks only when its last layer has left. If the only layer at maxZ = 40 goes to 20 and the
// next occupied depth is 30, maxZ becomes 30.
void Scene::moveZ(unsigned from, unsigned to) {
    --zCount[from % 256];
    ++zCount[to % 256];
    if (to > static_cast<unsigned>(maxZ)) maxZ = static_cast<int32_t>(to);
    if (to < static_cast<unsigned>(minZ)) minZ = static_cast<int32_t>(to);
    if (from == static_cast<unsigned>(maxZ) && from >= 2 && zCount[from % 256] == 0) {
        int depth = static_cast<int>(from) - 1;
        while (depth >= 2 && zCount[depth] == 0) --depth;
        // With nothing found from depth 2 upwards the maximum falls back to 1, the value reset
        // also uses.
        maxZ = depth >= 2 ? depth : 1;
    }
    if (from == static_cast<unsigned>(minZ) && from <= 253 && zCount[from % 256] == 0) {
        int depth = static_cast<int>(from) + 1;
        while (depth <= 253 && zCount[depth] == 0) ++depth;
        minZ = depth <= 253 ? depth : 254;
    }
}

// Both rectangles are needed: repaintRect is what compose draws again and then empties,
// presentRect collects what changed on the surface and is only added to by compose.
void Scene::invalidateAll() {
    widenToRoom(repaintRect);
    widenToRoom(presentRect);
    globals->dirty = true;
}

// The scene does not own the layer. Passing null stops the animation and queues the whole room,
// which it may have covered; replacing one animation by another does not stop the first.
void Scene::setModal(AnimLayer* layer) {
    AnimLayer* previous = modal;
    modal = layer;
    if (!layer) {
        if (previous) previous->stop(0);
        invalidateAll();
    }
}

// Cancels whichever phase of the info text is pending. infoTextShown is not touched, so text
// already in view stays.
void Scene::hideToggle() {
    if (globals->infoTextTimer) {
        globals->infoTextTimer->enabled = false;
        globals->infoTextTimer->pending = false;
    }
}

// Copies what is on the surface into the background picture, so whatever is drawn there now
// becomes part of it. An animated background is refused, as is one without a current image.
bool Scene::snapshotBackground() {
    if (!background || background->animated || !background->imageCurrent) return false;
    Image565& image = background->image;
    // The smallest of picture, room and surface, so neither buffer is overrun. Rows are copied one
    // by one because the two widths can differ.
    const int rows = std::min({static_cast<int>(image.height), 360, surface->height});
    const int columns = std::min({static_cast<int>(image.width), 640, surface->width});
    for (int r = 0; r < rows; ++r) {
        const uint16_t* from = surface->pixels.data() + static_cast<size_t>(r) * surface->width;
        std::copy(from, from + columns, image.pixels.data() + static_cast<size_t>(r) * image.width);
    }
    return true;
}

// Only the picture is blackened; no repaint is queued, so the surface changes when something else
// asks for one.
void Scene::clearBackground() {
    if (background && background->imageCurrent) std::fill(background->image.pixels.begin(), background->image.pixels.end(), 0);
}

// Draws a one-pixel frame directly onto the surface. It is also added to repaintRect, so the next
// compose that runs paints the room over it again.
void Scene::frameRect(const Rect& r, uint32_t colour) {
    const Rect clipped = clipRectToRoom(r);
    joinRect(presentRect, clipped);
    joinRect(repaintRect, clipped);
    if (r.empty()) return;
    // The colour has red in its lowest byte and blue in its third, and is packed as 5-6-5 with red
    // on top: 0xFF8040 gives 0x4000 | 0x0400 | 0x001F = 0x441F.
    const uint16_t pixel = static_cast<uint16_t>(((colour & 0xF8u) << 8) | ((colour & 0xFC00u) >> 5) |
                                                 ((colour & 0xF80000u) >> 19));
    // Each pixel is tested on its own and the unclipped rectangle is traced, so a side outside the
    // surface vanishes instead of sliding to the edge.
    auto put = [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < surface->width && py < surface->height)
            surface->pixels[static_cast<size_t>(py) * surface->width + px] = pixel;
    };
    for (int px = r.left; px < r.right; ++px) {
        put(px, r.top);
        put(px, r.bottom - 1);
    }
    for (int py = r.top; py < r.bottom; ++py) {
        put(r.left, py);
        put(r.right - 1, py);
    }
}

// ---------------------------------------------------------------------------
// Composition

bool Scene::compose(bool force) {
    // The result is true only when the room itself was composed. A modal animation that was drawn
    // still gives false.
    if (!loaded || (!force && !globals->dirty)) return false;

    if (modal) {
        // A finished animation that hides itself and has no end event is dropped here, and the
        // same call goes on to draw the room in its place.
        if (modal->finished && modal->hideWhenDone && !modal->endEvent) {
            modal->stop(0);
            modal = nullptr;
            invalidateAll();
        } else if (modal->needsRedraw && modal->visible) {
            modal->draw(*surface, 0, modal->srcRect, nullptr);
        }
        // While the animation is visible nothing of the room is drawn. repaintRect is not emptied,
        // so changes gathered meanwhile are painted once it is gone.
        if (modal && modal->visible) {
            globals->dirty = false;
            return false;
        }
    }
    if (!background) return false;

    // Class 0 is not drawn, 1 lies beyond maxZ and is drawn before the layers of the depth loop, 2
    // is drawn at its own depth, and 3 lies below minZ and is drawn after the layers at minZ.
    // Larger depths are farther away.
    int actorClass[kActorSlots] = {0, 0};
    int actorDepth[kActorSlots] = {0, 0};
    for (int i = 0; i < kActorSlots; ++i) {
        Actor* actor = actors[i];
        if (!actor || !(actor->needsRedraw || actor->visible)) continue;
        const int d = truncToInt(actor->z);
        actorDepth[i] = d;
        // The comparison is unsigned, so a negative depth counts as very large and normally ends
        // up in class 1, behind the layers.
        if (static_cast<unsigned>(d) > static_cast<unsigned>(maxZ)) actorClass[i] = 1;
        else if (static_cast<unsigned>(d) < static_cast<unsigned>(minZ)) actorClass[i] = 3;
        else actorClass[i] = 2;
    }

    const bool infoText = infoTextOn && hoverArea && globals->infoTextShown;
    if (infoText) {
        const int x = infoTextX, y = infoTextY;
        // The box lies above the given point and is held within the frame: (320, 200) gives
        // columns 160 to 480 and rows 110 to 150.
        const Rect box{std::max(x, 160) - 160, std::max(y, 90) - 90, std::min(x, 480) + 160, std::min(y, 410) - 50};
        // These limits are exactly where the box still has area: y = 51 gives rows 0 to 1, y = 449
        // rows 359 to 360, and x = -159 columns 0 to 1.
        if (y >= 51 && y <= 449 && x >= -159 && x <= 799) {
            joinRect(repaintRect, box);
            joinRect(presentRect, box);
        }
    }

    // Whatever changed is repainted where it was and where it is now, and
    // every layer is drawn clipped to that region: a repaint that pulled in
    // whole layers would spread through piles of overlapping ones.
    Rect dirty = clipRectToRoom(repaintRect);
    auto joinDirty = [&](const Rect& r) {
        if (!r.empty()) joinRect(dirty, clipTo(r, kFrame));
    };
    // A box of alpha bounds ends at its last column and row, which are drawn.
    auto drawnRect = [](const Layer& layer) {
        Rect r = layer.getRect();
        if (layer.dirtyAlpha) ++r.right, ++r.bottom;
        return r;
    };
    for (Layer* layer : layers) {
        if (!layer) break;
        if (!layer->needsRedraw) continue;
        joinDirty(drawnRect(*layer));
        joinDirty(layer->lastRect);
    }

    // Actors are drawn whole, so all of one that is drawn is repainted.
    auto actorJoins = [&](int i) {
        Actor* actor = actors[i];
        Rect r = drawnRect(*actor);
        if (actor->talking && actor->talkLayer) joinRect(r, drawnRect(*actor->talkLayer));
        r = clipTo(r, kFrame);
        // An actor already due for redrawing joins without a test. Another joins only if it is
        // visible and touches the dirty region, and setting needsRedraw then keeps it from being
        // tested again.
        if (!actor->needsRedraw) {
            if (!actor->visible || !overlaps(clipRectToRoom(r), dirty)) return false;
            actor->needsRedraw = true;
        }
        joinDirty(r);
        joinDirty(actor->lastRect);
        if (actor->talking && actor->talkLayer) joinDirty(actor->talkLayer->lastRect);
        return true;
    };
    for (int i = 0; i < kActorSlots; ++i)
        if (actorClass[i] && actors[i]->needsRedraw) actorJoins(i);
    // A joining actor enlarges the region, which may then reach the other one, so this repeats
    // until nothing is added. If only actor 1 touches the region and actor 0 touches actor 1, the
    // first round adds 1 and the second adds 0.
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < kActorSlots; ++i)
            if (actorClass[i] && !actors[i]->needsRedraw && actorJoins(i)) joined = true;
    }
    // Layers are drawn clipped to the region and do not enlarge it, so a single pass is enough
    // once the actors have settled.
    for (Layer* layer : layers) {
        if (!layer) break;
        if (layer->visible && !layer->needsRedraw && overlaps(clipTo(drawnRect(*layer), kFrame), dirty))
            layer->needsRedraw = true;
    }
    joinRect(presentRect, dirty);

    repaintRect = clipRectToRoom(dirty);
    // The background goes first and wipes out old images within the region; everything else is
    // drawn over it.
    if (!repaintRect.empty()) background->draw(*surface, 0, repaintRect, nullptr, &repaintRect);
    repaintRect = Rect{};
    for (int i = 0; i < kActorSlots; ++i)
        if (actorClass[i] && !actors[i]->needsRedraw) actorClass[i] = 0;
    // Layers at exactly 255 lie flat on the background: they are drawn without the depth map and
    // before the actors, and the depth loop leaves them out.
    for (Layer* layer : layers) {
        if (!layer) break;
        if (layer->z == 255 && layer->needsRedraw) layer->draw(*surface, 0, layer->srcRect, nullptr, &dirty);
    }

    // Actors are in the depth counts only while the loop runs. Both calls use the same actorDepth,
    // so the counts that moveZ maintains come out unchanged.
    auto countActors = [&](int delta) {
        for (int i = 0; i < kActorSlots; ++i)
            if (actors[i] && actorDepth[i] >= 0 && actorDepth[i] <= 255) zCount[actorDepth[i]] += delta;
    };
    auto drawActor = [&](int i) {
        actors[i]->drawActor(*surface, 1, depthMap);
        // Clearing the class keeps an actor from being drawn twice, since class 1 would otherwise
        // match at each depth.
        actorClass[i] = 0;
    };
    // The deeper actor is drawn first; slot 1 when both stand at one depth.
    const int deeper = actorDepth[1] >= actorDepth[0] ? 1 : 0;
    const int nearer = 1 - deeper;
    countActors(+1);
    if (maxZ != -1 && minZ <= maxZ + 1) {
        // Runs from far to near. It starts one step beyond maxZ, where an actor of class 1 is
        // drawn before the layers at maxZ. With maxZ = 256 it starts at 257, so j is tested before
        // it indexes zCount.
        for (int j = maxZ + 1; j >= minZ; --j) {
            if (j <= 255 && zCount[j] != 0) {
                for (Layer* layer : layers) {
                    if (!layer) break;
                    if (truncToInt(layer->z) == j && layer->z != 255 && layer->needsRedraw)
                        layer->draw(*surface, 1, layer->srcRect, depthMap, &dirty);
                }
            }
            // Within one depth the layers come first in slot order, then the deeper actor, then
            // the nearer one, so actors stand in front of layers of their own depth.
            const int cd = actorClass[deeper];
            if (cd == 1 || (cd == 3 && j == minZ) || (cd == 2 && j == actorDepth[deeper])) drawActor(deeper);
            const int cn = actorClass[nearer];
            if (cn == 1 || (cn == 2 && j == actorDepth[nearer]) || (cn == 3 && j == minZ)) drawActor(nearer);
            if (j == 1) break;
        }
    }
    countActors(-1);
    // Catches actors the loop did not reach: those at depth 0 while minZ is 0, since the loop ends
    // after depth 1, and all of them when the loop was skipped for lack of layers.
    if (actorClass[deeper]) drawActor(deeper);
    if (actorClass[nearer]) drawActor(nearer);

    // The text is painted last so that nothing covers it. The menu hook runs only when no info
    // text is due.
    if (infoText) {
        if (globals->drawAreaText) globals->drawAreaText(*surface, *hoverArea, infoTextX, infoTextY - 60);
    } else if (isMenu && drawHook) {
        drawHook();
    }
    globals->dirty = false;
    return true;
}

}  // namespace qzt
