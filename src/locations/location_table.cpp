// Each location class adds its line here; every other number gives null, and
// the location switch then goes back to the location that asked.
#include "locations/location_table.h"

#include "game/game.h"
#include "locations/loc04.h"
#include "locations/loc05.h"

namespace qzt {

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    switch (location) {
    case 4:
        return std::make_unique<Loc04>(ctx, scene, from);
    case 5:
        return std::make_unique<Loc05>(ctx, scene, from);
    default:
        return nullptr;
    }
}

}  // namespace qzt
