// The hero's home on stand-in data: the five scene descriptions with their
// layers, areas and variant bits, the cameras and lift rides in both forms,
// the sounds, the music and the voice lines. Frame counts reach past the
// last frame each script names.
#include "locations/loc01_manifest.h"

namespace qzt::test {

// Builds a fresh value on each call, so a test can damage its own copy without touching the next
// one: the missing-data test erases the films whose key contains "Cam" and clears the backgrounds,
// while lift rides such as LiftMitteRauf stay in. The names are shared with the tests as plain
// strings. Areas, and layers such as GliderLayer and KanalTalk, are clicked by these keys, and a
// voice key comes back as spoken text, 005_ROD_01 as "Text 005_ROD_01". A renamed or dropped entry
// therefore has to change in the tests too, most of which also expect no missing keys.
LocationManifest loc01Manifest() {
    // Film frames are counts, not last indices: ReturnHomeCam_mk has 20, so its pictures run from
    // 0 to 19, and the tests expect exactly that range; arrivals that skip the flight begin at 15
    // and still need 19. PressLeverMitteLayer must reach frame 10, where the lever test steps in.
    // Films ending in _mk play while flagKanalAtHome is 1, those in _ok once it is 0; a ride with
    // one form, such as LiftRaufMitte, has no suffix. Scene 7b is number 1007 in the tests. The
    // loadCond values are separate bits, so TrootLayer and KanalLowRun share 4. Designated
    // initialisers must keep the order in which the members are declared.
    return LocationManifest{
        .location = 1,
        .scenes = {{.name = "7a",
                    .layers = {{.key = "GliderLayer", .depth = 60},
                               {.key = "SackLayer", .depth = 70},
                               {.key = "KanalLowTalk", .animated = true, .frames = 12, .loadCond = 1, .depth = 80},
                               {.key = "SackAnimLayer", .animated = true, .frames = 80, .loadCond = 2, .depth = 75},
                               {.key = "TrootLayer", .animated = true, .frames = 85, .loadCond = 4, .depth = 75},
                               {.key = "KanalLowRun", .animated = true, .frames = 20, .loadCond = 4, .depth = 80},
                               {.key = "KanalWegLayer", .depth = 90}},
                    .areas = {"007a_Tuer", "007a_Treppe", "007a_Pflanze", "007a_Schild"}},
                   {.name = "7b",
                    .layers = {{.key = "PressLeverMitteLayer", .animated = true, .frames = 25, .depth = 70},
                               {.key = "Hebel", .depth = 80}},
                    .areas = {"007b_UntererStock", "007b_LiftRunter", "007b_Pflanze", "007b_Treppe", "007b_Lift",
                              "007b_Schild"}},
                   {.name = "9",
                    .layers = {{.key = "PressLeverObenLayer", .animated = true, .frames = 12, .depth = 70},
                               {.key = "HebelOben", .depth = 80}},
                    .areas = {"009_Lift", "009_Pflanze", "009_SchildLinks", "009_SchildRechts", "009_Tuer",
                              "009_Klingel", "009_Besen"}},
                   {.name = "46",
                    .layers = {{.key = "KanalTalk", .animated = true, .frames = 12, .loadCond = 1, .depth = 80}},
                    .areas = {"046_Gang", "046_Kanal", "046_Lift", "046_Schild", "046_Schild2"}},
                   {.name = "8", .areas = {"008_Office", "008_Kloster", "008_Kneipe", "008_Raus"}}},
        .films = {{.key = "FlyWegCam_mk", .frames = 40},
                  {.key = "FlyWegCam_ok", .frames = 40},
                  {.key = "ReturnHomeCam_mk", .frames = 20},
                  {.key = "ReturnHomeCam_ok", .frames = 20},
                  {.key = "StairHomeDownCam_mk", .frames = 26},
                  {.key = "StairHomeDownCam_ok", .frames = 26},
                  {.key = "StairHomeUpCam_mk", .frames = 28},
                  {.key = "StairHomeUpCam_ok", .frames = 28},
                  {.key = "StairLiftRaufCam_mk", .frames = 25},
                  {.key = "StairLiftRaufCam_ok", .frames = 25},
                  {.key = "StairLiftRunterCam_mk", .frames = 28},
                  {.key = "StairLiftRunterCam_ok", .frames = 28},
                  {.key = "LiftMitteRauf", .frames = 10},
                  {.key = "LiftMitteRunter_mk", .frames = 10},
                  {.key = "LiftMitteRunter_ok", .frames = 10},
                  {.key = "LiftRaufMitte", .frames = 10},
                  {.key = "LiftRunterMitte_mk", .frames = 10},
                  {.key = "LiftRunterMitte_ok", .frames = 10},
                  {.key = "FlyGanzWegCam", .frames = 10},
                  {.key = "KanalRausCam", .frames = 30},
                  {.key = "KanalReinCam", .frames = 12}},
        .backgrounds = {"back46_ok"},
        .sounds = {"Loc01_Ruverevedo", "Sfx_Bubble", "Sfx_SignalHorn_Modern", "Sfx_MoneyBag", "Sfx_Woosh", "Sfx_Tock",
                   "Gen_StepLeft", "Gen_StepRight", "Sfx_Glider_PassingBy", "Sfx_ClickelDiClack", "Sfx_Lift",
                   "Sfx_Clothes_Scratched", "Sfx_Bird", "Sfx_Bird3", "Sfx_Glider_PassingBy3", "Sfx_Wind2",
                   "Sfx_Work_Hack2"},
        .voiceLines = {"005_ROD_01", "007_ROD_01", "007_ROD_02", "007_ROD_03", "007_ROD_04", "007_ROD_05",
                       "007_KAN_01", "008_ROD_01", "009_ROD_01", "009_ROD_02", "009_ROD_03", "009_ROD_04",
                       "009_ROD_05", "046_ROD_01", "046_ROD_02", "046_ROD_03", "046_ROD_04", "046_ROD_05",
                       "046_ROD_06", "046_ROD_07", "046_ROD_08", "046_ROD_09", "046_KAN_01", "046_KAN_02",
                       "046_KAN_03", "046_KAN_04", "046_KAN_05", "046_KAN_06", "046_KAN_07", "046_KAN_08"},
    };
}

}  // namespace qzt::test
