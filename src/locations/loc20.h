// The wizard's library (location 20, scene 70): his greeting, the talk of
// eight stages in which he takes one stone and throws the hero another, and
// the door back to the street, which he keeps shut until the talk is over.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Area;
class Layer;

class Loc20 : public Location {
public:
    Loc20(GameContext& context, int scene, int fromScene);
    ~Loc20() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void greeting();
    void leave();
    void callBack();
    void talk();
    void takeStone();
    void stoneFlies();
    bool tharainSay(std::string_view key);

    Layer* desk = nullptr;
    Layer* book = nullptr;
    AnimLayer* rodCatchStone = nullptr;
    AnimLayer* tharain = nullptr;
    AnimLayer* flyingStone = nullptr;
    AnimLayer* thaTakesStone = nullptr;
    // 0 the stone that is handed over, 1 to 6 the coloured ones.
    std::array<Layer*, 7> stoneLayers{};
    Area* exitArea = nullptr;
    Area* floorArea = nullptr;
    std::unique_ptr<AudioBuffer> mobileDown;
};

}  // namespace qzt
