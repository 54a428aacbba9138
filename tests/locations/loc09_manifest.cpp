// Copied from the attack film's member tables.
#include "locations/loc09_manifest.h"

namespace qzt::test {

// Describes location 9 as data: one scene without the hero, one film, and the keys of its sounds
// and voice lines. Each call returns a new manifest, so a test can drop or shorten the film in its
// own.
LocationManifest loc09Manifest() {
    return LocationManifest{
        .location = 9,
        .scenes = {{.name = "xxx", .hero = false}},
        .films = {{.key = "Attack", .frames = kAttackFrames}},
        .sounds = {"Sfx_CannonFire", "Sfx_CannonFire2", "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Explosion_Bass",
                   "Sfx_Explosion_Bass2", "Sfx_Explosion_Misc2", "Sfx_BombApproaching", "Sfx_BombApproaching2",
                   "Sfx_Ocean", "Sfx_BigStone", "Sfx_Seagull", "Sfx_WaterSplash", "Sfx_ServoMotor_ShortClang2",
                   "Sfx_EndTimeFeeling", "Loc09_RuverevedoAttack"},
        .voiceLines = {"084_ROD_01", "084_ROD_02", "084_ROD_03"},
    };
}

}  // namespace qzt::test
