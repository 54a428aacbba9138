// The final battle (scene 105, asked for as 104): the wizard floats in, eight
// heads of the story appear, and only their attacks in the right order
// destroy him and bring the ending.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>

namespace qzt {

class Loc25 : public Location {
public:
    Loc25(GameContext& context, int scene, int fromScene);
    ~Loc25() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    static constexpr int kHeads = 8;

    void onEvent(Event& event, int reason);

    void wizardApproach();
    void wizardClicked();
    void showHeads(bool paced);
    void attack(int order, Layer* layer);
    void hit(int order, Layer* layer, bool dragon);
    void victory();
    void wizardStrikesBack(bool afterMiss, Layer* missedAttack);

    Layer* rod = nullptr;
    AnimLayer* rodMorph = nullptr;
    AnimLayer* wizWalk = nullptr;
    AnimLayer* wizAttack = nullptr;
    AnimLayer* wizExplodes = nullptr;
    // By the heads' table: each head and the layer its attack plays.
    std::array<Layer*, kHeads> heads{};
    std::array<Layer*, kHeads> attacks{};

    std::unique_ptr<AudioBuffer> endTimeFeeling;
    std::unique_ptr<AudioBuffer> dragonBreath;
    std::unique_ptr<AudioBuffer> dragonFire;
    std::unique_ptr<AudioBuffer> explosionBass;
    std::unique_ptr<AudioBuffer> gong;
    std::unique_ptr<AudioBuffer> knockWet;
    std::unique_ptr<AudioBuffer> mobileUp;
    std::unique_ptr<AudioBuffer> mobileDown;
    std::unique_ptr<AudioBuffer> signalHorn;
    std::unique_ptr<AudioBuffer> thunder;
    std::unique_ptr<AudioBuffer> thunder2;
    std::unique_ptr<AudioBuffer> waterSplash;
    std::unique_ptr<AudioBuffer> woosh;
    std::unique_ptr<AudioBuffer> lazer;
    std::unique_ptr<AudioBuffer> dangerStrings;
    std::unique_ptr<AudioBuffer> explosionMisc;
    std::unique_ptr<Event> ambienceTimer;
};

}  // namespace qzt
