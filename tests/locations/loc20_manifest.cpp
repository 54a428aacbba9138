// Copied from the library's member table; the wizard, his films and the stone
// he takes are the variant that the empty library does not load.
#include "locations/loc20_manifest.h"

namespace qzt::test {

// Builds a new manifest by value on each call, so a test can trim its own copy without touching
// the others: one erases "Sfx_MobileDown", another the "S70_Tharain" layer. The same data also
// feeds writeLocationStandin for the run of the real program.
LocationManifest loc20Manifest() {
    // Marks the five layers that loc20_test.cpp repeats in kWizardLayers; keep both in step, since
    // the empty library must report exactly these as missing. Of the 13 layers, 8 remain there:
    // desk, book and six coloured stones.
    constexpr unsigned kWizard = 1;
    // Designated initializers must follow the members' declaration order, so .loadCond stays ahead
    // of .depth. Fields left out take their defaults.
    return {
        .location = 20,
        .scenes = {{.name = "S70",
                    .layers = {{.key = "S70_Pult", .depth = 120},
                               {.key = "S70_Book", .depth = 120},
                               {.key = "S70_RodCatchStone", .animated = true, .frames = 6, .loadCond = kWizard},
                               {.key = "S70_Tharain", .animated = true, .frames = 46, .loadCond = kWizard},
                               {.key = "S70_StoneFlies", .animated = true, .frames = 18, .loadCond = kWizard},
                               {.key = "S70_ThaTakesStone", .animated = true, .frames = 6, .loadCond = kWizard},
                               {.key = "S70_Stone", .loadCond = kWizard, .depth = 110},
                               {.key = "S70_Blue", .depth = 110},
                               {.key = "S70_Cyan", .depth = 110},
                               {.key = "S70_Green", .depth = 110},
                               {.key = "S70_Red", .depth = 110},
                               {.key = "S70_Violet", .depth = 110},
                               {.key = "S70_Yellow", .depth = 110}},
                    .areas = {"S70_To69", "S70_Boden"}}},
        .sounds = {"Loc20_Library", "Sfx_MobileDown"},
        .voiceLines = {"070_THA_01", "070_THA_02", "070_THA_03", "070_THA_04", "070_THA_05", "070_THA_07",
                       "070_THA_08", "070_THA_09", "070_THA_10", "070_THA_11", "070_THA_12", "070_THA_13",
                       "070_ROD_01", "070_ROD_03", "070_ROD_04", "070_ROD_05", "070_ROD_06", "070_ROD_07",
                       "070_ROD_08", "070_ROD_09", "070_ROD_11", "070_ROD_12", "070_ROD_13", "070_ROD_14"},
    };
}

}  // namespace qzt::test
