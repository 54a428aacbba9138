// Sound objects over mixer voices. Their ends come from timers on the engine
// clock, never from the mixer: a buffer times the wave's duration, a stream
// emulates a 2000 ms buffer refilled every 250 ms and ends when it runs dry.
#include "engine/audio_buffer.h"

#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "media/mixer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace qzt {

namespace {

// Gives the engine sounds it can start, fade, place and wait for. open registers the object with
// its manager, loads the wave and creates a voice; later calls reach that voice through
// voiceMixer, which yields null when voice, manager or mixer is absent, so a sound that failed to
// open stays silent without further checks by the caller. Volume and frequency are kept in percent
// and converted on their way to the mixer. AudioStream drives the same kind of voice and adds the
// refill and restart timers, which advance only through pollTimers.
constexpr int kMinRateHz = 100;
constexpr int kMaxRateHz = 100000;
// Attenuation of volume 0: -33.33 dB, about 2 % of the amplitude, not silence.
constexpr int kQuietestMb = -3333;
// What setPos3D scales the scripts' positions by before they reach the voice.
constexpr float kPositionScale = 7.0f;
constexpr int kRepeatPauseStep = 10;
constexpr int kLongestGrowingPause = 299;

int clampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The step of a fade of `ms` from `from` to `to`, per 100 ms tick; a fade
// shorter than one tick ends at the next one.
int fadeStep(int from, int to, int ms) {
    const int64_t distance = int64_t(to) - from;
    // Whole ticks and whole steps: 100 to 0 in 2000 ms is 20 ticks of -5, and in 1500 ms 15 ticks
    // of -6.
    if (ms <= -100 || ms >= 100) return clampToInt(distance / (ms / 100));
    std::fprintf(stderr, "Ton: Blendzeit %d ms < 100 (Original stürzt ab)\n", ms);
    return clampToInt(distance);
}

}  // namespace

// Every failure gives null: silently without a file system, with a warning when the file cannot be
// read or parsed.
std::shared_ptr<const Wave> loadWave(const FoundFile& file) {
    if (!file.fs) return nullptr;
    std::optional<std::vector<uint8_t>> bytes = file.fs->read(file.path);
    if (!bytes) {
        warn("Ton %s nicht lesbar", file.path.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<Wave> wave = parseWave(*bytes, &error);
    if (!wave) {
        warn("Ton %s nicht geladen: %s", file.path.c_str(), error.c_str());
        return nullptr;
    }
    return std::make_shared<const Wave>(std::move(*wave));
}

AudioBuffer::~AudioBuffer() {
    // Stopping a sound that has a voice marks its end event even here, so a bound event must
    // outlive the sound. It comes before the voice is destroyed, since it still uses it.
    stopBuffer();
    if (manager) manager->remove(this);
    if (Mixer* mixer = voiceMixer()) mixer->destroy(voice);
    voice = 0;
}

Mixer* AudioBuffer::voiceMixer() const { return voice && manager ? manager->mixer : nullptr; }

bool AudioBuffer::open(const FoundFile* file, AudioManager* audio, int soundType) {
    if (file) name = file->path;
    manager = audio;
    if (!manager) return false;
    // Registered before anything below can fail, so that the manager also knows a sound without a
    // file or voice.
    manager->add(this);
    if (!file || !manager->mixer) return false;
    std::shared_ptr<const Wave> loaded = loadWave(*file);
    if (!loaded) return false;
    wave = std::move(loaded);
    dataBytes = clampToInt(int64_t(std::min<uint64_t>(wave->samples.size(), INT_MAX)));
    durationMs = clampToInt(wave->durationMs);
    // Only a wave with one channel is placed in space; for others the position and reverb calls do
    // not reach the mixer.
    positional = manager->positional && wave->channels == 1;
    // A second open must not leave the first voice behind in the mixer.
    if (voice) manager->mixer->destroy(voice);
    voice = manager->mixer->create(wave, positional);
    prepared = false;
    prepare();
    baseRate = clampToInt(wave->sampleRate);
    bytesPerSec = clampToInt(wave->bytesPerSecond);
    freq = 100;
    volume = 100;
    // Set before applyVolume, which looks up the group volume by this type.
    type = soundType;
    applyVolume();
    return true;
}

void AudioBuffer::play() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    if (playing) stop();
    if (!prepared) prepare();
    const unsigned t = now();
    // The timer runs only if an event is bound by now; one bound during the play is not marked
    // when the wave runs out.
    if (endEvent) endTimer.start(t, durationMs, false);
    mixer->play(voice, false);
    startTime = t;
    prepared = false;
    playing = true;
    looping = false;
}

// A plain buffer loops without a gap, so the pause is ignored; AudioStream makes use of it.
void AudioBuffer::playRepeat(int) { playLoop(); }

void AudioBuffer::playLoop() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    if (playing) stop();
    if (!prepared) prepare();
    mixer->play(voice, true);
    prepared = false;
    playing = true;
    looping = true;
}

void AudioBuffer::stop() { stopBuffer(); }

// Marks the end event whether or not the sound was playing.
void AudioBuffer::stopBuffer() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    mixer->stop(voice);
    playing = false;
    markEnd();
    endTimer.stop();
}

unsigned AudioBuffer::getPos() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return now() - startTime;
    if (bytesPerSec <= 0) return 0;
    // Divides by the bytes per millisecond: at 32000 bytes per second, position 16000 is 500 ms.
    return unsigned(mixer->position(voice) / (bytesPerSec * 0.001));
}

void AudioBuffer::prepare() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    if (!prepared) mixer->setPosition(voice, 0);
    prepared = true;
}

void AudioBuffer::pollTimers(unsigned t) {
    // The voice has ended in the mixer on its own; `playing` stays set.
    if (endTimer.poll(t)) markEnd();
}

void AudioBuffer::applyVolume() {
    double level = volume / 100.0;
    if (manager) level *= manager->groupVolume(type) / 100.0;
    // Clamped before the conversion, so that no volume makes it overflow.
    const double mb = std::clamp(level * 3333 - 3333, double(kQuietestMb) - 1, 1.0);
    // Volume and group volume multiply and map linearly onto hundredths of a decibel: 50 percent
    // in a group at 100 percent gives -1666.
    volumeMb = std::clamp(int(mb), kQuietestMb, 0);
    if (Mixer* mixer = voiceMixer()) mixer->setVolume(voice, volumeMb);
}

void AudioBuffer::setVolume(int percent) {
    volume = std::clamp(percent, 0, 100);
    // Ends a fade still under way, so that the value set here stands.
    volumeStep = 0;
    applyVolume();
}

void AudioBuffer::fadeVolume(int target, int ms) {
    volumeTarget = target;
    volumeStep = fadeStep(volume, target, ms);
}

void AudioBuffer::setFreq(int percent) {
    freq = std::clamp(percent, 1, 200);
    // Percent of the wave's own rate, so 150 at 22050 Hz asks for 33075 Hz; applyFreq then limits
    // the result.
    if (voiceMixer()) applyFreq(clampToInt(int64_t(freq) * baseRate / 100));
}

void AudioBuffer::fadeFreq(int target, int ms) {
    freqTarget = target;
    freqStep = fadeStep(freq, target, ms);
}

void AudioBuffer::applyFreq(int hz) {
    if (Mixer* mixer = voiceMixer()) mixer->setFrequency(voice, std::clamp(hz, kMinRateHz, kMaxRateHz));
}

void AudioBuffer::setPos3D(float px, float py, float pz) {
    x = kPositionScale * px;
    y = kPositionScale * py;
    z = kPositionScale * pz;
    if (!positional) return;
    if (Mixer* mixer = voiceMixer()) mixer->setPosition3D(voice, x, y, z);
}

void AudioBuffer::setReverb(int environment, float wet, float decay, float damping) {
    // The reverb is global; a positional sound only gives access to it.
    if (!positional) return;
    if (Mixer* mixer = voiceMixer()) mixer->setReverb(environment, wet, decay, damping);
}

void AudioBuffer::setReverbMix(float mix) {
    if (!positional) return;
    if (Mixer* mixer = voiceMixer()) mixer->setReverbMix(voice, mix);
}

// The event is not owned, and null is ignored, so passing null does not unbind the old one.
void AudioBuffer::setEndEvent(Event* event) {
    if (!event) return;
    endEvent = event;
    endEvent->enabled = true;
}

void AudioBuffer::fadeIn(int target, int ms) {
    if (playing) return;
    // fadeVolume measures its step from the current volume, so the volume must be 0 first: a
    // target of 80 in 2000 ms then gives 4 per tick.
    setVolume(0);
    fadeVolume(target, ms);
    playLoop();
}

unsigned AudioBuffer::now() const { return manager ? manager->globals.now() : 0; }

void AudioBuffer::markEnd() {
    if (!endEvent) return;
    endEvent->pending = true;
    endEvent->reason = kSoundDone;
    endEvent->type = kSoundDone;
}

AudioStream::~AudioStream() {
    refillTimer.stop();
    restartTimer.stop();
}

bool AudioStream::open(const FoundFile* file, AudioManager* audio, int soundType) {
    repeatPause = 30;
    if (!AudioBuffer::open(file, audio, soundType)) return false;
    // The bytes that fill bufferMs, at most the whole wave: 2000 ms at 44100 bytes per second is
    // 88200. It needs the rate and size that the base open has just set.
    chunkBytes = clampToInt(std::min<int64_t>(int64_t(bufferMs) * bytesPerSec / 1000, dataBytes));
    fillPos = unsigned(std::max(0, std::min(dataBytes, chunkBytes)));
    return true;
}

void AudioStream::play() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    if (playing) stopStream();
    if (!prepared) prepare();
    mixer->play(voice, false);
    prepared = false;
    playing = true;
    startTime = streamStart = now();
    refillTimer.start(streamStart, refillMs, true);
}

// On a stream already playing this only switches the repeat on and sets the pause; the wave is not
// restarted.
void AudioStream::playRepeat(int seconds) {
    looping = true;
    repeatPause = seconds;
    if (!playing) play();
}

void AudioStream::playLoop() { playRepeat(30); }

void AudioStream::stop() { stopStream(); }

// A stopped looping stream keeps its `looping` and a running pause.
void AudioStream::stopStream() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    mixer->stop(voice);
    playing = false;
    refillTimer.stop();
    markEnd();
}

// Clock time since play began, not the voice's position, so it goes on counting after the wave has
// ended.
unsigned AudioStream::getPos() { return now() - startTime; }

void AudioStream::prepare() {
    Mixer* mixer = voiceMixer();
    if (!mixer) return;
    if (!prepared) {
        mixer->setPosition(voice, 0);
        fillPos = unsigned(std::max(0, std::min(dataBytes, chunkBytes)));
    }
    prepared = true;
}

void AudioStream::pollTimers(unsigned t) {
    if (refillTimer.poll(t)) refill();
    if (restartTimer.poll(t) && !playing) play();
}

void AudioStream::refill() {
    Mixer* mixer = voiceMixer();
    if (!wave || !mixer) return;
    const unsigned elapsed = now() - streamStart;
    const uint64_t size = uint64_t(std::max(dataBytes, 0));
    // Both must hold: the wave's duration has passed and the emulated buffer was filled to the
    // end. As this is tested only on a refill, the end is noticed at the first refill after it.
    if (elapsed >= unsigned(std::max(durationMs, 0)) && fillPos == size) {
        stopStream();
    } else {
        // Stays one chunk ahead of the voice and never falls back: a chunk of 88200 with the voice
        // at 11025 gives 99225, cut to the wave's size.
        const uint64_t written = std::max<uint64_t>(fillPos, uint64_t(mixer->position(voice)) + uint64_t(std::max(chunkBytes, 0)));
        fillPos = unsigned(std::min(size, written));
    }
    if (!playing && looping) {
        if (repeatPause == 0) {
            play();
        } else {
            restartTimer.start(now(), clampToInt(int64_t(repeatPause) * 1000), false);
            // Each pause is 10 s longer than the last: starting from 30 it grows to 300 and stays
            // there.
            if (repeatPause <= kLongestGrowingPause) repeatPause += kRepeatPauseStep;
        }
    }
}

void AudioStream::repeatNow() {
    // A pause survives a stop, so its timer is cancelled here; otherwise it could start the stream
    // again later.
    restartTimer.stop();
    if (!playing) play();
}

}  // namespace qzt
