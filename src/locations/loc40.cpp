// The introduction film. Each part is an owned film shown modal over the
// empty description "xxx"; its sounds live in 32 slots by id ((id - 128) / 4)
// and its soundtrack is a table of cues on the film's frames, added in table
// order because a frame with two cues runs them in that order.
#include "locations/loc40.h"

#include "engine/scene.h"

#include <span>

namespace qzt {

namespace {

// Runs one of three film parts, picked by the scene number from `kParts`. The constructor loads
// the part's film and sounds and turns the cue table into cues on the film; `start` then sets the
// event procedure, the click event and the modal film and lets it play. In parts 1 and 3 the
// narration is a chain of frame events, each step asking for the next. The film's end, a click and
// a missing film all lead to `skipToNextStep`, which picks the next scene.
constexpr int kPart1 = 114, kPart2 = 115, kPart3 = 116;
// kNextStep is given both to the scene's click event and to the end of the film, so skipping and
// watching to the end take the same way out.
constexpr int kFrameEvent = 1, kNextStep = 2, kLineDone = 3;
// Splits the third film: frames 0 to 120 play first, frames 121 to the end once the spoken line is
// over.
constexpr int kPart3HoldFrame = 120;
constexpr int kFirstSoundId = 128;

// Sound ids.
constexpr int kOcean = 128, kSeagull = 132, kBird = 136, kBird2 = 140, kBird3 = 144, kWorkHack = 148,
              kWorkHack2 = 152, kSword2 = 156, kMobileDown = 160, kOwl = 164, kCricket = 168, kCannonFire = 176,
              kCannonFire2 = 180, kExplosionBass = 184, kExplosionBass2 = 188, kExplosionMisc2 = 192, kFire = 196,
              kBombApproaching = 200, kBombApproaching2 = 204, kGliderFlying = 208, kServoClang2 = 216,
              kServoClang = 220, kRubberband = 224, kWaterSplash = 228, kDragonFire = 232, kDragonWings2 = 236,
              kDragonBreath = 240, kDragonBreath2 = 244, kDragonBreath3 = 248, kDragonCrash = 252;

// Ties a sound id to the name and volume it is loaded with. A volume other than 100 sends the row
// through `loadVol` instead of `load`.
struct SoundRow {
    int id;
    const char* name;
    int volume;  // 100: loaded as it is
};

// The constructor uses the row it finds without a test, so an id added to one of the part lists
// below needs a row here too. The ocean and the glider load at volume 0 because they run as loops
// whose volume is raised by fades.
constexpr SoundRow kSounds[] = {
    {kOcean, "Sfx_Ocean", 0},
    {kSeagull, "Sfx_Seagull", 100},
    {kBird, "Sfx_Bird", 100},
    {kBird2, "Sfx_Bird2", 100},
    {kBird3, "Sfx_Bird3", 100},
    {kWorkHack, "Sfx_Work_Hack", 100},
    {kWorkHack2, "Sfx_Work_Hack2", 100},
    {kSword2, "Sfx_Sword2", 100},
    {kMobileDown, "Sfx_MobileDown", 100},
    {kOwl, "Sfx_Owl", 100},
    {kCricket, "Sfx_Cricket", 100},
    {kCannonFire, "Sfx_CannonFire", 100},
    {kCannonFire2, "Sfx_CannonFire2", 100},
    {kExplosionBass, "Sfx_Explosion_Bass", 100},
    {kExplosionBass2, "Sfx_Explosion_Bass2", 100},
    {kExplosionMisc2, "Sfx_Explosion_Misc2", 100},
    {kFire, "Sfx_Fire", 100},
    {kBombApproaching, "Sfx_BombApproaching", 100},
    {kBombApproaching2, "Sfx_BombApproaching2", 100},
    {kGliderFlying, "Sfx_Glider_Flying", 0},
    {kServoClang2, "Sfx_ServoMotor_ShortClang2", 60},
    {kServoClang, "Sfx_ServoMotor_ShortClang", 65},
    {kRubberband, "Sfx_Rubberband", 90},
    {kWaterSplash, "Sfx_WaterSplash", 70},
    {kDragonFire, "Sfx_DragonFire", 90},
    {kDragonWings2, "Sfx_DragonWings2", 100},
    {kDragonBreath, "Sfx_DragonBreath", 100},
    {kDragonBreath2, "Sfx_DragonBreath2", 100},
    {kDragonBreath3, "Sfx_DragonBreath3", 100},
    {kDragonCrash, "Sfx_DragonCrash", 70},
};

// The order in which each part loads its sounds.
constexpr int kSounds114[] = {kOcean,          kSeagull,     kBird,        kBird2,           kBird3,
                              kWorkHack,       kWorkHack2,   kSword2,      kMobileDown,      kOwl,
                              kCricket,        kCannonFire,  kCannonFire2, kExplosionBass,   kExplosionBass2,
                              kExplosionMisc2, kFire,        kBombApproaching, kBombApproaching2};
// Each id named in the part's cue table has to be in its list as well, because a cue takes its
// sound from the slot when it is built, and an id that was not loaded gives null.
constexpr int kSounds115[] = {kExplosionBass2, kExplosionBass, kGliderFlying, kDragonCrash, kServoClang2, kDragonFire,
                              kServoClang,     kRubberband,    kWaterSplash,  kDragonWings2, kDragonBreath,
                              kDragonBreath2,  kDragonBreath3, kBird,         kBird2,        kBird3};
constexpr int kSounds116[] = {kGliderFlying, kBird, kBird2, kBird3};

// One row of a soundtrack: a plain cue runs only its action, one with
// parameters first sets volume, rate and (unless all 0) position.
struct FilmCue {
    int frame;
    int id;
    // Decides in the constructor whether the row goes through `cueAction` or `cueEx`.
    unsigned kind;
    unsigned action;
    // Stay 0 in a plain row, where `cueAction` does not pass them on.
    int volume = 0, volumeFade = 0, freq = 0, freqFade = 0;
    float x = 0, y = 0, z = 0;
};

constexpr FilmCue plain(int frame, int id, unsigned action) { return {frame, id, kCuePlain, action}; }
// Rows without a place in the room, such as the ocean's fades, leave out the last three arguments.
constexpr FilmCue params(int frame, int id, unsigned action, int volume, int volumeFade, int freq, int freqFade,
                         float x = 0, float y = 0, float z = 0) {
    return {frame, id, kCueWithParams, action, volume, volumeFade, freq, freqFade, x, y, z};
}

// Rows are grouped mostly by sound and not sorted by frame: the ocean's stop at 1158 stands before
// the cannon at 1142. Only the order of rows on the same frame counts, as at 1158, where the ocean
// stops and then the fire starts. The ocean is stopped at 425, so the row at 960 has to loop it
// anew and not just fade it.
constexpr FilmCue kCues114[] = {
    params(120, kOcean, kCueNoAction, 45, 1500, 0, 0),
    params(140, kOcean, kCueNoAction, 100, 16000, 0, 0),
    params(340, kOcean, kCueNoAction, 1, 8000, 0, 0),
    params(255, kSeagull, kCuePlay, 80, 0, 0, 0, 0, 0, 0.1f),
    params(265, kSeagull, kCuePlay, 60, 0, 0, 0, 0.2f, 0, 0.1f),
    params(410, kBird, kCuePlay, 50, 0, 0, 0, -0.5f, 0, 0.2f),
    params(420, kBird2, kCuePlay, 50, 0, 0, 0, 0.4f, 0, 0.2f),
    plain(425, kOcean, kCueStop),
    params(440, kBird3, kCuePlay, 50, 0, 0, 0, -0.3f, 0, -0.2f),
    params(478, kWorkHack, kCuePlay, 30, 0, 0, 0, -0.1f, 0, 0.1f),
    params(494, kWorkHack, kCuePlay, 50, 0, 0, 0, -0.1f, 0, 0.1f),
    params(506, kWorkHack, kCuePlay, 70, 0, 0, 0, -0.1f, 0, 0.1f),
    params(525, kWorkHack, kCuePlay, 90, 0, 0, 0, -0.1f, 0, 0.1f),
    params(549, kWorkHack, kCuePlay, 100, 0, 0, 0, -0.1f, 0, 0.1f),
    params(565, kWorkHack, kCuePlay, 100, 0, 0, 0, -0.1f, 0, 0.1f),
    params(577, kSword2, kCuePlay, 100, 0, 0, 0, -0.1f, 0, 0.1f),
    params(484, kWorkHack2, kCuePlay, 40, 0, 0, 0, -0.2f, 0, 0.1f),
    params(498, kWorkHack2, kCuePlay, 70, 0, 0, 0, -0.2f, 0, 0.1f),
    params(516, kWorkHack2, kCuePlay, 100, 0, 0, 0, -0.1f, 0, 0.1f),
    params(534, kWorkHack2, kCuePlay, 80, 0, 0, 0, 0, 0, -0.1f),
    params(552, kWorkHack2, kCuePlay, 60, 0, 0, 0, 0, 0, -0.1f),
    params(570, kWorkHack2, kCuePlay, 60, 0, 0, 0, 0, 0, -0.1f),
    params(598, kWorkHack2, kCuePlay, 60, 0, 0, 0, 0, 0, -0.1f),
    params(616, kWorkHack2, kCuePlay, 60, 0, 0, 0, -0.1f, 0, -0.1f),
    params(624, kMobileDown, kCuePlay, 100, 0, 0, 0),
    params(670, kOwl, kCuePlay, 70, 0, 0, 0, -0.2f, 0, 0.2f),
    params(700, kCricket, kCuePlay, 70, 0, 0, 0, 0.2f, 0, 0.2f),
    params(710, kCricket, kCuePlay, 60, 0, 0, 0, 0.4f, 0, -0.1f),
    params(960, kOcean, kCueLoop, 70, 1170, 0, 0, 0.4f, 0, -0.1f),
    params(1120, kSeagull, kCuePlay, 70, 0, 0, 0, -0.3f, 0, 0.2f),
    params(1140, kSeagull, kCuePlay, 50, 0, 0, 0, -0.1f, 0, 0.2f),
    plain(1158, kOcean, kCueStop),
    plain(1158, kFire, kCueLoop),
    plain(1142, kCannonFire, kCuePlay),
    plain(1152, kBombApproaching, kCuePlay),
    params(1168, kExplosionBass2, kCuePlay, 100, 0, 0, 0, -0.2f, 0, 0.2f),
    params(1168, kExplosionMisc2, kCuePlay, 60, 0, 0, 0, -0.2f, 0, 0.2f),
    params(1179, kCannonFire2, kCuePlay, 100, 0, 0, 0, 0.2f, 0, 0.2f),
    params(1189, kBombApproaching2, kCuePlay, 100, 0, 0, 0, 0.2f, 0, 0.2f),
    params(1207, kExplosionMisc2, kCuePlay, 100, 0, 0, 0, 0.2f, 0, 0.1f),
    params(1234, kCannonFire, kCuePlay, 100, 0, 0, 0, -0.1f, 0, -0.2f),
    params(1244, kBombApproaching, kCuePlay, 100, 0, 0, 0, -0.1f, 0, -0.2f),
    params(1260, kExplosionBass, kCuePlay, 100, 0, 0, 0, -0.1f, 0, -0.2f),
    // The fire's fade is given twice.
    params(1270, kFire, kCueNoAction, 1, 1000, 0, 0),
    params(1270, kFire, kCueNoAction, 1, 1000, 0, 0),
};

// The glider's loop is already running from `start`, so its rows carry no action and only shape
// volume and rate. The two rows at 541 must keep their order: the first puts the rate at 50 with
// no fade time, the second fades it to 100 over 1400. Swapped, the jump to 50 would come last.
constexpr FilmCue kCues115[] = {
    params(140, kGliderFlying, kCueNoAction, 20, 0, 0, 0),
    params(191, kGliderFlying, kCueNoAction, 75, 0, 0, 0),
    params(230, kGliderFlying, kCueNoAction, 100, 800, 0, 0),
    params(240, kGliderFlying, kCueNoAction, 50, 2000, 100, 2000),
    params(263, kGliderFlying, kCueNoAction, 100, 2800, 0, 0),
    params(300, kGliderFlying, kCueNoAction, 50, 2200, 0, 0),
    params(350, kGliderFlying, kCueNoAction, 100, 2800, 0, 0),
    params(380, kGliderFlying, kCueNoAction, 0, 0, 50, 1000),
    params(393, kGliderFlying, kCueNoAction, 30, 0, 0, 0),
    params(464, kGliderFlying, kCueNoAction, 100, 2800, 0, 0),
    params(510, kGliderFlying, kCueNoAction, 0, 0, 100, 800),
    params(520, kGliderFlying, kCueNoAction, 50, 1800, 0, 0),
    params(541, kGliderFlying, kCueNoAction, 0, 0, 50, 0),
    params(541, kGliderFlying, kCueNoAction, 100, 1400, 100, 1400),
    params(560, kGliderFlying, kCueNoAction, 50, 1500, 50, 1500),
    params(578, kGliderFlying, kCueNoAction, 100, 0, 100, 0),
    params(640, kGliderFlying, kCueNoAction, 1, 2000, 50, 2000),
    plain(403, kExplosionBass2, kCuePlay),
    plain(506, kExplosionBass2, kCuePlay),
    plain(645, kExplosionBass2, kCuePlay),
    plain(645, kExplosionBass, kCuePlay),
    plain(506, kDragonCrash, kCuePlay),
    plain(645, kDragonCrash, kCuePlay),
    plain(614, kServoClang2, kCuePlay),
    plain(329, kDragonFire, kCuePlay),
    plain(221, kServoClang, kCuePlay),
    plain(624, kRubberband, kCuePlay),
    plain(656, kWaterSplash, kCuePlay),
    params(405, kDragonWings2, kCuePlay, 0, 0, 0, 0),
    params(420, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0, 0, 0.1f),
    params(437, kDragonWings2, kCuePlay, 0, 0, 0, 0),
    params(455, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0.1f, 0, 0.1f),
    params(473, kDragonWings2, kCuePlay, 0, 0, 0, 0, -0.1f, 0, -0.3f),
    params(491, kDragonWings2, kCuePlay, 0, 0, 0, 0, -0.1f, 0, -0.2f),
    params(529, kDragonWings2, kCuePlay, 0, 0, 0, 0, -0.1f, 0, 0.1f),
    params(543, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0.3f, 0, 0.3f),
    params(555, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0.2f, 0, 0.2f),
    params(568, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0, 0, 0.1f),
    params(581, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0, 0, -0.3f),
    params(594, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0, 0, -0.2f),
    params(612, kDragonWings2, kCuePlay, 0, 0, 0, 0, 0, 0, -0.1f),
    params(630, kDragonWings2, kCuePlay, 0, 0, 0, 0, -0.2f, 0, 0.2f),
    plain(150, kDragonBreath, kCuePlay),
    plain(294, kDragonBreath, kCuePlay),
    plain(325, kDragonBreath2, kCuePlay),
    plain(393, kDragonBreath2, kCuePlay),
    plain(522, kDragonBreath2, kCuePlay),
    plain(413, kDragonBreath3, kCuePlay),
    plain(508, kDragonBreath3, kCuePlay),
    params(37, kBird, kCuePlay, 20, 0, 0, 0, 0.2f, 0, 0.3f),
    params(208, kBird2, kCuePlay, 20, 0, 0, 0, -0.1f, 0, -0.2f),
    params(390, kBird3, kCuePlay, 20, 0, 0, 0, 0.3f, 0, 0.1f),
};

// Here a cue starts the glider's loop, at frame 88, and not `start`. The row at 123 lies past the
// hold at 120, so that bird is heard only after the spoken line has ended and the rest of the film
// runs.
constexpr FilmCue kCues116[] = {
    params(88, kGliderFlying, kCueLoop, 100, 800, 0, 0),
    params(100, kBird2, kCuePlay, 20, 0, 0, 0, 0.1f, 0, 0.2f),
    params(113, kBird, kCuePlay, 20, 0, 0, 0, -0.2f, 0, -0.3f),
    params(123, kBird3, kCuePlay, 20, 0, 0, 0, 0.2f, 0, 0.3f),
};

// All that differs between the parts as data. The spans only view the constant arrays above, which
// last as long as the program.
struct FilmPart {
    int scene;
    const char* film;
    const char* music;
    std::span<const int> sounds;
    std::span<const FilmCue> cues;
};

// Also the source of `scenes`. A further row would make its scene known there, but `start` and
// `skipToNextStep` would treat it as part 3, since that part is their default case.
constexpr FilmPart kParts[] = {
    {kPart1, "S114_IntroPart1", "Loc40_IntroPart1", kSounds114, kCues114},
    {kPart2, "S115_IntroPart2", "Loc36_IntroDragonAttack", kSounds115, kCues115},
    {kPart3, "S116_IntroPart3", "Loc36_IntroDragonAttack", kSounds116, kCues116},
};

// Null for a scene number without a row; the constructor then loads no film, and `start` moves on
// at once.
const FilmPart* partOf(int sceneNumber) {
    for (const FilmPart& part : kParts)
        if (part.scene == sceneNumber) return &part;
    return nullptr;
}

const SoundRow* soundRow(int id) {
    for (const SoundRow& row : kSounds)
        if (row.id == id) return &row;
    return nullptr;
}

// Id 128 gives slot 0, 148 gives 5 and 252 gives 31, the last one; 256 would give 32 and so
// returns -1. The lower bound needs its own test because the division rounds towards zero: 126
// would come out as slot 0.
int slotOf(int id) {
    const int slot = (id - kFirstSoundId) / 4;
    return id >= kFirstSoundId && slot < Loc40::kSoundSlots ? slot : -1;
}

}  // namespace

Loc40::Loc40(GameContext& ctx, int scene, int fromScene) : Location(ctx, 40, scene, fromScene) {
    this->scene.load("xxx", 0xffff);
    getViewObjects();
    const FilmPart* part = partOf(sceneNumber);
    // Leaves `introAnim` empty, which `start` takes as the sign that there is nothing to play.
    if (!part) return;
    introAnim = loadOwnedAnim(part->film);
    playMusic(part->music);
    // Sounds come before cues, because `cueAction` and `cueEx` look up the sound at once; a cue
    // built earlier would hold null.
    for (int id : part->sounds) {
        const SoundRow* row = soundRow(id);
        if (row->volume == 100) load(id, row->name);
        else loadVol(id, row->name, row->volume);
    }
    if (!introAnim) return;
    for (const FilmCue& c : part->cues) {
        if (c.kind == kCuePlain) cueAction(c.frame, c.id, c.action);
        else cueEx(c.frame, c.id, c.action, c.volume, c.volumeFade, c.freq, c.freqFade, c.x, c.y, c.z);
    }
}

Loc40::~Loc40() { shutdown(); }

std::span<const int> Loc40::scenes() {
    // Static because the returned span only points to the array; a plain local would be gone on
    // return.
    static constexpr auto kScenes = sceneColumn(kParts);
    return kScenes;
}

// Parts 1 and 2 play their film in one go and have its end raise kNextStep. Part 3 plays only up
// to the hold frame and leaves the rest to `onEvent116`.
void Loc40::start() {
    if (!introAnim || !partOf(sceneNumber)) {
        // Nothing to play: the introduction goes on, so that the player is
        // not left in an empty room with input off.
        skipToNextStep();
        return;
    }
    switch (sceneNumber) {
    case kPart1:
        if (music) {
            music->play();
            musicReverb(kReverbForest);
        }
        setEventProc(&Loc40::onEvent114);
        scene.setClickEvent(kNextStep);
        scene.setModal(introAnim.get());
        // Starts the narration chain at its first frame; `narrationPart1` asks for the later ones
        // itself.
        introAnim->setFrameEvent(kFrameEvent, 10);
        introAnim->playEndEvent(kPlayHide, kNextStep);
        // Loaded at volume 0, the ocean starts unheard and rises to 30. From frame 120 on the cues
        // take over its volume.
        if (AudioBuffer* ocean = obj(kOcean)) {
            ocean->playLoop();
            ocean->fadeVolume(30, 5000);
        }
        break;
    case kPart2:
        if (music) {
            music->play();
            musicReverb(kReverbForest);
        }
        setEventProc(&Loc40::onEvent115);
        scene.setClickEvent(kNextStep);
        scene.setModal(introAnim.get());
        introAnim->playEndEvent(kPlayHide, kNextStep);
        // Has to loop from the start, as no row of the part's cue table plays it. It fades up from
        // volume 0 to 75 while its rate goes to 50.
        if (AudioBuffer* glider = obj(kGliderFlying)) {
            glider->playLoop();
            glider->fadeVolume(75, 1200);
            glider->fadeFreq(50, 1200);
        }
        break;
    default:
        if (music) {
            music->fadeIn(80, 2000);
            musicReverb(kReverbCity);
        }
        setEventProc(&Loc40::onEvent116);
        scene.setClickEvent(kNextStep);
        scene.setModal(introAnim.get());
        introAnim->setFrameEvent(kFrameEvent, 1);
        // Held at the last of these frames until the line of frame 87 ends.
        introAnim->playRangeNoEvent(kPlayStay, 0, kPart3HoldFrame);
        break;
    }
    // A click passes the playing film to the scene's click event and does
    // not end the narration.
    scene.modalClickThrough = true;
    scene.globalClickOn = false;
    scene.inputEnabled = true;
}

void Loc40::destroyLocal() {
    // The scene's reset leaves this alone: clicks would pass modal layers
    // for the rest of the run after a load or a new game from the menu.
    scene.modalClickThrough = false;
    // The film goes before the sounds because its cues hold plain pointers into the slots.
    release(introAnim);
    for (auto& sound : sounds) release(sound);
}

// The frame is read from the film itself, and `narrationPart1` compares it with exact numbers. The
// test for a film here is what lets that method use `introAnim` without one.
void Loc40::onEvent114(Event& event, int) {
    if (event.type == kNextStep) skipToNextStep();
    else if (event.type == kFrameEvent && introAnim) narrationPart1(introAnim->frame);
}

// This part has no narration, so no frame event is set and only the way out is handled.
void Loc40::onEvent115(Event& event, int) {
    if (event.type == kNextStep) skipToNextStep();
}

void Loc40::onEvent116(Event& event, int) {
    switch (event.type) {
    case kFrameEvent:
        if (introAnim) narrationPart3(introAnim->frame);
        return;
    case kLineDone:
        // Goes on at 121, one past the held frame, so that frame is not played twice. This range
        // raises kNextStep at its end, which the first one did not.
        if (introAnim) introAnim->playRange(kPlayHide, kNextStep, kPart3HoldFrame + 1, -1);
        return;
    case kNextStep:
        skipToNextStep();
        return;
    default:
        return;
    }
}

AudioBuffer* Loc40::obj(int id) const {
    const int slot = slotOf(id);
    // The sign is tested before the cast: -1 as a size_t would index far outside the array.
    return slot < 0 ? nullptr : sounds[size_t(slot)].get();
}

// An id without a slot loads nothing. Loading an id a second time would free the first buffer, to
// which cues may already point, so each id is to be loaded once and before the cues.
void Loc40::load(int id, std::string_view name) {
    const int slot = slotOf(id);
    if (slot >= 0) sounds[size_t(slot)] = loadSfx(name);
}

void Loc40::loadVol(int id, std::string_view name, int volume) {
    const int slot = slotOf(id);
    if (slot >= 0) sounds[size_t(slot)] = loadSfxVol(name, volume);
}

// The cue gets a plain pointer; the slot keeps the ownership, so the sound has to stay loaded as
// long as the film can play.
void Loc40::cueAction(int frame, int id, unsigned action) {
    if (!introAnim) return;
    AnimCue c;
    c.kind = kCuePlain;
    c.frame = frame;
    c.sound = obj(id);
    c.action = action;
    introAnim->addCue(c);
}

// Works as `cueAction` does, but hands over volume, rate and position too. The kind set here tells
// the film to apply them.
void Loc40::cueEx(int frame, int id, unsigned action, int volume, int volumeFade, int freq, int freqFade, float x,
                  float y, float z) {
    if (!introAnim) return;
    AnimCue c;
    c.kind = kCueWithParams;
    c.frame = frame;
    c.sound = obj(id);
    c.action = action;
    c.volume = volume;
    c.volumeFade = volumeFade;
    c.freq = freq;
    c.freqFade = freqFade;
    c.x = x;
    c.y = y;
    c.z = z;
    introAnim->addCue(c);
}

// Each case does its step and names the next frame, which the last line sets: 10, 150, 530, 740,
// 850, 960, 1077, 1248. The case for 1248 returns early, and with that the chain ends. A new step
// needs both its own case and a `next` that leads to it.
void Loc40::narrationPart1(int frame) {
    int next = 0;
    switch (frame) {
    case 10:
        say(textFile(), "016_SPR_01");
        next = 150;
        break;
    case 150:
        say(textFile(), "016_SPR_02");
        musicReverb(kReverbCity);
        next = 530;
        break;
    case 530:
        say(textFile(), "016_SPR_03");
        next = 740;
        break;
    case 740:
        say(textFile(), "021_SPR_01");
        next = 850;
        break;
    case 850:
        say(textFile(), "021_SPR_02");
        next = 960;
        break;
    case 960:
        say(textFile(), "023_SPR_01");
        musicReverb(kReverbForest);
        next = 1077;
        break;
    case 1077:
        // This step speaks no line, but it still has to name 1248, or the last line would not be
        // reached.
        playMusic("Loc09_RuverevedoAttack");
        musicReverb(kReverbCity);
        if (music) music->play();
        next = 1248;
        break;
    case 1248:
        say(textFile(), "024_ST2_01");
        return;
    default:
        // Returning here keeps the initial 0 of `next` from being set as a frame event.
        return;
    }
    introAnim->setFrameEvent(kFrameEvent, next);
}

// The same kind of chain, over frames 1, 21, 87 and 98. All of them lie before the hold at 120, so
// they are reached while the first range plays.
void Loc40::narrationPart3(int frame) {
    int next = 0;
    switch (frame) {
    case 1:
        say(textFile(), "003_PRI_05");
        next = 21;
        break;
    case 21:
        say(textFile(), "003_PRI_06");
        next = 87;
        break;
    case 87:
        // Passes an event type along with the line: kLineDone at its end is what lets the held
        // film go on. Without it the film would stay at frame 120 until a click.
        speak(textFile(), "004_PRI_01", nullptr, 0, -1, -1, kLineDone);
        next = 98;
        break;
    case 98:
        if (AudioStream* glide = playMusic("Loc35_RevuvuzOnGlider")) {
            glide->fadeIn(100, 2000);
            glide->setReverbMix(0.1f);
        }
        // The cue at frame 88 set this loop going, so by 98 it can be faded down to 1 under the
        // rising music.
        if (AudioBuffer* glider = obj(kGliderFlying)) {
            glider->fadeVolume(1, 5000);
            glider->fadeFreq(50, 5000);
        }
        return;
    default:
        return;
    }
    introAnim->setFrameEvent(kFrameEvent, next);
}

// Part 1 leads to scene 1 in location 35, part 2 to scene 3 in location 37 and part 3 to scene 7
// in location 1. It uses only the scene number and not the film, so `start` can call it when no
// film was loaded.
void Loc40::skipToNextStep() {
    scene.modalClickThrough = false;
    switch (sceneNumber) {
    case kPart1:
        changeScene(1, 35);
        return;
    case kPart2:
        changeScene(3, 37);
        return;
    default:
        // Location 1 is to see the end of the introduction as where the hero comes from.
        sceneNumber = kOriginIntroEnd;
        changeScene(7, 1);
        return;
    }
}

}  // namespace qzt
