// The pub's stand-in; frame counts reach the last frame each script plays.
#include "locations/loc02_manifest.h"

namespace qzt::test {

LocationManifest loc02Manifest() {
    // Frame counts include frame 0: S0015_FreDrink has 71 frames, so its last is 70, the frame on
    // which an idle run at the stranger's table is expected to stop. The scenes marked .hero =
    // false are the two close-ups, S0014 and S0015, where a click starts no walk. Designated
    // initialisers have to follow the order in which the struct declares its fields, so a new
    // field cannot be put just anywhere.
    return LocationManifest{
        .location = 2,
        .scenes = {{.name = "S0013",
                    .layers = {{.key = "S0013_Fre", .loadCond = 1, .depth = 90}},
                    // The way to the taproom has the cell of the landlord there,
                    // so that a click on him made early only walks on.
                    .areas = {"S0013_Exit", "S0013_To1013", "S0013_To2013"}},
                   {.name = "S1013",
                    .layers = {{.key = "S1013_Gast1", .animated = true, .frames = 71, .depth = 80},
                               {.key = "S1013_Gast2", .animated = true, .frames = 24, .depth = 80},
                               {.key = "S1013_San", .animated = true, .frames = 20, .depth = 90}},
                    .areas = {"S1013_To0013"}},
                   {.name = "S2013", .areas = {"S2013_To0013", "S2013_Fremder"}},
                   {.name = "S0014",
                    .layers = {{.key = "S0014_SanAnim", .animated = true, .frames = 281, .depth = 90}},
                    .areas = {"S0014_To1013", "S0014_Sancho", "S0014_SanchosOhr"},
                    .hero = false},
                   {.name = "S0015",
                    .layers = {{.key = "S0015_FreDrink", .animated = true, .frames = 71, .depth = 90},
                               {.key = "S0015_FreTalk", .animated = true, .frames = 9, .depth = 80},
                               {.key = "S0015_RodTalk", .animated = true, .frames = 9, .depth = 80}},
                    .areas = {"S0015_To2013A", "S0015_To2013B", "S0015_Fremder", "S0015_FremderBrust", "S0015_Bier"},
                    .hero = false}},
        .films = {{.key = "S0013_From2013", .frames = 32},
                  {.key = "S2013_From0013", .frames = 28},
                  {.key = "S0015_FreNeck", .frames = 16},
                  {.key = "S0015_FreBum", .frames = 20},
                  {.key = "S0015_FreMesser", .frames = 22},
                  {.key = "S0015_FrePack", .frames = 74},
                  {.key = "S0015_Piraten", .frames = 18},
                  {.key = "S0015_RodWunder", .frames = 8}},
        .backgrounds = {"S2013_Back_mf"},
        .sounds = {"Loc02_SanchosPub", "Gen_StepLeft", "Gen_StepRight", "Sfx_Boing", "Sfx_Boioing", "Sfx_Knock_Wet",
                   "Sfx_Nose_BeingBroken", "Sfx_Tock", "Sfx_Gluck", "Sfx_DangerStrings", "Sfx_Eat", "Sfx_Woosh",
                   "Sfx_Boing2", "Sfx_DangerStringsHigh", "Sfx_DangerStringsLow", "Sfx_TableHit"},
        .voiceLines = {"013_ROD_01", "013_ROD_02", "013_ROD_03", "013_ROD_04", "013_ROD_05", "013_ROD_06",
                       "013_ROD_07", "013_GA1_01", "013_GA1_02", "013_GA1_03", "013_GA1_04", "013_GA1_05",
                       "013_GA2_01", "013_GA2_02", "014_ROD_01", "014_ROD_02", "014_ROD_03", "014_ROD_04",
                       "014_ROD_05", "014_ROD_06", "014_ROD_07", "014_ROD_08", "014_ROD_09", "014_ROD_10",
                       "014_ROD_11", "014_ROD_12", "014_ROD_13", "014_ROD_14", "014_ROD_15", "014_ROD_17",
                       "014_SAN_01", "014_SAN_02", "014_SAN_03", "014_SAN_04", "014_SAN_05", "014_SAN_06",
                       "014_SAN_07", "014_SAN_08", "014_SAN_09", "014_SAN_10", "014_SAN_11", "014_SAN_12",
                       "014_SAN_13", "014_SAN_14", "014_SAN_16", "014_SAN_17", "015_ROD_02", "015_ROD_03",
                       "015_ROD_04", "015_ROD_05", "015_ROD_06", "015_FRE_02", "015_FRE_03", "015_FRE_04",
                       "015_FRE_05", "015_FRE_06", "015_ST1_01"},
    };
}

}  // namespace qzt::test
