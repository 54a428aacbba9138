// The hero's home: the glider comes home and leaves, the stairs up to the
// office and down to the lift, the lift between the canal and the street,
// the canal character who lives under the house until the troot drives him
// away, and the glider's flight map.
#include "locations/loc01.h"

#include "engine/actor.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <optional>

namespace qzt {

namespace {

constexpr int kHome = 7;
// This number is used for scene changes only: scene 7 loads "7a" and scene 1007 loads "7b".
constexpr int kLowerFloor = 1007;
constexpr int kFlightMap = 8;
constexpr int kStreet = 9;
constexpr int kCanal = 46;

// These are values of `from`, the scene the hero arrives out of. The same numbers serve as
// targets: stairsHomeUp() leads to 6, canalDive() to 47 and the street door to 10.
constexpr int kOriginOffice = 6;
constexpr int kOriginSewer = 47;
constexpr int kOriginSecondOffice = 10;

constexpr int kItemSack = 7;
constexpr int kItemTroot = 13;
constexpr int kItemRing = 14;

// Scene 7.
constexpr int kEvDoor = 1;
constexpr int kEvStairs = 2;
constexpr int kEvStairsToo = 3;
constexpr int kEvPlant = 4;
constexpr int kEvSign = 5;
constexpr int kEvGlider = 6;
// Scene 1007.
constexpr int kEvLiftDown = 10;
constexpr int kEvPlant2 = 11;
constexpr int kEvStairs2 = 12;
constexpr int kEvLiftUp = 13;
constexpr int kEvSign2 = 14;
// Scene 9.
constexpr int kEvStreetLift = 20;
constexpr int kEvStreetPlant = 21;
constexpr int kEvSignLeft = 22;
constexpr int kEvSignRight = 23;
constexpr int kEvStreetDoor = 24;
constexpr int kEvBell = 25;
constexpr int kEvBroom = 26;
// Scene 8.
constexpr int kEvMapOffice = 30;
constexpr int kEvMapMonastery = 31;
constexpr int kEvMapPub = 32;
constexpr int kEvMapOut = 33;
// Scene 46.
constexpr int kEvCorridor = 40;
constexpr int kEvCanal = 41;
constexpr int kEvCanalLift = 42;
constexpr int kEvCanalSign = 43;
constexpr int kEvCanalSign2 = 44;
constexpr int kEvKanalTalk = 45;

// No area sends this event. start() attaches it to the troot in the inventory, and useTroot()
// detaches it again.
constexpr int kEvTroot = 101;
constexpr int kEvAmbience = 200;

// Bits for scene.load(), which is told through them which optional parts of the picture are
// wanted. They are or-ed together, so the canal character, sack and troot at once give 1 | 2 | 4 =
// 7.
constexpr unsigned kMaskKanal = 1, kMaskSack = 2, kMaskTroot = 4;

constexpr BobLeg kGliderUp{.y = 63, .steps = 3};
constexpr BobLeg kGliderDown{.y = 65, .steps = 4};

// The canal character's talk once the sack lies at home, by stage.
struct KanalStep {
    // The value of flagKanalTalkStage at which this exchange is spoken; talkKanal() raises the
    // flag by one afterwards.
    int stage;
    const char* hero;
    const char* kanal;
};
// A single exchange: after it the stage is 2, which matches no entry here, so talkKanal() falls
// back to "046_ROD_02" until the sack is dropped.
constexpr KanalStep kKanalBeforeSack[] = {{1, "046_ROD_01", "046_KAN_01"}};
constexpr KanalStep kKanalAfterSack[] = {{1, "046_ROD_03", "046_KAN_02"},
                                         {2, "046_ROD_04", "046_KAN_03"},
                                         {3, "046_ROD_05", "046_KAN_04"},
                                         {4, "046_ROD_06", "046_KAN_05"}};
// Answering at this stage of the second chain also sets flagKanalRequest, so moving the entries of
// kKanalAfterSack means moving this number too.
constexpr int kKanalRequestStage = 3;

// Indexed with random(1, 3) - 1, as is kCanalLines below. A different number of lines needs the
// upper bound in signComment() or canalLine() changed with it.
constexpr const char* kSignLines[] = {"007_ROD_02", "007_ROD_03", "007_ROD_04"};
constexpr const char* kCanalLines[] = {"046_KAN_06", "046_KAN_07", "046_KAN_08"};

}  // namespace

// Loads what the asked scene needs and leaves all visible action to start(). The optional layers
// and several animations depend on flagKanalAtHome and the inventory as they are at this moment,
// so later code must cope with those that were not loaded.
Loc01::Loc01(GameContext& context, int askedScene, int fromScene) : Location(context, 1, askedScene, fromScene) {
    registerKey(kKeyLoc01BobGlider, &Loc01::bobGliderHandler);
    getViewObjects();
    switch (sceneNumber) {
    case kFlightMap:
        scene.load("8", 0xffff);
        getViewObjects();
        if (hero) hero->hide(scene.inputEnabled);
        flyFarCam = loadOwnedAnim("FlyGanzWegCam");
        sfxGlider = loadSfxVol("Sfx_Glider_PassingBy", 70);
        break;
    case kStreet:
        scene.load("9", 0xffff);
        getViewObjects();
        leverPressTop = obj("PressLeverObenLayer");
        lever = scene.getObject("HebelOben");
        sfxClick = loadSfxVol("Sfx_ClickelDiClack", 70);
        break;
    case kCanal:
        // Out of the sewer the canal character is gone, before anything is shown.
        if (from == kOriginSewer) flag(flagKanalAtHome) = 0;
        // The flag has to be settled before this load, because the mask, the background and the
        // choice of animations below all follow from it.
        scene.load("46", flag(flagKanalAtHome) ? kMaskKanal : 0);
        getViewObjects();
        if (flag(flagKanalAtHome)) {
            kanalTalk = obj("KanalTalk");
        } else {
            // With the canal character gone, the scene gets another background. The two cameras
            // for climbing out and diving in are loaded on this branch alone, since the canal can
            // only be entered or left when he is away.
            scene.createBackground(scene.paths ? scene.paths->findFile("back46_ok", "BMP") : std::nullopt);
            kanalOutCam = loadOwnedAnim("KanalRausCam");
            kanalInCam = loadOwnedAnim("KanalReinCam");
        }
        sfxClothes = loadSfxVol("Sfx_Clothes_Scratched", 70);
        break;
    case kLowerFloor:
        scene.load("7b", 0xffff);
        getViewObjects();
        loadLiftAnims();
        leverPressMiddle = obj("PressLeverMitteLayer");
        lever = scene.getObject("Hebel");
        sfxClick = loadSfxVol("Sfx_ClickelDiClack", 70);
        sfxLift = loadSfxVol("Sfx_Lift", 70);
        break;
    default: {
        // Any number not handled above becomes the home scene. Overwriting sceneNumber matters
        // because start() and onEvent() choose by it later.
        sceneNumber = kHome;
        const bool kanalHome = flag(flagKanalAtHome) != 0;
        unsigned mask = kanalHome ? kMaskKanal : 0;
        // The sack counts whether or not the canal character is home, but the troot only together
        // with him. With both items the mask is 7 while he is there and 2 once he has gone.
        if (const InventoryBar* bar = scene.inventory.get()) {
            if (bar->has(kItemSack)) mask |= kMaskSack;
            if (kanalHome && bar->has(kItemTroot)) mask |= kMaskTroot;
        }
        scene.load("7a", mask);
        getViewObjects();
        loadCamAnims();
        gliderLayer = scene.getObject("GliderLayer");
        sackLayer = scene.getObject("SackLayer");
        // These layers are asked for under the same bits that were given to scene.load(), so a
        // request here and its mask bit must change together.
        if (mask & kMaskKanal) kanalLowTalk = obj("KanalLowTalk");
        if (mask & kMaskSack) sackAnim = obj("SackAnimLayer");
        if (mask & kMaskTroot) {
            trootAnim = obj("TrootLayer");
            kanalLowRun = obj("KanalLowRun");
        }
        kanalGoneLayer = scene.getObject("KanalWegLayer");
        sfxBubble = loadSfx("Sfx_Bubble");
        sfxSignalHorn = loadSfx("Sfx_SignalHorn_Modern");
        sfxMoneyBag = loadSfxVol("Sfx_MoneyBag", 70);
        sfxWoosh = loadSfxVol("Sfx_Woosh", 70);
        sfxTock = loadSfxVol("Sfx_Tock", 50);
        stepLeft = loadSfxVol("Gen_StepLeft", 75);
        stepRight = loadSfxVol("Gen_StepRight", 75);
        sfxGlider = loadSfxVol("Sfx_Glider_PassingBy", 70);
        break;
    }
    }
    sfxBird = loadSfx("Sfx_Bird");
    sfxBird3 = loadSfx("Sfx_Bird3");
    sfxGliderFar = loadSfx("Sfx_Glider_PassingBy3");
    sfxWind = loadSfx("Sfx_Wind2");
    sfxHack = loadSfxVol("Sfx_Work_Hack2", 70);
    ambienceTimer = std::make_unique<Event>();
    music = playMusic("Loc01_Ruverevedo");
    musicReverb(kReverbCity);
}

// While this destructor runs the object is still a Loc01 with its members alive, so virtual calls
// made from shutdown() reach this class's overrides. From the base destructor they no longer
// would.
Loc01::~Loc01() { shutdown(); }

// Brings the scene to life after construction. Everything is switched off first, then the
// background, the hero and the scene's own layers are switched on, and the matching start function
// plays the entrance. Input and the ambience timer come last, so they are not set up here when an
// entrance reports that it was cut short.
void Loc01::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc01::onEvent);
    // The troot gets its own event only where onEvent() has a special reaction to it: at home
    // while the canal character lives there, and at the canal.
    if (InventoryBar* bar = scene.inventory.get())
        if ((sceneNumber == kHome && flag(flagKanalAtHome)) || sceneNumber == kCanal)
            bar->setItemEvent(kItemTroot, kEvTroot);
    // This must come before the start functions, which enable their layers one by one; run later,
    // it would switch those off again.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (hero) hero->show(scene.inputEnabled);
    switch (sceneNumber) {
    case kHome:
        if (!startHouse()) return;
        break;
    case kLowerFloor:
        startLowerFloor();
        break;
    case kStreet:
        startStreet();
        break;
    case kCanal:
        if (!startCanal()) return;
        break;
    case kFlightMap:
        startFlightMap();
        break;
    default:
        break;
    }
    scene.inputEnabled = true;
    armAmbience(ambienceTimer.get(), 5, 15, kEvAmbience);
}

// Releases the animations and sounds this location loaded for itself. Layers fetched with obj() or
// scene.getObject() are left out of both lists, so a new member belongs here only if it is held as
// an owned object.
void Loc01::destroyLocal() {
    release(flyAwayCam, returnHomeCam, stairHomeDownCam, stairHomeUpCam, stairLiftUpCam, stairLiftDownCam,
            liftMiddleUp, liftMiddleDown, liftUpMiddle, liftDownMiddle, flyFarCam, kanalOutCam, kanalInCam);
    release(ambienceTimer, sfxBubble, sfxSignalHorn, sfxMoneyBag, sfxWoosh, sfxTock, stepLeft, stepRight, sfxGlider,
            sfxClick, sfxLift, sfxClothes, sfxBird, sfxBird3, sfxGliderFar, sfxWind, sfxHack);
}

// Returns false only when the stair camera from the office is cut short, which makes start() stop
// as well. The other entrances swallow their aborts, and start() then still turns input on.
bool Loc01::startHouse() {
    area("007a_Tuer", kEvDoor);
    area("007a_Treppe", kEvStairs);
    area("007a_Pflanze", kEvPlant);
    area("007a_Schild", kEvSign);
    area("GliderLayer", kEvGlider);
    if (gliderLayer) gliderLayer->enable();
    // Starts the first leg of the bobbing before any entrance plays. Further legs come in through
    // bobGliderHandler(), registered in the constructor under the key that bobGlider() passes on.
    bobGlider();
    if (!flag(flagKanalAtHome) && kanalGoneLayer) kanalGoneLayer->enable();
    // With `restored` set the areas and layers are ready but no entrance plays, so the hero is
    // neither placed nor walked. The other start functions keep the same rule.
    if (restored) return true;
    if (from == kOriginOffice) {
        // Each range ends where a foot comes down: frames 0 to 4, then the right step, frames 5 to
        // 10, then the left, and so on. The last one runs to the end, makes no sound and hides the
        // camera layer.
        static constexpr CamRange kDown[] = {{0, 4, kPlayStay, Foot::Right},
                                             {5, 10, kPlayStay, Foot::Left},
                                             {11, 16, kPlayStay, Foot::Right},
                                             {17, 22, kPlayStay, Foot::Left},
                                             {23, -1, kPlayHide, Foot::None}};
        place(103, 139, kDirLeft);
        if (!playCamera(stairHomeDownCam.get(), kDown)) return false;
        // Coming from the office with the sack starts the drop at once. The constructor saw the
        // same inventory, so the sack's layers were requested for this case. dropSack() does its
        // own walk to the same spot.
        if (scene.inventory && scene.inventory->has(kItemSack)) dropSack();
        else walkOn(123, 156);
    } else if (from == kStreet || from == kCanal || from == kLowerFloor) {
        stairsFromLift();
    } else {
        arriveByGlider();
    }
    return true;
}

void Loc01::startLowerFloor() {
    // Two areas, the lower storey and the lift's way down, send the same event, so a click on
    // either rides to the canal.
    area("007b_UntererStock", kEvLiftDown);
    area("007b_LiftRunter", kEvLiftDown);
    area("007b_Pflanze", kEvPlant2);
    area("007b_Treppe", kEvStairs2);
    area("007b_Lift", kEvLiftUp);
    area("007b_Schild", kEvSign2);
    if (lever) lever->enable();
    if (restored) return;
    // The walk follows the ride whatever its wait came to.
    if (from == kCanal) {
        // Both rides end with the hero at the lift, so he is placed there before the animation
        // starts and only has to walk away afterwards.
        place(353, 165, kDirDownLeft);
        play(sfxClick);
        play(sfxLift);
        playAnimWait(liftDownMiddle.get());
    } else if (from == kStreet) {
        place(353, 165, kDirDownLeft);
        play(sfxLift);
        playAnimWait(liftUpMiddle.get());
    } else {
        // Everyone who did not come by lift, such as the hero from the home stairs, starts here
        // and takes the same short walk.
        place(292, 204, kDirUpRight);
    }
    walkOn(308, 198);
}

void Loc01::startStreet() {
    area("009_Lift", kEvStreetLift);
    area("009_Pflanze", kEvStreetPlant);
    area("009_SchildLinks", kEvSignLeft);
    area("009_SchildRechts", kEvSignRight);
    area("009_Tuer", kEvStreetDoor);
    area("009_Klingel", kEvBell);
    area("009_Besen", kEvBroom);
    if (lever) lever->enable();
    if (restored) return;
    // Out of the door the hero starts at 534, 273, the spot he walks to for entering it. From
    // anywhere else he starts at 152, 241, where streetLever() makes him stand.
    if (from == kOriginSecondOffice) {
        place(534, 273, kDirLeft);
        walkOn(469, 277);
    } else {
        place(152, 241, kDirDown);
        walkOn(161, 271);
    }
}

bool Loc01::startCanal() {
    area("046_Gang", kEvCorridor);
    area("046_Kanal", kEvCanal);
    area("046_Lift", kEvCanalLift);
    area("046_Schild", kEvCanalSign);
    area("046_Schild2", kEvCanalSign2);
    if (flag(flagKanalAtHome)) {
        // The canal character blocks the corridor.
        if (kanalTalk) kanalTalk->enable();
        area("KanalTalk", kEvKanalTalk);
        // The corridor area is set up like the others and then turned off, leaving the canal
        // character himself as the thing to click.
        areaActive("046_Gang", false);
    }
    if (restored) return true;
    if (from == kOriginSewer) {
        place(209, 260, kDirDownRight);
        if (kanalOutCam) scene.setModal(kanalOutCam.get());
        // The playback is split after frame 25 so that the clothes sound falls between two frames.
        // A cut in either half returns false, and start() then leaves without turning input on.
        if (!playWait(kanalOutCam.get(), kPlayStay, 0, 25)) return false;
        play(sfxClothes);
        if (!playWait(kanalOutCam.get(), kPlayHide, 26, -1)) return false;
        walkOn(264, 284);
    } else {
        place(418, 137, kDirDownLeft);
        walkOn(396, 180);
        // Brings the canal character from frame 0 to 5, where his talking range 5 to 9 begins. It
        // is not waited for; canalLift() plays the same frames from 5 back to 0.
        if (flag(flagKanalAtHome) && kanalTalk) kanalTalk->playRangeNoEvent(kPlayStay, 0, 5);
    }
    return true;
}

void Loc01::startFlightMap() {
    // start() has just shown the hero for all scenes, so the map has to hide him again.
    if (hero) hero->hide(scene.inputEnabled);
    scene.inputEnabled = true;
    area("008_Office", kEvMapOffice);
    area("008_Kloster", kEvMapMonastery);
    area("008_Kneipe", kEvMapPub);
    area("008_Raus", kEvMapOut);
    // The map is only for a flight from home; anyone else lands home at once.
    if (from == kHome) {
        // The cast gives null for a background that is not an animation, and nothing is looped
        // then. stopBackground() makes the same test.
        if (auto* back = dynamic_cast<AnimLayer*>(scene.background)) back->start(kPlayLoop);
    } else {
        changeScene(kHome, 1);
    }
}

// One switch serves all scenes of the location, which works because each event number is used for
// one scene only. Where an action needs the hero at a spot, walk() comes first, and a false result
// drops the action.
void Loc01::onEvent(Event& event, int) {
    switch (event.type) {
    case kEvDoor:
        stairsHomeUp();
        return;
    case kEvStairs:
    case kEvStairsToo:
        stairsToLift();
        return;
    case kEvPlant:
        plantRemark();
        return;
    case kEvSign:
        if (walk(445, 191, kDirDownRight)) signComment();
        return;
    case kEvGlider:
        flyAway();
        return;
    case kEvLiftDown:
    case kEvLiftUp:
        liftRide(event.type);
        return;
    case kEvPlant2:
        if (walk(386, 227, kDirRight)) heroLine("007_ROD_05");
        return;
    case kEvStairs2:
        if (walk(298, 199, kDirDownLeft)) changeScene(kHome, 1);
        return;
    case kEvSign2:
        if (walk(287, 195, kDirUpLeft)) signComment();
        return;
    case kEvStreetLift:
        streetLever();
        return;
    case kEvStreetPlant:
        if (walk(276, 263, kDirUpRight)) heroLine("009_ROD_03");
        return;
    case kEvSignLeft:
        if (walk(391, 267, kDirUpRight)) heroLine("009_ROD_01");
        return;
    case kEvSignRight:
        if (walk(518, 283, kDirRight)) heroLine("009_ROD_02");
        return;
    case kEvStreetDoor:
        if (walk(534, 273, kDirUp)) changeScene(10, 5);
        return;
    case kEvBell:
        walkAndComment(518, 283, kDirUp, "009_ROD_05");
        return;
    case kEvBroom:
        walkAndComment(564, 273, kDirRight, "009_ROD_04");
        return;
    case kEvMapOffice:
        changeScene(kHome, 1);
        return;
    case kEvMapMonastery:
        // With the ring in the inventory a remark takes the place of the flight. No actor is
        // passed for it, since the hero is hidden on the map.
        if (scene.inventory && scene.inventory->has(kItemRing)) sayLineNoWait(nullptr, "008_ROD_01", kPlayRewind, -1, -1);
        else flight(26, 6);
        return;
    case kEvMapPub:
        flight(12, 3);
        return;
    case kEvMapOut:
        flight(113, 31);
        return;
    case kEvCorridor:
        if (walk(184, 160, kDirDown)) heroLine("046_ROD_08");
        return;
    case kEvCanal:
        // The walk is the same in both cases; the flag is read after it. The dive is open only
        // once the canal character has gone, which is also when its camera is loaded.
        if (!walk(212, 256, kDirUpLeft)) return;
        if (flag(flagKanalAtHome)) canalLine();
        else canalDive();
        return;
    case kEvCanalLift:
        canalLift();
        return;
    case kEvCanalSign:
        if (walk(416, 279, kDirRight)) signComment();
        return;
    case kEvCanalSign2:
        if (walk(394, 339, kDirRight)) signComment();
        return;
    case kEvKanalTalk:
        if (flag(flagKanalAtHome)) talkKanal();
        return;
    case kEvTroot:
        // The canal has to be tested first, because it gives a plain remark whether or not the
        // canal character is there. Only at home with him present is the troot really used.
        if (sceneNumber == kCanal) heroLine("046_ROD_09");
        else if (sceneNumber == kHome && flag(flagKanalAtHome)) useTroot();
        else describeItem(kItemTroot);
        return;
    case kEvAmbience:
        ambience();
        return;
    default:
        return;
    }
}

void Loc01::bobGliderHandler(Event&, int) { bobGlider(); }

// ---------------------------------------------------------------------------
// Scene 7

void Loc01::arriveByGlider() {
    // Its waits are not looked at: an aborted arrival still places the hero
    // and, from the office or the introduction, still goes up the stairs.
    scene.inputEnabled = false;
    place(188, 170, kDirDown);
    // Arriving lowers the sound's rate from 100 to 25 over two seconds; flyAway() and flight()
    // raise it from 25 to 100 in one.
    gliderSound(100, 25, 2000);
    if (returnHomeCam) {
        scene.setModal(returnHomeCam.get());
        // From the map or the introduction the camera plays from frame 0; from elsewhere it starts
        // at frame 15 and shows only the later part of the landing.
        const bool whole = from == kFlightMap || from == kOriginIntroEnd;
        playWait(returnHomeCam.get(), kPlayHide, whole ? 0 : 15, -1);
    }
    // Here home is only a stop on the way: the hero speaks and goes straight up to the office, so
    // the scene changes again instead of the usual walk away from the glider.
    if (from == 4 || from == kOriginIntroEnd) {
        faceAndSay("005_ROD_01");
        stairsHomeUp();
    } else {
        walkOn(315, 157);
    }
}

void Loc01::stairsFromLift() {
    static constexpr CamRange kUp[] = {{0, 5, kPlayStay, Foot::Right},
                                       {6, 9, kPlayStay, Foot::Left},
                                       {10, 15, kPlayStay, Foot::Right},
                                       {16, 21, kPlayStay, Foot::Right},
                                       {22, -1, kPlayHide, Foot::Right}};
    place(472, 183, kDirDownLeft);
    // Nothing in this method turns input back on. start() does so after startHouse() returns, even
    // when the camera was cut short.
    scene.inputEnabled = false;
    if (!playCamera(stairLiftUpCam.get(), kUp)) return;
    walkOn(392, 174);
}

void Loc01::stairsHomeUp() {
    // The last range stays visible instead of hiding, so the final frame stands until the scene
    // change that follows. stairsToLift() does the same.
    static constexpr CamRange kUp[] = {{0, 6, kPlayStay, Foot::Left},
                                       {7, 11, kPlayStay, Foot::Right},
                                       {12, 18, kPlayStay, Foot::Left},
                                       {19, 24, kPlayStay, Foot::Right},
                                       {25, -1, kPlayStay, Foot::Left}};
    if (!walk(104, 142, kDirRight)) return;
    scene.inputEnabled = false;
    if (!playCamera(stairHomeUpCam.get(), kUp)) return;
    changeScene(6, 4);
}

void Loc01::stairsToLift() {
    static constexpr CamRange kDown[] = {{0, 5, kPlayStay, Foot::Left},
                                         {6, 12, kPlayStay, Foot::Right},
                                         {13, 17, kPlayStay, Foot::Left},
                                         {18, 24, kPlayStay, Foot::Right},
                                         {25, -1, kPlayStay, Foot::Left}};
    if (!walk(471, 183, kDirUpRight)) return;
    scene.inputEnabled = false;
    if (!playCamera(stairLiftDownCam.get(), kDown)) return;
    changeScene(kLowerFloor, 1);
}

void Loc01::flyAway() {
    if (!walk(188, 170, kDirDown)) return;
    scene.inputEnabled = false;
    if (flyAwayCam) scene.setModal(flyAwayCam.get());
    if (!playWait(flyAwayCam.get(), kPlayStay, 0, 34)) return;
    // Placed between frames 34 and 35 so that the glider is heard as it sets off; the second half
    // of the camera plays while the rate climbs.
    gliderSound(25, 100, 1000);
    if (!playWait(flyAwayCam.get(), kPlayStay, 35, -1)) return;
    changeScene(kFlightMap, 1);
}

// The hero is hidden while sackAnim plays in his place, and the playback is cut at frames 33, 50
// and 70 to fit in the sounds and the falling sack.
void Loc01::dropSack() {
    scene.inputEnabled = false;
    if (!walk(123, 156, kDirDownRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    if (!playWait(sackAnim, kPlayStay, 0, 33)) return;
    play(sfxMoneyBag);
    if (!playWait(sackAnim, kPlayStay, 34, 50)) return;
    play(sfxMoneyBag);
    if (!playWait(sackAnim, kPlayStay, 51, 70)) return;
    if (sackLayer) sackLayer->enable();
    // Puts the talk back to its first stage. Had the hero already spoken with the canal character,
    // the stage would be 2 and the chain after the sack would start with its second exchange.
    flag(flagKanalTalkStage) = 1;
    // startHouse() asks the inventory whether to play this scene, so removing the sack is what
    // keeps it from playing again on the next way down.
    if (scene.inventory) scene.inventory->remove(kItemSack);
    // The sack layer falls while the rest of sackAnim plays. The wait is on the animation, and the
    // layer is switched off when that has ended.
    if (sackLayer) sackLayer->tweenTo(251, 360, 0, 0, 0, 0, 0, 12, 0);
    if (!playWait(sackAnim, kPlayHide, 71, -1)) return;
    if (sackLayer) sackLayer->disable();
    play(sfxBubble);
    if (hero) hero->show(scene.inputEnabled);
    scene.inputEnabled = true;
    // Makes talkKanal() use the longer chain from now on.
    flag(flagSackDropped) = 1;
    heroLine("007_ROD_01");
}

// Reached only at home while flagKanalAtHome is set. The animation stands in for the hero, then
// the canal character's talking layer is exchanged for the running one, and the state changes only
// after he has run off.
void Loc01::useTroot() {
    scene.inputEnabled = false;
    if (!walk(123, 156, kDirDownRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    if (!playWait(trootAnim, kPlayStay, 0, 54)) return;
    play(sfxSignalHorn);
    if (!playWait(trootAnim, kPlayStay, 55, 68)) return;
    if (kanalLowTalk) kanalLowTalk->playRangeNoEvent(kPlayStay, 0, 5);
    // Plays beside the canal character's own frames 0 to 5, without a wait; the spoken line that
    // follows is what holds up the sequence.
    if (trootAnim) trootAnim->playRangeNoEvent(kPlayStay, 69, 80);
    if (!sayLine(kanalLowTalk, "007_KAN_01", kPlayStay, 5, 9)) return;
    if (trootAnim) trootAnim->disable();
    if (hero) hero->show(scene.inputEnabled);
    if (kanalLowTalk) kanalLowTalk->disable();
    if (!playWait(kanalLowRun, kPlayStay, 0, 15)) return;
    play(sfxWoosh);
    if (!playWait(kanalLowRun, kPlayHide, 16, -1)) return;
    play(sfxTock);
    if (kanalGoneLayer) kanalGoneLayer->enable();
    flag(flagKanalAtHome) = 0;
    // Detaches the troot's special event, as there is nobody left to drive away. The item itself
    // stays in the inventory.
    if (scene.inventory) scene.inventory->setItemEvent(kItemTroot, 0);
    // This has to follow the clearing of the flag: the cameras loaded so far are the "_mk" ones,
    // and the new value picks the "_ok" set for the next stair or flight.
    loadCamAnims();
    scene.inputEnabled = true;
}

void Loc01::plantRemark() {
    if (!walk(315, 140, kDirUpLeft)) return;
    sayLine(nullptr, "007_ROD_05", 0, -1, -1);
}

void Loc01::signComment() { heroLine(kSignLines[random(1, 3) - 1]); }

// ---------------------------------------------------------------------------
// Scene 1007

void Loc01::liftRide(int event) {
    // The click comes after frame 19 of this lever's animation, against frame 6 for the one in the
    // street. The press layer is hidden at the end because the ride is shown next in the same
    // scene.
    if (!pressLever(340, 182, kDirUpRight, leverPressMiddle, 19, kPlayHide)) return;
    play(sfxLift);
    // The ride leads on whatever its wait came to.
    if (event == kEvLiftDown) {
        playAnimWait(liftMiddleDown.get());
        changeScene(kCanal, 1);
    } else {
        playAnimWait(liftMiddleUp.get());
        changeScene(kStreet, 1);
    }
}

// The hero walks to the lever and, hidden, pulls it: the press up to
// `click`, the click, then the rest; input is off until the press is done
// and stays off when a wait is cut short.
bool Loc01::pressLever(int x, int y, int dir, AnimLayer* press, int click, unsigned endMode) {
    if (!walk(x, y, dir)) return false;
    scene.inputEnabled = false;
    // The resting lever makes way for the animated one. It is not enabled again here, since both
    // callers go on to change the scene.
    if (lever) lever->disable();
    if (hero) hero->hide(scene.inputEnabled);
    if (!playWait(press, kPlayStay, 0, click)) return false;
    play(sfxClick);
    if (!playWait(press, endMode, click + 1, -1)) return false;
    scene.inputEnabled = true;
    return true;
}

// ---------------------------------------------------------------------------
// Scene 9

void Loc01::streetLever() {
    if (!pressLever(152, 241, kDirDown, leverPressTop, 6, kPlayStay)) return;
    changeScene(kLowerFloor, 1);
}

// ---------------------------------------------------------------------------
// Scene 46

void Loc01::canalDive() {
    scene.inputEnabled = false;
    if (kanalInCam) scene.setModal(kanalInCam.get());
    if (!playWait(kanalInCam.get(), kPlayStay, 0, 8)) return;
    play(sfxClothes);
    if (!playWait(kanalInCam.get(), kPlayStay, 9, -1)) return;
    changeScene(47, 7);
}

void Loc01::canalLift() {
    if (!walk(418, 137, kDirDownLeft)) return;
    scene.inputEnabled = false;
    // The canal character goes from frame 5 back to 0 before the scene changes, undoing his
    // entrance in startCanal().
    if (flag(flagKanalAtHome) && !playWait(kanalTalk, kPlayStay, 5, 0)) return;
    scene.inputEnabled = true;
    changeScene(kLowerFloor, 1);
}

void Loc01::canalLine() { sayLineNoWait(kanalTalk, kCanalLines[random(1, 3) - 1], kPlayRewind, 5, 9); }

void Loc01::talkKanal() {
    // Finds the exchange for the current stage, speaks it and moves the stage on. After the sack,
    // stages 1 to 4 each have an entry; the fourth talk leaves 5, which matches none, so later
    // clicks get "046_ROD_07".
    if (!walk(176, 256, kDirUpLeft)) return;
    const bool sackHome = flag(flagSackDropped) != 0;
    const int stage = flag(flagKanalTalkStage);
    const std::span<const KanalStep> chain = sackHome ? std::span<const KanalStep>(kKanalAfterSack)
                                                      : std::span<const KanalStep>(kKanalBeforeSack);
    for (const KanalStep& step : chain) {
        if (step.stage != stage) continue;
        // If the hero's line is cut short the stage is left alone, and the next click offers the
        // same exchange again.
        if (!sayLine(hero, step.hero, kPlayRewind, -1, -1)) return;
        // The answer is not waited for; the stage moves on as soon as it starts.
        sayLineNoWait(kanalTalk, step.kanal, kPlayRewind, 5, 9);
        flag(flagKanalTalkStage) = stage + 1;
        if (sackHome && stage == kKanalRequestStage) flag(flagKanalRequest) = 1;
        return;
    }
    walkAndComment(176, 256, kDirUpLeft, sackHome ? "046_ROD_07" : "046_ROD_02");
}

// ---------------------------------------------------------------------------
// Scene 8

void Loc01::flight(int toScene, int toLocation) {
    // Ends the loop that startFlightMap() began before the flight's own animation is shown.
    stopBackground();
    gliderSound(25, 100, 1000);
    // The flight leads on whatever its wait came to.
    playAnimWait(flyFarCam.get());
    changeScene(toScene, toLocation);
}

// ---------------------------------------------------------------------------
// Shared steps of the location

void Loc01::ambience() {
    // The ranges weight the draw out of nine: one part each for the two birds, two for the distant
    // glider, three for the wind and two for the hacking. The wind takes no random volume and
    // passes 0.
    const int r = random(1, 9);
    AudioBuffer* sound = nullptr;
    bool drawVolume = true;
    if (r == 1) sound = sfxBird.get();
    else if (r == 2) sound = sfxBird3.get();
    else if (r <= 4) sound = sfxGliderFar.get();
    else if (r <= 7) sound = sfxWind.get(), drawVolume = false;
    else sound = sfxHack.get();
    // A volume is drawn only for a sound that exists.
    playAmbience(sound, sound && drawVolume ? random(50, 100) : 0);
    // Each call sets up the next, so the ambience goes on by itself once start() has armed it. The
    // pauses here, 3 to 6, are shorter than the first one of 5 to 15.
    armAmbience(ambienceTimer.get(), 3, 6, kEvAmbience);
}

void Loc01::bobGlider() { bobStep(gliderLayer, bobUp, kKeyLoc01BobGlider, kGliderUp, kGliderDown); }

// Called on entering the home scene and again by useTroot(). The flag picks the ending, so
// "FlyWegCam" becomes "FlyWegCam_mk" while the canal character is home and "FlyWegCam_ok"
// afterwards. Assigning to the members gives up the earlier set.
void Loc01::loadCamAnims() {
    const bool mk = flag(flagKanalAtHome) != 0;
    auto form = [mk](const char* name) { return formatKey("%s_%s", name, mk ? "mk" : "ok"); };
    flyAwayCam = loadOwnedAnim(form("FlyWegCam"));
    returnHomeCam = loadOwnedAnim(form("ReturnHomeCam"));
    stairHomeDownCam = loadOwnedAnim(form("StairHomeDownCam"));
    stairHomeUpCam = loadOwnedAnim(form("StairHomeUpCam"));
    stairLiftUpCam = loadOwnedAnim(form("StairLiftRaufCam"));
    stairLiftDownCam = loadOwnedAnim(form("StairLiftRunterCam"));
}

// Only the two rides between this floor and the canal come in two forms; those to and from the
// street are the same with or without the canal character.
void Loc01::loadLiftAnims() {
    const bool mk = flag(flagKanalAtHome) != 0;
    liftMiddleUp = loadOwnedAnim("LiftMitteRauf");
    liftMiddleDown = loadOwnedAnim(mk ? "LiftMitteRunter_mk" : "LiftMitteRunter_ok");
    liftUpMiddle = loadOwnedAnim("LiftRaufMitte");
    liftDownMiddle = loadOwnedAnim(mk ? "LiftRunterMitte_mk" : "LiftRunterMitte_ok");
}

void Loc01::stopBackground() {
    if (auto* back = dynamic_cast<AnimLayer*>(scene.background)) back->stop(0);
}

void Loc01::gliderSound(int fromRate, int toRate, int ms) {
    if (!sfxGlider) return;
    // The starting rate is set before the sound plays, so that it does not begin at the rate left
    // by an earlier fade.
    sfxGlider->setFreq(fromRate);
    sfxGlider->play();
    sfxGlider->fadeFreq(toRate, ms);
}

void Loc01::place(int x, int y, int dir) {
    if (!hero) return;
    hero->setPosition(x, y, false);
    hero->setDirection(dir);
}

void Loc01::walkOn(int x, int y) {
    if (hero) hero->walkToClick(x, y);
}

void Loc01::heroLine(std::string_view key) { sayLineNoWait(hero, key, kPlayRewind, -1, -1); }

bool Loc01::playCamera(AnimLayer* camera, std::span<const CamRange> ranges) {
    // A missing camera counts as played, so the stairs still lead to the next scene, only without
    // their animation and steps.
    if (!camera) return true;
    scene.setModal(camera);
    for (const CamRange& range : ranges) {
        if (!playWait(camera, range.mode, range.from, range.to)) return false;
        // The step sounds after its range has finished, and is skipped for Foot::None or a sound
        // that did not load. The next range starts without waiting for it.
        if (AudioBuffer* step = footSound(range.foot)) step->play();
    }
    return true;
}

AudioBuffer* Loc01::footSound(Foot foot) const {
    switch (foot) {
    case Foot::Left:
        return stepLeft.get();
    case Foot::Right:
        return stepRight.get();
    case Foot::None:
        return nullptr;
    }
    // Reached only by a value outside the enumeration; it gives every path a return.
    return nullptr;
}

void Loc01::play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

}  // namespace qzt
