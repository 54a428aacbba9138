// The landing at the cave. `flagCaveRemarkStage` says which remark comes
// next, so that a second visit goes straight to the walk into the cave.
#include "locations/loc37.h"

#include "engine/actor.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Plays the landing inside the waits of `start`, then hands control to the player, and from there
// on timers, the glider layer and the cave area drive the room through `onEvent`. The four small
// numbers are the event types it tells apart. The cave area and the second remark both end in
// `intoCave`, which holds the one scene change. A single remark timer is armed again for each next
// remark, and `busy` makes it wait while the glider is being commented on.
constexpr int kCave = 1, kGlider = 2, kRemark = 3, kAmbience = 4;
constexpr const char* kCaveArea = "S3_Hoehle";
constexpr uint32_t kFirstRemarkMs = 30000, kSecondRemarkMs = 10000, kRemarkRetryMs = 1000;

}  // namespace

Loc37::Loc37(GameContext& ctx, int scene, int fromScene) : Location(ctx, 37, scene, fromScene) {
    getViewObjects();
    this->scene.load("S3", 0xffff);
    getViewObjects();
    landing = obj("S3_Landen");
    pointing = obj("S3_Zeigen");
    gliderLayer = this->scene.getObject("S3_Gleiter");
    sfxGlider = loadSfx("Sfx_Glider_PassingBy");
    sfxBird = loadSfx("Sfx_Bird");
    sfxBird2 = loadSfx("Sfx_Bird2");
    sfxBird3 = loadSfx("Sfx_Bird3");
    sfxChirp = loadSfx("Sfx_Chirp");
    remarkTimer = std::make_unique<Event>();
    ambienceTimer = std::make_unique<Event>();
    playMusic("Loc36_IntroDragonAttack");
    musicReverb(kReverbCity);
}

Loc37::~Loc37() { shutdown(); }

void Loc37::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc37::onEvent);
    // All layers go off first, and then just the background and the glider are switched on again.
    scene.disableAll();
    if (scene.background) scene.background->enable();
    armAmbience(ambienceTimer.get(), 3, 10, kAmbience);
    // A restored game skips the landing but runs all the rest, so its timers, glider event and
    // cave area are set up anew.
    if (!restored) land();
    if (hero) hero->show(scene.inputEnabled);
    setLayerEvent(gliderLayer, kGlider);
    if (gliderLayer) gliderLayer->enable();
    setTimerHandler(*remarkTimer, kFirstRemarkMs, 0, kRemark);
    area(kCaveArea, kCave);
    scene.inputEnabled = true;
}

void Loc37::destroyLocal() {
    release(remarkTimer, ambienceTimer, sfxGlider, sfxBird, sfxBird2, sfxBird3, sfxChirp);
}

void Loc37::onEvent(Event& event, int) {
    switch (event.type) {
    case kCave:
        intoCave();
        return;
    case kGlider:
        commentGlider();
        return;
    case kRemark:
        remark();
        return;
    case kAmbience:
        ambience();
        return;
    default:
        return;
    }
}

void Loc37::land() {
    // The waits' results are not looked at: the landing always ends with
    // the hero standing by his glider.
    if (sfxGlider) {
        sfxGlider->setFreq(100);
        sfxGlider->play();
        sfxGlider->fadeFreq(25, 2000);
    }
    playRange(landing, kPlayHide, 0, -1);
    if (gliderLayer) gliderLayer->enable();
    if (hero) {
        hero->setPosition(280, 264, false);
        hero->setDirection(kDirRight);
    }
    walk(340, 283, kDirUpRight);
    if (hero) hero->hide(scene.inputEnabled);
    sayLineNoWait(nullptr, "003_ROD_01", 0, -1, -1);
    playRange(pointing, kPlayHide, 0, -1);
}

void Loc37::commentGlider() {
    // `busy` holds the remarks back until the comment is over.
    scene.inputEnabled = false;
    busy = true;
    walkAndComment(289, 266, kDirUpRight, "003_ROD_04");
    busy = false;
    scene.inputEnabled = true;
}

void Loc37::remark() {
    if (busy) {
        // The stage stays as it is, so a remark that falls due during the glider comment is put
        // off by 1000 ms and not lost.
        setTimerHandler(*remarkTimer, kRemarkRetryMs, 0, kRemark);
        return;
    }
    // Stage 1 speaks, asks for another 10000 ms and moves on to 2. Stage 2 speaks and walks in.
    // Other values set no timer, which ends the remarks.
    switch (flag(flagCaveRemarkStage)) {
    case 1:
        sayLineNoWait(hero, "003_ROD_02", kPlayRewind, -1, -1);
        setTimerHandler(*remarkTimer, kSecondRemarkMs, 0, kRemark);
        flag(flagCaveRemarkStage) = 2;
        return;
    case 2:
        scene.inputEnabled = false;
        sayLineNoWait(hero, "003_ROD_03", kPlayRewind, -1, -1);
        intoCave();
        return;
    default:
        return;
    }
}

void Loc37::ambience() {
    AudioBuffer* const picks[] = {sfxBird.get(), sfxBird2.get(), sfxBird3.get(), sfxChirp.get()};
    // The minus 1 turns a draw of 1 into index 0 and a draw of 4 into index 3, the last pick.
    AudioBuffer* sound = picks[random(1, 4) - 1];
    playAmbience(sound, random(50, 100));
    // Each sound arms the timer for the next one; without this the ambience would stop after the
    // first.
    armAmbience(ambienceTimer.get(), 3, 10, kAmbience);
}

void Loc37::intoCave() {
    // Only a walk that arrived leaves.
    if (walk(482, 207, kDirRight)) changeScene(116, 40);
}

}  // namespace qzt
