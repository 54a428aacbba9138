// One voice line with its subtitle text; the running line's state lives in
// the engine globals, so that clicks, events and scripts can all reach it.
#pragma once

#include "data/data_paths.h"

#include <optional>
#include <string>
#include <string_view>

namespace qzt {

class AnimLayer;
struct EngineGlobals;
struct Event;

class Speech {
public:
    // Resets the line state of the globals; a previous line must have been stopped.
    explicit Speech(EngineGlobals& engineGlobals);
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // The subtitle from the text file's section "SPEECH", the sound and, for
    // a buffered line, its lip-sync data. Always true: what is missing makes
    // the line silent or its subtitle the missing-line text.
    bool load(const DataPaths& paths, const std::optional<FoundFile>& textFile, std::string_view name,
              bool streamed);
    // Starts the line; number (0: none) fires with kSoundDone when it ends.
    void play(int number);

    EngineGlobals& globals;
    std::string text;
};

// mode -1: the speaker is an Actor with its own talking head; otherwise what
// the end of the line leaves shown (12 frame `from`, 11 frame `to`, 10 hidden).
void speechSetSpeaker(EngineGlobals& globals, AnimLayer* speaker, int mode, int from, int to);
void speechEnd(EngineGlobals& globals);
void speechStop(EngineGlobals& globals);
void speechEndHandler(EngineGlobals& globals, Event& event, int reason);

}  // namespace qzt
