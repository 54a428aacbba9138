// The healer's hut as its member tables name it: the waking layers only in
// the variant of the arrival from the attack film.
#include "locations/loc14_manifest.h"

namespace qzt::test {

// Returns the data from which the tests build location 14: the scene 090 with its layers and
// areas, two films, the sounds and the voice lines of both speakers. Each call gives a new value,
// which one test thins out to see how the hut copes without some of it. S90_CynTalk is listed only
// as a layer, yet the tests click it like an area.
LocationManifest loc14Manifest() {
    // Marks the layers that belong to one way of arriving. The tests find S90_RodTalk after origin
    // 89 but not after origin 91, while S90_Kamin and S90_CynTalk carry no condition and are there
    // both times. A layer needed in every visit must therefore not get this mark.
    constexpr unsigned kWaking = 1;
    return {
        .location = 14,
        .scenes = {{.name = "090",
                    .layers = {{.key = "S90_Rodaufsteh", .animated = true, .frames = 8, .loadCond = kWaking},
                               {.key = "S90_Cynsitz", .animated = true, .frames = 6, .loadCond = kWaking},
                               {.key = "S90_Rodaufsetz", .animated = true, .frames = 6, .loadCond = kWaking},
                               {.key = "S90_RodTalk", .animated = true, .frames = 6, .loadCond = kWaking},
                               {.key = "S90_Kamin", .animated = true, .frames = 6},
                               {.key = "S90_CynTalk", .animated = true, .frames = 6}},
                    .areas = {"S90_Krankenbett", "S90_Doppelbett", "S90_Blumen", "S90_Exit", "S90_Trog",
                              "S90_Regale", "S90_KaminArea"}}},
        .films = {{.key = "S90_RodWachtAuf", .frames = 10}, {.key = "S90_Bett", .frames = 60}},
        .sounds = {"Sfx_Fire", "Sfx_Woosh", "Sfx_Work_Hack", "Sfx_ServoMotor_ShortClang", "Loc14_Cynthia",
                   "Loc14_LoveIsBreakingTheNight"},
        .voiceLines = {"090_ROD_01", "090_ROD_02", "090_ROD_03", "090_ROD_04", "090_ROD_05", "090_ROD_06",
                       "090_ROD_07", "090_ROD_08", "090_ROD_09", "090_ROD_10", "090_ROD_11", "090_ROD_12",
                       "090_ROD_13", "090_ROD_14", "090_ROD_15", "090_ROD_16", "090_ROD_17", "090_ROD_18",
                       "090_ROD_19", "090_ROD_20", "090_ROD_21", "090_ROD_22", "090_CYN_01", "090_CYN_02",
                       "090_CYN_03", "090_CYN_04", "090_CYN_05", "090_CYN_08", "090_CYN_09", "090_CYN_10",
                       "090_CYN_12", "090_CYN_13", "090_CYN_14", "090_CYN_15", "090_CYN_17", "090_CYN_19",
                       "090_CYN_20", "090_CYN_21"},
    };
}

}  // namespace qzt::test
