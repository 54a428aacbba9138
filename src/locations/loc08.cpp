// The harbour. The companion is no actor here but a set of the scene's
// animations (standing, walking, jumping, at the lever), placed, scaled and
// depth-sorted by the script; her progress is the harbour stage flag.
#include "locations/loc08.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {
namespace {

// Both numbers are compared with from as well as with sceneNumber, so one constant names a room
// and an origin: from == kLandingScene in start99() means that the hero comes up from the landing.
constexpr int kQuayScene = 99;
constexpr int kLandingScene = 100;

// Events of both scenes.
constexpr int kShipEvent = 1;
// Both rooms put this event on the companion's standing picture, but answer it differently: with
// talk() on the quay, with one fixed pair of lines on the landing.
constexpr int kStandEvent = 13;
// onEvent() tests this number before it looks at the scene, so it must differ from the event
// numbers of both rooms.
constexpr int kAmbienceEvent = 72;
// Scene 99.
constexpr int kMooringEvent = 3;
constexpr int kTownEvent = 5;
constexpr int kBarrelEvent = 7;
constexpr int kForestEvent = 9;
constexpr int kHatchEvent = 11;
constexpr int kWindEvent = 70;
constexpr int kBushEvent = 71;
// Scene 100.
constexpr int kBoatEvent = 100;
constexpr int kWayBackEvent = 101;
constexpr int kBannerItemEvent = 102;
constexpr int kBannerItem = 2;

// The picture of a hatch that already stands open, used on entry; openHatch() plays the opening
// itself.
constexpr int kHatchOpenFrame = 10;
constexpr int kStandFrame = 4;
// The companion's talk frames and the mode of her lines.
constexpr int kTalkFrom = 4, kTalkTo = 7;
constexpr int kLineMode = kPlayRewind;

// A null sound is skipped, so the scripts can call this between two animation ranges without
// testing the pointer.
void play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

// Null is allowed, because the layer pointers begin as nullptr and a room's load method looks up
// just the layers it needs.
void enable(Layer* layer) {
    if (layer) layer->enable();
}

void disable(Layer* layer) {
    if (layer) layer->disable();
}

}  // namespace

// loadRoom() and enterRoom() both take this table and scenes() draws its numbers from it. A
// further room needs a row here and its own branch in onEvent().
constexpr SceneRoom<Loc08> Loc08::kRooms[] = {
    {kQuayScene, &Loc08::load99, &Loc08::start99},
    {kLandingScene, &Loc08::load100, &Loc08::start100},
};

Loc08::Loc08(GameContext& ctx, int sceneNo, int fromScene) : Location(ctx, 8, sceneNo, fromScene) {
    getViewObjects();
    loadRoom(kRooms);
    sfxSeagull = loadSfx("Sfx_Seagull");
    sfxKnockWet = loadSfxVol("Sfx_Knock_Wet", 70);
    sfxWoosh = loadSfxVol("Sfx_Woosh", 70);
    sfxFixBelt = loadSfxVol("Sfx_Work_FixBelt", 70);
    sfxDoorCreak = loadSfxVol("Sfx_Door_CreakShort", 70);
    sfxPaddling = loadSfxVol("Sfx_Paddling", 50);
    sfxThunder = loadSfx("Sfx_Thunder");
    sfxThunder2 = loadSfx("Sfx_Thunder2");
    sfxOcean = loadSfxVol("Sfx_Ocean", 30);
    ambienceEvent = std::make_unique<Event>();
    music = playMusic("Loc08_Harbour");
    musicReverb(kReverbCity);
}

Loc08::~Loc08() {
    // A destructor calls its own class's version of the virtual destroyLocal(), so this releases
    // what Loc08 holds while those members still exist.
    shutdown();
    destroyLocal();
}

// The variants of both scenes by the harbour stage.
unsigned Loc08::variantMask() {
    // Stages 0 and 1 give 3, stages 2 and 3 give 2, and from stage 4 on the mask is 0. The stage
    // must therefore be up to date before a room is loaded.
    const int stage = flag(flagHarbourStage);
    return (stage < 2 ? 1u : 0u) | (stage < 4 ? 2u : 0u);
}

void Loc08::load99() {
    scene.load("099", variantMask());
    getViewObjects();
    // start99() plays this film at stage 0 alone, so at later stages it is not loaded and the
    // pointer stays null.
    if (flag(flagHarbourStage) == 0) arrivalVideo = loadOwnedAnim("RodReinCam");
    bush = obj("Busch");
    hatch = obj("Klappe");
    heroClimbIn = obj("RodClimbIn");
    heroClimbOut = obj("RodClimbOut");
    heroStartle = obj("RodSchreck");
    companionJump = obj("SabJump");
    companionPoint = obj("SabPoint");
    companionLever = obj("SabLever");
    companionClimbIn = obj("SabClimbIn");
    companionClimbOut = obj("SabClimbOut");
    companionWalk = obj("SabWalk");
    companionStand = obj("SabStand");
    bushEvent = std::make_unique<Event>();
    windEvent = std::make_unique<Event>();
    sfxWind = loadSfx("Sfx_Wind");
}

void Loc08::load100() {
    const unsigned mask = variantMask();
    // Bit 4 stays in the mask until the boat's return has been shown. On the first return stage 4
    // gives 0 | 4 = 4; start100() sets the flag only after this load, so the next visit gets 0.
    scene.load("100", flag(flagBoatSceneSeen) == 0 ? mask | 4u : mask);
    getViewObjects();
    surf = obj("Brandung");
    boatAway = obj("BoatAway");
    boatReturns = obj("BoatReturns");
    boatBack = scene.getObject("BoatBack");
    boat = obj("Boot");
    boatBanner = obj("BootFahne");
    heroBanner = obj("RodFahne");
    companionWalk = obj("SabWalk");
    companionStand = obj("SabStand");
}

std::span<const int> Loc08::scenes() {
    // The array is static, so the returned span stays valid after the call.
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

void Loc08::start() {
    if (music) music->fadeIn(80, 2000);
    // Everything is switched off first and the background put back; the room's start method then
    // enables just the layers its stage calls for. A layer forgotten there stays off.
    scene.disableAll();
    enable(scene.background);
    setEventProc(&Loc08::onEvent);
    if (sfxOcean) {
        sfxOcean->playLoop();
        // The room's start method runs later and can overrule this level: start100() asks for 70,
        // while the quay keeps the 30 requested here.
        sfxOcean->fadeVolume(30, 2000);
    }
    enterRoom(kRooms);
    armAmbience(ambienceEvent.get(), 10, 30, kAmbienceEvent, 100);
    scene.inputEnabled = true;
}

// Only what the class owns is released. The raw layer pointers were looked up in the scene and are
// not freed here.
void Loc08::destroyLocal() {
    // The timers leave their places here, so that the next scene's find free ones.
    release(arrivalVideo, windEvent, bushEvent, ambienceEvent, sfxWind, sfxSeagull, sfxKnockWet, sfxWoosh,
            sfxFixBelt, sfxDoorCreak, sfxPaddling, sfxThunder, sfxThunder2, sfxOcean);
}

void Loc08::start99() {
    area("099_AnlegePlatz", kMooringEvent);
    area("099_Stadt", kTownEvent);
    area("099_Fass", kBarrelEvent);
    area("099_Wald", kForestEvent);
    const int stage = flag(flagHarbourStage);
    // The ship lies in view up to stage 3. departure() sets stage 4, after which neither room
    // enables it or gives it a click event.
    if (stage <= 3) {
        Layer* ship = scene.getObject("099_PirateShip");
        enable(ship);
        setLayerEvent(ship, kShipEvent);
    }
    if (from != kLandingScene) {
        switch (stage) {
        case 0:
            // A loaded game skips the film, since the hero already has his place in the room.
            if (!restored && arrivalVideo) playAnimWait(arrivalVideo.get());
            break;
        case 1:
            sabStand(433, 176, 92, 49);
            break;
        case 2:
        case 3:
        case 4:
            // Stages 2 to 4 share the open hatch, but the companion stands here only at 2 and 3.
            // At stage 3 she gets (306, 173), depth 205 and zoom 30; at stage 4 nobody is placed.
            if (stage == 2) sabStand(368, 171, 143, 40);
            if (stage == 3) sabStand(306, 173, 205, 30);
            if (hatch) hatch->showFrame(kHatchOpenFrame);
            area("099_Gang", kHatchEvent);
            break;
        default:
            break;
        }
        // The bush moves and the wind sounds once on entry; after that the pair kWindEvent and
        // kBushEvent repeats them.
        if (bush) bush->start(kPlayRewind);
        play(sfxWind);
        enable(hatch);
        if (restored) {
            if (hero) hero->show(scene.inputEnabled);
        } else {
            arrive(628, 252, kDirDownLeft, 538, 294, kDirLeft);
        }
    } else {
        // Up through the hatch from the landing; she climbs out after him.
        enable(bush);
        if (hatch) {
            hatch->showFrame(kHatchOpenFrame);
            hatch->enable();
        }
        area("099_Gang", kHatchEvent);
        if (restored) {
            if (hero) hero->show(scene.inputEnabled);
        } else {
            playEnd(heroClimbOut, kPlayHide);
            // From stage 4 on the hero comes up alone. Before that he steps aside to (303, 232),
            // and she climbs out and walks to her place.
            if (stage >= 4) {
                arrive(359, 221, kDirUp, 330, 221, kDirDown);
            } else {
                arrive(359, 221, kDirUp, 303, 232, kDirRight);
                playEnd(companionClimbOut, kPlayHide);
                placeWalk(347, 172, 205, 33, 36, 47);
                // The walk ends at the position, depth and zoom that sabStand() uses below, so the
                // change from the walking to the standing picture does not make her jump.
                moveWait(companionWalk, 306, 173, 205, 30, 20);
                disable(companionWalk);
            }
        }
        if (stage <= 3) {
            // This stands outside the test of restored, because a loaded game skips her walk but
            // still needs her in place. The next line lifts stage 2 to 3, and later arrivals from
            // elsewhere then find her here too.
            sabStand(306, 173, 205, 30);
            flag(flagHarbourStage) = 3;
        }
    }
    // Each wind event plays the gust and sets bushEvent to 500, so the bush moves half a second
    // after the sound.
    if (windEvent) setTimerHandler(*windEvent, 15000, 1, kWindEvent);
}

void Loc08::start100() {
    if (sfxOcean) sfxOcean->setVolume(70);
    if (surf) surf->start(kPlayLoop);
    const int stage = flag(flagHarbourStage);
    if (stage <= 3) {
        Layer* ship = scene.getObject("100_PirateShip");
        enable(ship);
        setLayerEvent(ship, kShipEvent);
    }
    if (scene.inventory) scene.inventory->setItemEvent(kBannerItem, kBannerItemEvent);
    // Three cases follow: before stage 4 the boat waits and she comes along; at stage 4 the hero
    // comes from the quay alone and finds boatBack; any other origin plays the boat's return.
    if (from == kQuayScene && stage != 4) {
        if (boat) boat->start(kPlayLoop);
        setLayerEvent(boat, kBoatEvent);
        if (!restored) {
            arrive(467, 208, kDirDown, 329, 230, kDirDownLeft);
            placeWalk(600, 151, 221, 44, 36, 47);
            moveWait(companionWalk, 341, 149, 167, 50, 60);
            disable(companionWalk);
        } else if (hero) {
            hero->show(scene.inputEnabled);
        }
        // She is placed for a loaded game as well, which has skipped her walk. Stand and walk
        // differ by a few pixels only, 346 against 341.
        sabStand(346, 149, 167, 48);
    } else if (from == kQuayScene) {
        if (restored) {
            if (hero) hero->show(scene.inputEnabled);
        } else {
            arrive(467, 208, kDirDown, 329, 230, kDirDownLeft);
        }
        enable(boatBack);
        setLayerEvent(boatBack, kBoatEvent);
    } else {
        // Every other origin is the boat coming back from the ship.
        flag(flagHarbourStage) = 4;
        if (!restored) {
            // The film is cut at frames 7 and 20 so that a paddle stroke can be started at each
            // cut. The ranges must join without a gap: 0 to 6, 7 to 19, 20 to the end.
            playRange(boatReturns, kPlayStay, 0, 6);
            play(sfxPaddling);
            playRange(boatReturns, kPlayStay, 7, 19);
            play(sfxPaddling);
            playRange(boatReturns, kPlayHide, 20, -1);
            flag(flagBoatSceneSeen) = 1;
            enable(boatBack);
            setLayerEvent(boatBack, kBoatEvent);
            arrive(302, 226, kDirDown, 302, 230, kDirDown);
        } else {
            if (hero) hero->show(scene.inputEnabled);
            enable(boatBack);
            setLayerEvent(boatBack, kBoatEvent);
        }
    }
    area("100_WayBack", kWayBackEvent);
}

void Loc08::onEvent(Event& event, int reason) {
    if (event.type == kAmbienceEvent) {
        seaAmbience(ambienceEvent.get(), kAmbienceEvent,
                    {.ocean = sfxOcean.get(), .seagull = sfxSeagull.get(), .thunder = sfxThunder.get(),
                     .thunder2 = sfxThunder2.get()});
        return;
    }
    if (sceneNumber == kLandingScene) {
        onEvent100(event, reason);
    } else if (sceneNumber == kQuayScene) {
        onEvent99(event, reason);
    }
}

void Loc08::onEvent99(Event& event, int) {
    switch (event.type) {
    case kShipEvent:
        walkAndComment(114, 246, kDirUpLeft, "099_ROD_10");
        return;
    case kMooringEvent:
        walkAndComment(426, 258, kDirDownLeft, "099_ROD_11");
        return;
    case kTownEvent:
        walkAndComment(290, 222, kDirUp, "099_ROD_09");
        return;
    case kBarrelEvent:
        // The flag goes from 1 to 2 in jumpOutOfBarrel(): at 1 a click starts the jump, at 2 it
        // brings a remark, and at other values nothing happens.
        if (flag(flagSabInBarrel) == 1) {
            jumpOutOfBarrel();
        } else if (flag(flagSabInBarrel) == 2) {
            walkAndComment(486, 254, kDirUp, "099_ROD_08");
        }
        return;
    case kForestEvent:
        forestExit();
        return;
    case kHatchEvent:
        throughHatch();
        return;
    case kStandEvent:
        talk();
        return;
    case kWindEvent:
        play(sfxWind);
        if (bushEvent) setTimerHandler(*bushEvent, 500, 0, kBushEvent);
        return;
    case kBushEvent:
        if (bush) bush->start(kPlayRewind);
        return;
    default:
        // Scene 99 keeps quiet about numbers it does not know.
        return;
    }
}

void Loc08::onEvent100(Event& event, int) {
    switch (event.type) {
    case kShipEvent:
        walkAndComment(310, 235, kDirUpLeft, "100_ROD_02");
        return;
    case kStandEvent:
        if (!walk(339, 232, kDirUpRight)) return;
        heroSayGer("100_ROD_03");
        sayLine(companionStand, "100_SAB_02", kPlayLoop, kTalkFrom, kTalkTo);
        return;
    case kBoatEvent:
        // The order decides: once the ship has escaped the hero only comments, even if the banner
        // is tied. Otherwise the banner allows departure(), and without it she speaks.
        if (flag(flagShipEscaped)) {
            faceAndSay("100_ROD_01");
        } else if (flag(flagBoatBanner)) {
            departure();
        } else {
            sayLine(companionStand, "100_SAB_01", kPlayLoop, kTalkFrom, kTalkTo);
        }
        return;
    case kWayBackEvent:
        if (walk(467, 208, kDirRight)) changeScene(kQuayScene, location);
        return;
    case kBannerItemEvent:
        tieBanner();
        return;
    default:
        unknownEvent(event.type);
        return;
    }
}

void Loc08::jumpOutOfBarrel() {
    if (!walk(486, 254, kDirUp)) return;
    scene.inputEnabled = false;
    // The flag is raised before the animation, so a later click on the barrel cannot start the
    // jump again. The harbour stage follows only when the jump has been played.
    flag(flagSabInBarrel) = 2;
    if (companionJump) {
        companionJump->setPos(428, 180);
        companionJump->tweenTo(428, 167, 92, 0, 0, 0, 0, 15, 0);
    }
    playRange(companionJump, kPlayStay, 0, 18);
    play(sfxKnockWet);
    // From here heroStartle stands in for the hero in two parts, frames 0 to 7 and 8 to the end,
    // beside her jump. He is shown again only after that picture is disabled.
    if (hero) hero->hide(scene.inputEnabled);
    if (heroStartle) heroStartle->playRangeNoEvent(kPlayStay, 0, 7);
    playRange(companionJump, kPlayStay, 19, 21);
    play(sfxWoosh);
    playRange(companionJump, kPlayStay, 22, 41);
    if (heroStartle) heroStartle->playRangeNoEvent(kPlayStay, 8, -1);
    playRange(companionJump, kPlayHide, 42, -1);
    flag(flagHarbourStage) = 1;
    // placeStand() is used instead of sabStand(), so she has no click event yet; it is attached at
    // the very end, when the input is back on.
    placeStand(433, 176, 92, 49);
    disable(heroStartle);
    if (hero) {
        hero->setDirection(kDirUpLeft);
        hero->show(scene.inputEnabled);
    }
    sabSpeak("099_SAB_01", kLineMode, false);
    scene.inputEnabled = true;
    setLayerEvent(companionStand, kStandEvent);
}

void Loc08::forestExit() {
    // She calls after him while she waits at stage 1 and their talk has not reached step 4. The
    // line is not waited for and does not hold him back.
    if (flag(flagHarbourStage) == 1 && flag(flagHarbourSabTalk) < 4) sabSpeak("099_SAB_08", kLineMode, false);
    if (!walk(618, 258, kDirUpRight)) return;
    // The first exit after the ship's escape leads to scene 58 and sets the flag; from the next
    // one on the path leads to scene 39 again.
    if (flag(flagShipEscaped) && !flag(flagForestToDragon)) {
        flag(flagForestToDragon) = 1;
        changeScene(58, 16);
    } else {
        changeScene(39, 10);
    }
}

void Loc08::throughHatch() {
    if (!walk(359, 219, kDirDown)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(heroClimbIn, kPlayHide);
    const int stage = flag(flagHarbourStage);
    // She follows only at stages 2 and 3. From stage 2 she first walks from 368 to 330; at stage 3
    // the walking picture is simply put where she stands. Both then share the last leg to the
    // hatch.
    if (stage == 2 || stage == 3) {
        disable(companionStand);
        if (stage == 2) {
            placeWalk(368, 171, 143, 40, 36, 47);
            moveWait(companionWalk, 330, 171, 143, 40, 20);
        } else if (companionWalk) {
            companionWalk->setPos(306, 173);
            companionWalk->setZ(205);
            companionWalk->zoom = 30;
            companionWalk->updateZoomRect();
        }
        if (companionWalk) companionWalk->playRangeNoEvent(kPlayLoop, 84, 95);
        moveWait(companionWalk, 347, 172, 205, 33, 20);
        disable(companionWalk);
        playEnd(companionClimbIn, kPlayHide);
    }
    changeScene(kLandingScene, location);
}

void Loc08::talk() {
    const int stage = flag(flagHarbourStage);
    if (stage == 1) {
        if (!walk(486, 254, kDirUpLeft)) return;
    } else if (stage == 2) {
        if (!walk(351, 233, kDirRight)) return;
    } else if (stage == 3) {
        if (!walk(303, 232, kDirUpRight)) return;
    } else {
        return;
    }
    const auto herLine = [this](std::string_view key) {
        // The key is captured as a string_view, which copies no characters. The callers pass
        // string literals, so the text outlives the callable; a temporary string would not.
        return [this, key] {
            sabSpeak(key, kLineMode, false);
            return true;
        };
    };
    if (stage != 1) {
        exchange("099_ROD_07", herLine("099_SAB_07"));
        return;
    }
    // A counter runs through the steps 1 to 5, and steps 1 to 4 raise it before the lines are
    // spoken. Step 5 leaves it alone: openHatch() sets stage 2, and the test above then bypasses
    // this switch.
    switch (flag(flagHarbourSabTalk)) {
    case 1:
        flag(flagHarbourSabTalk) = 2;
        exchange("099_ROD_01", herLine("099_SAB_02"));
        return;
    case 2:
        flag(flagHarbourSabTalk) = 3;
        exchange("099_ROD_02", herLine("099_SAB_03"));
        return;
    case 3:
        flag(flagHarbourSabTalk) = 4;
        scene.inputEnabled = false;
        heroSay("099_ROD_03");
        walk(486, 258, kDirDown);
        heroSay("099_ROD_04");
        sabSpeak("099_SAB_04", kLineMode, false);
        scene.inputEnabled = true;
        return;
    case 4:
        flag(flagHarbourSabTalk) = 5;
        scene.inputEnabled = false;
        heroSay("099_ROD_05");
        sabSpeak("099_SAB_05", kLineMode, false);
        disable(companionStand);
        if (companionPoint) {
            companionPoint->setPos(432, 176);
            playEnd(companionPoint, kPlayHide);
        }
        enable(companionStand);
        setActive(companionStand, true);
        scene.inputEnabled = true;
        return;
    case 5:
        openHatch();
        return;
    default:
        return;
    }
}

void Loc08::openHatch() {
    heroSay("099_ROD_06");
    scene.inputEnabled = false;
    // This line is waited for, because the next step switches off companionStand, the layer she
    // speaks through.
    sabSpeak("099_SAB_06", kLineMode, true);
    disable(companionStand);
    placeWalk(433, 176, 92, 49, 36, 47);
    // The first leg passes only an x of 368. The second, with frames 60 to 71, brings her to (368,
    // 171), depth 143, zoom 40, where sabStand() puts her after the lever.
    moveWait(companionWalk, 368, 0, 0, 0, 20);
    if (companionWalk) companionWalk->playRangeNoEvent(kPlayLoop, 60, 71);
    moveWait(companionWalk, 368, 171, 143, 40, 20);
    disable(companionWalk);
    flag(flagHarbourStage) = 2;
    playRange(companionLever, kPlayStay, 0, 5);
    play(sfxFixBelt);
    playRange(companionLever, kPlayStay, 6, 14);
    play(sfxDoorCreak);
    if (hatch) hatch->start(kPlayStay);
    playRange(companionLever, kPlayHide, 15, -1);
    sabStand(368, 171, 143, 40);
    area("099_Gang", kHatchEvent);
    scene.inputEnabled = true;
}

void Loc08::tieBanner() {
    if (!walk(372, 230, kDirDownRight)) return;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    playRange(heroBanner, kPlayStay, 0, 25);
    // The plain boat gives way to the one with the banner between frames 25 and 26 of the hero's
    // animation, and the boat's click event has to move with it.
    disable(boat);
    if (boatBanner) boatBanner->start(kPlayLoop);
    playRange(heroBanner, kPlayHide, 26, -1);
    flag(flagBoatBanner) = 1;
    if (scene.inventory) scene.inventory->remove(kBannerItem);
    setLayerEvent(boatBanner, kBoatEvent);
    if (hero) hero->show(scene.inputEnabled);
    heroSayGer("100_ROD_04");
    sayLineNoWait(companionStand, "100_SAB_03", kPlayLoop, kTalkFrom, kTalkTo);
    scene.inputEnabled = true;
}

void Loc08::departure() {
    if (!walk(372, 230, kDirDownRight)) return;
    if (hero) hero->hide(scene.inputEnabled);
    disable(boat);
    disable(boatBanner);
    playRange(boatAway, kPlayStay, 0, 24);
    // She changes from the standing to the walking picture while boatAway runs on. tweenTo() is
    // started before frames 25 to 35, so she moves beside them.
    disable(companionStand);
    if (companionWalk) {
        companionWalk->playRangeNoEvent(kPlayLoop, 12, 23);
        companionWalk->tweenTo(344, 146, 119, 57, 0, 0, 0, 10, 0);
    }
    playRange(boatAway, kPlayStay, 25, 35);
    disable(companionWalk);
    playRange(boatAway, kPlayStay, 36, 80);
    play(sfxPaddling);
    playRange(boatAway, kPlayStay, 81, 104);
    play(sfxPaddling);
    playRange(boatAway, kPlayStay, 105, 128);
    play(sfxPaddling);
    playRange(boatAway, kPlayStay, 129, -1);
    moveWait(boatAway, -100, 0, 0, 0, 10);
    disable(boatAway);
    // The stage is written before the scene changes, because the next room built here reads it for
    // its variant mask.
    flag(flagHarbourStage) = 4;
    changeScene(103, 23);
}

void Loc08::sabSpeak(std::string_view key, int mode, bool waitFlag) {
    // The flag picks the waiting or the non-waiting call. Pass true if a following step disables
    // or replaces companionStand.
    if (waitFlag) {
        sayLine(companionStand, key, mode, kTalkFrom, kTalkTo);
    } else {
        sayLineNoWait(companionStand, key, mode, kTalkFrom, kTalkTo);
    }
}

bool Loc08::heroSayGer(std::string_view key) { return sayLine(hero, key, kPlayRewind, -1, -1); }

void Loc08::placeStand(int x, int y, int z, int zoom) {
    if (!companionStand) return;
    companionStand->showFrame(kStandFrame);
    // Zero means "leave as it is" for each of the four values, so a coordinate of 0 cannot be set
    // through this method. Without a new zoom, refreshArea() takes the place of updateZoomRect().
    if (x) companionStand->x = x;
    if (y) companionStand->y = y;
    if (z) companionStand->setZ(z);
    if (zoom) {
        companionStand->zoom = zoom;
        companionStand->updateZoomRect();
    } else {
        companionStand->refreshArea();
    }
    companionStand->needsRedraw = true;
    companionStand->enable();
}

void Loc08::sabStand(int x, int y, int z, int zoom) {
    placeStand(x, y, z, zoom);
    // The click event is the one difference from placeStand(): use that one when she must not be
    // clickable yet.
    setLayerEvent(companionStand, kStandEvent);
}

void Loc08::placeWalk(int x, int y, int z, int zoom, int fromFrame, int toFrame) {
    if (!companionWalk) return;
    // Unlike in placeStand(), zeros are written as they are. The frame ranges used for her walk
    // hold 12 pictures each, such as 36 to 47 or 84 to 95.
    companionWalk->setPos(x, y);
    companionWalk->setZ(z);
    companionWalk->zoom = zoom;
    companionWalk->updateZoomRect();
    companionWalk->playRangeNoEvent(kPlayLoop, fromFrame, toFrame);
}

}  // namespace qzt
