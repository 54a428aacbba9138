// The pirate city. Scene 31 is the gate (30 and 36, and any number the city
// does not know, are played as 31); 32 the street; 35 the window of the cell.
// At the gate flags 153 and 156 say where the hero is: in the bush in his own
// clothes, in the bush disguised, or out of the bush as the walking actor.
#include "locations/loc28.h"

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

constexpr int kGateScene = 31;
constexpr int kStreetScene = 32;
constexpr int kWindowScene = 35;

// These are compared with the scene number the hero comes from. 32 and 34 choose the arrival at
// the gate, and 33 and 31 choose where he stands when he enters the street.
constexpr int kFromStreet = 32;
constexpr int kFromPrison = 34;
constexpr int kFromPub = 33;
constexpr int kFromGate = 31;

// Each pair goes to changeScene() as scene and location. The moves between gate and street pass
// the current location instead, because both scenes belong to this class.
constexpr int kMapScene = 113, kMapLocation = 31;
constexpr int kForestScene = 66, kForestLocation = 10;
constexpr int kPubScene = 33, kPubLocation = 29;
constexpr int kCellScene = 34, kCellLocation = 30;

// Scene 31.
constexpr int kEventToGlider = 1;
constexpr int kEventGate = 2;
constexpr int kEventWall = 3;
constexpr int kEventGuard = 4;
constexpr int kEventItem1 = 5;
constexpr int kEventItem4 = 6;
constexpr int kEventItem14 = 7;
constexpr int kEventItem3 = 8;
// Shares onEvent31() with the clicks and the item events, so its number must stay clear of 1 to 8.
constexpr int kEventAmbience = 1000;

// Scene 32, the areas in the order of their events 11 to 21.
constexpr int kEventToGate = 11;
constexpr int kEventCart = 12;
constexpr int kEventWindowLeft = 13;
constexpr int kEventWindowRight = 14;
constexpr int kEventPub = 15;
constexpr int kEventStairs = 16;
constexpr int kEventRubbleLeft = 17;
constexpr int kEventRubbleRight = 18;
constexpr int kEventBarrelLeft = 19;
constexpr int kEventBarrelRight = 20;
constexpr int kEventDungeon = 21;
constexpr int kEventStreetGuard = 22;
constexpr int kEventStreetItem1 = 23;
constexpr int kEventStreetItem4 = 24;
constexpr int kEventStreetItem14 = 25;
constexpr int kEventStreetItem3 = 26;
// start32() binds entry i to event 11 + i, so the order here must match the constants above. Entry
// 4, "S32_Kneipe", gets 15, which is kEventPub, and entry 10, "S32_Kerker", gets 21, which is
// kEventDungeon.
constexpr const char* kStreetAreaNames[] = {"S32_To31",        "S32_Wagen",       "S32_FensterLinks", "S32_FensterRechts",
                                            "S32_Kneipe",      "S32_Treppen",     "S32_SchuttLinks",  "S32_SchuttRechts",
                                            "S32_FassLinks",   "S32_FassRechts",  "S32_Kerker"};

// Scene 35.
constexpr int kEventWindowExit = 31;
constexpr int kEventWindowExit2 = 32;
constexpr int kEventTalkStep = 33;
constexpr int kEventLineDone = 34;
// Step n of the talk speaks entry n - 1. Odd steps are given to the captain's layer and even ones
// to the stranger's, so the CAP and FRE keys have to alternate, starting with CAP.
constexpr const char* kLines[] = {"035_CAP_01", "035_FRE_01", "035_CAP_02", "035_FRE_02", "035_CAP_03",
                                  "035_FRE_03", "035_CAP_04", "035_FRE_04", "035_CAP_05", "035_FRE_05"};
// One past the ten entries of kLines. If lines are added there, this number has to move with them,
// or the closing exchange is never reached.
constexpr int kClosingStep = 11;

// The four pieces of the disguise.
constexpr int kDisguiseItems[] = {1, 3, 4, 14};
// Not one of kDisguiseItems, so finding it does not bring the disguise any nearer.
constexpr int kRubbleItem = 25;

// The frame range of the talking loop for both bush layers. guardTalk() uses it for the hero and
// the guard as well.
constexpr int kBushTalkFirst = 0, kBushTalkLast = 8;

}  // namespace

Loc28::Loc28(GameContext& context, int scene, int fromScene) : Location(context, 28, scene, fromScene) {
    getViewObjects();
    // Every number the city does not know is played as the gate.
    if (scene == kStreetScene) loadStreet();
    else if (scene == kWindowScene) loadWindow();
    else loadGate();
    musicReverb(kReverbCity);
}

// Settles sceneNumber on 31 first, whatever number was asked for, and then looks up the layers in
// the loaded scene. Those are plain pointers into the scene, while enterCity and the sounds are
// owned here and go in release(). Nothing is shown yet; start31() and the arrival routines switch
// the layers on.
void Loc28::loadGate() {
    sceneNumber = kGateScene;
    scene.load("S31", 0);
    getViewObjects();
    enterCity = loadOwnedAnim("S31_EnterCity");
    cover = obj("S31_Deckel");
    strangerArrives = obj("S31_FreArrives");
    strangerEnters = obj("S31_FreEntersCity");
    strangerPassword = obj("S31_FreParole");
    strangerTalk = obj("S31_FreTalk");
    guard = obj("S31_Wache");
    companionClimbs = obj("S31_JasClimbsOut");
    pirateGlider = obj("S31_PirGlider");
    duck = obj("S31_RodBuschRunterRauf");
    bushTalk = obj("S31_RodBushTalk");
    heroClimbs = obj("S31_RodClimbsOut");
    entersBush = obj("S31_RodEntersBush");
    gliderAway = obj("S31_RodGliderAnim");
    leavesBush = obj("S31_RodLeavesBush");
    pirDuck = obj("S31_RodPirBushRunterRauf");
    pirBushTalk = obj("S31_RodPirBushTalk");
    pirEntersBush = obj("S31_RodPirEntersBush");
    pirLeavesBush = obj("S31_RodPirLeavesBush");
    pirPassword = obj("S31_RodPirParole");

    winding = loadSfx("Sfx_Winding");
    // The cues tie a sound to a frame of a film and get a bare pointer, so the buffers have to
    // stay in their members for as long as the films can run. The hero's climb, for example, has
    // steps left, right, left at frames 35, 39 and 47.
    soundAt(cover, 0, winding.get());
    gliderPassing = loadSfx("Sfx_Glider_PassingBy");
    gliderPassing3 = loadSfx("Sfx_Glider_PassingBy3");
    if (gliderPassing) gliderPassing->setFreq(60);
    soundAt(pirateGlider, 0, gliderPassing3.get());
    soundAt(gliderAway, 1, gliderPassing.get());
    stepLeft = loadSfx("Gen_StepLeft");
    stepRight = loadSfx("Gen_StepRight");
    soundAt(heroClimbs, 35, stepLeft.get());
    soundAt(heroClimbs, 39, stepRight.get());
    soundAt(heroClimbs, 47, stepLeft.get());
    soundAt(companionClimbs, 31, stepLeft.get());
    soundAt(companionClimbs, 36, stepRight.get());
    soundAt(companionClimbs, 48, stepLeft.get());

    toGlider = scene.getArea("S31_To30_113");
    toStreet = scene.getArea("S31_To32");
    wall = scene.getArea("S31_Wall");
    ambienceTimer = std::make_unique<Event>();
    const char* ambienceNames[] = {"Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp"};
    // The loop below counts by the size of ambienceSounds but also indexes the names, so a sound
    // added to one and not to the other must stop the build.
    static_assert(std::size(ambienceNames) == std::tuple_size_v<decltype(ambienceSounds)>);
    for (size_t i = 0; i < ambienceSounds.size(); ++i) ambienceSounds[i] = loadSfx(ambienceNames[i]);
    playMusic("Loc28_Endavin");
}

void Loc28::loadStreet() {
    scene.load("S32", 0);
    getViewObjects();
    rummage = obj("S32_RodKramtAnim");
    streetGuardAnim = obj("S32_Wache");
    // Index i here is the same i from which start32() works out the area's event.
    for (size_t i = 0; i < streetAreas.size(); ++i) streetAreas[i] = scene.getArea(kStreetAreaNames[i]);
    playMusic("Loc28_Endavin");
}

void Loc28::loadWindow() {
    scene.load("S35", 0);
    getViewObjects();
    // The two talk on their own: a click must not cut a line short.
    scene.globalClickOn = false;
    stranger = obj("S35_Fremder");
    captain = obj("S35_Captain");
    window = scene.getObject("S35_Window");
    toCell = scene.getArea("S35_To34");
    toCell2 = scene.getArea("S35_To34_2");
    // Created for this scene alone. The routines that arm it test for it first.
    talkTimer = std::make_unique<Event>();
    playMusic("Loc30_PrisionInEndavin");
}

// shutdown() runs while the owned films, sounds and timers still exist, and they are let go after
// it. In the street and at the window most of these members are empty, since each loader fills
// just what its own scene uses.
Loc28::~Loc28() {
    shutdown();
    release(enterCity, winding, gliderPassing, gliderPassing3, stepLeft, stepRight, ambienceTimer, talkTimer);
    for (auto& sound : ambienceSounds) sound.reset();
}

// Lets go of the same members as the destructor, so a newly owned film, sound or timer belongs in
// both lists.
void Loc28::destroyLocal() {
    release(enterCity, winding, gliderPassing, gliderPassing3, stepLeft, stepRight, ambienceTimer, talkTimer);
    for (auto& sound : ambienceSounds) sound.reset();
}

void Loc28::start() {
    if (music) music->fadeIn(80, 2000);
    // Has to come before any enable(), which it would undo. From this blank state each start
    // routine switches on the layers that fit its situation.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    // The glider's entry ends with him in the bush, out of sight.
    restoreNearestPlace();
    switch (sceneNumber) {
    case kStreetScene: start32(); return;
    case kWindowScene: start35(); return;
    default: start31(); return;
    }
}

// Speaks a line on a layer with the given talking frames and waits for it. The result is that of
// sayLine(); the sequences at the gate and the window go on without looking at it.
bool Loc28::talk(std::string_view key, AnimLayer* anim, int fromFrame, int toFrame) {
    return sayLine(anim, key, kPlayRewind, fromFrame, toFrame);
}

// For a voice with no talking layer in the picture: there is no animation to run, hence no play
// mode and no frames.
bool Loc28::offScreen(std::string_view key) { return sayLine(nullptr, key, 0, -1, -1); }

// Gives 0 to 4, and 0 when there is no inventory. gateOrBush() needs the number and not just "all
// or not": with items 1 and 4 it is 2, too few for the disguise but enough for a different remark
// than with empty hands.
int Loc28::disguiseItemsHeld() const {
    int held = 0;
    if (scene.inventory)
        for (int item : kDisguiseItems) held += scene.inventory->has(item) ? 1 : 0;
    return held;
}

bool Loc28::hasAllItems() const { return disguiseItemsHeld() == static_cast<int>(std::size(kDisguiseItems)); }

// ---- Scene 31, the gate ------------------------------------------------------

void Loc28::start31() {
    setEventProc(&Loc28::onEvent31);
    flag(flagEndavinReached) = 1;
    if (cover) cover->enable();
    if (guard) guard->enable();

    // Cleared before the arrival, because escapeFromPrison() may set it and the end of this method
    // reads it to decide about input.
    escaping = false;
    // A restored game plays no arrival, since the hero's place has already been restored in
    // start(). Otherwise the scene he comes from decides, and any number other than prison or
    // street counts as coming by glider.
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kFromPrison) {
        escapeFromPrison();
    } else if (from == kFromStreet) {
        arriveFromStreet();
    } else {
        arriveByGlider();
    }

    // The areas and the guard get their events after the arrival has played through, not before.
    bindArea(toGlider, kEventToGlider);
    bindArea(toStreet, kEventGate);
    bindArea(wall, kEventWall);
    setLayerEvent(guard, kEventGuard);
    if (hero) hero->blockRect(215, 232, 230, 244);
    if (InventoryBar* bar = scene.inventory.get()) {
        const struct {
            int item, event;
        } itemEvents[] = {{1, kEventItem1}, {4, kEventItem4}, {3, kEventItem3}, {14, kEventItem14}};
        // An item gets its event here only if it is already held when the scene starts.
        for (const auto& e : itemEvents)
            if (bar->has(e.item)) bar->setItemEvent(e.item, e.event);
    }
    // Starts the chain of background sounds. Each firing ends up in ambience(), which arms the
    // next one with the range 2 to 10.
    armAmbience(ambienceTimer.get(), 5, 15, kEventAmbience);
    // After the escape the switch to the forest is only asked for: a click
    // before it lands would replace it.
    if (!escaping) scene.inputEnabled = true;
}

void Loc28::onEvent31(Event& event, int) {
    switch (event.type) {
    case kEventToGlider: backIntoBushOrAway(); return;
    case kEventGate: gateOrBush(); return;
    case kEventWall: talk("031_ROD_10", bushTalk, kBushTalkFirst, kBushTalkLast); return;
    case kEventGuard:
        // While he is in the bush, a click on the guard means the same as a click on the gate.
        if (flag(flagOutOfBush)) guardTalk();
        else gateOrBush();
        return;
    case kEventItem1: bushSay("031_ROD_25"); return;
    case kEventItem4: bushSay("031_ROD_26"); return;
    // The same three cases as bushSay(), with the difference that the remark is one of two drawn
    // at random, and drawn only when it is going to be spoken.
    case kEventItem14:
        if (flag(flagOutOfBush)) faceAndSay("GEN_ROD_01");
        else if (hasAllItems()) toggleDisguise();
        else talk(random(1, 2) == 1 ? "031_ROD_23" : "031_ROD_24", bushTalk, kBushTalkFirst, kBushTalkLast);
        return;
    case kEventItem3: bushSay("031_ROD_26b"); return;
    case kEventAmbience: ambience(); return;
    default: return;
    }
}

// Answers a click on an item of the disguise. Out of the bush there is one general reply; in the
// bush with all four pieces the click changes his clothes. The given key is therefore heard only
// while a piece is still missing.
void Loc28::bushSay(std::string_view key) {
    if (flag(flagOutOfBush)) faceAndSay("GEN_ROD_01");
    else if (hasAllItems()) toggleDisguise();
    else talk(key, bushTalk, kBushTalkFirst, kBushTalkLast);
}

// The glider lands him in the bush in his own clothes, which is what the
// pictures show whatever a save said about the disguise.
void Loc28::arriveByGlider() {
    flag(flagOutOfBush) = 0;
    flag(flagDisguised) = 0;
    playEnd(entersBush, kPlayHide);
    if (bushTalk) bushTalk->enable();
    const bool holdsItem1 = scene.inventory && scene.inventory->has(1);
    // The stranger can appear early: with item 1 in hand and the greeting already spoken, each
    // arrival has a one in three chance until it has happened.
    if (holdsItem1 && !flag(flagStrangerAtGate) && !flag(flagGateGreeting) && random(1, 3) == 3) {
        strangerSequence();
    } else if (flag(flagGateGreeting)) {
        talk("031_ROD_03", bushTalk, kBushTalkFirst, kBushTalkLast);
        flag(flagGateGreeting) = 0;
    }
    // With all four pieces the stranger comes without a draw. If the branch above has just played
    // the sequence, its flag is set by now and it is not repeated. On a first arrival with all
    // four pieces the greeting is spoken first and the sequence follows at once.
    if (hasAllItems() && !flag(flagStrangerAtGate)) strangerSequence();
}

void Loc28::arriveFromStreet() {
    if (!hero) return;
    hero->show(scene.inputEnabled);
    scene.inputEnabled = false;
    hero->setPosition(260, 244, false);
    hero->setDirection(kDirLeft);
    walk(200, 233, kDirLeft);
    // Not waited for, so the guard talks while the hero walks on to (90, 262). That is the same
    // spot where he ends up after leaving the bush.
    sayLineNoWait(guard, "031_PW1_13", kPlayRewind, 30, 43);
    walk(90, 262, kDirRight);
    flag(flagOutOfBush) = 1;
    scene.inputEnabled = true;
}

// Plays the whole escape as one sequence without input: voices from below, the lid, both climbing
// out, the guard, the glider, and then the request for the forest. start31() carries on after it
// and still binds its areas, which is why escaping is needed to keep input off.
void Loc28::escapeFromPrison() {
    scene.inputEnabled = false;
    delay(1000);
    for (const char* key : {"031_ROD_17", "031_JAS_17", "031_ROD_18", "031_JAS_18", "031_ROD_19"}) offScreen(key);
    playEnd(cover, kPlayStay);
    // The opening film stays on its last picture, and the lid is then laid down beside the hole.
    // Its fields are written directly, so the rectangle has to be recomputed after the new place
    // and zoom are set, and the redraw asked for by hand.
    if (cover) {
        cover->x = 500;
        cover->y = 232;
        cover->setZ(159);
        cover->zoom = 100;
        cover->updateZoomRect();
        cover->needsRedraw = true;
    }
    // Started without waiting. The companion's film begins 1300 later, and the two may overlap.
    if (heroClimbs) heroClimbs->start(kPlayHide);
    delay(1300);
    playEnd(companionClimbs, kPlayHide);
    offScreen("031_PW2_20");
    playRange(guard, kPlayStay, 91, 100);
    talk("031_PW1_20", guard, -1, -1);
    playRange(guard, kPlayStay, 105, 117);
    playEnd(gliderAway, kPlayHide);
    // The guard's remaining frames run while the pirate glider crosses, because this call does not
    // wait and the next one does.
    if (guard) guard->playRangeNoEvent(kPlayStay, 118, -1);
    playEnd(pirateGlider, kPlayHide);
    changeScene(kForestScene, kForestLocation);
    escaping = true;
}

// Plays the stranger's visit by handing over from layer to layer: each one is hidden before the
// next appears, so that he is not seen twice. The flag set at the end makes this a single event
// for the whole game.
void Loc28::strangerSequence() {
    playEnd(strangerArrives, kPlayHide);
    hideLayer(strangerArrives);
    if (strangerTalk) strangerTalk->enable();
    talk("031_PW1_01", guard, 30, 43);
    talk("031_FRE_01", strangerTalk, 0, 8);
    talk("031_PW1_02b", guard, 30, 43);
    hideLayer(strangerTalk);
    playEnd(strangerPassword, kPlayHide);
    hideLayer(strangerPassword);
    // Shown before the guard's answer so that the stranger stays in sight during it; the film
    // itself runs afterwards.
    if (strangerEnters) strangerEnters->enable();
    talk("031_PW1_02", guard, 30, 43);
    playEnd(strangerEnters, kPlayHide);
    hideLayer(strangerEnters);
    talk("031_ROD_02", bushTalk, kBushTalkFirst, kBushTalkLast);
    flag(flagStrangerAtGate) = 1;
}

// One area with two meanings. Out of the bush it takes him back in, still disguised, and an
// aborted walk leaves the flags alone. In the bush it leads to the map, and a disguise is taken
// off first, because leavesBush follows on from his own clothes.
void Loc28::backIntoBushOrAway() {
    if (flag(flagOutOfBush)) {
        if (!walk(4, 160, kDirLeft)) return;
        flag(flagOutOfBush) = 0;
        if (hero) hero->hide(scene.inputEnabled);
        else scene.inputEnabled = false;
        delay(2000);
        playEnd(pirEntersBush, kPlayHide);
        if (pirBushTalk) pirBushTalk->enable();
        scene.inputEnabled = true;
        return;
    }
    if (flag(flagDisguised)) {
        talk("031_ROD_04", pirBushTalk, kBushTalkFirst, kBushTalkLast);
        hideLayer(pirBushTalk);
        playRange(pirDuck, kPlayHide, 0, 10);
        // From frame 10 down to 0, the ducking film brings him up again. He goes down as a pirate
        // in pirDuck and comes up as himself in duck.
        playRange(duck, kPlayHide, 10, 0);
        if (bushTalk) bushTalk->enable();
        flag(flagDisguised) = 0;
    }
    hideLayer(bushTalk);
    playEnd(leavesBush, kPlayStay);
    changeScene(kMapScene, kMapLocation);
}

// One draw picks both question and answer, so the two lists must stay in step: a 2 gives
// "031_ROD_15" and then "031_PW1_15".
void Loc28::guardTalk() {
    if (!walk(198, 136, kDirRight)) return;
    const int r = random(1, 3);
    const char* heroKeys[] = {"031_ROD_14", "031_ROD_15", "031_ROD_16"};
    const char* guardKeys[] = {"031_PW1_14", "031_PW1_15", "031_PW1_16"};
    talk(heroKeys[r - 1], hero, kBushTalkFirst, kBushTalkLast);
    talk(guardKeys[r - 1], guard, kBushTalkFirst, kBushTalkLast);
}

// Changes clothes by ducking: the old figure goes down, the new one comes up through its own film
// played backwards, and its talking layer takes over. On leaving, one of bushTalk and pirBushTalk
// is shown, the one that matches flagDisguised.
void Loc28::toggleDisguise() {
    scene.inputEnabled = false;
    if (flag(flagDisguised)) {
        flag(flagDisguised) = 0;
        talk("031_ROD_04", pirBushTalk, kBushTalkFirst, kBushTalkLast);
        hideLayer(pirBushTalk);
        playEnd(pirDuck, kPlayHide);
        playRange(duck, kPlayHide, 10, 0);
        if (bushTalk) bushTalk->enable();
    } else {
        flag(flagDisguised) = 1;
        talk("031_ROD_22", bushTalk, kBushTalkFirst, kBushTalkLast);
        hideLayer(bushTalk);
        playEnd(duck, kPlayHide);
        playRange(pirDuck, kPlayHide, 10, 0);
        if (pirBushTalk) pirBushTalk->enable();
    }
    scene.inputEnabled = true;
}

// What a click on the gate does depends on where he is and what he holds. Walking, he goes into
// the city. In the bush with all four pieces he comes out as a pirate, changing first if need be.
// With one to three pieces he makes a remark, and with none the staged talk of gateTalk() follows.
void Loc28::gateOrBush() {
    if (flag(flagOutOfBush)) {
        if (hero) hero->blockRect(215, 232, 230, 244);
        if (!walk(244, 245, kDirUpRight)) return;
        if (hero) hero->hide(scene.inputEnabled);
        scene.setModal(enterCity.get());
        // The film stays on its last picture, so the gate does not reappear before the street
        // takes over.
        playEnd(enterCity.get(), kPlayStay);
        changeScene(kStreetScene, location);
        return;
    }
    if (hasAllItems()) {
        scene.inputEnabled = false;
        if (flag(flagDisguised)) {
            hideLayer(pirBushTalk);
        } else {
            flag(flagDisguised) = 1;
            hideLayer(bushTalk);
            playEnd(duck, kPlayHide);
            playRange(pirDuck, kPlayHide, 10, 0);
        }
        playEnd(pirLeavesBush, kPlayHide);
        delay(2000);
        // From here on the clicks are meant for the walking actor, who takes over at the left edge
        // from the film that has just hidden itself.
        flag(flagOutOfBush) = 1;
        if (hero) {
            hero->show(scene.inputEnabled);
            hero->setPosition(4, 264, false);
            hero->setDirection(kDirRight);
        }
        walk(90, 262, kDirRight);
        // The password is asked for once. The actor is hidden while pirPassword plays, because
        // that film shows him itself.
        if (flag(flagGuardGreeting)) {
            flag(flagGuardGreeting) = 0;
            talk("031_PW1_11", guard, 0, 8);
            talk("031_ROD_11", hero, -1, -1);
            talk("031_PW1_12b", guard, 0, 8);
            if (hero) hero->hide(scene.inputEnabled);
            playEnd(pirPassword, kPlayHide);
            if (hero) hero->show(scene.inputEnabled);
            talk("031_PW1_12", guard, 0, 8);
        }
        scene.inputEnabled = true;
        return;
    }
    if (disguiseItemsHeld() > 0) {
        talk("031_ROD_09", bushTalk, kBushTalkFirst, kBushTalkLast);
        return;
    }
    if (!flag(flagDisguised)) gateTalk();
}

// The stage is a reference to the flag, so every change is kept at once. Clicks lead from 1
// through 2 to 3, where the last remark repeats; any other value stays silent.
void Loc28::gateTalk() {
    int32_t& stage = flag(flagGateTalkStage);
    switch (stage) {
    case 1:
        talk("031_ROD_05", bushTalk, kBushTalkFirst, kBushTalkLast);
        stage = 2;
        return;
    case 2:
        stage = 3;
        scene.inputEnabled = false;
        talk("031_ROD_06", bushTalk, kBushTalkFirst, kBushTalkLast);
        // Not waited for: the voice runs on under the pause while the guard begins to move.
        sayLineNoWait(nullptr, "031_PW2_06", 0, -1, -1);
        delay(2000);
        playRange(guard, kPlayStay, 50, 60);
        talk("031_PW1_06", guard, 60, 70);
        offScreen("031_PW2_07");
        if (guard) guard->playRangeNoEvent(kPlayStay, 80, 90);
        talk("031_ROD_07", bushTalk, kBushTalkFirst, kBushTalkLast);
        scene.inputEnabled = true;
        return;
    case 3: talk("031_ROD_08", bushTalk, kBushTalkFirst, kBushTalkLast); return;
    default: return;
    }
}

// The draws in their order: the sound, its volume, its place (only for a
// sound that exists), the next interval.
void Loc28::ambience() {
    // The draw is 1 to 4 and the array starts at 0, so a 3 plays entry 2, "Sfx_Bird3".
    const int index = random(1, 4);
    const int volume = random(50, 100);
    playAmbience(ambienceSounds[index - 1].get(), volume);
    armAmbience(ambienceTimer.get(), 2, 10, kEventAmbience);
}

// ---- Scene 32, the street ----------------------------------------------------

void Loc28::start32() {
    setEventProc(&Loc28::onEvent32);
    if (streetGuardAnim) streetGuardAnim->enable();
    for (size_t i = 0; i < streetAreas.size(); ++i) bindArea(streetAreas[i], kEventToGate + static_cast<int>(i));
    setLayerEvent(streetGuardAnim, kEventStreetGuard);
    if (InventoryBar* bar = scene.inventory.get()) {
        bar->setItemEvent(1, kEventStreetItem1);
        bar->setItemEvent(4, kEventStreetItem4);
        bar->setItemEvent(3, kEventStreetItem3);
        bar->setItemEvent(14, kEventStreetItem14);
    }
    if (hero) {
        hero->show(scene.inputEnabled);
        // Only a fresh arrival from the pub or the gate gets a fixed place. After a restore, or
        // from elsewhere, he stays where he already is.
        if (!restored && (from == kFromPub || from == kFromGate)) {
            if (from == kFromPub) hero->setPosition(247, 274, false);
            else hero->setPosition(105, 359, false);
            hero->setDirection(kDirRight);
        }
    }
    if (flag(flagStreetGreeting)) {
        // Cleared before the line is spoken, so the greeting is not heard again on a later visit.
        flag(flagStreetGreeting) = 0;
        if (!sayLine(hero, "032_ROD_01", kPlayRewind, 0, 8)) return;
    }
    scene.inputEnabled = true;
}

void Loc28::onEvent32(Event& event, int) {
    switch (event.type) {
    case kEventToGate:
        // The scene changes only if the walk arrives. The target is the spot where start32() puts
        // him when he comes from the gate.
        if (walk(105, 359, kDirLeft)) changeScene(kGateScene, location);
        return;
    case kEventCart: walkAndComment(137, 311, kDirUp, "032_ROD_13"); return;
    case kEventWindowLeft: walkAndComment(179, 288, kDirUp, "032_ROD_14"); return;
    case kEventWindowRight: walkAndComment(304, 280, kDirUp, "032_ROD_15"); return;
    case kEventPub:
        if (walk(256, 292, kDirUp)) changeScene(kPubScene, kPubLocation);
        return;
    case kEventStairs: walkAndComment(361, 128, kDirRight, "032_ROD_16"); return;
    case kEventRubbleLeft: walkAndComment(382, 169, kDirUp, random(1, 2) == 1 ? "032_ROD_02" : "032_ROD_03"); return;
    case kEventRubbleRight: searchRubble(); return;
    case kEventBarrelLeft: walkAndComment(482, 236, kDirUp, "032_ROD_17"); return;
    case kEventBarrelRight: walkAndComment(539, 224, kDirUp, "032_ROD_18"); return;
    case kEventDungeon: doorRemark(); return;
    case kEventStreetGuard: streetGuard(); return;
    case kEventStreetItem1:
    case kEventStreetItem4:
    case kEventStreetItem14:
    case kEventStreetItem3: faceAndSay("GEN_ROD_01"); return;
    default: return;
    }
}

// The first click only looks; the item is found by a click made while the
// hero still stands at the rubble. The flag says "found" only once the item
// is in the bar, and input comes back when the walk there is aborted.
void Loc28::searchRubble() {
    int32_t& search = flag(flagStreetSearch);
    // A box of 9 around the target (593, 203): 584 to 602 across and 194 to 212 down. The walk may
    // stop slightly off the point and still count.
    const bool near = hero && hero->footX >= 584 && hero->footX <= 602 && hero->footY >= 194 && hero->footY <= 212;
    // 1 means not yet looked, 2 looked, 3 found. In stage 2, a click made from x 610 is only
    // another look, while one from x 600 and y 210 goes on to the search. Other values do nothing.
    if (search == 1 || (search == 2 && !near)) {
        walkAndComment(593, 203, kDirRight, "032_ROD_04");
        search = 2;
        return;
    }
    if (search == 3) {
        walkAndComment(593, 203, kDirRight, "032_ROD_06");
        return;
    }
    if (search != 2) return;
    scene.inputEnabled = false;
    if (!walk(593, 203, kDirRight)) {
        scene.inputEnabled = true;
        return;
    }
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(rummage, kPlayStay);
    // If the bar does not take the item, the flag stays at 2 and the next click at the rubble
    // searches again.
    const bool found = scene.inventory && scene.inventory->add(kRubbleItem);
    hideLayer(rummage);
    if (hero) hero->show(scene.inputEnabled);
    if (found) {
        search = 3;
        walkAndComment(593, 203, kDirRight, "032_ROD_05");
    }
    scene.inputEnabled = true;
}

// Moves through three remarks and then repeats the last. The flag advances before the walk, so a
// remark counts as used even if the walk is aborted. An unknown value returns early, so no null
// key gets to walkAndComment().
void Loc28::doorRemark() {
    int32_t& remark = flag(flagStreetRemark);
    const char* key = nullptr;
    switch (remark) {
    case 1:
        remark = 2;
        key = "032_ROD_07";
        break;
    case 2:
        remark = 3;
        key = "032_ROD_08";
        break;
    case 3: key = "032_ROD_09"; break;
    default: return;
    }
    walkAndComment(371, 211, kDirUpLeft, key);
}

void Loc28::streetGuard() {
    if (!walk(226, 335, kDirDownLeft)) return;
    // Builds the guard's answer as a callback that exchange() can run after the hero's line. It
    // keeps the bare key pointer, which works because the keys are string literals; a key from a
    // temporary string would dangle.
    auto guardSays = [this](const char* key) { return [this, key] { return sayLine(streetGuardAnim, key, kPlayRewind, -1, -1); }; };
    int32_t& stage = flag(flagStreetGuardTalk);
    switch (stage) {
    case 1:
        exchange("032_ROD_10", guardSays("032_PW2_10"));
        stage = 2;
        return;
    case 2:
        exchange("032_ROD_11", guardSays("032_PW2_11"));
        stage = 3;
        return;
    case 3: exchange("032_ROD_12", guardSays("032_PW2_12")); return;
    default: return;
    }
}

// ---- Scene 35, the window ----------------------------------------------------

void Loc28::start35() {
    setEventProc(&Loc28::onEvent35);
    if (stranger) stranger->enable();
    if (captain) captain->enable();
    if (window) window->enable();
    bindArea(toCell, kEventWindowExit);
    bindArea(toCell2, kEventWindowExit2);
    // The first line comes after a pause. From there the talk drives itself: the timer calls
    // windowTalk(), the end of the line raises kEventLineDone, and that arms the timer again after
    // 200.
    if (talkTimer) setTimerHandler(*talkTimer, 1000, 0, kEventTalkStep);
    // The player may leave in the middle of the talk. The step is kept in a flag, so the next
    // visit goes on from there.
    scene.inputEnabled = true;
}

void Loc28::onEvent35(Event& event, int) {
    switch (event.type) {
    case kEventWindowExit:
    case kEventWindowExit2: changeScene(kCellScene, kCellLocation); return;
    case kEventTalkStep: windowTalk(); return;
    case kEventLineDone:
        if (talkTimer) setTimerHandler(*talkTimer, 200, 0, kEventTalkStep);
        return;
    default: return;
    }
}

// The step comes from a saved game: only 1 to 10 name a line, 11 is the
// closing exchange, anything else ends the talk.
void Loc28::windowTalk() {
    int32_t& step = flag(flagWindowSceneStep);
    const int n = step;
    // Step 1 is the captain with "035_CAP_01"; step 10 is the stranger with "035_FRE_05" and
    // leaves 11 behind, so the next timer event goes to the closing exchange. The bounds also
    // protect the array from a bad saved value.
    if (n >= 1 && n <= static_cast<int>(std::size(kLines))) {
        speak(textFile(), kLines[n - 1], n % 2 == 1 ? captain : stranger, kPlayRewind, 0, 8, kEventLineDone);
        step = n + 1;
    } else if (n == kClosingStep) {
        closingExchange();
    }
}

void Loc28::closingExchange() {
    scene.inputEnabled = false;
    talk("035_CAP_06", captain, 0, 8);
    playRange(captain, kPlayStay, 31, 40);
    // Not waited for, so the captain keeps moving while the stranger speaks the next line.
    if (captain) captain->playRangeNoEvent(kPlayStay, 41, 48);
    talk("035_FRE_06", stranger, 0, 8);
    playRange(captain, kPlayStay, 49, 57);
    talk("035_FRE_07", stranger, 0, 8);
    playRange(captain, kPlayStay, 58, -1);
    // Back to the first line: the conversation starts over after the pause set below and repeats
    // for as long as the hero stays at the window.
    flag(flagWindowSceneStep) = 1;
    scene.inputEnabled = true;
    if (talkTimer) setTimerHandler(*talkTimer, 1000, 0, kEventTalkStep);
}

}  // namespace qzt
