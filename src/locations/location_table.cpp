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

// Maps a location number to the class that plays it, through one constant table of function
// pointers. classOf builds a row by taking the addresses of make and scenesOf for its class, so
// the lookups below handle plain rows and need no class types. Each public function starts with
// find, and a number without a row comes out as null, false or an empty optional.
template <class Location>
std::unique_ptr<Game> make(GameContext& ctx, int scene, int from) {
    return std::make_unique<Location>(ctx, scene, from);
}

template <class Location>
SceneList scenesOf() {
    // The branch not taken is discarded at compile time, so a class such as Loc41, which takes any
    // scene, needs no scenes() to compile.
    if constexpr (takesAnyScene<Location>()) return SceneList::anyScene();
    else return Location::scenes();
}

// Both pointers have the same type whatever the class, which lets all the location classes share
// one array.
struct LocationClass {
    int number;
    std::unique_ptr<Game> (*make)(GameContext&, int scene, int from);
    SceneList (*scenes)();
};

template <class Location>
constexpr LocationClass classOf(int number) {
    // A kAnyScene of another type, such as a constexpr int, fails here too, because the concept
    // asks for exactly const bool.
    static_assert(NamesItsScenes<Location>, "a location class takes any scene (kAnyScene) or lists its scenes (scenes())");
    return {number, &make<Location>, &scenesOf<Location>};
}

// Gaps are allowed: 11 and 13, for example, have no row. A number must appear only once, since
// find returns the first match and a second row would not be reached.
constexpr LocationClass kClasses[] = {
    classOf<Loc01>(1),
    classOf<Loc02>(2),
    classOf<Loc03>(3),
    classOf<Loc04>(4),
    classOf<Loc05>(5),
    classOf<Loc06>(6),
    classOf<Loc07>(7),
    classOf<Loc08>(8),
    classOf<Loc09>(9),
    classOf<Loc10>(10),
    classOf<Loc12>(12),
    classOf<Loc14>(14),
    classOf<Loc15>(15),
    classOf<Loc16>(16),
    classOf<Loc17>(17),
    classOf<Loc18>(18),
    classOf<Loc19>(19),
    classOf<Loc20>(20),
    classOf<Loc21>(21),
    classOf<Loc22>(22),
    classOf<Loc23>(23),
    classOf<Loc24>(24),
    classOf<Loc25>(25),
    classOf<Loc26>(26),
    classOf<Loc27>(27),
    classOf<Loc28>(28),
    classOf<Loc29>(29),
    classOf<Loc30>(30),
    classOf<Loc31>(31),
    classOf<Loc35>(35),
    classOf<Loc37>(37),
    classOf<Loc40>(40),
    classOf<Loc41>(41),
};

const LocationClass* find(int location) {
    for (const LocationClass& entry : kClasses)
        if (entry.number == location) return &entry;
    return nullptr;
}

}  // namespace

std::unique_ptr<Game> makeLocation(GameContext& ctx, int location, int scene, int from) {
    const LocationClass* entry = find(location);
    // The scene is passed on unchecked; a caller that has to test it first can ask locationScenes.
    return entry ? entry->make(ctx, scene, from) : nullptr;
}

bool hasLocationClass(int location) { return find(location) != nullptr; }

std::optional<SceneList> locationScenes(int location) {
    const LocationClass* entry = find(location);
    // An empty optional means that there is no class at all, which differs from a class that
    // accepts any scene.
    if (!entry) return std::nullopt;
    return entry->scenes();
}

}  // namespace qzt
