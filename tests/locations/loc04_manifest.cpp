// Copied from the office's member tables; frame counts are what its scripts
// play (RodSetzenLayer back from frame 20, RodSitAct1 between 5 and 19).
#include "locations/loc04_manifest.h"

#include <string>

namespace qzt::test {

// Builds the data of location 4 afresh on each call and returns it by value, so a caller may erase
// layers or films from its copy without touching another's. The scenes, films and sounds are
// written out in one braced initialiser, while the voice keys are appended afterwards because they
// form two plain number series. The first scene carries the room's areas, and the two talk views
// are marked as having no hero.
LocationManifest loc04Manifest() {
    LocationManifest m{
        .location = 4,
        .scenes = {{.name = "006",
                    .layers = {{.key = "RodTake", .animated = true, .frames = 16, .loadCond = 2, .depth = 60},
                               {.key = "RodDeskTalk", .animated = true, .frames = 10, .depth = 60},
                               {.key = "RodSetzenLayer", .animated = true, .frames = 21, .depth = 60}},
                    .areas = {"006_Desktop", "006_Eber", "006_Kiste", "006_Elefant", "006_Kasten", "006_Door",
                              "006_Fass", "006_News", "006_Lade2", "006_Lade3", "006_Lade4"}},
                   {.name = "006_rodtalk",
                    .layers = {{.key = "RodTalk", .animated = true, .frames = 11, .depth = 60}},
                    .hero = false},
                   {.name = "006_ramtalk",
                    .layers = {{.key = "RamTalk", .animated = true, .frames = 10, .depth = 60},
                               {.key = "RodSitAct1", .animated = true, .frames = 20, .depth = 60},
                               {.key = "RodSitAct2", .animated = true, .frames = 10, .depth = 60}},
                    .areas = {"006_DoorRamil", "006_NewsRamil", "006_FassRamil"},
                    .hero = false}},
        .companion = true,
        .films = {{.key = "RodRein", .frames = 24},
                  {.key = "RodRaus", .frames = 24},
                  {.key = "RodSetzen", .frames = 8},
                  {.key = "RamilRein", .frames = 28},
                  {.key = "RamilRaus", .frames = 10},
                  {.key = "RamilGeld", .frames = 64}},
        .sounds = {"Sfx_Kramen", "Sfx_MoneyBag", "Sfx_Door_CreakShort", "Sfx_Tock", "Gen_StepLeft", "Gen_StepRight",
                   "Sfx_TockSoft", "Loc04_RevuvuzsOffice"},
    };
    auto lines = [&](const std::string& prefix, int count) {
        // Keys are matched as whole strings, so numbers below 10 need the leading zero: 9 gives
        // "006_ROD_09" and 10 gives "006_ROD_10".
        for (int n = 1; n <= count; ++n) m.voiceLines.push_back(prefix + (n < 10 ? "0" : "") + std::to_string(n));
    };
    lines("006_ROD_", 30);
    // The tests expect keys as high as 006_RAM_12, so a smaller count here would take away lines
    // they wait for.
    lines("006_RAM_", 12);
    return m;
}

}  // namespace qzt::test
