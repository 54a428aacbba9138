// Copied from the sewer's member tables; frame counts are the fewest the
// scripts' ranges need.
#include "locations/loc07_manifest.h"

namespace qzt::test {

namespace loc07_manifest {
namespace {

// Builds the test data of the sewer's ten scenes from three small helpers that fix the depth for
// each kind of layer: 200 for back animations, 120 for still pictures and 50 for the hero's and
// other films. loc07Manifest puts their results into one aggregate and returns it by value, so a
// test can take layers out of its own copy.
StandinLayer back(const char* key) { return {.key = key, .animated = true, .frames = 3, .depth = 200}; }
// The count must cover the highest frame a script asks for; frames number from 0, so a count of 3
// allows 0 to 2.
StandinLayer film(const char* key, int frames) { return {.key = key, .animated = true, .frames = frames, .depth = 50}; }
// A loadCond of 0 ties the picture to no variant. "52_Sack" passes 1 and is loaded only while the
// sack's flag is set.
StandinLayer still(const char* key, unsigned loadCond = 0) { return {.key = key, .loadCond = loadCond, .depth = 120}; }

}  // namespace
}  // namespace loc07_manifest

LocationManifest loc07Manifest() {
    using namespace loc07_manifest;
    // Tests reach into this list by position: scenes[4] is "51" and scenes[6] is "53", and they
    // drop the last layer there, "51_PiratGuck" and "53_Gitter". A new scene goes after these two,
    // and a new layer in them before the last one. Scene 57 is no entry here because the door to
    // it leads to location 15.
    return LocationManifest{
        .location = 7,
        .scenes =
            {
                {.name = "47",
                 .layers = {back("47_BackAnim"), film("47_RodRunter", 2), film("47_RodRunterStop", 3),
                            film("47_RodRaufStart", 3), film("47_RodRauf", 2)},
                 .areas = {"047_DoorTo49", "047_DoorTo50", "047_DoorTo51", "047_DeadEnd", "047_Ladder"}},
                {.name = "48", .layers = {back("48_BackAnim")}, .areas = {"048_DoorTo50", "048_DeadEnd"}},
                // "49" starts the back animation of "48", as the game does.
                {.name = "49", .layers = {back("48_BackAnim")}, .areas = {"049_DoorTo52", "049_DoorTo47"}},
                {.name = "50",
                 .layers = {back("50_BackAnim")},
                 .areas = {"050_DoorTo54", "050_DoorTo48", "050_DoorTo47", "050_DeadEnd"}},
                {.name = "51",
                 .layers = {back("51_BackAnim"), still("51_Light"), film("51_PiratGuck", 3)},
                 .areas = {"051_DoorTo54", "051_DoorTo47", "051_DoorTo52", "051_DoorTo55"}},
                {.name = "52",
                 .layers = {back("52_BackAnim"), still("52_Behind"), still("52_Kurbel"), still("52_Gitter"),
                            still("52_Seil"), film("52_SeilReisst", 3), still("52_Sack", 1),
                            film("52_RodRuettel", 3), film("52_RodKurbelStart", 2), film("52_RodKurbel", 2),
                            film("52_RodKurbelStop", 6), film("52_RodFixRope", 32), film("52_RodRunterbeug", 18)},
                 .areas = {"052_DoorTo56", "052_DoorTo51", "052_DoorTo49", "052_DoorTo53"},
                 .walk = StandinWalk::Perspective},
                {.name = "53",
                 .layers = {back("53_BackAnim"), still("53_Gitter")},
                 .areas = {"053_DoorTo52", "053_DoorTo57"},
                 .walk = StandinWalk::Perspective},
                {.name = "54",
                 .layers = {back("54_BackAnim"), still("54_Light")},
                 .areas = {"054_DoorTo50", "054_DoorTo51"}},
                {.name = "55", .layers = {back("55_BackAnim")}, .areas = {"055_DoorTo51"}},
                {.name = "56", .layers = {back("56_BackAnim")}, .areas = {"056_DoorTo52"}},
            },
        .sounds = {"Loc07_Sewage", "Sfx_Bubble", "Sfx_Winding", "Sfx_Grid_Drops", "Sfx_Rubberband", "Sfx_Work_FixBelt",
                   "Sfx_DangerStringsLow", "Sfx_PianoStroke"},
        .voiceLines = {"047_ROD_01", "047_ROD_02", "000_ROD_01", "052_ROD_01", "052_ROD_02", "052_ROD_03",
                       "052_ROD_04", "052_ROD_05", "052_ROD_06", "053_ROD_01"},
    };
}

}  // namespace qzt::test
