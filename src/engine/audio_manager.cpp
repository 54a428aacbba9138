// The sound registry's volumes, fade ticks and timer poll.
#include "engine/audio_manager.h"

#include "engine/engine_globals.h"
#include "media/mixer.h"

#include <algorithm>

namespace qzt {

AudioManager::AudioManager(EngineGlobals& globals, Mixer* mixer, bool audio3d)
    : globals(globals), mixer(mixer), positional(mixer && audio3d) {
    fadeTimer.start(globals.now(), kFadeTickMs, true);
    // The host's EAX 1.0 preset: environment 0, volume 0.5, decay 1.493 s, damping 0.5.
    if (positional) mixer->setReverb(0, 0.5f, 1.493f, 0.5f);
}

AudioManager::~AudioManager() {
    while (!adopted.empty()) {
        // Out of the list first: the sound's destructor unregisters it from this manager.
        std::unique_ptr<AudioBuffer> last = std::move(adopted.back());
        adopted.pop_back();
    }
}

void AudioManager::setSfxVolume(int percent) {
    sfxVolume = std::clamp(percent, 0, 100);
    apply(kSoundSfx);
}

void AudioManager::setMusicVolume(int percent) {
    musicVolume = std::clamp(percent, 0, 100);
    apply(kSoundMusic);
}

void AudioManager::setSpeechVolume(int percent) {
    speechVolume = std::clamp(percent, 0, 100);
    apply(kSoundSpeech);
}

int AudioManager::groupVolume(int type) const {
    switch (type) {
    case kSoundSfx: return sfxVolume;
    case kSoundSpeech: return speechVolume;
    case kSoundMusic: return musicVolume;
    default: return 100;
    }
}

void AudioManager::apply(int type) {
    for (AudioBuffer* sound : slots)
        if (sound && sound->type == type) sound->applyVolume();
}

void AudioManager::add(AudioBuffer* sound) {
    // Registered twice, the second slot would outlive the sound's unregistering.
    if (!sound || registered(sound)) return;
    auto free = std::find(slots.begin(), slots.end(), nullptr);
    if (free != slots.end()) *free = sound;
}

void AudioManager::remove(AudioBuffer* sound) {
    if (!sound) return;
    for (AudioBuffer*& slot : slots)
        if (slot == sound) slot = nullptr;
}

bool AudioManager::registered(const AudioBuffer* sound) const {
    return sound && std::find(slots.begin(), slots.end(), sound) != slots.end();
}

void AudioManager::fadeTick() {
    for (AudioBuffer* sound : slots) {
        if (!sound) continue;
        if (sound->freqStep != 0) {
            int next = sound->freq + sound->freqStep;
            // A rising rate fade stops only once it has passed the target.
            const bool done = sound->freqStep < 0 ? next <= sound->freqTarget : next > sound->freqTarget;
            if (done) {
                sound->freqStep = 0;
                next = sound->freqTarget;
            }
            sound->setFreq(next);
        }
        if (sound->volumeStep != 0) {
            sound->volume += sound->volumeStep;
            const bool done = sound->volumeStep < 0 ? sound->volume <= sound->volumeTarget
                                                    : sound->volume >= sound->volumeTarget;
            if (done) {
                sound->volumeStep = 0;
                sound->volume = sound->volumeTarget;
            }
            sound->applyVolume();
        }
        if (sound->deleteWhenSilent && sound->volume == 0 && sound->volumeTarget == 0) {
            auto owned = std::find_if(adopted.begin(), adopted.end(),
                                      [sound](const std::unique_ptr<AudioBuffer>& a) { return a.get() == sound; });
            if (owned != adopted.end()) {
                std::unique_ptr<AudioBuffer> gone = std::move(*owned);
                adopted.erase(owned);
            }  // deleting it clears its slot, which this loop has already read
        }
    }
}

void AudioManager::adopt(std::unique_ptr<AudioBuffer> sound) {
    if (sound) adopted.push_back(std::move(sound));
}

void AudioManager::poll() {
    const uint32_t now = globals.now();
    while (fadeTimer.poll(now)) fadeTick();
    // A sound's timers may start or stop other sounds; only those still
    // registered are asked.
    const auto snapshot = slots;
    for (AudioBuffer* sound : snapshot)
        if (sound && registered(sound)) sound->pollTimers(now);
}

}  // namespace qzt
