// The healer's hut (scene 90): the hero wakes in her bed, talks with her in
// two chains, asks about her flowers, lights the fire and, at last, the love
// scene; the only door leads back to the square.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc14 : public Location {
public:
    Loc14(GameContext& context, int scene, int fromScene);
    ~Loc14() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void wakeUp();
    void bed();
    void loveScene();
    void talk();
    void fireplace();
    void flowers();
    void leave();
    bool cynSay(std::string_view key);
    void setMusicCynthia();

    // The waking, from the attack film only.
    OwnedAnim wakingFilm;
    AnimLayer* getUp = nullptr;
    AnimLayer* cynSit = nullptr;
    AnimLayer* rodSitUp = nullptr;
    AnimLayer* rodTalk = nullptr;
    // While the love scene is still to come.
    OwnedAnim bedFilm;
    std::unique_ptr<AudioBuffer> woosh;
    std::unique_ptr<AudioBuffer> hack;
    std::unique_ptr<AudioBuffer> clang;

    AnimLayer* fire = nullptr;
    AnimLayer* cynTalk = nullptr;
    Area* fireArea = nullptr;
    std::unique_ptr<AudioBuffer> fireSound;
};

}  // namespace qzt
