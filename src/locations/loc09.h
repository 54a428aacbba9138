// Location 9: the pirates' attack on the town, a film without interaction
// that ends in the healer's hut.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>

namespace qzt {

class Loc09 : public Location {
public:
    Loc09(GameContext& context, int scene, int fromScene);
    ~Loc09() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    static constexpr int kSoundSlots = 15;

    void onEvent(Event& event, int reason);
    void narrate();
    void writeChapterFlags();
    // Cues of the film; a sound id k is slot (k - 128) / 4.
    void cue(int frame, int soundId);
    void cueEx(int frame, int soundId, unsigned action, int volume, int volumeFade, float x, float z);
    AudioBuffer* sound(int soundId) const;

    OwnedAnim attack;
    std::array<std::unique_ptr<AudioBuffer>, kSoundSlots> sounds;
};

}  // namespace qzt
