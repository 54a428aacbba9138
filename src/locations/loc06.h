// Location 6, the monastery (scene 26, the room) and the close-up of its
// resident (scene 27): he floats and falls on the first visit, sweeps on the
// second, and once the city is reached the close-up holds the ring episode.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc06 : public Location {
public:
    Loc06(GameContext& context, int sceneAsked, int fromScene);
    ~Loc06() override;

    void start() override;
    // A number other than the close-up builds the room, so a save may
    // name any scene.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void applyPreset();
    void startRoom();
    void startCloseUp();
    void firstVisit();
    void secondVisit();
    void onEvent(Event& event, int reason);
    void ranamaBobHandler(Event& event, int reason);
    void describeItemHandler(Event& event, int reason);
    bool rodLine(const char* key);
    bool ranLine(const char* key);
    void leave();
    void ranamaBob();
    void fall();
    void closeUpTalk();
    void ringTalk27();
    void openRingWindow();
    void grabEar();
    void closeRingWindow();
    bool holdsRing() const;

    OwnedAnim earGrab;
    AnimLayer* residentFalls = nullptr;
    AnimLayer* residentFloat = nullptr;
    AnimLayer* residentBroom = nullptr;
    AnimLayer* residentLooks = nullptr;
    AnimLayer* heroTalk27 = nullptr;
    AnimLayer* residentTalk27 = nullptr;
    Layer* ringTalk = nullptr;
    Layer* ringLooks = nullptr;
    Area* exitArea = nullptr;
    Area* bottleArea = nullptr;
    Area* telescopeArea = nullptr;
    Area* backgroundArea = nullptr;
    Area* residentArea = nullptr;
    Area* closeUpExit = nullptr;
    std::unique_ptr<Event> ringTimer;
    int bobState = 0;
    int bottleRemarks = 0;
    int ringWindow = 0;

    std::unique_ptr<AudioBuffer> boing2;
    std::unique_ptr<AudioBuffer> knockWet;
    std::unique_ptr<AudioBuffer> gong;
    std::unique_ptr<AudioBuffer> ratsch;
    std::unique_ptr<AudioBuffer> tock;
};

}  // namespace qzt
