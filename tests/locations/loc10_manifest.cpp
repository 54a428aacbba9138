// Copied from the forest's member tables, with the errands' objects, the
// roots' area and the lines of the girl, the tree, the mushroom and the slug.
#include "locations/loc10_manifest.h"

namespace qzt::test {

namespace loc10_manifest {
namespace {

// Sets the key alone, so every other member keeps the default that StandinLayer declares. The
// layer is therefore not marked as animated, and it stays when the missing-data tests remove the
// animated layers.
StandinLayer still(const char* key) { return {.key = key}; }
// The count of 8 serves animations whose length the list does not fix. Where a script or test
// names a particular frame, the layer must be long enough to have it: her steps at frames 21 and
// 31 fit into kGirlJumpsFrames, which is 40, but would not fit into 8. The animated mark is also
// what the missing-data tests filter on.
StandinLayer anim(const char* key, int frames = 8) { return {.key = key, .animated = true, .frames = frames}; }

}  // namespace
}  // namespace loc10_manifest

// Builds the whole description anew and returns it by value, so a test may change its copy, as
// those do that add probe layers or strike out animations, without touching the others. The keys
// are the link to the tests, which find layers, areas, sounds and lines by these strings; a
// renamed key has to change in both places. Some clicked names, such as S37_Glider and
// S38_GirlJumps, are listed as layers and not as areas.
LocationManifest loc10Manifest() {
    using namespace loc10_manifest;
    // Designated initialisers have to keep the order in which the members are declared; a member
    // left out takes its default, as S43 does with its layers. S44_Leaf carries loadCond 1, so it
    // is present only when the variant mask has that bit, which flagLeafAt44 sets. In the girl's
    // line keys the literal is split after \xC4 because a hexadecimal escape takes every
    // hexadecimal digit that follows: written in one piece, the D would become part of the escape.
    return LocationManifest{
        .location = 10,
        .scenes =
            {
                {.name = "S37",
                 .layers = {anim("S37_RodFallDown", 12), anim("S37_JasFallDown", 10), anim("S37_JasPointN", 6),
                            anim("S37_GliderArrives", 6), still("S37_Glider"),
                            anim("S37_GliderLeaves", kGliderLeavesFrames)},
                 .areas = {"S37_To38", "S37_To39", "S37_To40", "S37_To41", "S37_To42", "S37_To43", "S37_Pilz",
                           "S37_Wald"}},
                {.name = "S38",
                 .layers = {anim("S38_RodOffersTeddy", kOffersTeddyFrames), anim("S38_Girl"), anim("S38_GirlJumps", kGirlJumpsFrames),
                            anim("S38_RodStealsRope", 50), anim("S38_JasPointsNW", 6), still("Gen_Busch"),
                            still("Gen_BuschClone")},
                 .areas = {"S38_To37", "S38_To39", "S38_To57", "S38_To68", "S38_Pilz", "S38_Wald"}},
                {.name = "S39",
                 .layers = {still("Gen_Busch"), still("S39_Pilz"), anim("Gen_RodPickUp", 10)},
                 .areas = {"S39_To37", "S39_To38", "S39_To40", "S39_To99", "S39_Pilz1", "S39_Pilz2", "S39_Pilz3",
                           "S39_Wald"}},
                {.name = "S40",
                 .layers = {anim("S40_RodClimbsTree", 40), anim("S40_RodDropsStraw", 20), anim("S40_RodKillsFire", 24),
                            anim("S40_RodLooksRoots"), anim("S40_RodSetsFire", 16), anim("S40_RodTakesStraw", 12),
                            anim("S40_RodWatchesNecklace"), anim("S40_RodTakesNecklace", 16),
                            anim("S40_NecklaceIsDropped"), anim("S40_FireStarts"), anim("S40_FireLoops"),
                            anim("S40_FireStops", 16), anim("S40_Branch"), still("S40_Necklace"), still("S40_Straw")},
                 .areas = {"S40_To37", "S40_To39", "S40_Pilze", "S40_Pilz", "S40_Wald", "S40_Baum", "S40_Root"}},
                {.name = "S41",
                 .layers = {anim("S41_RodTakesTeddy")},
                 .areas = {"S41_To37", "S41_To42", "S41_Pilz", "S41_Wald"}},
                {.name = "S42",
                 .layers = {still("Gen_Busch"), still("Gen_BuschClone")},
                 .areas = {"S42_To37", "S42_To41", "S42_To91", "S42_Wald"}},
                {.name = "S43", .areas = {"S43_To37", "S43_To44", "S43_Pilz", "S43_Wald"}},
                {.name = "S44",
                 .layers = {anim("S44_RodTakesLeaf", 30), anim("S44_SlugExplodes", 80), {.key = "S44_Leaf", .loadCond = 1}},
                 .areas = {"S44_To43", "S44_Pilz", "S44_Wald", "S44_Busch"}},
                {.name = "S66", .hero = false},
            },
        .companion = true,
        .films = {{.key = "S66_WoodChase", .frames = kChaseFrames}},
        .backgrounds = {"S37_Back_nd", "S38_Back_nd", "S39_Back_nd", "S40_Back_nd", "S41_Back_nd", "S42_Back_nd",
                        "S43_Back_nd", "S44_Back_nd"},
        .sounds = {"Sfx_Glider_PassingBy", "Sfx_Knock_Wet", "Sfx_Step_Soft", "Sfx_Clothes_Scratched",
                   "Sfx_Match_BeingLit", "Sfx_Fire", "Sfx_Explosion_Misc2", "Sfx_Eat", "Sfx_Glider_Flying", "Sfx_Owl",
                   "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Sfx_Fly2",
                   "Loc10_ForestInDarkness", "Loc10_ForestBeforeDarkness", "Loc35_RevuvuzOnGlider"},
        .voiceLines = {"037_ROD_01", "037_ROD_02", "037_ROD_03", "037_JAS_01", "037_JAS_02", "038_ROD_01",
                       "038_ROD_08", "038_JAS_01", "039_ROD_01", "039_ROD_02", "039_ROD_03", "039_ROD_FX1",
                       "040_ROD_01", "040_ROD_11", "040_ROD_12", "042_ROD_01", "043_ROD_01", "043_ROD_02",
                       "044_ROD_01", "044_ROD_02", "044_ROD_04", "066_JAS_01", "066_JAS_02", "066_JAS_03",
                       // The errands.
                       "038_ROD_02", "038_ROD_03", "038_ROD_04", "038_ROD_05", "038_ROD_06", "038_ROD_07",
                       "038_ROD_09", "038_ROD_10", "038_ROD_11", "038_ROD_12", "038_M\xC4" "D_02",
                       "038_M\xC4" "D_03", "038_M\xC4" "D_05", "038_M\xC4" "D_06", "038_M\xC4" "D_09",
                       "038_M\xC4" "D_10", "041_ROD_01", "041_ROD_02", "040_ROD_02", "040_ROD_03", "040_ROD_04",
                       "040_ROD_05", "040_ROD_06", "040_ROD_07", "040_ROD_09", "040_ROD_10", "040_ROD_14",
                       "040_ROD_16", "040_ROD_18", "040_JAS_01", "040_JAS_02", "040_JAS_03", "040_JAS_04",
                       "040_JAS_05", "040_JAS_06", "040_JAS_07", "040_JAS_14", "040_JAS_16", "040_JAS_17",
                       "044_ROD_03", "044_ROD_05"},
    };
}

}  // namespace qzt::test
