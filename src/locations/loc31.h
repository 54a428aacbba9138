// The glider's second flight map (scene 113): home, the forest and, once
// they are open, the glider clearing and the pirate city.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc31 : public Location {
public:
    Loc31(GameContext& context, int scene, int fromScene);
    ~Loc31() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    void fly(AnimLayer* flight, int toScene, int toLocation);
    bool takeOff(AnimLayer* flight);
    void ambience();

    OwnedAnim toCity;
    OwnedAnim toForest;
    OwnedAnim toClearing;
    OwnedAnim toHome;
    AnimLayer* backLoop = nullptr;
    Area* homeArea = nullptr;
    Area* forestArea = nullptr;
    Area* clearingArea = nullptr;
    Area* cityArea = nullptr;
    std::unique_ptr<AudioBuffer> seagull;
    std::unique_ptr<AudioBuffer> wind;
    std::unique_ptr<AudioBuffer> ocean;
    std::unique_ptr<AudioBuffer> gliderPassing;
    std::unique_ptr<AudioBuffer> door;
    std::unique_ptr<Event> ambienceTimer;
};

}  // namespace qzt
