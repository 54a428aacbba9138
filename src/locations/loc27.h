// The wizard's island: the hut (scene 95) with its secret passage, and the
// machine room below it (96), where the wizard speaks through a microphone,
// asks for the helmet and sends the hero into the final battle.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc27 : public Location {
public:
    Loc27(GameContext& context, int scene, int fromScene);
    ~Loc27() override;

    void start() override;
    // A number other than the machine room builds the hut, so a save may
    // name any scene.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    void useItemHandler(Event& event, int item);

    void startHut();
    void startMachineRoom();
    void enterHut();
    void enterMachineRoom();
    void northWindow();
    void floor();
    void leaveMachineRoom();
    void eye();
    void putOnHelmet();
    void ambience();
    void useItem(int item);
    void talkMegophias();
    void pair(int n);
    bool megSay(std::string_view key);
    // The hero as a layer tweened over `steps`, waited for; colour targets of
    // 0 leave the colour as it is.
    bool tweenHero(double x, double y, double zoom, int red, int green, int blue, int steps);
    void stepCues(AnimLayer* anim, int leftFrame, int rightFrame);

    // Scene 95.
    OwnedAnim enterHutFilm;
    OwnedAnim enterSecretFilm;
    Area* windowWArea = nullptr;
    Area* windowNArea = nullptr;
    Area* windowEArea = nullptr;
    Area* chairArea = nullptr;
    Area* floorArea = nullptr;
    Area* exitTo93Area = nullptr;
    std::unique_ptr<AudioBuffer> mobileUp;
    std::unique_ptr<AudioBuffer> ocean;
    std::unique_ptr<AudioBuffer> seagull;

    // Scene 96; the helmet's film and sound only while it is held or given.
    OwnedAnim entersRoomFilm;
    OwnedAnim helmetOnFilm;
    AnimLayer* rodAndEye = nullptr;
    AnimLayer* rodDropsHelm = nullptr;
    Layer* helmet = nullptr;
    AnimLayer* rodWaves = nullptr;
    Layer* eyeLayer = nullptr;
    Layer* eyeDown = nullptr;
    AnimLayer* steam = nullptr;
    AnimLayer* bubble = nullptr;
    AnimLayer* microphone = nullptr;
    AnimLayer* pump = nullptr;
    Area* exitTo95Area = nullptr;
    Area* megophiasArea = nullptr;
    Area* socketArea = nullptr;
    Area* installationsArea = nullptr;
    std::unique_ptr<AudioBuffer> wings;
    std::unique_ptr<AudioBuffer> wings2;
    std::unique_ptr<AudioBuffer> bigStone;
    std::unique_ptr<AudioBuffer> bubbleSound;
    std::unique_ptr<AudioBuffer> servo;
    std::unique_ptr<AudioBuffer> endTime;
    std::unique_ptr<AudioBuffer> doorOpened;

    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<Event> ambienceEvent;
};

}  // namespace qzt
