// The ending (scene 112): the closing sequence, the credits over the sea
// with a medley of the game's music, the fade-out, and then the program
// quits without saving. The player has no control here.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc41 : public Location {
public:
    Loc41(GameContext& ctx, int scene, int fromScene);
    ~Loc41() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    AnimLayer* endSequence = nullptr;
    AnimLayer* seaFadeOut = nullptr;
    AnimLayer* seaLoop = nullptr;
    AnimLayer* credits = nullptr;
    std::unique_ptr<AudioBuffer> sfxExplosion;
    std::unique_ptr<AudioBuffer> sfxThunder;
    std::unique_ptr<AudioBuffer> sfxThunder2;
    std::unique_ptr<AudioBuffer> sfxBird;
    std::unique_ptr<AudioBuffer> sfxBird2;
    std::unique_ptr<AudioBuffer> sfxBird3;
    std::unique_ptr<AudioBuffer> sfxChirp;

    void onEvent(Event& event, int reason);
    void endSequenceFrame(int frame);
    void medley(int frame);
    void switchMusic(std::string_view name, bool fade);
};

}  // namespace qzt
