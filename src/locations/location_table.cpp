// Each location class adds its line here; every other number gives null, and
// the location switch then goes back to the location that asked.
#include "locations/location_table.h"

#include "game/game.h"

namespace qzt {

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    (void)ctx;
    (void)scene;
    (void)from;
    switch (location) {
    default:
        return nullptr;
    }
}

}  // namespace qzt
