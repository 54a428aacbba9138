/*
 * Steps animation layers by direct updates and checks the frame counter, the decoded picture, the
 * events and the sounds that cues start. Fixture serves the tests without sound: its dispatch()
 * fires the layer's events, so what arrives can be tied to the update before it. CueRig adds a
 * mixer and a sound manager, and one block is mixed after an update to hear what the cues of that
 * frame did. The frame counter and the picture in the planes are checked apart, since they differ
 * at the ends of some ranges.
 */
#include "engine/anim_layer.h"

#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "kit/anim_fixtures.h"
#include "kit/engine_fakes.h"
#include "kit/sound_rig.h"
#include "media/video_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qzt::anim_layer_test {
namespace {

struct Fixture {
    EngineGlobals globals;
    test::FakeClock clock;
    test::RecordingHooks hooks;
    test::AnimFiles files;
    AnimLayer layer{globals};

    explicit Fixture(int frames = 20) {
        clock.install(globals);
        hooks.install(globals);
        std::string error;
        EXPECT_TRUE(layer.load(files.add("GAME/LOC01/Anim.a16", test::numberedA16(frames)), 0, &error)) << error;
    }
    // -1 stands for planes that hold nothing yet, so it cannot be mistaken for picture 0.
    int picture() const { return layer.planes().red.empty() ? -1 : layer.planes().red[0]; }
    // Fires the layer's events as the scene's dispatch does and returns what arrived.
    std::vector<test::RecordingHooks::Fired> dispatch() {
        // Only what this call delivers is returned. The three events are fired in a fixed order,
        // end, frame, count, which also orders the result when several are due in one update.
        hooks.events.clear();
        for (Event* e : {layer.endEvent.get(), layer.frameEvent.get(), layer.countEvent.get()})
            if (e) fireEvent(globals, *e, e->reason);
        return hooks.events;
    }
};

// An animation layer on the sound rig's clock, and sounds of one constant
// level each, short enough to end within one block of mixing, so that the
// block mixed after an update tells what the cues of its frame did.
struct CueRig {
    static constexpr int kSoundFrames = 20;
    static constexpr int kBlock = 64;
    struct Heard {
        // The number of audible frames tells the playing rate and looping: 20 for one pass, 10 at
        // twice the rate, and 64, the whole block, for a loop.
        int left, right, frames;  // the first frame's samples; frames not silent
        bool operator==(const Heard&) const = default;
    };

    test::SoundRig rig{true};  // positional, so that a cue's place is heard
    AnimLayer layer{rig.globals};
    std::vector<std::unique_ptr<AudioBuffer>> sounds;  // before the rig's manager goes

    CueRig() {
        rig.files.add("GAME/LOC01/Anim.a16", test::numberedA16(20));
        EXPECT_TRUE(layer.load(FoundFile{&rig.files, "GAME/LOC01/Anim.a16"}, 0, nullptr));
    }
    AudioBuffer* sound(int16_t level) {
        // The count so far makes the name unique, so each sound reads a file of its own.
        const std::string path = "GAME/LOC01/S" + std::to_string(sounds.size()) + ".wav";
        const FoundFile file =
            rig.addWave(path, test::WaveFormat(), test::pcm16(std::vector<int16_t>(kSoundFrames, level)));
        sounds.push_back(std::make_unique<AudioBuffer>());
        EXPECT_TRUE(sounds.back()->open(&file, rig.audio.get(), kSoundSfx));
        // The vector owns the sound; the pointer stays good when the vector grows, since only the
        // owning pointers move.
        return sounds.back().get();
    }
    Heard mixBlock() {
        std::vector<int16_t> out(2 * kBlock);
        rig.mixer.mix(out.data(), kBlock);
        int frames = 0;
        // A frame counts once if either side has a sample, so a sound heard on one side only still
        // has its full length.
        for (int i = 0; i < kBlock; ++i) frames += out[2 * i] != 0 || out[2 * i + 1] != 0;
        return {out[0], out[1], frames};
    }
};

TEST(AnimLayer, Load) {
    EngineGlobals globals;
    test::FakeClock clock;
    clock.ms = 500;
    clock.install(globals);
    test::AnimFiles files;
    files.add("a/ok.a16", test::numberedA16(3, 6, 5));
    files.add("a/bad.a16", {1, 2, 3});
    files.add("a/film.avi", {0});
    files.add("a/pic.bmp", {0});
    // A failed load still records the path in file but leaves imageValid false. The last row sees
    // an empty error because a factory that gives no decoder is expected to write the reason
    // itself, and this one writes nothing.
    struct Case {
        const char* path;
        bool factory;
        bool ok;
        const char* error;
    } cases[] = {
        {"a/ok.a16", false, true, ""},
        {"a/missing.a16", false, false, "Datei fehlt: a/missing.a16"},
        {"a/bad.a16", false, false, "A16 ohne Bilder"},
        {"a/pic.bmp", false, false, "Animationsart noch nicht portiert: a/pic.bmp"},
        {"a/film.avi", false, false, "kein Videodekoder: a/film.avi"},
        // A factory that gives no decoder reports its own reason, here none.
        {"a/film.avi", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The globals are shared by the rows, so the factory of an earlier one has to be taken
        // out.
        globals.openVideo = nullptr;
        if (c.factory) globals.openVideo = [](const FoundFile&, std::string*) { return nullptr; };
        AnimLayer layer(globals);
        std::string error;
        EXPECT_EQ(layer.load(files.found(c.path), 7, &error), c.ok);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(layer.file, c.path);
        EXPECT_EQ(layer.imageValid, c.ok);
        if (!c.ok) continue;
        EXPECT_TRUE(layer.animated && layer.hasPlanes && layer.hasImage);
        EXPECT_EQ(layer.colorKey, 7);
        // Nothing has been shown yet; the first step goes to frame 0.
        EXPECT_EQ(layer.frame, -1);
        EXPECT_EQ(layer.srcRect, (Rect{0, 0, 6, 5}));
        EXPECT_EQ(layer.zoomRect, layer.srcRect);
        // Loading makes the layer due one period of 100 ms after the clock's 500.
        EXPECT_EQ(layer.due, 600u);
        EXPECT_TRUE(layer.renderToSurface());
        Surface565 screen(640, 480);
        globals.screen = &screen;
        EXPECT_FALSE(layer.drawImageDirect(screen, layer.srcRect)) << "not a video";
        // The surface ends with this round, so the globals must not keep pointing to it.
        globals.screen = nullptr;
    }
}

TEST(AnimLayer, PlayModes) {
    // The two hide columns are the outcome for hideWhenDone starting as false and as true. Where
    // they differ, as for modes 2, 9, 14 and 200, the mode leaves the flag as it was; these modes
    // otherwise play once like the named ones.
    struct Case {
        unsigned mode;
        bool hideFromOff, hideFromOn;
        int playState;
        bool looping;
    } cases[] = {
        {kPlayOnceHide, true, true, 1, false}, {kPlayOnceStay, false, false, 1, false},
        {2, false, true, 1, false},            {9, false, true, 1, false},
        {kPlayHide, true, true, 1, false},     {kPlayStay, false, false, 1, false},
        {kPlayRewind, false, false, 2, false}, {kPlayLoop, false, false, 1, true},
        {14, false, true, 1, false},           {200, false, true, 1, false},
    };
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from " << before);
            Fixture f;
            f.layer.hideWhenDone = before;
            // Set against what most modes expect, so that start() has to clear looping and ended
            // itself.
            f.layer.looping = true;
            f.layer.ended = true;
            f.layer.start(c.mode);
            EXPECT_EQ(f.layer.hideWhenDone, before ? c.hideFromOn : c.hideFromOff);
            EXPECT_EQ(f.layer.playState, c.playState);
            EXPECT_EQ(f.layer.looping, c.looping);
            EXPECT_TRUE(f.layer.visible && f.layer.playing && f.layer.needsRedraw);
            EXPECT_FALSE(f.layer.ended);
        }
    }
}

TEST(AnimLayer, Ranges) {
    // An open end (-1) lets the counter run to 20, one past the last picture, and so ends an
    // update later than an explicit 19. Loop and rewind go back in the very step that reaches the
    // end of the range, so from 5 to 9 picture 9 is not seen. Backwards to 0 the counter reaches 0
    // while the planes still hold picture 1.
    struct Case {
        const char* what;
        unsigned mode;
        int from, to;
        std::vector<int> frames;    // frame after each update
        std::vector<int> pictures;  // frame in the planes after each update
        int doneAt;                 // update that marks the end event, 0 = none
    } cases[] = {
        {"to the end of the picture", kPlayStay, 0, -1,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19}, 22},
        {"to the last frame", kPlayStay, 0, 19,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19}, 21},
        {"backwards", kPlayStay, 10, 3, {10, 9, 8, 7, 6, 5, 4, 3, 3}, {10, 9, 8, 7, 6, 5, 4, 3, 3}, 9},
        {"backwards to 0 never shows 0", kPlayStay, 10, 0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1}, 12},
        {"loop", kPlayLoop, 5, 9, {5, 6, 7, 8, 5, 6, 7, 8, 5, 6}, {5, 6, 7, 8, 5, 6, 7, 8, 5, 6}, 0},
        {"rewind once", kPlayRewind, 5, 9, {5, 6, 7, 8, 5, 5, 5}, {5, 6, 7, 8, 5, 5, 5}, 6},
        {"from the current frame", kPlayStay, -1, 2, {0, 1, 2, 2}, {0, 1, 2, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.layer.playRange(c.mode, 42, c.from, c.to);
        int doneAt = 0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The clock stands still here, yet each call makes a step: update does not itself wait
            // for the due time.
            f.layer.update(f.globals);
            EXPECT_EQ(f.layer.frame, c.frames[i]) << "update " << i + 1;
            EXPECT_EQ(f.picture(), c.pictures[i]) << "update " << i + 1;
            // Only the first delivery is noted, which for the rewind is the update after the
            // return to frame 5.
            for (const auto& fired : f.dispatch())
                if (fired.number == 42 && fired.reason == kAnimDone && !doneAt) doneAt = int(i) + 1;
        }
        EXPECT_EQ(doneAt, c.doneAt);
        if (c.doneAt) {
            EXPECT_TRUE(f.layer.finished && !f.layer.playing && f.layer.visible);
        }
    }
}

TEST(AnimLayer, FrameAndCountEvents) {
    Fixture f;
    // The first argument is the event's number, the second the frame or the count that triggers
    // it.
    f.layer.setFrameEvent(5, 4);
    f.layer.setCountEvent(6, 3);
    f.layer.setCountEvent(0, 9);  // number 0 changes nothing
    EXPECT_EQ(f.layer.countTarget, 3);
    f.layer.playRange(kPlayLoop, 0, 0, 5);
    std::vector<std::pair<int, int>> seen;  // update, event number
    for (int i = 1; i <= 14; ++i) {
        f.layer.update(f.globals);
        // Dispatched after each update, so the recorded update is the one that made the event
        // pending.
        for (const auto& fired : f.dispatch()) seen.emplace_back(i, fired.number);
    }
    // The count is reached once. Frame 4 comes round every five updates: the
    // step that shows frame 5 also goes back to frame 0.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 6}, {5, 5}, {10, 5}}));
    EXPECT_EQ(f.layer.shownCount, 14);
}

TEST(AnimLayer, LateUpdateStepsOnce) {
    Fixture f;
    f.layer.fps = 20;
    f.layer.playRange(kPlayStay, 0, 0, -1);
    // Far behind the clock at 10000. Counting on from here would leave the layer 200 periods
    // behind, so the due time is set anew from the present, 10000 + 1000 / 20 = 10050.
    f.layer.due = 0;
    f.clock.ms = 10000;
    f.layer.update(f.globals);
    EXPECT_EQ(f.layer.frame, 0);
    EXPECT_EQ(f.layer.framePeriod, 50);
    EXPECT_EQ(f.layer.due, 10050u) << "a late layer is due one period from now";
    f.layer.update(f.globals);
    EXPECT_EQ(f.layer.due, 10100u) << "on time: one period on";
    // There is no period to work out from a rate of 0, so the last one goes on.
    f.layer.fps = 0;
    f.layer.update(f.globals);
    EXPECT_EQ(f.layer.framePeriod, 50) << "fps 0 keeps the period";
}

TEST(AnimLayer, StopAndRestart) {
    Fixture f;
    f.layer.playRange(kPlayLoop, 3, 5, 9);
    for (int i = 0; i < 3; ++i) f.layer.update(f.globals);
    // Three updates have shown 5, 6 and 7. The running round is completed with 8 and the return to
    // 5, and the next update finishes the layer.
    f.layer.stop(2);  // finish the loop: show the range start and end
    EXPECT_FALSE(f.layer.looping);
    std::vector<int> frames;
    for (int i = 0; i < 3; ++i) {
        f.layer.update(f.globals);
        frames.push_back(f.layer.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{8, 5, 5}));
    EXPECT_TRUE(f.layer.finished);

    // A finished layer starts again from its first frame.
    f.layer.playEndEvent(kPlayStay, 4);
    f.layer.update(f.globals);
    EXPECT_EQ(f.layer.frame, 0);
    EXPECT_EQ(f.picture(), 0);

    // Stopping with 0 takes effect at once, without an update, and makes the end event pending, so
    // a script waiting for number 4 goes on.
    f.layer.stop(0);
    EXPECT_TRUE(f.layer.finished);
    EXPECT_FALSE(f.layer.playing);
    EXPECT_EQ(f.layer.rangeFrom, -1);
    EXPECT_EQ(f.dispatch(), (std::vector<test::RecordingHooks::Fired>{{4, kAnimDone, 4}}));

    // Number 0 disables the end event.
    f.layer.playEndEvent(kPlayStay, 0);
    f.layer.stop(0);
    EXPECT_TRUE(f.dispatch().empty());
    // The event object stays in place and is only switched off, so code that reads endEvent has to
    // look at enabled too.
    EXPECT_FALSE(f.layer.endEvent->enabled);
}

TEST(AnimLayer, ShowAndSeekFrames) {
    Fixture f;
    // The rows run in order on one layer. Row 300 is out of range and keeps frame 19 from the row
    // before, and -1 shows frame 0.
    struct Case {
        int n;
        bool ok;
        int frame, picture;
    } cases[] = {
        {5, true, 5, 5}, {-1, true, 0, 0}, {19, true, 19, 19}, {300, false, 19, 19}, {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Set again for each row, because showFrame drops the end of the range even when the frame
        // does not exist.
        f.layer.rangeTo = 17;
        EXPECT_EQ(f.layer.showFrame(c.n), c.ok);
        EXPECT_EQ(f.layer.frame, c.frame);
        EXPECT_EQ(f.picture(), c.picture);
        EXPECT_EQ(f.layer.rangeTo, -1);
    }
    f.layer.finished = true;
    EXPECT_FALSE(f.layer.seekFrame(300));
    EXPECT_TRUE(f.layer.finished) << "a failed seek changes nothing";
    EXPECT_TRUE(f.layer.seekFrame(7));
    // A seek stops one frame short, so that the next step shows the wanted frame 7.
    EXPECT_EQ(f.layer.frame, 6);
    EXPECT_FALSE(f.layer.finished);
}

TEST(AnimLayer, AlphaBoundsFollowTheFrames) {
    Fixture f;
    f.layer.sprite.useAlphaBounds = true;
    f.layer.showFrame(2);
    // The edges are inclusive: picture 2 has its opaque pixels in column 2 alone, on rows 0 and 1.
    EXPECT_EQ(f.layer.sprite.alphaBounds, (Rect{2, 0, 2, 1}));
    f.layer.showFrame(3);
    EXPECT_EQ(f.layer.sprite.alphaBounds, (Rect{3, 0, 3, 1}));
}

TEST(AnimLayer, ColourAdd) {
    Fixture f;
    f.layer.showFrame(4);
    f.layer.applyImageColor(10, 0, 0);
    EXPECT_EQ(f.picture(), 14) << "the current frame is decoded again";
    // Only stored, so the planes keep 4 + 10 = 14 until the next decoding. It replaces the earlier
    // value: frame 5 gives 5 + 20 = 25 and not 35.
    f.layer.setImageColorNoDecode(20, 0, 0);
    EXPECT_EQ(f.picture(), 14);
    f.layer.showFrame(5);
    EXPECT_EQ(f.picture(), 25);
}

TEST(AnimLayer, LipSync) {
    // Each entry is added to the base picture 2, so 0 shows picture 2 and 3 shows picture 5. An
    // entry lasts 100 ms at the rate of 10, and the end mark comes fourth, after about 312 ms of
    // voice.
    const std::vector<uint16_t> list = {0, 3, 3, 0xFFFF};
    struct Case {
        const char* what;
        bool withClock;
        bool mixed;               // the audio thread moves the voice on
        std::vector<int> frames;  // after 0, 1, 2, 3 and 4 steps of about 104 ms
        bool ends;
    } cases[] = {
        {"driven by the sound's play position", true, true, {2, 5, 5, 5, 5}, true},
        {"a voice that is not mixed holds the first entry", true, false, {2, 2, 2, 2, 2}, false},
        {"without a clock the first entry stays", false, true, {2, 2, 2, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SoundRig rig;
        AnimLayer layer(rig.globals);
        rig.files.add("GAME/LOC01/Anim.a16", test::numberedA16(20));
        ASSERT_TRUE(layer.load(FoundFile{&rig.files, "GAME/LOC01/Anim.a16"}, 0, nullptr));
        AudioBuffer voice;
        const FoundFile line = rig.addWave("GAME/LOC01/Line.wav", 400);
        ASSERT_TRUE(voice.open(&line, rig.audio.get(), kSoundSpeech));
        voice.play();
        layer.setEndEvent(9);
        rig.clock.ms = 1000;
        layer.setLipSync(&list, 10, c.withClock ? &voice : nullptr, 2);
        EXPECT_EQ(layer.rangeFrom, 2);
        // One before the base picture, so that the first step lands on it.
        EXPECT_EQ(layer.frame, 1);
        EXPECT_FALSE(layer.endEvent->enabled) << "lip sync disables the end event";
        std::vector<int> frames;
        std::vector<int16_t> out(2 * 2300);
        for (int i = 0; i < 5; ++i) {
            // An ended animation gets no more updates; the list is filled up with its last picture
            // below to keep five entries for the comparison.
            if (!layer.playing) break;
            layer.update(rig.globals);
            frames.push_back(layer.planes().red[0]);
            // 2300 output frames of the 1000 Hz voice are 104.3 ms of it; the
            // engine clock moves on by 100 ms whether the voice does or not.
            if (c.mixed) rig.mixer.mix(out.data(), 2300);
            rig.clock.advance(100);
        }
        frames.resize(5, frames.back());
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(layer.ended || layer.finished, c.ends) << "0xFFFF ends the animation";
    }
}

TEST(AnimLayer, Cues) {
    Fixture f;
    AudioBuffer sound;
    AnimCue cue;
    cue.kind = kCueWithParams;
    cue.sound = &sound;
    cue.action = kCuePlay;
    cue.volume = 50;
    // One more than there are slots. The same variable is changed and added again, so each slot
    // must hold a copy of its own.
    for (int i = 0; i < kCueSlots + 1; ++i) {
        cue.frame = i;
        f.layer.addCue(cue);
    }
    EXPECT_EQ(f.layer.cues[0].frame, 0);
    EXPECT_EQ(f.layer.cues[kCueSlots - 1].frame, kCueSlots - 1) << "the 101st cue is dropped";
    f.layer.cues[3].kind = kCueFree;
    cue.frame = 500;
    f.layer.addCue(cue);
    EXPECT_EQ(f.layer.cues[3].frame, 500) << "into the first free slot";
    // Playing over cues, with and without a sound, simply works.
    f.layer.cues[4].sound = nullptr;
    f.layer.playRange(kPlayStay, 0, 0, 8);
    for (int i = 0; i < 10; ++i) f.layer.update(f.globals);
    EXPECT_TRUE(f.layer.finished);
}

TEST(AnimLayer, CuesPlayLoopStopAndTuneTheirSounds) {
    CueRig r;
    AudioBuffer* once = r.sound(1000);
    AudioBuffer* tuned = r.sound(2000);
    AudioBuffer* loop = r.sound(4000);
    AudioBuffer* carried = r.sound(500);
    // Builds a cue that leaves volume, frequency and place at their defaults; cues that need those
    // are completed after the call.
    const auto cue = [](int frame, AudioBuffer* sound, unsigned action, unsigned kind = kCuePlain) {
        AnimCue c;
        c.kind = kind;
        c.frame = frame;
        c.sound = sound;
        c.action = action;
        return c;
    };
    r.layer.addCue(cue(1, once, kCuePlay));
    AnimCue params = cue(3, tuned, kCuePlay, kCueWithParams);
    // Volume 50 is -16.66 dB, a factor of about 0.147, so 2000 becomes 294. Frequency 200 is twice
    // the rate, so the 20 frames last only 10.
    params.volume = 50;
    params.freq = 200;
    r.layer.addCue(params);
    r.layer.addCue(cue(4, loop, kCueLoop));
    r.layer.addCue(cue(6, loop, kCueStop));
    r.layer.addCue(cue(7, carried, kCueNoAction));
    r.layer.addCue(cue(7, carried, 9));
    r.layer.addCue(cue(7, carried, kCuePlay, 5));  // a kind of no meaning is skipped
    AnimCue placed = cue(8, once, kCuePlay, kCueWithParams);
    placed.x = 1;  // to the right, at 7 units
    r.layer.addCue(placed);

    const CueRig::Heard silence{0, 0, 0};
    const CueRig::Heard expected[] = {
        silence,
        {1000, 1000, 20},
        silence,
        {294, 294, 10},  // 2000 at -16.66 dB, at twice the rate
        {4000, 4000, 64},
        {4000, 4000, 64},  // the loop goes on
        silence,
        silence,  // cues without an action only carry their sound
        {0, 143, 20},  // fully right: the left side silent, the right one at 1/7
        silence,
    };
    r.layer.playRange(kPlayStay, 0, 0, 9);
    for (int shown = 0; shown < 10; ++shown) {
        r.layer.update(r.rig.globals);
        // The table of expected blocks is indexed by frame, so a layer out of step would make the
        // remaining comparisons meaningless.
        ASSERT_EQ(r.layer.frame, shown);
        EXPECT_EQ(r.mixBlock(), expected[shown]) << "frame " << shown;
    }
    // The cue changes the sound itself, so its volume and frequency stay after the sound has
    // ended.
    EXPECT_EQ(tuned->volume, 50);
    EXPECT_EQ(tuned->freq, 200);
}

TEST(AnimLayer, CueFadesRunOnTheManagersTicks) {
    CueRig r;
    AudioBuffer* sound = r.sound(2000);
    AnimCue c;
    c.kind = kCueWithParams;
    c.frame = 0;
    c.sound = sound;
    // Looped, because a sound of 20 frames would be over long before the fade of 500 ms and leave
    // nothing to measure.
    c.action = kCueLoop;
    c.volume = 50;
    c.volumeFade = 500;
    r.layer.addCue(c);
    r.layer.playRange(kPlayStay, 0, 0, -1);
    r.layer.update(r.rig.globals);
    EXPECT_EQ(r.mixBlock().left, 2000) << "a fade starts from the sound's volume";
    // The volume moves only with the manager's ticks, so time has to pass through the rig and not
    // just on the clock.
    r.rig.advance(500);
    EXPECT_EQ(sound->volume, 50);
    EXPECT_EQ(r.mixBlock().left, 294);
}

// A layer found late shows one frame and only resets its due time: the cues
// of that frame run once, so their sounds are not stopped and started again.
TEST(AnimLayer, ALateUpdateRunsTheFramesCuesOnce) {
    CueRig r;
    AudioBuffer* sound = r.sound(1000);
    Event ended;
    // Stopping the sound would make this event pending, so it reveals a cue that was run a second
    // time in the same update.
    sound->setEndEvent(&ended);
    AnimCue c;
    c.kind = kCuePlain;
    c.frame = 0;
    c.sound = sound;
    c.action = kCuePlay;
    r.layer.addCue(c);
    r.layer.fps = 20;
    r.layer.playRange(kPlayStay, 0, 0, -1);
    r.layer.due = 0;
    r.rig.clock.ms = 10000;
    r.layer.update(r.rig.globals);
    EXPECT_EQ(r.layer.frame, 0);
    EXPECT_EQ(r.layer.due, 10050u);
    EXPECT_FALSE(ended.pending) << "a second play would have stopped the first";
    EXPECT_EQ(r.mixBlock(), (CueRig::Heard{1000, 1000, CueRig::kSoundFrames}));
    r.layer.update(r.rig.globals);
    EXPECT_EQ(r.layer.frame, 1);
    EXPECT_FALSE(ended.pending);
    // Frame 1 has no cue and the sound ended within the block before, so silence here also rules
    // out a delayed second start.
    EXPECT_EQ(r.mixBlock(), (CueRig::Heard{0, 0, 0}));
}

}  // namespace
}  // namespace qzt::anim_layer_test
