// The pirates' pub (scene 33): the hero, seated at a table with three
// pirates, talks with them until they pour him a drink that knocks him out
// and wakes him in the prison cell; the door leads back to the street.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc29 : public Location {
public:
    Loc29(GameContext& context, int scene, int fromScene);
    ~Loc29() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void leave();
    void talkToPirates();
    void drink();
    bool talk(std::string_view key, AnimLayer* anim, int fromFrame, int toFrame);

    OwnedAnim enterFilm;
    OwnedAnim drinkFilm;
    std::unique_ptr<AudioBuffer> drinking;
    std::unique_ptr<AudioBuffer> knockWet;
    std::unique_ptr<AudioBuffer> tock;
    std::unique_ptr<AudioBuffer> pianoStroke;
    AnimLayer* pirate1 = nullptr;
    Layer* jug = nullptr;
    AnimLayer* pirate2 = nullptr;
    AnimLayer* pirate3 = nullptr;
    AnimLayer* heroGetsUp = nullptr;
    AnimLayer* heroSeated = nullptr;
    Area* toStreet = nullptr;
};

}  // namespace qzt
