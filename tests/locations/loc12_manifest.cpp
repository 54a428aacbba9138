// Copied from the well's member tables.
#include "locations/loc12_manifest.h"

namespace qzt::test {

// Returns the data from which the tests build location 12: a single scene, S91, with its layers
// and clickable areas, and the films, background, sounds and voice lines that go with it. Each
// call gives a new value, so a test can cut entries out of its own copy without touching the
// others. S91_Brunnen is listed only as a layer, yet the tests also find and click an area of that
// name.
LocationManifest loc12Manifest() {
    return LocationManifest{
        .location = 12,
        .scenes = {{.name = "S91",
                    .layers = {{.key = "S91_Brunnen"},
                               {.key = "S91_RodRuettel1", .animated = true, .frames = 8},
                               {.key = "S91_RodRuettel2", .animated = true, .frames = 8},
                               {.key = "S91_RodBrunnenHin", .animated = true, .frames = 6},
                               {.key = "S91_RodBrunnenWeg", .animated = true, .frames = 6},
                               {.key = "S91_Top"},
                               {.key = "S91_Heaven", .animated = true, .frames = 6}},
                    .areas = {"S91_Door1", "S91_Door2", "S91_CynDoor", "S91_Wald"}}},
        .films = {{.key = "S91_RodReinCam", .frames = 12}, {.key = "S91_RodRausCam", .frames = 12}},
        .backgrounds = {"S91_Back2"},
        .sounds = {"Sfx_Owl", "Sfx_Thunder", "Sfx_Thunder2", "Sfx_MoneyBag", "Sfx_Bubble", "Loc10_ForestInDarkness"},
        .voiceLines = {"091_ROD_02", "091_ROD_03", "091_ROD_04", "091_ROD_05", "091_ROD_06", "091_ROD_07",
                       "091_ROD_08", "091_ROD_09", "091_ROD_10", "091_ROD_11", "091_ROD_12", "091_ROD_13",
                       "091_ROD_14", "091_ROD_15", "091_ROD_16", "091_ROD_17", "091_ROD_18", "091_ROD_19",
                       "091_ROD_20"},
    };
}

}  // namespace qzt::test
