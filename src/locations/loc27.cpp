// The hut and the machine room. Any scene but 96 is the hut; the machine
// room loads the helmet's variant when the hero holds the helmet or has given
// it, decided once here. Every item click goes through the use handler, in
// both scenes.
#include "locations/loc27.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kHutScene = 95;
constexpr int kMachineRoomScene = 96;
constexpr int kIslandScene = 93;
constexpr int kIslandLocation = 26;
constexpr int kBattleScene = 104;
constexpr int kBattleLocation = 25;
constexpr unsigned kHelmetVariant = 2;
constexpr int kHelmetItem = 5;

// Scene 95.
constexpr int kEventWindowW = 1;
constexpr int kEventWindowN = 2;
constexpr int kEventWindowE = 3;
constexpr int kEventChair = 4;
constexpr int kEventFloor = 5;
constexpr int kEventExitTo93 = 6;
// Scene 96.
constexpr int kEventExitTo95 = 10;
constexpr int kEventMegophias = 11;
constexpr int kEventSocket = 12;
constexpr int kEventInstallations = 13;
constexpr int kEventEye = 20;
constexpr int kEventHelmet = 21;
constexpr int kEventAmbience = 30;

constexpr const char* kMusic = "Loc26_IslandOfMegophias";

}  // namespace

Loc27::Loc27(GameContext& context, int sceneNo, int fromScene) : Location(context, 27, sceneNo, fromScene) {
    getViewObjects();
    stepLeft = loadSfx("Gen_StepLeft");
    stepRight = loadSfx("Gen_StepRight");
    ambienceEvent = std::make_unique<Event>();

    if (sceneNumber == kMachineRoomScene) {
        if (from == kOriginPreset1) flag(flagBannerSeen) = 1;
        // The two dialogues share one stage counter. The second runs from 1 to 3, so a higher
        // stage left over from the first is set back to its start: 16 becomes 1, while 2 stays 2
        // and goes on from there.
        if (flag(flagBannerSeen) && flag(flagMegophiasTalkStage) >= 4) flag(flagMegophiasTalkStage) = 1;
        // Holding the helmet and having given it both need its layers: in the first case he may
        // lay it down during this visit, in the second it is already lying there.
        const bool withHelmet =
            (scene.inventory && scene.inventory->has(kHelmetItem)) || flag(flagMegophiasHasItem5) != 0;
        scene.load("S96", withHelmet ? kHelmetVariant : 0);
        getViewObjects();
        entersRoomFilm = loadOwnedAnim("S96_RodEntersRoom");
        rodAndEye = obj("S96_RodAndEye");
        rodWaves = obj("S96_RodWinkt");
        eyeLayer = scene.getObject("S96_Eye");
        eyeDown = scene.getObject("S96_EyeDown");
        steam = obj("S96_Steam");
        bubble = obj("S96_Bubble");
        microphone = obj("S96_Microphone");
        pump = obj("S96_Pump");
        exitTo95Area = scene.getArea("S96_ExitTo95");
        megophiasArea = scene.getArea("S96_Megophias");
        socketArea = scene.getArea("S96_Steckkontakt");
        installationsArea = scene.getArea("S96_Anlagen");
        wings = loadSfx("Sfx_DragonWings");
        wings2 = loadSfx("Sfx_DragonWings2");
        bigStone = loadSfx("Sfx_BigStone");
        bubbleSound = loadSfx("Sfx_Bubble");
        servo = loadSfx("Sfx_ServoMotor");
        endTime = loadSfxVol("Sfx_EndTimeFeeling", 25);
        if (endTime) endTime->setFreq(25);
        soundAt(bubble, 21, bubbleSound.get());
        soundAt(pump, 3, wings2.get());
        soundAt(pump, 22, wings2.get());
        soundAt(steam, 1, wings.get());
        for (int frame : {1, 10, 15, 20}) soundAt(rodAndEye, frame, servo.get());
        soundAt(rodWaves, 6, servo.get());
        // The helmet's objects are of its variant only; without the helmet
        // nothing could use them.
        if (withHelmet) {
            rodDropsHelm = obj("S96_RodDropsHelm");
            helmet = scene.getObject("S96_Helm");
            helmetOnFilm = loadOwnedAnim("S96_HelmAuf");
            doorOpened = loadSfx("Sfx_Door_Opened");
            soundAt(helmetOnFilm.get(), 14, wings2.get());
            soundAt(helmetOnFilm.get(), 33, wings2.get());
            soundAt(rodDropsHelm, 37, doorOpened.get());
        }
    } else {
        // Whatever other number was asked for, the room is known as 95 from here on; start,
        // ambience and useItem choose by this field.
        sceneNumber = kHutScene;
        scene.load("S95", 0);
        getViewObjects();
        enterHutFilm = loadOwnedAnim("S95_EnterHut");
        enterSecretFilm = loadOwnedAnim("S95_EnterSecretRoom");
        windowWArea = scene.getArea("S95_WindowW");
        windowNArea = scene.getArea("S95_WindowN");
        windowEArea = scene.getArea("S95_WindowE");
        chairArea = scene.getArea("S95_Chair");
        floorArea = scene.getArea("S95_Floor");
        exitTo93Area = scene.getArea("S95_ExitTo93");
        mobileUp = loadSfx("Sfx_MobileUp");
        ocean = loadSfxVol("Sfx_Ocean", 25);
        seagull = loadSfx("Sfx_Seagull");
        soundAt(enterSecretFilm.get(), 4, mobileUp.get());
    }

    roomReverb(playMusic(kMusic), kReverbRoom);
    // Registered last: a constructor that stops half-way leaves no entry behind.
    registerKey(kKeyLoc27UseItem, &Loc27::useItemHandler);
}

Loc27::~Loc27() {
    shutdown();
    destroyLocal();
}

void Loc27::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc27::onEvent);
    if (scene.inventory) scene.inventory->setUseHandler(kKeyLoc27UseItem);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (sceneNumber == kMachineRoomScene) startMachineRoom();
    else startHut();
    // Armed after the room's start has returned, so no ambience event falls into the entry films
    // or the greeting.
    armAmbience(ambienceEvent.get(), 5, 10, kEventAmbience);
    scene.inputEnabled = true;
}

void Loc27::destroyLocal() {
    // The films go first and the sounds second, because the films' cues hold bare pointers to the
    // sounds.
    release(enterHutFilm, enterSecretFilm, entersRoomFilm, helmetOnFilm, ambienceEvent);
    release(mobileUp, ocean, seagull, wings, wings2, bigStone, bubbleSound, servo, endTime, doorOpened, stepLeft,
            stepRight);
}

void Loc27::startHut() {
    bindArea(windowWArea, kEventWindowW);
    bindArea(windowNArea, kEventWindowN);
    bindArea(windowEArea, kEventWindowE);
    bindArea(chairArea, kEventChair);
    bindArea(floorArea, kEventFloor);
    bindArea(exitTo93Area, kEventExitTo93);
    if (ocean) ocean->playLoop();
    // At 1 the floor cannot be clicked until the hero has looked out of the north window;
    // northWindow switches it on and moves the flag to 2, so later visits leave it on.
    if (floorArea && flag(flagHutRemark2) == 1) floorArea->active = false;

    // Back from below he stands at the north window, the spot from which northWindow sent him
    // down. A restored hero is not moved.
    if (from == kMachineRoomScene) {
        if (!hero) return;
        hero->show(scene.inputEnabled);
        if (!restored) {
            hero->setPosition(312, 293, false);
            hero->setDirection(kDirDownLeft);
        }
    } else if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else {
        enterHut();
    }
}

// The film of the door, then the hero walks in out of the dark as a layer
// and is the walking hero again; the waits are not looked at.
void Loc27::enterHut() {
    stepCues(enterHutFilm.get(), 5, 15);
    playAnimWait(enterHutFilm.get());
    if (!hero) return;
    heroToLayer(103, 64, 1, 125);
    // The dark tint is lifted along the way: the tween ends at 1, 1, 1 and the call after it takes
    // the last step to 0.
    hero->setColor(-90, -70, -50);
    // One step for each foot within the loop of frames 72 to 83, which runs on while the tween
    // moves him, so the steps sound as long as he walks.
    stepCues(hero, 75, 81);
    hero->playRangeNoEvent(kPlayLoop, 72, 83);
    tweenHero(242, 90, 84, 1, 1, 1, 15);
    hero->setColor(0, 0, 0);
    heroBack();
    hero->show(scene.inputEnabled);
    hero->setPosition(332, 357, false);
    hero->setDirection(kDirUpRight);
    scene.inputEnabled = true;
    hero->walkToClick(379, 321);
}

void Loc27::startMachineRoom() {
    bindArea(exitTo95Area, kEventExitTo95);
    bindArea(megophiasArea, kEventMegophias);
    // Inactive until stage 15 of the first dialogue sets the flag; that talk also wakes the area
    // at once for the visit under way.
    bindArea(socketArea, kEventSocket, flag(flagSocketActive) != 0);
    bindArea(installationsArea, kEventInstallations);
    if (flag(flagMegophiasHasItem5) && helmet) {
        helmet->enable();
        bindArea(helmet->area, kEventHelmet);
    }
    if (endTime) endTime->playLoop();

    // A restored game skips the entry films, so what enterMachineRoom switches on along the way is
    // set up here. Anything added there that stays in the room needs its line here too.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
        if (pump) pump->enable();
        if (microphone) microphone->enable();
        if (eyeLayer) {
            eyeLayer->enable();
            bindArea(eyeLayer->area, kEventEye);
        }
        return;
    }
    enterMachineRoom();
}

// Down the passage, the eye scene and the greeting once; the waits are not
// looked at.
void Loc27::enterMachineRoom() {
    AnimLayer* film = entersRoomFilm.get();
    if (film) {
        stepCues(film, 5, 15);
        soundAt(film, 12, bigStone.get());
        soundAt(film, 25, bigStone.get());
        soundAt(film, 13, wings2.get());
        soundAt(film, 34, wings2.get());
    }
    playAnimWait(film);
    if (pump) pump->enable();
    if (microphone) microphone->enable();
    if (hero) {
        heroToLayer(-96, 78, 1, 115);
        if (eyeDown) eyeDown->enable();
        stepCues(hero, 87, 93);
        hero->playRangeNoEvent(kPlayLoop, 84, 95);
        tweenHero(164, 100, 78, 0, 0, 0, 15);
        heroBack();
        // The film that follows shows him itself, so the hero stays hidden until it ends and then
        // stands at 235, 357, from where he takes a few steps.
        hero->hide(scene.inputEnabled);
    }
    hideLayer(eyeDown);
    // Spoken over the film that starts next, hence without a wait. The flag is cleared further
    // down, after its second use, so this line and the greeting belong to the same first visit.
    if (flag(flagMegophiasGreeting)) sayLineNoWait(nullptr, "096_ROD_01", 0, -1, -1);
    playEnd(rodAndEye, kPlayHide);
    if (hero) {
        hero->setPosition(235, 357, false);
        hero->setDirection(kDirUpRight);
        hero->show(scene.inputEnabled);
        // Nobody waits for this walk: it takes no wait slot.
        hero->walkTo(250, 350, 0, kDirUpRight);
    }
    if (eyeLayer) {
        eyeLayer->enable();
        bindArea(eyeLayer->area, kEventEye);
    }
    if (flag(flagMegophiasGreeting)) {
        flag(flagMegophiasGreeting) = 0;
        megSay("096_MEG_01");
    }
}

// One handler serves both rooms because their event numbers do not overlap: 1 to 6 are the hut's,
// 10 to 13, 20 and 21 the machine room's, and 30 is the ambience of both.
void Loc27::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventWindowW: walkAndComment(176, 339, kDirUpLeft, "095_ROD_01"); return;
    case kEventWindowN: northWindow(); return;
    case kEventWindowE: walkAndComment(455, 345, kDirDownRight, "095_ROD_01"); return;
    case kEventChair: walkAndComment(242, 298, kDirUpLeft, "095_ROD_03"); return;
    case kEventFloor: floor(); return;
    case kEventExitTo93:
        if (walk(310, 354, kDirDown)) changeScene(kIslandScene, kIslandLocation);
        return;
    case kEventExitTo95: leaveMachineRoom(); return;
    case kEventMegophias: talkMegophias(); return;
    case kEventSocket:
        if (!walk(218, 289, kDirUpLeft)) return;
        heroSay("096_ROD_25");
        megSay("096_MEG_25");
        return;
    case kEventInstallations:
        if (walk(226, 280, kDirUpRight)) megSay("096_MEG_23");
        return;
    case kEventEye: eye(); return;
    case kEventHelmet: putOnHelmet(); return;
    case kEventAmbience: ambience(); return;
    default: return;
    }
}

// Reached through the key that start gives the inventory as its use handler; the item is all it
// needs of the call.
void Loc27::useItemHandler(Event&, int item) { useItem(item); }

// North window first (it opens the floor), the floor twice (the passage is
// found), then the window leads down.
void Loc27::northWindow() {
    // With both remark flags at 1, this click gives 095_ROD_01 and opens the floor. Two clicks
    // there give 095_ROD_04 and 095_ROD_05, the second setting flagHutPassage, and the next click
    // here takes him down.
    if (flag(flagHutRemark2) == 1) {
        if (floorArea) floorArea->active = true;
        walkAndComment(312, 293, kDirUpRight, "095_ROD_01");
        flag(flagHutRemark2) = 2;
        return;
    }
    if (!flag(flagHutPassage)) {
        walkAndComment(312, 293, kDirUpRight, "095_ROD_02");
        return;
    }
    if (!walk(312, 293, kDirUpRight)) return;
    // Input stays off through the film and the scene change; start turns it on again in the next
    // room.
    scene.inputEnabled = false;
    if (flag(flagMegophiasGreeting)) heroSay("095_ROD_02");
    playAnimWait(enterSecretFilm.get());
    changeScene(kMachineRoomScene, location);
}

void Loc27::floor() {
    if (flag(flagHutRemark5) == 1) {
        walkAndComment(237, 299, kDirDownRight, "095_ROD_04");
        flag(flagHutRemark5) = 2;
        return;
    }
    walkAndComment(237, 299, kDirDownRight, "095_ROD_05");
    flag(flagHutPassage) = 1;
}

void Loc27::leaveMachineRoom() {
    // Once the helmet is laid down he refuses to leave, so the way on leads through the helmet to
    // the battle.
    if (flag(flagMegophiasHasItem5)) {
        if (!walk(47, 333, kDirLeft)) return;
        turn(kDirDown);
        heroSay("096_ROD_26");
        return;
    }
    if (!flag(flagMegophiasMet)) {
        // The wizard calls him back a second after he set off.
        if (hero) hero->walkToClick(3, 343);
        delay(1000);
        if (hero) {
            // Without a target he gives up the walk to 3, 343; then he can turn, be called and
            // walk back to the place where the talks are held.
            hero->targetX = 0;
            hero->targetY = 0;
            hero->turnTo(kDirUp);
        }
        megSay("096_MEG_26");
        walk(250, 341, kDirUpRight);
        return;
    }
    if (!walk(3, 343, kDirLeft)) return;
    if (hero) hero->hide(scene.inputEnabled);
    changeScene(kHutScene, location);
}

void Loc27::eye() {
    if (!walk(235, 357, kDirUpRight)) return;
    // The film stands in for both the hero and the eye, so both are hidden until it ends.
    if (hero) hero->hide(scene.inputEnabled);
    hideLayer(eyeLayer);
    sayLineNoWait(nullptr, "096_ROD_24", 0, -1, -1);
    playEnd(rodWaves, kPlayHide);
    if (hero) {
        hero->show(scene.inputEnabled);
        // Nobody waits for this walk: it takes no wait slot.
        hero->walkTo(250, 350, 0, kDirUpRight);
    }
    if (eyeLayer) eyeLayer->enable();
    setActive(eyeLayer, true);
    megSay("096_MEG_24");
}

void Loc27::putOnHelmet() {
    if (!walk(160, 307, kDirUpRight)) return;
    playAnimWait(helmetOnFilm.get());
    changeScene(kBattleScene, kBattleLocation);
}

void Loc27::ambience() {
    if (sceneNumber == kMachineRoomScene) {
        // The pump was enabled on entry and has to stay in view, so its film keeps the last frame,
        // while bubble and steam vanish when theirs end. None is waited for, so the timer is armed
        // again at once.
        switch (random(1, 3)) {
        case 1:
            if (bubble) bubble->playRangeNoEvent(kPlayHide, 0, -1);
            break;
        case 2:
            if (pump) pump->playRangeNoEvent(kPlayStay, 0, -1);
            break;
        default:
            if (steam) steam->playRangeNoEvent(kPlayHide, 0, -1);
            break;
        }
    } else {
        playAmbience(seagull.get(), random(25, 50));
    }
    armAmbience(ambienceEvent.get(), 5, 10, kEventAmbience);
}

// In the hut every item is only described: the helmet is given to the
// wizard in the machine room, where he and the floor to lay it on are.
void Loc27::useItem(int item) {
    if (sceneNumber != kMachineRoomScene || item != kHelmetItem) {
        describeItem(item);
        return;
    }
    if (flag(flagMegophiasHasItem5)) return;
    scene.inputEnabled = false;
    // The result is not looked at, so he gives the helmet even if the walk breaks off; item, layer
    // and flag then change together.
    walk(151, 311, kDirRight);
    if (scene.inventory) scene.inventory->remove(kHelmetItem);
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(rodDropsHelm, kPlayHide);
    if (hero) {
        hero->setPosition(160, 307, false);
        hero->setDirection(kDirUpRight);
        hero->show(scene.inputEnabled);
    }
    // The same set-up as in startMachineRoom, needed here because the flag was not yet set when
    // the room was opened.
    if (helmet) {
        helmet->enable();
        bindArea(helmet->area, kEventHelmet);
    }
    // The state is complete before the talk begins, so a talk that breaks off loses nothing. From
    // now on leaveMachineRoom keeps him here.
    flag(flagMegophiasHasItem5) = 1;
    scene.inputEnabled = true;
    megSay("096_MEG_28");
    heroSay("096_ROD_28");
    megSay("096_MEG_29");
}

// The first dialogue in sixteen stages, or, once the banner was seen, the
// second in three; a stage outside them says nothing.
void Loc27::talkMegophias() {
    if (!walk(250, 341, kDirUpRight)) return;
    // A reference into the flags, so setting stage writes the flag itself, while s keeps the value
    // this click found. pair returns no result, so a talk that is broken off still moves the stage
    // on.
    int32_t& stage = flag(flagMegophiasTalkStage);
    const int s = stage;
    if (flag(flagBannerSeen)) {
        switch (s) {
        case 1:
            pair(20);
            stage = 2;
            return;
        case 2:
            pair(21);
            stage = 3;
            return;
        case 3:
            // The stage stays at 3, so further clicks repeat these lines and set the task flag
            // again.
            pair(22);
            sayLineNoWait(nullptr, "096_ROD_23", 0, -1, -1);
            flag(flagMegophiasTask) = 1;
            return;
        default:
            return;
        }
    }
    // Stage s speaks pair s + 1 here: stage 1 gives 02, stage 8 gives 09. Stage 9 speaks two
    // pairs, 10 and 11, which is why the offset is 2 from then on: stage 10 gives 12, stage 15
    // gives 17.
    if (s >= 1 && s <= 8) {
        pair(s + 1);
        stage = s + 1;
    } else if (s == 9) {
        pair(10);
        pair(11);
        stage = 10;
    } else if (s >= 10 && s <= 14) {
        pair(s + 2);
        stage = s + 1;
    } else if (s == 15) {
        pair(17);
        if (hero) hero->hide(scene.inputEnabled);
        hideLayer(eyeLayer);
        playEnd(rodAndEye, kPlayHide);
        if (hero) {
            hero->setPosition(238, 350, false);
            hero->setDirection(kDirUpRight);
            hero->show(scene.inputEnabled);
        }
        if (eyeLayer) eyeLayer->enable();
        setActive(eyeLayer, true);
        // The flag keeps the socket open for later visits; the area is also switched on directly,
        // because in this visit it is already bound.
        flag(flagSocketActive) = 1;
        if (socketArea) socketArea->active = true;
        if (hero) hero->turnTo(kDirUpLeft);
        stage = 16;
    } else if (s == 16) {
        // The last stage does not move on, so its pairs can be heard again. The flag set after
        // them lets him leave the room and opens the way to scene 98 on the beach.
        pair(18);
        pair(19);
        flag(flagMegophiasMet) = 1;
    }
}

// The hero's line and the answer share a number, written with two digits: 2 gives 096_ROD_02 and
// 096_MEG_02. The answer follows even if the first line was broken off.
void Loc27::pair(int n) {
    heroSay(formatKey("096_ROD_%02d", n));
    megSay(formatKey("096_MEG_%02d", n));
}

bool Loc27::megSay(std::string_view key) { return sayLine(microphone, key, kPlayRewind, -1, -1); }

bool Loc27::tweenHero(double x, double y, double zoom, int red, int green, int blue, int steps) {
    if (!hero) return true;
    // beginWait opens the wait slot that the tween is given, and wait then holds until it is
    // answered. A missing hero counts as a finished move.
    hero->tweenTo(x, y, 0, zoom, red, green, blue, steps, beginWait());
    return wait();
}

void Loc27::stepCues(AnimLayer* anim, int leftFrame, int rightFrame) {
    soundAt(anim, leftFrame, stepLeft.get());
    soundAt(anim, rightFrame, stepRight.get());
}

}  // namespace qzt
