// Sound output through SDL's audio device stream. The callback runs on SDL's
// audio thread and touches only the sink: the mixer under its own lock and,
// when dumping, the dump buffer. Under --fixed-step there is no callback and
// the game's thread mixes.
#include "host/audio_output.h"

#include "engine/engine_globals.h"
#include "host/options.h"
#include "host/platform.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_init.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <fstream>

namespace qzt {

namespace {

constexpr int kChannels = 2;
constexpr int kFrameBytes = kChannels * 2;
constexpr uint32_t kWaveHeaderTail = 36;  // header bytes after the RIFF size field
// At 22050 Hz and 4 bytes a frame this is 22050 bytes, the level at which `mixStepSound` stops
// handing sound to the device.
constexpr int kSteppedQueueBytes = Mixer::kOutputRate * kFrameBytes / 4;  // a quarter second

// Written byte by byte, so the result is little-endian whatever the machine's own byte order:
// 0x1234 becomes 34 12.
void putLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void putLe32(uint8_t* p, uint32_t v) {
    putLe16(p, uint16_t(v));
    putLe16(p + 2, uint16_t(v >> 16));
}

}  // namespace

void SDLCALL audioCallback(void* userdata, SDL_AudioStream* stream, int additionalAmount, int) {
    if (additionalAmount <= 0) return;
    auto& sink = *static_cast<AudioSink*>(userdata);
    // Rounds down to whole frames, so that left and right never come apart: a request of 1026
    // bytes gives 256 frames, and only their 1024 bytes are put.
    const int frames = additionalAmount / kFrameBytes;
    // Four spare bytes beyond the even part of the request, as zeros.
    std::vector<int16_t>& buffer = sink.buffer;
    // `assign` also clears what the last call left, so each mix starts from silence. A request of
    // 1024 bytes gives 512 + 2 samples.
    buffer.assign((size_t(additionalAmount) & ~size_t(1)) / 2 + 2, 0);
    sink.mixer.mix(buffer.data(), frames);
    if (sink.dumping) sink.dump.insert(sink.dump.end(), buffer.begin(), buffer.begin() + size_t(frames) * kChannels);
    // SDL copies the data into the stream, so the buffer is free for the next call.
    SDL_PutAudioStreamData(stream, buffer.data(), frames * kFrameBytes);
}

AudioOutput startAudio(EngineGlobals& globals, AudioSink& sink, const Options& options) {
    AudioOutput output;
    // Set before the device can start, because the callback reads it on the audio thread. It also
    // comes before the early returns, so `stopAudio` still writes a WAV file, with no samples in
    // it, after a muted run.
    sink.dumping = !options.audioDump.empty();
    if (options.mute) return output;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) return output;
    const SDL_AudioSpec format{SDL_AUDIO_S16LE, kChannels, Mixer::kOutputRate};
    const bool stepped = options.fixedStepMs > 0;
    // The callback gets the address of `sink`, so the sink must stay where it is until `stopAudio`
    // has destroyed the stream.
    output.stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &format,
                                              stepped ? nullptr : audioCallback, stepped ? nullptr : &sink);
    if (!output.stream) {
        std::fprintf(stderr, "Ton: %s – stumm\n", SDL_GetError());
        return output;
    }
    // SDL opens a device stream paused. From here on the callback may run, even before the manager
    // below exists; it needs only the sink.
    SDL_ResumeAudioStreamDevice(output.stream);
    output.manager = std::make_unique<AudioManager>(globals, &sink.mixer, options.audio3d);
    output.manager->setMusicVolume(options.musicVol);
    output.manager->setSfxVolume(options.sfxVol);
    output.manager->setSpeechVolume(options.speechVol);
    // A plain pointer; `output` owns the manager. Returning `output` moves the ownership, not the
    // manager, so the pointer stays valid.
    globals.audio = output.manager.get();
    return output;
}

void mixStepSound(AudioOutput& output, AudioSink& sink, uint32_t ms) {
    if (!output.stream) return;
    sink.steppedMs += ms;
    // Worked out from the total time, not from `ms` alone, so that fractions of a frame are not
    // lost. Steps of 16 ms come to 352.8 frames each: the first mixes 352, the second 705 - 352 =
    // 353.
    const uint64_t due = sink.steppedMs * Mixer::kOutputRate / 1000;
    const int frames = static_cast<int>(std::min<uint64_t>(due - sink.steppedFrames, INT_MAX / kChannels));
    sink.steppedFrames = due;
    if (frames <= 0) return;
    std::vector<int16_t>& buffer = sink.buffer;
    buffer.assign(size_t(frames) * kChannels, 0);
    sink.mixer.mix(buffer.data(), frames);
    if (sink.dumping) sink.dump.insert(sink.dump.end(), buffer.begin(), buffer.end());
    // Only the device's share is skipped when enough is queued. The mixer has already moved on and
    // the dump has its samples, so both stay complete.
    if (SDL_GetAudioStreamQueued(output.stream) < kSteppedQueueBytes)
        SDL_PutAudioStreamData(output.stream, buffer.data(), frames * kFrameBytes);
}

void stopAudio(EngineGlobals& globals, AudioOutput& output, AudioSink& sink, const std::string& dumpPath) {
    if (output.stream) SDL_DestroyAudioStream(output.stream);
    output.stream = nullptr;
    // Must follow the stream's destruction: until then the callback may still be appending to
    // `sink.dump`.
    if (sink.dumping) writeSoundDump(pathFromUtf8(dumpPath), sink.dump);
    // Cleared before the manager goes, so that the globals do not point to a deleted object.
    globals.audio = nullptr;
    output.manager.reset();
}

bool writeSoundDump(const std::filesystem::path& path, std::span<const int16_t> samples) {
    // Whole frames only as far as the 32-bit size fields can count them.
    constexpr size_t kMaxSamples = (UINT32_MAX - kWaveHeaderTail) / kFrameBytes * kChannels;
    samples = samples.first(std::min(samples.size(), kMaxSamples));
    const uint32_t n = uint32_t(samples.size() * 2);

    std::array<uint8_t, 44> header{};
    std::copy_n("RIFF", 4, header.begin());
    // The RIFF size leaves out its own 8 leading bytes: 100 frames are n = 400 bytes of samples,
    // and the field holds 436.
    putLe32(&header[4], n + kWaveHeaderTail);
    std::copy_n("WAVEfmt ", 8, header.begin() + 8);
    putLe32(&header[16], 16);
    putLe16(&header[20], 1);  // PCM
    putLe16(&header[22], kChannels);
    putLe32(&header[24], Mixer::kOutputRate);
    putLe32(&header[28], Mixer::kOutputRate * kFrameBytes);
    putLe16(&header[32], kFrameBytes);
    putLe16(&header[34], 16);
    std::copy_n("data", 4, header.begin() + 36);
    putLe32(&header[40], n);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    std::vector<uint8_t> bytes;
    constexpr size_t kBlock = 32768;
    // Converts 32768 samples at a time, so a long dump needs only 64 KiB of extra memory; the last
    // block may be shorter.
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        const auto block = samples.subspan(at, std::min(kBlock, samples.size() - at));
        bytes.resize(block.size() * 2);
        for (size_t i = 0; i < block.size(); ++i) putLe16(&bytes[2 * i], uint16_t(block[i]));
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A failed write leaves the stream in its error state, so this one result covers the header,
    // all blocks and the final flush.
    return bool(out.flush());
}

}  // namespace qzt
