// The prison cell as its member tables name it. The frame counts reach the
// last cue each film carries: the knock to 19, the film of the arrival to
// 24, the grid to 66, the shaft to 22; the companion talks over frames 0 to 4.
#include "locations/loc30_manifest.h"

namespace qzt::test {

LocationManifest loc30Manifest() {
    return {
        .location = 30,
        .scenes = {{.name = "S34",
                    .layers = {{.key = "S34_JasAufsteh", .animated = true, .frames = 6},
                               {.key = "S34_JasStehTalk", .animated = true, .frames = 8},
                               {.key = "S34_RodKnock", .animated = true, .frames = 21},
                               {.key = "S34_Straw"},
                               {.key = "S34_Sun"},
                               {.key = "S34_RodOpensGrid", .animated = true, .frames = 67},
                               {.key = "S34_RodInSchacht", .animated = true, .frames = 24},
                               {.key = "S34_RodSchautStroh", .animated = true, .frames = 10}},
                    .areas = {"S34_Door", "S34_Ring1", "S34_Ring2", "S34_Plate", "S34_Window"}}},
        .films = {{.key = "S34_RodReinCam", .frames = 26}},
        .sounds = {"Sfx_Winding", "Sfx_Tock", "Sfx_Box_Pushed_Short", "Sfx_Clothes_Scratched", "Sfx_Knock_Wet",
                   "Loc30_PrisionInEndavin"},
        .voiceLines = {"034_JAS_01", "034_JAS_02", "034_JAS_03", "034_JAS_04", "034_JAS_05", "034_JAS_06",
                       "034_JAS_07", "034_JAS_08", "034_JAS_09", "034_JAS_10", "034_JAS_11", "034_JAS_12",
                       "034_JAS_13", "034_JAS_14", "034_JAS_15", "034_JAS_16", "034_JAS_17", "034_ROD_01",
                       "034_ROD_02", "034_ROD_03", "034_ROD_04", "034_ROD_05", "034_ROD_06", "034_ROD_07",
                       "034_ROD_08", "034_ROD_09", "034_ROD_11", "034_ROD_12"},
    };
}

}  // namespace qzt::test
