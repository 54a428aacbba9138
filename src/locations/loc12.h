// Location 12: scene 91, a square at night with a well, two locked doors and
// the door of the healer's hut; the money sack goes into the well, and the
// voices from below answer four looks.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Loc12 : public Location {
public:
    Loc12(GameContext& context, int scene, int fromScene);
    ~Loc12() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

private:
    void onEvent(Event& event, int reason);

    void rattle(int x, int y, int dir, AnimLayer* rattling, int backX, int backY, const char* line);
    void enterHut();
    void well();
    void lookWell(int32_t looks);
    void throwSack();
    void leaveForForest();
    void ambience();
    bool lookIntoWell(std::string_view key1, const char* key2, uint32_t ms);
    void backFromWell(std::string_view key, bool enableInput);
    void wellDone();

    Layer* wellLayer = nullptr;
    AnimLayer* rattle1 = nullptr;
    AnimLayer* rattle2 = nullptr;
    AnimLayer* leanIn = nullptr;
    AnimLayer* leanOut = nullptr;
    OwnedAnim hutEntry;
    OwnedAnim hutExit;
    std::unique_ptr<Event> ambienceEvent;
    std::unique_ptr<AudioBuffer> owl;
    std::unique_ptr<AudioBuffer> thunder;
    std::unique_ptr<AudioBuffer> thunder2;
    std::unique_ptr<AudioBuffer> moneyBag;
    std::unique_ptr<AudioBuffer> bubble;
};

}  // namespace qzt
