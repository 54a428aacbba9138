// Each location class adds its line here; every other number gives null, and
// the location switch then goes back to the location that asked.
#include "locations/location_table.h"

#include "game/game.h"
#include "locations/loc03.h"
#include "locations/loc06.h"

namespace qzt {

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    switch (location) {
    case 3:
        return std::make_unique<Loc03>(ctx, scene, from);
    case 6:
        return std::make_unique<Loc06>(ctx, scene, from);
    default:
        return nullptr;
    }
}

}  // namespace qzt
