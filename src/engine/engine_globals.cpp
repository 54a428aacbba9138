// Engine-wide state: the debug print and an orderly end.
#include "engine/engine_globals.h"

#include <cstdarg>
#include <cstdio>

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
    std::fputs("[debug] ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

}  // namespace qzt
