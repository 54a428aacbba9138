// The dwarves' gate: the path up to it by day (68) and by night (101), and
// the gate itself (69) with its guard, the second dwarf, the companion, the
// newcomer who greets her and the wizard who opens his library.
#pragma once

#include "locations/location.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace qzt {

class Loc19 : public Location {
public:
    Loc19(GameContext& context, int scene, int fromScene);
    ~Loc19() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    // The approach by day and by night and the gate.
    static const SceneRoom<Loc19> kRooms[];

    void onEvent68(Event& event, int reason);
    void onEvent101(Event& event, int reason);
    void onEvent69(Event& event, int reason);

    void load68();
    void load101();
    void load69();
    void loadAmbience();
    void loadGate();
    void start68();
    void start101();
    void start69();

    void wayBack68();
    void wayUp68();
    void firstArrival();
    void intoMine();
    void jasReturns();
    void libraryDoor();
    void wayBack69();
    void reception();
    void secondDwarf();
    void ramArrives();
    void guard();
    void companionTalk();
    void farewell();
    void newcomer();

    bool say(AnimLayer* anim, std::string_view key, int fromFrame, int toFrame);
    bool sayNoActor(std::string_view key);
    void ambient(int lo, int hi, std::initializer_list<AudioBuffer*> sounds);
    void closeup(std::string_view key, int type, uint32_t delayBefore, uint32_t delayAfter, bool repaint);

    // Scenes 68 and 101: the way back to the forest and the way up.
    Area* wayBackArea = nullptr;
    Area* wayUpArea = nullptr;

    // Scene 69.
    OwnedAnim wacheStaunt;
    AnimLayer* jasLauf = nullptr;
    AnimLayer* jasWalkKette = nullptr;
    AnimLayer* ramBoese = nullptr;
    AnimLayer* ramWalk = nullptr;
    AnimLayer* ramRun = nullptr;
    AnimLayer* rodStarrt = nullptr;
    AnimLayer* rodZeig = nullptr;
    AnimLayer* thaTalk = nullptr;
    AnimLayer* thaWalk = nullptr;
    AnimLayer* tuer = nullptr;
    AnimLayer* umarm = nullptr;
    AnimLayer* wache = nullptr;
    AnimLayer* zwerg1 = nullptr;
    Layer* ramBack = nullptr;
    AnimLayer* ramTalkCloseup = nullptr;
    Layer* jasBack = nullptr;
    AnimLayer* jasTalkCloseup = nullptr;
    AnimLayer* jasTalk = nullptr;
    AnimLayer* ramBackTalk = nullptr;
    AnimLayer* ramTalkAnim = nullptr;
    Layer* wacheStauntBack = nullptr;
    AnimLayer* wacheTalk = nullptr;
    Area* toMine = nullptr;
    Area* toLibrary = nullptr;
    Area* toApproach = nullptr;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> doorOpens;
    std::unique_ptr<AudioBuffer> doorCloses;

    // Every scene.
    std::unique_ptr<AudioBuffer> bird3;
    std::unique_ptr<AudioBuffer> bird2;
    std::unique_ptr<AudioBuffer> bird;
    std::unique_ptr<AudioBuffer> chirp;
    std::unique_ptr<AudioBuffer> thunder;
    std::unique_ptr<AudioBuffer> thunder2;
    std::unique_ptr<Event> ambienceTimer;
};

}  // namespace qzt
