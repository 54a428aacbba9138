// The attack film: scene 89 over the empty description, the film as the
// modal layer with its sound cues, the narration chained through the one
// frame event, and the way on to the healer's hut.
#include "locations/loc09.h"

#include "engine/scene.h"

namespace qzt {

namespace {

constexpr int kScene = 89;
constexpr int kFilmEnd = 1;
constexpr int kNarration = 2;

// Sound ids; the slot of id k is (k - 128) / 4.
constexpr int kCannonFire = 128;
constexpr int kCannonFire2 = 132;
constexpr int kThunder = 136;
constexpr int kThunder2 = 140;
constexpr int kExplosionBass = 144;
constexpr int kExplosionBass2 = 148;
constexpr int kExplosionMisc2 = 152;
constexpr int kBombApproaching = 156;
constexpr int kBombApproaching2 = 160;
constexpr int kOcean = 164;
constexpr int kBigStone = 168;
constexpr int kSeagull = 172;
constexpr int kWaterSplash = 176;
constexpr int kServoClang = 180;
constexpr int kEndTimeFeeling = 184;

struct SfxRow {
    int id;
    const char* name;
    int volume;  // -1: loaded at 100
};
// The ids rise by 4 from 128, so (id - 128) / 4 gives the slots 0 to 14: kOcean, 164, is slot 9
// and kEndTimeFeeling, 184, is slot 14. A further id of 188 would need kSoundSlots raised to 16.
constexpr SfxRow kSfx[] = {
    {kCannonFire, "Sfx_CannonFire", -1},          {kCannonFire2, "Sfx_CannonFire2", -1},
    {kThunder, "Sfx_Thunder", -1},                {kThunder2, "Sfx_Thunder2", -1},
    {kExplosionBass, "Sfx_Explosion_Bass", -1},   {kExplosionBass2, "Sfx_Explosion_Bass2", -1},
    {kExplosionMisc2, "Sfx_Explosion_Misc2", -1}, {kBombApproaching, "Sfx_BombApproaching", -1},
    {kBombApproaching2, "Sfx_BombApproaching2", -1}, {kOcean, "Sfx_Ocean", 70},
    {kBigStone, "Sfx_BigStone", -1},              {kSeagull, "Sfx_Seagull", 70},
    {kWaterSplash, "Sfx_WaterSplash", -1},        {kServoClang, "Sfx_ServoMotor_ShortClang2", -1},
    {kEndTimeFeeling, "Sfx_EndTimeFeeling", 0},
};

// One cue of the film: plain (a play) or with volume, fade and place.
struct CueRow {
    int frame;
    int soundId;
    // If this is false only the frame and the sound id are used, and the zeros in the rest of the
    // row have no effect.
    bool withParams;
    unsigned action;
    int volume;
    int volumeFade;
    float x, z;
};
// The rows are not sorted by frame, since 421 stands before 168; each row carries its own frame
// number.
constexpr CueRow kCuesBeforeStones[] = {
    {59, kSeagull, true, kCuePlay, 80, 0, 0.1f, 0.3f},
    {123, kSeagull, true, kCuePlay, 100, 0, 0.1f, 0.1f},
    {407, kSeagull, true, kCuePlay, 80, 0, 0.0f, 0.1f},
    {421, kSeagull, true, kCuePlay, 60, 0, -0.1f, 0.3f},
    {168, kServoClang, false, kCuePlay, 0, 0, 0, 0},
    {175, kCannonFire, false, kCuePlay, 0, 0, 0, 0},
    {187, kCannonFire2, false, kCuePlay, 0, 0, 0, 0},
    {189, kCannonFire2, false, kCuePlay, 0, 0, 0, 0},
    {191, kCannonFire2, false, kCuePlay, 0, 0, 0, 0},
    {193, kCannonFire2, false, kCuePlay, 0, 0, 0, 0},
    {176, kBombApproaching, true, kCuePlay, 0, 0, 0.1f, 0.1f},
    {194, kBombApproaching2, true, kCuePlay, 0, 0, 0.2f, 0.1f},
    {211, kBombApproaching, true, kCuePlay, 0, 0, 0.1f, 0.3f},
    {199, kExplosionBass, true, kCuePlay, 0, 0, 0.3f, 0.1f},
    {206, kExplosionMisc2, true, kCuePlay, 0, 0, 0.2f, 0.1f},
    {213, kExplosionBass, true, kCuePlay, 0, 0, 0.1f, 0.3f},
    {217, kExplosionBass2, true, kCuePlay, 0, 0, 0.2f, 0.2f},
    {221, kExplosionMisc2, true, kCuePlay, 0, 0, 0.3f, 0.1f},
    {238, kOcean, true, kCueNoAction, 1, 0, 0, 0},
    // The rows at 252 and 261 come twice, as the film has them.
    {252, kThunder, false, kCuePlay, 0, 0, 0, 0},
    {261, kThunder2, false, kCuePlay, 0, 0, 0, 0},
    {252, kThunder, false, kCuePlay, 0, 0, 0, 0},
    {261, kThunder2, false, kCuePlay, 0, 0, 0, 0},
    {239, kBigStone, false, kCuePlay, 0, 0, 0, 0},
};
// Then the falling stones, one every 5 frames.
constexpr int kStonesFrom = 245, kStonesTo = 335, kStonesEvery = 5;
constexpr CueRow kCuesAfterStones[] = {
    {337, kOcean, true, kCueNoAction, 70, 0, 0, 0},
    {375, kThunder, false, kCuePlay, 0, 0, 0, 0},
    {378, kThunder2, false, kCuePlay, 0, 0, 0, 0},
    {398, kThunder, false, kCuePlay, 0, 0, 0, 0},
    {261, kThunder2, false, kCuePlay, 0, 0, 0, 0},
    {355, kEndTimeFeeling, true, kCueLoop, 60, 2000, 0, 0},
    {400, kWaterSplash, false, kCuePlay, 0, 0, 0, 0},
    {404, kWaterSplash, false, kCuePlay, 0, 0, 0, 0},
    {413, kWaterSplash, false, kCuePlay, 0, 0, 0, 0},
    {473, kOcean, true, kCueNoAction, 1, 0, 0, 0},
    {570, kThunder, false, kCuePlay, 0, 0, 0, 0},
    {575, kThunder2, false, kCuePlay, 0, 0, 0, 0},
    {607, kExplosionMisc2, false, kCuePlay, 0, 0, 0, 0},
    {618, kEndTimeFeeling, true, kCueNoAction, 1, 1000, 0, 0},
};

// The narration's frames, each arming the next.
constexpr int kLine1Frame = 261, kLine2Frame = 291, kLine3Frame = 331, kReverbBackFrame = 338;

}  // namespace

Loc09::Loc09(GameContext& context, int scene, int fromScene) : Location(context, 9, scene, fromScene) {
    // The requested scene number is replaced, so every request ends up in the same room.
    sceneNumber = kScene;
    this->scene.load("xxx", 0xffff);
    getViewObjects();
    // The film and the sounds must both be loaded before the cues are added, because a cue stores
    // the sound's pointer as it is at that moment.
    attack = loadOwnedAnim("Attack");
    for (const SfxRow& row : kSfx)
        sounds[size_t(row.id - kCannonFire) / 4] = row.volume < 0 ? loadSfx(row.name) : loadSfxVol(row.name, row.volume);

    // Rows with parameters go through cueEx(), plain ones through cue(), which drops everything
    // but the frame and the sound.
    auto add = [this](const CueRow& row) {
        if (row.withParams) cueEx(row.frame, row.soundId, row.action, row.volume, row.volumeFade, row.x, row.z);
        else cue(row.frame, row.soundId);
    };
    for (const CueRow& row : kCuesBeforeStones) add(row);
    // Frames 245, 250 and so on up to 335, with both ends included, make 19 stones.
    for (int frame = kStonesFrom; frame <= kStonesTo; frame += kStonesEvery) cue(frame, kBigStone);
    for (const CueRow& row : kCuesAfterStones) add(row);

    playMusic("Loc09_RuverevedoAttack");
    musicReverb(kReverbCity);
}

Loc09::~Loc09() { shutdown(); }

void Loc09::start() {
    if (music) music->play();
    setEventProc(&Loc09::onEvent);
    if (!attack) {
        // Without the film nothing would ever lead out of the scene: the
        // chapter begins as if it had been shown.
        writeChapterFlags();
        flag(flagNight) = 1;
        changeScene(90, 14);
        return;
    }
    // The film is made modal and gets two events: its end leads out of the scene, and the frame
    // event at 261 starts the narration. Without the end event nothing here would change the
    // scene.
    scene.setModal(attack.get());
    attack->playEndEvent(kPlayHide, kFilmEnd);
    attack->setFrameEvent(kNarration, kLine1Frame);
    if (AudioBuffer* ocean = sound(kOcean)) ocean->playLoop();
    // The flags are written when the film starts and not when it ends, so they already hold while
    // it runs.
    writeChapterFlags();
}

void Loc09::destroyLocal() {
    // The film goes before the sounds, because its cues hold raw pointers to them.
    release(attack);
    for (auto& s : sounds) release(s);
}

void Loc09::onEvent(Event& event, int) {
    switch (event.type) {
    case kFilmEnd:
        flag(flagNight) = 1;
        // This is the same way out that start() takes when there is no film; the two calls have to
        // agree.
        changeScene(90, 14);
        return;
    case kNarration:
        narrate();
        return;
    default:
        unknownEvent(event.type);
        return;
    }
}

void Loc09::narrate() {
    if (!attack) return;
    // One event number serves four frames, so the film's current frame tells which step is due.
    // Each step arms the next, 261, 291, 331 and 338, and the last arms nothing, which ends the
    // chain.
    switch (attack->frame) {
    case kLine1Frame:
        // The music keeps this reverb through all three lines; the step at frame 338 sets the city
        // reverb of the constructor again.
        musicReverb(kReverbHangar);
        say("Loc09", "084_ROD_01");
        attack->setFrameEvent(kNarration, kLine2Frame);
        return;
    case kLine2Frame:
        say("Loc09", "084_ROD_02");
        attack->setFrameEvent(kNarration, kLine3Frame);
        return;
    case kLine3Frame:
        say("Loc09", "084_ROD_03");
        attack->setFrameEvent(kNarration, kReverbBackFrame);
        return;
    case kReverbBackFrame:
        musicReverb(kReverbCity);
        return;
    default:
        return;
    }
}

// For the chapter that follows: night, the sewer grid shut, the companion
// not yet in the tree, the tree's fire at its last stage.
void Loc09::writeChapterFlags() {
    flag(flagNight) = 1;
    flag(flagSewerGridClosed) = 1;
    flag(flagJasInTree) = 0;
    flag(flagTreeFireStage) = 4;
}

AudioBuffer* Loc09::sound(int soundId) const {
    // Ids outside the table give null instead of an access past the array: 188 gives slot 15,
    // which is refused. A slot whose sound is empty gives null too.
    const int slot = (soundId - kCannonFire) / 4;
    return slot >= 0 && slot < kSoundSlots ? sounds[size_t(slot)].get() : nullptr;
}

void Loc09::cue(int frame, int soundId) {
    soundAt(attack.get(), frame, sound(soundId));
}

void Loc09::cueEx(int frame, int soundId, unsigned action, int volume, int volumeFade, float x, float z) {
    // cueEx() uses the film directly and so has to test it, while cue() passes the pointer on to
    // soundAt().
    if (!attack) return;
    attack->addCue(AnimCue{.kind = kCueWithParams,
                           .frame = frame,
                           .sound = sound(soundId),
                           .action = action,
                           .volume = volume,
                           .volumeFade = volumeFade,
                           .x = x,
                           .z = z});
}

}  // namespace qzt
