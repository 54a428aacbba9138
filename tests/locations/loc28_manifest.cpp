// The pirate city as its member tables name it. The frame counts reach the
// last frame each script plays: the guard to 118, the climbs to their last
// step cue, the bush animations to frame 10, the captain to 58.
#include "locations/loc28_manifest.h"

namespace qzt::test {

// Returns the whole of location 28 as one literal: three scenes with their layers and areas, one
// film, the sounds and the voice keys. The frame counts are lower limits for the scripts: a script
// that plays to frame 10 needs 11 frames, counted from 0, so a smaller number would cut it off
// before its end. The third scene is marked as having no hero. The voice keys are written out one
// by one, since their numbers have gaps and some end in a letter, which a counting loop would not
// produce.
LocationManifest loc28Manifest() {
    return {
        .location = 28,
        .scenes = {{.name = "S31",
                    .layers = {{.key = "S31_Deckel", .animated = true, .frames = 6},
                               {.key = "S31_FreArrives", .animated = true, .frames = 8},
                               {.key = "S31_FreEntersCity", .animated = true, .frames = 8},
                               {.key = "S31_FreParole", .animated = true, .frames = 8},
                               {.key = "S31_FreTalk", .animated = true, .frames = 9},
                               {.key = "S31_Wache", .animated = true, .frames = 120},
                               {.key = "S31_JasClimbsOut", .animated = true, .frames = 50},
                               {.key = "S31_PirGlider", .animated = true, .frames = 8},
                               {.key = "S31_RodBuschRunterRauf", .animated = true, .frames = 11},
                               {.key = "S31_RodBushTalk", .animated = true, .frames = 9},
                               {.key = "S31_RodClimbsOut", .animated = true, .frames = 50},
                               {.key = "S31_RodEntersBush", .animated = true, .frames = 8},
                               {.key = "S31_RodGliderAnim", .animated = true, .frames = 8},
                               {.key = "S31_RodLeavesBush", .animated = true, .frames = 8},
                               {.key = "S31_RodPirBushRunterRauf", .animated = true, .frames = 11},
                               {.key = "S31_RodPirBushTalk", .animated = true, .frames = 9},
                               {.key = "S31_RodPirEntersBush", .animated = true, .frames = 8},
                               {.key = "S31_RodPirLeavesBush", .animated = true, .frames = 8},
                               {.key = "S31_RodPirParole", .animated = true, .frames = 8}},
                    .areas = {"S31_To30_113", "S31_To32", "S31_Wall"}},
                   {.name = "S32",
                    .layers = {{.key = "S32_RodKramtAnim", .animated = true, .frames = 8},
                               {.key = "S32_Wache", .animated = true, .frames = 9}},
                    .areas = {"S32_To31", "S32_Wagen", "S32_FensterLinks", "S32_FensterRechts", "S32_Kneipe",
                              "S32_Treppen", "S32_SchuttLinks", "S32_SchuttRechts", "S32_FassLinks", "S32_FassRechts",
                              "S32_Kerker"}},
                   {.name = "S35",
                    .layers = {{.key = "S35_Fremder", .animated = true, .frames = 9},
                               {.key = "S35_Captain", .animated = true, .frames = 60},
                               {.key = "S35_Window"}},
                    .areas = {"S35_To34", "S35_To34_2"},
                    .hero = false}},
        .films = {{.key = "S31_EnterCity", .frames = 10}},
        .sounds = {"Sfx_Winding", "Sfx_Glider_PassingBy", "Sfx_Glider_PassingBy3", "Gen_StepLeft", "Gen_StepRight",
                   "Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Loc28_Endavin", "Loc30_PrisionInEndavin"},
        .voiceLines = {"GEN_ROD_01",  "031_FRE_01", "031_JAS_17", "031_JAS_18", "031_PW1_01", "031_PW1_02",
                       "031_PW1_02b", "031_PW1_06", "031_PW1_11", "031_PW1_12", "031_PW1_12b", "031_PW1_13",
                       "031_PW1_14",  "031_PW1_15", "031_PW1_16", "031_PW1_20", "031_PW2_06", "031_PW2_07",
                       "031_PW2_20",  "031_ROD_02", "031_ROD_03", "031_ROD_04", "031_ROD_05", "031_ROD_06",
                       "031_ROD_07",  "031_ROD_08", "031_ROD_09", "031_ROD_10", "031_ROD_11", "031_ROD_14",
                       "031_ROD_15",  "031_ROD_16", "031_ROD_17", "031_ROD_18", "031_ROD_19", "031_ROD_22",
                       "031_ROD_23",  "031_ROD_24", "031_ROD_25", "031_ROD_26", "031_ROD_26b", "032_PW2_10",
                       "032_PW2_11",  "032_PW2_12", "032_ROD_01", "032_ROD_02", "032_ROD_03", "032_ROD_04",
                       "032_ROD_05",  "032_ROD_06", "032_ROD_07", "032_ROD_08", "032_ROD_09", "032_ROD_10",
                       "032_ROD_11",  "032_ROD_12", "032_ROD_13", "032_ROD_14", "032_ROD_15", "032_ROD_16",
                       "032_ROD_17",  "032_ROD_18", "035_CAP_01", "035_CAP_02", "035_CAP_03", "035_CAP_04",
                       "035_CAP_05",  "035_CAP_06", "035_FRE_01", "035_FRE_02", "035_FRE_03", "035_FRE_04",
                       "035_FRE_05",  "035_FRE_06", "035_FRE_07"},
    };
}

}  // namespace qzt::test
