// The crystal cave (scene 81) and the close view of its big stone (1081):
// six slots round the stone take the crystals one by one, and only the one
// right order opens the cave.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>

namespace qzt {

class Loc22 : public Location {
public:
    Loc22(GameContext& context, int scene, int fromScene);
    ~Loc22() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    static constexpr int kSlots = 6;

    // The cave and the stone; a scene of neither loads nothing.
    static const SceneRoom<Loc22> kRooms[];

    void onEvent(Event& event, int reason);

    void loadCave();
    void loadStone();
    void startCave();
    void startStone();
    void leave(int x, int y, int dir, AnimLayer* film, int toScene, int toLocation);
    void touchStone();
    void breakNecklace();
    void placeCrystal(int item);
    void takeCrystal(int slot);
    bool anyPlaced();
    void setCrystalEvents();
    int crystalIn(int slot);

    // The big stone's frames that show a crystal, by item - 17.
    static constexpr std::array<int, kSlots> stoneFrom = {30, 10, 20, 40, 0, 50};
    static constexpr std::array<int, kSlots> stoneTo = {40, 20, 30, 50, 10, 60};
    int takeRemarkDue = 1;

    // Scene 81.
    OwnedAnim enterFilm;
    OwnedAnim exitFilm;
    OwnedAnim toStoneFilm;
    std::array<Layer*, kSlots> caveSlotLayers = {};

    // Scene 1081.
    AnimLayer* bigStone = nullptr;
    std::array<AnimLayer*, kSlots> slotAnims = {};
    std::array<Layer*, kSlots> slotLayers = {};
    AnimLayer* restingHand = nullptr;
    std::unique_ptr<AudioBuffer> dangerStrings;
    std::unique_ptr<AudioBuffer> doorOpened;
    std::unique_ptr<AudioBuffer> mobileDown;
    std::unique_ptr<AudioBuffer> stoneSound;
};

}  // namespace qzt
