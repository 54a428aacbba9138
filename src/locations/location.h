// The base of every location class: the shared script steps (walk, play,
// tween, say, areas), the handler keys, the origin values, the ambience and
// bobbing steps and the release of what a location owns.
//
// A location derives from Location, calls Location(ctx, N, scene, from) and
// overrides only start, destroyLocal and the destructor; its members get
// default initialisers, so they are zero before its constructor body, and its
// destructor calls shutdown() first, so that its own destroyLocal runs while
// its members still exist (the base's destructor can only reach the base's).
// A scripted sequence is straight-line code over the steps below, each
// returning the result of its wait:
//     if (!walk(320, 300, kDirUp)) return;
//     if (!playRange(door, kPlayStay, 0, 12)) return;
//     changeScene(48, location);
// A step whose object is missing (no hero, a layer of a variant that is not
// loaded) does nothing, reserves no wait slot and returns true, so that a
// script whose only way on lies after it goes on. An action that nobody
// waits for gets event 0. Owned films are OwnedAnim (loadOwnedAnim), which
// leave the scene's modal place and the speaker before they are freed;
// destroyLocal releases owned members with release(...).
#pragma once

#include "engine/anim_layer.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "game/game.h"
#include "game/game_context.h"
#include "locations/story_flags.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qzt {

class Area;
class Layer;

// Handler keys of the location classes; above the procedure's range and
// apart from the wait ids and the forwarder.
constexpr int kKeyLoc01BobGlider = 0x407DC0;
constexpr int kKeyLoc04DescribeItem = 0x40CF50;
constexpr int kKeyLoc06DescribeItem = 0x40F4E0;
constexpr int kKeyLoc06RanamaBob = 0x40F4F0;
constexpr int kKeyLoc15BobGlider = 0x41B200;
constexpr int kKeyLoc27UseItem = 0x42C590;
constexpr std::array<int, 6> kLocationKeys = {kKeyLoc01BobGlider, kKeyLoc04DescribeItem, kKeyLoc06DescribeItem,
                                              kKeyLoc06RanamaBob, kKeyLoc15BobGlider,    kKeyLoc27UseItem};

// Origins that are not the scene the hero left.
constexpr int kOriginIntroEnd = 5;
constexpr int kOriginPreset1 = 1001;
constexpr int kOriginPreset2 = 1002;
constexpr int kOriginPreset3 = 1003;
constexpr int kOriginPreset4 = 1004;
constexpr int kOriginLatePreset1 = 2001;
constexpr int kOriginLatePreset3 = 2003;

// An arrival by scene and origin: set down at (x, y) facing dir, then on to
// (x2, y2) facing dir2. kAnyOrigin in a row matches every origin.
constexpr int kAnyOrigin = INT_MIN;
struct Arrival {
    int scene, origin;
    int x, y, dir, x2, y2, dir2;
};

// Frees an owned film; first it leaves every place of the engine that could
// still draw it or make it speak.
struct OwnedAnimRelease {
    Scene* scene = nullptr;
    void operator()(AnimLayer* layer) const;
};
using OwnedAnim = std::unique_ptr<AnimLayer, OwnedAnimRelease>;

// One leg of an endless bobbing tween; 0 leaves a coordinate as it is.
struct BobLeg {
    double x = 0;
    double y = 0;
    int steps = 0;
};

// A story flag or scene number from a saved game may be any int: offsets
// saturate instead of overflowing, and keys are formatted to their full length.
constexpr int offsetBy(int n, int k) {
    const long long sum = static_cast<long long>(n) + k;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
std::string formatKey(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A location's values for the mixer's reverb (environment, wet, decay, damping).
struct MusicReverb {
    int environment = 0;
    float wet = 0, decay = 0, damping = 0;
};

// The rooms the locations use, named after their EAX environments.
inline constexpr MusicReverb kReverbRoom{2, 0.417f, 0.4f, 0.666f};
inline constexpr MusicReverb kReverbLivingRoom{4, 0.208f, 0.478f, 0.0f};
inline constexpr MusicReverb kReverbAuditorium{6, 0.403f, 4.279f, 0.5f};
inline constexpr MusicReverb kReverbHangar{10, 0.5f, 10.0f, 0.3f};
inline constexpr MusicReverb kReverbForest{15, 0.111f, 3.145f, 0.472f};
inline constexpr MusicReverb kReverbCity{16, 0.111f, 2.767f, 0.224f};
inline constexpr MusicReverb kReverbSewerPipe{21, 0.652f, 2.886f, 0.25f};

// The scene column of a table with a row for each scene a class builds, as
// its scenes() gives them. Taken from the table where its definition is in
// sight: a class's own declaration of it leaves the count open.
template <class Row, size_t kCount>
constexpr std::array<int, kCount> sceneColumn(const Row (&table)[kCount]) {
    std::array<int, kCount> scenes{};
    for (size_t i = 0; i < kCount; ++i) scenes[i] = table[i].scene;
    return scenes;
}

// The scenes first to last, for a class that builds a room for each.
template <int kFirst, int kLast>
std::span<const int> sceneRange() {
    static_assert(kFirst <= kLast);
    static constexpr auto kScenes = [] {
        std::array<int, kLast - kFirst + 1> scenes{};
        for (size_t i = 0; i < scenes.size(); ++i) scenes[i] = kFirst + static_cast<int>(i);
        return scenes;
    }();
    return kScenes;
}

// A room of a class with several: its scene, the member that loads it in the
// constructor and the one that sets it going in start (either may be null).
// The class's table of them is also its scenes(), so that a save can name
// only a scene the class builds.
template <class L>
struct SceneRoom {
    using Step = void (L::*)();
    int scene;
    Step load;
    Step enter;
};

class Location : public Game {
public:
    Location(GameContext& context, int locationNumber, int scene, int fromScene);
    ~Location() override;

protected:
    int32_t& flag(int k) { return ctx.state.flag(k); }

    // Takes over the key's entry (made when missing) for this object; false
    // for a number that is not one of the location keys.
    bool registerKey(int key, std::function<void(Event&, int)> fn);
    template <class L>
    bool registerKey(int key, void (L::*fn)(Event&, int)) {
        L* self = static_cast<L*>(this);
        return registerKey(key, [self, fn](Event& event, int reason) { (self->*fn)(event, reason); });
    }

    // Waited steps.
    bool walk(int x, int y, int dir) { return walkActor(hero, x, y, dir); }
    bool walk2(int x, int y, int dir) { return walkActor(hero, x, y, dir); }
    bool walkActor(Actor* actor, int x, int y, int dir);
    bool turn(int dir);
    bool playRange(AnimLayer* anim, unsigned mode, int fromFrame, int toFrame);
    bool playWait(AnimLayer* anim, unsigned mode, int fromFrame, int toFrame) {
        return playRange(anim, mode, fromFrame, toFrame);
    }
    bool playEnd(AnimLayer* anim, unsigned mode);
    bool moveWait(Layer* layer, double x, double y, int steps) { return moveWait(layer, x, y, 0, 0, steps); }
    bool moveWait(Layer* layer, double x, double y, double z, double zoom, int steps);
    // Walks to an exit and leaves for the scene of this location.
    bool go(int x, int y, int dir, int toScene);
    bool commentHere(std::string_view key);

    // Voice lines from the location's own text file ("Loc07").
    bool sayLine(AnimLayer* speaker, std::string_view key, int mode, int fromFrame, int toFrame);
    void sayLineNoWait(AnimLayer* speaker, std::string_view key, int mode, int fromFrame, int toFrame);
    // The hero's line, then the other's; the second comes whatever the first returned.
    template <class OtherLine>
    bool exchange(std::string_view heroKey, OtherLine&& otherLine) {
        heroSay(heroKey);
        return otherLine();
    }

    // Steps without a wait.
    void area(std::string_view name, int number);
    void setAreaEvent(std::string_view name, int number) { area(name, number); }
    void setLayerEvent(Layer* layer, int number);
    void areaActive(std::string_view name, bool on);
    void setActive(Layer* layer, bool on);
    void arrive(int x, int y, int dir, int x2, int y2, int dir2);
    AnimLayer* obj(std::string_view name) const;
    void startBack(std::string_view name);
    OwnedAnim loadOwnedAnim(std::string_view name);
    std::string textFile() const;

    // Ambience: arms the one-shot timer after random(lo, hi) units; plays a
    // picked sound at a random place, volume 0 keeping the loaded one. The
    // location draws its numbers itself, in its own order.
    void armAmbience(Event* timer, int lo, int hi, int number, uint32_t unitMs = 1000);
    void playAmbience(AudioBuffer* sound, int volume);

    // One step of an endless bob: state 0 goes to `toOne`, 1 to `toZero`, with
    // the key as the tween's completion. Any other state is the location's
    // own (stopped, falling): nothing happens and the result is false.
    bool bobStep(Layer* layer, int& state, int key, const BobLeg& toOne, const BobLeg& toZero);

    // The line of the six procedures that report an event number they do not know.
    void unknownEvent(int number) const;

    template <class... Owned>
    static void release(Owned&... owned) {
        (owned.reset(), ...);
    }

    // Steps on objects a location looked up once in its constructor; a null
    // object does nothing. bindArea is area(name, n) on the area itself (or
    // binds it and leaves it off); hideLayer hides a shown layer and turns its
    // area off; stopTimer keeps a timer from firing until setTimerHandler arms
    // it again.
    void bindArea(Area* found, int number, bool active = true);
    static void hideLayer(Layer* layer);
    static void stopTimer(Event* timer);

    // A sound's room: the one global reverb and the usual send of 0.1;
    // musicReverb gives it to the music. Nothing without the sound, and
    // nothing audible without a positional voice.
    static void roomReverb(AudioBuffer* sound, const MusicReverb& reverb);

    // The sound played when the animation shows the frame; nothing without
    // either of them.
    static void soundAt(AnimLayer* anim, int frame, AudioBuffer* sound);
    static void soundAt(AnimLayer* anim, int frame, const std::unique_ptr<AudioBuffer>& sound) {
        soundAt(anim, frame, sound.get());
    }
    void musicReverb(const MusicReverb& reverb) { roomReverb(music, reverb); }

    // Figures set into a room by hand: placeAt puts a layer at (x, y), depth
    // z and zoom without showing it (an animation started afterwards shows
    // itself); enableAt shows it and changes only the values that are not 0.
    // arriveActor is arrive for any actor, shown first. A null object does
    // nothing.
    static void placeAt(Layer* layer, double x, double y, double z, double zoom);
    static void enableAt(Layer* layer, double x, double y, double z, double zoom);
    void arriveActor(Actor* actor, int x, int y, int dir, int x2, int y2, int dir2);

    // An ambience sound picked by random(1, n) from the table and played at
    // a random place. Drawn draws its volume (50 to 100) also for a missing
    // sound, WhenPresent only for one that is there, Loaded draws none and
    // keeps the loaded volume: each location's draws stay as its own.
    enum class AmbienceVolume { Loaded, Drawn, WhenPresent };
    void playPickedAmbience(std::initializer_list<AudioBuffer*> sounds, AmbienceVolume volume);

    // Waits, input off, until a playing animation ends its range, then gives
    // input back as it was; the result of the wait is not looked at. For the
    // pose machines, whose next pose must not cut the running one.
    void awaitAnimEnd(AnimLayer* anim);

    // The hero out of the actor slot as a plain layer of the room, at a
    // picture position, depth and zoom of its own (drawn, played and tweened
    // with the other layers), and back as the walking hero with his area.
    // Nothing without a hero.
    void heroToLayer(double x, double y, double z, double zoom);
    void heroBack();

    // The sea heard from the harbour and from the ship: one tick of the
    // ambience on `number`. r 1 to 6 drifts the ocean's rate, 7 to 9 a
    // seagull, 10 and 11 a thunder, the rest nothing; then it re-arms after
    // 1 to 3 seconds. The draws come in this order: r, the rate, the two
    // places, the delay.
    struct SeaSounds {
        AudioBuffer* ocean = nullptr;
        AudioBuffer* seagull = nullptr;
        AudioBuffer* thunder = nullptr;
        AudioBuffer* thunder2 = nullptr;
    };
    void seaAmbience(Event* timer, int number, const SeaSounds& sounds);

    // The first row of the table for this scene and origin: the hero set
    // down facing dir, then walking on without a wait; false when no row
    // matches (the hero then stays as he was).
    bool arriveByTable(std::span<const Arrival> rows);

    // A load whose saved foot lay outside the room (a damaged file) placed
    // nobody, and start would play the entry. A location whose entry can
    // leave the hero out of sight calls this before it looks at restored:
    // he then stands on the walkable point nearest that foot, and the start
    // goes on as a restore's.
    void restoreNearestPlace();

    // The room of the scene being played, loaded or set going; false, and
    // nothing run, for a scene that has no row.
    template <class L, size_t N>
    bool loadRoom(const SceneRoom<L> (&rooms)[N]) {
        return roomStep(rooms, &SceneRoom<L>::load);
    }
    template <class L, size_t N>
    bool enterRoom(const SceneRoom<L> (&rooms)[N]) {
        return roomStep(rooms, &SceneRoom<L>::enter);
    }

private:
    template <class L, size_t N>
    bool roomStep(const SceneRoom<L> (&rooms)[N], typename SceneRoom<L>::Step SceneRoom<L>::*step) {
        for (const SceneRoom<L>& room : rooms) {
            if (room.scene != sceneNumber) continue;
            if (room.*step) (static_cast<L*>(this)->*(room.*step))();
            return true;
        }
        return false;
    }
};

}  // namespace qzt
