// A small synthetic game CD folder for end-to-end runs: one room of location 1
// ("7A") with a BMP background, depth and walk maps, two TCC layers with
// alpha, an A16 animation, two hotspot areas and the location's text file.
// Nothing of the real game is imitated beyond what the formats need.
#pragma once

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
    // Adds the in-game menu scene of MenuScene under GAME/MENU/.
    static void writeMenu(const std::filesystem::path& folder);
};

}  // namespace qzt::test
