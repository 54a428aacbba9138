// Each location class adds its line here; every other number gives null, and
// the location switch then goes back to the location that asked.
#include "locations/location_table.h"

#include "game/game.h"
#include "locations/loc01.h"
#include "locations/loc02.h"
#include "locations/loc03.h"
#include "locations/loc04.h"
#include "locations/loc05.h"
#include "locations/loc06.h"
#include "locations/loc07.h"
#include "locations/loc08.h"
#include "locations/loc09.h"
#include "locations/loc10.h"
#include "locations/loc12.h"
#include "locations/loc14.h"
#include "locations/loc15.h"
#include "locations/loc16.h"
#include "locations/loc17.h"
#include "locations/loc18.h"
#include "locations/loc19.h"
#include "locations/loc20.h"
#include "locations/loc21.h"
#include "locations/loc22.h"
#include "locations/loc23.h"
#include "locations/loc24.h"
#include "locations/loc25.h"
#include "locations/loc26.h"
#include "locations/loc27.h"
#include "locations/loc28.h"
#include "locations/loc29.h"
#include "locations/loc30.h"
#include "locations/loc31.h"
#include "locations/loc35.h"
#include "locations/loc37.h"
#include "locations/loc40.h"
#include "locations/loc41.h"

namespace qzt {

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    switch (location) {
    case 1:
        return std::make_unique<Loc01>(ctx, scene, from);
    case 2:
        return std::make_unique<Loc02>(ctx, scene, from);
    case 3:
        return std::make_unique<Loc03>(ctx, scene, from);
    case 4:
        return std::make_unique<Loc04>(ctx, scene, from);
    case 5:
        return std::make_unique<Loc05>(ctx, scene, from);
    case 6:
        return std::make_unique<Loc06>(ctx, scene, from);
    case 7:
        return std::make_unique<Loc07>(ctx, scene, from);
    case 8:
        return std::make_unique<Loc08>(ctx, scene, from);
    case 9:
        return std::make_unique<Loc09>(ctx, scene, from);
    case 10:
        return std::make_unique<Loc10>(ctx, scene, from);
    case 12:
        return std::make_unique<Loc12>(ctx, scene, from);
    case 14:
        return std::make_unique<Loc14>(ctx, scene, from);
    case 15:
        return std::make_unique<Loc15>(ctx, scene, from);
    case 16:
        return std::make_unique<Loc16>(ctx, scene, from);
    case 17:
        return std::make_unique<Loc17>(ctx, scene, from);
    case 18:
        return std::make_unique<Loc18>(ctx, scene, from);
    case 19:
        return std::make_unique<Loc19>(ctx, scene, from);
    case 20:
        return std::make_unique<Loc20>(ctx, scene, from);
    case 21:
        return std::make_unique<Loc21>(ctx, scene, from);
    case 22:
        return std::make_unique<Loc22>(ctx, scene, from);
    case 23:
        return std::make_unique<Loc23>(ctx, scene, from);
    case 24:
        return std::make_unique<Loc24>(ctx, scene, from);
    case 25:
        return std::make_unique<Loc25>(ctx, scene, from);
    case 26:
        return std::make_unique<Loc26>(ctx, scene, from);
    case 27:
        return std::make_unique<Loc27>(ctx, scene, from);
    case 28:
        return std::make_unique<Loc28>(ctx, scene, from);
    case 29:
        return std::make_unique<Loc29>(ctx, scene, from);
    case 30:
        return std::make_unique<Loc30>(ctx, scene, from);
    case 31:
        return std::make_unique<Loc31>(ctx, scene, from);
    case 35:
        return std::make_unique<Loc35>(ctx, scene, from);
    case 37:
        return std::make_unique<Loc37>(ctx, scene, from);
    case 40:
        return std::make_unique<Loc40>(ctx, scene, from);
    case 41:
        return std::make_unique<Loc41>(ctx, scene, from);
    default:
        return nullptr;
    }
}

}  // namespace qzt
