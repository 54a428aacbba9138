// The introduction film: an empty room, the three films long enough for
// every cue and narration frame, the 30 sounds, the music of the three parts
// and the narration.
#include "locations/loc40_manifest.h"

#include "locations/loc35_manifest.h"
#include "locations/loc37_manifest.h"

namespace qzt::test {

// The film lengths follow from the test's tables: part 1 has its last cues at frame 1270 of 1290,
// part 2 at 656 of 670. Part 3 needs frames past its hold at 120, since a cue waits at 123 and the
// test wants the film to get beyond 130. A later cue needs a longer film here.
LocationManifest loc40Manifest() {
    return LocationManifest{
        .location = 40,
        .scenes = {{.name = "xxx", .hero = false}},
        .films = {{.key = "S114_IntroPart1", .frames = 1290},
                  {.key = "S115_IntroPart2", .frames = 670},
                  {.key = "S116_IntroPart3", .frames = 140}},
        .sounds = {"Sfx_Ocean", "Sfx_Seagull", "Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Work_Hack",
                   "Sfx_Work_Hack2", "Sfx_Sword2", "Sfx_MobileDown", "Sfx_Owl", "Sfx_Cricket", "Sfx_CannonFire",
                   "Sfx_CannonFire2", "Sfx_Explosion_Bass", "Sfx_Explosion_Bass2", "Sfx_Explosion_Misc2", "Sfx_Fire",
                   "Sfx_BombApproaching", "Sfx_BombApproaching2", "Sfx_Glider_Flying", "Sfx_ServoMotor_ShortClang2",
                   "Sfx_ServoMotor_ShortClang", "Sfx_Rubberband", "Sfx_WaterSplash", "Sfx_DragonFire",
                   "Sfx_DragonWings2", "Sfx_DragonBreath", "Sfx_DragonBreath2", "Sfx_DragonBreath3",
                   "Sfx_DragonCrash", "Loc40_IntroPart1", "Loc36_IntroDragonAttack", "Loc09_RuverevedoAttack",
                   "Loc35_RevuvuzOnGlider"},
        .voiceLines = {"016_SPR_01", "016_SPR_02", "016_SPR_03", "021_SPR_01", "021_SPR_02", "023_SPR_01",
                       "024_ST2_01", "003_PRI_05", "003_PRI_06", "004_PRI_01"},
    };
}

// Location 40 has to stay first: the tests take a film or the ocean sound away through
// manifests[0]. Location 1 is not in the list, so a test that goes on to the home adds it with
// standIn(1).
std::vector<LocationManifest> introManifests() { return {loc40Manifest(), loc35Manifest(), loc37Manifest()}; }

}  // namespace qzt::test
