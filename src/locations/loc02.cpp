// The town's pub (location 2): five scenes in one class, each with its own
// handler behind the one event procedure. The landlord gives the canal
// character's item at the counter; the stranger's table ends in the fight
// that throws the hero out onto the bridge.
#include "locations/loc02.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Runs the five pub scenes. The constructor loads one room's pictures and sounds through its
// kRooms row. start then calls the same row's start method, which places the hero, registers
// clickable areas and arms ambience timers. Clicks, timers and film frame counts all come back as
// numbered events, which onEvent sends to the handler of the current sceneNumber. Progress lives
// in the flags and the inventory rather than in the object, so a talk picks up its stage again on
// the next visit. Handlers run long scenes in place by waiting on each line or film, and those
// that take over the screen switch input off first.
constexpr int kLocation = 2;

constexpr int kEntrance = 13;
constexpr int kTaproom = 1013;
constexpr int kBackRoom = 2013;
constexpr int kCounter = 14;
constexpr int kStranger = 15;
// The way out through the entrance and the end of the fight both lead here. The scene belongs to
// another location, so it has no row in kRooms and changeScene needs the location number with it.
constexpr int kBridgeScene = 12;
constexpr int kBridgeLocation = 3;

// Event numbers, grouped by scene.
enum : int {
    // The numbers are unique across the rooms, yet each handler knows just its own scene's group.
    // A new event therefore needs a case in the handler of the scene that raises it.
    kEvExit = 1,
    kEvToBackRoom = 2,
    kEvToTaproom = 3,

    kEvLandlord = 10,
    kEvGuests = 11,
    kEvTaproomToEntrance = 12,
    kEvLandlordTimer = 13,
    kEvGuestTimer = 14,
    kEvGulp = 15,
    kEvGlassDown = 16,

    kEvStranger13 = 20,
    kEvBackRoomToEntrance = 21,

    kEvCounterLeave = 30,
    kEvLandlordTalk = 31,
    kEvEar = 32,
    kEvItemBack = 33,

    kEvTableLeave = 40,
    kEvStrangerClick = 41,
    kEvChest = 42,
    kEvBeer = 43,
    // The tick comes from drinkTimer. The gulp, the glass and the end come from frame counts of
    // the drink film, each one arming the next.
    kEvDrinkTick = 44,
    kEvDrinkGulp = 45,
    kEvDrinkGlass = 46,
    kEvDrinkDone = 47,
};

// The drink machine's operations.
constexpr int kDrinkHalt = 4;
constexpr int kDrinkTick = 5;
constexpr int kDrinkRearm = 6;

// counterTalk hands this one over and handBack takes it away again; the other is added at the end
// of the fight.
constexpr int kCanalItem = 13;
constexpr int kFightItem = 1;

constexpr std::string_view kTextFile = "Loc02";
constexpr std::string_view kMusic = "Loc02_SanchosPub";
// These two areas have constants because they are switched on and off after startStranger has
// registered them, and both uses must name the same area.
constexpr std::string_view kBeerArea = "S0015_Bier";
constexpr std::string_view kChestArea = "S0015_FremderBrust";

// guests picks one with random(1, 4) - 1, which turns 1 to 4 into the indexes 0 to 3. A fifth
// remark needs a wider random range as well.
constexpr const char* kRandomRemarks[] = {"013_ROD_01", "013_ROD_02", "013_ROD_03", "013_ROD_04"};

}  // namespace

// One row ties a scene number to its loader and its start method. The constructor, start and
// scenes all read this table, but onEvent has its own switch, so a new room must be added there
// too.
constexpr SceneRoom<Loc02> Loc02::kRooms[] = {
    {kEntrance, &Loc02::loadEntrance, &Loc02::startEntrance},
    {kTaproom, &Loc02::loadTaproom, &Loc02::startTaproom},
    {kBackRoom, &Loc02::loadBackRoom, &Loc02::startBackRoom},
    {kCounter, &Loc02::loadCounter, &Loc02::startCounter},
    {kStranger, &Loc02::loadStranger, &Loc02::startStranger},
};

Loc02::Loc02(GameContext& context, int sceneNo, int fromScene) : Location(context, kLocation, sceneNo, fromScene) {
    getViewObjects();
    loadRoom(kRooms);
    roomReverb(playMusic(kMusic), kReverbLivingRoom);
}

// Called here and not left to the base destructor, because once this body has ended, virtual calls
// no longer reach this class's overrides and its members are gone.
Loc02::~Loc02() { shutdown(); }

// Scene variant 1 is loaded while the stranger is in the pub, 0 otherwise. The door film is loaded
// just for that variant and just when the hero comes from the back room; in other cases doorTo13
// stays null and walkThrough skips it.
void Loc02::loadEntrance() {
    const bool strangerInPub = flag(flagStrangerInPub) != 0;
    scene.load("S0013", strangerInPub ? 1 : 0);
    getViewObjects();
    if (strangerInPub) {
        strangerAt13 = scene.getObject("S0013_Fre");
        if (from == kBackRoom) doorTo13 = loadOwnedAnim("S0013_From2013");
    }
    stepLeft = loadSfxVol("Gen_StepLeft", 75);
    stepRight = loadSfxVol("Gen_StepRight", 75);
}

// tock and knockWet are members shared with other rooms. The counter loads tock without a volume,
// while the taproom and the stranger's table load it at 50, so the loader of the current room
// decides how loud it is.
void Loc02::loadCounter() {
    scene.load("S0014", 0xFFFF);
    getViewObjects();
    counterAnim = obj("S0014_SanAnim");
    boing = loadSfx("Sfx_Boing");
    boioing = loadSfx("Sfx_Boioing");
    knockWet = loadSfx("Sfx_Knock_Wet");
    noseBroken = loadSfx("Sfx_Nose_BeingBroken");
    tock = loadSfx("Sfx_Tock");
}

void Loc02::loadStranger() {
    scene.load("S0015", 0);
    getViewObjects();
    drinkAnim = obj("S0015_FreDrink");
    strangerTalk = obj("S0015_FreTalk");
    heroTalk = obj("S0015_RodTalk");
    strangerNeck = loadOwnedAnim("S0015_FreNeck");
    strangerBum = loadOwnedAnim("S0015_FreBum");
    strangerKnife = loadOwnedAnim("S0015_FreMesser");
    strangerPack = loadOwnedAnim("S0015_FrePack");
    pirates = loadOwnedAnim("S0015_Piraten");
    heroWonder = loadOwnedAnim("S0015_RodWunder");
    tock = loadSfxVol("Sfx_Tock", 50);
    gluck = loadSfxVol("Sfx_Gluck", 50);
    dangerStrings = loadSfx("Sfx_DangerStrings");
    eat = loadSfx("Sfx_Eat");
    woosh = loadSfx("Sfx_Woosh");
    boing2 = loadSfx("Sfx_Boing2");
    dangerHigh = loadSfx("Sfx_DangerStringsHigh");
    dangerLow = loadSfx("Sfx_DangerStringsLow");
    tableHit = loadSfxVol("Sfx_TableHit", 80);
    // drink does nothing without this timer or without drinkAnim, so the drinking exists in this
    // room alone.
    drinkTimer = std::make_unique<Event>();
}

void Loc02::loadTaproom() {
    scene.load("S1013", 0xFFFF);
    getViewObjects();
    guest1 = obj("S1013_Gast1");
    guest2 = obj("S1013_Gast2");
    landlord = obj("S1013_San");
    knockWet = loadSfx("Sfx_Knock_Wet");
    gluck = loadSfxVol("Sfx_Gluck", 50);
    tock = loadSfxVol("Sfx_Tock", 50);
    landlordTimer = std::make_unique<Event>();
    guestTimer = std::make_unique<Event>();
}

// Mirrors loadEntrance: the same flag picks the variant, and the door film is loaded just for a
// hero coming from the entrance with the stranger present.
void Loc02::loadBackRoom() {
    const bool strangerInPub = flag(flagStrangerInPub) != 0;
    scene.load("S2013", strangerInPub ? 1 : 0);
    getViewObjects();
    if (strangerInPub) {
        if (from == kEntrance) doorTo2013 = loadOwnedAnim("S2013_From0013");
        // A missing picture keeps the description's background.
        if (std::optional<FoundFile> back = scene.paths->findFile("S2013_Back_mf", "BMP"))
            scene.createBackground(back);
    }
    stepLeft = loadSfxVol("Gen_StepLeft", 75);
    stepRight = loadSfxVol("Gen_StepRight", 75);
}

// The span points into a static array, so it stays valid after the return.
std::span<const int> Loc02::scenes() {
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

// The order matters. disableAll comes before the background and the room's layers are enabled, or
// it would switch them off again, and the event procedure is set before enterRoom, whose start
// methods register events and arm timers. Input is switched on last, after any arrival film or
// greeting.
void Loc02::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc02::onEvent);
    enterRoom(kRooms);
    scene.inputEnabled = true;
}

// Every sound goes, in the taproom too: nothing plays them after this and no
// cue names them, so keeping them alive would only leak them at every visit.
void Loc02::destroyLocal() {
    // The lists cover the members of all five rooms, although an object loads just one of them.
    // Anything a loader newly creates and owns belongs in one of these calls.
    release(doorTo13, doorTo2013, strangerNeck, strangerBum, strangerKnife, strangerPack, pirates, heroWonder);
    release(landlordTimer, guestTimer, drinkTimer);
    release(stepLeft, stepRight, boing, boioing, knockWet, noseBroken, tock, gluck, dangerStrings, eat, woosh,
            boing2, dangerHigh, dangerLow, tableHit);
}

// Dispatch goes by scene first and event number second, so a number from another room's group
// falls into the handler's default case. The reason argument is not used.
void Loc02::onEvent(Event& event, int) {
    switch (sceneNumber) {
    case kEntrance:
        onEntrance(event.type);
        break;
    case kCounter:
        onCounter(event.type);
        break;
    case kStranger:
        onStranger(event.type);
        break;
    case kTaproom:
        onTaproom(event.type);
        break;
    case kBackRoom:
        onBackRoom(event.type);
        break;
    default:
        break;
    }
}

// A missing film leaves the modal place as it is: a null would stop the one there.
void Loc02::showModal(AnimLayer* film) {
    if (film) scene.setModal(film);
}

// Accepts null, which is how film rows without a sound and sounds that were not loaded pass
// through silently.
void Loc02::play(AudioBuffer* sound) {
    if (sound) sound->play();
}

// The hero first walks to the door. If walk returns false, the scene change is dropped and he
// stays in the room.
void Loc02::leave(int x, int y, int dir, int toScene, int toLocation) {
    if (!walk(x, y, dir)) return;
    changeScene(toScene, toLocation);
}

// A film of the hero going through a door, in steps with a sound each; the
// waits are not tested, so an aborted one only shortens its step.
void Loc02::walkThrough(AnimLayer* anim, std::initializer_list<StepRow> rows) {
    if (!anim) return;
    showModal(anim);
    for (const StepRow& row : rows) {
        playWait(anim, row.mode, row.from, row.to);
        play(row.sound);
    }
}

// --- Scene 13: the entrance ---

void Loc02::startEntrance() {
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kBackRoom) {
        walkThrough(doorTo13.get(), {{kPlayStay, 0, 6, stepLeft.get()},
                                     {kPlayStay, 7, 11, stepRight.get()},
                                     {kPlayStay, 12, 16, stepLeft.get()},
                                     {kPlayStay, 17, 21, stepRight.get()},
                                     {kPlayStay, 22, 27, stepLeft.get()},
                                     {kPlayHide, 28, -1, nullptr}});
        arrive(485, 250, kDirDown, 485, 255, kDirDown);
    } else if (from == kTaproom) {
        arrive(393, 350, kDirUp, 393, 345, kDirUp);
    } else if (hero) {
        hero->setPosition(43, 279, false);
        hero->setDirection(kDirDownRight);
        hero->show(scene.inputEnabled);
    }
    // Enabled only now, because start has switched every layer off before calling this method.
    if (flag(flagStrangerInPub) && strangerAt13) strangerAt13->enable();
    area("S0013_Exit", kEvExit);
    area("S0013_To2013", kEvToBackRoom);
    area("S0013_To1013", kEvToTaproom);
}

void Loc02::onEntrance(int type) {
    switch (type) {
    case kEvExit:
        leave(43, 279, kDirLeft, kBridgeScene, kBridgeLocation);
        break;
    case kEvToBackRoom:
        leave(475, 247, kDirUp, kBackRoom, kLocation);
        break;
    case kEvToTaproom:
        leave(393, 350, kDirDown, kTaproom, kLocation);
        break;
    default:
        unknownEvent(type);
        break;
    }
}

// --- Scene 1013: the taproom ---

void Loc02::startTaproom() {
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kCounter) {
        arrive(427, 232, kDirUpRight, 351, 244, kDirDownLeft);
    } else if (from == kEntrance && hero) {
        hero->setPosition(375, 356, false);
        hero->setDirection(kDirUp);
        hero->show(scene.inputEnabled);
    }
    if (landlord) landlord->enable();
    setLayerEvent(landlord, kEvLandlord);
    if (guest1) guest1->enable();
    setLayerEvent(guest1, kEvGuests);
    if (guest2) guest2->enable();
    setLayerEvent(guest2, kEvGuests);
    area("S1013_To0013", kEvTaproomToEntrance);
    armAmbience(landlordTimer.get(), 10, 20, kEvLandlordTimer, 100);
    // The guests drink by themselves before the pirate ship is seen and again once their talk has
    // reached stage 3. In between the timer stays unarmed here; guests arms it after the second
    // talk.
    if (flag(flagPirateShipSeen) == 0 || flag(flagGuestsTalkStage) == 3)
        armAmbience(guestTimer.get(), 10, 20, kEvGuestTimer, 100);
}

void Loc02::onTaproom(int type) {
    switch (type) {
    case kEvLandlord:
        leave(434, 231, kDirUpRight, kCounter, kLocation);
        break;
    case kEvGuests:
        guests();
        break;
    case kEvTaproomToEntrance:
        leave(375, 356, kDirDownRight, kEntrance, kLocation);
        break;
    case kEvLandlordTimer:
        if (landlord) landlord->start(kPlayRewind);
        // Each tick arms the next one, so the landlord keeps moving for as long as the room is
        // open.
        armAmbience(landlordTimer.get(), 5, 15, kEvLandlordTimer);
        break;
    case kEvGuestTimer:
        guestDrinks();
        break;
    // Frame 63 can be armed here because the film is at 58 and its range runs on to 70.
    case kEvGulp:
        play(gluck.get());
        if (guest1) guest1->setCountEvent(kEvGlassDown, 63);
        break;
    case kEvGlassDown:
        play(tock.get());
        break;
    default:
        break;
    }
}

bool Loc02::talk(std::string_view key, AnimLayer* speaker, int mode, int fromFrame, int toFrame) {
    return sayLine(speaker, key, mode, fromFrame, toFrame);
}

// The talk keeps input on; its lines do not test their waits.
void Loc02::guests() {
    if (!walk(310, 258, kDirLeft)) return;
    if (flag(flagPirateShipSeen)) {
        switch (flag(flagGuestsTalkStage)) {
        case 1:
            flag(flagGuestsTalkStage) = 2;
            guestsStage1();
            return;
        case 2:
            flag(flagGuestsTalkStage) = 3;
            guestsStage2();
            armAmbience(guestTimer.get(), 10, 30, kEvGuestTimer, 100);
            return;
        case 3:
            break;
        default:
            return;
        }
    }
    sayLineNoWait(hero, kRandomRemarks[random(1, 4) - 1], kPlayRewind, -1, -1);
}

void Loc02::guestsStage1() {
    heroSay("013_ROD_05");
    talk("013_GA1_01", guest1, kPlayRewind, 0, 5);
    talk("013_GA2_01", guest2, kPlayRewind, 0, 4);
    heroSay("013_ROD_06");
    talk("013_GA1_02", guest1, kPlayRewind, 0, 5);
}

void Loc02::guestsStage2() {
    heroSay("013_ROD_07");
    talk("013_GA1_03", guest1, kPlayLoop, 0, 5);
    talk("013_GA1_04", guest1, kPlayRewind, 0, 5);
    delay(2000);
    talk("013_GA1_05", guest1, kPlayRewind, 0, 5);
    // Frames 18 to 19 lead up to the knock and 20 to 23 away from it. After the pause the range 20
    // to 18 is given backwards, which returns the guest to where the gesture began.
    playWait(guest2, kPlayStay, 18, 19);
    play(tock.get());
    playWait(guest2, kPlayStay, 20, 23);
    delay(2500);
    playWait(guest2, kPlayStay, 20, 18);
    talk("013_GA2_02", guest2, kPlayRewind, 4, 12);
}

// The first guest drinks: the gulp at frame 58, the glass set down at 63.
void Loc02::guestDrinks() {
    if (guest1) {
        // The drink is the range 38 to 70. shownCount is set to its first frame before the count
        // event is armed, so frame 58 is counted from this play and not from an earlier one.
        guest1->playRangeNoEvent(kPlayRewind, 38, 70);
        guest1->shownCount = 38;
        guest1->setCountEvent(kEvGulp, 58);
    }
    armAmbience(guestTimer.get(), 5, 15, kEvGuestTimer);
}

// --- Scene 2013: the back room ---

void Loc02::startBackRoom() {
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kStranger) {
        arrive(260, 355, kDirUp, 295, 301, kDirUpRight);
    } else if (from == kEntrance) {
        walkThrough(doorTo2013.get(), {{kPlayStay, 0, 3, stepLeft.get()},
                                       {kPlayStay, 4, 10, stepRight.get()},
                                       {kPlayStay, 11, 17, stepLeft.get()},
                                       {kPlayStay, 18, 24, stepRight.get()},
                                       {kPlayHide, 25, -1, stepRight.get()}});
        arrive(394, 270, kDirUpLeft, 380, 280, kDirDown);
    }
    area("S2013_To0013", kEvBackRoomToEntrance);
    // Without the stranger there is no area leading to his table, so the fight, which clears the
    // flag, also closes that scene.
    if (flag(flagStrangerInPub)) area("S2013_Fremder", kEvStranger13);
}

void Loc02::onBackRoom(int type) {
    switch (type) {
    case kEvBackRoomToEntrance:
        leave(422, 279, kDirRight, kEntrance, kLocation);
        break;
    case kEvStranger13:
        leave(260, 355, kDirDown, kStranger, kLocation);
        break;
    default:
        break;
    }
}

// --- Scene 14: the counter ---

void Loc02::counterSan(std::string_view key) {
    sayLine(counterAnim, key, kPlayHide, 150, 158);
    scene.invalidateAll();
}

void Loc02::counterRod(std::string_view key) {
    sayLine(counterAnim, key, kPlayHide, 185, 193);
    scene.invalidateAll();
}

bool Loc02::counterSay(std::string_view key, int mode, int fromFrame, int toFrame) {
    return sayLine(counterAnim, key, mode, fromFrame, toFrame);
}

// Leaves the last frame standing so that the next range can continue from it. A start above the
// end plays the range backwards, as handBack does with 280 to 220.
void Loc02::gesture(int fromFrame, int toFrame) { playWait(counterAnim, kPlayStay, fromFrame, toFrame); }

void Loc02::startCounter() {
    area("S0014_To1013", kEvCounterLeave);
    area("S0014_Sancho", kEvLandlordTalk);
    area("S0014_SanchosOhr", kEvEar);
    // The item may already be carried in from an earlier visit, so its event is bound on entry.
    // counterTalk binds it again when it hands the item over.
    if (scene.inventory) scene.inventory->setItemEvent(kCanalItem, kEvItemBack);
    // The flag is cleared after the line, so the greeting is heard once and not at every visit.
    if (flag(flagSanchoGreeting)) {
        counterSan("014_SAN_01");
        flag(flagSanchoGreeting) = 0;
    }
}

void Loc02::onCounter(int type) {
    // The talks wait inside this handler. Input stays off until they are done, so that a second
    // click cannot start another talk on the same film.
    scene.inputEnabled = false;
    switch (type) {
    case kEvCounterLeave:
        changeScene(kTaproom, kLocation);
        break;
    case kEvLandlordTalk:
        counterTalk();
        break;
    case kEvEar:
        earPull();
        break;
    case kEvItemBack:
        handBack();
        break;
    default:
        break;
    }
    scene.inputEnabled = true;
}

// The stage is written before its lines, and none of them tests its wait.
void Loc02::counterTalk() {
    if (flag(flagSanchoTalkStage) == 1 || flag(flagSanchoStrangerTalk) == 1) {
        flag(flagSanchoTalkStage) = 2;
        flag(flagSanchoStrangerTalk) = 2;
        counterRod("014_ROD_01");
        counterSan("014_SAN_02");
        return;
    }
    if (flag(flagStrangerInPub)) {
        counterStrangerTalk();
        return;
    }
    // A reference to the stored flag, so assigning to stage is what saves the progress.
    int32_t& stage = flag(flagSanchoTalkStage);
    switch (stage) {
    case 2:
        stage = 3;
        counterRod("014_ROD_02");
        counterSan("014_SAN_03");
        break;
    case 3:
        stage = 4;
        counterRod("014_ROD_03");
        counterSan("014_SAN_04");
        break;
    case 4:
        stage = 5;
        counterRod("014_ROD_04");
        gesture(158, 170);
        counterSay("014_SAN_05", kPlayHide, 170, 178);
        gesture(178, 185);
        scene.invalidateAll();
        break;
    case 5:
        // Each speaker gets three ranges that join up: for the hero 193 to 205 leads in, 205 to
        // 213 loops under the line and 213 to 220 leads out. The landlord's are 158 to 170, 170 to
        // 178 and 178 to 185.
        stage = 6;
        gesture(193, 205);
        counterSay("014_ROD_05", kPlayLoop, 205, 213);
        gesture(213, 220);
        gesture(158, 170);
        counterSay("014_SAN_06", kPlayLoop, 170, 178);
        gesture(178, 185);
        counterRod("014_ROD_06");
        break;
    case 6:
        // The same lines are spoken with or without the request. Until the flag is set the stage
        // stays 6, and once it is set the next talk enters stage 7.
        if (flag(flagKanalRequest)) stage = 7;
        counterRod("014_ROD_07");
        counterSan("014_SAN_07");
        break;
    case 7:
        // While the hero carries the item, the talk repeats and the stage stays 7. After handBack
        // has removed it, the next talk moves to 8 and the one after that gives the item again.
        if (scene.inventory && scene.inventory->has(kCanalItem)) {
            counterRod("014_ROD_07");
            counterSan("014_SAN_07");
            break;
        }
        stage = 8;
        counterRod("014_ROD_08");
        counterSan("014_SAN_08");
        counterRod("014_ROD_09");
        counterSan("014_SAN_09");
        break;
    case 8:
        // Back to 7 before the item: without its picture the next talk gives it again.
        stage = 7;
        counterRod("014_ROD_10");
        counterSan("014_SAN_10");
        gesture(220, 280);
        if (scene.inventory) {
            scene.inventory->add(kCanalItem);
            scene.inventory->setItemEvent(kCanalItem, kEvItemBack);
        }
        break;
    default:
        break;
    }
}

// Stage 2 plays the long exchange once, then stage 3 repeats its two lines at every click. Stage 1
// does not get here, as counterTalk turns it into 2 first.
void Loc02::counterStrangerTalk() {
    int32_t& stage = flag(flagSanchoStrangerTalk);
    if (stage == 2) {
        stage = 3;
        counterRod("014_ROD_11");
        counterSan("014_SAN_11");
        counterRod("014_ROD_12");
        counterSan("014_SAN_12");
    } else if (stage == 3) {
        counterRod("014_ROD_13");
        counterSan("014_SAN_13");
    }
}

void Loc02::earPull() {
    int32_t& pulls = flag(flagSanchoEarPulls);
    // Counts 1 and 2 play the whole film and go up by one, so it is seen twice. At 3 just the
    // short twitch remains, frames 120 to 123 and back, and the count no longer changes.
    if (pulls == 1 || pulls == 2) {
        ++pulls;
        const StepRow rows[] = {{kPlayStay, 0, 21, boing.get()},        {kPlayStay, 22, 55, boioing.get()},
                                {kPlayStay, 56, 77, knockWet.get()},    {kPlayStay, 78, 79, tock.get()},
                                {kPlayStay, 80, 108, noseBroken.get()}, {kPlayStay, 109, 129, knockWet.get()},
                                {kPlayStay, 130, 150, nullptr}};
        // gesture always plays with kPlayStay, so the mode column of the rows is not read here; a
        // different mode in the table would have no effect.
        for (const StepRow& row : rows) {
            gesture(row.from, row.to);
            play(row.sound);
        }
        counterRod("014_ROD_14");
        counterSan("014_SAN_14");
        counterRod("014_ROD_15");
    } else if (pulls == 3) {
        gesture(120, 123);
        delay(200);
        gesture(123, 120);
        counterSan("014_SAN_16");
    }
}

// Plays the handing-over range of stage 8 backwards, then takes the item away before the lines.
// The talk stage is left alone, which is what lets the landlord give it out again.
void Loc02::handBack() {
    gesture(280, 220);
    if (scene.inventory) scene.inventory->remove(kCanalItem);
    counterRod("014_ROD_17");
    counterSan("014_SAN_17");
}

// --- Scene 15: the stranger's table ---

void Loc02::startStranger() {
    area("S0015_To2013A", kEvTableLeave);
    area("S0015_To2013B", kEvTableLeave);
    area("S0015_Fremder", kEvStrangerClick);
    // Both limits match the stages at which poke and beer switch their areas off. A joke that has
    // been used up therefore stays unavailable when the hero comes back to the table.
    if (flag(flagStrangerPokes) <= 2) area(kChestArea, kEvChest);
    if (flag(flagStrangerBeer) <= 2) area(kBeerArea, kEvBeer);
    drink(kDrinkRearm, 0);
}

// The one place that starts or stops the stranger's drinking. Tick plays a drink or a small move
// and arms the next tick, rearm starts the cycle after a pause, and halt ends it before another
// film of him is shown. The pose argument matters for halt alone.
void Loc02::drink(int type, int pose) {
    if (!drinkAnim || !drinkTimer) return;
    switch (type) {
    case kDrinkHalt: {
        // pending is cleared along with enabled, so that a tick already due does not start a new
        // drink while the halt waits for the current one.
        drinkTimer->enabled = false;
        drinkTimer->pending = false;
        if (!drinkAnim->playing) return;
        // Input is off while the film runs out. With pose set the caller gets back the state it
        // had; with 0 input stays off, as in fight, poke and beer, which have switched it off
        // themselves and go on with a film.
        const bool input = scene.inputEnabled;
        scene.inputEnabled = false;
        // The drink's plays are kPlayStay ranges, so this one ends.
        drinkAnim->setEndEvent(beginWait());
        wait();
        if (pose) scene.inputEnabled = input;
        return;
    }
    case kDrinkTick:
        if (drinkAnim->playing) {
            // The film is still running, so the tick is put off instead of cutting into it.
            setTimerHandler(*drinkTimer, 5000, 0, kEvDrinkTick);
            return;
        }
        // One result in four is a real drink, frames 0 to 50, with the gulp at 31, the glass at 41
        // and the end at 45. The others play 50 to 70, which starts on the frame where the drink
        // stops. The beer cannot be clicked from the start of a drink until frame 45.
        if (random(1, 4) == 1) {
            areaActive(kBeerArea, false);
            drinkAnim->playRangeNoEvent(kPlayStay, 0, 50);
            armAmbience(drinkTimer.get(), 5, 7, kEvDrinkTick);
            drinkAnim->shownCount = 0;
            drinkAnim->setCountEvent(kEvDrinkGulp, 31);
        } else {
            drinkAnim->playRangeNoEvent(kPlayStay, 50, 70);
            armAmbience(drinkTimer.get(), 5, 7, kEvDrinkTick);
        }
        return;
    case kDrinkRearm:
        armAmbience(drinkTimer.get(), 10, 20, kEvDrinkTick, 100);
        return;
    default:
        return;
    }
}

// The two talk films are separate from the drink film, so the drinking is halted first and armed
// again once both lines are over. Otherwise a tick could play the drink during the talk.
void Loc02::tableExchange(std::string_view heroKey, std::string_view strangerKey) {
    drink(kDrinkHalt, 1);
    sayLine(heroTalk, heroKey, kPlayHide, 0, 8);
    scene.invalidateAll();
    sayLine(strangerTalk, strangerKey, kPlayHide, 0, 8);
    scene.invalidateAll();
    drink(kDrinkRearm, 0);
}

void Loc02::onStranger(int type) {
    switch (type) {
    case kEvTableLeave:
        // The drink is brought to its end and its timer stopped before the scene is left.
        drink(kDrinkHalt, 1);
        changeScene(kBackRoom, kLocation);
        break;
    case kEvStrangerClick:
        talkToStranger();
        break;
    case kEvChest:
        poke();
        break;
    case kEvBeer:
        beer();
        break;
    case kEvDrinkTick:
        drink(kDrinkTick, 0);
        break;
    case kEvDrinkGulp:
        play(gluck.get());
        if (drinkAnim) drinkAnim->setCountEvent(kEvDrinkGlass, 41);
        break;
    case kEvDrinkGlass:
        play(tock.get());
        if (drinkAnim) drinkAnim->setCountEvent(kEvDrinkDone, 45);
        break;
    case kEvDrinkDone:
        // A glass already used up by the knife joke, stage 3, must not become clickable again.
        if (flag(flagStrangerBeer) <= 2) areaActive(kBeerArea, true);
        break;
    default:
        break;
    }
}

// Three clicks take the stage from 1 to 4 with one exchange each, and the fourth starts the fight.
// The fight stores 5, for which there is no case.
void Loc02::talkToStranger() {
    int32_t& stage = flag(flagStrangerTalkStage);
    switch (stage) {
    case 1:
        stage = 2;
        tableExchange("015_ROD_02", "015_FRE_02");
        break;
    case 2:
        stage = 3;
        tableExchange("015_ROD_03", "015_FRE_03");
        break;
    case 3:
        stage = 4;
        tableExchange("015_ROD_04", "015_FRE_04");
        break;
    case 4:
        fight();
        break;
    default:
        break;
    }
}

void Loc02::filmStep(AnimLayer* film, int fromFrame, int toFrame, AudioBuffer* sound) {
    playWait(film, kPlayStay, fromFrame, toFrame);
    play(sound);
}

// No wait is tested: an aborted one only shortens its step, and the fight
// always ends with the hero on the bridge.
void Loc02::fight() {
    scene.inputEnabled = false;
    drink(kDrinkHalt, 0);
    sayLine(heroTalk, "015_ROD_05", kPlayHide, 0, 8);
    scene.invalidateAll();

    AnimLayer* pack = strangerPack.get();
    showModal(pack);
    // These lines have no speaker layer and are not waited for, so the voice runs over the film
    // while filmStep goes on with the frames.
    sayLineNoWait(nullptr, "015_FRE_05", 0, -1, -1);
    filmStep(pack, 0, 45, eat.get());
    sayLineNoWait(nullptr, "015_ROD_06", 0, -1, -1);
    filmStep(pack, 46, 54, eat.get());
    playWait(pack, kPlayStay, 55, 60);
    sayLineNoWait(nullptr, "015_FRE_06", 0, -1, -1);
    filmStep(pack, 61, 69, dangerLow.get());
    playWait(pack, kPlayHide, 70, -1);

    showModal(pirates.get());
    filmStep(pirates.get(), 0, 14, dangerStrings.get());
    sayLineNoWait(nullptr, "015_ST1_01", 0, -1, -1);
    playWait(pirates.get(), kPlayHide, 15, -1);

    showModal(heroWonder.get());
    play(dangerHigh.get());
    playEnd(heroWonder.get(), kPlayStay);

    // The results are stored before changeScene, so the next scene already finds them. Clearing
    // flagStrangerInPub makes the entrance and the back room load variant 0 from now on.
    flag(flagStrangerInPub) = 0;
    flag(flagStrangerTalkStage) = 5;
    flag(flagBridgeGuardsGone) = 1;
    if (scene.inventory) scene.inventory->add(kFightItem);
    changeScene(kBridgeScene, kBridgeLocation);
}

void Loc02::poke() {
    int32_t& pokes = flag(flagStrangerPokes);
    if (pokes > 2) return;
    ++pokes;
    scene.inputEnabled = false;
    drink(kDrinkHalt, 0);
    AnimLayer* neck = strangerNeck.get();
    showModal(neck);
    filmStep(neck, 0, 12, boing2.get());
    playWait(neck, kPlayHide, 13, -1);
    drink(kDrinkRearm, 0);
    scene.inputEnabled = true;
    // The poke that brings the count to 3 is the last: its film still plays, and only then does
    // the area go.
    if (pokes == 3) areaActive(kChestArea, false);
}

void Loc02::beer() {
    int32_t& beerStage = flag(flagStrangerBeer);
    if (beerStage != 1 && beerStage != 2) return;
    // The film follows from the stage before it is raised: 1 plays strangerBum and becomes 2, 2
    // plays strangerKnife and becomes 3. After the knife the glass is switched off for good.
    const bool knife = beerStage == 2;
    beerStage = knife ? 3 : 2;
    scene.inputEnabled = false;
    drink(kDrinkHalt, 0);
    AnimLayer* film = knife ? strangerKnife.get() : strangerBum.get();
    showModal(film);
    if (knife) {
        filmStep(film, 0, 19, woosh.get());
        playWait(film, kPlayHide, 20, -1);
    } else {
        filmStep(film, 0, 16, tableHit.get());
        playWait(film, kPlayHide, 17, -1);
    }
    drink(kDrinkRearm, 0);
    scene.inputEnabled = true;
    if (knife) areaActive(kBeerArea, false);
}

}  // namespace qzt
