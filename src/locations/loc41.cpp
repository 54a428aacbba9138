// The ending. `start` plays the whole ending inside its waits, whose results
// are not looked at, so that the quit request comes in any case; the music
// changes at frames of the closing sequence and of the credits.
#include "locations/loc41.h"

#include "engine/layer.h"
#include "engine/scene.h"
#include "game/game_context.h"

namespace qzt {

namespace {

// Runs the closing sequence, the credits and the sea's fade-out one after another inside `start`,
// then asks the program to quit. Beside that line of control, frame events reach `onEvent` during
// the waits: those of the closing sequence bring in new music and a spoken line, those of the
// credits step through a table of music pieces. The constructor sets the first frame of both
// chains, and each step sets the one after it.
constexpr int kEndSequenceFrame = 20, kCreditsFrame = 21;

struct MedleyStep {
    int frame;
    const char* music;  // null: the music fades out
    bool fade;
    int next;  // 0: the chain ends
};

// Each `next` must be the frame of another row, as `medley` looks rows up by exact frame; a number
// without a row would end the chain early.
constexpr MedleyStep kMedley[] = {
    {1650, "Loc35_RevuvuzOnGlider", false, 1900},
    {1900, "Loc05_LouisOffice", true, 2100},
    {2100, "Loc06_Ranama", true, 2300},
    {2300, "Loc26_IslandOfMegophias", true, 2500},
    {2500, "Loc14_Cynthia", true, 2880},
    {2880, nullptr, false, 0},
};

}  // namespace

Loc41::Loc41(GameContext& ctx, int scene, int fromScene) : Location(ctx, 41, scene, fromScene) {
    getViewObjects();
    this->scene.load("S112", 0xffff);
    getViewObjects();
    endSequence = obj("S112_EndeSequenz");
    seaFadeOut = obj("S112_MeerFadeOut");
    seaLoop = obj("S112_MeerLoop");
    credits = obj("S112_Credits");
    sfxExplosion = loadSfxVol("Sfx_Explosion_Bass2", 65);
    sfxThunder = loadSfx("Sfx_Thunder");
    sfxThunder2 = loadSfx("Sfx_Thunder2");
    sfxBird = loadSfx("Sfx_Bird");
    sfxBird2 = loadSfx("Sfx_Bird2");
    sfxBird3 = loadSfx("Sfx_Bird3");
    sfxChirp = loadSfx("Sfx_Chirp");
    if (endSequence) {
        struct Row {
            int frame;
            AudioBuffer* sound;
            bool withVolume;
        };
        const Row rows[] = {
            {31, sfxThunder2.get(), false},  {37, sfxThunder.get(), false},   {103, sfxExplosion.get(), false},
            {120, sfxExplosion.get(), false}, {142, sfxExplosion.get(), false}, {90, sfxBird.get(), true},
            {105, sfxBird2.get(), true},      {123, sfxBird3.get(), true},      {145, sfxBird2.get(), true},
            {158, sfxChirp.get(), true},      {171, sfxBird3.get(), true},      {180, sfxBird.get(), true},
        };
        for (const Row& row : rows) {
            AnimCue c;
            // Thunder and explosions run as plain cues, while the birds and the chirp carry a
            // volume of 50.
            c.kind = row.withVolume ? kCueWithParams : kCuePlain;
            c.frame = row.frame;
            c.sound = row.sound;
            c.action = kCuePlay;
            c.volume = row.withVolume ? 50 : 0;
            endSequence->addCue(c);
        }
        endSequence->setFrameEvent(kEndSequenceFrame, 130);
    }
    // Taken from the table's first row, so that a changed start frame needs no second edit here.
    if (credits) credits->setFrameEvent(kCreditsFrame, kMedley[0].frame);
    playMusic("Loc41_Outro");
    musicReverb(kReverbCity);
}

Loc41::~Loc41() { shutdown(); }

void Loc41::start() {
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (music) music->play();
    setEventProc(&Loc41::onEvent);
    // Closing the window ends these waits one after another; the program
    // quits all the same.
    playEnd(endSequence, kPlayHide);
    // Started without a wait, so the sea keeps looping while the credits play.
    if (seaLoop) seaLoop->start(kPlayLoop);
    playEnd(credits, kPlayHide);
    // The rest of the sea's current cycle, so that the fade-out follows on.
    playRange(seaLoop, kPlayHide, -1, -1);
    playEnd(seaFadeOut, kPlayHide);
    // Comes after the last wait, since asking earlier could cut the ending short.
    ctx.save.request = kRequestQuit;
}

void Loc41::destroyLocal() { release(sfxExplosion, sfxThunder, sfxThunder2, sfxBird, sfxBird2, sfxBird3, sfxChirp); }

void Loc41::onEvent(Event& event, int) {
    // The test here covers `endSequenceFrame`, which uses the layer without one; the next line
    // does the same for `medley`.
    if (event.type == kEndSequenceFrame && endSequence) endSequenceFrame(endSequence->frame);
    else if (event.type == kCreditsFrame && credits) medley(credits->frame);
}

// Two steps: frame 130 changes the music and asks for 160, and frame 160 speaks the line and asks
// for nothing more.
void Loc41::endSequenceFrame(int frame) {
    if (frame == 130) {
        if (AudioStream* land = playMusic("Loc41_InALand")) {
            land->play();
            roomReverb(land, kReverbForest);
        }
        endSequence->setFrameEvent(kEndSequenceFrame, 160);
    } else if (frame == 160) {
        say(textFile(), "112_SPR_01");
    }
}

// At frame 1650, for example, the first row starts its piece without a fade and sets 1900 as the
// next frame. At 2880 the name is null, so the current music fades to 0, and the `next` of 0 sets
// no further event.
void Loc41::medley(int frame) {
    for (const MedleyStep& step : kMedley) {
        if (step.frame != frame) continue;
        if (step.music) switchMusic(step.music, step.fade);
        else if (music) music->fadeVolume(0, 5000);
        if (step.next) credits->setFrameEvent(kCreditsFrame, step.next);
        return;
    }
}

void Loc41::switchMusic(std::string_view name, bool fade) {
    AudioStream* stream = playMusic(name);
    // A missing piece is passed over; `medley` sets the next frame all the same, so the later
    // pieces still come.
    if (!stream) return;
    if (fade) stream->fadeIn(100, 1000);
    else stream->play();
}

}  // namespace qzt
