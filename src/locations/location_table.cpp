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

// A class that builds its one room for any number says so with kAnyScene;
// the others list their scenes.
template <class Location>
SceneList scenesOf() {
    if constexpr (requires { Location::kAnyScene; }) return SceneList::anyScene();
    else return Location::scenes();
}

struct LocationClass {
    int number;
    std::unique_ptr<Game> (*make)(GameContext&, int scene, int from);
    SceneList (*scenes)();
};

constexpr LocationClass kClasses[] = {
    {1, &make<Loc01>, &scenesOf<Loc01>},
    {2, &make<Loc02>, &scenesOf<Loc02>},
    {3, &make<Loc03>, &scenesOf<Loc03>},
    {4, &make<Loc04>, &scenesOf<Loc04>},
    {5, &make<Loc05>, &scenesOf<Loc05>},
    {6, &make<Loc06>, &scenesOf<Loc06>},
    {7, &make<Loc07>, &scenesOf<Loc07>},
    {8, &make<Loc08>, &scenesOf<Loc08>},
    {9, &make<Loc09>, &scenesOf<Loc09>},
    {10, &make<Loc10>, &scenesOf<Loc10>},
    {12, &make<Loc12>, &scenesOf<Loc12>},
    {14, &make<Loc14>, &scenesOf<Loc14>},
    {15, &make<Loc15>, &scenesOf<Loc15>},
    {16, &make<Loc16>, &scenesOf<Loc16>},
    {17, &make<Loc17>, &scenesOf<Loc17>},
    {18, &make<Loc18>, &scenesOf<Loc18>},
    {19, &make<Loc19>, &scenesOf<Loc19>},
    {20, &make<Loc20>, &scenesOf<Loc20>},
    {21, &make<Loc21>, &scenesOf<Loc21>},
    {22, &make<Loc22>, &scenesOf<Loc22>},
    {23, &make<Loc23>, &scenesOf<Loc23>},
    {24, &make<Loc24>, &scenesOf<Loc24>},
    {25, &make<Loc25>, &scenesOf<Loc25>},
    {26, &make<Loc26>, &scenesOf<Loc26>},
    {27, &make<Loc27>, &scenesOf<Loc27>},
    {28, &make<Loc28>, &scenesOf<Loc28>},
    {29, &make<Loc29>, &scenesOf<Loc29>},
    {30, &make<Loc30>, &scenesOf<Loc30>},
    {31, &make<Loc31>, &scenesOf<Loc31>},
    {35, &make<Loc35>, &scenesOf<Loc35>},
    {37, &make<Loc37>, &scenesOf<Loc37>},
    {40, &make<Loc40>, &scenesOf<Loc40>},
    {41, &make<Loc41>, &scenesOf<Loc41>},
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

std::optional<SceneList> locationScenes(int location) {
    const LocationClass* entry = find(location);
    if (!entry) return std::nullopt;
    return entry->scenes();
}

}  // namespace qzt
