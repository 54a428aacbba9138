// Voice lines: subtitle, sound, lip sync and the end of a line by its sound,
// a click or, for a line without sound, a timer on its text length.
#include "game/speech.h"

#include "data/ini_file.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/status_line.h"
#include "media/lip_sync.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace qzt {

namespace {

constexpr size_t kMaxSpeechText = 1023;
constexpr int kSpeakerEndsOnFirst = 12;
constexpr int kSpeakerEndsOnLast = 11;
constexpr int kSpeakerHides = 10;
constexpr int kSpeakerIsActor = -1;
// Silent lines last one second per 20 characters, at least one second.
constexpr size_t kCharsPerSecond = 20;
constexpr int kStreamBufferMs = 2000;
constexpr int kStreamRefillMs = 250;

void quietEvent(Event& event) {
    event.enabled = false;
    event.pending = false;
}

// The silent line's one-shot timer runs on the click event. A line ended
// early must not leave it running: it would end the next line, whose sound
// reports its end on the same event.
void stopLineTimer(EngineGlobals& globals) {
    Event& click = globals.clickEvent;
    if (!click.timerRunning) return;
    click.timerRunning = false;
    auto& running = globals.runningTimers;
    running.erase(std::remove(running.begin(), running.end(), &click), running.end());
}

}  // namespace

Speech::Speech(EngineGlobals& engineGlobals) : globals(engineGlobals) {
    globals.speechActive = false;
    // Not deleted: whoever started the previous line has stopped it.
    globals.speechSound = nullptr;
    Event& click = globals.clickEvent;
    quietEvent(click);
    click.number = 0;
    EngineGlobals* g = &globals;
    click.handler = [g](Event& event, int reason) { speechEndHandler(*g, event, reason); };
    quietEvent(globals.speechEndEvent);
    globals.subtitleRect = Rect{40, 424, 600, 475};
    globals.speaker = nullptr;
    globals.speakerIsActor = false;
    globals.lipSync.clear();
    globals.lipSyncLoaded = false;
    globals.lipSyncRate = kLipDefaultRate;
}

bool Speech::load(const DataPaths& paths, const std::optional<FoundFile>& textFile, std::string_view name,
                  bool streamed) {
    text = "NULL";
    if (textFile && textFile->fs) {
        if (std::optional<std::vector<uint8_t>> bytes = textFile->fs->read(textFile->path)) {
            IniFile ini;
            ini.parse(*bytes);
            text = ini.getString("SPEECH", name, "NULL", kMaxSpeechText + 1);
        }
    }
    if (text == "NULL") {
        char missing[kMaxSpeechText + 1];
        std::snprintf(missing, sizeof missing, "Sorry, but Speech [%.*s] not found...",
                      static_cast<int>(std::min(name.size(), kMaxSpeechText)), name.data());
        text = missing;
    }

    std::optional<FoundFile> wave = paths.findFile(name, "WAV");
    if (wave && globals.audio) {
        std::unique_ptr<AudioBuffer> sound;
        if (streamed) {
            auto stream = std::make_unique<AudioStream>();
            stream->bufferMs = kStreamBufferMs;
            stream->refillMs = kStreamRefillMs;
            sound = std::move(stream);
        } else {
            sound = std::make_unique<AudioBuffer>();
        }
        // Kept even when it cannot be opened: it then plays nothing and the
        // line ends by a click.
        sound->open(&*wave, globals.audio, kSoundSpeech);
        globals.speechSound = sound.release();
    }

    if (!streamed && globals.speechSound) {
        if (std::optional<FoundFile> acs = paths.findFile(name, "ACS")) {
            globals.lipSync.clear();
            globals.lipSyncLoaded = false;
            std::optional<std::vector<uint8_t>> bytes = acs->fs ? acs->fs->read(acs->path) : std::nullopt;
            int rate = kLipDefaultRate;
            if (bytes && parseLipSync(*bytes, globals.lipSync, &rate)) {
                globals.lipSyncRate = rate;
                globals.lipSyncLoaded = true;
            }
        }
    }
    return true;
}

void Speech::play(int number) {
    AudioBuffer* sound = globals.speechSound;
    AnimLayer* speaker = globals.speaker;
    const bool lipSynced = globals.lipSyncLoaded && sound;
    if (sound) {
        sound->setEndEvent(&globals.clickEvent);
        if (speaker) {
            const Rect r = speaker->getRect();
            const int centreX = r.left + (r.right - r.left) / 2;
            sound->setPos3D(static_cast<float>(centreX) / 639.0f * 0.4f - 0.2f, 0.0f, 0.1f);
        }
        sound->play();
        globals.speechActive = true;
    }
    if (speaker) {
        if (globals.speakerIsActor) {
            if (auto* actor = dynamic_cast<Actor*>(speaker)) {
                if (lipSynced) actor->startTalk(&globals.lipSync, globals.lipSyncRate, sound);
                else actor->startTalk(nullptr, 0, nullptr);
            }
        } else if (lipSynced) {
            speaker->setLipSync(&globals.lipSync, globals.lipSyncRate, sound, 0);
        } else {
            speaker->playRangeNoEvent(kPlayLoop, globals.talkFrom, globals.talkTo);
        }
    }
    if (!sound) {
        const uint32_t ms = static_cast<uint32_t>(std::max<size_t>(text.size() / kCharsPerSecond, 1) * 1000);
        setEventTimer(globals, globals.clickEvent, ms, 0);
        globals.speechActive = true;
    }
    globals.speechEndEvent.bind(number);
    globals.clickEvent.enabled = true;
    if (globals.subtitles) {
        rendererClearStatusText(globals);
        rendererSetStatusText(globals, globals.subtitleRect, text);
    }
}

void speechSetSpeaker(EngineGlobals& globals, AnimLayer* speaker, int mode, int from, int to) {
    globals.speaker = speaker;
    globals.speakerMode = mode;
    globals.talkFrom = from;
    globals.talkTo = to;
    globals.speakerIsActor = mode == kSpeakerIsActor;
}

void speechEnd(EngineGlobals& globals) {
    quietEvent(globals.clickEvent);
    stopLineTimer(globals);
    rendererClearStatusText(globals);
    globals.speechActive = false;
    if (globals.speechSound) globals.speechSound->stop();

    if (AnimLayer* speaker = globals.speaker) {
        if (globals.speakerIsActor) {
            if (auto* actor = dynamic_cast<Actor*>(speaker)) actor->endTalk();
        } else {
            speaker->stop(0);
            switch (globals.speakerMode) {
            case kSpeakerEndsOnFirst: speaker->showFrame(globals.talkFrom == -1 ? 0 : globals.talkFrom); break;
            case kSpeakerEndsOnLast:
                if (globals.talkTo != -1) speaker->showFrame(globals.talkTo);
                break;
            case kSpeakerHides: speaker->disable(); break;
            default: break;
            }
        }
    }

    // The waiting script resumes inside this call.
    Event& done = globals.speechEndEvent;
    done.mark(globals, kSoundDone);
    fireEvent(globals, done, kSoundDone);
}

void speechStop(EngineGlobals& globals) {
    // The sound leaves the line state first: the stopped line's completion may
    // start the next line, which then owns that state and its own sound.
    const std::unique_ptr<AudioBuffer> sound(std::exchange(globals.speechSound, nullptr));
    if (sound) {
        sound->stop();
        // Deleted, it would mark the click event, which may belong to that next line.
        sound->endEvent = nullptr;
    }
    if (globals.speechActive) speechEnd(globals);
    if (globals.speechActive) return;
    quietEvent(globals.clickEvent);
    quietEvent(globals.speechEndEvent);
    globals.lipSyncLoaded = false;
    globals.lipSync.clear();
}

void speechEndHandler(EngineGlobals& globals, Event&, int) { speechEnd(globals); }

}  // namespace qzt
