// The glider clearing as its member tables name it, each object in the
// variant of "S57" that holds it: 1 day, 2 night, 4 the glider parked, 8 the
// arrival out of the canal.
#include "locations/loc15_manifest.h"

namespace qzt::test {

LocationManifest loc15Manifest() {
    // The bits add up, and a layer needs all of its own to be set. A day arrival from the canal is
    // 1 | 8 = 9, which brings in layers marked 1 as well as those marked 9; a day arrival from the
    // forest is 1 and leaves the latter out. The glider's layers carry 1 | 4 = 5, so at night
    // there is none to fetch.
    constexpr unsigned kDay = 1, kNight = 2, kGlider = 4, kFromCanal = 8;
    return {
        .location = 15,
        .scenes = {{.name = "S57",
                    .layers = {{.key = "S57_RodRein_vd", .animated = true, .frames = 12, .loadCond = kDay},
                               {.key = "S57_RodRein_nd", .animated = true, .frames = 12, .loadCond = kNight},
                               {.key = "S57_RodRaus_vd", .animated = true, .frames = 6, .loadCond = kDay | kFromCanal},
                               {.key = "S57_RodRaus_nd", .animated = true, .frames = 6, .loadCond = kNight | kFromCanal},
                               {.key = "S57_Gleiter", .loadCond = kDay | kGlider},
                               {.key = "S57_GleiterHin", .loadCond = kDay | kGlider},
                               {.key = "S57_GleiterWeg", .animated = true, .frames = 60, .loadCond = kDay | kGlider},
                               {.key = "S57_RodAbsteig", .animated = true, .frames = 8, .loadCond = kDay | kGlider},
                               {.key = "S57_RodSchaut", .animated = true, .frames = 6, .loadCond = kDay | kFromCanal},
                               {.key = "S57_PiratGuck", .animated = true, .frames = 6, .loadCond = kDay | kFromCanal},
                               {.key = "Gen_RodPickUp", .animated = true, .frames = 12, .loadCond = kNight},
                               {.key = "S57_Sack", .loadCond = kNight}},
                    .areas = {"S57_Kanal", "S57_To38", "S57_To58", "S57_Schlucht"}}},
        .backgrounds = {"S57_Back_nd"},
        .sounds = {"Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Sfx_DangerStringsLow", "Sfx_Glider_PassingBy",
                   "Sfx_Owl", "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Clothes_Scratched", "Loc10_ForestInDarkness",
                   "Loc10_ForestBeforeDarkness"},
        .voiceLines = {"057_ROD_01", "057_ROD_02", "057_ROD_03"},
    };
}

}  // namespace qzt::test
