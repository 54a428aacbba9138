// The pub. Whatever scene is asked for, the pub is scene 33. The hero is no
// walking figure here but the seated "S33_Revuvuz"; the scene's actors stay
// hidden. No wait's result is looked at: every script runs to its end.
#include "locations/loc29.h"

#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <initializer_list>

namespace qzt {

namespace {

// Sets the pub up from two flags and then runs it on clicks, each sent through onEvent to one
// handler. Clicks on the pirates take flagPiratesTalkStage from 1 through 2 to 3. The end of stage
// 2 also sets flagPiratePubDone and gives the jug its event, and the jug leads through the drink
// film to the cell. The handlers are scripts that wait inside for their lines and films, so while
// input is on another event can arrive before the first handler has returned.
constexpr int kPubScene = 33;
constexpr int kStreetScene = 32, kStreetLocation = 28;
constexpr int kCellScene = 34, kCellLocation = 30;

constexpr int kEventLeave = 1;
constexpr int kEventPirates = 2;
constexpr int kEventJug = 3;
constexpr int kEventDisguiseItem = 4;

// The city's disguise, in the order the bar gets their events.
constexpr int kDisguiseItems[] = {1, 14, 4, 3};

}  // namespace

Loc29::Loc29(GameContext& context, int, int fromScene) : Location(context, 29, kPubScene, fromScene) {
    getViewObjects();
    drinking = loadSfxVol("Sfx_Drinking", 50);
    knockWet = loadSfx("Sfx_Knock_Wet");
    tock = loadSfx("Sfx_Tock");
    pianoStroke = loadSfx("Sfx_PianoStroke");
    scene.load("S33", 0xffff);
    getViewObjects();
    enterFilm = loadOwnedAnim("S33_Enter");
    drinkFilm = loadOwnedAnim("S33_RodKipptAndLook");
    pirate1 = obj("S33_Pirate1");
    jug = scene.getObject("S33_Krug1");
    pirate2 = obj("S33_Pirate2");
    pirate3 = obj("S33_Pirate3");
    heroGetsUp = obj("S33_RodGeht");
    heroSeated = obj("S33_Revuvuz");
    toStreet = scene.getArea("S33_To32");
    playMusic("Loc29_PubInEndavin");
    musicReverb(kReverbLivingRoom);
}

// Shutdown runs before the films and sounds are released. destroyLocal releases the same list, so
// a new owned member belongs in both; the layer and area pointers are looked up, not owned, and
// stay out of it.
Loc29::~Loc29() {
    shutdown();
    release(enterFilm, drinkFilm, drinking, knockWet, tock, pianoStroke);
}

void Loc29::destroyLocal() { release(enterFilm, drinkFilm, drinking, knockWet, tock, pianoStroke); }

void Loc29::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc29::onEvent);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    // The entry film is waited for while the pirates and the seated hero are still disabled, so
    // they do not appear beside it. A restored game, or a return after the pub is done, goes
    // straight to the table.
    if (!restored && !flag(flagPiratePubDone)) playAnimWait(enterFilm.get());
    for (Layer* layer : std::initializer_list<Layer*>{pirate1, pirate2, pirate3, heroSeated})
        if (layer) layer->enable();
    // On a return after the second talk the jug has to be put back and bound here, because
    // talkToPirates does that just once, at the end of stage 2.
    if (flag(flagPiratePubDone)) {
        if (jug) jug->enable();
        setLayerEvent(jug, kEventJug);
        if (pirate3) pirate3->playRangeNoEvent(kPlayStay, 0, -1);
    }
    // The first talk ends by playing pirate3 through, so a visit that begins at stage 2 does the
    // same. Once the pub is done the stage is 3 and the block above has already played him.
    if (flag(flagPiratesTalkStage) == 2 && pirate3) pirate3->playRangeNoEvent(kPlayStay, 0, -1);
    scene.inputEnabled = true;
    if (pirate2) pirate2->playRangeNoEvent(kPlayStay, 0, 10);
    for (AnimLayer* pirate : {pirate1, pirate2, pirate3}) setLayerEvent(pirate, kEventPirates);
    if (InventoryBar* bar = scene.inventory.get())
        for (int item : kDisguiseItems) bar->setItemEvent(item, kEventDisguiseItem);
    bindArea(toStreet, kEventLeave);
    scene.inputEnabled = true;
}

void Loc29::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventLeave: leave(); return;
    case kEventPirates: talkToPirates(); return;
    case kEventJug: drink(); return;
    case kEventDisguiseItem: sayLineNoWait(nullptr, "GEN_ROD_01", 0, -1, -1); return;
    default: return;
    }
}

bool Loc29::talk(std::string_view key, AnimLayer* anim, int fromFrame, int toFrame) {
    return sayLine(anim, key, kPlayRewind, fromFrame, toFrame);
}

void Loc29::leave() {
    scene.inputEnabled = false;
    // The seated figure goes before the getting-up film starts, or the hero would be seen twice.
    // Input stays off, since the scene change follows.
    hideLayer(heroSeated);
    if (heroGetsUp) heroGetsUp->enable();
    playRange(heroGetsUp, kPlayHide, 0, -1);
    changeScene(kStreetScene, kStreetLocation);
}

// The first talk leaves input on and writes its stage only after its lines:
// a click meanwhile ends the running line, and one that reaches a pirate
// starts the talk once more; both run to their end and the stage ends at 2.
void Loc29::talkToPirates() {
    switch (flag(flagPiratesTalkStage)) {
    case 1:
        talk("033_ROD_01", heroSeated, 0, 15);
        talk("033_PI2_01", pirate1, 19, 39);
        // Not waited for: pirate1 moves through frames 8 to 19 while pirate2 already speaks the
        // next line.
        if (pirate1) pirate1->playRangeNoEvent(kPlayStay, 8, 19);
        talk("033_PI3_01", pirate2, 85, 104);
        flag(flagPiratesTalkStage) = 2;
        if (pirate3) pirate3->playRangeNoEvent(kPlayStay, 0, -1);
        return;
    case 2:
        // Unlike the first talk this one locks input, so no click can start it again before the
        // jug is bound and the stage is 3.
        scene.inputEnabled = false;
        talk("033_ROD_02", heroSeated, 0, 15);
        talk("033_PI2_02", pirate1, 0, 8);
        talk("033_PI3_02", pirate2, 85, 104);
        talk("033_PI3_03", pirate2, 10, 22);
        // The movement is cut at frame 73 so that the knock sounds between two waited ranges. The
        // jug's own layer comes on after frame 84, and pirate2 then goes back to frame 44.
        playRange(pirate2, kPlayStay, 44, 73);
        if (tock) tock->play();
        if (pirate1) pirate1->playRangeNoEvent(kPlayStay, 8, 19);
        playRange(pirate2, kPlayStay, 74, 84);
        if (jug) jug->enable();
        if (pirate2) pirate2->showFrame(44);
        setLayerEvent(jug, kEventJug);
        flag(flagPiratePubDone) = 1;
        flag(flagPiratesTalkStage) = 3;
        scene.inputEnabled = true;
        return;
    case 3:
        // The stage is left at 3, so later clicks on the pirates repeat these two lines.
        talk("033_ROD_04", heroSeated, 0, 15);
        talk("033_PI2_04", pirate1, 0, 8);
        return;
    default: return;
    }
}

void Loc29::drink() {
    scene.inputEnabled = false;
    // The film shows the whole table, so every separate figure is hidden first. The way to the
    // street is closed as well, and input is not turned on again before the scene changes.
    for (Layer* layer : std::initializer_list<Layer*>{pirate1, jug, pirate2, pirate3, heroSeated}) hideLayer(layer);
    if (toStreet) toStreet->active = false;
    AnimLayer* film = drinkFilm.get();
    scene.setModal(film);
    // The film runs in consecutive ranges, each waited for, and a sound or line starts at each
    // cut: after frame 9 the drinking, after 38 the piano, after 65 the knock. Moving a cut moves
    // its sound.
    playRange(film, kPlayStay, 0, 9);
    if (drinking) drinking->play();
    playRange(film, kPlayStay, 10, 38);
    if (pianoStroke) pianoStroke->play();
    playRange(film, kPlayStay, 39, 65);
    if (knockWet) knockWet->play();
    playRange(film, kPlayStay, 66, 76);
    sayLineNoWait(nullptr, "033_PI2_05", 0, -1, -1);
    // The line before is not waited for, so this delay is what gives it time before the film goes
    // on at frame 77.
    delay(4000);
    playRange(film, kPlayStay, 77, 137);
    sayLineNoWait(nullptr, "033_PI3_05", 0, -1, -1);
    playRange(film, kPlayStay, 138, -1);
    changeScene(kCellScene, kCellLocation);
}

}  // namespace qzt
