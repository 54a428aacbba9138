// The game's sound objects: an `AudioBuffer` plays one WAV file on one mixer
// voice; an `AudioStream` plays music and long speech, timing its end as a
// streamed playback would and repeating with growing pauses.
#pragma once

#include "data/data_paths.h"
#include "media/wave.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qzt {

class AudioManager;
class Mixer;
struct Event;

// The sound types given to `open`; each is scaled by its group volume.
enum SoundType : int {
    kSoundSfx = 2,
    kSoundSpeech = 3,
    kSoundMusic = 4,
};

// A timer on the engine clock, compared by signed difference so that the
// clock may wrap.
struct SoundTimer {
    bool running = false;
    bool repeat = false;
    uint32_t due = 0;
    int32_t interval = 0;

    void start(uint32_t now, int32_t ms, bool repeating) {
        running = true;
        repeat = repeating;
        interval = ms;
        due = now + uint32_t(ms);
    }
    void stop() { running = false; }
    // True when due; a repeating timer then moves on by its interval, a
    // one-shot one stops.
    bool poll(uint32_t now) {
        if (!running || int32_t(now - due) < 0) return false;
        if (repeat) due += uint32_t(interval);
        else running = false;
        return true;
    }
};

// The whole file read through its file system and parsed; null when it
// cannot be had. Nothing is reported.
std::shared_ptr<const Wave> loadWave(const FoundFile& file);

class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;
    virtual ~AudioBuffer();

    // Registers with the manager even when the file is missing; without a
    // voice every transport operation then does nothing.
    virtual bool open(const FoundFile* file, AudioManager* manager, int type);
    virtual void play();
    virtual void playRepeat(int seconds);
    virtual void playLoop();
    virtual void stop();
    virtual unsigned getPos();
    virtual void prepare();
    virtual void pollTimers(unsigned now);

    void applyVolume();
    void setVolume(int percent);
    void fadeVolume(int target, int ms);
    void setFreq(int percent);
    void fadeFreq(int target, int ms);
    void applyFreq(int hz);
    void setPos3D(float x, float y, float z);
    void setReverb(int environment, float wet, float decay, float damping);
    void setReverbMix(float mix);
    void setEndEvent(Event* event);
    void fadeIn(int target, int ms);
    unsigned now() const;
    void markEnd();

    int type = 0;
    std::string name;
    int volume = 100;
    int volumeMb = 0;  // hundredths of a dB last sent to the voice, -3333..0
    int freq = 100;    // percent of the file's rate, 1..200
    int baseRate = 0;
    int freqTarget = 100, freqStep = 0;      // a step of 0: no rate fade
    int volumeTarget = 100, volumeStep = 0;  // a step of 0: no volume fade
    bool deleteWhenSilent = false;
    Event* endEvent = nullptr;  // not owned
    unsigned startTime = 0;
    bool prepared = false;
    bool playing = false;
    int dataBytes = 0;
    int durationMs = 0;
    int bytesPerSec = 0;
    bool looping = false;
    float x = 0, y = 0, z = 0;  // 7 times the script's values, as sent to the voice
    AudioManager* manager = nullptr;  // not owned
    int voice = 0;                    // 0: no voice
    bool positional = false;
    std::shared_ptr<const Wave> wave;
    SoundTimer endTimer;

protected:
    // The manager's mixer while this sound has a voice, else null.
    Mixer* voiceMixer() const;

private:
    void stopBuffer();
};

class AudioStream : public AudioBuffer {
public:
    AudioStream() = default;
    ~AudioStream() override;

    bool open(const FoundFile* file, AudioManager* manager, int type) override;
    void play() override;
    void playRepeat(int seconds) override;
    void playLoop() override;
    void stop() override;
    unsigned getPos() override;
    void prepare() override;
    void pollTimers(unsigned now) override;

    void refill();
    void repeatNow();

    int repeatPause = 30;  // seconds of silence before the next repeat
    int chunkBytes = 0;    // the emulated stream buffer
    int bufferMs = 2000;
    int refillMs = 250;
    unsigned fillPos = 0;  // bytes counted as written into that buffer
    unsigned streamStart = 0;
    SoundTimer refillTimer;
    SoundTimer restartTimer;

private:
    void stopStream();
};

}  // namespace qzt
