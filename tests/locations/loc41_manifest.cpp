// The ending: scene "S112" without a hero; the closing sequence reaches its
// last cue (180), and the credits, longer than an A16 holds, are an AVI layer
// that reaches the fade of frame 2880.
#include "locations/loc41_manifest.h"

namespace qzt::test {

LocationManifest loc41Manifest() {
    return LocationManifest{
        .location = 41,
        .scenes = {{.name = "S112",
                    .layers = {{.key = "S112_EndeSequenz", .animated = true, .frames = 190, .depth = 100},
                               {.key = "S112_MeerFadeOut", .animated = true, .frames = 20, .depth = 100},
                               {.key = "S112_MeerLoop", .animated = true, .frames = 30, .depth = 150},
                               {.key = "S112_Credits", .animated = true, .frames = 2890, .depth = 80}},
                    .hero = false}},
        .sounds = {"Sfx_Explosion_Bass2", "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3",
                   "Sfx_Chirp", "Loc41_Outro", "Loc41_InALand", "Loc35_RevuvuzOnGlider", "Loc05_LouisOffice",
                   "Loc06_Ranama", "Loc26_IslandOfMegophias", "Loc14_Cynthia"},
        .voiceLines = {"112_SPR_01"},
    };
}

}  // namespace qzt::test
