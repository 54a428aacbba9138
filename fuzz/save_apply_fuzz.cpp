// A damaged saved game loaded into a running game as the menu loads one:
// the check, then the saved location with a hero whose foot lies off his
// frame's corner and held items, the frame steps that place the hero, and
// a switch to the save's previous location as an exit would ask for it.
// Only the host's location numbers have a class, so that a request for
// another meets the check and the fall-back.
#include "fuzz_support.h"

#include "engine/actor.h"
#include "engine/inventory_bar.h"
#include "game/game_context.h"
#include "game/location_switch.h"
#include "game/saved_games.h"
#include "kit/anim_fixtures.h"
#include "kit/fake_host.h"
#include "kit/save_writer.h"
#include "kit/walk_map.h"
#include "locations/location_table.h"

#include <cstdio>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    qzt::test::SaveFields fields = qzt::test::sampleSaveFields();
    seeds.add("whole", qzt::test::saveFileBytes(fields));
    fields.location = 10;
    fields.heroY = 280;
    const std::vector<uint8_t> playable = qzt::test::saveFileBytes(fields);
    seeds.add("playable", playable);
    seeds.add("cut", std::vector<uint8_t>(playable.begin(), playable.begin() + playable.size() / 2));
    fields.prevLocation = 13;
    fields.scene = 2147483647;
    fields.heroX = -2147483647 - 1;
    fields.heroY = 2147483647;
    fields.heroDir = 1000;
    seeds.add("extreme", qzt::test::saveFileBytes(fields));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qzt;
    // One running game for all inputs, as the menu loads into the game that
    // runs: a host per input would spend its time clearing two frames. What a
    // save carries is set back first, so that an input does what it did alone.
    static test::FakeHost& h = [] () -> test::FakeHost& {
        auto* host = new test::FakeHost;
        static ZMap walkMap = test::openWalkMap();  // nothing here writes to it
        host->ctx.locationScenes = &locationScenes;
        host->ctx.testLocations = [host](GameContext& c, int location, int scene, int from) -> std::unique_ptr<Game> {
            if (!hasLocationClass(location)) return nullptr;
            if (Actor* hero = host->addHero(200, 250, &walkMap)) {
                hero->footPointX = 40;
                hero->footPointY = 120;
            }
            return std::make_unique<test::ScriptedLocation>(c, location, scene, from, nullptr);
        };
        const std::vector<uint8_t> item = test::numberedA16(2);
        for (int held : {3, 7}) {
            char name[40];
            std::snprintf(name, sizeof name, "GAME/COMMONCD/Item%03d.A16", held);
            host->files.add(name, item);
        }
        return *host;
    }();
    h.quit = false;
    h.queue.clear();
    h.frameLimit = h.frame + 8;
    h.ctx.state = GameState{};
    h.ctx.save.heroX = h.ctx.save.heroY = h.ctx.save.heroDir = 0;
    h.ctx.save.restorePos = false;
    if (InventoryBar* bar = h.ctx.scene->inventory.get()) bar->clear();
    h.request(10, 38);
    h.run(1);
    if (!loadSaveBytes(h.ctx, {data, size}, nullptr)) return 0;
    h.run(3);
    const LocationRequest& saved = h.ctx.request;
    requestLocation(h.ctx.request, saved.prevLocation, saved.from, saved.scene, false);
    h.run(2);
    return 0;
}
