// The host's sound output: the one mixer and the dump buffer that SDL's audio
// thread fills, the device stream of 22050 Hz stereo signed 16-bit samples,
// the sound registry made over it, and the WAV dump written at shut-down.
#pragma once

#include "engine/audio_manager.h"
#include "media/mixer.h"

#include <SDL3/SDL_audio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qzt {

struct EngineGlobals;
struct Options;

// The user data of the audio callback. `dump` is touched only by the audio
// thread until the device stream has been destroyed.
struct AudioSink {
    Mixer mixer;
    bool dumping = false;
    std::vector<int16_t> dump;  // left and right interleaved, in the order mixed
    // The callback's buffer, kept so that the audio thread does not allocate
    // once it has grown to the device's request size.
    std::vector<int16_t> buffer;
    // The game time mixed by the frame steps under --fixed-step, and the
    // output frames it came to.
    uint64_t steppedMs = 0;
    uint64_t steppedFrames = 0;
};

// What start-up made for sound; both null when the game runs silent.
struct AudioOutput {
    SDL_AudioStream* stream = nullptr;
    std::unique_ptr<AudioManager> manager;
};

// SDL's get-callback of the device stream: mixes what the device asks for.
void SDLCALL audioCallback(void* userdata, SDL_AudioStream* stream, int additionalAmount, int totalAmount);

// Sets `sink.dumping` for --audio-dump; then, unless muted, opens SDL's audio
// part and the default playback device with `sink` as the callback's data,
// makes the AudioManager with the options' 3D switch and volumes and sets
// `globals.audio`. A device that will not open prints "Ton: %s – stumm" and
// leaves the game silent. Under --fixed-step the device gets no callback:
// `mixStepSound` feeds it.
AudioOutput startAudio(EngineGlobals& globals, AudioSink& sink, const Options& options);

// Under --fixed-step, the sound of `ms` of game time, mixed on the game's
// thread so that the voices' positions and ends keep to the game's clock
// whatever the machine's speed: into the dump when dumping, and to the device
// while it has less than a little queued (a run faster than real time would
// queue without end).
void mixStepSound(AudioOutput& output, AudioSink& sink, uint32_t ms);

// The shut-down's sound steps: destroys the device stream (the callback does
// not run after it), writes the sound dump when one was asked for, then takes
// the AudioManager out of `globals` and deletes it.
void stopAudio(EngineGlobals& globals, AudioOutput& output, AudioSink& sink, const std::string& dumpPath);

// A 44-byte RIFF/WAVE header of 22050 Hz stereo 16-bit PCM, then the samples.
bool writeSoundDump(const std::filesystem::path& path, std::span<const int16_t> samples);

}  // namespace qzt
