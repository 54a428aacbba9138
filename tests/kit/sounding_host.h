// A `FakeHost` with sound and subtitles on, running location 10 as a
// `ScriptedLocation` whose start calls the test's script, for tests of voice
// lines and the script operations.
#pragma once

#include "engine/audio_manager.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/speech.h"
#include "kit/fake_host.h"
#include "kit/scripted_location.h"
#include "media/mixer.h"

#include <functional>

namespace qzt::test {

struct SoundingHost {
    explicit SoundingHost(std::function<void(ScriptedLocation&)> onStart, bool sound = true) {
        if (sound) h.globals.audio = &audio;
        h.globals.subtitles = true;
        h.locations[10] = [onStart](ScriptedLocation& self, int type) {
            if (type == kStartEvent) onStart(self);
        };
        h.request(10, 38);
    }
    // Every sound goes before its manager.
    ~SoundingHost() {
        h.ctx.game.reset();
        h.ctx.retired.clear();
        h.ctx.music.reset();
        speechStop(h.globals);
    }
    // Main-loop passes until the script noted that it is through, or `frames` of them.
    void runUntil(const bool& done, int frames = 1000) {
        for (int i = 0; i < frames && !done; ++i) h.run(1);
    }

    FakeHost h;
    Mixer mixer;
    AudioManager audio{h.globals, &mixer, false};
};

}  // namespace qzt::test
