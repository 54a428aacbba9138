// The skeleton and the skull as their member tables name them: the seven
// birds in both scenes, the bush, the spray and the foreground at 60.
#include "locations/loc17_manifest.h"

#include <string>

namespace qzt::test {

namespace loc17_manifest {
namespace {

// Builds the data from which the harness sets up scenes 59 and 60: layers, clickable areas, films,
// sounds and voice lines. birds() makes the seven bird layers, and each scene takes its own set,
// with scene 60 adding the layers of the bush, the spray and the foreground. The birds' keys run
// from Aasfresser1 to Aasfresser7, the same names that loc17_test.cpp puts together to find them.
std::vector<StandinLayer> birds() {
    std::vector<StandinLayer> layers;
    for (int k = 1; k <= 7; ++k)
        layers.push_back({.key = "Aasfresser" + std::to_string(k), .animated = true, .frames = 30, .depth = 70});
    return layers;
}

}  // namespace
}  // namespace loc17_manifest

LocationManifest loc17Manifest() {
    using namespace loc17_manifest;
    std::vector<StandinLayer> skull = birds();
    // The spray has 30 frames, numbered from 0, and the test of the climb out expects it to rest
    // on frame 29; changing the count here breaks that check. S60_Busch is a still layer, while
    // the bush's movement has an animated layer of its own.
    skull.insert(skull.end(), {{.key = "S60_BuschWeg", .animated = true, .frames = 20, .depth = 60},
                               {.key = "S60_Spritz", .animated = true, .frames = 30, .depth = 80},
                               {.key = "S60_Busch", .depth = 50},
                               {.key = "S60_BlattLU", .depth = 10},
                               {.key = "S60_BlattRO", .depth = 10},
                               {.key = "S60_Licht", .depth = 10}});
    return {
        .location = 17,
        .scenes = {{.name = "S59", .layers = birds(), .areas = {"S59_To58", "S59_Skeleton", "S59_Wall", "S59_Head"}},
                   {.name = "S60", .layers = skull, .areas = {"S60_To59", "S60_Skull", "S60_Mouth", "S60_Ear"}}},
        .films = {{.key = "S60_RodRaus", .frames = 50},
                  {.key = "S60_TryOpenSkullMitBusch", .frames = 12},
                  {.key = "S60_TryOpenSkullOhneBusch", .frames = 12}},
        .sounds = {"Sfx_Schmatzen", "Sfx_Platzen", "Sfx_OOh", "Sfx_TableHit", "Sfx_Knock_Wet", "Sfx_Bird",
                   "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Loc17_UglyAndDisgusting"},
        .voiceLines = {"059_ROD_01", "059_ROD_02", "059_ROD_03", "059_ROD_04", "059_ROD_05", "059_ROD_06",
                       "059_ROD_07", "059_ROD_08", "060_ROD_01", "060_ROD_02", "060_ROD_03", "060_ROD_04",
                       "060_ROD_05", "060_ROD_06", "060_ROD_07", "060_ROD_08", "060_ROD_09"},
    };
}

}  // namespace qzt::test
