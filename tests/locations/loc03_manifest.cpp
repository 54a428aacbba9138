// Location 3's keys: scene "S12", its two films, its sounds and voice lines.
#include "locations/loc03_manifest.h"

namespace qzt::test {

// Builds the whole key table afresh and returns it by value, so a caller can keep or change its
// copy freely. The tests use it two ways: a LocationHarness takes it to play the bridge inside the
// test, and writeLocationStandin takes it to fill a folder for the program itself. Areas, layers,
// sounds and voice lines are found by these strings, so a key changed here has to change in the
// tests too.
LocationManifest loc03Manifest() {
    // Marks the seven layers that come with the guards; S12_Anflug and S12_RodGlider go without it
    // and are expected with the guards gone as well. 012_RA2_04 stands among the sounds, so the
    // voice lines go from 012_RA2_03 to 012_RA2_05.
    constexpr unsigned kGuards = 1;
    return LocationManifest{
        .location = 3,
        .scenes = {{.name = "S12",
                    .layers = {{.key = "S12_Anflug", .animated = true, .frames = 20, .depth = 60},
                               {.key = "S12_RodGlider", .depth = 70},
                               {.key = "S12_Rab1Run", .animated = true, .frames = 9, .loadCond = kGuards, .depth = 60},
                               {.key = "S12_Rab1Talk", .animated = true, .frames = 10, .loadCond = kGuards, .depth = 60},
                               {.key = "S12_Rab2", .animated = true, .frames = 15, .loadCond = kGuards, .depth = 60},
                               {.key = "S12_SabInGlider", .animated = true, .frames = 70, .loadCond = kGuards, .depth = 60},
                               {.key = "S12_SabSword", .animated = true, .frames = 31, .loadCond = kGuards, .depth = 60},
                               {.key = "S12_SabGlider", .loadCond = kGuards, .depth = 70},
                               {.key = "SabWalk", .animated = true, .frames = 68, .loadCond = kGuards, .depth = 60}},
                    .areas = {"S12_Bridge", "S12_Schild", "S12_To13", "S12_Pflanze"}}},
        .films = {{.key = "S12_PirateShip", .frames = 100}, {.key = "S12_Wegflug", .frames = 80}},
        .sounds = {"Loc09_RuverevedoAttack", "Loc01_Ruverevedo", "Sfx_Glider_PassingBy", "012_RA2_04", "Gen_StepLeft",
                   "Gen_StepRight", "Sfx_Bird", "Sfx_Bird3", "Sfx_Glider_PassingBy3", "Sfx_Wind2", "Sfx_Work_Hack2",
                   "Sfx_SwordPushShort", "Sfx_SwordPull"},
        .voiceLines = {"012_GA1_01", "012_GA2_01", "012_ROD_01", "012_ROD_02", "012_ROD_03", "012_ROD_04",
                       "012_ROD_05", "012_ROD_06", "012_ROD_07", "012_ROD_08", "012_RA1_01", "012_RA1_02",
                       "012_RA1_03", "012_RA1_04", "012_RA1_05", "012_RA1_06", "012_RA2_01", "012_RA2_02",
                       "012_RA2_03", "012_RA2_05", "012_SAB_01"},
    };
}

}  // namespace qzt::test
