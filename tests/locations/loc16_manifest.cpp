// The dragon's clearing as its member tables name it: "S58" with variant 1
// by day and 2 at night; the dragon holds its talk and pose frames up to 148.
#include "locations/loc16_manifest.h"

namespace qzt::test {

LocationManifest loc16Manifest() {
    // The same values as in the manifest of location 15, without its further bits. Both dragon
    // layers have 149 frames because counting starts at 0: a layer of 148 would end at frame 147
    // and lack the last pose.
    constexpr unsigned kDay = 1, kNight = 2;
    // The numbers of the spoken lines have gaps: 058_DRA_29 is not among them, nor are 02, 31, 33
    // and 34 of 058_ROD. The keys are therefore written out one by one, and a loop over the
    // numbers would add lines that the list does not have.
    return {
        .location = 16,
        .scenes = {{.name = "S58",
                    .layers = {{.key = "S58_Hut", .depth = 80},
                               {.key = "S58_Hand", .depth = 80},
                               {.key = "S58_DragonTalk", .animated = true, .frames = 149, .loadCond = kDay, .depth = 90},
                               {.key = "S58_DragonTalk_nd", .animated = true, .frames = 149, .loadCond = kNight, .depth = 90},
                               {.key = "S58_RodAngriff", .animated = true, .frames = 16, .depth = 60},
                               {.key = "S58_RodLooksSky", .animated = true, .frames = 10, .depth = 60},
                               {.key = "S58_RodPickUp", .animated = true, .frames = 16, .depth = 60},
                               {.key = "S58_RodSitDown", .animated = true, .frames = 16, .depth = 60}},
                    .areas = {"S58_To57", "S58_To59", "S58_Dragon"},
                    .walk = StandinWalk::Perspective}},
        .films = {{.key = "S58_PirateBurn", .frames = 100},
                  {.key = "S58_DragonTakeOff", .frames = 100},
                  {.key = "S58_DragonLanding", .frames = 45}},
        .backgrounds = {"S58_Back_nd"},
        .sounds = {"Sfx_Bird", "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Sfx_Owl", "Sfx_Thunder", "Sfx_Thunder2",
                   "Sfx_Woosh", "Sfx_Clothes_Scratched", "Sfx_DragonWings2", "Sfx_DangerStrings",
                   "Sfx_DangerStringsHigh", "Sfx_Knock_Wet", "Sfx_Nose_BeingBroken", "Sfx_DragonFire",
                   "Loc16_DragonsLair"},
        .voiceLines = {"058_DRA_01", "058_DRA_02", "058_DRA_03", "058_DRA_04", "058_DRA_05", "058_DRA_06",
                       "058_DRA_07", "058_DRA_08", "058_DRA_09", "058_DRA_10", "058_DRA_11", "058_DRA_12",
                       "058_DRA_13", "058_DRA_14", "058_DRA_15", "058_DRA_16", "058_DRA_17", "058_DRA_18",
                       "058_DRA_19", "058_DRA_20", "058_DRA_21", "058_DRA_22", "058_DRA_23", "058_DRA_24",
                       "058_DRA_25", "058_DRA_26", "058_DRA_27", "058_DRA_28", "058_DRA_30", "058_DRA_31",
                       "058_DRA_32", "058_DRA_33", "058_DRA_34", "058_ROD_01", "058_ROD_03", "058_ROD_04",
                       "058_ROD_05", "058_ROD_06", "058_ROD_07", "058_ROD_08", "058_ROD_09", "058_ROD_10",
                       "058_ROD_11", "058_ROD_12", "058_ROD_13", "058_ROD_14", "058_ROD_15", "058_ROD_16",
                       "058_ROD_17", "058_ROD_18", "058_ROD_19", "058_ROD_20", "058_ROD_21", "058_ROD_22",
                       "058_ROD_23", "058_ROD_24", "058_ROD_25", "058_ROD_26", "058_ROD_27", "058_ROD_28",
                       "058_ROD_29", "058_ROD_30", "058_ROD_32", "058_ROD_35"},
    };
}

}  // namespace qzt::test
