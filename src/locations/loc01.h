// The hero's home: the house with the parked glider (7), the lower floor with
// the lift (1007), the lift's upper exit in the street (9), the canal under
// the house (46) and the glider's flight map (8).
#pragma once

#include "locations/location.h"

#include <memory>
#include <span>

namespace qzt {

class Loc01 : public Location {
public:
    Loc01(GameContext& context, int askedScene, int fromScene);
    ~Loc01() override;

    void start() override;
    // A number that is not one of its rooms builds the home, so a save
    // may name any scene.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    // Which step sound follows a camera range.
    enum class Foot { None, Left, Right };
    struct CamRange {
        int from, to;
        unsigned mode;
        Foot foot;
    };

    void onEvent(Event& event, int reason);
    void bobGliderHandler(Event& event, int reason);

    // The scene's part of start; false when one of its own waits was aborted.
    bool startHouse();
    void startLowerFloor();
    void startStreet();
    bool startCanal();
    void startFlightMap();

    // Scene 7.
    void arriveByGlider();
    void stairsFromLift();
    void stairsHomeUp();
    void stairsToLift();
    void flyAway();
    void dropSack();
    void useTroot();
    void plantRemark();
    void signComment();
    // Scene 1007.
    void liftRide(int event);
    bool pressLever(int x, int y, int dir, AnimLayer* press, int click, unsigned endMode);
    // Scene 9.
    void streetLever();
    // Scene 46.
    void canalDive();
    void canalLift();
    void canalLine();
    void talkKanal();
    // Scene 8.
    void flight(int toScene, int toLocation);

    void ambience();
    void bobGlider();
    void loadCamAnims();
    void loadLiftAnims();
    void stopBackground();
    // The glider's sound played from one rate (percent) fading to another.
    void gliderSound(int fromRate, int toRate, int ms);
    void place(int x, int y, int dir);
    void walkOn(int x, int y);
    void heroLine(std::string_view key);
    // Makes the camera the modal layer and plays its ranges, each waited for
    // and followed by its step sound; false at the first aborted wait.
    bool playCamera(AnimLayer* camera, std::span<const CamRange> ranges);
    AudioBuffer* footSound(Foot foot) const;
    static void play(const std::unique_ptr<AudioBuffer>& sound);

    // Scene 7.
    Layer* gliderLayer = nullptr;
    Layer* sackLayer = nullptr;
    AnimLayer* kanalLowTalk = nullptr;
    AnimLayer* sackAnim = nullptr;
    AnimLayer* trootAnim = nullptr;
    AnimLayer* kanalLowRun = nullptr;
    Layer* kanalGoneLayer = nullptr;
    OwnedAnim flyAwayCam;
    OwnedAnim returnHomeCam;
    OwnedAnim stairHomeDownCam;
    OwnedAnim stairHomeUpCam;
    OwnedAnim stairLiftUpCam;
    OwnedAnim stairLiftDownCam;
    int bobUp = 0;
    // Scenes 1007 and 9.
    AnimLayer* leverPressMiddle = nullptr;
    AnimLayer* leverPressTop = nullptr;
    Layer* lever = nullptr;
    OwnedAnim liftMiddleUp;
    OwnedAnim liftMiddleDown;
    OwnedAnim liftUpMiddle;
    OwnedAnim liftDownMiddle;
    // Scene 8.
    OwnedAnim flyFarCam;
    // Scene 46.
    AnimLayer* kanalTalk = nullptr;
    OwnedAnim kanalOutCam;
    OwnedAnim kanalInCam;

    std::unique_ptr<Event> ambienceTimer;
    std::unique_ptr<AudioBuffer> sfxBubble;
    std::unique_ptr<AudioBuffer> sfxSignalHorn;
    std::unique_ptr<AudioBuffer> sfxMoneyBag;
    std::unique_ptr<AudioBuffer> sfxWoosh;
    std::unique_ptr<AudioBuffer> sfxTock;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> sfxGlider;
    std::unique_ptr<AudioBuffer> sfxClick;
    std::unique_ptr<AudioBuffer> sfxLift;
    std::unique_ptr<AudioBuffer> sfxClothes;
    std::unique_ptr<AudioBuffer> sfxBird;
    std::unique_ptr<AudioBuffer> sfxBird3;
    std::unique_ptr<AudioBuffer> sfxGliderFar;
    std::unique_ptr<AudioBuffer> sfxWind;
    std::unique_ptr<AudioBuffer> sfxHack;
};

}  // namespace qzt
