// The pirates' pub as its member tables name it. The frame counts reach the
// last frame each script plays: the first pirate to 39, the second to 104,
// the seated hero to 15, the drinking film to 138. The scene's hero is
// there, hidden, as the pub's description has him.
#include "locations/loc29_manifest.h"

namespace qzt::test {

LocationManifest loc29Manifest() {
    return {
        .location = 29,
        .scenes = {{.name = "S33",
                    .layers = {{.key = "S33_Pirate1", .animated = true, .frames = 40},
                               {.key = "S33_Krug1"},
                               {.key = "S33_Pirate2", .animated = true, .frames = 105},
                               {.key = "S33_Pirate3", .animated = true, .frames = 12},
                               {.key = "S33_RodGeht", .animated = true, .frames = 10},
                               {.key = "S33_Revuvuz", .animated = true, .frames = 16}},
                    .areas = {"S33_To32"}}},
        .films = {{.key = "S33_Enter", .frames = 10}, {.key = "S33_RodKipptAndLook", .frames = 139}},
        .sounds = {"Sfx_Drinking", "Sfx_Knock_Wet", "Sfx_Tock", "Sfx_PianoStroke", "Loc29_PubInEndavin"},
        .voiceLines = {"GEN_ROD_01", "033_ROD_01", "033_PI2_01", "033_PI3_01", "033_ROD_02", "033_PI2_02",
                       "033_PI3_02", "033_PI3_03", "033_ROD_04", "033_PI2_04", "033_PI2_05", "033_PI3_05"},
    };
}

}  // namespace qzt::test
