// A small synthetic game CD folder for end-to-end runs: one room of location 1
// ("7A") with a BMP background, depth and walk maps, two TCC layers with
// alpha, an A16 animation, two hotspot areas and the location's text file;
// on request a hero (standing, or walking with step sounds), the help
// pictures with a hint page, and items. Nothing of the real game is imitated
// beyond what the formats need.
#pragma once

#include "media/surface565.h"

#include <cstdint>
#include <filesystem>
#include <vector>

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

    // The motion room, a second scene of location 1 beside "7A" on its
    // background and maps: an AVI film of numbered frames (frame n has the
    // colours of numberedColour(n, x, y, kFilmRedStep) of the AVI writer, so the
    // red of a dump tells n modulo 32) and a hero standing on the floor, a
    // figure of red 255 and blue 255.
    static constexpr const char* kMotionScene = "7B";
    static constexpr int kFilmX = 40, kFilmY = 20, kFilmW = 96, kFilmH = 72;  // depth 30
    static constexpr int kFilmFps = 10, kFilmFrames = 100, kFilmRedStep = 8;
    static constexpr int kMotionHeroFootX = 120, kMotionHeroFootY = 330;  // room pixels, facing down
    static constexpr int kHeroWalkValue = 128;                // walk-map value of the floor (rows 200 to 359)
    // The body inside each 110 x 170 picture, whose foot point is (55, 162).
    static constexpr int kHeroBodyLeft = 40, kHeroBodyTop = 30, kHeroBodyRight = 70, kHeroBodyBottom = 163;
    // A third scene whose background is a half-height film of 640 x 180
    // numbered frames (red step kWideRedStep, 10 per second), the room's
    // full width above a black lower half.
    static constexpr const char* kFilmScene = "7C";
    static constexpr int kWideFrames = 60, kWideRedStep = 4;
    // The motion room's hero: 105 pictures of 110 x 170 (walking 0 to 95,
    // standing 97 to 104), picture i of green 2 i.
    static std::vector<uint8_t> walkerA16();
    // Adds both scenes to a folder that write() has filled; needs Debian's
    // ffmpeg command.
    static void writeMotionRoom(const std::filesystem::path& folder);

    // Adds the in-game menu scene of MenuScene under GAME/MENU/.
    static void writeMenu(const std::filesystem::path& folder);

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
