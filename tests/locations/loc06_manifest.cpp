// Location 6's keys: scenes "026" and "027", the ear-grab film, its sounds and
// voice lines.
#include "locations/loc06_manifest.h"

namespace qzt::test {

// Builds the test data of location 6 as one aggregate with nested designated initializers and
// returns it by value, so a test may change its own copy, for instance erase a layer, without
// touching the next call's result. A layer's loadCond holds the variant it belongs to; a layer
// that names none keeps the default of its struct.
LocationManifest loc06Manifest() {
    // The variants are counted per scene, so kFirstVisit and kRingEpisode may both be 1: the first
    // belongs to "026", the second to "027".
    constexpr unsigned kFirstVisit = 1, kLaterVisit = 2, kRingEpisode = 1;
    // Frames count from 0: the 53 frames of "S26_RanBesen" end at 52 and the 30 of "S26_RanFaellt"
    // at 29, numbers the tests compare with.
    return LocationManifest{
        .location = 6,
        .scenes = {{.name = "026",
                    .layers = {{.key = "S26_RanFaellt", .animated = true, .frames = 30, .loadCond = kFirstVisit},
                               {.key = "S26_RanTalk", .animated = true, .frames = 10, .loadCond = kFirstVisit},
                               {.key = "S26_RanBesen", .animated = true, .frames = 53, .loadCond = kLaterVisit}},
                    .areas = {"S26_Exit", "S26_Bottle", "S26_Telescope", "S26_Background", "S26_Ranama"}},
                   {.name = "027",
                    .layers = {{.key = "S27_RanSchaut", .animated = true, .frames = 23, .loadCond = kRingEpisode},
                               {.key = "S27_RodTalk", .animated = true, .frames = 10},
                               {.key = "S27_RanTalk", .animated = true, .frames = 10},
                               {.key = "S27_RanTalkRing", .depth = 90},
                               {.key = "S27_RanSchautRing", .loadCond = kRingEpisode, .depth = 90}},
                    .areas = {"S27_Exit"},
                    .hero = false}},
        .films = {{.key = "S27_OhrGreif", .frames = 12}},
        .sounds = {"Loc06_Ranama", "Sfx_Boing2", "Sfx_Knock_Wet", "Sfx_Gong", "Sfx_Ratsch", "Sfx_Tock"},
        .voiceLines = {"026_ROD_01", "026_ROD_02", "026_ROD_03", "026_ROD_04", "026_ROD_05", "026_ROD_06",
                       "026_ROD_07", "026_ROD_08", "026_ROD_09", "026_RAN_01", "026_RAN_02", "026_RAN_03",
                       "027_ROD_01", "027_ROD_02", "027_ROD_03", "027_ROD_04", "027_ROD_05", "027_ROD_06",
                       "027_ROD_07", "027_ROD_08", "027_ROD_09", "027_RAN_01", "027_RAN_02", "027_RAN_03",
                       "027_RAN_04", "027_RAN_05", "027_RAN_06", "027_RAN_07", "027_RAN_08", "027_RAN_09",
                       "027_RAN_10"},
    };
}

}  // namespace qzt::test
