// The harbour: the quay (99) with the barrel, the companion and the hatch,
// and the landing (100) where the banner is tied to the boat and the two row
// off to the pirate ship, or where the boat brings the hero back.
#pragma once

#include "locations/location.h"

#include <memory>
#include <string_view>

namespace qzt {

class Layer;

class Loc08 : public Location {
public:
    Loc08(GameContext& ctx, int scene, int fromScene);
    ~Loc08() override;

    void start() override;
    // The only scenes start builds a room for, and so the only ones a save
    // may name.
    static std::span<const int> scenes();
    void destroyLocal() override;

private:
    // The quay and the landing; a scene of neither loads nothing.
    static const SceneRoom<Loc08> kRooms[];

    unsigned variantMask();
    void load99();
    void load100();
    void onEvent(Event& event, int reason);
    void onEvent99(Event& event, int reason);
    void onEvent100(Event& event, int reason);

    void start99();
    void start100();
    void jumpOutOfBarrel();
    void forestExit();
    void throughHatch();
    void talk();
    void openHatch();
    void tieBanner();
    void departure();

    void sabSpeak(std::string_view key, int mode, bool waitFlag);
    bool heroSayGer(std::string_view key);
    void sabStand(int x, int y, int z, int zoom);
    void placeStand(int x, int y, int z, int zoom);
    void placeWalk(int x, int y, int z, int zoom, int fromFrame, int toFrame);

    OwnedAnim arrivalVideo;
    AnimLayer* bush = nullptr;
    AnimLayer* hatch = nullptr;
    AnimLayer* heroClimbIn = nullptr;
    AnimLayer* heroClimbOut = nullptr;
    AnimLayer* heroStartle = nullptr;
    AnimLayer* companionJump = nullptr;
    AnimLayer* companionPoint = nullptr;
    AnimLayer* companionLever = nullptr;
    AnimLayer* companionClimbIn = nullptr;
    AnimLayer* companionClimbOut = nullptr;
    AnimLayer* companionWalk = nullptr;
    AnimLayer* companionStand = nullptr;
    AnimLayer* surf = nullptr;
    AnimLayer* boatAway = nullptr;
    AnimLayer* boatReturns = nullptr;
    Layer* boatBack = nullptr;
    AnimLayer* boat = nullptr;
    AnimLayer* boatBanner = nullptr;
    AnimLayer* heroBanner = nullptr;
    std::unique_ptr<Event> windEvent;
    std::unique_ptr<Event> bushEvent;
    std::unique_ptr<Event> ambienceEvent;

    std::unique_ptr<AudioBuffer> sfxWind;
    std::unique_ptr<AudioBuffer> sfxSeagull;
    std::unique_ptr<AudioBuffer> sfxKnockWet;
    std::unique_ptr<AudioBuffer> sfxWoosh;
    std::unique_ptr<AudioBuffer> sfxFixBelt;
    std::unique_ptr<AudioBuffer> sfxDoorCreak;
    std::unique_ptr<AudioBuffer> sfxPaddling;
    std::unique_ptr<AudioBuffer> sfxThunder;
    std::unique_ptr<AudioBuffer> sfxThunder2;
    std::unique_ptr<AudioBuffer> sfxOcean;
};

}  // namespace qzt
