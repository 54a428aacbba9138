// A mixer, a hand-driven clock and an AudioManager over WAV files kept in
// memory, for the tests of the sound objects.
#pragma once

#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "kit/engine_fakes.h"
#include "kit/memory_file_system.h"
#include "kit/wave_writer.h"
#include "media/mixer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace qzt::test {

struct SoundRig {
    // 8-bit mono at 1000 Hz: one byte is one millisecond, so sizes read as durations.
    static WaveFormat millisecondFormat() { return WaveFormat().bits(8).rate(1000); }

    explicit SoundRig(bool audio3d = false) {
        clock.install(globals);
        audio = std::make_unique<AudioManager>(globals, &mixer, audio3d);
    }
    // The manager goes first, with the sounds it adopted.
    ~SoundRig() { audio.reset(); }

    // A WAV file of `ms` milliseconds of silence in the format above, or of any format.
    FoundFile addWave(const std::string& path, int ms) {
        return addWave(path, millisecondFormat(), std::vector<uint8_t>(size_t(ms), 128));
    }
    FoundFile addWave(const std::string& path, const WaveFormat& format, std::vector<uint8_t> samples) {
        files.add(path, waveFile(format, samples));
        return FoundFile{&files, path};
    }

    // Moves the clock on in steps of `step` ms, polling the manager after each.
    void advance(uint32_t ms, uint32_t step = 1) {
        for (uint32_t done = 0; done < ms; done += step) {
            clock.advance(std::min(step, ms - done));
            audio->poll();
        }
    }

    EngineGlobals globals;
    FakeClock clock;
    Mixer mixer;
    MemoryFileSystem files;
    std::unique_ptr<AudioManager> audio;
};

}  // namespace qzt::test
