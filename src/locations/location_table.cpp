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

namespace {

template <class Location>
std::unique_ptr<Game> make(GameContext& ctx, int scene, int from) {
    return std::make_unique<Location>(ctx, scene, from);
}

struct LocationClass {
    int number;
    std::unique_ptr<Game> (*make)(GameContext&, int scene, int from);
    std::span<const int> (*scenes)();
};

constexpr LocationClass kClasses[] = {
    {1, &make<Loc01>, &Loc01::scenes},
    {2, &make<Loc02>, &Loc02::scenes},
    {3, &make<Loc03>, &Loc03::scenes},
    {4, &make<Loc04>, &Loc04::scenes},
    {5, &make<Loc05>, &Loc05::scenes},
    {6, &make<Loc06>, &Loc06::scenes},
    {7, &make<Loc07>, &Loc07::scenes},
    {8, &make<Loc08>, &Loc08::scenes},
    {9, &make<Loc09>, &Loc09::scenes},
    {10, &make<Loc10>, &Loc10::scenes},
    {12, &make<Loc12>, &Loc12::scenes},
    {14, &make<Loc14>, &Loc14::scenes},
    {15, &make<Loc15>, &Loc15::scenes},
    {16, &make<Loc16>, &Loc16::scenes},
    {17, &make<Loc17>, &Loc17::scenes},
    {18, &make<Loc18>, &Loc18::scenes},
    {19, &make<Loc19>, &Loc19::scenes},
    {20, &make<Loc20>, &Loc20::scenes},
    {21, &make<Loc21>, &Loc21::scenes},
    {22, &make<Loc22>, &Loc22::scenes},
    {23, &make<Loc23>, &Loc23::scenes},
    {24, &make<Loc24>, &Loc24::scenes},
    {25, &make<Loc25>, &Loc25::scenes},
    {26, &make<Loc26>, &Loc26::scenes},
    {27, &make<Loc27>, &Loc27::scenes},
    {28, &make<Loc28>, &Loc28::scenes},
    {29, &make<Loc29>, &Loc29::scenes},
    {30, &make<Loc30>, &Loc30::scenes},
    {31, &make<Loc31>, &Loc31::scenes},
    {35, &make<Loc35>, &Loc35::scenes},
    {37, &make<Loc37>, &Loc37::scenes},
    {40, &make<Loc40>, &Loc40::scenes},
    {41, &make<Loc41>, &Loc41::scenes},
};

const LocationClass* find(int location) {
    for (const LocationClass& entry : kClasses)
        if (entry.number == location) return &entry;
    return nullptr;
}

}  // namespace

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    const LocationClass* entry = find(location);
    return entry ? entry->make(ctx, scene, from) : nullptr;
}

bool hasLocationClass(int location) { return find(location) != nullptr; }

std::optional<std::span<const int>> locationScenes(int location) {
    const LocationClass* entry = find(location);
    if (!entry) return std::nullopt;
    return entry->scenes();
}

}  // namespace qzt
