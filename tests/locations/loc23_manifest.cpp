// The ship's deck as its member tables name it, on a perspective floor so
// that the blocked strips take effect; the escape reaches its last cue.
#include "locations/loc23_manifest.h"

namespace qzt::test {

// Describes a location of one scene, S102, with its layers, exit areas, films, sounds and voice
// lines named by key. The harness takes the description directly, while the test of the real
// program first has it written to a folder as data. It is returned by value, so a test can clear
// its list of films without changing what the next caller gets.
LocationManifest loc23Manifest() {
    // The frame counts leave room for the cues the tests read: S102_KisteNachLinks has 44 frames
    // for a cue at 41, S102_RodRuettel 50 for one at 48.
    return {
        .location = 23,
        .scenes = {{.name = "S102",
                    .layers = {{.key = "S102_KisteLinks"},
                               {.key = "S102_KisteNachLinks", .animated = true, .frames = 44},
                               {.key = "S102_KisteNachRechts", .animated = true, .frames = 16},
                               {.key = "S102_KisteRechts"},
                               {.key = "S102_TuerZu"},
                               {.key = "S102_TuerOffen"},
                               {.key = "S102_RodRuettel", .animated = true, .frames = 50},
                               {.key = "S102_SabTuer", .animated = true, .frames = 16},
                               {.key = "SabWalk", .animated = true, .frames = 96}},
                    .areas = {"S102_To100", "S102_To103"},
                    .walk = StandinWalk::Perspective}},
        .films = {{.key = "S102_Escape", .frames = 136}, {.key = "S102_EnterShip", .frames = 20}},
        .sounds = {"Sfx_Explosion_Misc2", "Sfx_Explosion_Bass", "Sfx_Box_Pushed", "Sfx_Box_Pushed_Short",
                   "Gen_StepLeft", "Gen_StepRight", "Sfx_Door_Slammed", "Sfx_Wood_Creaking", "Sfx_WaterSplash",
                   "Sfx_Metal_DoubleHit", "Sfx_Ocean", "Loc23_PirateShip"},
        .voiceLines = {"102_ROD_01", "102_ROD_02", "102_SAB_03", "102_SAB_04", "102_SAB_05"},
    };
}

}  // namespace qzt::test
