// The dragon island as its member tables name it: the beach with the
// dragon's films (the take-off long enough for its two wing cues) and the
// pit with the banner.
#include "locations/loc26_manifest.h"

namespace qzt::test {

LocationManifest loc26Manifest() {
    return {
        .location = 26,
        .scenes = {{.name = "S93",
                    .layers = {{.key = "S93_MeerLO", .animated = true, .frames = 6},
                               {.key = "S93_MeerLU", .animated = true, .frames = 6},
                               {.key = "S93_MeerRO", .animated = true, .frames = 6},
                               {.key = "S93_DragonTakeoff", .animated = true, .frames = 90},
                               {.key = "S93_DragonBreath", .animated = true, .frames = 12},
                               {.key = "S93_DragonLanding", .animated = true, .frames = 12}},
                    .areas = {"S93_Huette", "S93_Meer", "S93_Wald", "S93_To98", "S93_Dragon"}},
                   {.name = "S98",
                    .layers = {{.key = "Gen_RodPickUp", .animated = true, .frames = 12},
                               {.key = "S98_Fahne", .animated = true, .frames = 6},
                               {.key = "S98_MeerL", .animated = true, .frames = 6},
                               {.key = "S98_MeerR", .animated = true, .frames = 6}},
                    .areas = {"S98_To93", "S98_Grube"}}},
        .sounds = {"Sfx_DragonWings", "Sfx_Seagull", "Sfx_Wind", "Sfx_Wind2", "Sfx_Ocean", "Loc26_IslandOfMegophias"},
        .voiceLines = {"093_ROD_01", "093_DRA_01", "093_ROD_02", "093_DRA_02", "093_ROD_03", "093_ROD_04",
                       "098_ROD_01", "098_ROD_01b", "098_ROD_02"},
    };
}

}  // namespace qzt::test
