// Copied from the harbour's member tables; each animation has the frames its
// ranges and tweens use (the companion walks on frames 12 to 95, talks on 4
// to 7; the hatch opens to frame 10).
#include "locations/loc08_manifest.h"

namespace qzt::test {

namespace loc08_manifest {
namespace {

// Supplies made-up content for location 8 as plain data: two scenes with their layers and click
// areas, one film, and the keys of sounds and voice lines. The small helper fills in an animated
// layer from key, frame count and depth (100 unless given), while still layers are written out
// directly and keep the defaults for animation and frames. Each call builds a new manifest, so a
// test can remove films or layers from its own without changing what the next test gets.
StandinLayer anim(const char* key, int frames, int depth = 100) {
    return {.key = key, .animated = true, .frames = frames, .depth = depth};
}

}  // namespace
}  // namespace loc08_manifest

LocationManifest loc08Manifest() {
    using namespace loc08_manifest;
    // Scene 099 has to stay first, because the test for missing layers edits scenes[0]. A frame
    // count is one more than the highest frame used, since frames count from 0: walking up to
    // frame 95 needs 96, the hatch opening to frame 10 needs 11.
    return LocationManifest{
        .location = 8,
        .scenes =
            {
                {.name = "099",
                 .layers = {anim("Busch", 3), anim("Klappe", 11), anim("RodClimbIn", 3), anim("RodClimbOut", 3),
                            anim("RodSchreck", 9), anim("SabJump", 43), anim("SabPoint", 3), anim("SabLever", 16),
                            anim("SabClimbIn", 3), anim("SabClimbOut", 3), anim("SabWalk", 96), anim("SabStand", 8),
                            {.key = "099_PirateShip", .loadCond = 2, .depth = 200}},
                 .areas = {"099_AnlegePlatz", "099_Stadt", "099_Fass", "099_Wald", "099_Gang"}},
                {.name = "100",
                 .layers = {anim("Brandung", 3), anim("BoatAway", 130), anim("BoatReturns", 21),
                            {.key = "BoatBack", .depth = 110}, anim("Boot", 3), anim("BootFahne", 3),
                            anim("RodFahne", 27), anim("SabWalk", 96), anim("SabStand", 8),
                            {.key = "100_PirateShip", .loadCond = 2, .depth = 200}},
                 .areas = {"100_WayBack"}},
            },
        .films = {{.key = "RodReinCam", .frames = 5}},
        .sounds = {"Loc08_Harbour", "Sfx_Wind", "Sfx_Seagull", "Sfx_Knock_Wet", "Sfx_Woosh", "Sfx_Work_FixBelt",
                   "Sfx_Door_CreakShort", "Sfx_Paddling", "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Ocean"},
        .voiceLines = {"099_ROD_01", "099_ROD_02", "099_ROD_03", "099_ROD_04", "099_ROD_05", "099_ROD_06",
                       "099_ROD_07", "099_ROD_08", "099_ROD_09", "099_ROD_10", "099_ROD_11", "099_SAB_01",
                       "099_SAB_02", "099_SAB_03", "099_SAB_04", "099_SAB_05", "099_SAB_06", "099_SAB_07",
                       "099_SAB_08", "100_ROD_01", "100_ROD_02", "100_ROD_03", "100_ROD_04", "100_SAB_01",
                       "100_SAB_02", "100_SAB_03"},
    };
}

}  // namespace qzt::test
