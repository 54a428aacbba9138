// The status line: one text drawn over the inventory strip's part of the
// screen (item names, subtitles), erased by copying the scene surface back.
#pragma once

#include "media/surface565.h"

#include <string>

namespace qzt {

struct EngineGlobals;

// The rectangle is in screen coordinates.
void rendererSetStatusText(EngineGlobals& globals, const Rect& rect, const std::string& text);
void rendererClearStatusText(EngineGlobals& globals);
void rendererRedrawStatusText(EngineGlobals& globals);

}  // namespace qzt
