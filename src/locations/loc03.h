// Location 3, the town's bridge (scene 12): two guards chat on a timer until
// the companion's sword drives them off, the hero's glider flies home and a
// door leads into the pub; arriving from the pub fight shows the pirate ship.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc03 : public Location {
public:
    Loc03(GameContext& context, int scene, int fromScene);
    ~Loc03() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    bool enter();
    bool pirateShipArrives();
    void landHero(int x, int y, int dir, int toX, int toY);
    void remark(int x, int y, int dir, const char* key);
    void flyHome();
    void chatter();
    void confrontGuards();
    bool guardLine(AnimLayer* guard, const char* key);
    void companionBoards();
    void companionLeaves();
    void ambience();
    void guardAreas(bool on);
    void restartGuardTimer();
    void stopGuardTimer();

    OwnedAnim pirateShip;
    OwnedAnim flyAway;
    AnimLayer* arrival = nullptr;
    Layer* heroGlider = nullptr;
    AnimLayer* guard1Run = nullptr;
    AnimLayer* guard1 = nullptr;
    AnimLayer* guard2 = nullptr;
    AnimLayer* companionInGlider = nullptr;
    AnimLayer* companionSword = nullptr;
    Layer* companionGlider = nullptr;
    AnimLayer* companionWalk = nullptr;
    std::unique_ptr<Event> guardChatterEvent;
    std::unique_ptr<Event> ambienceEvent;
    Area* bridgeArea = nullptr;
    Area* signArea = nullptr;
    Area* pubArea = nullptr;
    Area* plantArea = nullptr;

    std::unique_ptr<AudioBuffer> gliderPassing;
    std::unique_ptr<AudioBuffer> guard2Laugh;
    // Named by the step cues of the guards and the companion, which live in
    // the scene until it is reset after destroyLocal: freed by the destructor.
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> bird;
    std::unique_ptr<AudioBuffer> bird3;
    std::unique_ptr<AudioBuffer> gliderPassing3;
    std::unique_ptr<AudioBuffer> wind2;
    std::unique_ptr<AudioBuffer> workHack2;
    std::unique_ptr<AudioBuffer> swordPushShort;
    std::unique_ptr<AudioBuffer> swordPull;
};

}  // namespace qzt
