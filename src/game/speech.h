// One voice line with its subtitle text; the running line's state lives in
// the engine globals.
#pragma once

#include <string>

namespace qzt {

struct EngineGlobals;

class Speech {
public:
    EngineGlobals& globals;
    std::string text;
};

}  // namespace qzt
