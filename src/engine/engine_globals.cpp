// Engine-wide state: the debug print and an orderly end.
#include "engine/engine_globals.h"

#include "data/format_string.h"
#include "media/code_page.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace qzt {

// The embedded events are declared before the timer registry and so would be
// destroyed after it; take them out of it while it still exists.
EngineGlobals::~EngineGlobals() {
    detachTimer(clickEvent);
    detachTimer(speechEndEvent);
    infoTextTimer.reset();
}

void dbg(const EngineGlobals& globals, const char* format, ...) {
    if (!globals.debug) return;
    va_list args;
    va_start(args, format);
    const std::string line = formatStringV(format, args);
    va_end(args);
    // The messages are UTF-8, the names in them often the game's Windows-1252.
    std::fprintf(stderr, "[debug] %s\n", mixedToUtf8(line).c_str());
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace qzt
