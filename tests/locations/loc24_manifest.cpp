// The captain's cabin as its member tables name it, on a perspective walk map
// so that the strip in front of the exit can be blocked; each fight layer has
// at least the frames its moves play.
#include "locations/loc24_manifest.h"

namespace qzt::test {

LocationManifest loc24Manifest() {
    // Designated initializers have to follow the order in which the members are declared, and a
    // member left out keeps its default. The table, the helmet and the bottle name only their key
    // for that reason.
    return {
        .location = 24,
        .scenes = {{.name = "S103",
                    .layers = {{.key = "S103_Tisch"},
                               {.key = "S103_CapComes", .animated = true, .frames = 22},
                               {.key = "S103_CapAttack1", .animated = true, .frames = 28},
                               {.key = "S103_CapAttack2", .animated = true, .frames = 11},
                               {.key = "S103_CapAttack3", .animated = true, .frames = 16},
                               {.key = "S103_CapCameTalk", .animated = true, .frames = 43},
                               {.key = "S103_CapDecktUnten", .animated = true, .frames = 11},
                               {.key = "S103_RodTakesHelm", .animated = true, .frames = 8},
                               {.key = "S103_Helm"},
                               {.key = "S103_SabAttack2", .animated = true, .frames = 6},
                               {.key = "S103_SabDeckt1", .animated = true, .frames = 6},
                               {.key = "S103_SabDeckt2", .animated = true, .frames = 12},
                               {.key = "S103_SabDrawsSword", .animated = true, .frames = 6},
                               {.key = "S103_Flasche"},
                               {.key = "S103_RodPickUp", .animated = true, .frames = 14},
                               {.key = "SabWalk", .animated = true, .frames = 96},
                               {.key = "Gen_SmallSteam", .animated = true, .frames = 6}},
                    .areas = {"S103_Ofen", "S103_Hebel", "S103_Instrumente", "S103_To102", "S103_Swords"},
                    .walk = StandinWalk::Perspective}},
        .sounds = {"Sfx_Sword1", "Sfx_Sword2", "Sfx_SwordPull", "Sfx_Work_Fix", "Gen_StepLeft", "Gen_StepRight",
                   "Sfx_Step_Cyber", "Sfx_Ocean", "Sfx_Seagull", "Sfx_Woosh", "Sfx_Thunder", "Sfx_Thunder2",
                   "Sfx_DangerStrings", "Sfx_PianoStroke", "Loc23_PirateShip"},
        .voiceLines = {"103_ROD_03", "103_ROD_04", "103_ROD_05", "103_ROD_08", "103_ROD_09", "103_ROD_10",
                       "103_ROD_11", "103_CAP_01", "103_CAP_06", "103_SAB_01", "103_SAB_02", "103_SAB_07"},
    };
}

}  // namespace qzt::test
