// The voice lines a location speaks in a harness run, by their keys, in the
// order they began: the stand-in's subtitle of a line is "Text <key>".
#pragma once

#include "engine/engine_globals.h"
#include "game/game.h"
#include "game/speech.h"
#include "kit/location_harness.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qzt::test {

class SpokenLines {
public:
    // Takes over the harness's duringFrame and calls the one set before.
    explicit SpokenLines(LocationHarness& harness) : h_(harness) {
        h_.duringFrame = [this, before = h_.duringFrame](int frame) {
            if (before) before(frame);
            record();
        };
    }

    const std::vector<std::string>& keys() const { return keys_; }
    int count(std::string_view key) const { return int(std::count(keys_.begin(), keys_.end(), key)); }
    void clear() { keys_.clear(); }

private:
    void record() {
        const Game* game = h_.host.ctx.game.get();
        const bool active = game && game->speech && h_.host.globals.speechActive;
        if (active && (!wasActive_ || game->speech->text != lastText_)) {
            lastText_ = game->speech->text;
            constexpr std::string_view kPrefix = "Text ";
            keys_.push_back(lastText_.starts_with(kPrefix) ? lastText_.substr(kPrefix.size()) : lastText_);
        }
        wasActive_ = active;
    }

    LocationHarness& h_;
    std::vector<std::string> keys_;
    std::string lastText_;
    bool wasActive_ = false;
};

}  // namespace qzt::test
