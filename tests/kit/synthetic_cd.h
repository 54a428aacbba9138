// A small synthetic game CD folder for end-to-end runs: one room of location 1
// ("7A") with a BMP background, depth and walk maps, two TCC layers with
// alpha, an A16 animation, two hotspot areas and the location's text file.
// Nothing of the real game is imitated beyond what the formats need.
#pragma once

#include "media/surface565.h"

#include <cstdint>
#include <filesystem>

namespace qzt::test {

struct SyntheticCd {
    // Where things are, so tests can probe pixels and click areas.
    static constexpr int kLampX = 100, kLampY = 80, kLampSize = 40;       // red disc, depth 50
    static constexpr int kBoxX = 300, kBoxY = 200, kBoxW = 80, kBoxH = 60;  // blue box, depth 100
    static constexpr int kFireX = 500, kFireY = 250, kFireSize = 32;      // A16 of 20 frames, each darker
    static constexpr int kDoorLeft = 520, kDoorTop = 40, kDoorRight = 600, kDoorBottom = 200;
    static constexpr uint8_t kBackgroundGreen = 0x40;

    // Writes GAME/LOC01/…, GAME/COMMONCD/…, GAME/MENU/… below the folder.
    static void write(const std::filesystem::path& folder, bool withAnimation = true);

    // A second room of location 1, only a background, holding the patterns of
    // filter_pictures.h whose look after a picture filter can be measured.
    // Places are room pixels (the frame shows them 60 rows lower).
    static constexpr const char* kPatternScene = "MUSTER";
    static constexpr Rect kChecker{0, 0, 160, 120};      // 1-pixel black and white, white at the corner
    static constexpr Rect kStairs1{176, 0, 272, 144};     // staircase, one row per column
    static constexpr Rect kStairs2{288, 0, 416, 112};     // staircase, one row per two columns
    static constexpr Rect kRoomPicture{432, 0, 640, 156};  // the synthetic room of filter_pictures.h
    static constexpr Rect kGrey{176, 160, 464, 300};      // flat grey, round the middle of the frame
    static constexpr Rect kGradient{0, 304, 256, 352};    // shallow grey gradient from left to right
    static constexpr uint8_t kGreyLevel = 160, kGradientFrom = 60, kGradientTo = 100;

    // Adds the pattern room beside what write made (or on its own).
    static void writePatternRoom(const std::filesystem::path& folder);
};

}  // namespace qzt::test
