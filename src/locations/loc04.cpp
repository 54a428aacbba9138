// The employer's office. The three views are three descriptions loaded into
// one scene: Scene::load adds, and a background put aside with
// setBackground(nullptr) stays owned by the scene, so showView only swaps the
// kept backgrounds and depth maps.
#include "locations/loc04.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Plays the office scene from the door to the exit. The constructor loads the views the story
// flags call for, and start brings the hero in and picks the employer's talk, the first visit or a
// plain entry. After that onEvent sends clicks and step events to the handlers. Nearly all of them
// depend on seated and on the view that is up, which showView sets together: seated, he is a
// figure drawn into the view; standing, he is the walking hero. The talk with the employer moves
// on one stage per click through talkStage.
constexpr int kScene = 6;
constexpr int kMoneyItem = 7;
// Used for the lines spoken by a visible figure; the voice over the money film has no figure and
// passes 0.
constexpr int kLineMode = kPlayRewind;
// Goes through the same onEvent switch as the area events, so it must stay clear of 1 to 19.
constexpr int kStandUpClick = 30;
// The hero's size in the office: the door entry ends with it and the way out
// starts from it.
constexpr double kRoomZoom = 72;

// Events.
constexpr int kEvDesk = 1;
constexpr int kEvBoar = 2;
constexpr int kEvCrate = 3;
constexpr int kEvElephant = 4;
constexpr int kEvCabinet = 5;
constexpr int kEvDoor = 6;
constexpr int kEvEmployerDoor = 7;
constexpr int kEvEmployerNews = 8;
constexpr int kEvEmployerBarrel = 9;
constexpr int kEvEmployer = 10;
constexpr int kEvBarrel = 11;
constexpr int kEvNews = 12;
// The three drawer events must stay consecutive and in this order, because onEvent subtracts
// kEvDrawer2 to get the index of the line.
constexpr int kEvDrawer2 = 13;
constexpr int kEvDrawer3 = 14;
constexpr int kEvDrawer4 = 15;
constexpr int kEvLeaveLeft = 16;
constexpr int kEvLeaveRight = 17;
constexpr int kEvEnterLeft = 18;
constexpr int kEvEnterRight = 19;

// Pairs an area's name, looked up in the constructor, with the event that start binds to it. Both
// loops use the same index, so the member arrays follow the order of these tables.
struct AreaEvent {
    const char* name;
    int event;
};
constexpr std::array<AreaEvent, 11> kOfficeAreas = {{{"006_Desktop", kEvDesk},
                                                     {"006_Eber", kEvBoar},
                                                     {"006_Kiste", kEvCrate},
                                                     {"006_Elefant", kEvElephant},
                                                     {"006_Kasten", kEvCabinet},
                                                     {"006_Door", kEvDoor},
                                                     {"006_Fass", kEvBarrel},
                                                     {"006_News", kEvNews},
                                                     {"006_Lade2", kEvDrawer2},
                                                     {"006_Lade3", kEvDrawer3},
                                                     {"006_Lade4", kEvDrawer4}}};
// Start binds these switched off; showView turns them on when the employer's view comes up with
// the hero seated.
constexpr std::array<AreaEvent, 3> kEmployerAreas = {
    {{"006_DoorRamil", kEvEmployerDoor}, {"006_NewsRamil", kEvEmployerNews}, {"006_FassRamil", kEvEmployerBarrel}}};

// rodLine's views.
constexpr int kDeskView = 0;
constexpr int kOfficeView = 1;
constexpr int kEmployerView = 2;

}  // namespace

// Loads the desk view, the employer's view and the office in that order, keeping each background
// and depth map in a member before the next load. The office comes last and so is the view in
// place when start runs.
Loc04::Loc04(GameContext& context, int sceneNo, int fromScene) : Location(context, 4, sceneNo, fromScene) {
    registerKey(kKeyLoc04DescribeItem, &Loc04::describeItemHandler);
    getViewObjects();
    sceneNumber = kScene;
    // Has to run before the flags are read below, since they decide which views are loaded.
    applyPreset();

    const bool employerViewLoaded = flag(flagRamilTalk) == 1;
    // The desk view is needed for the talk and for the first visit. The visit count is still 0
    // here on a first visit; start raises it to 1 and then calls firstVisit.
    if (employerViewLoaded || flag(flagOfficeVisits) == 0) {
        scene.load("006_rodtalk", 0xffff);
        getViewObjects();
        deskViewTalk = obj("RodTalk");
        deskView = scene.background;
        if (employerViewLoaded) {
            scene.setBackground(nullptr);
            scene.load("006_ramtalk", 0xffff);
            getViewObjects();
            employerTalk = obj("RamTalk");
            sitAct1 = obj("RodSitAct1");
            sitAct2 = obj("RodSitAct2");
            employerView = scene.background;
            employerDepth = scene.depthMap;
            for (size_t i = 0; i < kEmployerAreas.size(); ++i) employerAreas[i] = scene.getArea(kEmployerAreas[i].name);
            setActive(sitAct1, false);
            setActive(sitAct2, false);
            employerEntersVideo = loadOwnedAnim("RamilRein");
            employerLeavesVideo = loadOwnedAnim("RamilRaus");
            moneyVideo = loadOwnedAnim("RamilGeld");
        }
    }

    // Bit 2 asks for the money on the desk. It is also set when the talk is due, because the talk
    // puts the money there during this visit and takeMoney must be ready by then.
    unsigned mask = employerViewLoaded ? 3 : 0;
    if (flag(flagMoneyOnDesk)) mask |= 2;
    scene.setBackground(nullptr);
    // Cleared so that officeDepth cannot pick up the employer view's depth map.
    scene.depthMap = nullptr;
    scene.load("006", mask);
    getViewObjects();
    officeView = scene.background;
    officeDepth = scene.depthMap;
    if (mask >= 2) takeMoney = obj("RodTake");
    deskTalk = obj("RodDeskTalk");
    setActive(deskTalk, false);
    sitDownLayer = obj("RodSetzenLayer");
    setActive(sitDownLayer, false);
    for (size_t i = 0; i < kOfficeAreas.size(); ++i) officeAreas[i] = scene.getArea(kOfficeAreas[i].name);
    entryVideo = loadOwnedAnim("RodRein");
    exitVideo = loadOwnedAnim("RodRaus");
    sitVideo = loadOwnedAnim("RodSetzen");

    rummage = loadSfxVol("Sfx_Kramen", 50);
    moneyBag = loadSfxVol("Sfx_MoneyBag", 70);
    doorCreak = loadSfxVol("Sfx_Door_CreakShort", 50);
    tock = loadSfxVol("Sfx_Tock", 70);
    stepLeft = loadSfxVol("Gen_StepLeft", 75);
    stepRight = loadSfxVol("Gen_StepRight", 75);
    tockSoft = loadSfx("Sfx_TockSoft");
    roomReverb(playMusic("Loc04_RevuvuzsOffice"), kReverbLivingRoom);
}

Loc04::~Loc04() { shutdown(); }

// The start option's presets set the story to a stage; the hero still comes
// in through the door.
void Loc04::applyPreset() {
    switch (from) {
    case kOriginPreset1:
        flag(flagMoneyOnDesk) = 0;
        flag(flagRamilTalk) = 0;
        flag(flagOfficeVisits) = 0;
        break;
    case kOriginPreset2:
        flag(flagMoneyOnDesk) = 0;
        flag(flagRamilTalk) = 0;
        flag(flagOfficeVisits) = 1;
        break;
    case kOriginPreset3:
        flag(flagMoneyOnDesk) = 1;
        flag(flagOfficeVisits) = 2;
        break;
    case kOriginPreset4:
        flag(flagMoneyOnDesk) = 0;
        flag(flagRamilTalk) = 1;
        flag(flagOfficeVisits) = 3;
        break;
    default:
        break;
    }
}

void Loc04::start() {
    if (music) music->fadeIn(80, 2000);
    // Counted before the restore check: loading a save made here counts as a visit.
    flag(flagOfficeVisits) = offsetBy(flag(flagOfficeVisits), 1);
    setEventProc(&Loc04::onEvent);
    if (scene.inventory) scene.inventory->setUseHandler(kKeyLoc04DescribeItem);

    for (size_t i = 0; i < kOfficeAreas.size(); ++i) bindArea(officeAreas[i], kOfficeAreas[i].event, true);
    for (size_t i = 0; i < kEmployerAreas.size(); ++i) bindArea(employerAreas[i], kEmployerAreas[i].event, false);
    if (employerTalk) bindArea(employerTalk->area, kEvEmployer, false);

    // The office is already the background, so this skips the swap and just enables it, shows the
    // hero and turns input on.
    showView(officeView, 0);
    // The entry may end with him seated at the desk, out of sight.
    restoreNearestPlace();
    if (restored) {
        if (hero) {
            // Without perspective only the skipped door entry would size him.
            if (!hero->perspective()) {
                hero->zoom = kRoomZoom;
                hero->updateZoomRect();
                hero->setPosition(hero->footX, hero->footY, false);
            }
            hero->show(scene.inputEnabled);
        }
        scene.inputEnabled = true;
        return;
    }

    enterThroughDoor();
    // Tested before the visit count, so a pending talk wins even on a first visit.
    if (flag(flagRamilTalk) == 1) {
        // sitDown(2) turns input off before its walk, so only quit can make
        // it fail; the talk then goes on as it would.
        beginDeskTalk();
    } else if (flag(flagOfficeVisits) == 1) {
        firstVisit();
    } else {
        if (hero) hero->walkToClick(300, 350);
        scene.inputEnabled = true;
    }
}

void Loc04::destroyLocal() {
    release(entryVideo, exitVideo, sitVideo, employerEntersVideo, employerLeavesVideo, moneyVideo);
    release(rummage, moneyBag, doorCreak, tock, stepLeft, stepRight, tockSoft);
}

void Loc04::onEvent(Event& event, int) {
    switch (event.type) {
    case kEvDesk:
        if (flag(flagMoneyOnDesk)) takeTheMoney();
        else deskRemark();
        break;
    case kEvBoar:
        // The toggle flips with each click, so the two lines take turns; the elephant does the
        // same with toggle4.
        comment3(336, 256, 4, toggle2 ? "006_ROD_07" : "006_ROD_06");
        toggle2 = !toggle2;
        break;
    case kEvCrate:
        comment3(359, 260, 5, "006_ROD_10");
        break;
    case kEvElephant:
        comment3(150, 344, 3, toggle4 ? "006_ROD_09" : "006_ROD_08");
        toggle4 = !toggle4;
        break;
    case kEvCabinet:
        // Standing up first clears seated, so comment3 walks him to the cabinet instead of letting
        // him speak from the chair. The drawers do the same.
        if (seated) standUp();
        comment3(413, 297, 5, "006_ROD_11");
        break;
    case kEvDoor:
        leave();
        break;
    case kEvEmployerDoor:
        doorRemark();
        break;
    case kEvEmployerNews:
        employerRemark("006_ROD_27");
        break;
    case kEvEmployerBarrel:
        employerRemark("006_ROD_26");
        break;
    case kEvEmployer:
        deskTalkStage();
        break;
    case kEvBarrel:
        deskComment("006_ROD_26");
        break;
    case kEvNews:
        deskComment("006_ROD_27");
        break;
    case kEvDrawer2:
    case kEvDrawer3:
    case kEvDrawer4: {
        constexpr const char* kDrawerLines[] = {"006_ROD_28", "006_ROD_29", "006_ROD_30"};
        if (seated) standUp();
        // Drawer 3 is event 14, and 14 - 13 = 1 picks the second line.
        comment3(413, 297, 5, kDrawerLines[event.type - kEvDrawer2]);
        break;
    }
    case kEvLeaveLeft:
        step(stepLeft.get(), kEvLeaveRight, 9);
        break;
    case kEvLeaveRight:
        step(stepRight.get(), kEvLeaveLeft, 3);
        break;
    case kEvEnterLeft:
        step(stepLeft.get(), kEvEnterRight, 57);
        break;
    case kEvEnterRight:
        step(stepRight.get(), kEvEnterLeft, 51);
        break;
    case kStandUpClick:
        if (seated) standUp();
        break;
    default:
        break;
    }
}

void Loc04::describeItemHandler(Event&, int item) { describeItem(item); }

// Swaps the view when it differs from the current one, then stores seated and matches the hero to
// it. A null view, which is what a view not loaded for this visit has, leaves the current one up.
// Input is on after every call, so a caller that wants it off must switch it off afterwards.
void Loc04::showView(Layer* view, int seatedValue) {
    if (view && view != scene.background) {
        scene.disableAll();
        scene.setBackground(view);
        if (view == officeView) {
            scene.depthMap = officeDepth;
            for (Area* area : officeAreas)
                if (area) area->active = true;
            // While the employer is in the room, the companion actor plays him; disableAll has
            // just run, so he has to be shown again.
            if (employerShown && companion) companion->show(scene.inputEnabled);
        } else if (view == employerView) {
            scene.depthMap = employerDepth;
            // With 0 the view comes up without the employer and his areas: sitDown(2) uses this
            // while the hero sits down and the employer has yet to arrive.
            if (seatedValue) {
                for (Area* area : employerAreas)
                    if (area) area->active = true;
                if (employerTalk) {
                    employerTalk->enable();
                    setActive(employerTalk, true);
                }
                if (sitAct2) {
                    sitAct2->enable();
                    sitAct2->seekFrame(0);
                }
            }
        } else if (view == deskView) {
            scene.depthMap = nullptr;
            if (deskViewTalk) {
                deskViewTalk->enable();
                deskViewTalk->seekFrame(0);
            }
        }
    }
    if (scene.background) scene.background->enable();
    seated = seatedValue;
    if (scene.background && scene.background == officeView) {
        // In the chair deskTalk stands in for the hero; showing both would put him in the room
        // twice.
        if (seated) {
            if (hero) hero->hide(scene.inputEnabled);
            scene.inputEnabled = true;
            if (deskTalk) deskTalk->enable();
        } else {
            if (deskTalk) deskTalk->disable();
            if (hero) hero->show(scene.inputEnabled);
        }
    }
    scene.invalidateAll();
    scene.inputEnabled = true;
}

// Type 1 sits down at the desk in the office view, type 2 for the talk in the employer's view.
// Returns false if the walk did not arrive, with seated unchanged; after that the results of the
// films are not looked at.
bool Loc04::sitDown(int type) {
    if (type == 2) scene.inputEnabled = false;
    if (!walk(171, 247, 6)) return false;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    if (sitDownLayer) sitDownLayer->enable();
    if (type == 1) {
        playEnd(sitDownLayer, kPlayHide);
        if (sitDownLayer) sitDownLayer->disable();
        showView(officeView, 1);
        // Set for type 1 alone; during the talk a click must not make him get up.
        scene.setClickEvent(kStandUpClick);
    } else {
        // Just the first frames of sitting down; the rest is shown by sitAct1 from the employer's
        // side.
        playWait(sitDownLayer, kPlayHide, 0, 5);
        if (sitDownLayer) sitDownLayer->disable();
        showView(employerView, 0);
        if (sitAct1) sitAct1->enable();
        playEnd(sitAct1, kPlayStay);
        if (sitAct1) sitAct1->disable();
    }
    // Type 2 passed 0 to showView, so seated has to be set here.
    seated = 1;
    scene.inputEnabled = true;
    return true;
}

// Plays the sitting film backwards from 20 to 0, then puts the hero where it ends and shows him.
void Loc04::standUp() {
    seated = 0;
    scene.inputEnabled = false;
    // Passes 1 although he is getting up, so that the hero stays hidden until the film is over;
    // the second showView with 0 brings him out.
    if (scene.background != officeView) showView(officeView, 1);
    if (deskTalk) deskTalk->disable();
    if (sitDownLayer) {
        sitDownLayer->enable();
        playWait(sitDownLayer, kPlayHide, 20, 0);
        sitDownLayer->disable();
    }
    if (hero) {
        hero->setPosition(173, 247, false);
        hero->setDirection(6);
    }
    showView(officeView, 0);
    scene.inputEnabled = true;
    // Ends the standing up on a click that sitDown or the talk had set.
    scene.setClickEvent(0);
}

// Changes to the employer's view before he speaks and keeps seated as it is, so handlers can mix
// this with rodLine and get the cuts between views for free.
bool Loc04::ramLine(std::string_view key) {
    showView(employerView, seated);
    return sayLine(employerTalk, key, kLineMode, -1, -1);
}

// Each view has its own drawing of the hero, so the view also decides which layer moves its mouth.
// A value other than the employer or office view gives the desk view.
bool Loc04::rodLine(std::string_view key, int view) {
    switch (view) {
    case kEmployerView:
        showView(employerView, seated);
        return sayLine(sitAct2, key, kLineMode, -1, -1);
    case kOfficeView:
        showView(officeView, seated);
        return sayLine(deskTalk, key, kLineMode, 0, 9);
    default:
        showView(deskView, seated);
        return sayLine(deskViewTalk, key, kLineMode, -1, -1);
    }
}

// Seated, he speaks from the chair and the call does not wait; standing, he walks to a fixed spot
// first.
void Loc04::deskComment(std::string_view key) {
    if (seated) sayLineNoWait(deskTalk, key, kLineMode, 0, 5);
    else walkAndComment(270, 288, 3, key);
}

// Like deskComment, but the caller gives the spot and the seated figure uses frames 0 to 9 instead
// of 0 to 5.
void Loc04::comment3(int x, int y, int dir, std::string_view key) {
    if (seated) sayLineNoWait(deskTalk, key, kLineMode, 0, 9);
    else walkAndComment(x, y, dir, key);
}

// Waits of the entry are not looked at: it always ends with the hero in the room.
void Loc04::enterThroughDoor() {
    play(doorCreak);
    scene.setModal(entryVideo.get());
    playWait(entryVideo.get(), kPlayStay, 0, 17);
    play(tock);
    playWait(entryVideo.get(), kPlayHide, 18, -1);
    scene.inputEnabled = false;
    if (hero) {
        heroToLayer(442, 109, 5, 115);
        playWait(hero, kPlayStay, 99, 101);
        // Starts the chain of steps: left at 51, right at 57, both inside the loop 48 to 59.
        hero->setFrameEvent(kEvEnterLeft, 51);
        hero->playRangeNoEvent(kPlayLoop, 48, 59);
        moveWait(hero, 223, 122, 0, kRoomZoom, 30);
        // Gives back the normal hero before he is shown and placed in the room.
        heroBack();
        hero->show(scene.inputEnabled);
        hero->setPosition(300, 350, false);
        hero->setDirection(3);
    }
    scene.inputEnabled = true;
}

// Seats the hero, lets the employer come in and has him say his first line. The remaining stages
// do not run by themselves: talkStage is set to 1 and each click on the employer plays one.
void Loc04::beginDeskTalk() {
    sitDown(2);
    scene.inputEnabled = false;
    AnimLayer* film = employerEntersVideo.get();
    scene.setModal(film);
    playWait(film, kPlayStay, 0, 5);
    play(doorCreak);
    playWait(film, kPlayStay, 6, 16);
    play(doorCreak);
    playWait(film, kPlayStay, 17, 23);
    play(tock);
    playWait(film, kPlayHide, 24, -1);
    showView(officeView, 1);
    if (companion) {
        companion->setPosition(576, 356, false);
        companion->setDirection(2);
        companion->show(scene.inputEnabled);
    }
    // From now on showView brings the companion back whenever it returns to the office view, until
    // the last stage clears this.
    employerShown = 1;
    // Not waited for, so he speaks while the employer walks up to the desk.
    sayLineNoWait(deskTalk, "006_ROD_02", kLineMode, 0, 9);
    walkActor(companion, 130, 292, 5);
    showView(employerView, seated);
    sayLine(employerTalk, "006_RAM_01", kLineMode, -1, -1);
    talkStage = 1;
    scene.inputEnabled = true;
}

// If the walk fails, the sitting film and the desk view are skipped, but the line, the pause and
// the seated office view still follow. He ends in the chair, and a click gets him up.
void Loc04::firstVisit() {
    scene.inputEnabled = false;
    if (walk(171, 259, 6)) {
        playAnimWait(sitVideo.get());
        showView(deskView, 1);
        seated = 1;
        scene.inputEnabled = true;
    }
    sayLine(deskViewTalk, "006_ROD_01", kLineMode, 0, 10);
    delay(1000);
    showView(officeView, 1);
    scene.setClickEvent(kStandUpClick);
    scene.inputEnabled = true;
}

void Loc04::takeTheMoney() {
    if (seated) standUp();
    scene.inputEnabled = false;
    // On failure input is given back and the money stays on the desk for another try.
    if (!walk(131, 246, 6)) {
        scene.inputEnabled = true;
        return;
    }
    // The film draws the hero himself, so the walking figure is hidden for its first part.
    if (hero) hero->hide(scene.inputEnabled);
    playWait(takeMoney, kPlayStay, 0, 9);
    play(rummage);
    if (takeMoney) takeMoney->playRangeNoEvent(kPlayHide, 10, -1);
    if (hero) hero->show(scene.inputEnabled);
    turn(0);
    scene.inputEnabled = true;
    sayLineNoWait(hero, "006_ROD_05", kLineMode, -1, -1);
    // Cleared along with the item being added; with the flag still set, the next click on the desk
    // would hand out the money again.
    flag(flagMoneyOnDesk) = 0;
    if (scene.inventory) scene.inventory->add(kMoneyItem);
}

// Two remarks take turns, and the second needs him in the chair, so he sits down for it if he is
// standing.
void Loc04::deskRemark() {
    std::string_view line = "006_ROD_03";
    if (toggle1) {
        if (!seated) sitDown(1);
        // The walk to the chair failed. Returning before the toggle flips keeps the second remark
        // due for the next click.
        if (!seated) return;
        line = "006_ROD_04";
    }
    deskComment(line);
    toggle1 = !toggle1;
}

// The entry in reverse: from (300, 350) he goes over to a plain layer at (223, 122), the point
// where the entry's move ended, and grows from kRoomZoom to 125 on the way to the door.
void Loc04::leave() {
    if (seated) standUp();
    if (!walk(300, 350, 7)) return;
    scene.inputEnabled = false;
    if (hero) {
        heroToLayer(223, 122, 18, kRoomZoom);
        hero->playRangeNoEvent(kPlayLoop, 0, 11);
        hero->setFrameEvent(kEvLeaveLeft, 3);
        moveWait(hero, 465, 100, 0, 125, 30);
        heroBack();
    }
    AnimLayer* film = exitVideo.get();
    scene.setModal(film);
    playWait(film, kPlayStay, 0, 6);
    play(doorCreak);
    playWait(film, kPlayStay, 7, 18);
    play(tock);
    // Stays on its last frame until the change of scene, so the empty office does not flash up.
    playWait(film, kPlayStay, 19, -1);
    scene.inputEnabled = true;
    changeScene(7, 1);
}

// The hero turns round while the employer speaks. sitAct1 replaces the talking figure sitAct2,
// runs backwards from 19 to 5 under the line and forwards again after it, and then sitAct2 returns
// for his answer.
void Loc04::doorRemark() {
    scene.inputEnabled = false;
    if (sitAct2) sitAct2->disable();
    if (sitAct1) {
        sitAct1->enable();
        sitAct1->playRangeNoEvent(kPlayStay, 19, 5);
    }
    // The employer's view is already up, so showView does not run its swap here and sitAct1 stays
    // visible.
    ramLine("006_RAM_02");
    playWait(sitAct1, kPlayStay, 5, 19);
    if (sitAct1) sitAct1->disable();
    if (sitAct2) sitAct2->enable();
    showView(employerView, seated);
    sayLine(sitAct2, "006_ROD_12", kLineMode, -1, -1);
    scene.inputEnabled = true;
}

void Loc04::employerRemark(std::string_view key) {
    scene.inputEnabled = false;
    showView(employerView, seated);
    sayLine(sitAct2, key, kLineMode, -1, -1);
    scene.inputEnabled = true;
}

// A stage runs to its end whatever its waits return, and always moves the talk on.
void Loc04::deskTalkStage() {
    switch (talkStage) {
    case 2:
        rodLine("006_ROD_16", kDeskView);
        ramLine("006_RAM_06");
        break;
    case 3:
        rodLine("006_ROD_17", kDeskView);
        ramLine("006_RAM_07");
        rodLine("006_ROD_18", kEmployerView);
        showView(employerView, seated);
        break;
    case 4:
        rodLine("006_ROD_19", kDeskView);
        ramLine("006_RAM_08");
        break;
    case 5:
        rodLine("006_ROD_20", kDeskView);
        ramLine("006_RAM_09");
        break;
    case 6: {
        rodLine("006_ROD_21", kOfficeView);
        // Has no figure to move, so the voice runs over the money film.
        sayLineNoWait(nullptr, "006_RAM_10", 0, -1, -1);
        AnimLayer* film = moneyVideo.get();
        scene.setModal(film);
        playWait(film, kPlayStay, 0, 25);
        play(tockSoft);
        playWait(film, kPlayStay, 26, 46);
        play(moneyBag);
        playWait(film, kPlayStay, 47, 59);
        play(tock);
        playWait(film, kPlayHide, 60, -1);
        // From now on a click on the desk takes the money instead of drawing a remark.
        flag(flagMoneyOnDesk) = 1;
        showView(employerView, seated);
        break;
    }
    case 7:
        rodLine("006_ROD_22", kDeskView);
        ramLine("006_RAM_11");
        break;
    case 8:
        rodLine("006_ROD_23", kEmployerView);
        ramLine("006_RAM_12");
        break;
    case 9: {
        rodLine("006_ROD_24", kOfficeView);
        scene.inputEnabled = false;
        walkActor(companion, 576, 356, 6);
        if (companion) companion->hide(scene.inputEnabled);
        // Without this the next return to the office view would show the employer again after he
        // has left.
        employerShown = 0;
        AnimLayer* film = employerLeavesVideo.get();
        scene.setModal(film);
        playWait(film, kPlayStay, 0, 5);
        play(doorCreak);
        playWait(film, kPlayHide, 6, -1);
        play(tock);
        showView(officeView, seated);
        // Any value but 1 means no talk: the next visit neither loads the employer's view nor
        // starts the talk.
        flag(flagRamilTalk) = 2;
        rodLine("006_ROD_25", kOfficeView);
        // sitDown(2) left this out for the length of the talk; now a click lets him get up.
        scene.setClickEvent(kStandUpClick);
        scene.inputEnabled = true;
        // The return skips the increment at the end, so the talk rests at 0.
        talkStage = 0;
        return;
    }
    default:
        rodLine("006_ROD_13", kDeskView);
        ramLine("006_RAM_03");
        rodLine("006_ROD_14", kEmployerView);
        ramLine("006_RAM_04");
        flag(flagMapTo30Open) = 1;
        rodLine("006_ROD_15", kEmployerView);
        ramLine("006_RAM_05");
        break;
    }
    talkStage = offsetBy(talkStage, 1);
}

// Plays one step and arms the frame event for the other foot, so two events keep calling each
// other. On the way out, with the loop 0 to 11, event 16 fires at frame 3 and arms 17 at 9, and 17
// arms 16 at 3 again for the next round.
void Loc04::step(AudioBuffer* sound, int nextEvent, int atFrame) {
    if (sound) sound->play();
    if (hero) hero->setFrameEvent(nextEvent, atFrame);
}

void Loc04::play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

}  // namespace qzt
