// The captain's cabin. The fight runs on the end and count events of its
// layers: every move of the captain ends in event 10, which draws the next
// round, so it never stops by itself; the helmet makes the next round the
// last, whose line frees the way to the exit.
#include "locations/loc24.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Loc23 answers an arrival from scene 103 with its escape film and then the harbour, so going back
// to this scene does not give the player the deck again.
constexpr int kDeckScene = 102;
constexpr int kDeckLocation = 23;
// Inventory item numbers. They decide in start what still lies in the room, and the helmet is also
// what leave asks for.
constexpr int kBottle = 24;
constexpr int kHelmet = 5;

// Areas.
constexpr int kEventStove = 1;
constexpr int kEventLever = 2;
constexpr int kEventInstruments = 3;
constexpr int kEventExit = 4;
constexpr int kEventSwords = 5;
constexpr int kEventTable = 6;
constexpr int kEventBottle = 7;
constexpr int kEventCaptainClicked = 20;
constexpr int kEventCompanionClicked = 21;
constexpr int kEventHelmet = 22;
// The fight.
constexpr int kEventCaptainMoveEnded = 10;
// A Counted event comes while the captain's move still runs and brings in the companion's answer;
// an Ended event comes when a range of frames is done. All of them reach the one switch in onEvent
// together with the clicks, so every number here must stay distinct.
constexpr int kEventAttack2Counted = 11;
constexpr int kEventCoverEnded = 12;
constexpr int kEventAttack2Ended = 13;
constexpr int kEventCoverLowCounted = 15;
constexpr int kEventCompanionAttackEnded = 16;
constexpr int kEventCoverLowEnded = 17;
constexpr int kEventLastAttackEnded = 18;
constexpr int kEventLastLineEnded = 30;
constexpr int kEventAmbience = 100;

// Lies above the bounds of the random(0, 2) draw, so this round comes only from takeHelmet.
constexpr int kLastRound = 3;
// The strip in front of the exit, blocked while the fight goes on.
constexpr int kStripLeft = 114, kStripTop = 253, kStripRight = 300, kStripBottom = 310;
// Added to x by shiftFighters, once in each visit to the room at most.
constexpr int kCompanionShift = 56;
constexpr int kCaptainShift = 36;

}  // namespace

Loc24::Loc24(GameContext& context, int scene, int fromScene) : Location(context, 24, scene, fromScene) {
    getViewObjects();
    // The constructor's int parameter hides the member of the same name, so the member has to be
    // reached through this->.
    this->scene.load("S103", 0xffff);
    getViewObjects();

    table = this->scene.getObject("S103_Tisch");
    capComes = obj("S103_CapComes");
    capAttack1 = obj("S103_CapAttack1");
    capAttack2 = obj("S103_CapAttack2");
    capAttack3 = obj("S103_CapAttack3");
    capCameTalk = obj("S103_CapCameTalk");
    capCovers = obj("S103_CapDecktUnten");
    rodTakesHelm = obj("S103_RodTakesHelm");
    helmet = this->scene.getObject("S103_Helm");
    sabAttack2 = obj("S103_SabAttack2");
    sabCovers1 = obj("S103_SabDeckt1");
    sabCovers2 = obj("S103_SabDeckt2");
    sabDrawsSword = obj("S103_SabDrawsSword");
    bottle = this->scene.getObject("S103_Flasche");
    rodPickUp = obj("S103_RodPickUp");
    sabWalk = obj("SabWalk");
    steam = obj("Gen_SmallSteam");
    stove = this->scene.getArea("S103_Ofen");
    lever = this->scene.getArea("S103_Hebel");
    instruments = this->scene.getArea("S103_Instrumente");
    exit = this->scene.getArea("S103_To102");
    swords = this->scene.getArea("S103_Swords");

    sword1 = loadSfx("Sfx_Sword1");
    sword2 = loadSfx("Sfx_Sword2");
    swordPull = loadSfx("Sfx_SwordPull");
    workFix = loadSfx("Sfx_Work_Fix");
    stepLeft = loadSfx("Gen_StepLeft");
    stepRight = loadSfx("Gen_StepRight");
    stepCyber = loadSfxVol("Sfx_Step_Cyber", 60);
    ocean = loadSfxVol("Sfx_Ocean", 50);
    seagull = loadSfxVol("Sfx_Seagull", 50);
    woosh = loadSfxVol("Sfx_Woosh", 70);
    thunder = loadSfxVol("Sfx_Thunder", 70);
    thunder2 = loadSfxVol("Sfx_Thunder2", 70);
    dangerStrings = loadSfx("Sfx_DangerStrings");
    pianoStroke = loadSfx("Sfx_PianoStroke");

    // Cue frames are frames of the layer, so a cue sounds only if the range being played contains
    // it. Frames 20 and 24 lie in the 14 to 27 of round 0 and not in the 0 to 13 that the opening
    // plays.
    soundAt(capAttack1, 24, stepCyber);
    soundAt(capAttack1, 20, sword1);
    soundAt(capAttack2, 7, stepCyber);
    soundAt(capAttack2, 10, sword2);
    soundAt(capAttack3, 2, stepCyber);
    soundAt(capAttack3, 2, woosh);
    soundAt(capAttack3, 7, sword1);
    soundAt(capAttack3, 10, stepRight);
    soundAt(capAttack3, 15, pianoStroke);
    soundAt(sabAttack2, 5, sword2);
    soundAt(sabDrawsSword, 5, swordPull);
    // The two step sounds sit six frames apart, half of each twelve-frame walk loop used in
    // opening: 84 and 90 in 84 to 95, 12 and 18 in 12 to 23.
    soundAt(sabWalk, 84, stepLeft);
    soundAt(sabWalk, 90, stepRight);
    soundAt(sabWalk, 12, stepLeft);
    soundAt(sabWalk, 18, stepRight);
    soundAt(capComes, 1, workFix);
    soundAt(capComes, 0, dangerStrings);
    soundAt(capComes, 3, stepCyber);
    soundAt(capComes, 8, stepRight);
    soundAt(capComes, 14, stepCyber);
    soundAt(capComes, 20, stepRight);
    soundAt(capCovers, 7, stepCyber);

    ambienceTimer = std::make_unique<Event>();

    // The deck's music carries on.
    playMusic("Loc23_PirateShip");
    musicReverb(kReverbLivingRoom);
}

Loc24::~Loc24() {
    // The room is shut down while its sounds and timer still exist, and only then are they
    // released. Called from a destructor, destroyLocal runs this class's own version.
    shutdown();
    destroyLocal();
}

void Loc24::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc24::onEvent);
    scene.disableAll();
    // Input stays off until the opening is over and the areas and click events are bound at the
    // end.
    scene.inputEnabled = false;
    if (scene.background) scene.background->enable();
    if (table) table->enable();
    if (steam) steam->start(kPlayLoop);

    armAmbience(ambienceTimer.get(), 10, 30, kEventAmbience, 100);
    if (ocean) ocean->playLoop();

    InventoryBar* bar = scene.inventory.get();
    // Without an inventory bar both items count as not held, so both are put in the room and the
    // exit strip gets blocked.
    const bool hasBottle = bar && bar->has(kBottle);
    const bool hasHelmet = bar && bar->has(kHelmet);
    if (bottle && !hasBottle) {
        bottle->enable();
        setLayerEvent(bottle, kEventBottle);
    }
    if (helmet && !hasHelmet) {
        helmet->enable();
        setLayerEvent(helmet, kEventHelmet);
    }

    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else {
        opening();
    }
    // The layers are freshly loaded at their first places, so a fight already fought needs its
    // shift again. It comes before fightRound so that the first move already runs at the new
    // place.
    if (flag(flagCaptainFought)) shiftFighters();
    fightRound();

    bindArea(stove, kEventStove);
    bindArea(lever, kEventLever);
    bindArea(instruments, kEventInstruments);
    bindArea(exit, kEventExit);
    bindArea(swords, kEventSwords);
    setLayerEvent(table, kEventTable);
    for (Layer* captain : {capAttack1, capAttack2, capAttack3, capCovers}) setLayerEvent(captain, kEventCaptainClicked);
    for (Layer* companion : {sabAttack2, sabCovers1, sabCovers2}) setLayerEvent(companion, kEventCompanionClicked);

    // Must follow the opening, in which the hero starts at (142, 264), inside this strip, and
    // walks out of it to (287, 340). With the helmet already held the strip is left open.
    if (hero && !hasHelmet) hero->blockRect(kStripLeft, kStripTop, kStripRight, kStripBottom);
    scene.inputEnabled = true;
}

void Loc24::destroyLocal() {
    release(ambienceTimer, sword1, sword2, swordPull, workFix, stepLeft, stepRight, stepCyber, ocean, seagull, woosh,
            thunder, thunder2, dangerStrings, pianoStroke);
}

void Loc24::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventStove: walkAndComment(230, 350, kDirLeft, "103_ROD_08"); return;
    case kEventLever: walkAndComment(217, 327, kDirUpLeft, "103_ROD_10"); return;
    case kEventInstruments: walkAndComment(217, 327, kDirUpLeft, "103_ROD_09"); return;
    case kEventExit: leave(); return;
    case kEventSwords: walkAndComment(424, 357, kDirUp, "103_ROD_11"); return;
    case kEventTable: walkAndComment(424, 357, kDirUp, "103_ROD_04"); return;
    case kEventBottle: takeBottle(); return;
    case kEventCaptainMoveEnded:
        // The draw is skipped once takeHelmet has set the last round; otherwise a helmet taken in
        // the middle of a move would be forgotten when that move ends.
        if (round != kLastRound) round = random(0, 2);
        fightRound();
        return;
    case kEventAttack2Counted:
        // The companion keeps her last pose until the captain's move has got this far; only then
        // is it swapped for her answer.
        hideSabrina();
        fightPlay(sabCovers1, kEventCoverEnded, 0, 5);
        return;
    // The way back starts at 4 because frame 5 is already on show. It carries no event, since the
    // captain's move alone drives the rounds.
    case kEventCoverEnded: fightPlay(sabCovers1, 0, 4, 0); return;
    // Second half of round 1: the attack ran 0 to 10 and now runs back from 9 to 0, and only the
    // end of this half asks for the next round.
    case kEventAttack2Ended: fightPlay(capAttack2, kEventCaptainMoveEnded, 9, 0); return;
    case kEventCoverLowCounted:
        hideSabrina();
        fightPlay(sabAttack2, kEventCompanionAttackEnded, 0, 5);
        return;
    case kEventCompanionAttackEnded: fightPlay(sabAttack2, 0, 4, 0); return;
    case kEventCoverLowEnded: fightPlay(capCovers, kEventCaptainMoveEnded, 9, 0); return;
    case kEventLastAttackEnded:
        // Leaving kLastRound lets event 10 draw again, so the fight goes on behind the hero's back
        // at the shifted place. The shift adds to x, so it must not run a second time on the same
        // layers; the flag repeats it only on a later load.
        round = 0;
        fightRound();
        shiftFighters();
        flag(flagCaptainFought) = 1;
        return;
    case kEventCaptainClicked: sayLineNoWait(nullptr, "103_SAB_02", 0, -1, -1); return;
    case kEventCompanionClicked: walkAndComment(376, 354, kDirUp, "103_ROD_03"); return;
    case kEventHelmet: takeHelmet(); return;
    case kEventLastLineEnded:
        sayLineNoWait(nullptr, "103_SAB_07", 0, -1, -1);
        // Undoes the block set in start and has to name the same rectangle.
        if (hero) hero->unblockRect(kStripLeft, kStripTop, kStripRight, kStripBottom);
        return;
    case kEventAmbience:
        seaAmbience(ambienceTimer.get(), kEventAmbience,
                    {.ocean = ocean.get(), .seagull = seagull.get(), .thunder = thunder.get(),
                     .thunder2 = thunder2.get()});
        return;
    default: return;
    }
}

// The hero comes down, the companion follows and draws her sword, the
// captain enters and speaks; the waits are not looked at.
void Loc24::opening() {
    if (hero) {
        hero->setPosition(142, 264, false);
        hero->setDirection(kDirRight);
        hero->walkTo(287, 340, 0, kDirDownRight);
    }
    delay(1500);

    // The walking layer is placed by hand, so its zoom rectangle and redraw mark have to be
    // brought up to date here too.
    if (sabWalk) {
        sabWalk->enable();
        sabWalk->x = 108;
        sabWalk->y = 139;
        sabWalk->setZ(198);
        sabWalk->zoom = 90;
        sabWalk->updateZoomRect();
        sabWalk->needsRedraw = true;
        sabWalk->playRangeNoEvent(kPlayLoop, 84, 95);
    }
    moveWait(sabWalk, 178, 0, 11);
    if (sabWalk) sabWalk->playRangeNoEvent(kPlayLoop, 12, 23);
    moveWait(sabWalk, 174, 133, 125, 118, 10);
    if (sabWalk) sabWalk->playRangeNoEvent(kPlayLoop, 84, 95);
    moveWait(sabWalk, 284, 133, 152, 118, 10);
    if (sabWalk) {
        for (int frame : {4, 16, 28}) {
            sabWalk->showFrame(frame);
            delay(100);
        }
        sabWalk->disable();
    }
    // Shown still while the captain comes in and speaks; its animation starts only after his line.
    if (sabDrawsSword) sabDrawsSword->enable();

    // The entrance is cut in two so that the captain's depth can change between frames 9 and 10.
    // The first half uses kPlayStay to keep him visible across the cut.
    playRange(capComes, kPlayStay, 0, 9);
    if (capComes && capComes->z != 115) {
        capComes->setZ(115);
        if (capComes->visible) capComes->needsRedraw = true;
        capComes->refreshArea();
    }
    playRange(capComes, kPlayHide, 10, -1);

    if (hero) hero->turnTo(kDirUp);
    sayLine(capCameTalk, "103_CAP_01", kPlayStay, 0, 42);
    if (sabDrawsSword) sabDrawsSword->start(kPlayStay);
    sayLine(nullptr, "103_SAB_01", 0, -1, -1);
    hideLayer(capCameTalk);
    // Stops at frame 13 because round 0 takes up the same layer at frame 14, which makes the two
    // one continuous blow.
    playRange(capAttack1, kPlayStay, 0, 13);
}

void Loc24::fightRound() {
    switch (round) {
    case 0:
        hideSabrina();
        hideCaptain();
        fightPlay(capAttack1, kEventCaptainMoveEnded, 14, 27);
        fightPlay(sabCovers1, kEventCoverEnded, 0, 5);
        return;
    case 1:
        hideCaptain();
        fightPlay(capAttack2, kEventAttack2Ended, 0, 10);
        if (capAttack2) {
            // The same layer serves many rounds, so its count is set back to zero for the event at
            // 8 to be measured from this move.
            capAttack2->shownCount = 0;
            capAttack2->setCountEvent(kEventAttack2Counted, 8);
        }
        return;
    case 2:
        hideCaptain();
        // Same pattern as round 1 with the roles changed: the captain covers from 0 to 10 and
        // back, and at count 8 the companion strikes with sabAttack2.
        fightPlay(capCovers, kEventCoverLowEnded, 0, 10);
        if (capCovers) {
            capCovers->shownCount = 0;
            capCovers->setCountEvent(kEventCoverLowCounted, 8);
        }
        return;
    case kLastRound:
        hideCaptain();
        hideSabrina();
        // Its end frees the way out, also when another line cuts it short.
        speak(textFile(), "103_CAP_06", nullptr, 0, -1, -1, kEventLastLineEnded);
        fightPlay(capAttack3, kEventLastAttackEnded, 0, 15);
        // Number 0 means no end event; capAttack3 alone closes the last round.
        fightPlay(sabCovers2, 0, 0, 11);
        return;
    default: return;
    }
}

// A move of the fight stays on its last frame and can be clicked; without an
// event it is a return move.
void Loc24::fightPlay(AnimLayer* anim, int number, int fromFrame, int toFrame) {
    if (!anim) return;
    if (number) anim->playRange(kPlayStay, number, fromFrame, toFrame);
    else anim->playRangeNoEvent(kPlayStay, fromFrame, toFrame);
    setActive(anim, true);
}

void Loc24::hideSabrina() {
    // Takes in the layers left over from the opening as well, so the first round clears them
    // without a special case.
    for (Layer* layer : {sabAttack2, sabCovers1, sabCovers2, sabDrawsSword, sabWalk}) hideLayer(layer);
}

void Loc24::hideCaptain() {
    for (Layer* layer : {capComes, capAttack1, capAttack2, capAttack3, capCameTalk, capCovers}) hideLayer(layer);
}

void Loc24::shiftFighters() {
    auto shift = [](Layer* layer, int by) {
        if (!layer) return;
        layer->x += by;
        if (layer->visible) layer->needsRedraw = true;
        layer->refreshArea();
    };
    // sabCovers2 and capAttack3 are left out because they play only in the last round, before the
    // shift. A captain's layer at x 200 would come to 236, a companion's to 256.
    for (Layer* companion : {sabAttack2, sabCovers1}) shift(companion, kCompanionShift);
    for (Layer* captain : {capAttack1, capAttack2, capCovers}) shift(captain, kCaptainShift);
}

void Loc24::takeBottle() {
    // A walk that fails ends the whole action, with the bottle still in place and nothing added.
    if (!walk(469, 354, kDirUp)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playRange(rodPickUp, kPlayHide, 0, 9);
    // The bottle disappears between frames 9 and 10 of the pick-up, and is in the inventory before
    // the second half plays.
    hideLayer(bottle);
    if (scene.inventory) scene.inventory->add(kBottle);
    playRange(rodPickUp, kPlayHide, 10, -1);
    if (hero) hero->show(scene.inputEnabled);
}

// The helmet makes the next round the last; the move that runs goes on.
void Loc24::takeHelmet() {
    if (!walk(526, 324, kDirLeft)) return;
    if (hero) hero->hide(scene.inputEnabled);
    hideLayer(helmet);
    playEnd(rodTakesHelm, kPlayHide);
    if (scene.inventory) scene.inventory->add(kHelmet);
    // Set without starting anything: the running move's own event 10 finds this value and starts
    // the last round.
    round = kLastRound;
    if (hero) {
        hero->show(scene.inputEnabled);
        hero->walkTo(471, 349, 0, kDirDownLeft);
    }
}

void Loc24::leave() {
    // Only the helmet is asked for, not whether the last line has been spoken. Until that line
    // ends the strip is still blocked, and the walk's goal (142, 264) lies inside it.
    if (!scene.inventory || !scene.inventory->has(kHelmet)) {
        walkAndComment(228, 331, kDirUp, "103_ROD_05");
        return;
    }
    if (!walk2(142, 264, kDirLeft)) return;
    flag(flagShipEscaped) = 1;
    changeScene(kDeckScene, kDeckLocation);
}

}  // namespace qzt
