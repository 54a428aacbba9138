// The crystal cave as its member tables name it: the cave with its three
// films, the big stone's close view (no hero of its own) with a hand film
// and a crystal layer per slot.
#include "locations/loc22_manifest.h"

#include <string>

namespace qzt::test {

LocationManifest loc22Manifest() {
    constexpr const char* kClock[] = {"12", "02", "04", "06", "08", "10"};
    StandinScene cave{.name = "S81", .areas = {"S81_To1081", "S81_To79"}};
    StandinScene stone{.name = "S1081",
                       .layers = {{.key = "S1081_BigStone", .animated = true, .frames = 61},
                                  {.key = "S1081_RodStreich", .animated = true, .frames = 8}},
                       .areas = {"S1081_To81"},
                       .hero = false};
    for (const char* clock : kClock) {
        cave.layers.push_back({.key = std::string("S81_Stone") + clock + "Uhr"});
        stone.layers.push_back({.key = std::string("S1081_Rod") + clock + "Uhr", .animated = true, .frames = 32});
        stone.layers.push_back({.key = std::string("S1081_Stone") + clock + "Uhr"});
    }
    return {
        .location = 22,
        .scenes = {cave, stone},
        .films = {{.key = "S81_Enter", .frames = 12}, {.key = "S81_Exit", .frames = 10}, {.key = "S81_To1081", .frames = 10}},
        .sounds = {"Sfx_DangerStringsHigh", "Sfx_Door_Opened", "Sfx_MobileDown", "Sfx_BigStone", "Loc22_CrystalCave"},
        .voiceLines = {"081_ROD_01", "1081_ROD_01", "1081_ROD_02", "1081_ROD_03", "1081_ROD_04"},
    };
}

}  // namespace qzt::test
