// The library. Whatever scene is asked for it is scene 70; once the crystal
// cave was reached it loads without its variant, and the wizard is gone.
#include "locations/loc20.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kLibraryScene = 70;
constexpr unsigned kWizardVariant = 1;
constexpr int kStreetScene = 69, kStreetLocation = 19;

constexpr int kEventExit = 1;
constexpr int kEventFloor = 2;
constexpr int kEventTalk = 10;

constexpr int kStoneItem = 21;
// "S70_Stone" stays while the talk is at this stage or below.
constexpr int kLastStoneStage = 5;

constexpr const char* kStoneKeys[7] = {"S70_Stone", "S70_Blue",   "S70_Cyan",  "S70_Green",
                                       "S70_Red",   "S70_Violet", "S70_Yellow"};

// The wizard speaks with his talk frames; mode 12 leaves the first shown.
constexpr int kTalkMode = 12, kTalkFrom = 15, kTalkTo = 45;

// The talk's lines by stage: the hero, the wizard, and at 3 the hero again.
struct TalkStage {
    const char* hero;
    const char* wizard;
    const char* heroAgain;
};
constexpr TalkStage kStages[] = {
    {"070_ROD_03", "070_THA_03", nullptr}, {"070_ROD_04", "070_THA_04", nullptr},
    {"070_ROD_05", "070_THA_05", "070_ROD_06"}, {"070_ROD_07", "070_THA_07", nullptr},
    {"070_ROD_08", "070_THA_08", nullptr}, {"070_ROD_09", "070_THA_09", nullptr},
    {"070_ROD_11", "070_THA_11", nullptr}, {"070_ROD_12", "070_THA_12", nullptr},
};
constexpr int kStageTakesStone = 5, kStageStoneFlies = 6, kLastStage = 8;

void enable(Layer* layer) {
    if (layer) layer->enable();
}

}  // namespace

Loc20::Loc20(GameContext& context, int scene, int fromScene) : Location(context, 20, scene, fromScene) {
    getViewObjects();
    sceneNumber = kLibraryScene;
    const bool wizardHere = flag(flagCrystalCaveReached) == 0;
    this->scene.load("S70", wizardHere ? kWizardVariant : 0);
    getViewObjects();

    desk = this->scene.getObject("S70_Pult");
    book = this->scene.getObject("S70_Book");
    rodCatchStone = obj("S70_RodCatchStone");
    tharain = obj("S70_Tharain");
    flyingStone = obj("S70_StoneFlies");
    thaTakesStone = obj("S70_ThaTakesStone");
    for (size_t k = 0; k < stoneLayers.size(); ++k) stoneLayers[k] = this->scene.getObject(kStoneKeys[k]);
    exitArea = this->scene.getArea("S70_To69");
    floorArea = this->scene.getArea("S70_Boden");

    if (wizardHere) {
        mobileDown = loadSfx("Sfx_MobileDown");
        soundAt(flyingStone, 0, mobileDown);
    }
    playMusic("Loc20_Library");
    musicReverb(kReverbHangar);
}

Loc20::~Loc20() {
    shutdown();
    release(mobileDown);
}

void Loc20::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc20::onEvent);
    scene.disableAll();
    enable(scene.background);
    bindArea(exitArea, kEventExit);

    if (hero) {
        hero->show(scene.inputEnabled);
        if (!restored) {
            hero->setPosition(28, 312, false);
            hero->setDirection(kDirRight);
        }
    }
    enable(desk);
    enable(book);
    for (size_t k = 1; k < stoneLayers.size(); ++k) enable(stoneLayers[k]);
    // After the greeting one coloured stone is missing, a fresh one at each visit.
    if (flag(flagTharainGreeting) == 0) hideLayer(stoneLayers[random(1, 6)]);

    if (flag(flagCrystalCaveReached)) {
        bindArea(floorArea, kEventFloor);
        if (hero && !restored) hero->walkTo(253, 345, 0, kDirUpRight);
        scene.inputEnabled = true;
        return;
    }

    enable(tharain);
    setLayerEvent(tharain, kEventTalk);
    setLayerEvent(book, kEventTalk);
    setLayerEvent(desk, kEventTalk);
    if (flag(flagTharainTalkStage) <= kLastStoneStage) {
        enable(stoneLayers[0]);
        setLayerEvent(stoneLayers[0], kEventTalk);
    }

    const bool greetingDue = flag(flagTharainGreeting) != 0;
    if (greetingDue) scene.inputEnabled = false;
    if (!restored) walk(253, 345, kDirUpRight);
    if (greetingDue) greeting();
    scene.inputEnabled = true;
}

void Loc20::destroyLocal() { release(mobileDown); }

void Loc20::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventExit: leave(); return;
    case kEventFloor: walkAndComment(435, 306, kDirDownLeft, "070_ROD_14"); return;
    case kEventTalk: talk(); return;
    default: return;
    }
}

// Also after a restore; the lines' results are not looked at.
void Loc20::greeting() {
    tharainSay("070_THA_01");
    heroSay("070_ROD_01");
    tharainSay("070_THA_02");
    flag(flagTharainGreeting) = 0;
}

void Loc20::leave() {
    if (!flag(flagTharainDone)) {
        callBack();
        return;
    }
    if (walk(28, 312, kDirLeft)) changeScene(kStreetScene, kStreetLocation);
}

// Before the talk is over the wizard calls him back; he stays.
void Loc20::callBack() {
    scene.inputEnabled = false;
    if (hero) hero->walkTo(124, 336, 0, kDirUpLeft);
    tharainSay("070_THA_13");
    walk(253, 345, kDirUpRight);
    turn(kDirDown);
    heroSay("070_ROD_13");
    turn(kDirUp);
    scene.inputEnabled = true;
}

// A line that is cut short still moves the talk on.
void Loc20::talk() {
    if (!walk(253, 345, kDirUpRight)) return;
    int32_t& stage = flag(flagTharainTalkStage);
    if (stage < 1 || stage > kLastStage) return;
    const TalkStage& lines = kStages[stage - 1];
    heroSay(lines.hero);
    tharainSay(lines.wizard);
    if (lines.heroAgain) heroSay(lines.heroAgain);
    switch (stage) {
    case kStageTakesStone: takeStone(); break;
    case kStageStoneFlies: stoneFlies(); break;
    case kLastStage:
        flag(flagTharainTalkEnd) = 1;
        flag(flagMineExitOpen) = 1;
        flag(flagTharainDone) = 1;
        return;
    default: break;
    }
    stage = stage + 1;
}

void Loc20::takeStone() {
    scene.inputEnabled = false;
    hideLayer(stoneLayers[0]);
    if (thaTakesStone) thaTakesStone->start(kPlayHide);
    playRange(tharain, kPlayStay, 0, 14);
    enable(flyingStone);
    scene.inputEnabled = true;
}

// His line runs on while the stone flies and the hero catches it.
void Loc20::stoneFlies() {
    scene.inputEnabled = false;
    sayLineNoWait(tharain, "070_THA_10", kTalkMode, kTalkFrom, kTalkTo);
    if (hero) hero->walkTo(294, 312, 0, kDirUpRight);
    playRange(flyingStone, kPlayStay, 0, 12);
    if (hero) hero->hide(scene.inputEnabled);
    if (flyingStone) flyingStone->playRangeNoEvent(kPlayHide, 13, -1);
    playEnd(rodCatchStone, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    walk(253, 345, kDirUpRight);
    if (scene.inventory) scene.inventory->add(kStoneItem);
    scene.inputEnabled = true;
}

bool Loc20::tharainSay(std::string_view key) { return sayLine(tharain, key, kTalkMode, kTalkFrom, kTalkTo); }

}  // namespace qzt
