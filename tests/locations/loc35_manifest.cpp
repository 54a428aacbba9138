// The hero on his glider: scene "S1" without a hero, made of its nine
// animations; the blaster is drawn over more than the 61 frames of its cue
// and the close-up has the talk frames 41 to 44.
#include "locations/loc35_manifest.h"

namespace qzt::test {

LocationManifest loc35Manifest() {
    return LocationManifest{
        .location = 35,
        .scenes = {{.name = "S1",
                    .layers = {{.key = "S1_Back", .animated = true, .frames = 20, .depth = 200},
                               {.key = "S1_Back2", .animated = true, .frames = 20, .depth = 190},
                               {.key = "S1_BackToCloseup", .animated = true, .frames = 10, .depth = 120},
                               {.key = "S1_CloseupToBack", .animated = true, .frames = 10, .depth = 120},
                               {.key = "S1_RodChecksItems", .animated = true, .frames = 20, .depth = 100},
                               {.key = "S1_Schild", .animated = true, .frames = 10, .depth = 90},
                               {.key = "S1_RodDrawsBlaster", .animated = true, .frames = 70, .depth = 100},
                               {.key = "S1_RodOnGlider", .animated = true, .frames = 30, .depth = 100},
                               {.key = "S1_RodToCloseup", .animated = true, .frames = 45, .depth = 110}},
                    .hero = false}},
        .sounds = {"Sfx_Glider_Flying", "Sfx_SignFlyingBy", "Sfx_Door_Opened", "Loc35_RevuvuzOnGlider"},
        .voiceLines = {"001_ROD_01", "001_ROD_02", "001_ROD_03", "011_ROD_01", "011_ROD_02", "011_ROD_03",
                       "011_ROD_04"},
    };
}

}  // namespace qzt::test
