// A layer that plays an A16 animation or an AVI video: play modes, ranges,
// frame, count and end events, sound cues and lip sync.
#pragma once

#include "engine/layer.h"
#include "media/tcc_image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qzt {

// Describes a layer whose picture changes with time, fed by A16 planes or by a video. A play call
// sets mode, range and direction, update steps the frame and marks the events, and imageNext,
// imageSeek and imageRewind pick the decoder. The playing state is public, so changing `frame` or
// the range between two updates alters the next step.
class AudioBuffer;
class AviImage;
struct EngineGlobals;

enum AnimCueKind : unsigned { kCueFree = 0, kCuePlain = 1, kCueWithParams = 2 };
enum AnimCueAction : unsigned { kCueNoAction = 0, kCuePlay = 1, kCueLoop = 2, kCueStop = 3 };

// A sound cue fired when an animation shows a given frame.
struct AnimCue {
    unsigned kind = kCueFree;
    int frame = 0;
    // Not owned: the sound must outlive the cue. A cue without a sound is skipped.
    AudioBuffer* sound = nullptr;
    unsigned action = kCueNoAction;
    int volume = 0;      // percent, 0 = unchanged
    int volumeFade = 0;  // ms, 0 = at once
    int freq = 0;        // percent, 0 = unchanged
    int freqFade = 0;    // ms, 0 = at once
    float x = 0, y = 0, z = 0;
};

constexpr int kCueSlots = 100;

// start takes a plain number, and values not listed here play without changing hideWhenDone, as
// kPlayOnceKeep does.
enum PlayMode : unsigned {
    kPlayOnceHide = 0,
    kPlayOnceStay = 1,
    kPlayOnceKeep = 2,
    kPlayHide = 10,
    kPlayStay = 11,
    kPlayRewind = 12,
    kPlayLoop = 13,
};

class AnimLayer : public Layer {
public:
    explicit AnimLayer(EngineGlobals& engineGlobals);
    ~AnimLayer() override;

    bool load(const FoundFile& found, uint16_t key, std::string* error) override;
    bool update(EngineGlobals& engineGlobals) override;
    bool renderToSurface() override;
    bool drawImageDirect(Surface565& target, const Rect& r) override;
    const TccPlanes& planes() const override;
    void applyImageColor(int red, int green, int blue) override;
    virtual void stop(int state);

    void start(unsigned mode);
    void playEndEvent(unsigned mode, int number);
    void playRange(unsigned mode, int number, int from, int to);
    void playRangeNoEvent(unsigned mode, int from, int to);
    void setEndEvent(int number);
    void setFrameEvent(int number, int atFrame);
    void setCountEvent(int number, int count);
    bool seekFrame(int n);
    bool showFrame(int n);
    void setLipSync(const std::vector<uint16_t>* frames, int rate, AudioBuffer* clock, int base);
    void addCue(const AnimCue& cue);
    void setImageColorNoDecode(int red, int green, int blue);
    bool imageNext();
    bool imageSeek(int n);
    void imageRewind();

    int framePeriod = 100;
    int posture = 0;
    int pose = 0;
    // The last frame shown or, after a seek, one step before the next; -1 stands before frame 0.
    int frame = 0;
    int eventFrame = 0;
    int shownCount = 0;
    int countTarget = 0;
    // -1 means that no starting frame is set, so a loop rewinds to the beginning.
    int rangeFrom = -1;
    int rangeTo = -1;
    bool reverse = false;
    // Set when a play runs out and consumed by the next update; start clears it, which drops an
    // end not yet reported.
    bool ended = false;
    uint32_t due = 0;
    std::array<AnimCue, kCueSlots> cues{};
    const std::vector<uint16_t>* lipFrames = nullptr;
    int lipRate = 0;
    int lipIndex = 0;
    int lipBase = 0;
    AudioBuffer* lipClock = nullptr;
    A16Anim anim;
    // When set, the image calls go to the video instead of `anim`.
    std::unique_ptr<AviImage> video;
    EngineGlobals& globals;
    int lastDecodeCount = 0;

private:
    void nextFrame();
    void onEnd();
    void runCues(int shown);
    void fireCue(const AnimCue& cue);
    void refreshAlphaBounds();
    // The video side (anim_layer_video.cpp).
    bool loadVideo(const FoundFile& found, std::string* error);
    bool renderVideo();
    bool videoNext();
    bool videoSeek(int n);
    void videoRewind();
};

}  // namespace qzt
