// The introduction film: three parts (scenes 114, 115, 116), each a
// full-screen film over an empty room with its soundtrack of frame cues,
// narration and music; its end or a click moves on along the introduction.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Loc40 : public Location {
public:
    static constexpr int kSoundSlots = 32;

    Loc40(GameContext& ctx, int scene, int fromScene);
    ~Loc40() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    OwnedAnim introAnim;
    std::array<std::unique_ptr<AudioBuffer>, kSoundSlots> sounds;

    void onEvent114(Event& event, int reason);
    void onEvent115(Event& event, int reason);
    void onEvent116(Event& event, int reason);

    // The sound of an id (128, 132, ... 252); null when its slot is empty.
    AudioBuffer* obj(int id) const;

    void load(int id, std::string_view name);
    void loadVol(int id, std::string_view name, int volume);
    void cueAction(int frame, int id, unsigned action);
    void cueEx(int frame, int id, unsigned action, int volume, int volumeFade, int freq, int freqFade, float x,
               float y, float z);

    void narrationPart1(int frame);
    void narrationPart3(int frame);
    void skipToNextStep();
};

}  // namespace qzt
