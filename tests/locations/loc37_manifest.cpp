// The landing at the cave: scene "S3" with the hero, the landing and the
// pointing animations, the glider (its own area is the glider hotspot) and
// the cave.
#include "locations/loc37_manifest.h"

namespace qzt::test {

LocationManifest loc37Manifest() {
    return LocationManifest{
        .location = 37,
        .scenes = {{.name = "S3",
                    .layers = {{.key = "S3_Landen", .animated = true, .frames = 20, .depth = 90},
                               {.key = "S3_Zeigen", .animated = true, .frames = 15, .depth = 90},
                               {.key = "S3_Gleiter", .depth = 120}},
                    .areas = {"S3_Hoehle"}}},
        .sounds = {"Sfx_Glider_PassingBy", "Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp",
                   "Loc36_IntroDragonAttack"},
        .voiceLines = {"003_ROD_01", "003_ROD_02", "003_ROD_03", "003_ROD_04"},
    };
}

}  // namespace qzt::test
