// The deck of the pirate ship: from the harbour the hero climbs on board,
// pushes the boxes off the cabin door and the companion opens it; from the
// cabin the two only escape, in a film, back to the harbour.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc23 : public Location {
public:
    Loc23(GameContext& context, int scene, int fromScene);
    ~Loc23() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void escape();
    void buildDeck();
    void board();
    void toCabin();
    void pushBoxesRight();
    void pushBoxesLeft();
    void moveBoxes(Layer* from, AnimLayer* push, Layer* to, int footX, int footY);
    void openDoor();
    void rattleDoor();
    void sabAtDoor();
    bool sabSay(std::string_view key);
    struct Strip {
        int x0, y0, x1, y1;
    };
    void blockStrip(const Strip& strip, bool blocked);
    // Path-grid strips kept free of walks: the boxes on the left, the
    // companion at the closed door, the companion beside the open door.
    static constexpr Strip kBoxesStrip = {365, 232, 565, 266};
    static constexpr Strip kDoorStrip = {388, 209, 490, 248};
    static constexpr Strip kBesideDoorStrip = {280, 248, 335, 267};

    OwnedAnim escapeFilm;
    OwnedAnim boardingFilm;
    Layer* boxesLeft = nullptr;
    AnimLayer* pushLeft = nullptr;
    AnimLayer* pushRight = nullptr;
    Layer* boxesRight = nullptr;
    Layer* doorClosed = nullptr;
    Layer* doorOpen = nullptr;
    AnimLayer* rattle = nullptr;
    AnimLayer* sabDoor = nullptr;
    AnimLayer* sabWalk = nullptr;
    Area* toHarbourArea = nullptr;
    Area* toCabinArea = nullptr;

    std::unique_ptr<AudioBuffer> explosionMisc;
    std::unique_ptr<AudioBuffer> explosionBass;
    std::unique_ptr<AudioBuffer> boxPushed;
    std::unique_ptr<AudioBuffer> boxPushedShort;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> doorSlammed;
    std::unique_ptr<AudioBuffer> woodCreaking;
    std::unique_ptr<AudioBuffer> waterSplash;
    std::unique_ptr<AudioBuffer> metalHit;
    std::unique_ptr<AudioBuffer> ocean;
};

}  // namespace qzt
