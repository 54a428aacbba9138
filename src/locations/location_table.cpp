// Each location class adds its line here; every other number gives null, and
// the location switch then goes back to the location that asked.
#include "locations/location_table.h"

#include "game/game.h"
#include "locations/loc14.h"
#include "locations/loc15.h"

namespace qzt {

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    switch (location) {
    case 14: return std::make_unique<Loc14>(ctx, scene, from);
    case 15: return std::make_unique<Loc15>(ctx, scene, from);
    default:
        return nullptr;
    }
}

}  // namespace qzt
