// The inventory strip: held items, scrolling, hover names and the item clicks
// that reach the running location.
#include "engine/inventory_bar.h"

#include "data/ini_file.h"
#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "engine/status_line.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace qzt {

namespace {

// The pointer this close to the strip's ends scrolls it.
constexpr int kScrollLeftEdge = 4;
constexpr int kScrollRightEdge = 635;
// Colour offset given to all three channels while the pointer is off the strip.
constexpr int kDarkened = -128;

// The format must take exactly one int: "Item%03d" with 7 gives "Item007". Results are cut at 31
// characters.
std::string numbered(const char* format, int item) {
    char text[32];
    std::snprintf(text, sizeof text, format, item);
    return text;
}

}  // namespace

InventoryBar::InventoryBar(Scene& owner, EngineGlobals& engineGlobals) : scene(owner), globals(engineGlobals) {
    area = std::make_unique<Area>();
    area->name = "Inventory";
    area->rect = kInventoryStrip;
    area->cursor = kDefaultAreaCursor;
    area->active = true;
    area->event->enabled = true;
    // The handler captures this bar, so the bar must stay at its address as long as the area
    // lives.
    area->event->handler = [this](Event&, int reason) { onAreaEvent(reason); };
}

// Members go in reverse order: the area, the use event, the describe
// function, then the entries with their layers.
InventoryBar::~InventoryBar() = default;

bool InventoryBar::has(int item) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].item == item && entries[i].present) return true;
    return false;
}

int InventoryBar::find(int item) const {
    for (int i = 0; i < kInventoryEntries; ++i)
        if (entries[i].item == item) return i;
    return -1;
}

// True also when the item is already held. Every failure returns before an entry is written, so
// the bar is then unchanged.
bool InventoryBar::add(int item) {
    if (has(item)) return true;
    Entry* entry = nullptr;
    for (Entry& e : entries) {
        // Held entries are packed at the front, so the first one without a layer is the one at
        // index count.
        if (!e.layer) {
            entry = &e;
            break;
        }
    }
    if (!entry) return false;
    const auto found = scene.paths->findFile(numbered("Item%03d", item), "A16");
    if (!found) return false;
    auto layer = std::make_unique<AnimLayer>(globals);
    if (!layer->load(*found, 0, nullptr)) return false;
    layer->renderToSurface();
    layer->name = fileStem(found->path);
    layer->zoom = 100;
    layer->fps = 10;
    layer->enable();
    entry->item = item;
    entry->layer = std::move(layer);
    entry->present = true;
    entry->event = 0;
    dirty = true;
    ++count;
    updateRect();
    entry->layer->start(kPlayRewind);
    return true;
}

bool InventoryBar::remove(int item) {
    int index = 0;
    while (index < count && entries[index].item != item) ++index;
    if (index == count) return false;
    // The removed entry's layer and area go with it; the later ones move down.
    std::move(entries + index + 1, entries + kInventoryEntries, entries + index);
    // Moving leaves the plain item number behind in a full bar's last entry; the reset keeps find
    // from reporting it there.
    entries[kInventoryEntries - 1] = Entry{};
    --count;
    // The items move up by one cell, so the old picture in the last cell would otherwise stay
    // visible.
    blank();
    updateRect();
    if (index == textIndex) textIndex = -1;
    return true;
}

void InventoryBar::clear() {
    for (int i = 0; i < count; ++i) entries[i] = Entry{};
    count = 0;
    blank();
    updateRect();
}

void InventoryBar::bindUseEvent(int number) {
    if (!useEvent) useEvent = std::make_unique<Event>();
    // Not Event::bind: number 0 leaves the enabled flag as it was.
    useEvent->pending = false;
    useEvent->number = number;
    useEvent->handler = nullptr;
    if (number != 0) useEvent->enabled = true;
}

void InventoryBar::setUseHandler(int number) {
    bindUseEvent(number);
    // Any number but describeId returns clicks to the plain mode, in which the use event is marked
    // with the item number.
    if (number != describeId) itemEventMode = false;
}

void InventoryBar::setItemEvent(int item, int number) {
    const int index = find(item);
    if (index < 0) return;
    entries[index].event = number;
    itemEventMode = true;
    // Binding describeId itself passes the test in setUseHandler, so the mode set just above
    // survives.
    setUseHandler(describeId);
}

void InventoryBar::clearItemEvents() {
    for (Entry& e : entries) e.event = 0;
    itemEventMode = false;
    describeId = 0;
    describe = nullptr;
}

void InventoryBar::setDescribe(int number, std::function<void(int)> fn) {
    describeId = number;
    describe = std::move(fn);
    itemEventMode = number != 0;
}

void InventoryBar::tick() {
    // Items scrolled out of view are advanced too, and a change in one of them also causes a
    // redraw.
    for (int i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (!e.present || !e.layer) break;
        e.layer->update(globals);
        if (e.layer->needsRedraw) dirty = true;
    }
}

bool InventoryBar::draw() {
    if (!dirty) return false;
    const int shade = hovered ? 0 : kDarkened;
    // x counts cells from the left edge while i starts at scroll, so the first visible item lands
    // at 0.
    for (int i = scroll, x = 0; i < count && x < kInventoryStrip.right; ++i, x += kInventoryCellWidth) {
        Entry& e = entries[i];
        if (!e.present || !e.layer) break;
        e.layer->setColor(shade, shade, shade);
        e.layer->setPos(x, kInventoryStrip.top);
        e.layer->draw(*scene.surface, 0, e.layer->srcRect, nullptr);
    }
    dirty = false;
    return true;
}

// Reading consumes the full redraw. After going from three items to two, outRect covers two cells
// only, so the whole strip is handed out once to carry the erased third cell.
Rect InventoryBar::takeOutputRect() {
    if (!fullRedraw) return outRect;
    fullRedraw = false;
    return area->rect;
}

void InventoryBar::stopShown() {
    if (textIndex == -1) return;
    if (entries[textIndex].layer) entries[textIndex].layer->stop(0);
    dirty = true;
    textIndex = -1;
}

void InventoryBar::leave(bool clearText) {
    // Without clearText the strip stays bright and its text stays; only the item's animation is
    // stopped.
    if (clearText && hovered) {
        rendererClearStatusText(globals);
        dirty = true;
        hovered = false;
    }
    stopShown();
}

void InventoryBar::onAreaEvent(int reason) {
    const int mx = scene.mouseX;
    // An edge scrolls only while there is something to scroll to, and then the event selects
    // nothing. Otherwise it falls through to the item under the pointer.
    if (mx <= kScrollLeftEdge && scroll > 0) {
        --scroll;
        dirty = true;
        return;
    }
    if (mx >= kScrollRightEdge && count - scroll > kInventoryVisibleCells) {
        ++scroll;
        dirty = true;
        return;
    }
    // With scroll at 2, a pointer in the third cell gives 2 + 2 = entry 4.
    const int index = scroll + mx / kInventoryCellWidth;
    if (textIndex != -1 && textIndex != index) stopShown();
    if (!hovered) {
        dirty = true;
        hovered = true;
    }
    // A pointer left of the strip must not reach an entry before the first.
    if (index < 0 || index >= count) return;
    Entry& e = entries[index];
    if (reason == kAreaHover) {
        // The same item is still under the pointer; starting again would restart its animation at
        // each hover event.
        if (textIndex != -1) return;
        if (e.layer) {
            e.layer->finished = false;
            e.layer->start(kPlayLoop);
        }
        textIndex = index;
        showText(e.item);
        return;
    }
    selectedItem = e.item;
    // In plain mode the receiver gets the item number as its reason, in item event mode the
    // entry's own event number. An item without one goes to describe, which runs at once rather
    // than when the mark is fired.
    if (useEvent && !itemEventMode) useEvent->mark(globals, e.item);
    else if (useEvent && e.event != 0) useEvent->mark(globals, e.event);
    else if (describe) describe(e.item);
}

void InventoryBar::showText(int item) {
    const std::string key = numbered("TEXT%03d", item);
    // A missing file, a failed read and a missing key all leave this value, so item 7 is then
    // shown as "[TEXT007]".
    std::string text = "NULL";
    if (const auto found = scene.paths->findFile("DefInvent", "GER"); found && found->fs) {
        if (const auto bytes = found->fs->read(found->path)) {
            IniFile ini;
            ini.parse(*bytes);
            text = ini.getString("SPEECH", key, "NULL", 100);
        }
    }
    if (text == "NULL") text = "[" + key + "]";
    rendererClearStatusText(globals);
    rendererSetStatusText(globals, kStatusTextRect, text);
}

void InventoryBar::updateRect() {
    // Depends on count alone, so it must be called after count changes. The width stops growing at
    // the visible cells, however many items are held.
    outRect = count == 0 ? Rect{}
                         : Rect{0, kInventoryStrip.top, kInventoryCellWidth * std::min(count, kInventoryVisibleCells),
                                kInventoryStrip.bottom};
}

void InventoryBar::blank() {
    scene.surface->fill(area->rect.left, area->rect.top, area->rect.right, area->rect.bottom, 0);
    // The fill erased the remaining items as well, so they must be drawn again even if none of
    // them changed.
    dirty = true;
    fullRedraw = true;
}

}  // namespace qzt
