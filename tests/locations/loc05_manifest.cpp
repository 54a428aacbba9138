// Copied from the office's member tables; "S10_LouiTalk" holds all poses
// (frames 0 to 122), "S10_LouiWalk" the walk to frame 174.
#include "locations/loc05_manifest.h"

namespace qzt::test {

// Returns the data of location 5 as a fresh value, so a test can erase a layer from its copy
// before it builds a harness. There is a single scene, and its layer and area keys are the names
// by which the tests look things up and click. The voice keys are written out one by one because
// the numbering has a gap: 010_ROD_03 does not exist, and a counting loop would add it.
LocationManifest loc05Manifest() {
    // Initialisers must keep the order in which the struct declares its members. Those not named
    // here, such as companion and films, keep their defaults.
    return LocationManifest{
        .location = 5,
        .scenes = {{.name = "S10",
                    .layers = {{.key = "S10_DoorOpen", .animated = true, .frames = 10, .depth = 60},
                               {.key = "S10_LouiTalk", .animated = true, .frames = 123, .depth = 60},
                               {.key = "S10_LouiWalk", .animated = true, .frames = 175, .loadCond = 1, .depth = 60}},
                    .areas = {"S10_Exit", "S10_Desk", "S10_Flowers1", "S10_Flowers2", "S10_Kitchen", "S10_Loui",
                              "S10_Truhe", "S10_KastenLinks", "S10_KastenRechts", "S10_Ofen", "S10_Krug"}}},
        .sounds = {"Sfx_Door_CreakShort", "Gen_StepLeft", "Gen_StepRight", "Sfx_WaterSplash", "Sfx_Tock",
                   "Loc05_LouisOffice"},
        .voiceLines = {"010_LOU_01", "010_LOU_02", "010_LOU_03", "010_ROD_01", "010_ROD_02", "010_ROD_04",
                       "010_ROD_05", "010_ROD_06", "010_ROD_07", "010_ROD_08", "010_ROD_09", "010_ROD_10",
                       "010_ROD_11", "010_ROD_12", "028_ROD_01", "028_ROD_02", "028_ROD_03", "028_ROD_04",
                       "028_ROD_05", "028_ROD_06", "028_ROD_07", "028_ROD_08", "028_ROD_09", "028_ROD_10",
                       "028_ROD_11", "028_ROD_12", "028_LOU_01", "028_LOU_02", "028_LOU_03", "028_LOU_04",
                       "028_LOU_05", "028_LOU_06", "028_LOU_07", "028_LOU_08", "028_LOU_09", "028_LOU_10",
                       "028_LOU_11", "028_LOU_12", "029_ROD_01", "029_ROD_02", "029_ROD_03", "029_ROD_04",
                       "029_LOU_01", "029_LOU_02", "029_LOU_03", "029_LOU_04"},
    };
}

}  // namespace qzt::test
