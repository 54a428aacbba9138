// The status line over the inventory strip.
#include "engine/status_line.h"

#include "engine/engine_globals.h"

namespace qzt {

namespace {

// The hook copies scene-surface rectangles, which lie 60 rows above the screen's.
void eraseStatusRect(EngineGlobals& globals) {
    if (!globals.blitSceneRect) return;
    const Rect& r = globals.statusRect;
    globals.blitSceneRect(Rect{r.left, r.top - 60, r.right, r.bottom - 60});
}

}  // namespace

void rendererSetStatusText(EngineGlobals& globals, const Rect& rect, const std::string& text) {
    globals.statusText = text;
    if (text.empty()) {
        eraseStatusRect(globals);
        return;
    }
    globals.statusRect = rect;
    if (globals.drawStatusText) globals.drawStatusText(rect, text);
}

void rendererClearStatusText(EngineGlobals& globals) {
    globals.statusText.clear();
    eraseStatusRect(globals);
}

void rendererRedrawStatusText(EngineGlobals& globals) {
    if (!globals.statusText.empty() && globals.drawStatusText) globals.drawStatusText(globals.statusRect, globals.statusText);
}

}  // namespace qzt
