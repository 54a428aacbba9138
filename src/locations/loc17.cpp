// The skeleton and the skull. One procedure serves both scenes; their events
// are numbered apart (scene 59 from 1, scene 60 from 50). A scene number of
// neither loads nothing and only turns input on.
#include "locations/loc17.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kSkeletonScene = 59;
constexpr int kSkullScene = 60;
constexpr int kFromDragon = 58;
constexpr int kFromInside = 61;

// Scene 59.
constexpr int kEvToDragon = 1;
constexpr int kEvSkeleton = 2;
constexpr int kEvWall = 3;
constexpr int kEvHead = 4;
// A bird k counts to kEvBirdCount + 2k and ends its landing with the next number.
constexpr int kEvBirdCount = 30;
// This range is tested before the single events in onEvent(), so it must stay below kEvToSkeleton
// at 50, which holds for up to ten birds.
constexpr int kEvBirdLast = kEvBirdCount + 2 * Loc17::kBirds - 1;
// Scene 60.
constexpr int kEvToSkeleton = 50;
constexpr int kEvSkull = 51;
constexpr int kEvMouth = 52;
constexpr int kEvEar = 53;
constexpr int kEvBush = 54;
constexpr int kEvBirdGone = 60;
// One number for each bird, 60 + k; the range has to end before kEvAmbience at 100.
constexpr int kEvBirdGoneLast = kEvBirdGone + Loc17::kBirds - 1;
constexpr int kEvAmbience = 100;

// Where the birds loop once they have landed, and where they come back from.
constexpr int kBirdLoopX = 485;
constexpr int kSettleX = 490, kSettleY = 255;

constexpr int kSprayLastFrame = 29;

}  // namespace

// The one table that ties a scene number to its loader and its starter. The constructor, start()
// and scenes() all read it, so a further room needs an entry here.
constexpr SceneRoom<Loc17> Loc17::kRooms[] = {
    {kSkeletonScene, &Loc17::load59, &Loc17::start59},
    {kSkullScene, &Loc17::load60, &Loc17::start60},
};

Loc17::Loc17(GameContext& context, int scene, int fromScene) : Location(context, 17, scene, fromScene) {
    getViewObjects();
    loadRoom(kRooms);
    bird = loadSfx("Sfx_Bird");
    bird2 = loadSfx("Sfx_Bird2");
    bird3 = loadSfx("Sfx_Bird3");
    chirp = loadSfx("Sfx_Chirp");
    ambienceEvent = std::make_unique<Event>();
    playMusic("Loc17_UglyAndDisgusting");
}

// Called while the object is still a Loc17, so virtual calls still reach this class's
// destroyLocal().
Loc17::~Loc17() { shutdown(); }

// Layer names count from 1 and the arrays from 0. A missing bird leaves a null entry, which users
// of the array must test. The homes are read right after loading, before any tween moves the
// birds, because birdsSettle() sends them back there.
void Loc17::loadBirds(bool withHomes) {
    for (int k = 0; k < kBirds; ++k) {
        AnimLayer* layer = obj(formatKey("Aasfresser%d", k + 1));
        birdLayers[size_t(k)] = layer;
        if (withHomes && layer) {
            birdHomeX[size_t(k)] = static_cast<int>(layer->x);
            birdHomeY[size_t(k)] = static_cast<int>(layer->y);
        }
    }
}

void Loc17::load59() {
    scene.load("S59", 0xffff);
    getViewObjects();
    loadBirds(true);
    smacking = loadSfx("Sfx_Schmatzen");
}

void Loc17::load60() {
    scene.load("S60", 0xffff);
    getViewObjects();
    // Both films for the mouth are loaded, since the bush can be pulled away during the visit and
    // mouth() chooses only when clicked.
    climbOutAnim = loadOwnedAnim("S60_RodRaus");
    tryOpenWithBush = loadOwnedAnim("S60_TryOpenSkullMitBusch");
    tryOpenWithoutBush = loadOwnedAnim("S60_TryOpenSkullOhneBusch");
    loadBirds(false);
    bushGone = obj("S60_BuschWeg");
    spray = obj("S60_Spritz");
    bushLayer = scene.getObject("S60_Busch");
    leafLeft = scene.getObject("S60_BlattLU");
    leafRight = scene.getObject("S60_BlattRO");
    light = scene.getObject("S60_Licht");
    earArea = scene.getArea("S60_Ear");
    // The sounds of the first climb out, and only of that one.
    if (from == kFromInside && flag(flagSkullLeft) == 0 && flag(flagJawsOpen)) {
        smacking = loadSfx("Sfx_Schmatzen");
        bursting = loadSfx("Sfx_Platzen");
        ooh = loadSfx("Sfx_OOh");
        tableHit = loadSfx("Sfx_TableHit");
        knockWet = loadSfxVol("Sfx_Knock_Wet", 70);
        // These sounds are tied to frames and start by themselves while climbOut() plays the two
        // animations.
        soundAt(climbOutAnim.get(), 44, knockWet);
        soundAt(spray, 5, tableHit);
        soundAt(spray, 9, ooh);
        soundAt(spray, 12, bursting);
    }
}

std::span<const int> Loc17::scenes() {
    // Static, because the returned span only refers to the array and must stay valid after the
    // call.
    static constexpr auto kScenes = sceneColumn(kRooms);
    return kScenes;
}

void Loc17::start() {
    if (music) music->fadeIn(80, 2000);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    setEventProc(&Loc17::onEvent);
    armAmbience(ambienceEvent.get(), 5, 15, kEvAmbience);
    // Runs once in a game: the flag is cleared here, and flagMushroom39 is set along with it.
    if (flag(flagLoc17FirstVisit)) {
        flag(flagLoc17FirstVisit) = 0;
        flag(flagMushroom39) = 1;
    }
    // The room's start function sees to the input itself; this line covers a scene number without
    // a room.
    if (!enterRoom(kRooms)) scene.inputEnabled = true;
}

void Loc17::destroyLocal() {
    release(climbOutAnim, tryOpenWithBush, tryOpenWithoutBush, ambienceEvent, smacking, bursting, ooh, tableHit,
            knockWet, bird, bird2, bird3, chirp);
}

void Loc17::onEvent(Event& event, int) {
    const int type = event.type;
    // The two bird ranges are handled ahead of the switch because their numbers are computed from
    // the bird's index.
    if (type >= kEvBirdCount && type <= kEvBirdLast) {
        birdStep(type);
        return;
    }
    if (type >= kEvBirdGone && type <= kEvBirdGoneLast) {
        hideLayer(birdLayers[size_t(type - kEvBirdGone)]);
        return;
    }
    switch (type) {
    case kEvToDragon:
        leaveForDragon();
        break;
    case kEvSkeleton:
        // Picks one of six remarks, 059_ROD_01 to 059_ROD_06.
        if (walk(104, 332, kDirUp)) comment(formatKey("059_ROD_%02d", random(1, 6)));
        break;
    case kEvWall:
        if (walk(383, 336, kDirRight)) heroSay(flag(flagSkullLeft) ? "059_ROD_08" : "059_ROD_07");
        break;
    case kEvHead:
        go(375, 280, kDirUp, kSkullScene);
        break;
    case kEvToSkeleton:
        go(8, 296, kDirLeft, kSkeletonScene);
        break;
    case kEvSkull:
        if (walk(399, 350, kDirUp)) comment("060_ROD_02");
        break;
    case kEvMouth:
        if (walk(336, 341, kDirUp)) mouth();
        break;
    case kEvEar:
        if (walk(624, 244, kDirUpLeft)) ear();
        break;
    // The bush and the ear share one standing place, as the bush covers the ear; start60() binds
    // just one of them at a time.
    case kEvBush:
        if (walk(624, 244, kDirUpLeft)) bush();
        break;
    case kEvAmbience:
        ambience();
        break;
    default:
        break;
    }
}

void Loc17::start59() {
    area("S59_To58", kEvToDragon);
    area("S59_Skeleton", kEvSkeleton);
    area("S59_Wall", kEvWall);
    area("S59_Head", kEvHead);
    if (restored) {
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kSkullScene) {
        if (hero) {
            hero->setPosition(375, 281, false);
            hero->setDirection(kDirDown);
            hero->show(scene.inputEnabled);
        }
    } else if (from == kFromDragon) {
        if (hero) {
            hero->setPosition(301, 355, false);
            hero->setDirection(kDirUp);
            hero->show(scene.inputEnabled);
        }
        // The birds come only with a hero arriving from the dragon, and only until the skull has
        // been left. Otherwise they stay switched off, as start() left them.
        if (flag(flagSkullLeft) == 0) birdsFlyIn();
    }
    scene.inputEnabled = true;
}

// The birds come over from the dragon's clearing; each one's count event
// lands it. The delays' results are not looked at.
void Loc17::birdsFlyIn() {
    // Input is not switched on again here; start59() does that once this returns.
    scene.inputEnabled = false;
    for (AnimLayer* layer : birdLayers)
        if (layer) layer->enable();
    if (smacking) smacking->play();
    for (int k = 0; k < kBirds; ++k) {
        AnimLayer* layer = birdLayers[size_t(k)];
        const int count = random(10, 20);
        if (!layer) continue;
        // The counter must start from zero, or the event set below could come too early. The drawn
        // count and the delay keep the birds from landing in step.
        layer->shownCount = 0;
        layer->playRangeNoEvent(kPlayLoop, 0, 2);
        layer->setCountEvent(kEvBirdCount + 2 * k, count);
        delay(uint32_t(random(100, 400)));
    }
    delay(1000);
}

// Two numbers belong to a bird and the division drops the odd one: 34 and 35 both give k = 2. The
// even one plays the landing and raises the next number at its end; the odd one starts the ground
// loop.
void Loc17::birdStep(int event) {
    const int k = (event - kEvBirdCount) / 2;
    AnimLayer* layer = birdLayers[size_t(k)];
    if (!layer) return;
    if ((event - kEvBirdCount) % 2 == 0) {
        layer->playRange(kPlayStay, event + 1, 2, 5);
        return;
    }
    layer->playRangeNoEvent(kPlayLoop, 6, 17);
    layer->tweenTo(kBirdLoopX, 0, 0, 0, 0, 0, 0, random(20, 30), 0);
    layer->fps = 20;
}

void Loc17::leaveForDragon() {
    if (!walk(301, 355, kDirDown)) return;
    // The birds settle only while the skull has not been left, the same condition under which they
    // flew in.
    if (flag(flagSkullLeft) == 0) birdsSettle();
    changeScene(kFromDragon, 16);
}

void Loc17::birdsSettle() {
    scene.inputEnabled = false;
    if (smacking) smacking->play();
    for (int k = 0; k < kBirds; ++k) {
        AnimLayer* layer = birdLayers[size_t(k)];
        if (!layer) continue;
        // Placed before being switched on, so that the bird does not appear at its old position
        // first.
        layer->setPos(kSettleX, kSettleY);
        layer->enable();
        layer->playRangeNoEvent(kPlayLoop, 18, 29);
        // Needs the homes that load59() stored. The tweens are not waited for one by one; the
        // delay after the loop gives them time.
        layer->tweenTo(birdHomeX[size_t(k)], birdHomeY[size_t(k)], 0, 0, 0, 0, 0, 30, 0);
    }
    delay(1500);
    scene.inputEnabled = true;
}

void Loc17::start60() {
    area("S60_To59", kEvToSkeleton);
    area("S60_Skull", kEvSkull);
    area("S60_Mouth", kEvMouth);
    // Either the ear or the bush can be clicked. With the jaws open it is the ear; from stage 4 on
    // it is too, and the bush is moved aside again because the scene was loaded afresh. Before
    // that the bush takes the clicks.
    if (flag(flagJawsOpen)) {
        bindArea(earArea, kEvEar);
    } else if (flag(flagSkullStage) > 3) {
        if (bushLayer) bushLayer->setPos(620, 102);
        bindArea(earArea, kEvEar);
    } else {
        setLayerEvent(bushLayer, kEvBush);
    }
    // After the escape the spray stays in the picture, so its last frame is set without playing it
    // again.
    if (flag(flagSkullLeft) && spray) {
        spray->showFrame(kSprayLastFrame);
        spray->enable();
    }

    if (restored) {
        showForeground60();
        if (hero) hero->show(scene.inputEnabled);
    } else if (from == kSkeletonScene) {
        showForeground60();
        arrive(8, 296, kDirRight, 95, 313, kDirDownRight);
    } else if (flag(flagJawsOpen)) {
        // climbOut() shows the foreground after its film and turns input on itself, hence the
        // early return.
        climbOut();
        return;
    } else {
        showForeground60();
        if (hero) {
            // Back from inside with the jaws still shut, the hero stands where ear() had him walk
            // to before entering.
            hero->setPosition(624, 244, false);
            hero->setDirection(kDirDown);
            hero->show(scene.inputEnabled);
        }
    }
    scene.inputEnabled = true;
}

void Loc17::showForeground60() {
    for (Layer* layer : {leafLeft, leafRight, light, bushLayer})
        if (layer) layer->enable();
}

// Out through the opened jaws: the spray drives the birds off, and only
// then is the skull left behind and the pirate's burning due. No wait's
// result is looked at.
void Loc17::climbOut() {
    scene.inputEnabled = false;
    if (climbOutAnim) {
        scene.setModal(climbOutAnim.get());
        playEnd(climbOutAnim.get(), kPlayHide);
    }
    if (spray) spray->enable();
    showForeground60();
    if (hero) {
        hero->setPosition(320, 334, false);
        hero->setDirection(kDirDownRight);
    }
    walk(320, 340, kDirUp);
    if (smacking) smacking->play();
    // The birds start left of the picture at a random height and fly to (350, 256). The event at
    // the end of the tween, 60 + k, makes onEvent() hide that bird. The random delays stagger
    // them.
    for (int k = 0; k < kBirds; ++k) {
        const int y = random(200, 230);
        AnimLayer* layer = birdLayers[size_t(k)];
        const int steps = random(20, 30);
        if (layer) {
            layer->setPos(-92, y);
            layer->playRangeNoEvent(kPlayLoop, 6, 17);
            layer->tweenTo(350, 256, 0, 48, 0, 0, 0, steps, kEvBirdGone + k);
        }
        delay(uint32_t(random(100, 400)));
    }
    delay(3000);
    playEnd(spray, kPlayStay);
    flag(flagSkullLeft) = 1;
    // Read by Loc16, which burns the pirate when the hero next arrives from the skeleton.
    flag(flagPirateBurnPending) = 1;
    walk(320, 350, kDirDown);
    heroSay("060_ROD_01");
    scene.inputEnabled = true;
}

void Loc17::mouth() {
    if (flag(flagSkullLeft)) {
        comment("060_ROD_09");
        return;
    }
    scene.inputEnabled = false;
    // Stage 4 is set by pullBushAway(), so the film shows the skull with or without the bush to
    // match the scene.
    AnimLayer* film = flag(flagSkullStage) >= 4 ? tryOpenWithoutBush.get() : tryOpenWithBush.get();
    if (film) {
        scene.setModal(film);
        playEnd(film, kPlayHide);
    }
    // Cut short, input stays off; with input off only the quit can do it,
    // since a menu command waits until the script has ended.
    if (!walk(340, 341, kDirDown)) return;
    heroSay("060_ROD_03");
    scene.inputEnabled = true;
}

void Loc17::ear() {
    if (flag(flagSkullLeft)) {
        comment("060_ROD_09");
        return;
    }
    // The remark is made before the first entry only; afterwards the hero goes straight in.
    if (flag(flagSkullEntered) == 0) {
        heroSay("060_ROD_08");
        flag(flagSkullEntered) = 1;
    }
    changeScene(61, 18);
}

// Clicks move the bush through its stages, and `stage` refers to the flag itself. The first goes
// from 1 to 2. In stage 2 a click first marks flagBushRemark with 2, and the next one finds the
// mark and moves on to 3. A click in stage 3 pulls the bush away.
void Loc17::bush() {
    int32_t& stage = flag(flagSkullStage);
    switch (stage) {
    case 1:
        comment("060_ROD_04");
        stage = 2;
        break;
    case 2:
        comment("060_ROD_05");
        if (flag(flagBushRemark) == 2) stage = 3;
        flag(flagBushRemark) = 2;
        break;
    case 3:
        pullBushAway();
        break;
    default:
        break;
    }
}

void Loc17::pullBushAway() {
    scene.inputEnabled = false;
    heroSay("060_ROD_06");
    if (hero) hero->hide(scene.inputEnabled);
    playRange(bushGone, kPlayStay, 0, 9);
    // The bush starts to slide after frame 9, and the slide runs alongside the rest of the hero's
    // animation.
    if (bushLayer) bushLayer->tweenTo(630, 0, 0, 0, 0, 0, 0, 10, 0);
    playRange(bushGone, kPlayHide, 10, -1);
    if (hero) hero->show(scene.inputEnabled);
    comment("060_ROD_07");
    flag(flagSkullStage) = 4;
    // The bush gives up its clicks before the ear behind it is bound, the same state start60()
    // sets up on later visits from stage 4 on.
    setActive(bushLayer, false);
    bindArea(earArea, kEvEar);
    scene.inputEnabled = true;
}

void Loc17::ambience() {
    playPickedAmbience({bird.get(), bird2.get(), bird3.get(), chirp.get()}, AmbienceVolume::Drawn);
    // Armed anew after each sound, or the ambience would end with this one.
    armAmbience(ambienceEvent.get(), 5, 10, kEvAmbience);
}

}  // namespace qzt
