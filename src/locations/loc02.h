// The town's pub: the entrance, the taproom with the guests and the landlord,
// the back room, the counter close-up and the stranger's table with the fight.
#pragma once

#include "locations/location.h"

#include <initializer_list>
#include <memory>
#include <string_view>

namespace qzt {

class Layer;

class Loc02 : public Location {
public:
    Loc02(GameContext& context, int scene, int fromScene);
    ~Loc02() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    struct StepRow {
        unsigned mode;
        int from, to;
        AudioBuffer* sound;
    };

    // The five rooms; a scene of none loads nothing.
    static const SceneRoom<Loc02> kRooms[];

    void onEvent(Event& event, int reason);
    void onEntrance(int type);
    void onTaproom(int type);
    void onBackRoom(int type);
    void onCounter(int type);
    void onStranger(int type);

    void loadEntrance();
    void loadTaproom();
    void loadBackRoom();
    void loadCounter();
    void loadStranger();
    void startEntrance();
    void startTaproom();
    void startBackRoom();
    void startCounter();
    void startStranger();

    // Walks to an exit and leaves only when the walk arrived.
    void leave(int x, int y, int dir, int toScene, int toLocation);
    void walkThrough(AnimLayer* anim, std::initializer_list<StepRow> rows);
    void showModal(AnimLayer* film);
    static void play(AudioBuffer* sound);

    // The taproom.
    bool talk(std::string_view key, AnimLayer* speaker, int mode, int fromFrame, int toFrame);
    void guests();
    void guestsStage1();
    void guestsStage2();
    void guestDrinks();

    // The counter.
    void counterSan(std::string_view key);
    void counterRod(std::string_view key);
    bool counterSay(std::string_view key, int mode, int fromFrame, int toFrame);
    void gesture(int fromFrame, int toFrame);
    void counterTalk();
    void counterStrangerTalk();
    void earPull();
    void handBack();

    // The stranger's table.
    // The drink state machine: halt (4; pose 1 gives input back after the
    // wait, 0 leaves it locked), tick (5) and re-arm (6).
    void drink(int type, int pose);
    void tableExchange(std::string_view heroKey, std::string_view strangerKey);
    void talkToStranger();
    void fight();
    void poke();
    void beer();
    void filmStep(AnimLayer* film, int fromFrame, int toFrame, AudioBuffer* sound);

    // Scene 13 and 2013.
    OwnedAnim doorTo13;
    Layer* strangerAt13 = nullptr;
    OwnedAnim doorTo2013;
    // Scene 1013.
    AnimLayer* guest1 = nullptr;
    AnimLayer* guest2 = nullptr;
    AnimLayer* landlord = nullptr;
    std::unique_ptr<Event> landlordTimer;
    std::unique_ptr<Event> guestTimer;
    // Scene 14.
    AnimLayer* counterAnim = nullptr;
    // Scene 15.
    OwnedAnim strangerNeck;
    OwnedAnim strangerBum;
    OwnedAnim strangerKnife;
    OwnedAnim strangerPack;
    OwnedAnim pirates;
    OwnedAnim heroWonder;
    AnimLayer* drinkAnim = nullptr;
    AnimLayer* strangerTalk = nullptr;
    AnimLayer* heroTalk = nullptr;
    std::unique_ptr<Event> drinkTimer;

    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> boing;
    std::unique_ptr<AudioBuffer> boioing;
    std::unique_ptr<AudioBuffer> knockWet;
    std::unique_ptr<AudioBuffer> noseBroken;
    std::unique_ptr<AudioBuffer> tock;
    std::unique_ptr<AudioBuffer> gluck;
    std::unique_ptr<AudioBuffer> dangerStrings;
    std::unique_ptr<AudioBuffer> eat;
    std::unique_ptr<AudioBuffer> woosh;
    std::unique_ptr<AudioBuffer> boing2;
    std::unique_ptr<AudioBuffer> dangerHigh;
    std::unique_ptr<AudioBuffer> dangerLow;
    std::unique_ptr<AudioBuffer> tableHit;
};

}  // namespace qzt
