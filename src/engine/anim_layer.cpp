// Animation layers: A16 playback in its play modes over ranges that may run
// backwards, the end, frame and count events, sound cues and lip sync.
#include "engine/anim_layer.h"

#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"

namespace qzt {

namespace {

// Steps a picture sequence by at most one frame per update. The play calls set range, direction
// and mode; update then runs nextFrame, which picks a frame number, decodes it, marks the count
// and frame events, fires the cues and tests for the end of the range. An end found there goes
// through onEnd, and unless the layer loops, the end event is marked by the following update.
// `frame` is moved before a picture is decoded, which is why a seek leaves it one step short of
// the frame wanted.
constexpr uint16_t kLipEnd = 0xFFFF;

// Keeps the Event object and only empties it, so that bindEvent can reuse it; a mark that is still
// pending is dropped as well.
void disableEvent(Event& event) {
    event.number = 0;
    event.pending = false;
    event.handler = nullptr;
    event.enabled = false;
}

void bindEvent(std::unique_ptr<Event>& event, int number) {
    if (!event) event = std::make_unique<Event>();
    event->bind(number);
}

void markEvent(const std::unique_ptr<Event>& event, EngineGlobals& globals, int reason) {
    if (event) event->mark(globals, reason);
}

}  // namespace

bool AnimLayer::load(const FoundFile& found, uint16_t key, std::string* error) {
    std::optional<std::vector<uint8_t>> bytes = readPicture(found, key, error);
    if (!bytes) return false;

    if (kind == LayerKind::A16) {
        // nextFrame counts up before it decodes, so -1 makes frame 0 the first one shown.
        frame = -1;
        if (!anim.load(std::move(*bytes), error)) return false;
        width = static_cast<int32_t>(anim.planes.width);
        height = static_cast<int32_t>(anim.planes.height);
    } else if (kind == LayerKind::Avi) {
        if (!loadVideo(found, error)) return false;
    } else {
        if (error) *error = "Animationsart noch nicht portiert: " + found.path;
        return false;
    }
    srcRect = zoomRect = Rect{0, 0, width, height};
    imageValid = true;
    // From here on refreshAlphaBounds does nothing until the decoder has produced another picture.
    lastDecodeCount = anim.decodedCount;
    hasPlanes = true;
    due = globals.now() + static_cast<uint32_t>(framePeriod);
    if (visible) needsRedraw = true;
    return true;
}

bool AnimLayer::update(EngineGlobals& engineGlobals) {
    Layer::update(engineGlobals);
    // An end that nextFrame found is reported one update later, before any new frame is taken.
    // `finished` then makes the next start begin at frame 0.
    if (ended) {
        ended = false;
        finished = true;
        markEvent(endEvent, globals, kAnimDone);
        return true;
    }
    if (visible && playing) {
        // One frame per call, however late: a late call only resets the due
        // time, so the frame's events and cues are not run a second time.
        nextFrame();
        // A set fps overrides framePeriod and is cut to whole milliseconds: 15 fps gives 66 ms.
        if (fps != 0) framePeriod = 1000 / fps;
        if (framePeriod != 0) {
            due += static_cast<uint32_t>(framePeriod);
            const uint32_t now = globals.now();
            // With a period of 100, a due time of 1000 and the clock at 1350, the sum 1100 is
            // already past, so the due time becomes 1450.
            if (due < now) due = now + static_cast<uint32_t>(framePeriod);
        }
        renderToSurface();
        needsRedraw = true;
    }
    return true;
}

bool AnimLayer::renderToSurface() {
    if (!imageValid) return false;
    if (hasPlanes && kind != LayerKind::Bmp) return true;
    if (visible) needsRedraw = true;
    imageCurrent = true;
    return video ? renderVideo() : true;
}

const TccPlanes& AnimLayer::planes() const { return anim.planes; }

void AnimLayer::applyImageColor(int red, int green, int blue) {
    if (kind != LayerKind::A16) return;
    anim.setColor(TccColorAdd{red, green, blue}, true);
    // Has an effect only if the colour change decoded the picture again and so moved the decode
    // counter.
    refreshAlphaBounds();
}

void AnimLayer::setImageColorNoDecode(int red, int green, int blue) {
    if (kind != LayerKind::A16) return;
    anim.setColor(TccColorAdd{red, green, blue}, false);
}

// A state other than 0 lets the frames run on to their end with the loop broken, and 2 then puts
// the first picture back. State 0 stops at once and marks the end event here, without waiting for
// an update.
void AnimLayer::stop(int state) {
    if (state != 0) {
        looping = false;
        playState = state;
        return;
    }
    rangeFrom = rangeTo = -1;
    playing = false;
    looping = false;
    finished = true;
    reverse = false;
    // While lipFrames is set, nextFrame takes its numbers from that list and ignores the
    // direction, so it must be cleared before an ordinary range is played.
    lipFrames = nullptr;
    lipClock = nullptr;
    markEvent(endEvent, globals, kAnimDone);
}

// The modes follow their own table; the table of behaviour numbers that
// would give modes 0 and 1 the same effect is not used.
void AnimLayer::start(unsigned mode) {
    playState = 1;
    needsRedraw = visible = playing = true;
    looping = false;
    ended = false;
    switch (mode) {
    case kPlayOnceHide:
    case kPlayHide:
        hideWhenDone = true;
        break;
    case kPlayOnceStay:
    case kPlayStay:
        hideWhenDone = false;
        break;
    case kPlayRewind:
        hideWhenDone = false;
        playState = 2;
        break;
    case kPlayLoop:
        hideWhenDone = false;
        looping = true;
        break;
    default:  // 2 to 9 and 14 on keep hideWhenDone
        break;
    }
    // A play that ended or was stopped begins again at frame 0. playRange clears `finished` after
    // its own seek, so that its starting frame survives this step.
    if (finished) {
        imageSeek(0);
        frame = -1;
    }
    finished = false;
}

// Number 0 silences an end event left over from an earlier play, whereas setEndEvent ignores 0 and
// leaves the old one bound.
void AnimLayer::playEndEvent(unsigned mode, int number) {
    if (number != 0) bindEvent(endEvent, number);
    else if (endEvent) disableEvent(*endEvent);
    start(mode);
}

void AnimLayer::playRange(unsigned mode, int number, int from, int to) {
    rangeFrom = from;
    rangeTo = to;
    if (from == -1) {
        reverse = false;
    } else {
        // The order of the two ends gives the direction: 20 to 5 runs backwards, while 20 to -1
        // runs forwards with an open end.
        const bool backwards = to < from && to != -1;
        if (!(from == 0 && video) && imageSeek(from)) {
            refreshAlphaBounds();
            if (visible) needsRedraw = true;
            finished = false;
            // One step off, because nextFrame moves first: 20 to 5 stores 21 and shows 20 next, 5
            // to 20 stores 4 and shows 5 next.
            frame = backwards ? from + 1 : (from <= 0 ? -1 : from - 1);
        }
        reverse = backwards;
    }
    playEndEvent(mode, number);
}

void AnimLayer::playRangeNoEvent(unsigned mode, int from, int to) { playRange(mode, 0, from, to); }

void AnimLayer::setEndEvent(int number) {
    if (number != 0) bindEvent(endEvent, number);
}

void AnimLayer::setFrameEvent(int number, int atFrame) {
    if (number == 0) return;
    bindEvent(frameEvent, number);
    eventFrame = atFrame;
}

// The count is compared with shownCount as it stands, which is not reset here: with 30 frames
// already counted, a count of 40 fires after ten more.
void AnimLayer::setCountEvent(int number, int count) {
    if (number == 0) return;
    bindEvent(countEvent, number);
    countTarget = count;
}

bool AnimLayer::seekFrame(int n) {
    if (!imageSeek(n < 0 ? 0 : n)) return false;
    refreshAlphaBounds();
    frame = n <= 0 ? -1 : n - 1;
    if (visible) needsRedraw = true;
    finished = false;
    return true;
}

// Goes through nextFrame, so the frame's events and cues fire as they do during play. The range is
// cleared first, so that an old rangeTo cannot end the play here.
bool AnimLayer::showFrame(int n) {
    rangeFrom = rangeTo = -1;
    if (!seekFrame(n)) return false;
    nextFrame();
    const bool rendered = renderToSurface();
    needsRedraw = true;
    return rendered;
}

void AnimLayer::setLipSync(const std::vector<uint16_t>* frames, int rate, AudioBuffer* clock, int base) {
    lipRate = rate;
    lipClock = clock;
    lipBase = base;
    // Only the pointers are kept, so the list and the clock must outlive the lip sync.
    lipFrames = frames;
    lipIndex = 0;
    rangeFrom = base + (frames && !frames->empty() ? (*frames)[0] : kLipEnd);
    rangeTo = -1;
    if (rangeFrom != 0) {
        if (imageSeek(rangeFrom)) {
            refreshAlphaBounds();
            frame = rangeFrom < 1 ? -1 : rangeFrom - 1;
            if (visible) needsRedraw = true;
            finished = false;
        }
    } else {
        frame = -1;
    }
    reverse = false;
    // Otherwise the end of the speech would mark an event bound for an earlier play.
    if (endEvent) disableEvent(*endEvent);
    playState = 1;
    needsRedraw = visible = playing = true;
    looping = false;
    ended = false;
    hideWhenDone = false;
    if (finished) {
        imageSeek(0);
        frame = -1;
    }
    finished = false;
}

void AnimLayer::addCue(const AnimCue& cue) {
    // Takes the first free slot; when all are in use the cue is dropped and the caller is not
    // told.
    for (AnimCue& slot : cues)
        if (slot.kind == kCueFree) {
            slot = cue;
            return;
        }
}

bool AnimLayer::imageNext() { return video ? videoNext() : anim.next(); }

bool AnimLayer::imageSeek(int n) { return video ? videoSeek(n) : anim.seek(n); }

void AnimLayer::imageRewind() {
    if (video) videoRewind();
    else anim.rewind();
}

void AnimLayer::refreshAlphaBounds() {
    if (anim.decodedCount == lastDecodeCount) return;
    lastDecodeCount = anim.decodedCount;
    if (sprite.useAlphaBounds) sprite.calcAlphaBounds(anim.planes);
}

void AnimLayer::nextFrame() {
    if (lipFrames) {
        int index = lipIndex;
        if (lipClock) {
            // Signed 32-bit arithmetic that wraps like the clock's.
            const auto position = static_cast<int32_t>(lipClock->getPos());
            // The rate counts list entries per second of sound: 500 ms at rate 12 gives index 6. A
            // late update therefore skips entries and stays with the voice. A negative index, one
            // past the list or a kLipEnd entry ends the play below.
            index = static_cast<int32_t>(static_cast<uint32_t>(position) * static_cast<uint32_t>(lipRate)) / 1000;
            lipIndex = index;
        }
        const std::vector<uint16_t>& list = *lipFrames;
        if (index >= 0 && size_t(index) < list.size() && list[size_t(index)] != kLipEnd) {
            const int f = list[size_t(index)] + lipBase;
            imageSeek(f);
            frame = f;
            if (!imageNext()) onEnd();
        } else {
            onEnd();
        }
    } else if (reverse) {
        --frame;
        if (frame == 0) {
            onEnd();  // frame 0 is not shown going backwards
        } else {
            // Going back takes a seek for every frame, since imageNext alone moves forwards.
            imageSeek(frame);
            imageNext();
        }
    } else {
        ++frame;
        if (!imageNext()) onEnd();
    }
    refreshAlphaBounds();
    ++shownCount;
    if (shownCount == countTarget && countTarget != 0) markEvent(countEvent, globals, kAnimCount);
    if (frame == eventFrame) markEvent(frameEvent, globals, kAnimFrame);
    runCues(frame);
    // Tested last, so that the final frame of a range still fires its own events and cues.
    if (frame == rangeTo) onEnd();
}

void AnimLayer::onEnd() {
    // Looping and playState 2 both bring the first picture back, but only the loop returns before
    // the range and `playing` are cleared.
    if (looping || playState == 2) {
        if (rangeFrom == -1) {
            imageRewind();
            frame = 0;
        } else {
            imageSeek(rangeFrom);
            imageNext();
            // In a loop over 12 to 23, reaching 23 puts picture 12 in its place within the same
            // call, and the next step shows 13.
            frame = rangeFrom;
        }
        refreshAlphaBounds();
    }
    if (looping) return;
    rangeFrom = rangeTo = -1;
    playing = false;
    reverse = false;
    ended = true;
}

// A cue keeps its slot after firing, so it sounds again each time its frame comes round.
void AnimLayer::runCues(int shown) {
    for (const AnimCue& cue : cues) {
        if (cue.kind == kCueFree || cue.frame != shown || !cue.sound) continue;
        if (cue.kind != kCuePlain && cue.kind != kCueWithParams) continue;
        fireCue(cue);
    }
}

// The parameters first, so that a cue that plays its sound starts it at the
// new volume, rate and place.
void AnimLayer::fireCue(const AnimCue& cue) {
    AudioBuffer& sound = *cue.sound;
    if (cue.kind == kCueWithParams) {
        if (cue.volume != 0) {
            if (cue.volumeFade != 0) sound.fadeVolume(cue.volume, cue.volumeFade);
            else sound.setVolume(cue.volume);
        }
        if (cue.freq != 0) {
            if (cue.freqFade != 0) sound.fadeFreq(cue.freq, cue.freqFade);
            else sound.setFreq(cue.freq);
        }
        // All zeros stand for no place given, so a cue cannot move a sound to the origin.
        if (cue.x != 0 || cue.y != 0 || cue.z != 0) sound.setPos3D(cue.x, cue.y, cue.z);
    }
    switch (cue.action) {
    case kCuePlay:
        sound.play();
        break;
    case kCueLoop:
        sound.playLoop();
        break;
    case kCueStop:
        sound.stop();
        break;
    default:  // the scripts' cues without an action only carry their sound
        break;
    }
}

}  // namespace qzt
