// The hero on his glider. Two counters drive the scene: the monologue timer
// steps `timerStage` and decides what the next end of a pass does
// (`nextStage`); each pass of the glider or of the item check ends in event 2.
#include "locations/loc35.h"

#include "engine/inventory_bar.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Plays a timed monologue over a repeating glider animation until an ending leads to the next
// scene. The timer does not cut into a running animation: it stores a wish in nextStage, and
// passEnded carries it out when the current pass is over. Each pass must lead to another pass or
// to the ending, or the scene stands still. Using the item ends the scene early; otherwise the
// ending follows after three close-ups.
constexpr int kMonologue = 1, kPassEnded = 2, kItemUsed = 3;
constexpr int kBlasterItem = 27;
// Stage 10: item 27 was used, and the next pass end plays the ending.
constexpr int kStageItemUsed = 10;
constexpr int kMissingPassMs = 100;
constexpr const char* kLines = "Loc35";

}  // namespace

// The base class is given location number 1 and the scene data is S1, although the class, its
// music and its lines go by Loc35.
Loc35::Loc35(GameContext& ctx, int scene, int fromScene) : Location(ctx, 1, scene, fromScene) {
    getViewObjects();
    this->scene.load("S1", 0);
    getViewObjects();
    monologueTimer = std::make_unique<Event>();
    passTimer = std::make_unique<Event>();
    backLoop = obj("S1_Back");
    back2 = obj("S1_Back2");
    backToCloseup = obj("S1_BackToCloseup");
    closeupToBack = obj("S1_CloseupToBack");
    checksItems = obj("S1_RodChecksItems");
    signAnim = obj("S1_Schild");
    drawsBlaster = obj("S1_RodDrawsBlaster");
    onGlider = obj("S1_RodOnGlider");
    toCloseup = obj("S1_RodToCloseup");
    sfxGliderFlying = loadSfxVol("Sfx_Glider_Flying", 75);
    // The cue takes a raw pointer to the flying sound, so that sound has to be loaded first. Frame
    // 61 is where the second range in ending begins.
    if (drawsBlaster) {
        AnimCue quieter;
        quieter.kind = kCueWithParams;
        quieter.frame = 61;
        quieter.sound = sfxGliderFlying.get();
        quieter.action = kCueNoAction;
        quieter.volume = 30;
        quieter.volumeFade = 1000;
        quieter.freq = 30;
        quieter.freqFade = 1000;
        drawsBlaster->addCue(quieter);
    }
    sfxSignFlyingBy = loadSfxVol("Sfx_SignFlyingBy", 80);
    sfxDoorOpened = loadSfx("Sfx_Door_Opened");
    playMusic("Loc35_RevuvuzOnGlider");
}

Loc35::~Loc35() { shutdown(); }

void Loc35::start() {
    if (music) music->play();
    setEventProc(&Loc35::onEvent);
    scene.disableAll();
    // The item gets its event just when add reports success.
    if (scene.inventory && scene.inventory->add(kBlasterItem)) scene.inventory->setItemEvent(kBlasterItem, kItemUsed);
    if (backLoop) backLoop->playRangeNoEvent(kPlayLoop, 1, -1);
    pass(onGlider);
    setTimerHandler(*monologueTimer, 2000, 0, kMonologue);
    if (sfxGliderFlying) sfxGliderFlying->playLoop();
}

void Loc35::destroyLocal() {
    release(monologueTimer, passTimer, sfxGliderFlying, sfxSignFlyingBy, sfxDoorOpened);
}

void Loc35::onEvent(Event& event, int) {
    switch (event.type) {
    case kMonologue:
        monologue();
        return;
    case kPassEnded:
        passEnded();
        return;
    case kItemUsed:
        if (scene.inventory) scene.inventory->remove(kBlasterItem);
        if (sfxDoorOpened) sfxDoorOpened->play();
        // Written directly, not through setNext, so it replaces whatever was planned. The running
        // pass still finishes before the ending starts.
        nextStage = kStageItemUsed;
        return;
    default:
        return;
    }
}

void Loc35::monologue() {
    // Counted from start, the first line comes at 2000 ms, the item check is requested at 7000 and
    // the first close-up at 27000. After that each close-up arms the timer for 6000 ms once it is
    // over.
    switch (timerStage) {
    case 1:
        said("001_ROD_01");
        setTimerHandler(*monologueTimer, 5000, 0, kMonologue);
        timerStage = 2;
        return;
    case 2:
        setNext(2);
        setTimerHandler(*monologueTimer, 20000, 0, kMonologue);
        timerStage = 3;
        return;
    case 3:
    case 4:
    case 5:
        // The close-up arms the next step when it is over.
        setNext(5);
        // Counted up before the close-up runs, so closeUp sees 4, 5 or 6 and not the value tested
        // here.
        ++timerStage;
        return;
    case 6:
        setNext(9);
        return;
    default:
        return;
    }
}

void Loc35::passEnded() {
    // Stage 2 plays the item check and plans 3, which plays it again and plans 4. Stage 4 leaves
    // itself in place, so the glider repeats until the timer asks for a close-up (5) or the ending
    // (9).
    switch (nextStage) {
    case 1:
        pass(onGlider);
        return;
    case 2:
        if (onGlider) onGlider->disable();
        pass(checksItems);
        said("001_ROD_02");
        setNext(3);
        return;
    case 3:
        pass(checksItems);
        said("001_ROD_03");
        setNext(4);
        return;
    case 4:
        scene.inputEnabled = true;
        pass(onGlider);
        if (checksItems) checksItems->disable();
        return;
    case 5:
        closeUp();
        setNext(4);
        return;
    case 9:
        scene.inputEnabled = false;
        if (onGlider) onGlider->disable();
        said("011_ROD_04");
        if (scene.inventory) scene.inventory->remove(kBlasterItem);
        ending();
        return;
    case kStageItemUsed:
        scene.inputEnabled = false;
        if (onGlider) onGlider->disable();
        ending();
        return;
    default:
        return;
    }
}

// A missing layer could not report its end, so a short timer sends the same event and the chain
// goes on.
void Loc35::pass(AnimLayer* anim) {
    if (anim) anim->playRange(kPlayHide, kPassEnded, 1, -1);
    else setTimerHandler(*passTimer, kMissingPassMs, 0, kPassEnded);
}

void Loc35::closeUp() {
    // The waits' results are not looked at: the close-up always ends where
    // the glider flies on.
    scene.inputEnabled = false;
    // The films from here on are either waited for or played without an event. The single pass end
    // of a close-up thus comes from the pass call at the bottom.
    if (onGlider) onGlider->disable();
    if (toCloseup) toCloseup->playRangeNoEvent(kPlayHide, 1, -1);
    if (backLoop) backLoop->disable();
    playRange(backToCloseup, kPlayHide, 1, -1);
    if (backToCloseup) backToCloseup->disable();
    if (back2) back2->playRangeNoEvent(kPlayLoop, 1, -1);
    // The range check keeps the index within the three lines: timerStage 4 gives index 0, and 6
    // gives index 2.
    if (timerStage >= 4 && timerStage <= 6) {
        static constexpr const char* kCloseupLines[] = {"011_ROD_01", "011_ROD_02", "011_ROD_03"};
        const int number = beginWait();
        speak(kLines, kCloseupLines[timerStage - 4], toCloseup, kPlayRewind, 41, 44, number);
        wait();
    }
    // The range is given backwards, 40 down to 1, to undo the move into the close-up. It runs
    // beside the background's return, which is the one waited for.
    if (toCloseup) toCloseup->playRangeNoEvent(kPlayStay, 40, 1);
    scene.inputEnabled = true;
    if (back2) back2->disable();
    playRange(closeupToBack, kPlayHide, 1, -1);
    if (toCloseup) toCloseup->disable();
    if (closeupToBack) closeupToBack->disable();
    if (backLoop) backLoop->playRangeNoEvent(kPlayLoop, 1, -1);
    setTimerHandler(*monologueTimer, 6000, 0, kMonologue);
    pass(onGlider);
}

void Loc35::ending() {
    // The frame-61 cue quietens the glider once the blaster is drawn; the
    // waits' results are not looked at.
    playRange(drawsBlaster, kPlayStay, 1, 60);
    // The sign's sound and animation start between the two halves of the film and run on beside
    // the second, which alone is waited for.
    if (sfxSignFlyingBy) sfxSignFlyingBy->play();
    if (signAnim) signAnim->start(kPlayHide);
    playRange(drawsBlaster, kPlayStay, 61, -1);
    changeScene(115, 40);
}

void Loc35::setNext(int stage) {
    // Once the item was used the plan is fixed. A timer that then asks for stage 5, or the
    // setNext(4) after a close-up, changes nothing and the ending still comes.
    if (nextStage != kStageItemUsed) nextStage = stage;
}

void Loc35::said(std::string_view key) { speak(kLines, key, nullptr, 0, -1, -1, 0); }

}  // namespace qzt
