// The employer's office (location 4, scene 6): one scene in three views (the
// office, the hero at his desk, the employer facing him), the first visit at
// the desk, the employer's desk talk with the money, and the door.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Area;
class Layer;
struct ZMap;

class Loc04 : public Location {
public:
    Loc04(GameContext& context, int scene, int fromScene);
    ~Loc04() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);
    void describeItemHandler(Event& event, int reason);

    void applyPreset();
    void showView(Layer* view, int seatedValue);
    bool sitDown(int type);
    void standUp();
    bool ramLine(std::string_view key);
    bool rodLine(std::string_view key, int view);
    void deskComment(std::string_view key);
    void comment3(int x, int y, int dir, std::string_view key);

    void enterThroughDoor();
    void beginDeskTalk();
    void firstVisit();
    void takeTheMoney();
    void deskRemark();
    void leave();
    void doorRemark();
    void employerRemark(std::string_view key);
    void deskTalkStage();
    // The hero as a plain layer: out of the actor slot and back again.
    void step(AudioBuffer* sound, int nextEvent, int atFrame);
    static void play(const std::unique_ptr<AudioBuffer>& sound);

    OwnedAnim entryVideo;
    OwnedAnim exitVideo;
    OwnedAnim sitVideo;
    OwnedAnim employerEntersVideo;
    OwnedAnim employerLeavesVideo;
    OwnedAnim moneyVideo;
    AnimLayer* deskViewTalk = nullptr;
    AnimLayer* employerTalk = nullptr;
    AnimLayer* sitAct1 = nullptr;
    AnimLayer* sitAct2 = nullptr;
    AnimLayer* takeMoney = nullptr;
    AnimLayer* deskTalk = nullptr;
    AnimLayer* sitDownLayer = nullptr;
    Layer* officeView = nullptr;
    ZMap* officeDepth = nullptr;
    Layer* deskView = nullptr;
    Layer* employerView = nullptr;
    ZMap* employerDepth = nullptr;
    std::array<Area*, 11> officeAreas = {};
    std::array<Area*, 3> employerAreas = {};
    int seated = 0;
    int employerShown = 0;
    int toggle1 = 0;
    int toggle2 = 0;
    int toggle4 = 0;
    int talkStage = 0;

    std::unique_ptr<AudioBuffer> rummage;
    std::unique_ptr<AudioBuffer> moneyBag;
    std::unique_ptr<AudioBuffer> doorCreak;
    std::unique_ptr<AudioBuffer> tock;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> tockSoft;
};

}  // namespace qzt
