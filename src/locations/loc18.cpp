// Inside the skull. The smoke's state is not saved: every construction
// starts with "S61_Smoke" and nothing playing, and the timer comes back from
// the strewn leaf's flag.
#include "locations/loc18.h"

#include "engine/actor.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kScene = 61;

// Numbers 1 to 3 come from clicked areas, 4 and 5 from used inventory items, 6 and 14 from timers,
// and 7 and 8 from a smoke layer whose film has ended; onEvent sorts them all by this number.
constexpr int kEvLeave = 1;
constexpr int kEvBrain = 2;
constexpr int kEvJaws = 3;
constexpr int kEvStrew = 4;
constexpr int kEvItem8 = 5;
constexpr int kEvSmokeTick = 6;
constexpr int kEvSmokeEnded = 7;
constexpr int kEvSmokeCloneEnded = 8;
constexpr int kEvAmbience = 14;

constexpr int kLeafItem = 6;
constexpr int kItem8 = 8;

// After startSmoke the first tick comes at 1 second and each tick arms the next 4 seconds on, so
// the smokes start at about 1, 5 and 9 seconds.
constexpr uint32_t kFirstSmokeMs = 1000;
constexpr uint32_t kNextSmokeMs = 4000;

constexpr const char* kBrainRemarks[] = {"061_ROD_04", "061_ROD_05", "061_ROD_06"};

}  // namespace

Loc18::Loc18(GameContext& context, int, int fromScene) : Location(context, 18, kScene, fromScene) {
    getViewObjects();
    scene.load("S61", 0);
    getViewObjects();
    climbInAnim = loadOwnedAnim("S61_ClimbIn");
    climbOutAnim = loadOwnedAnim("S61_ClimbOut");
    openJawsAnim = loadOwnedAnim("S61_OpenJaws");
    strewAnim = loadOwnedAnim("S61_Streu");
    // These four are plain pointers which destroyLocal does not release, and each is tested for
    // null before use.
    smoke = obj("S61_Smoke");
    smokeClone = obj("S61_SmokeClone");
    mushroomLeft = scene.getObject("S61_PilzLinks");
    mushroomRight = scene.getObject("S61_PilzRechts");

    acid = loadSfx("Sfx_Acid");
    leaves = loadSfxVol("Sfx_Leafs", 50);
    fly1 = loadSfx("Sfx_Fly1");
    fly2 = loadSfx("Sfx_Fly2");
    clothes = loadSfxVol("Sfx_Clothes_Scratched", 50);
    doorCreak = loadSfx("Sfx_Door_Creaking4");
    stepLeft = loadSfx("Gen_StepLeft");
    stepRight = loadSfx("Gen_StepRight");
    soundAt(climbOutAnim.get(), 30, clothes.get());
    soundAt(climbInAnim.get(), 27, clothes.get());
    soundAt(openJawsAnim.get(), 20, stepLeft.get());
    soundAt(openJawsAnim.get(), 27, stepRight.get());
    soundAt(openJawsAnim.get(), 38, stepLeft.get());
    soundAt(openJawsAnim.get(), 50, doorCreak.get());
    soundAt(strewAnim.get(), 29, leaves.get());
    ambienceEvent = std::make_unique<Event>();

    playMusic("Loc17_UglyAndDisgusting");
    musicReverb(kReverbRoom);
}

Loc18::~Loc18() { shutdown(); }

void Loc18::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc18::onEvent);
    scene.disableAll();
    // The two smoke layers are left out here: they stay hidden until smokeTick plays them.
    for (Layer* layer : {scene.background, mushroomLeft, mushroomRight})
        if (layer) layer->enable();
    // Input stays off through the climb in and the greeting; the last line of start turns it on
    // for both ways of entering.
    scene.inputEnabled = false;
    area("S61_To60", kEvLeave);
    area("S61_Brain", kEvBrain);
    area("S61_To60_2", kEvJaws);
    if (scene.inventory) {
        scene.inventory->setItemEvent(kLeafItem, kEvStrew);
        scene.inventory->setItemEvent(kItem8, kEvItem8);
    }

    // A restored room shows the hero at once, without the climb, the walk or the greeting.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else {
        // The climb in runs to its end whatever its waits return.
        if (climbInAnim) {
            scene.setModal(climbInAnim.get());
            playEnd(climbInAnim.get(), kPlayHide);
        }
        if (hero) {
            hero->show(scene.inputEnabled);
            hero->setPosition(139, 173, false);
            hero->setDirection(kDirDown);
        }
        walk(145, 190, kDirDown);
        // The flag is cleared before the line is spoken, so coming back from the skull's outside
        // does not repeat it.
        if (flag(flagSkullGreeting)) {
            flag(flagSkullGreeting) = 0;
            heroSay("061_ROD_01");
        }
    }
    if (flag(flagMushroomSmoke)) startSmoke();
    armAmbience(ambienceEvent.get(), 3, 6, kEvAmbience);
    scene.inputEnabled = true;
}

void Loc18::destroyLocal() {
    // The timer goes first, so no tick can start a smoke while the rest is being released.
    stopSmoke();
    release(climbInAnim, climbOutAnim, openJawsAnim, strewAnim, ambienceEvent, acid, leaves, fly1, fly2, clothes,
            doorCreak, stepLeft, stepRight);
}

void Loc18::onEvent(Event& event, int) {
    switch (event.type) {
    case kEvLeave:
        leave();
        break;
    case kEvBrain:
        brainRemark();
        break;
    case kEvJaws:
        jaws();
        break;
    case kEvStrew:
        strew();
        break;
    case kEvItem8:
        faceAndSay("061_ROD_10");
        break;
    case kEvSmokeTick:
        smokeTick();
        break;
    case kEvSmokeEnded:
        // One handler serves both layers: it gets the ended smoke's own flag by reference, to
        // clear it, and the other's by value, to see whether one still runs.
        smokeEnded(smokePlaying, smokeClonePlaying);
        break;
    case kEvSmokeCloneEnded:
        smokeEnded(smokeClonePlaying, smokePlaying);
        break;
    case kEvAmbience:
        ambience();
        break;
    default:
        break;
    }
}

// While a smoke plays the hero waits for its end; none starts meanwhile.
void Loc18::leave() {
    stopTimer(smokeEvent.get());
    // A walk cut short leaves him in the room, so the timer stopped above must be armed again or
    // the mushrooms would stop smoking; the next puff then comes after the full 4 seconds.
    if (!walk(140, 192, kDirUpLeft)) {
        if (flag(flagMushroomSmoke)) rearmSmoke();
        return;
    }
    if (!flag(flagMushroomSmoke)) {
        climbOut();
        return;
    }
    scene.inputEnabled = false;
    // Control passes to smokeEnded here: input stays off and the timer stays stopped, so the end
    // of the last running smoke triggers the climb.
    if (smokePlaying || smokeClonePlaying) {
        leaveRequested = true;
        return;
    }
    climbOut();
}

// Without the film the skipped wait counts as done and the hero is out.
void Loc18::climbOut() {
    if (climbOutAnim) scene.setModal(climbOutAnim.get());
    if (playEnd(climbOutAnim.get(), kPlayStay)) changeScene(60, 17);
}

// Never called from the timer's own firing, which only re-arms it: the
// event is deleted here.
void Loc18::startSmoke() {
    smokeEvent = std::make_unique<Event>();
    setTimerHandler(*smokeEvent, kFirstSmokeMs, 0, kEvSmokeTick);
}

void Loc18::rearmSmoke() {
    // The event exists only between startSmoke and stopSmoke, hence the test.
    if (smokeEvent) setTimerHandler(*smokeEvent, kNextSmokeMs, 0, kEvSmokeTick);
}

void Loc18::stopSmoke() {
    stopTimer(smokeEvent.get());
    smokeEvent.reset();
}

// A smoke counts as playing only when its layer is there and was started:
// a missing one would never end and a leave would wait for it for ever.
void Loc18::smokeTick() {
    // The turn passes on even when the layer is missing, so the other mushroom still gets its go
    // at the next tick.
    if (smokeTurn == 1) {
        if (smoke) {
            smoke->playEndEvent(kPlayHide, kEvSmokeEnded);
            smokePlaying = true;
        }
        smokeTurn = 2;
    } else {
        if (smokeClone) {
            smokeClone->playEndEvent(kPlayHide, kEvSmokeCloneEnded);
            smokeClonePlaying = true;
        }
        smokeTurn = 1;
    }
    rearmSmoke();
}

void Loc18::smokeEnded(bool& playing, bool otherPlaying) {
    playing = false;
    // Smokes overlap when a film lasts longer than the 4 seconds between ticks. With both running
    // and a leave requested, the first end only clears its flag and the second one climbs out.
    if (otherPlaying || !leaveRequested) return;
    climbOut();
}

void Loc18::brainRemark() {
    int32_t& r = flag(flagBrainRemark);
    if (r < 1 || r > 3) return;
    const char* remark = kBrainRemarks[r - 1];
    // The flag goes 1, 2, 3 and back to 1, and moves on before the walk, so an interrupted remark
    // still counts as used. A value outside 1 to 3 keeps the brain silent.
    r = r == 3 ? 1 : r + 1;
    walkAndComment(256, 291, kDirUpRight, remark);
}

void Loc18::jaws() {
    if (!flag(flagMushroomSmoke)) {
        walkAndComment(565, 247, kDirUpRight, "061_ROD_02");
        return;
    }
    scene.inputEnabled = false;
    walkAndComment(565, 247, kDirUpRight, "061_ROD_03");
    if (openJawsAnim) scene.setModal(openJawsAnim.get());
    // The flag for the open jaws is written only after the film's wait succeeded; an interrupted
    // film leaves the jaws shut and the hero inside.
    if (!playEnd(openJawsAnim.get(), kPlayStay)) return;
    flag(flagJawsOpen) = 1;
    changeScene(60, 17);
}

void Loc18::strew() {
    scene.inputEnabled = false;
    walkAndComment(256, 291, kDirUpRight, "061_ROD_08");
    if (strewAnim) {
        scene.setModal(strewAnim.get());
        playEnd(strewAnim.get(), kPlayHide);
    }
    if (acid) acid->play();
    // The smoke starts before the pause: the first tick falls 1 second into the 3, so a mushroom
    // is already smoking when he comments on it. The flag that start, leave and jaws test is set
    // only after that comment.
    startSmoke();
    delay(3000);
    heroSay("061_ROD_09");
    flag(flagMushroomSmoke) = 1;
    if (scene.inventory) scene.inventory->remove(kLeafItem);
    scene.inputEnabled = true;
}

void Loc18::ambience() {
    playPickedAmbience({fly1.get(), fly2.get()}, AmbienceVolume::WhenPresent);
    // The timer is armed anew after each sound, whether or not one could be played.
    armAmbience(ambienceEvent.get(), 3, 6, kEvAmbience);
}

}  // namespace qzt
