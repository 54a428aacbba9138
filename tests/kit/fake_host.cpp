// A window-less host loop for tests of scripts, waits and location switches.
#include "kit/fake_host.h"

#include "engine/inventory_bar.h"
#include "engine/status_line.h"
#include "game/game.h"
#include "game/game_menu.h"
#include "game/location_switch.h"
#include "game/saved_games.h"
#include "host/host_services.h"
#include "kit/anim_fixtures.h"
#include "kit/walk_map.h"

#include <algorithm>

namespace qzt::test {

// Runs a game context without a window by handing it callbacks that lead back into this object,
// which must therefore stay at one address. Commands, posted or scripted, wait in one queue that
// both run() and the context's own pump callback read. When the queue is empty, run() takes a
// frame step, and code ticked inside that step may call the step again through the context.
// Retired locations and held commands are dealt with in run() once the idle depth is back to zero.
FakeHost::FakeHost(uint32_t frameDuration) : frameMs(frameDuration) {
    clock.install(globals);
    globals.screen = &screen;
    globals.blitSceneRect = [this](const Rect& r) { copySceneToScreen(surface, screen, r); };
    globals.postCommand = [this](int id) { queue.push_back(id); };
    ctx.pumpEvents = [this] { return pump(); };
    ctx.stepFrame = [this] { stepFrame(); };
    ctx.requestQuit = [this] { quit = true; };
    ctx.testLocations = [this](GameContext& context, int location, int sceneNumber,
                               int from) -> std::unique_ptr<Game> {
        auto it = locations.find(location);
        if (it == locations.end()) return nullptr;
        return std::make_unique<ScriptedLocation>(context, location, sceneNumber, from, it->second);
    };
}

FakeHost::~FakeHost() {
    // The hooks go first, as in the host's shut-down.
    ctx.pumpEvents = nullptr;
    ctx.stepFrame = nullptr;
    // Ended here because the queue and the scripts are declared after ctx and would otherwise be
    // destroyed before the locations.
    ctx.game.reset();
    while (!ctx.retired.empty()) ctx.retired.pop_back();
}

// Takes at most one item per call. The quit flag is tested first, so whatever is still queued then
// stays there.
int FakeHost::pump() {
    if (quit) return kPumpQuit;
    if (queue.empty()) return kPumpIdle;
    const int item = queue.front();
    queue.pop_front();
    if (item == kInputEvent) return kPumpEvent;
    ctx.command = item;
    return kPumpCommand;
}

void FakeHost::stepFrame() {
    // Stays raised for the whole step, so a script that waits inside the tick steps again at depth
    // 2, which maxDepth records.
    ++globals.idleDepth;
    maxDepth = std::max(maxDepth, globals.idleDepth);
    clock.advance(frameMs);
    // The host's order: scripted input, timers, update, composition, the
    // inventory bar with the status line, dispatch, the running location's
    // tick, the location change, the save request.
    Scene& input = globals.menuOpen && ctx.menuScene ? *ctx.menuScene : scene;
    // The scene to drive is already chosen, so a menu opened by this callback gets its first
    // update in the next step.
    if (onFrame) onFrame(frame);
    pollTimers(globals);
    input.update(true);
    if (input.compose(false)) {
        copySceneToScreen(surface, screen, input.presentRect);
        input.presentRect = Rect{};
    }
    if (!globals.menuOpen && scene.inventory && scene.inventory->draw()) {
        copySceneToScreen(surface, screen, scene.inventory->takeOutputRect());
        rendererRedrawStatusText(globals);
    }
    input.dispatchEvents();
    if (!globals.menuOpen && ctx.game) ctx.game->tick();
    // The flag is read again because the tick may have opened the menu, which then holds the
    // location change back.
    if (!globals.menuOpen) processLocationChange(ctx);
    saveProcess(ctx);
    if (++frame >= frameLimit) quit = true;
    --globals.idleDepth;
}

void FakeHost::run(int frames) {
    // Nested steps count too: from frame 10, run(5) aims at 15, but a tick that waits through 8
    // steps ends it at 19.
    const int last = frame + frames;
    while (!quit && frame < last) {
        const int result = pump();
        if (result == kPumpCommand) {
            carriedOut.push_back(ctx.command);
            if (carryOutCommands) onCommand(ctx, ctx.command);
        }
        else if (result == kPumpIdle) stepFrame();
        if (globals.idleDepth == 0) {
            // Recorded before they are carried out or dropped; without the clear below, the next
            // pass would record them again.
            carriedOut.insert(carriedOut.end(), ctx.heldCommands.begin(), ctx.heldCommands.end());
            if (carryOutCommands) carryOutHeldCommands(ctx);
            else ctx.heldCommands.clear();
            while (!ctx.retired.empty()) ctx.retired.pop_back();
        }
    }
}

void FakeHost::request(int location, int sceneNumber, int from) {
    requestLocation(ctx.request, location, sceneNumber, from, false);
}

Actor* FakeHost::addHero(int x, int y, ZMap* walkMap) {
    // Made once: hosts are built by the thousand in the fuzz targets.
    static const std::vector<uint8_t> heroFrames = numberedA16(110);
    static const ZMap openMap = openWalkMap();
    files.add("GAME/LOC01/Hero.a16", heroFrames);
    if (!walkMap) {
        // Each host gets its own copy, so changes to the map cannot reach the next host through
        // the static one. A caller's map is merely pointed at and must outlive its use by the
        // scene.
        scene.ownedMaps.push_back(std::make_unique<ZMap>(openMap));
        walkMap = scene.ownedMaps.back().get();
    }
    scene.walkMap = walkMap;
    scene.loaded = true;
    Actor* hero = scene.createActor(0, FoundFile{&files, "GAME/LOC01/Hero.a16"}, true);
    if (!hero) return nullptr;
    hero->setType(kActorTypeDefault);
    hero->zpos = 100;
    hero->zoomVal = 100;
    hero->visible = true;
    hero->setPosition(x, y, false);
    hero->setDirection(kDirDown);
    return hero;
}

ScriptedLocation* FakeHost::running() const { return dynamic_cast<ScriptedLocation*>(ctx.game.get()); }

}  // namespace qzt::test
