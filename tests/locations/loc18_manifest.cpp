// Inside the skull as its member tables name it; each smoke lasts longer
// than the four seconds between two, so that both can play at once.
#include "locations/loc18_manifest.h"

namespace qzt::test {

LocationManifest loc18Manifest() {
    return {
        .location = 18,
        .scenes = {{.name = "S61",
                    .layers = {{.key = "S61_Smoke", .animated = true, .frames = 50, .depth = 60},
                               {.key = "S61_SmokeClone", .animated = true, .frames = 50, .depth = 60},
                               {.key = "S61_PilzLinks", .depth = 70},
                               {.key = "S61_PilzRechts", .depth = 70}},
                    .areas = {"S61_To60", "S61_Brain", "S61_To60_2"}}},
        .films = {{.key = "S61_ClimbIn", .frames = 30},
                  {.key = "S61_ClimbOut", .frames = 35},
                  {.key = "S61_OpenJaws", .frames = 55},
                  {.key = "S61_Streu", .frames = 32}},
        .sounds = {"Sfx_Acid", "Sfx_Leafs", "Sfx_Fly1", "Sfx_Fly2", "Sfx_Clothes_Scratched", "Sfx_Door_Creaking4",
                   "Gen_StepLeft", "Gen_StepRight", "Loc17_UglyAndDisgusting"},
        .voiceLines = {"061_ROD_01", "061_ROD_02", "061_ROD_03", "061_ROD_04", "061_ROD_05", "061_ROD_06",
                       "061_ROD_08", "061_ROD_09", "061_ROD_10"},
    };
}

}  // namespace qzt::test
