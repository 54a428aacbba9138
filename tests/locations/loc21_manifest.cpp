// Copied from the mine's object table; frame counts are the fewest the
// scripts' ranges and cues need (the machine's films run to frame 100, the
// rubble to 43). Scene 79 walks on a perspective map, where its block holds.
#include "locations/loc21_manifest.h"

namespace qzt::test {

namespace loc21_manifest {
namespace {

// The count includes frame 0, so 101 frames reach frame 100 and 44 reach frame 43. A script or
// test that asks for a later frame needs a larger count here. Films get depth 50 and stills 120.
StandinLayer film(const char* key, int frames) { return {.key = key, .animated = true, .frames = frames, .depth = 50}; }
StandinLayer still(const char* key) { return {.key = key, .depth = 120}; }

// Scenes 76 and 79 both show the machine, so its layers are listed once. Each call builds a new
// vector, and what one scene adds does not reach the other. Scene 73 does not use this list: it
// has its own S73_Drill film and names the grip and steam films itself.
std::vector<StandinLayer> machine() {
    return {film("Gen_DrillLeaves", 101), film("Gen_DrillDrills", 4), film("Gen_Schutt", 44),
            film("Gen_Schutt2", 44),      film("Gen_RodGreif", 12),   film("Gen_SmallSteam", 4)};
}

}  // namespace
}  // namespace loc21_manifest

// The order of the scenes is part of the contract. The test for missing films picks a scene by its
// place in the list: index 2 is S73, 5 is S76, 8 is S79 and 9 is S80. A scene inserted before
// these would make that test strip the wrong one.
LocationManifest loc21Manifest() {
    using namespace loc21_manifest;
    // Only 76 has tinder to pick up, so the still and the pick-up film are added to this copy and
    // scene 79 goes without them.
    std::vector<StandinLayer> at76 = machine();
    at76.push_back(still("S76_Zunder"));
    at76.push_back(film("Gen_RodPickUp", 10));
    return {
        .location = 21,
        .scenes =
            {
                {.name = "S71",
                 .layers = {film("S71_RodTakesShovel", 4), still("S71_Shovel")},
                 .areas = {"S71_To69", "S71_To74", "S71_Wall"}},
                {.name = "S72", .layers = {film("S72_RodFeelsWall", 4)}, .areas = {"S72_To73", "S72_To74", "S72_Wall"}},
                {.name = "S73",
                 .layers = {film("S73_RodUsesGloom", 44), film("S73_Drill", 101), still("S73_Hebel"),
                            film("Gen_RodGreif", 12), film("Gen_SmallSteam", 4)},
                 .areas = {"S73_To72", "S73_To75", "S73_Wall"}},
                {.name = "S74",
                 .layers = {film("S74_Hebel", 11), film("S74_RodUsesWeiche", 76), film("S74_RodLooksWeiche", 4)},
                 .areas = {"S74_To71", "S74_To72", "S74_To75", "S74_To77", "S74_Wall"}},
                {.name = "S75", .areas = {"S75_To73", "S75_To74", "S75_To76", "S75_Wall"}},
                {.name = "S76",
                 .layers = at76,
                 .areas = {"S76_To75", "S76_Wall", "S76_DriveLever", "S76_DrillLever"}},
                {.name = "S77", .areas = {"S77_To74", "S77_To78", "S77_To80", "S77_Wall"}},
                {.name = "S78", .areas = {"S78_To77", "S78_To79", "S78_Wall"}},
                {.name = "S79",
                 .layers = machine(),
                 .areas = {"S79_To78", "S79_Wall", "S79_To81", "S79_DriveLever", "S79_DrillLever"},
                 .walk = StandinWalk::Perspective},
                {.name = "S80",
                 .layers = {film("S80_RodHacks", 38), still("S80_GloomOnFloor"), film("S80_RodTakesPickAxe", 4),
                            film("S80_RodTakesStone", 48), film("S80_RodTriesTake", 10), still("S80_PickAxe")},
                 .areas = {"S80_To77", "S80_Wall"}},
            },
        .sounds = {"Loc21_DwarvesMine", "Sfx_Winding", "Sfx_Drill", "Sfx_Door_Opened", "Sfx_DragonWings",
                   "Sfx_Explosion_Bass2", "Sfx_Drip", "Sfx_WaterSplash", "Sfx_Work_Hack2", "Sfx_Sizzle"},
        .voiceLines = {"069_ROD_26", "071_ROD_01", "071_ROD_02", "072_ROD_01", "073_ROD_01", "073_ROD_02",
                       "073_ROD_03", "073_ROD_05", "074_ROD_01", "074_ROD_02", "074_ROD_03", "074_ROD_04",
                       "075_ROD_01", "076_ROD_01", "076_ROD_02", "076_ROD_03", "076_ROD_04", "077_ROD_01",
                       "078_ROD_01", "079_ROD_01", "079_ROD_02", "079_ROD_03", "079_ROD_05", "079_ROD_06",
                       "080_ROD_01", "080_ROD_02", "080_ROD_03", "080_ROD_04", "080_ROD_05", "080_ROD_06",
                       "080_ROD_07"},
    };
}

}  // namespace qzt::test
