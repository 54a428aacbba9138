// The game base class: wait slots and their nested event loop, the handler-map
// bindings, scene changes and the teardown of a location.
#include "game/game.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/event.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/game_menu.h"
#include "game/location_switch.h"
#include "game/speech.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace qzt {

Game::Game(GameContext& context, int locationNumber, int scene, int fromScene)
    : Game(context, *context.scene, locationNumber, scene, fromScene) {}

Game::Game(GameContext& context, Scene& onScene, int locationNumber, int scene, int fromScene)
    : ctx(context),
      globals(*context.globals),
      scene(onScene),
      location(locationNumber),
      sceneNumber(scene),
      from(fromScene) {
    seed = globals.now ? static_cast<int32_t>(globals.now()) : 0;
    bindEventVariant();
    setEventProc(nullptr);
}

Game::~Game() {
    shutdown();
    // Another game may have bound the numbers since; its entries stay.
    if (!globals.handlers.empty()) {
        auto eraseOwn = [this](int number) {
            auto it = globals.handlers.find(number);
            if (it != globals.handlers.end() && it->second.owner == this) globals.handlers.erase(it);
        };
        for (int number : kWaitDone) eraseOwn(number);
        eraseOwn(kForwardEvent);
    }
}

void Game::start() {}

void Game::destroyLocal() {}

void Game::bindEventVariant() {
    globals.eventVariant = 1;
    for (int i = 0; i < kWaitSlots; ++i) {
        FnHandler& entry = globals.handlers[kWaitDone[i]];
        entry.owner = this;
        entry.fn = [this, i](Event& event, int reason) { waitDone(i, event, reason); };
    }
    FnHandler& forward = globals.handlers[kForwardEvent];
    forward.owner = this;
    forward.fn = [this](Event& event, int reason) {
        // A copy: the procedure may install another one while it runs.
        auto proc = globals.eventProc;
        if (proc) proc(event, reason);
    };
}

void Game::setEventProc(EventProc proc) {
    globals.savedEventProc = globals.eventProc;
    if (proc)
        globals.eventProc = [this, proc](Event& event, int reason) { (this->*proc)(event, reason); };
    else
        globals.eventProc = nullptr;
    if (scene.inventory)
        scene.inventory->setDescribe(proc ? kForwardEvent : 0, [this](int item) { describeItem(item); });
}

void Game::waitDone(int slot, Event& event, int reason) {
    // The completion is used up: firing the event again delivers nothing.
    event.pending = false;
    event.number = 0;
    event.handler = nullptr;
    if (slot < 0 || slot >= kWaitSlots || waits[slot] != kSlotWaiting) return;
    waits[slot] = reason == kWalkReplaced ? kSlotAborted : kSlotDone;
}

int Game::beginWait() {
    for (int i = 0; i < kWaitSlots; ++i) {
        if (waits[i] != kSlotFree) continue;
        waits[i] = kSlotWaiting;
        waitIndex = i;
        return kWaitDone[i];
    }
    waitIndex = kWaitSlots;
    return 0;
}

bool Game::wait() {
    if (waitIndex < 0 || waitIndex >= kWaitSlots) {
        if (waits[0] == kSlotWaiting) waits[0] = kSlotAborted;
        return false;
    }
    const int slot = waitIndex;
    while (waits[slot] == kSlotWaiting) {
        if (slotlessTimer && slotlessTimer->pending) fireEvent(globals, *slotlessTimer, slotlessTimer->reason);
        if (waits[slot] != kSlotWaiting) break;
        // A newer wait aborts the older ones further down the stack; they
        // see it when control returns to them.
        for (int i = 0; i < slot; ++i)
            if (waits[i] == kSlotWaiting) waits[i] = kSlotAborted;
        const int result = ctx.pumpEvents ? ctx.pumpEvents() : kPumpQuit;
        if (result == kPumpIdle) {
            if (ctx.stepFrame) ctx.stepFrame();
        } else if (result == kPumpCommand) {
            // Stopping here would leave a cut-scene half-way, often with input off.
            onCommandDuringWait(ctx, ctx.command);
        } else if (result == kPumpQuit) {
            dbg(globals, "Wartestelle %d beendet: Quit", slot);
            waits[slot] = kSlotFree;
            return false;
        }
    }
    const bool aborted = waits[slot] == kSlotAborted;
    waits[slot] = kSlotFree;
    if (aborted) {
        dbg(globals, "Wartestelle %d abgebrochen (Schauplatz %d)", slot, location);
        return false;
    }
    return true;
}

void Game::setTimerHandler(Event& event, uint32_t ms, uint32_t repeat, int number) {
    event.bind(number);
    setEventTimer(globals, event, ms, repeat);
}

void Game::delay(uint32_t ms) {
    const int number = beginWait();
    // Its destruction takes the timer out of the registry again.
    Event timer;
    timer.enabled = true;
    timer.number = number;
    setEventTimer(globals, timer, ms, 0);
    Event* const outer = slotlessTimer;
    if (std::find(std::begin(globals.timerSlots), std::end(globals.timerSlots), &timer) ==
        std::end(globals.timerSlots)) {
        if (!slotlessReported)
            std::fprintf(stderr, "Zeitgeber: alle zehn Plätze belegt, Wartezeit %u ms läuft ohne Platz\n",
                         static_cast<unsigned>(ms));
        slotlessReported = true;
        slotlessTimer = &timer;
    }
    wait();
    slotlessTimer = outer;
}

bool Game::changeScene(int scene, int location) {
    bool aborted = false;
    for (int& state : waits) {
        if (state == kSlotFree) continue;
        state = kSlotAborted;
        aborted = true;
    }
    requestLocation(ctx.request, location, scene, sceneNumber, aborted);
    return aborted;
}

void Game::getViewObjects() {
    music = ctx.music.get();
    hero = scene.actors[0];
    companion = scene.actors[1];
    scene.sceneNumber = sceneNumber;
    if (sceneNumber >= 1 && sceneNumber < kSceneValues) hintCountdown = ctx.state.values[sceneNumber];
}

bool Game::waitsBusy() const {
    for (int state : waits)
        if (state != kSlotFree) return true;
    return false;
}

void Game::shutdown() {
    if (shutDown) return;
    shutDown = true;
    // A line spoken by an animation of the location's own must not reach it
    // after destroyLocal has freed it; actors belong to the scene and stay.
    if (globals.speaker && !globals.speakerIsActor) globals.speaker = nullptr;
    destroyLocal();
    globals.eventVariant = 0;
    for (int& state : waits) {
        if (state == kSlotFree) continue;
        // Aborted, not freed: a script waiting further up the stack must
        // see false and return instead of running on over a reset scene.
        state = kSlotAborted;
        for (int i = 0; i < 3; ++i)
            if (ctx.pumpEvents) ctx.pumpEvents();
    }
    setEventProc(nullptr);
    if (scene.inventory) {
        scene.inventory->setUseHandler(0);
        scene.inventory->clearItemEvents();
        scene.inventory->setDescribe(0, nullptr);
    }
    stopSpeech();
    if (ctx.help) ctx.help->iconOff();
    scene.reset();
    scene.locationActive = false;
}

}  // namespace qzt
