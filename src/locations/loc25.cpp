// The final battle. Its whole state is flagHeadsOrder: 0 before the heads
// appear, then the order the next hit needs; a hit adds 1, a miss starts
// again at 1, and the sixth hit wins. No wait result is looked at, so every
// sequence runs to its end.
#include "locations/loc25.h"

#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <iterator>

namespace qzt {

namespace {

constexpr int kBattleScene = 105;
constexpr int kEndingScene = 112;
constexpr int kEndingLocation = 41;

constexpr int kEventWizard = 1;
constexpr int kEventFirstHead = 11;
constexpr int kEventAmbience = 200;

constexpr int kWinningOrder = 6;
constexpr int kHeadPauseMs = 100;
// Nothing the hero carries comes into the battle.
constexpr int kRemovedItems[] = {5, 8, 9, 10, 11, 24, 26};

// The heads by their events 11 to 18: the head, the layer its attack plays
// and the order in which it hits; order 0 never hits.
struct Head {
    const char* head;
    const char* attack;
    int order;
};
constexpr Head kHeadTable[] = {
    {"S105_DraHead", "S105_DraAttack", 6}, {"S105_MadHead", "S105_MadAttack", 1},
    {"S105_SabHead", "S105_SabAttack", 2}, {"S105_JasHead", "S105_Jas", 0},
    {"S105_LouHead", "S105_LouAttack", 4}, {"S105_RanHead", "S105_Ran", 0},
    {"S105_CynHead", "S105_CynAttack", 3}, {"S105_SanHead", "S105_SanAttack", 5},
};
constexpr int kDragon = 0;

}  // namespace

Loc25::Loc25(GameContext& context, int scene, int fromScene) : Location(context, 25, scene, fromScene) {
    sceneNumber = kBattleScene;
    getViewObjects();
    this->scene.load("S105", 0xffff);
    getViewObjects();

    static_assert(std::size(kHeadTable) == kHeads);
    auto head = [this](int index) { return heads[index] = this->scene.getObject(kHeadTable[index].head); };
    auto attackOf = [this](int index) { return attacks[index] = this->scene.getObject(kHeadTable[index].attack); };
    rod = this->scene.getObject("S105_Rod");
    head(0);
    attackOf(3);
    head(1);
    attackOf(5);
    head(2);
    rodMorph = obj("S105_RodMorph");
    wizAttack = obj("S105_WizAttack");
    for (int index : {2, 0, 1, 4, 7, 6}) attackOf(index);
    wizWalk = obj("S105_WizWalk");
    wizExplodes = obj("S105_WizExplodes");
    for (int index : {3, 4, 5, 6, 7}) head(index);

    endTimeFeeling = loadSfx("Sfx_EndTimeFeeling");
    dragonBreath = loadSfx("Sfx_DragonBreath");
    dragonFire = loadSfx("Sfx_DragonFire");
    explosionBass = loadSfx("Sfx_Explosion_Bass");
    gong = loadSfx("Sfx_Gong");
    knockWet = loadSfx("Sfx_Knock_Wet");
    mobileUp = loadSfx("Sfx_MobileUp");
    mobileDown = loadSfx("Sfx_MobileDown");
    signalHorn = loadSfx("Sfx_SignalHorn_Modern");
    thunder = loadSfx("Sfx_Thunder");
    thunder2 = loadSfx("Sfx_Thunder2");
    waterSplash = loadSfx("Sfx_WaterSplash");
    woosh = loadSfx("Sfx_Woosh");
    lazer = loadSfx("Sfx_Lazer3");
    dangerStrings = loadSfx("Sfx_DangerStrings");
    explosionMisc = loadSfx("Sfx_Explosion_Misc2");

    auto cue = [](Layer* layer, int frame, const std::unique_ptr<AudioBuffer>& sound) {
        soundAt(dynamic_cast<AnimLayer*>(layer), frame, sound);
    };
    cue(attacks[kDragon], 1, dragonBreath);
    cue(attacks[kDragon], 16, dragonFire);
    cue(wizExplodes, 5, explosionMisc);
    cue(rodMorph, 0, explosionBass);
    cue(wizAttack, 6, lazer);
    cue(attacks[2], 11, woosh);
    cue(attacks[2], 13, knockWet);
    cue(attacks[1], 9, woosh);
    cue(attacks[1], 10, knockWet);
    cue(attacks[4], 6, waterSplash);
    cue(attacks[7], 15, signalHorn);
    cue(attacks[6], 8, woosh);
    cue(attacks[6], 10, knockWet);

    ambienceTimer = std::make_unique<Event>();

    playMusic("Loc25_Cyberspace");
    musicReverb(kReverbHangar);
}

Loc25::~Loc25() {
    shutdown();
    destroyLocal();
}

// Every entry plays the same opening, also after a restore.
void Loc25::start() {
    if (music) {
        music->playRepeat(30);
        music->setVolume(100);
    }
    setEventProc(&Loc25::onEvent);
    scene.disableAll();
    if (endTimeFeeling) {
        endTimeFeeling->setFreq(20);
        endTimeFeeling->playLoop();
    }
    if (auto* background = dynamic_cast<AnimLayer*>(scene.background)) background->playRangeNoEvent(kPlayLoop, 0, 10);
    if (scene.inventory)
        for (int item : kRemovedItems) scene.inventory->remove(item);

    scene.inputEnabled = false;
    wizardApproach();
    if (rod) rod->enable();
    playEnd(rodMorph, kPlayHide);
    setLayerEvent(wizWalk, kEventWizard);

    // A loaded game or --game may bring any order: a battle under way goes on
    // with its heads out; any other value waits for the wizard to show them.
    int32_t& order = flag(flagHeadsOrder);
    if (order >= 1 && order <= kWinningOrder) showHeads(false);
    else order = 0;

    scene.inputEnabled = true;
    armAmbience(ambienceTimer.get(), 3, 5, kEventAmbience);
}

void Loc25::destroyLocal() {
    release(ambienceTimer, endTimeFeeling, dragonBreath, dragonFire, explosionBass, gong, knockWet, mobileUp,
            mobileDown, signalHorn, thunder, thunder2, waterSplash, woosh, lazer, dangerStrings, explosionMisc);
}

void Loc25::onEvent(Event& event, int) {
    const int type = event.type;
    if (type == kEventWizard) {
        wizardClicked();
    } else if (type >= kEventFirstHead && type < kEventFirstHead + kHeads) {
        const int index = type - kEventFirstHead;
        attack(kHeadTable[index].order, attacks[index]);
    } else if (type == kEventAmbience) {
        playAmbience(random(1, 2) == 1 ? thunder.get() : thunder2.get(), 0);
        armAmbience(ambienceTimer.get(), 3, 5, kEventAmbience);
    }
}

void Loc25::wizardApproach() {
    if (dangerStrings) dangerStrings->play();
    if (!wizWalk) return;
    wizWalk->setPos(370, -167);
    wizWalk->setZoom(80);
    wizWalk->start(kPlayLoop);
    moveWait(wizWalk, 357, 42, 0, 100, 20);
}

// He attacks whenever he is clicked; the heads come out only the first time.
void Loc25::wizardClicked() {
    scene.inputEnabled = false;
    wizardStrikesBack(false, nullptr);
    sayLineNoWait(nullptr, "105_MEG_01", 12, -1, -1);
    if (flag(flagHeadsOrder) == 0) {
        if (mobileUp) mobileUp->play();
        showHeads(true);
        flag(flagHeadsOrder) = 1;
    }
    scene.inputEnabled = true;
}

// The heads one after another (100 ms apart when paced), then their areas.
void Loc25::showHeads(bool paced) {
    for (int i = 0; i < kHeads; ++i) {
        if (paced && i > 0) delay(kHeadPauseMs);
        if (heads[i]) heads[i]->enable();
    }
    for (int i = 0; i < kHeads; ++i) setLayerEvent(heads[i], kEventFirstHead + i);
}

void Loc25::attack(int order, Layer* layer) {
    auto* dragonAttack = dynamic_cast<AnimLayer*>(attacks[kDragon]);
    const bool dragon = dragonAttack && layer == dragonAttack;
    scene.inputEnabled = false;
    if (layer) layer->enable();
    if (dragon) {
        dragonAttack->setZoom(25);
        dragonAttack->setPos(185, 169);
        // 1 and not 0: a target of 0 would leave the place as it is.
        dragonAttack->tweenTo(1, 1, 0, 100, 0, 0, 0, 10, 0);
    }
    hideLayer(rod);
    playEnd(rodMorph, kPlayHide);
    if (dragon) dragonAttack->setPos(0, 0);

    if (order == flag(flagHeadsOrder)) {
        hit(order, layer, dragon);
    } else {
        wizardStrikesBack(true, layer);
        flag(flagHeadsOrder) = 1;
    }
    scene.inputEnabled = true;
}

void Loc25::hit(int order, Layer* layer, bool dragon) {
    auto* anim = dynamic_cast<AnimLayer*>(layer);
    if (wizWalk) wizWalk->setPos(357, 42);
    if (wizExplodes) wizExplodes->setZoom(100);
    if (!dragon) moveWait(wizWalk, 247, 23, 0, 150, 10);
    playRange(anim, kPlayStay, 0, order - 1);
    hideLayer(wizWalk);
    if (wizExplodes) {
        if (dragon) {
            wizExplodes->setPos(271, -21);
            wizExplodes->setZoom(100);
        } else {
            wizExplodes->setPos(118, -73);
            wizExplodes->setZoom(150);
        }
        wizExplodes->start(kPlayHide);
    }
    playRange(anim, kPlayStay, order, -1);
    hideLayer(layer);
    if (rod) rod->enable();
    if (rodMorph) rodMorph->start(kPlayHide);

    if (flag(flagHeadsOrder) >= kWinningOrder) victory();
    else wizardApproach();
    // After the victory too: the ending reads the flag no more.
    flag(flagHeadsOrder) = offsetBy(flag(flagHeadsOrder), 1);
}

void Loc25::victory() {
    if (gong) gong->play();
    delay(3000);
    if (mobileDown) mobileDown->play();
    for (int i = 0; i < kHeads; ++i) {
        if (i > 0) delay(kHeadPauseMs);
        hideLayer(heads[i]);
    }
    delay(1000);
    hideLayer(rod);
    playEnd(rodMorph, kPlayHide);
    delay(2000);
    changeScene(kEndingScene, kEndingLocation);
}

// The wizard's attack: he stops floating, fires while the hero changes, and
// floats on, clickable again. After a miss the head's attack gives way to the
// hero between the two halves.
void Loc25::wizardStrikesBack(bool afterMiss, Layer* missedAttack) {
    hideLayer(wizWalk);
    playRange(wizAttack, kPlayStay, 0, 5);
    if (rodMorph) rodMorph->start(kPlayHide);
    if (afterMiss) {
        hideLayer(missedAttack);
        if (rod) rod->enable();
    }
    playRange(wizAttack, kPlayHide, 6, -1);
    if (wizWalk) {
        wizWalk->start(kPlayLoop);
        setActive(wizWalk, true);
    }
}

}  // namespace qzt
