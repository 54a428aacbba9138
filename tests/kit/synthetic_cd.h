// A small synthetic game CD folder for end-to-end runs: one room of location 1
// ("7A") with a BMP background, depth and walk maps, two TCC layers with
// alpha, an A16 animation, two hotspot areas and the location's text file;
// on request a hero (standing, or walking with step sounds), the help
// pictures with a hint page, and items. Nothing of the real game is imitated
// beyond what the formats need.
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
    // The walking hero's start (its foot) and its two step sounds: 100 ms of a
    // square wave of this amplitude each, so that every step is a loud burst.
    static constexpr int kHeroX = 100, kHeroY = 300;
    static constexpr int kStepAmplitude = 8000, kStepMs = 100;

    // Parts only the text and help runs ask for; the plain write leaves them
    // out, so its pixels stay as they are.
    static constexpr int kHeroFootY = 300;  // a flat magenta hero of 110 x 170 pixels
    // Item001 cyan, Item002 orange, in GAME/COMMONCD; the strip draws only
    // pictures of its own height.
    static constexpr int kItemWidth = 64, kItemHeight = 60;
    static constexpr const char* kItemName = "Ein Schl\xFCssel";  // item 1 in DefInvent; item 2 has none
    static constexpr const char* kHintId = "01_007_A";            // stored scrambled, in GAME/COMMONCD
    static constexpr const char* kHintText = "Unter der Lampe liegt nichts.\r\nDie T\xFCr klemmt.";
    struct Extras {
        bool animation = true;
        int heroFootX = -1;  // a hero standing with its foot there; none when negative
        bool help = false;   // help icon, page masks and the hint page
        bool items = false;  // two item animations and their names
        bool walkingHero = false;  // the yellow hero at kHeroX, kHeroY with step sounds
    };

    // Writes GAME/LOC01/…, GAME/COMMONCD/…, GAME/MENU/… below the folder.
    // With `withWalkingHero` the room also has a hero (an opaque yellow box
    // above its foot, at zoom 100 on the flat floor) with left and right step
    // sounds.
    static void write(const std::filesystem::path& folder, bool withAnimation = true, bool withWalkingHero = false);
    static void write(const std::filesystem::path& folder, const Extras& extras);
};

}  // namespace qzt::test
