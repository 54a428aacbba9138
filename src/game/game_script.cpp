// The script operations of the game base class: voice lines, the hero's
// comments, full-screen animations, item descriptions, music, sound effects
// and the location's random numbers.
#include "game/game.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/speech.h"

#include <cstdio>
#include <cstdlib>

namespace qzt {

namespace {

constexpr int kFaceViewer = 0;
constexpr int kHeroLineMode = 12;
constexpr uint32_t kCommentPauseMs = 300;
constexpr int kMusicFadeMs = 2000;

// A step whose actor is missing has nothing that could complete its wait:
// the slot counts as done at once, so the script goes on instead of waiting
// until something aborts it.
void completeWaitNow(Game& game) {
    if (game.waitIndex >= 0 && game.waitIndex < kWaitSlots && game.waits[game.waitIndex] == kSlotWaiting)
        game.waits[game.waitIndex] = kSlotDone;
}

// One step of the location's generator: the new seed.
int32_t nextSeed(int32_t seed) {
    const int32_t c = static_cast<int32_t>(static_cast<uint32_t>(seed) * 32517u);
    return c / 178;
}

}  // namespace

bool Game::speak(std::string_view file, std::string_view line, AnimLayer* speaker, int mode, int fromFrame,
                 int toFrame, int number) {
    if (lineStartedWhileStopping(number)) return true;
    std::optional<FoundFile> textFile = scene.paths->findFile(file, "GER");
    speech = std::make_unique<Speech>(globals);
    speech->load(*scene.paths, textFile, line, false);
    // The hero talks with his own talking head, whatever the caller asked for.
    if (speaker && speaker == hero) speechSetSpeaker(globals, speaker, -1, -1, -1);
    else speechSetSpeaker(globals, speaker, mode, fromFrame, toFrame);
    speech->play(number);
    return true;
}

bool Game::say(std::string_view file, std::string_view line) {
    if (lineStartedWhileStopping(0)) return true;
    std::optional<FoundFile> textFile = scene.paths->findFile(file, "GER");
    speech = std::make_unique<Speech>(globals);
    speech->load(*scene.paths, textFile, line, true);
    speech->play(0);
    return true;
}

bool Game::heroSay(std::string_view line) {
    char file[16];
    std::snprintf(file, sizeof file, "Loc%02d", location);
    const int number = beginWait();
    speak(file, line, hero, kHeroLineMode, -1, -1, number);
    return wait();
}

bool Game::faceAndSay(std::string_view line) {
    const int number = beginWait();
    if (hero) hero->turn(kFaceViewer, number);
    else completeWaitNow(*this);
    if (!wait()) return false;
    return heroSay(line);
}

void Game::comment(std::string_view line) {
    // The waits' results are not looked at: input must end as it was found.
    const int direction = hero ? hero->direction : 0;
    const bool input = scene.inputEnabled;
    scene.inputEnabled = false;
    delay(kCommentPauseMs);

    int number = beginWait();
    if (hero) hero->turn(kFaceViewer, number);
    else completeWaitNow(*this);
    wait();

    scene.inputEnabled = true;  // a click may end the line
    heroSay(line);
    scene.inputEnabled = false;
    delay(kCommentPauseMs);

    number = beginWait();
    if (hero) hero->turn(direction, number);
    else completeWaitNow(*this);
    wait();
    scene.inputEnabled = input;
}

bool Game::walkAndComment(int x, int y, int direction, std::string_view line) {
    const int number = beginWait();
    if (hero) hero->walkTo(x, y, number, direction);
    else completeWaitNow(*this);
    if (!wait()) return false;
    comment(line);
    return true;
}

bool Game::playAnimWait(AnimLayer* layer) {
    scene.setModal(layer);
    const int number = beginWait();
    if (layer) layer->playEndEvent(kPlayHide, number);
    else completeWaitNow(*this);
    return wait();
}

bool Game::describeItem(int item) {
    char line[24];
    if (hero && hero->visible) {
        hero->stop(0);
        const int number = beginWait();
        hero->turn(kFaceViewer, number);
        if (!wait()) return false;
        std::snprintf(line, sizeof line, "INVENT%03d", item);
        speak("DefInvent", line, hero, kHeroLineMode, -1, -1, beginWait());
        return wait();
    }
    std::snprintf(line, sizeof line, "INVENT%03dH", item);
    speak("DefInvent", line, nullptr, 0, -1, -1, 0);
    return true;
}

void Game::stopSpeech() {
    if (!speech) return;
    // Let go of first: a line that the stopped line's completion starts is
    // the next `speech` and plays on.
    const std::unique_ptr<Speech> stopped = std::move(speech);
    speechStop(globals);
}

bool Game::lineStartedWhileStopping(int number) {
    stopSpeech();
    if (!speech) return false;
    // The stopped line's completion started a line of its own; the caller's
    // line gives way to it and completes at once.
    if (number != 0) {
        Event done;
        done.bind(number);
        done.mark(globals, kSoundDone);
        fireEvent(globals, done, kSoundDone);
    }
    return true;
}

AudioStream* Game::playMusic(std::string_view name) {
    if (music) {
        if (equalsNoCase(name, ctx.musicName)) return music;
        music->deleteWhenSilent = true;
        music->fadeVolume(0, kMusicFadeMs);
        // The manager deletes it once the fade has reached silence.
        if (music == ctx.music.get() && globals.audio) globals.audio->adopt(std::move(ctx.music));
        music = nullptr;
    }
    std::optional<FoundFile> file = scene.paths->findFile(name, "WAV");
    if (!globals.audio) return nullptr;
    auto stream = std::make_unique<AudioStream>();
    stream->open(file ? &*file : nullptr, globals.audio, kSoundMusic);
    stream->setPos3D(0.0f, 0.0f, -0.1f);
    music = stream.get();
    ctx.music = std::move(stream);
    ctx.musicName = std::string(name);
    return music;
}

std::unique_ptr<AudioBuffer> Game::loadSfx(std::string_view name) {
    std::optional<FoundFile> file = scene.paths->findFile(name, "WAV");
    if (!globals.audio) return nullptr;
    auto sound = std::make_unique<AudioBuffer>();
    sound->open(file ? &*file : nullptr, globals.audio, kSoundSfx);
    return sound;
}

std::unique_ptr<AudioBuffer> Game::loadSfxVol(std::string_view name, int volume) {
    std::unique_ptr<AudioBuffer> sound = loadSfx(name);
    if (sound) sound->setVolume(volume);
    return sound;
}

int Game::random(int lo, int hi) {
    seed = nextSeed(seed);
    // An empty range would divide by zero; every value it could give is hi.
    if (hi < lo) return hi;
    const int64_t span = int64_t(hi) - lo + 1;
    const int64_t r = lo + std::abs(int64_t(seed)) % span;
    return r > hi ? hi : static_cast<int>(r);
}

void Game::playSfxRandom3D(AudioBuffer& sound) {
    const int32_t first = nextSeed(seed);
    seed = nextSeed(first);
    const int32_t a = std::abs(first);
    const int32_t b = std::abs(seed);
    const float z = static_cast<float>(a % 201 - 100) * 0.01f;
    const float x = static_cast<float>(b % 201 - 100) * 0.01f;
    sound.setPos3D(x, 0.0f, z);
    sound.play();
}

}  // namespace qzt
