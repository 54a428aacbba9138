// The pirate city: the gate with the guard and the bush where the hero
// changes into his disguise (scene 31), the street behind the gate (32) and
// the view through the prison cell's window (35).
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Loc28 : public Location {
public:
    Loc28(GameContext& context, int scene, int fromScene);
    ~Loc28() override;

    void start() override;
    // A number other than the street and the window builds the gate, so a
    // save may name any scene.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void loadGate();
    void loadStreet();
    void loadWindow();

    void start31();
    void start32();
    void start35();
    void onEvent31(Event& event, int reason);
    void onEvent32(Event& event, int reason);
    void onEvent35(Event& event, int reason);

    // The gate.
    void arriveByGlider();
    void arriveFromStreet();
    void escapeFromPrison();
    void strangerSequence();
    void backIntoBushOrAway();
    void guardTalk();
    void toggleDisguise();
    void gateOrBush();
    void gateTalk();
    void bushSay(std::string_view key);
    void ambience();
    bool hasAllItems() const;
    int disguiseItemsHeld() const;

    // The street.
    void searchRubble();
    void doorRemark();
    void streetGuard();

    // The window.
    void windowTalk();
    void closingExchange();

    bool talk(std::string_view key, AnimLayer* anim, int fromFrame, int toFrame);
    bool offScreen(std::string_view key);

    OwnedAnim enterCity;
    std::unique_ptr<AudioBuffer> winding;
    std::unique_ptr<AudioBuffer> gliderPassing;
    std::unique_ptr<AudioBuffer> gliderPassing3;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::array<std::unique_ptr<AudioBuffer>, 4> ambienceSounds;
    std::unique_ptr<Event> ambienceTimer;
    std::unique_ptr<Event> talkTimer;

    // Scene 31.
    AnimLayer* cover = nullptr;
    AnimLayer* strangerArrives = nullptr;
    AnimLayer* strangerEnters = nullptr;
    AnimLayer* strangerPassword = nullptr;
    AnimLayer* strangerTalk = nullptr;
    AnimLayer* guard = nullptr;
    AnimLayer* companionClimbs = nullptr;
    AnimLayer* pirateGlider = nullptr;
    AnimLayer* duck = nullptr;
    AnimLayer* bushTalk = nullptr;
    AnimLayer* heroClimbs = nullptr;
    AnimLayer* entersBush = nullptr;
    AnimLayer* gliderAway = nullptr;
    AnimLayer* leavesBush = nullptr;
    AnimLayer* pirDuck = nullptr;
    AnimLayer* pirBushTalk = nullptr;
    AnimLayer* pirEntersBush = nullptr;
    AnimLayer* pirLeavesBush = nullptr;
    AnimLayer* pirPassword = nullptr;
    Area* toGlider = nullptr;
    Area* toStreet = nullptr;
    Area* wall = nullptr;
    bool escaping = false;

    // Scene 32.
    AnimLayer* rummage = nullptr;
    AnimLayer* streetGuardAnim = nullptr;
    std::array<Area*, 11> streetAreas = {};

    // Scene 35.
    AnimLayer* stranger = nullptr;
    AnimLayer* captain = nullptr;
    Layer* window = nullptr;
    Area* toCell = nullptr;
    Area* toCell2 = nullptr;
};

}  // namespace qzt
