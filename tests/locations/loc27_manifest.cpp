// The hut and the machine room as their member tables name them: the helmet
// on the floor and the hero putting it down only in the helmet's variant,
// the films long enough for their cues, and the dialogue's lines 01 to 29.
#include "locations/loc27_manifest.h"

#include <cstdio>
#include <string>

namespace qzt::test {

LocationManifest loc27Manifest() {
    // A load condition for layers, not an item number: the tests hand the helmet over as item 5.
    // Both layers that carry it are absent when the hero comes without the helmet.
    constexpr unsigned kHelmet = 2;
    LocationManifest manifest{
        .location = 27,
        .scenes = {{.name = "S95",
                    .areas = {"S95_WindowW", "S95_WindowN", "S95_WindowE", "S95_Chair", "S95_Floor",
                              "S95_ExitTo93"}},
                   {.name = "S96",
                    .layers = {{.key = "S96_RodAndEye", .animated = true, .frames = 21},
                               {.key = "S96_RodDropsHelm", .animated = true, .frames = 38, .loadCond = kHelmet},
                               {.key = "S96_Helm", .loadCond = kHelmet},
                               {.key = "S96_RodWinkt", .animated = true, .frames = 8},
                               {.key = "S96_Eye"},
                               {.key = "S96_EyeDown"},
                               {.key = "S96_Steam", .animated = true, .frames = 6},
                               {.key = "S96_Bubble", .animated = true, .frames = 22},
                               {.key = "S96_Microphone", .animated = true, .frames = 6},
                               {.key = "S96_Pump", .animated = true, .frames = 23}},
                    .areas = {"S96_ExitTo95", "S96_Megophias", "S96_Steckkontakt", "S96_Anlagen"}}},
        .films = {{.key = "S95_EnterHut", .frames = 16},
                  {.key = "S95_EnterSecretRoom", .frames = 6},
                  {.key = "S96_RodEntersRoom", .frames = 35},
                  {.key = "S96_HelmAuf", .frames = 34}},
        .sounds = {"Gen_StepLeft", "Gen_StepRight", "Sfx_MobileUp", "Sfx_Ocean", "Sfx_Seagull", "Sfx_DragonWings",
                   "Sfx_DragonWings2", "Sfx_BigStone", "Sfx_Bubble", "Sfx_ServoMotor", "Sfx_EndTimeFeeling",
                   "Sfx_Door_Opened", "Loc26_IslandOfMegophias"},
        .voiceLines = {"095_ROD_01", "095_ROD_02", "095_ROD_03", "095_ROD_04", "095_ROD_05", "096_MEG_29"},
    };
    // Adds a ROD and a MEG key for 1 to 28 without 27, so 54 keys. Number 29 exists for MEG alone
    // and is therefore listed by hand above, beside the 095 lines.
    for (int n = 1; n <= 28; ++n) {
        if (n == 27) continue;
        char key[16];
        for (const char* who : {"ROD", "MEG"}) {
            // The two-digit padding matters: n = 1 gives 096_ROD_01, ten characters and the
            // terminator, which fit the 16 bytes.
            std::snprintf(key, sizeof key, "096_%s_%02d", who, n);
            manifest.voiceLines.emplace_back(key);
        }
    }
    return manifest;
}

}  // namespace qzt::test
