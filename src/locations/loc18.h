// Inside the giant skull (location 18, scene 61): the brain, two mushrooms
// that smoke in turn once the hero strews the leaf, and the jaws, which open
// from inside while the smoke goes.
#pragma once

#include "locations/location.h"

#include <memory>

namespace qzt {

class Loc18 : public Location {
public:
    Loc18(GameContext& context, int scene, int fromScene);
    ~Loc18() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void leave();
    void climbOut();
    void startSmoke();
    void rearmSmoke();
    void stopSmoke();
    void smokeTick();
    void smokeEnded(bool& playing, bool otherPlaying);
    void brainRemark();
    void jaws();
    void strew();
    void ambience();

    OwnedAnim climbInAnim;
    OwnedAnim climbOutAnim;
    OwnedAnim openJawsAnim;
    OwnedAnim strewAnim;
    AnimLayer* smoke = nullptr;
    AnimLayer* smokeClone = nullptr;
    Layer* mushroomLeft = nullptr;
    Layer* mushroomRight = nullptr;
    std::unique_ptr<Event> smokeEvent;
    std::unique_ptr<Event> ambienceEvent;
    int smokeTurn = 1;
    bool smokePlaying = false;
    bool smokeClonePlaying = false;
    bool leaveRequested = false;

    std::unique_ptr<AudioBuffer> acid, leaves, fly1, fly2, clothes, doorCreak, stepLeft, stepRight;
};

}  // namespace qzt
