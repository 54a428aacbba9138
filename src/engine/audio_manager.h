// The game's sound registry: the three group volumes the player sets, every
// live sound object so that a volume change reaches it, the 100 ms fade ticks
// and the sounds that fade out on their way to deletion.
#pragma once

#include "engine/audio_buffer.h"

#include <array>
#include <memory>
#include <vector>

namespace qzt {

class Mixer;
struct EngineGlobals;

class AudioManager {
public:
    static constexpr int kSlots = 100;
    static constexpr int kFadeTickMs = 100;

    // Positional sound needs a mixer as well as the host's 3D option.
    AudioManager(EngineGlobals& globals, Mixer* mixer, bool audio3d);
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    // Deletes the adopted sounds; registered ones belong to their users.
    ~AudioManager();

    void setSfxVolume(int percent);
    void setMusicVolume(int percent);
    void setSpeechVolume(int percent);
    // The group factor of a sound type in percent; 100 for a type of no group.
    int groupVolume(int type) const;
    void apply(int type);

    void add(AudioBuffer* sound);
    void remove(AudioBuffer* sound);
    bool registered(const AudioBuffer* sound) const;
    void fadeTick();
    void adopt(std::unique_ptr<AudioBuffer> sound);
    // Once per frame, before the event timers: catches up the due fade ticks
    // one by one, then the sounds' own timers.
    void poll();

    EngineGlobals& globals;
    Mixer* mixer = nullptr;
    bool positional = false;
    int sfxVolume = 100, musicVolume = 100, speechVolume = 100;
    std::array<AudioBuffer*, kSlots> slots{};  // not owning; null = free
    SoundTimer fadeTimer;
    std::vector<std::unique_ptr<AudioBuffer>> adopted;
};

}  // namespace qzt
