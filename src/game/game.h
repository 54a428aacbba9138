// The base class of every location and of the in-game menu: the five wait
// slots that let a script wait inside a nested event loop, the binding of
// their completion numbers, the event procedure and the teardown.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qzt {

class Actor;
class AnimLayer;
class AudioBuffer;
class AudioStream;
class Scene;
class Speech;
struct EngineGlobals;
struct Event;
struct GameContext;

constexpr int kWaitSlots = 5;

// States of a wait slot.
constexpr int kSlotFree = 0;
constexpr int kSlotWaiting = 1;
constexpr int kSlotDone = 2;
constexpr int kSlotAborted = 3;

// Hands an event on to the current event procedure; the inventory bar raises it.
constexpr int kForwardEvent = 0x43FA30;

class Game {
public:
    // Completion numbers of the wait slots; all lie above the procedure's range.
    static constexpr int kWaitDone[kWaitSlots] = {0x43F910, 0x43F940, 0x43F970, 0x43F9B0, 0x43F9E0};

    using EventProc = void (Game::*)(Event&, int);

    Game(GameContext& context, int locationNumber, int scene, int fromScene);
    Game(GameContext& context, Scene& onScene, int locationNumber, int scene, int fromScene);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    virtual ~Game();

    virtual void start();
    virtual void destroyLocal();

    void shutdown();
    void bindEventVariant();
    void setEventProc(EventProc proc);
    template <class Location>
    void setEventProc(void (Location::*proc)(Event&, int)) {
        setEventProc(static_cast<EventProc>(proc));
    }
    int beginWait();
    bool wait();
    void waitDone(int slot, Event& event, int reason);
    void setTimerHandler(Event& event, uint32_t ms, uint32_t repeat, int number);
    void delay(uint32_t ms);
    bool changeScene(int scene, int location);
    void getViewObjects();
    void tick();
    void selectHint();
    void setHint(const char* id, int ms);
    void showHint();

    // Script operations: voice lines, the hero's comments, full-screen
    // animations, music, sound effects and random numbers.
    bool speak(std::string_view file, std::string_view line, AnimLayer* speaker, int mode, int fromFrame,
               int toFrame, int number);
    bool say(std::string_view file, std::string_view line);
    bool heroSay(std::string_view line);
    bool faceAndSay(std::string_view line);
    void comment(std::string_view line);
    bool walkAndComment(int x, int y, int direction, std::string_view line);
    bool playAnimWait(AnimLayer* layer);
    bool describeItem(int item);
    void stopSpeech();
    // Stops the running line before a new one; true when the stopped line's
    // completion started another line, which then keeps playing.
    bool lineStartedWhileStopping(int number);
    AudioStream* playMusic(std::string_view name);
    std::unique_ptr<AudioBuffer> loadSfx(std::string_view name);
    std::unique_ptr<AudioBuffer> loadSfxVol(std::string_view name, int volume);
    int random(int lo, int hi);
    void playSfxRandom3D(AudioBuffer& sound);

    // Some slot is reserved: a script of this game may be waiting up the stack.
    bool waitsBusy() const;

    GameContext& ctx;
    EngineGlobals& globals;
    Scene& scene;
    int location;
    int sceneNumber;
    int from;
    AudioStream* music = nullptr;
    Actor* hero = nullptr;
    Actor* companion = nullptr;
    int waits[kWaitSlots] = {};
    int waitIndex = 0;
    int32_t seed = 0;
    bool restored = false;
    // Started by a load whose saved foot lay outside the room: nobody was
    // placed, so the entry brings the hero in.
    bool placeLost = false;
    int hintCountdown = 0;
    uint32_t lastTick = 0;
    const char* hintId = nullptr;
    std::unique_ptr<Speech> speech;
    bool shutDown = false;
    // The timer of the running delay when all ten timer slots were taken: the
    // timer pass never fires it, so the wait loop does.
    Event* slotlessTimer = nullptr;
    bool slotlessReported = false;
};

}  // namespace qzt
