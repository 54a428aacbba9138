// Clicks, pointer motion and keys turned into marked events, the hit test,
// and the fixed order in which a frame's marked events are fired.
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"

namespace qzt {

namespace {


// The pointer and key handlers here mark events, set a walk going or post a command, and
// dispatchEvents later fires what was marked. Clicks and motion first pass a chain of early
// returns for the help page, a playing modal layer and rows outside the scene, then subtract 60 to
// turn a screen row into a scene row for hitTest. That test walks the list hitOrder builds from
// layers, actors and free areas, and takes the first hit. hoverArea carries the last result from
// one handler call to the next, which is how motion notices that the target changed.
bool contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void disarm(Event* timer) {
    if (!timer) return;
    timer->enabled = false;
    timer->pending = false;
}

// An area hits unless the layer it follows is transparent there.
bool areaHits(const Area& area, int x, int y) {
    // The rectangle is tested first, so the layer is asked about transparency only for points
    // inside it.
    if (!area.active || !contains(area.rect, x, y)) return false;
    return !area.layer || !area.layer->isTransparentAt(x, y);
}

}  // namespace

// Takes a scene row, so callers subtract 60 first. The second actor walks only while it is also
// lastCreated; otherwise the click goes to slot 0, if that is filled.
void Scene::clickWalk(int x, int y) {
    Actor* walker = actors[1] && actors[1] == lastCreated ? actors[1] : actors[0];
    if (walker) walker->walkToClick(x, y);
}

void Scene::onClick(int x, int y) {
    mouseX = x;
    mouseY = y;
    // This precedes the checks below, so while no location is active the walker also gets clicks
    // that the help page or the input lock then swallows.
    if (!locationActive) clickWalk(x, y - 60);
    if (help && help->pageShown) {
        help->close();
        return;
    }
    if (!inputEnabled) {
        dbg(*globals, "Klick %d,%d ignoriert: Eingabe gesperrt", x, y);
        return;
    }
    if (!modalClickThrough && modal && modal->visible && modal->playing) {
        dbg(*globals, "Klick %d,%d ignoriert: Vollbild-Ebene %s läuft", x, y, modal->name.c_str());
        return;
    }
    // An enabled global click event takes the click before any area is tested.
    if (globalClickOn && !isMenu && globals->clickEvent.enabled) {
        dbg(*globals, "Klick %d,%d → globales Klick-Ereignis", x, y);
        globals->clickEvent.mark(*globals, kFreeClick);
        return;
    }
    if (y < 60 && help && static_cast<unsigned>(x) >= 581 && !isMenu) {
        help->onIconClick();
        return;
    }
    // The scene fills screen rows 60 to 479, which are scene rows 0 to 419. A click outside
    // cancels an info text still waiting to appear, but leaves a visible one alone.
    if (y < 60 || y >= 480) {
        if (!globals->infoTextShown) disarm(globals->infoTextTimer.get());
        return;
    }
    Area* hit = hitTest(x, y - 60);
    hoverArea = hit;
    Actor* hero = actors[0];
    if (globals->debug) {
        const bool silent = hit && hit->event->number == 0 && !hit->event->handler;
        dbg(*globals, "Klick %d,%d (Szene %d,%d) → %s%s | Held %s bei %d,%d", x, y, x, y - 60,
            hit ? hit->name.c_str() : "kein Bereich", silent ? " (ohne Ereignis)" : "",
            hero ? (hero->visible ? "sichtbar" : "unsichtbar") : "fehlt", hero ? hero->footX : 0,
            hero ? hero->footY : 0);
    }
    // Marked before the branches below, so the area's event is due whether the click ends at the
    // bar, at another area or in a walk.
    if (hit) hit->event->mark(*globals, kAreaClick);
    if (hit && inventory && hit == inventory->area.get()) {
        inventory->leave(false);
        return;
    }
    // A hit on the hero's own area falls through and counts as a click on the ground. Past the
    // next check hero cannot be null, which the last two lines rely on.
    if (hit && (!hero || hit != hero->area)) return;
    if (!hit && !hero) {
        clickEvent.mark(*globals, kFreeClick);
        return;
    }
    if (hero->visible) hero->walkToClick(x, y - 60);
    else clickEvent.mark(*globals, kFreeClick);
}

Scene::HitOrder Scene::hitOrder() const {
    HitOrder order;
    // First the layers at the depths a walk from minZ to maxZ meets (below
    // 255, with a count), by depth and in slot order within one depth.
    int depthOf[kLayerSlots];
    Area* byDepth[kLayerSlots];
    int layered = 0;
    for (Layer* layer : layers) {
        // Filled slots are packed from the front, so the first empty one ends the list.
        if (!layer) break;
        if (!layer->visible || !layer->area || !layer->area->active) continue;
        const int depth = truncToInt(layer->z);
        // With the starting values minZ 255 and maxZ 0 the range is empty and no layer passes.
        if (depth < 0 || depth >= 255 || static_cast<unsigned>(depth) < static_cast<unsigned>(minZ) ||
            static_cast<unsigned>(depth) > static_cast<unsigned>(maxZ) || zCount[depth] == 0)
            continue;
        int at = layered++;
        // Insertion sort; the strict comparison keeps slot order among equals. Depths 30, 10, 30
        // in slots 0, 1, 2 come out as slots 1, 0, 2.
        for (; at > 0 && depthOf[at - 1] > depth; --at) {
            depthOf[at] = depthOf[at - 1];
            byDepth[at] = byDepth[at - 1];
        }
        depthOf[at] = depth;
        byDepth[at] = layer->area;
    }

    // An actor holds no layer slot, yet a script may make its area clickable
    // (the companion at the dwarves' gate). It is tried where it is drawn:
    // in front of every layer below minZ, above the layers of its own depth,
    // behind them all beyond maxZ; the nearer of two first, the hero at a tie.
    const Actor* waiting[kActorSlots] = {};
    int depth[kActorSlots] = {};
    for (int i = 0; i < kActorSlots; ++i) {
        const Actor* actor = actors[i];
        if (!actor || !actor->visible || !actor->area || !actor->area->active) continue;
        waiting[i] = actor;
        depth[i] = truncToInt(actor->z);
    }
    // A missing actor keeps depth 0 and may be picked as the nearer one; addActors skips it
    // because its waiting entry is null.
    const int nearer = depth[1] < depth[0] ? 1 : 0;
    int count = 0;
    // Clearing the waiting entry ensures that an actor is listed once, however many later calls
    // would also accept its depth.
    auto addActors = [&](auto due) {
        for (int i : {nearer, 1 - nearer})
            if (waiting[i] && due(depth[i])) {
                order.areas[count++] = waiting[i]->area;
                waiting[i] = nullptr;
            }
    };
    // As unsigned, a depth of -1 becomes 4294967295, so a negative depth counts as neither below
    // nor within a non-negative range and is left for the final call.
    const auto below = [this](int d) { return static_cast<unsigned>(d) < static_cast<unsigned>(minZ); };
    const auto within = [this](int d) { return static_cast<unsigned>(d) <= static_cast<unsigned>(maxZ); };
    addActors(below);
    for (int k = 0; k < layered; ++k) {
        // With layers at 10 and 20 and an actor at 20, the order is layer 10, actor, layer 20.
        addActors([&](int d) { return within(d) && d <= depthOf[k]; });
        order.areas[count++] = byDepth[k];
    }
    // Takes whoever is left: actors beyond maxZ, and those deeper than the last layer listed.
    addActors([](int) { return true; });

    for (Layer* layer : layers) {
        if (!layer) break;
        if (layer->visible && layer->z == 255 && layer->area && layer->area->active) order.areas[count++] = layer->area;
    }
    for (const auto& area : areas) {
        if (!area) break;
        // An area that follows a layer is reached through that layer above, so only free-standing
        // ones are added here.
        if (!area->layer && area->active) order.areas[count++] = area.get();
    }
    order.count = count;
    return order;
}

Scene::HitOrder Scene::HitOrder::spanning(int y) const {
    HitOrder row;
    // Filters by row only; areaHits still checks the column, the active flag and transparency.
    for (int i = 0; i < count; ++i)
        if (y >= areas[i]->rect.top && y < areas[i]->rect.bottom) row.areas[row.count++] = areas[i];
    return row;
}

// Builds a new order for each call; for many points, build it once and use the overload below.
Area* Scene::hitTest(int x, int y) const { return hitTest(x, y, hitOrder()); }

Area* Scene::hitTest(int x, int y, const HitOrder& order) const {
    // These are scene rows, so the strip covers screen rows 420 to 480.
    if (y >= 360 && y <= 420) {
        // The strip belongs to the bar; nothing else is tried there.
        if (!locationActive || !inventory || !inventory->area) return nullptr;
        return areaHits(*inventory->area, x, y) ? inventory->area.get() : nullptr;
    }
    if (!isMenu) {
        // Division toward zero, as the grid was indexed; negative points never hit.
        if (x < 0 || y < 0) return nullptr;
        // Cells are 8 by 8 pixels: x 100, y 50 gives column 12 in row 6, so the index is 6 *
        // kHotspotGridColumns + 12. A zero cell rejects the point before any area is tried.
        const int64_t cell = int64_t(y / 8) * kHotspotGridColumns + x / 8;
        if (cell >= kHotspotGridSize || globals->hotspotGrid[cell] == 0) return nullptr;
    }
    for (int i = 0; i < order.count; ++i)
        if (areaHits(*order.areas[i], x, y)) return order.areas[i];
    return nullptr;
}

unsigned Scene::onMouseMove(int x, int y) {
    mouseX = x;
    mouseY = y;
    // Returns before hoverArea is touched, so the earlier target is still remembered when motion
    // counts again.
    if ((help && help->pageShown) || (modal && modal->visible && modal->playing)) return 0;
    if (y < 60 || y >= 480) {
        if (!globals->infoTextShown) disarm(globals->infoTextTimer.get());
        return 0;
    }
    Area* previous = hoverArea;
    Area* hit = hitTest(x, y - 60);
    hoverArea = hit;
    const unsigned cursor = hit ? hit->cursor : 0;
    if (!isMenu && inventory) {
        if (hit && hit == inventory->area.get()) {
            hit->event->mark(*globals, kAreaHover);
            // The bar is not kept as a hover area, so it starts no info text.
            hoverArea = hit = nullptr;
        } else {
            inventory->leave(true);
        }
    }
    // An unchanged target keeps its visible text. Otherwise the timer is disarmed and set again
    // below, so moving within an area restarts the delay.
    if (hit == previous && globals->infoTextShown) return cursor;
    // Must be worked out before infoTextShown is cleared on the next line.
    const bool erase = infoTextOn && hit != previous && previous && globals->infoTextShown;
    globals->infoTextShown = false;
    disarm(globals->infoTextTimer.get());
    unsigned result = 0;
    if (hit) {
        result = hit->cursor;
        if (infoTextOn && globals->infoTextTimer) {
            infoTextX = mouseX;
            // The text goes below the pointer, or above it low on the screen: row 389 gives 414,
            // row 390 gives 370.
            infoTextY = mouseY > 389 ? mouseY - 20 : mouseY + 25;
            setEventTimer(*globals, *globals->infoTextTimer, static_cast<uint32_t>(globals->infoTextDelay), 0);
        }
    }
    if (erase) {
        widenToRoom(repaintRect);
        widenToRoom(presentRect);
        globals->dirty = true;
    }
    return result;
}

void Scene::onKeyDown(int key) {
    if (help && help->pageShown) {
        help->close();
        return;
    }
    if (!inputEnabled) {
        dbg(*globals, "Taste %02X verworfen: Eingabe gesperrt", static_cast<unsigned>(key));
        return;
    }
    if (modal && modal->visible && modal->playing) {
        dbg(*globals, "Taste %02X verworfen: Vollbildobjekt läuft", static_cast<unsigned>(key));
        return;
    }
    // Other keys are dropped; those let through share one command, chosen by whether the menu is
    // open.
    if (key != 27 && (key < 112 || key > 123)) return;
    if (globals->postCommand) globals->postCommand(globals->menuOpen ? kCmdMenuClose : kCmdMenu);
}

void Scene::setClickEvent(int number) {
    // Dropping the pending mark keeps a click made under the old number from firing under the new
    // one. Number 0 switches the event off.
    clickEvent.pending = false;
    clickEvent.handler = nullptr;
    clickEvent.number = number;
    clickEvent.enabled = number != 0;
}

void Scene::disableAll() {
    // Cleared first because the actors' hide calls below are passed this flag and must receive
    // false.
    inputEnabled = false;
    if (background && background->visible) background->disable();
    for (Actor* actor : actors)
        if (actor) actor->hide(inputEnabled);
    if (modal && modal->visible) modal->disable();
    for (Layer* layer : layers)
        if (layer && layer->visible) layer->disable();
    for (const auto& area : areas) {
        if (!area) break;
        area->active = false;
    }
}

void Scene::dispatchEvents() {
    EngineGlobals& g = *globals;
    fireEvent(g, clickEvent, clickEvent.reason);
    if (!isMenu && g.infoTextTimer) fireEvent(g, *g.infoTextTimer, g.infoTextTimer->reason);

    // The local pointer keeps the layer reachable for its end event after modal has been set to
    // null.
    if (AnimLayer* layer = modal) {
        if (layer->endEvent) {
            if (layer->finished && layer->hideWhenDone) {
                layer->stop(0);
                modal = nullptr;
                invalidateAll();
            }
            fireEvent(g, *layer->endEvent, layer->endEvent->reason);
            // Reads modal again, since it may have been cleared above or changed by the end
            // event's receiver.
            if (modal && modal->frameEvent) fireEvent(g, *modal->frameEvent, modal->frameEvent->reason);
        } else if (layer->frameEvent) {
            fireEvent(g, *layer->frameEvent, layer->frameEvent->reason);
        }
    }

    for (int i = 0; i < kActorSlots; ++i) {
        Actor* actor = actors[i];
        if (!actor) continue;
        // Held while it fires: "on arrival, walk on" drops the actor's own hold.
        const std::shared_ptr<Event> walk = actor->walkEvent ? actor->walkEvent : actor->previousWalkEvent;
        if (walk) fireEvent(g, *walk, walk->reason);
    }

    for (int i = 0; i < kLayerSlots; ++i) {
        Layer* layer = layers[i];
        if (!layer) break;
        // A finished layer is hidden before its events fire, so a receiver that shows it again is
        // not overruled in this pass.
        if (layer->finished && layer->hideWhenDone && layer->visible) {
            layer->needsRedraw = true;
            layer->visible = false;
            layer->deactivateArea();
        }
        // All four are taken before the first fires: a receiver may replace them.
        Event* events[4] = {layer->endEvent.get(), layer->frameEvent.get(), layer->countEvent.get(),
                            layer->tweenEvent.get()};
        for (Event* e : events)
            if (e) fireEvent(g, *e, e->reason);
    }

    for (int i = 0; i < kAreaSlots; ++i) {
        Area* area = areas[i].get();
        if (!area) break;
        fireEvent(g, *area->event, area->event->reason);
    }
    // In a menu the global click event, the timers and the inventory events are not fired.
    if (isMenu) return;
    fireEvent(g, g.clickEvent, g.clickEvent.reason);
    fireTimers(g);
    if (inventory) {
        fireEvent(g, *inventory->area->event, inventory->area->event->reason);
        if (inventory->useEvent) fireEvent(g, *inventory->useEvent, inventory->useEvent->reason);
    }
}

}  // namespace qzt
