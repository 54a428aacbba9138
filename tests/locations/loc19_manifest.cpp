// The dwarves' gate as its member tables name it: the approach ("S68", by
// day and, with the night picture, by night) and the gate ("S69") with its
// figures, close-ups and exits; the companion walks in both.
#include "locations/loc19_manifest.h"

namespace qzt::test {

// The scene list has two names, yet the tests enter three scene numbers: 101 uses the S68 picture
// with S101_To69 as its own way up and S68_Back_nd as its background. The gate's close-ups need a
// still backdrop and an animated talker each, so both kinds stand among its layers. Tests remove
// entries by key to play a scene without them; a renamed key here would make such a removal do
// nothing.
LocationManifest loc19Manifest() {
    // Shortens the animated entries; still layers are written out with their key alone. The frame
    // counts matter where a script stops on a certain picture: S69_Zwerg1 is expected to stand at
    // frame 12, which its 17 frames allow and 12 would not, as counting starts at zero.
    auto anim = [](const char* key, int frames) { return StandinLayer{.key = key, .animated = true, .frames = frames}; };
    return {
        .location = 19,
        .scenes = {{.name = "S68", .areas = {"S68_To67", "S68_To69", "S101_To69"}},
                   {.name = "S69",
                    .layers = {anim("S69_JasLauf", 11), anim("S69_JasWalkKette", 96), anim("S69_RamBoese", 4),
                               anim("S69_RamWalk", 94), anim("S69_RamRun", 8), anim("S69_RodStarrt", 10),
                               anim("S69_RodZeig", 6), anim("S69_ThaTalk", 9), anim("S69_ThaWalk", 27),
                               anim("S69_Tuer", 12), anim("S69_Umarm", 8), anim("S69_Wache", 31),
                               anim("S69_Zwerg1", 17), {.key = "S69_RamBack"}, anim("S69_RamTalkCloseup", 5),
                               {.key = "S69_JasBack"}, anim("S69_JasTalkCloseup", 5), anim("S69_JasTalk", 9),
                               anim("S69_RamBackTalk", 13), anim("S69_RamTalkAnim", 19),
                               {.key = "S69_WacheStauntBack"}, anim("S69_WacheTalk", 5)},
                    .areas = {"S69_To71", "S69_To70", "S69_To68"}}},
        .companion = true,
        .films = {{.key = "S69_WacheStaunt", .frames = 10}},
        .backgrounds = {"S68_Back_nd"},
        .sounds = {"Loc19_Esragoth", "Loc10_ForestInDarkness", "Gen_StepLeft", "Gen_StepRight",
                   "Sfx_Door_Creaking_Medium", "Sfx_Door_Creaking_Medium1", "Sfx_Bird3", "Sfx_Bird2", "Sfx_Bird",
                   "Sfx_Chirp", "Sfx_Thunder", "Sfx_Thunder2"},
        .voiceLines = {"068_JAS_01", "101_ROD_01", "101_ROD_02", "069_ZW2_01", "069_JAS_01", "069_ZW2_02",
                       "069_JAS_02", "069_ROD_02", "069_ZW1_02", "069_JAS_03", "069_ROD_04", "069_THA_04",
                       "069_ZW2_04", "069_ROD_05", "069_THA_05", "069_ROD_06", "069_ZW1_06", "069_RAM_06",
                       "069_RAM_07", "069_ROD_08", "069_ZW1_08", "069_ROD_09", "069_RAM_09", "069_ROD_10",
                       "069_ROD_11", "069_RAM_11", "069_JAS_11", "069_ROD_12", "069_RAM_12", "069_ROD_13",
                       "069_RAM_13", "069_ROD_14", "069_ZW2_14", "069_ROD_16", "069_JAS_16", "069_ROD_17",
                       "069_JAS_17", "069_ROD_18", "069_JAS_18", "069_ROD_19", "069_JAS_19", "069_JAS_20",
                       "069_ROD_21", "069_RAM_21", "069_THA_21", "069_JAS_21", "069_RAM_22", "069_ROD_22",
                       "069_RAM_23", "069_JAS_23", "069_ROD_24"},
    };
}

}  // namespace qzt::test
