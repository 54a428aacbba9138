// The monastery: the visits of the room (the floating resident who falls when
// the hero leaves, the sweeping one, the one who stands with his broom), the
// close-up talks and the ring window in which the hero grabs the ear.
#include "locations/loc06.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Runs two scenes from one class. The constructor applies a preset, settles which scene it is,
// loads it and fetches that scene's layers, so the pointers of the other scene stay null. start()
// then enables and binds them, and onEvent() turns clicks and the timer into walks, talks and
// scene changes. In the room flagRanamaVisits picks the visit, and leave() and the bob share
// bobState so that the floating resident can finish his move before he falls. In the close-up
// ringTimer and ringWindow tie together opening the ring window, grabbing the ear and closing it
// again.
constexpr int kRoom = 26;
constexpr int kCloseUp = 27;
constexpr int kRingItem = 14;

// These numbers come back as event.type. Both scenes share the one switch in onEvent(), so a
// number has to stay unique across the room and the close-up.
enum : int {
    kEventExit = 1,
    kEventBottle = 2,
    kEventTelescope = 3,
    kEventBackground = 4,
    kEventResident = 5,
    kEventCloseUpExit = 10,
    kEventRingLooks = 11,
    kEventRingTalk = 12,
    kEventResidentCloseUp = 13,
    kEventRingWindowEnds = 20,
};

// The floating resident bobs between these heights, this many steps each way.
constexpr int kBobTop = 111, kBobBottom = 124, kBobSteps = 13;
constexpr uint32_t kRingWindowMs = 2000;

}  // namespace

Loc06::Loc06(GameContext& context, int sceneAsked, int fromScene) : Location(context, 6, sceneAsked, fromScene) {
    registerKey(kKeyLoc06RanamaBob, &Loc06::ranamaBobHandler);
    registerKey(kKeyLoc06DescribeItem, &Loc06::describeItemHandler);
    getViewObjects();
    ringTimer = std::make_unique<Event>();
    // Has to run before the branches below, which read flags that a preset overwrites.
    applyPreset();

    if (sceneNumber == kCloseUp) {
        // Going back to the room counts on from 2, so startRoom() takes its default case and the
        // lines of the second visit are not spoken again.
        flag(flagRanamaVisits) = 2;
        const bool ring = flag(flagEndavinReached) != 0;
        scene.load("027", ring ? 1 : 0);
        getViewObjects();
        if (ring) {
            earGrab = loadOwnedAnim("S27_OhrGreif");
            residentLooks = obj("S27_RanSchaut");
            ringLooks = scene.getObject("S27_RanSchautRing");
        }
        heroTalk27 = obj("S27_RodTalk");
        residentTalk27 = obj("S27_RanTalk");
        ringTalk = scene.getObject("S27_RanTalkRing");
        closeUpExit = scene.getArea("S27_Exit");
    } else {
        sceneNumber = kRoom;
        // The old count selects what is loaded, the new one selects the visit. On the first entry
        // the old count is 0, so the load gets 1 and the flag becomes 1; on the next the load gets
        // 2 and the flag is 2.
        const int visitsBefore = flag(flagRanamaVisits);
        flag(flagRanamaVisits) = offsetBy(visitsBefore, 1);
        scene.load("026", visitsBefore == 0 ? 1 : 2);
        getViewObjects();
        // One of the two sets stays null: no broom or resident area on the first visit, no
        // floating layer later. leave() relies on this when it tests residentFloat.
        if (flag(flagRanamaVisits) == 1) {
            residentFalls = obj("S26_RanFaellt");
            residentFloat = obj("S26_RanTalk");
        } else {
            residentBroom = obj("S26_RanBesen");
            residentArea = scene.getArea("S26_Ranama");
        }
        exitArea = scene.getArea("S26_Exit");
        bottleArea = scene.getArea("S26_Bottle");
        telescopeArea = scene.getArea("S26_Telescope");
        backgroundArea = scene.getArea("S26_Background");
    }

    boing2 = loadSfxVol("Sfx_Boing2", 70);
    knockWet = loadSfx("Sfx_Knock_Wet");
    gong = loadSfx("Sfx_Gong");
    ratsch = loadSfx("Sfx_Ratsch");
    tock = loadSfxVol("Sfx_Tock", 50);
    roomReverb(playMusic("Loc06_Ranama"), kReverbAuditorium);
}

// While this body runs the object is still a Loc06, so virtual calls made by shutdown() reach the
// overrides here; from the base destructor they no longer would.
Loc06::~Loc06() { shutdown(); }

// An origin can stand for a prepared state instead of a scene. The values are set one below the
// wanted visit, because the room branch of the constructor still counts up: preset 1 writes 0 and
// gives the first visit, preset 2 writes 1 and gives the second.
void Loc06::applyPreset() {
    switch (from) {
    case kOriginPreset1:
        flag(flagRanamaVisits) = 0;
        break;
    case kOriginPreset2:
        flag(flagRanamaVisits) = 1;
        break;
    case kOriginPreset3:
        flag(flagRanamaVisits) = 2;
        break;
    case kOriginLatePreset1:
        flag(flagRanamaVisits) = 2;
        flag(flagEndavinReached) = 1;
        break;
    case kOriginLatePreset3:
        flag(flagRanamaVisits) = 2;
        // Stage 3 skips both ring dialogues, so the first click on the ring opens the ring window.
        flag(flagRanamaRingStage) = 3;
        flag(flagEndavinReached) = 1;
        break;
    default:
        break;
    }
}

void Loc06::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc06::onEvent);
    if (scene.inventory) scene.inventory->setUseHandler(kKeyLoc06DescribeItem);
    // Everything goes dark first; the start of the scene then enables just the layers its state
    // needs.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (sceneNumber == kCloseUp) startCloseUp();
    else startRoom();
    // The visits switch input off for their walks and lines and do not switch it on again; that
    // happens here.
    scene.inputEnabled = true;
}

void Loc06::startCloseUp() {
    bindArea(closeUpExit, kEventCloseUpExit);
    if (ringTalk) ringTalk->enable();
    setLayerEvent(ringTalk, kEventRingTalk);
    if (heroTalk27) heroTalk27->enable();
    if (residentTalk27) residentTalk27->enable();
    setLayerEvent(residentTalk27, kEventResidentCloseUp);
    if (flag(flagEndavinReached) != 0) {
        // Both stay hidden until the ring window opens.
        setLayerEvent(ringLooks, kEventRingLooks);
        // The click is bound already but stays dead until openRingWindow() activates the layer.
        setActive(ringLooks, false);
        // Clicking him raises the ordinary talk event, which closeUpTalk() ignores while the ring
        // window is open.
        setLayerEvent(residentLooks, kEventResidentCloseUp);
    }
}

void Loc06::startRoom() {
    bindArea(exitArea, kEventExit);
    bindArea(bottleArea, kEventBottle);
    bindArea(telescopeArea, kEventTelescope);
    bindArea(backgroundArea, kEventBackground);
    // A restored game skips the placing, and in the default case below the entrance walk too.
    if (!restored && hero) {
        // This is the spot from which he went to the close-up, so he seems not to have moved. If
        // grabEar() has just given him the ring, he leaves at once.
        if (from == kCloseUp) {
            hero->setPosition(319, 352, false);
            hero->setDirection(kDirRight);
            // The switch this asks for is made after start, at the end of the frame.
            if (holdsRing()) leave();
        } else {
            hero->setPosition(12, 320, false);
            hero->setDirection(kDirRight);
        }
    }
    if (hero) hero->show(scene.inputEnabled);

    // The lines and walks of the visits run on whatever their waits return.
    switch (flag(flagRanamaVisits)) {
    case 1:
        firstVisit();
        break;
    case 2:
        secondVisit();
        break;
    default:
        bindArea(residentArea, kEventResident);
        if (residentBroom) {
            residentBroom->enable();
            // The frame on which the sweeping of the second visit ends, so he stands there with
            // his broom.
            residentBroom->showFrame(52);
        }
        scene.inputEnabled = false;
        if (!restored && from != kCloseUp) walk(319, 352, kDirRight);
        break;
    }
}

void Loc06::firstVisit() {
    if (residentFloat) residentFloat->enable();
    setLayerEvent(residentFloat, kEventResident);
    // Started before the dialogue: the bob goes on through its key handler while the lines and
    // walks below are waited for.
    ranamaBob();
    scene.inputEnabled = false;
    walk(149, 342, kDirRight);
    rodLine("026_ROD_01");
    ranLine("026_RAN_01");
    walk(319, 352, kDirRight);
    rodLine("026_ROD_02");
    ranLine("026_RAN_02");
    rodLine("026_ROD_03");
}

void Loc06::secondVisit() {
    if (residentBroom) residentBroom->enable();
    bindArea(residentArea, kEventResident);
    scene.inputEnabled = false;
    if (hero) hero->walkTo(319, 352, 0, kDirRight);
    struct Sweep {
        int from, to;
        AudioBuffer* sound;
    };
    // The ranges join up to cover frames 0 to 52, and a sound falls at the end of its range: 0 to
    // 6 play, then boing2, then 7 to 17, and so on. The last range has no sound, and the null test
    // also covers one that failed to load.
    const Sweep sweeps[] = {
        {0, 6, boing2.get()}, {7, 17, boing2.get()}, {18, 44, tock.get()}, {45, 49, tock.get()}, {50, 52, nullptr}};
    for (const Sweep& sweep : sweeps) {
        playWait(residentBroom, kPlayStay, sweep.from, sweep.to);
        if (sweep.sound) sweep.sound->play();
    }
    // ranLine() would address residentFloat, which is null on this visit, so the line goes to the
    // broom layer with its own frames.
    sayLine(residentBroom, "026_RAN_03", kPlayStay, 46, 52);
    rodLine("026_ROD_04");
}

// Just the owned objects are released; the raw layer and area pointers are borrowed from the
// scene.
void Loc06::destroyLocal() { release(earGrab, ringTimer, boing2, knockWet, gong, ratsch, tock); }

void Loc06::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventExit:
        stopTimer(ringTimer.get());
        leave();
        break;
    case kEventBottle:
        walkAndComment(98, 355, kDirDownLeft, bottleRemarks == 0 ? "026_ROD_06" : "026_ROD_07");
        ++bottleRemarks;
        break;
    case kEventTelescope:
        walkAndComment(319, 352, kDirUpRight, "026_ROD_08");
        break;
    case kEventBackground:
        walkAndComment(259, 344, kDirUp, "026_ROD_09");
        break;
    case kEventResident:
        // While he floats there is no way to the close-up; the hero just comments.
        if (flag(flagRanamaVisits) == 1) {
            faceAndSay("026_ROD_05");
        } else {
            walk(319, 352, kDirRight);
            changeScene(kCloseUp, location);
        }
        break;
    case kEventCloseUpExit:
        changeScene(kRoom, location);
        break;
    case kEventRingLooks:
        grabEar();
        break;
    case kEventRingTalk:
        ringTalk27();
        break;
    case kEventResidentCloseUp:
        closeUpTalk();
        break;
    case kEventRingWindowEnds:
        closeRingWindow();
        break;
    default:
        break;
    }
}

// Called by key when a bob move ends, which feeds the state machine in ranamaBob() its next step.
void Loc06::ranamaBobHandler(Event&, int) { ranamaBob(); }

void Loc06::describeItemHandler(Event&, int item) { describeItem(item); }

// The hero is an actor in the room but a plain talk layer in the close-up, so the same call has to
// pick its speaker.
bool Loc06::rodLine(const char* key) {
    if (sceneNumber != kCloseUp) return heroSay(key);
    return sayLine(heroTalk27, key, kPlayRewind, -1, -1);
}

bool Loc06::ranLine(const char* key) {
    return sayLine(sceneNumber == kCloseUp ? residentTalk27 : residentFloat, key, kPlayRewind, -1, -1);
}

bool Loc06::holdsRing() const { return scene.inventory && scene.inventory->has(kRingItem); }

void Loc06::leave() {
    scene.inputEnabled = false;
    const bool ring = holdsRing();
    if (ring) {
        // Not waited for, so the resident calls after the hero while he walks out. The second line
        // below is waited for, with the hero already hidden.
        sayLineNoWait(residentBroom, "027_RAN_09", kPlayLoop, 46, 52);
        if (hero) hero->fps = 20;  // he hurries
    }
    walk(12, 320, kDirLeft);
    if (hero) {
        // Undoes the faster rate set for the hurried exit.
        hero->fps = 10;
        hero->hide(scene.inputEnabled);
    }
    if (ring) sayLine(residentBroom, "027_RAN_10", kPlayLoop, 46, 52);
    if (flag(flagRanamaVisits) != 1 || !residentFloat) {
        // Without the floating resident no bob ends in the fall that leaves.
        changeScene(7, 1);
        return;
    }
    // He falls at the end of his current bob; a rising one first sinks back.
    bobState = bobState == 0 ? 3 : 2;
}

// bobState names the next step, not the running one. 0 and 1 alternate between heights 111 and
// 124, 13 units in 13 steps. leave() breaks the loop: with 0 pending he is sinking, so 3 lets him
// fall on arrival; with 1 pending he is rising, so 2 sends him down first and then 3 follows.
void Loc06::ranamaBob() {
    switch (bobState) {
    case 0:
    case 1:
        bobStep(residentFloat, bobState, kKeyLoc06RanamaBob, {0, kBobTop, kBobSteps}, {0, kBobBottom, kBobSteps});
        break;
    case 2:
        // Set before the move starts, so that its callback finds the fall as the next step.
        bobState = 3;
        if (residentFloat) residentFloat->tweenTo(0, kBobBottom, 0, 0, 0, 0, 0, kBobSteps, kKeyLoc06RanamaBob);
        break;
    case 3:
        fall();
        break;
    default:
        break;
    }
}

void Loc06::fall() {
    hideLayer(residentFloat);
    if (residentFalls) residentFalls->enable();
    // The film is split at frame 23 so that the knock and the gong sound on the impact.
    playWait(residentFalls, kPlayStay, 0, 23);
    if (knockWet) knockWet->play();
    if (gong) gong->play();
    playWait(residentFalls, kPlayStay, 24, -1);
    delay(1000);
    changeScene(7, 1);
}

void Loc06::closeUpTalk() {
    if (ringWindow) return;
    // The value 1 means the first talk is still to come; it ends by writing 2, and from then on
    // the other lines are spoken.
    if (flag(flagRanamaTalk) == 1) {
        rodLine("027_ROD_01");
        ranLine("027_RAN_01");
        rodLine("027_ROD_02");
        ranLine("027_RAN_02");
    } else {
        rodLine("027_ROD_03");
        ranLine("027_RAN_03");
        rodLine("027_ROD_04");
        ranLine("027_RAN_04");
        rodLine("027_ROD_05");
    }
    flag(flagRanamaTalk) = 2;
}

void Loc06::ringTalk27() {
    if (flag(flagEndavinReached) == 0) {
        rodLine("027_ROD_06");
        ranLine("027_RAN_05");
        return;
    }
    // Stages 1 and 2 each play one exchange and move on, so the third click opens the window.
    // Further clicks reopen it, since stage 3 is not left again.
    switch (flag(flagRanamaRingStage)) {
    case 1:
        rodLine("027_ROD_07");
        ranLine("027_RAN_06");
        flag(flagRanamaRingStage) = 2;
        break;
    case 2:
        rodLine("027_ROD_08");
        ranLine("027_RAN_07");
        flag(flagRanamaRingStage) = 3;
        break;
    default:
        openRingWindow();
        break;
    }
}

void Loc06::openRingWindow() {
    scene.inputEnabled = false;
    rodLine("027_ROD_09");
    hideLayer(residentTalk27);
    hideLayer(ringTalk);
    if (residentLooks) residentLooks->enable();
    playWait(residentLooks, kPlayStay, 0, 11);
    if (ringLooks) ringLooks->enable();
    setActive(ringLooks, true);
    setActive(residentLooks, true);
    // The exit is shut while the timer runs, so he cannot walk out in the middle of the window.
    if (closeUpExit) closeUpExit->active = false;
    scene.inputEnabled = true;
    // Armed after the resident has turned to look, so the player gets the full 2000 ms.
    setTimerHandler(*ringTimer, kRingWindowMs, 0, kEventRingWindowEnds);
    ringWindow = 1;
}

void Loc06::grabEar() {
    scene.inputEnabled = false;
    // Stopped before the film, or closeRingWindow() could come in during its waits.
    stopTimer(ringTimer.get());
    AnimLayer* film = earGrab.get();
    scene.setModal(film);
    playWait(film, kPlayStay, 0, 5);
    if (ratsch) ratsch->play();
    playWait(film, kPlayHide, 6, -1);
    // Has to come before the scene change: startRoom() checks for the ring to send the hero
    // straight out.
    if (scene.inventory) scene.inventory->add(kRingItem);
    changeScene(kRoom, location);
}

void Loc06::closeRingWindow() {
    scene.inputEnabled = false;
    // Lets closeUpTalk() answer again.
    ringWindow = 0;
    hideLayer(ringLooks);
    // Carries on from frame 11, where openRingWindow() stopped this layer.
    playWait(residentLooks, kPlayStay, 12, 22);
    hideLayer(residentLooks);
    if (residentTalk27) residentTalk27->enable();
    if (ringTalk) ringTalk->enable();
    if (closeUpExit) closeUpExit->active = true;
    setActive(residentTalk27, true);
    setActive(ringTalk, true);
    ranLine("027_RAN_08");
    flag(flagRanamaRingStage) = 3;
    scene.inputEnabled = true;
}

}  // namespace qzt
