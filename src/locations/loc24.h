// The captain's cabin (scene 103): the companion and the captain fight
// without end while the hero looks round; the bottle and the captain's
// helmet can be taken, and the helmet ends the fight and frees the way up.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc24 : public Location {
public:
    Loc24(GameContext& context, int scene, int fromScene);
    ~Loc24() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void opening();
    void fightRound();
    void fightPlay(AnimLayer* anim, int number, int fromFrame, int toFrame);
    void hideSabrina();
    void hideCaptain();
    void shiftFighters();
    void takeBottle();
    void takeHelmet();
    void leave();

    Layer* table = nullptr;
    AnimLayer* capComes = nullptr;
    AnimLayer* capAttack1 = nullptr;
    AnimLayer* capAttack2 = nullptr;
    AnimLayer* capAttack3 = nullptr;
    AnimLayer* capCameTalk = nullptr;
    AnimLayer* capCovers = nullptr;
    AnimLayer* rodTakesHelm = nullptr;
    Layer* helmet = nullptr;
    AnimLayer* sabAttack2 = nullptr;
    AnimLayer* sabCovers1 = nullptr;
    AnimLayer* sabCovers2 = nullptr;
    AnimLayer* sabDrawsSword = nullptr;
    Layer* bottle = nullptr;
    AnimLayer* rodPickUp = nullptr;
    AnimLayer* sabWalk = nullptr;
    AnimLayer* steam = nullptr;
    Area* stove = nullptr;
    Area* lever = nullptr;
    Area* instruments = nullptr;
    Area* exit = nullptr;
    Area* swords = nullptr;

    std::unique_ptr<AudioBuffer> sword1;
    std::unique_ptr<AudioBuffer> sword2;
    std::unique_ptr<AudioBuffer> swordPull;
    std::unique_ptr<AudioBuffer> workFix;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> stepCyber;
    std::unique_ptr<AudioBuffer> ocean;
    std::unique_ptr<AudioBuffer> seagull;
    std::unique_ptr<AudioBuffer> woosh;
    std::unique_ptr<AudioBuffer> thunder;
    std::unique_ptr<AudioBuffer> thunder2;
    std::unique_ptr<AudioBuffer> dangerStrings;
    std::unique_ptr<AudioBuffer> pianoStroke;
    std::unique_ptr<Event> ambienceTimer;

    // The round fightRound plays next: 0 to 2, and 3 for the last.
    int round = 0;
};

}  // namespace qzt
