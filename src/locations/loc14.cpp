// The healer's hut. Whatever scene is asked for, the hut is scene 90; the
// waking objects exist only on the arrival from the attack film, the bed
// film only while the love scene is still to come.
#include "locations/loc14.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// The constructor writes this number over whatever scene was requested, while the scene the hero
// comes from decides between waking, walking in and a restored state.
constexpr int kHutScene = 90;
constexpr int kFromAttackFilm = 89;
constexpr int kWakingVariant = 1;

constexpr int kSquareScene = 91;
constexpr int kSquareLocation = 12;

// Event numbers of the areas and of the healer.
constexpr int kEventSickBed = 1;
constexpr int kEventDoubleBed = 2;
constexpr int kEventFlowers = 3;
constexpr int kEventExit = 4;
constexpr int kEventTrough = 5;
constexpr int kEventShelves = 6;
constexpr int kEventFireplace = 10;
constexpr int kEventHealer = 11;

constexpr const char* kMusicCynthia = "Loc14_Cynthia";
constexpr const char* kMusicLove = "Loc14_LoveIsBreakingTheNight";
constexpr const char* kFireArea = "S90_KaminArea";

}  // namespace

// The base class receives the requested number first, and sceneNumber is corrected right after.
// The parameter named scene hides the member, hence this->scene throughout the constructor.
Loc14::Loc14(GameContext& context, int scene, int fromScene) : Location(context, 14, scene, fromScene) {
    sceneNumber = kHutScene;
    const bool waking = from == kFromAttackFilm;
    this->scene.load("090", waking ? kWakingVariant : 0);
    getViewObjects();

    // These pointers stay null on any other arrival. Only wakeUp uses them, and start calls it
    // only when from is 89.
    if (waking) {
        wakingFilm = loadOwnedAnim("S90_RodWachtAuf");
        getUp = obj("S90_Rodaufsteh");
        cynSit = obj("S90_Cynsitz");
        rodSitUp = obj("S90_Rodaufsetz");
        rodTalk = obj("S90_RodTalk");
    }
    fire = obj("S90_Kamin");
    cynTalk = obj("S90_CynTalk");
    fireArea = this->scene.getArea(kFireArea);
    // Loaded at volume 0 so that start can loop it silently and then fade it up to 25.
    fireSound = loadSfxVol("Sfx_Fire", 0);

    // Stages 1 and 2 still have the love scene ahead, so its film and sounds are needed. From
    // stage 3 on they stay null, and bed no longer reaches loveScene.
    if (flag(flagBedStage) <= 2) {
        bedFilm = loadOwnedAnim("S90_Bett");
        woosh = loadSfx("Sfx_Woosh");
        hack = loadSfx("Sfx_Work_Hack");
        // The key carries its own extension, which the file search keeps.
        clang = loadSfx("Sfx_ServoMotor_ShortClang.wav");
        if (bedFilm) {
            soundAt(bedFilm.get(), 26, clang);
            soundAt(bedFilm.get(), 43, woosh);
            // The cue is given a bare pointer to a buffer that this object owns, so hack has to be
            // loaded before this call and must outlive the film's playing.
            bedFilm->addCue(
                {.kind = kCueWithParams, .frame = 56, .sound = hack.get(), .action = kCuePlay, .x = 0.1f, .z = 0.2f});
        }
    }

    playMusic(kMusicCynthia);
    setMusicCynthia();
}

Loc14::~Loc14() {
    // The resources released here are the same ones destroyLocal names, so keep both lists alike.
    shutdown();
    release(wakingFilm, bedFilm, woosh, hack, clang, fireSound);
}

void Loc14::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc14::onEvent);
    // Has to come before the enabling below, since it would switch those layers off again.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (fireSound) {
        fireSound->playLoop();
        fireSound->fadeVolume(25, 2000);
    }

    area("S90_Krankenbett", kEventSickBed);
    area("S90_Doppelbett", kEventDoubleBed);
    area("S90_Blumen", kEventFlowers);
    area("S90_Exit", kEventExit);
    area("S90_Trog", kEventTrough);
    area("S90_Regale", kEventShelves);
    area(kFireArea, kEventFireplace);
    // The flag carries the opened fireplace from visit to visit. Within a visit, talk activates
    // the area itself, because this test runs only once.
    if (fireArea && !flag(flagFireplaceOpen)) fireArea->active = false;

    if (fire) fire->start(kPlayLoop);
    setLayerEvent(cynTalk, kEventHealer);

    // Tested before from, so that a restored game shows healer and hero at once and never replays
    // the waking or the walk in.
    if (restored) {
        if (cynTalk) cynTalk->enable();
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kFromAttackFilm) {
        wakeUp();
    } else {
        if (cynTalk) cynTalk->enable();
        if (hero) {
            hero->setPosition(10, 350, false);
            hero->setDirection(kDirRight);
            hero->walkToClick(143, 336);
        }
    }
    // All three branches end here, so the player has control whichever way the hut was entered.
    scene.inputEnabled = true;
}

void Loc14::destroyLocal() { release(wakingFilm, bedFilm, woosh, hack, clang, fireSound); }

void Loc14::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventSickBed: walkAndComment(472, 322, kDirUpRight, "090_ROD_11"); return;
    case kEventDoubleBed: bed(); return;
    case kEventFlowers: flowers(); return;
    case kEventExit: leave(); return;
    case kEventTrough: walkAndComment(508, 341, kDirDownRight, "090_ROD_22"); return;
    case kEventShelves: walkAndComment(150, 323, kDirUpLeft, "090_ROD_18"); return;
    case kEventFireplace: fireplace(); return;
    case kEventHealer: talk(); return;
    default: return;
    }
}

// The hero wakes in her bed, sits up, speaks from the bed and gets up; the
// waits are not looked at.
void Loc14::wakeUp() {
    // Both layers are switched on before the film, so that the figures are already in place when
    // it ends.
    if (cynSit) cynSit->enable();
    if (rodSitUp) rodSitUp->enable();
    playAnimWait(wakingFilm.get());
    playEnd(rodSitUp, kPlayStay);
    if (rodTalk) rodTalk->enable();
    sayLine(rodTalk, "090_ROD_01", kPlayRewind, -1, -1);
    delay(500);
    if (rodTalk) rodTalk->disable();
    if (rodSitUp) rodSitUp->disable();
    // start does not wait, so her movement runs alongside his getting up, which playRange shows
    // from frame 3 to the end.
    if (cynSit) cynSit->start(kPlayStay);
    playRange(getUp, kPlayStay, 3, -1);
    if (getUp) getUp->disable();
    if (hero) {
        // The walking figure takes over beside the bed once the film layer is gone.
        hero->setPosition(459, 295, false);
        hero->setDirection(kDirDownLeft);
    }
    walk(407, 325, kDirUpRight);
    // cynTalk replaces cynSit only now. It is the layer cynSay speaks through and the one that
    // carries the healer's click event.
    if (cynSit) cynSit->disable();
    if (cynTalk) cynTalk->enable();
    cynSay("090_CYN_01");
}

void Loc14::bed() {
    // A walk that is cut short ends the handler before any line or flag, so the click changes
    // nothing. The other handlers follow the same rule.
    if (!walk(362, 277, kDirLeft)) return;
    switch (flag(flagBedStage)) {
    case 1:
        heroSay("090_ROD_12");
        if (hero) hero->turnTo(kDirRight);
        cynSay("090_CYN_12");
        flag(flagBedStage) = 2;
        return;
    case 2:
        // Both conditions are needed, because the talk stage alone is ambiguous: the first chain
        // passes through 2 as well. Example: the fire is lit at stage 5, fireplace sets the stage
        // to 1, one talk makes it 2, and the next click on the bed starts the love scene.
        if (flag(flagFireLit) && flag(flagCynthiaTalkStage) == 2) {
            loveScene();
            return;
        }
        heroSay("090_ROD_13");
        if (hero) hero->turnTo(kDirRight);
        cynSay("090_CYN_13");
        return;
    default:
        turn(kDirDown);
        heroSay("090_ROD_16");
        return;
    }
}

// The bed film with its own music; "Loc14_Cynthia" comes back after it.
void Loc14::loveScene() {
    scene.inputEnabled = false;
    turn(kDirRight);
    heroSay("090_ROD_14");
    cynSay("090_CYN_14");
    turn(kDirLeft);
    // If no stream comes back, only the fade and the reverb are skipped; the film still runs.
    if (AudioStream* love = playMusic(kMusicLove)) {
        love->fadeIn(100, 1000);
        roomReverb(love, kReverbAuditorium);
    }
    playAnimWait(bedFilm.get());
    if (AudioStream* cynthia = playMusic(kMusicCynthia)) cynthia->fadeIn(80, 2000);
    setMusicCynthia();
    turn(kDirRight);
    heroSay("090_ROD_15");
    cynSay("090_CYN_15");
    // Written after the film, so that bed answers with its closing remark from now on and the next
    // visit loads no bed film.
    flag(flagBedStage) = 3;
    scene.inputEnabled = true;
}

// The first chain opens the fireplace at its fourth stage; once the fire is
// lit the second chain takes over.
void Loc14::talk() {
    if (!walk(382, 278, kDirRight)) return;
    // A reference to the stored flag, so assignments below change the saved story directly. Both
    // chains count in this one flag, and flagFireLit tells which chain it belongs to.
    int32_t& stage = flag(flagCynthiaTalkStage);
    if (flag(flagFireLit)) {
        if (stage == 1) {
            heroSay("090_ROD_09");
            cynSay("090_CYN_09");
            stage = 2;
        } else {
            heroSay("090_ROD_10");
            cynSay("090_CYN_10");
        }
        return;
    }
    switch (stage) {
    case 1:
        // In the first chain the stage moves on before the lines are spoken.
        stage = 2;
        heroSay("090_ROD_02");
        cynSay("090_CYN_02");
        return;
    case 2:
        stage = 3;
        heroSay("090_ROD_03");
        cynSay("090_CYN_03");
        return;
    case 3:
        stage = 4;
        scene.inputEnabled = false;
        heroSay("090_ROD_04");
        cynSay("090_CYN_04");
        turn(kDirDown);
        delay(700);
        turn(kDirRight);
        scene.inputEnabled = true;
        return;
    case 4:
        stage = 5;
        scene.inputEnabled = false;
        heroSay("090_ROD_05");
        cynSay("090_CYN_05");
        heroSay("090_ROD_06");
        walk(382, 355, kDirDown);
        heroSay("090_ROD_07");
        turn(kDirUpRight);
        // The flag serves later visits, where start reads it; the line below opens the area for
        // the present one.
        flag(flagFireplaceOpen) = 1;
        if (fireArea) fireArea->active = true;
        scene.inputEnabled = true;
        return;
    // The first chain rests here and repeats this pair until the fire is lit.
    case 5:
        heroSay("090_ROD_08");
        cynSay("090_CYN_08");
        return;
    default:
        return;
    }
}

void Loc14::fireplace() {
    if (!walk(362, 295, kDirUp)) return;
    turn(kDirUpRight);
    // Without the talk about the flowers the fire stays unlit, and the click can be repeated.
    if (!flag(flagFlowers90)) {
        heroSay("090_ROD_19");
        cynSay("090_CYN_19");
        return;
    }
    heroSay("090_ROD_20");
    cynSay("090_CYN_20");
    flag(flagFireLit) = 1;
    // Restarts the counter for the second chain, for example from 5 to 1. A later click finds 1 or
    // 2 and leaves it alone, so progress in that chain is not lost.
    if (flag(flagCynthiaTalkStage) > 2) flag(flagCynthiaTalkStage) = 1;
}

void Loc14::flowers() {
    if (!walk(384, 271, kDirUpRight)) return;
    heroSay("090_ROD_17");
    if (hero) hero->turnTo(kDirDownRight);
    cynSay("090_CYN_17");
    // This is what fireplace asks for before it lights the fire.
    flag(flagFlowers90) = 1;
}

// Her parting line runs on while he walks out; the switch stops it.
void Loc14::leave() {
    if (!walk(347, 299, kDirUpRight)) return;
    heroSay("090_ROD_21");
    sayLineNoWait(cynTalk, "090_CYN_21", kPlayRewind, -1, -1);
    // The scene changes only if he reaches the door; a walk cut short leaves him in the hut, free
    // to try again.
    if (walk(0, 350, kDirLeft)) changeScene(kSquareScene, kSquareLocation);
}

bool Loc14::cynSay(std::string_view key) { return sayLine(cynTalk, key, kPlayRewind, -1, -1); }

// Needed after each start of the healer's music, in the constructor and again after the love
// scene.
void Loc14::setMusicCynthia() { musicReverb(kReverbLivingRoom); }

}  // namespace qzt
