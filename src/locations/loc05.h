// The second employer's office (location 5, scene 10): the man behind the
// desk with his three postures on an idle timer, his dialogue that sends the
// hero on, and the walk through his office after the pirate ship was seen.
#pragma once

#include "locations/location.h"

#include <array>
#include <memory>
#include <string_view>

namespace qzt {

class Loc05 : public Location {
public:
    Loc05(GameContext& context, int scene, int fromScene);
    ~Loc05() override;

    void start() override;
    // Whatever scene it is asked for builds its one room, so a save may
    // name any.
    static constexpr bool kAnyScene = true;
    void destroyLocal() override;

    // The poses of "S10_LouiTalk": frames kFrom[n] to kTo[n], ending in posture kPose[n].
    static constexpr int kPoses = 8;
    static constexpr std::array<int, kPoses> kFrom = {0, 1, 15, 1, 4, 15, 3, 69};
    static constexpr std::array<int, kPoses> kTo = {0, 15, 1, 3, 1, 3, 15, 122};
    static constexpr std::array<int, kPoses> kPose = {0, 2, 0, 1, 0, 1, 2, 2};
    // The pose that moves from a posture to a target posture; 0 for none.
    static int transition(int posture, int target);
    // The idle tick's pose for a posture and a draw r; 0 for none.
    static int idleChoice(int posture, int r);

private:
    void onEvent(Event& event, int reason);

    void pose(int type, int argument);
    void louiLine(std::string_view key);
    void exchange(std::string_view heroKey, std::string_view hisKey);
    void walkExchange(std::string_view heroKey, std::string_view hisKey);
    bool louiWalk(unsigned mode, int fromFrame, int toFrame);
    bool stepToDesk();

    void playPose(int n, int endEvent);
    void armIdle(int lo, int hi, int unitMs);
    void disarmIdle();
    void remark(int x, int y, int dir, std::string_view key);
    void flowerRemark(int x, int y, int dir);
    void dialogue();
    void walkScene();
    void leave();

    AnimLayer* door = nullptr;
    AnimLayer* employerTalk = nullptr;
    AnimLayer* employerWalk = nullptr;
    std::unique_ptr<Event> idleEvent;
    std::unique_ptr<AudioBuffer> doorCreak;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> splash;
    std::unique_ptr<AudioBuffer> tock;
};

}  // namespace qzt
