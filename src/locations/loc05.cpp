// The second employer's office. The man behind the desk is one animation
// whose posture lives in the layer; every move goes through pose(), which
// also keeps his idle timer.
#include "locations/loc05.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Runs one office scene as an event loop: start() plays the entry, ties each screen area to an
// event, and onEvent() turns those events into remarks, talk or the exit. The man's movement is a
// small state machine over three postures, in which a table or a random draw picks a numbered pose
// and the pose fixes the next posture. Talk and idle movement share one layer, so a line first
// stops the idle timer, brings him to posture 2 and starts the timer again afterwards. How far the
// conversation has come is kept in game flags, not in this object.
constexpr int kScene = 10;
constexpr int kLineMode = kPlayRewind;
// Frame 15 is where the poses ending in posture 2 from another posture stop, so speech from that
// posture starts without a jump.
constexpr int kTalkFrom = 15, kTalkTo = 23;
constexpr int kWalkTalkFrom = 96, kWalkTalkTo = 122;

// Events.
constexpr int kEvExit = 1;
constexpr int kEvDesk = 2;
constexpr int kEvFlowers1 = 3;
constexpr int kEvFlowers2 = 4;
constexpr int kEvKitchen = 5;
constexpr int kEvLoui = 6;
constexpr int kEvChest = 7;
constexpr int kEvJug = 8;
constexpr int kEvStove = 9;
constexpr int kEvCupboardLeft = 10;
constexpr int kEvCupboardRight = 11;
constexpr int kEvIdle = 20;

// pose() types.
constexpr int kPoseMove = 3;
// Differs from kPoseMove in returning only once the new pose has ended.
constexpr int kPoseMoveWait = 4;
constexpr int kPoseTick = 5;
constexpr int kPoseRearm = 6;

// Ties an area of the scene to the event number that onEvent() switches on; a new clickable area
// needs both a row here and a case there.
struct AreaEvent {
    const char* name;
    int event;
};
constexpr AreaEvent kAreas[] = {{"S10_Exit", kEvExit},
                                {"S10_Desk", kEvDesk},
                                {"S10_Flowers1", kEvFlowers1},
                                {"S10_Flowers2", kEvFlowers2},
                                {"S10_Kitchen", kEvKitchen},
                                {"S10_Loui", kEvLoui},
                                {"S10_Truhe", kEvChest},
                                {"S10_KastenLinks", kEvCupboardLeft},
                                {"S10_KastenRechts", kEvCupboardRight},
                                {"S10_Ofen", kEvStove},
                                {"S10_Krug", kEvJug}};

// Transition table: current posture by row, target posture by column.
constexpr int kTransition[3][3] = {{0, 3, 1}, {4, 0, 6}, {2, 5, 0}};

// One line of the hero and the man's answer to it, as keys for the speech calls.
struct Exchange {
    const char* hero;
    const char* his;
};
constexpr Exchange kSmallTalk[] = {
    {"028_ROD_05", "028_LOU_05"}, {"028_ROD_06", "028_LOU_06"}, {"028_ROD_07", "028_LOU_07"}};
constexpr Exchange kWalkTalk[] = {
    {"029_ROD_02", "029_LOU_02"}, {"029_ROD_03", "029_LOU_03"}, {"029_ROD_04", "029_LOU_04"}};

// A frame of the walk animation and an index into the constructor's sounds array, whose order must
// stay left step, right step, splash, cup.
struct WalkCue {
    int frame;
    int sound;  // 0 left step, 1 right step, 2 splash, 3 cup
};
constexpr WalkCue kWalkCues[] = {{42, 0},  {47, 1},  {54, 0},  {58, 1},  {93, 2},
                                 {112, 2}, {129, 3}, {140, 0}, {146, 1}, {151, 0}};

}  // namespace

// Out-of-range values give 0, the same as being there already, so pose() starts nothing. Going
// from posture 2 to 1 reads row 2, column 1 and gives pose 5, which runs from frame 15 back to 3
// and ends in posture 1.
int Loc05::transition(int posture, int target) {
    if (posture < 0 || posture > 2 || target < 0 || target > 2) return 0;
    return kTransition[posture][target];
}

// In posture 2 the three draws are equally likely: down to 0, down to 1, or pose 7, which stays in
// 2. In postures 0 and 1 the draw runs from 1 to 4, so one time in four he goes to 2 and otherwise
// he swaps between 0 and 1.
int Loc05::idleChoice(int posture, int r) {
    switch (posture) {
    case 2:
        return r == 1 ? 2 : r == 2 ? 5 : r == 3 ? 7 : 0;
    case 1:
        return r == 1 ? 6 : 4;
    case 0:
        return r == 1 ? 1 : 3;
    default:
        return 0;
    }
}

Loc05::Loc05(GameContext& context, int, int fromScene) : Location(context, 5, kScene, fromScene) {
    getViewObjects();
    const bool shipSeen = flag(flagPirateShipSeen) != 0;
    scene.load("S10", shipSeen ? 1 : 0);
    getViewObjects();
    door = obj("S10_DoorOpen");
    employerTalk = obj("S10_LouiTalk");
    if (shipSeen) {
        stepLeft = loadSfxVol("Gen_StepLeft", 100);
        stepRight = loadSfxVol("Gen_StepRight", 100);
        splash = loadSfxVol("Sfx_WaterSplash", 65);
        tock = loadSfxVol("Sfx_Tock", 50);
        // Looked up only in the variant loaded after the ship was seen; otherwise the pointer
        // stays null.
        employerWalk = obj("S10_LouiWalk");
        if (employerWalk) {
            AudioBuffer* const sounds[] = {stepLeft.get(), stepRight.get(), splash.get(), tock.get()};
            for (const WalkCue& cue : kWalkCues) soundAt(employerWalk, cue.frame, sounds[cue.sound]);
        }
    }
    doorCreak = loadSfxVol("Sfx_Door_CreakShort", 50);
    idleEvent = std::make_unique<Event>();
    roomReverb(playMusic("Loc05_LouisOffice"), kReverbLivingRoom);
}

// Called while the object is still a Loc05, so virtual calls made during shutdown still reach this
// class.
Loc05::~Loc05() { shutdown(); }

void Loc05::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc05::onEvent);

    // A restored game skips the entry, the greeting and the hero's placing, and only shows the two
    // figures; the timer and areas below are set up either way.
    if (restored) {
        if (employerTalk) employerTalk->enable();
        if (hero) hero->show(scene.inputEnabled);
    } else {
        // The entry's waits are not looked at: it always ends in the room.
        pose(kPoseMove, 2);
        // The door animation is split after frame 4 so that the creak starts at that point of the
        // opening.
        playWait(door, kPlayStay, 0, 4);
        if (doorCreak) doorCreak->play();
        playWait(door, kPlayStay, 5, -1);
        if (hero) {
            hero->setPosition(311, 218, false);
            hero->setDirection(7);
            hero->show(scene.inputEnabled);
        }
        if (flag(flagLouisGreeting)) {
            // Cleared before the talk, so the greeting is given on one entry only.
            flag(flagLouisGreeting) = 0;
            stepToDesk();
            louiLine("010_LOU_01");
            exchange("010_ROD_01", "010_LOU_02");
            exchange("010_ROD_02", "010_LOU_03");
        } else if (hero) {
            hero->walkTo(419, 255, 0, 1);
        }
    }
    // The pose move at entry stopped the timer, so it has to be armed here or he would sit still
    // until his next line.
    if (employerTalk) armIdle(10, 20, 100);
    for (const AreaEvent& entry : kAreas) area(entry.name, entry.event);
    scene.inputEnabled = true;
}

void Loc05::destroyLocal() { release(idleEvent, doorCreak, stepLeft, stepRight, splash, tock); }

void Loc05::onEvent(Event& event, int) {
    switch (event.type) {
    case kEvExit:
        leave();
        break;
    case kEvDesk:
        remark(251, 321, 2, "010_ROD_04");
        break;
    case kEvFlowers1:
        flowerRemark(342, 273, 3);
        break;
    case kEvFlowers2:
        flowerRemark(472, 328, 0);
        break;
    case kEvKitchen:
        remark(452, 240, 4, "010_ROD_07");
        break;
    case kEvLoui:
        dialogue();
        break;
    case kEvChest:
        remark(457, 287, 6, "010_ROD_08");
        break;
    case kEvJug:
        remark(370, 234, 3, "010_ROD_12");
        break;
    case kEvStove:
        remark(432, 240, 4, "010_ROD_11");
        break;
    case kEvCupboardLeft:
        remark(382, 239, 4, "010_ROD_09");
        break;
    case kEvCupboardRight:
        remark(463, 241, 5, "010_ROD_10");
        break;
    case kEvIdle:
        pose(kPoseTick, 0);
        break;
    default:
        unknownEvent(event.type);
        break;
    }
}

// The posture on the layer is already the one a running pose will end in, so the transition can be
// looked up before that pose has finished. Both move types leave the idle timer off, even when no
// move is needed; the caller must arm it again.
void Loc05::pose(int type, int argument) {
    if (!employerTalk) return;
    switch (type) {
    case kPoseMove: {
        // Stopped before the wait below, so that no idle tick can change the posture while the
        // running pose finishes.
        disarmIdle();
        const int n = transition(employerTalk->posture, argument);
        if (n == 0) return;
        awaitAnimEnd(employerTalk);
        playPose(n, 0);
        break;
    }
    case kPoseMoveWait: {
        disarmIdle();
        const int n = transition(employerTalk->posture, argument);
        // Waits even when no new pose is needed: posture 2 may be recorded while he is still
        // moving towards it, and speech must not begin before he arrives.
        awaitAnimEnd(employerTalk);
        if (n == 0) return;
        // Saved and put back rather than simply switched on, because walkScene() calls this with
        // input off and needs it to stay off.
        const bool input = scene.inputEnabled;
        scene.inputEnabled = false;
        playPose(n, beginWait());
        wait();
        scene.inputEnabled = input;
        break;
    }
    case kPoseTick: {
        // A pose or a line is still running, so the tick only postpones itself, by 30 to 60 units
        // of 100 ms.
        if (employerTalk->playing) {
            armIdle(30, 60, 100);
            return;
        }
        const int posture = employerTalk->posture;
        if (posture < 0 || posture > 2) return;
        // The upper bound must match idleChoice(): three outcomes for posture 2, a one-in-four
        // chance for the others.
        const int n = idleChoice(posture, random(1, posture == 2 ? 3 : 4));
        playPose(n, 0);
        armIdle(5, 7, 1000);
        break;
    }
    case kPoseRearm:
        armIdle(10, 20, 100);
        break;
    default:
        break;
    }
}

// Writes the posture at the start of the pose, not at its end, so code that depends on the picture
// must also wait for the animation. An endEvent of 0 means that nobody waits for the end.
void Loc05::playPose(int n, int endEvent) {
    if (n < 0 || n >= kPoses) return;
    employerTalk->pose = n;
    employerTalk->posture = kPose[n];
    if (endEvent) employerTalk->playRange(kPlayStay, endEvent, kFrom[n], kTo[n]);
    else employerTalk->playRangeNoEvent(kPlayStay, kFrom[n], kTo[n]);
}

void Loc05::armIdle(int lo, int hi, int unitMs) { armAmbience(idleEvent.get(), lo, hi, kEvIdle, uint32_t(unitMs)); }

void Loc05::disarmIdle() {
    if (!idleEvent) return;
    idleEvent->enabled = false;
    idleEvent->pending = false;
}

void Loc05::louiLine(std::string_view key) {
    pose(kPoseMoveWait, 2);
    sayLine(employerTalk, key, kLineMode, kTalkFrom, kTalkTo);
    if (employerTalk) armIdle(10, 20, 100);
}

// The first move does not wait for its pose, so he can turn to posture 2 while the hero speaks;
// louiLine() then waits for it. The base class method is named in full because this one hides it.
void Loc05::exchange(std::string_view heroKey, std::string_view hisKey) {
    pose(kPoseMove, 2);
    Location::exchange(heroKey, [&] {
        louiLine(hisKey);
        return true;
    });
}

// Speaks through the walk layer and leaves pose() alone, since the desk figure is switched off
// during the walk.
void Loc05::walkExchange(std::string_view heroKey, std::string_view hisKey) {
    Location::exchange(heroKey, [&] { return sayLine(employerWalk, hisKey, kLineMode, kWalkTalkFrom, kWalkTalkTo); });
}

bool Loc05::louiWalk(unsigned mode, int fromFrame, int toFrame) { return playRange(employerWalk, mode, fromFrame, toFrame); }

bool Loc05::stepToDesk() { return walk(283, 336, 1); }

void Loc05::remark(int x, int y, int dir, std::string_view key) { walkAndComment(x, y, dir, key); }

// Both flower areas share one flag: the first remark on either moves it from 1 to 2, and from then
// on both give the second line. With other values the hero does not even walk there.
void Loc05::flowerRemark(int x, int y, int dir) {
    switch (flag(flagLouisFlowers)) {
    case 1:
        remark(x, y, dir, "010_ROD_05");
        flag(flagLouisFlowers) = 2;
        break;
    case 2:
        remark(x, y, dir, "010_ROD_06");
        break;
    default:
        break;
    }
}

// The stage is written before its exchange, except where the first
// employer's talk is done and stage 8 ends with its own exchange.
void Loc05::dialogue() {
    stepToDesk();
    // A reference to the stored flag, so assigning to stage changes the game state at once.
    int32_t& stage = flag(flagLouisTalkStage);
    switch (stage) {
    case 1:
        stage = 2;
        exchange("028_ROD_01", "028_LOU_01");
        break;
    case 2:
        stage = 3;
        exchange("028_ROD_02", "028_LOU_02");
        break;
    case 3:
        stage = 4;
        exchange("028_ROD_03", "028_LOU_03");
        flag(flagRamilTalk) = 1;
        flag(flagStrangerInPub) = 1;
        break;
    case 4:
        stage = 5;
        exchange("028_ROD_04", "028_LOU_04");
        break;
    case 5:
        // Without the ship, or once the walk is done, the stage stays at 5 and each talk is a
        // random one of three. With the ship seen and no walk yet, it moves on through 6, 7 and 8
        // towards the walk.
        if (flag(flagPirateShipSeen) == 0 || flag(flagLouisWalkDone)) {
            const Exchange& talk = kSmallTalk[random(1, 3) - 1];
            exchange(talk.hero, talk.his);
        } else {
            stage = 6;
            exchange("028_ROD_08", "028_LOU_08");
        }
        break;
    case 6:
        stage = 7;
        exchange("028_ROD_09", "028_LOU_09");
        break;
    case 7:
        stage = 8;
        exchange("028_ROD_10", "028_LOU_10");
        break;
    case 8:
        if (flag(flagRamilTalk) == 2) {
            exchange("028_ROD_11", "028_LOU_11");
            // The walk is left for the next talk, which finds stage 9; in the other branch it
            // follows at once.
            flag(flagLouisTalkStage) = 9;
        } else {
            stage = 9;
            walkScene();
        }
        break;
    case 9:
        walkScene();
        break;
    default:
        break;
    }
}

// Swaps the desk figure for the walk animation, plays it in sections, then swaps back. Input and
// his area stay off throughout, so no second talk can start in the middle.
void Loc05::walkScene() {
    scene.inputEnabled = false;
    areaActive("S10_Loui", false);
    exchange("028_ROD_12", "028_LOU_12");
    // Does not wait, so the hero's line runs while the man moves to posture 2.
    sayLineNoWait(hero, "029_ROD_01", kLineMode, -1, -1);
    pose(kPoseMoveWait, 2);
    if (employerTalk && employerTalk->visible) {
        employerTalk->disable();
        employerTalk->deactivateArea();
    }
    if (employerWalk) employerWalk->enable();

    // The sections break at the frames where the hero must turn to follow him; the third ends at
    // 96, the first frame of the talking range used next.
    louiWalk(kPlayStay, 1, 43);
    if (hero) hero->turnTo(0);
    louiWalk(kPlayStay, 44, 60);
    if (hero) hero->turnTo(7);
    louiWalk(kPlayStay, 61, 96);
    sayLine(employerWalk, "029_LOU_01", kLineMode, kWalkTalkFrom, kWalkTalkTo);
    for (const Exchange& talk : kWalkTalk) walkExchange(talk.hero, talk.his);
    louiWalk(kPlayHide, 124, 140);
    if (hero) hero->turnTo(0);
    louiWalk(kPlayHide, 141, 150);
    if (hero) hero->turnTo(1);
    louiWalk(kPlayHide, 151, 174);

    if (employerTalk) {
        employerTalk->enable();
        // Frame 1 is where the poses out of posture 0 begin, so picture and posture must be set
        // together for the next move to fit.
        employerTalk->showFrame(1);
        employerTalk->posture = 0;
    }
    pose(kPoseRearm, 0);
    // Needed along with stage 5: without this flag, stage 5 would lead back to 6 and the whole
    // walk would come round again.
    flag(flagLouisWalkDone) = 1;
    flag(flagLouisTalkStage) = 5;
    areaActive("S10_Loui", true);
    scene.inputEnabled = true;
}

void Loc05::leave() {
    // The scene changes only if the walk to the door reports success; otherwise the hero stays in
    // the room.
    if (walk(311, 218, 2)) changeScene(9, 1);
}

}  // namespace qzt
