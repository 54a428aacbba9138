// The flight map as its member tables name it: the looping background, the
// four destinations and their flight films, no hero.
#include "locations/loc31_manifest.h"

namespace qzt::test {

LocationManifest loc31Manifest() {
    return {
        .location = 31,
        .scenes = {{.name = "S113",
                    .layers = {{.key = "S113_BackLoop", .animated = true, .frames = 8}},
                    .areas = {"S113_To8", "S113_To37", "S113_To57", "S113_To30"},
                    .hero = false}},
        .films = {{.key = "S113_To30", .frames = 10},
                  {.key = "S113_To37", .frames = 10},
                  {.key = "S113_To57", .frames = 10},
                  {.key = "S113_To8", .frames = 10}},
        .sounds = {"Sfx_Seagull", "Sfx_Wind", "Sfx_Ocean", "Sfx_Glider_PassingBy", "Sfx_Door_Opened",
                   "Loc01_Ruverevedo"},
    };
}

}  // namespace qzt::test
