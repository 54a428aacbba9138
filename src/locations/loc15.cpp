// The glider clearing. Whatever scene is asked for, the clearing is scene 57;
// the pseudo-scenes 570 to 572 set story state first. Variant bits of "S57":
// 1 day, 2 night, 4 the glider parked, 8 the arrival out of the canal.
#include "locations/loc15.h"

#include "data/data_paths.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <iterator>

namespace qzt {

namespace {

// Replaces any requested number once the pseudo-scene, if there is one, has been applied.
constexpr int kClearingScene = 57;

// Requested scene numbers that set a flag before the clearing is built.
constexpr int kScene57Day = 570;
constexpr int kScene57Night = 571;
constexpr int kScene57PiratePeek = 572;
// One story flag and the value a pseudo-scene gives it.
struct PseudoScene {
    int flag;
    int value;
};
// Indexed by the requested number minus 570, so the order matters: 571 gives index 1 and sets
// flagNight to 1.
constexpr PseudoScene kPseudoScenes[] = {{flagNight, 0}, {flagNight, 1}, {flagPiratePeek57, 1}};
// Keeps table and range in step: 572 - 570 + 1 makes three entries.
static_assert(std::size(kPseudoScenes) == kScene57PiratePeek - kScene57Day + 1);

// The bits are combined: a day arrival from the canal with the glider parked gives 1 + 8 + 4 = 13,
// one from the canal at night 2 + 8 = 10.
constexpr unsigned kVariantDay = 1;
constexpr unsigned kVariantNight = 2;
constexpr unsigned kVariantGlider = 4;
constexpr unsigned kVariantFromCanal = 8;

constexpr int kFromCanal = 53;
constexpr int kFromForest = 38;
constexpr int kFromDragon = 58;
constexpr int kFromFlightMap = 113;

constexpr int kEventCanal = 1;
constexpr int kEventToForest = 2;
constexpr int kEventToDragon = 3;
constexpr int kEventGorge = 4;
constexpr int kEventGlider = 5;
constexpr int kEventSack = 6;
constexpr int kEventAmbience = 11;

constexpr int kSackItem = 7;
constexpr const char* kGorgeArea = "S57_Schlucht";

}  // namespace

Loc15::Loc15(GameContext& context, int scene, int fromScene) : Location(context, 15, scene, fromScene) {
    // bobGlider passes the same key to bobStep, and the handler registered here takes the next
    // step.
    registerKey(kKeyLoc15BobGlider, &Loc15::bobGliderHandler);
    getViewObjects();
    // The range test protects the table index; an ordinary request for 57 leaves the flags as they
    // are.
    if (scene >= kScene57Day && scene <= kScene57PiratePeek) {
        const PseudoScene& pseudo = kPseudoScenes[scene - kScene57Day];
        flag(pseudo.flag) = pseudo.value;
    }
    sceneNumber = kClearingScene;
    ambienceEvent = std::make_unique<Event>();

    // Read after the pseudo-scene has been applied, since 570 and 571 set this very flag. The
    // member is kept for ambience.
    night = flag(flagNight) != 0;
    unsigned mask = 0;
    if (night) {
        // Cleared before parked is computed below, so at night the glider variant is not loaded
        // and the glider pointers stay null.
        flag(flagGliderAtClearing) = 0;
        owl = loadSfx("Sfx_Owl");
        thunder = loadSfx("Sfx_Thunder");
        thunder2 = loadSfx("Sfx_Thunder2");
        // No glider lands at night: the hero comes as from the dragon.
        if (from == kFromFlightMap) {
            from = kFromDragon;
            flag(flagPiratePeek57) = 0;
        } else if (from == kFromCanal) {
            // Only an arrival from the canal keeps flagPiratePeek57, by night as by day. A request
            // for 572 from anywhere else sets the flag and loses it again here.
            mask |= kVariantFromCanal;
        } else {
            flag(flagPiratePeek57) = 0;
        }
        mask |= kVariantNight;
    } else {
        bird = loadSfx("Sfx_Bird");
        bird2 = loadSfx("Sfx_Bird2");
        bird3 = loadSfx("Sfx_Bird3");
        chirp = loadSfx("Sfx_Chirp");
        dangerStrings = loadSfx("Sfx_DangerStringsLow");
        gliderPassing = loadSfxVol("Sfx_Glider_PassingBy", 70);
        // Landing by day parks the glider before the variant is chosen: the mask becomes 1 + 4 =
        // 5, which brings in the objects land needs.
        if (from == kFromFlightMap) flag(flagGliderAtClearing) = 1;
        if (from == kFromCanal) mask |= kVariantFromCanal;
        else flag(flagPiratePeek57) = 0;
        mask |= kVariantDay;
    }
    // Must follow both branches above, as each may change the flag.
    const bool parked = flag(flagGliderAtClearing) != 0;
    if (parked) mask |= kVariantGlider;

    this->scene.load("S57", mask);
    getViewObjects();

    // Objects of a variant bit are asked for only when the bit loaded them.
    const bool fromCanal = mask & kVariantFromCanal;
    if (night) {
        this->scene.createBackground(this->scene.paths->findFile("S57_Back_nd", "BMP"));
        canalIn = obj("S57_RodRein_nd");
        // Stays null on other arrivals; start plays it only when the hero comes from the canal.
        if (fromCanal) canalOut = obj("S57_RodRaus_nd");
        pickUp = obj("Gen_RodPickUp");
        sack = this->scene.getObject("S57_Sack");
        // The film of the hero bending down gets the same tint as the walking figure below, so
        // that the two match when one replaces the other.
        if (pickUp) pickUp->setColor(-122, -84, -24);
        if (hero) hero->setColor(-122, -84, -24);
        playMusic("Loc10_ForestInDarkness");
    } else {
        canalIn = obj("S57_RodRein_vd");
        if (fromCanal) {
            canalOut = obj("S57_RodRaus_vd");
            lookDown = obj("S57_RodSchaut");
            pirate = obj("S57_PiratGuck");
        }
        if (parked) {
            glider = this->scene.getObject("S57_Gleiter");
            gliderIn = this->scene.getObject("S57_GleiterHin");
            gliderOut = obj("S57_GleiterWeg");
            dismount = obj("S57_RodAbsteig");
        }
        if (hero) hero->setColor(-10, -34, -52);
        playMusic("Loc10_ForestBeforeDarkness");
    }

    clothes = loadSfxVol("Sfx_Clothes_Scratched", 70);
    soundAt(canalIn, 9, clothes);
    soundAt(canalOut, 3, clothes);

    // Decided once: a glider that leaves later keeps its strip blocked.
    if (parked && hero) hero->blockRect(115, 316, 280, 324);

    bobState = 0;
    musicReverb(kReverbLivingRoom);
}

Loc15::~Loc15() {
    shutdown();
    release(ambienceEvent, bird, bird2, bird3, chirp, dangerStrings, gliderPassing, owl, thunder, thunder2, clothes);
}

void Loc15::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc15::onEvent);
    armAmbience(ambienceEvent.get(), 5, 15, kEventAmbience);
    // Precedes everything that enables a layer, which it would otherwise switch off again.
    scene.disableAll();
    if (scene.background) scene.background->enable();

    area("S57_Kanal", kEventCanal);
    area("S57_To38", kEventToForest);
    area("S57_To58", kEventToDragon);
    area(kGorgeArea, kEventGorge);

    // The sack is fetched only at night, so by day the flag may be set and still nothing is shown.
    if (flag(flagSackAtClearing) && sack) {
        sack->enable();
        setLayerEvent(sack, kEventSack);
    }
    if (flag(flagGliderAtClearing)) {
        setLayerEvent(glider, kEventGlider);
        if (glider) glider->enable();
        bobGlider();
    }

    // Comes first so that a restored game neither lands the glider nor climbs out of the canal
    // again, whatever from holds.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kFromFlightMap) {
        land();
    } else if (from == kFromCanal) {
        playEnd(canalOut, kPlayHide);
        if (hero) hero->show(scene.inputEnabled);
        arrive(40, 322, kDirRight, 100, 322, kDirRight);
    } else if (from == kFromForest) {
        arrive(212, 178, kDirDown, 273, 331, kDirDown);
    } else {
        // Serves the dragon's side, the night flight that the constructor turned into it, and any
        // origin not named above.
        arrive(570, 300, kDirLeft, 453, 319, kDirDownLeft);
    }

    // Runs after the arrival, so the hero is already standing in the clearing. Without a peek the
    // gorge cannot be clicked during this visit.
    if (flag(flagPiratePeek57)) piratePeek();
    else areaActive(kGorgeArea, false);
    scene.inputEnabled = true;
}

void Loc15::destroyLocal() {
    release(ambienceEvent, bird, bird2, bird3, chirp, dangerStrings, gliderPassing, owl, thunder, thunder2, clothes);
}

void Loc15::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventCanal: intoCanal(); return;
    case kEventToForest:
        if (!walk(212, 178, kDirUp)) return;
        // Set only once he has reached the path, so a walk cut short does not mark it as used.
        flag(flagPath38To57) = 1;
        changeScene(38, 10);
        return;
    case kEventToDragon:
        // Said once, also when the walk after it is cut short.
        if (flag(flagClearingRemark)) {
            flag(flagClearingRemark) = 0;
            heroSay("057_ROD_02");
        }
        if (!walk(570, 300, kDirRight)) return;
        changeScene(58, 16);
        return;
    case kEventGorge: lookIntoGorge(); return;
    case kEventGlider: board(); return;
    case kEventSack: pickUpSack(); return;
    case kEventAmbience: ambience(); return;
    default: return;
    }
}

void Loc15::bobGliderHandler(Event&, int) { bobGlider(); }

// The two targets differ only in 207 against 209, on either side of the 208 at which land brings
// the glider to rest.
void Loc15::bobGlider() { bobStep(glider, bobState, kKeyLoc15BobGlider, {0, 207, 2}, {0, 209, 2}); }

// The glider comes in from the right, the hero climbs down and it stays
// parked; the waits are not looked at.
void Loc15::land() {
    // start has already enabled the parked glider; it is hidden here so that it does not show
    // beside the arriving one.
    if (glider) glider->disable();
    if (gliderIn) {
        gliderIn->enable();
        gliderIn->fps = 20;
        // From this point the flight goes down in two legs: 358 across and 70 down, then a flatter
        // 100 across and 10 down.
        gliderIn->setPos(585, 128);
    }
    if (gliderPassing) {
        gliderPassing->play();
        gliderPassing->fadeFreq(25, 2000);
    }
    moveWait(gliderIn, 227, 198, 50);
    moveWait(gliderIn, 127, 208, 40);
    delay(500);
    if (gliderIn) gliderIn->disable();
    playEnd(dismount, kPlayHide);
    if (hero) {
        // The same spot board walks to, where he climbs on again.
        hero->setPosition(205, 310, false);
        hero->setDirection(kDirDown);
        hero->show(scene.inputEnabled);
    }
    if (glider) glider->enable();
    // Makes the glider clickable again after it was disabled for the landing.
    setActive(glider, true);
}

// The pirate peeks over the edge once; his layer exists only by day, and a
// peek without it writes its flags and skips its waits.
void Loc15::piratePeek() {
    // Both flags are written before the test for the layer, so the peek is used up and the map
    // entry opened even when nothing can be shown.
    flag(flagPiratePeek57) = 0;
    flag(flagMapTo57Open) = 1;
    if (!pirate) return;
    pirate->enable();
    if (dangerStrings) dangerStrings->play();
    moveWait(pirate, -10, 0, 10);
    playEnd(pirate, kPlayStay);
    delay(300);
    moveWait(pirate, -30, 0, 5);
    pirate->disable();
}

// Climbing back into the canal resets the sewer's grid and rope whenever the
// glider is away from the sewer's side or it is night.
void Loc15::intoCanal() {
    if (!walk(44, 323, kDirLeft)) return;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(canalIn, kPlayHide);
    bobState = 2;
    // Night needs its own test, because the constructor clears flagGliderAtClearing then. With all
    // three flags at 0 the sewer keeps its grid and rope as they were left.
    if (flag(flagGliderAtClearing) || flag(flagGliderAtForest) || flag(flagNight)) {
        flag(flagSewerGridClosed) = 1;
        flag(flagCrankRope) = 0;
        flag(flagRopeFixed) = 0;
    }
    scene.inputEnabled = true;
    changeScene(53, 7);
}

void Loc15::lookIntoGorge() {
    if (!walk(109, 306, kDirRight)) return;
    // The film contains the hero, so the walking figure is hidden while it plays.
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(lookDown, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    heroSay("057_ROD_01");
}

void Loc15::board() {
    if (!walk(205, 310, kDirDown)) return;
    scene.inputEnabled = false;
    bobState = 2;
    // Cleared on leaving, so the next visit finds no glider unless the hero lands here again.
    flag(flagGliderAtClearing) = 0;
    if (glider) glider->disable();
    if (hero) hero->hide(scene.inputEnabled);
    // The film is split after frame 48 so that the sound can begin with frame 49.
    playRange(gliderOut, kPlayStay, 0, 48);
    if (gliderPassing) {
        // The reverse of the landing: there the pitch falls to 25, here it starts at 25 and rises
        // to 100.
        gliderPassing->setFreq(25);
        gliderPassing->play();
        gliderPassing->fadeFreq(100, 2000);
    }
    playRange(gliderOut, kPlayHide, 49, -1);
    changeScene(113, 31);
}

void Loc15::pickUpSack() {
    if (!walk(20, 356, kDirUp)) return;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    // At frame 7 the film is held while the lying sack vanishes and enters the inventory; the rest
    // shows him straightening up.
    playRange(pickUp, kPlayStay, 0, 7);
    if (sack) sack->disable();
    if (scene.inventory) scene.inventory->add(kSackItem);
    // Otherwise start would lay the sack out again on the next visit.
    flag(flagSackAtClearing) = 0;
    playRange(pickUp, kPlayHide, 8, -1);
    if (hero) hero->show(scene.inputEnabled);
    scene.inputEnabled = true;
    heroSay("057_ROD_03");
}

// By day the volume is drawn also for a missing sound, so that the random
// sequence stays the same.
void Loc15::ambience() {
    // The owl fills two of the four places, which makes it likelier than either thunder.
    if (night)
        playPickedAmbience({owl.get(), owl.get(), thunder.get(), thunder2.get()}, AmbienceVolume::Loaded);
    else
        playPickedAmbience({bird.get(), bird2.get(), bird3.get(), chirp.get()}, AmbienceVolume::Drawn);
    // Each sound arms the next; without this line the ambience would end after the first. The
    // range is 5 to 10 here against 5 to 15 on entering.
    armAmbience(ambienceEvent.get(), 5, 10, kEventAmbience);
}

}  // namespace qzt
