// The final battle as its member tables name it: "S105" without a walking
// hero, its 21 objects in the order the location takes them, the attacks
// with the seven frames the dragon's hit plays. The heads lie nearer than
// the wizard, who floats over their row.
#include "locations/loc25_manifest.h"

namespace qzt::test {

// Builds by value the description of location 25 for the test harness: one scene without a hero,
// its layers, sounds and a single voice line. The still layers are the figures and their heads,
// the animated ones the morph, the attacks and the wizard's moves. The list's order is part of the
// contract, because the location takes its objects in that order: a new layer put in between would
// shift those after it. Frame counts are lower limits for the moves, and S105_LouAttack with 7 has
// none to spare for the hit.
LocationManifest loc25Manifest() {
    // The smaller depth is the nearer one, so 40 puts a head in front of the wizard at 150 where
    // they overlap. All eight heads share the one value and only S105_WizWalk has the other; the
    // remaining layers keep the default depth. Changing either number must keep the heads below
    // the wizard.
    constexpr int kHeadDepth = 40, kWizardDepth = 150;
    return {
        .location = 25,
        .scenes = {{.name = "S105",
                    .layers = {{.key = "S105_Rod"},
                               {.key = "S105_DraHead", .depth = kHeadDepth},
                               {.key = "S105_Jas"},
                               {.key = "S105_MadHead", .depth = kHeadDepth},
                               {.key = "S105_Ran"},
                               {.key = "S105_SabHead", .depth = kHeadDepth},
                               {.key = "S105_RodMorph", .animated = true, .frames = 4},
                               {.key = "S105_WizAttack", .animated = true, .frames = 8},
                               {.key = "S105_SabAttack", .animated = true, .frames = 14},
                               {.key = "S105_DraAttack", .animated = true, .frames = 17},
                               {.key = "S105_MadAttack", .animated = true, .frames = 11},
                               {.key = "S105_LouAttack", .animated = true, .frames = 7},
                               {.key = "S105_SanAttack", .animated = true, .frames = 16},
                               {.key = "S105_CynAttack", .animated = true, .frames = 11},
                               {.key = "S105_WizWalk", .animated = true, .frames = 6, .depth = kWizardDepth},
                               {.key = "S105_WizExplodes", .animated = true, .frames = 6},
                               {.key = "S105_JasHead", .depth = kHeadDepth},
                               {.key = "S105_LouHead", .depth = kHeadDepth},
                               {.key = "S105_RanHead", .depth = kHeadDepth},
                               {.key = "S105_CynHead", .depth = kHeadDepth},
                               {.key = "S105_SanHead", .depth = kHeadDepth}},
                    .hero = false}},
        .sounds = {"Sfx_EndTimeFeeling", "Sfx_DragonBreath", "Sfx_DragonFire", "Sfx_Explosion_Bass", "Sfx_Gong",
                   "Sfx_Knock_Wet", "Sfx_MobileUp", "Sfx_MobileDown", "Sfx_SignalHorn_Modern", "Sfx_Thunder",
                   "Sfx_Thunder2", "Sfx_WaterSplash", "Sfx_Woosh", "Sfx_Lazer3", "Sfx_DangerStrings",
                   "Sfx_Explosion_Misc2", "Loc25_Cyberspace"},
        .voiceLines = {"105_MEG_01"},
    };
}

}  // namespace qzt::test
