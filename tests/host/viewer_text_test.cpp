// The viewer's texts end to end on the synthetic CD: hotspot names over the
// room, a hovered item's name in the status line, and a hint page beside its
// mask on the side away from the hero. Each dump is held against the same
// text drawn here with the same font, so a label in the wrong place, with the
// wrong text or left over anywhere else shows up.
#include "kit/font_files.h"
#include "kit/run_program.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "engine/area.h"
#include "engine/area_text.h"
#include "media/font.h"
#include "media/text_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace qzt::viewer_text_test {
namespace {

using test::runProgram;
using test::SyntheticCd;
using test::TempDir;

using Rgb = std::array<int, 3>;
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// Neither white nor black: what the expected pictures hold where no text is.
constexpr uint16_t kNoText = 0x1234;

// A still room, so that two runs of it differ only by what they were asked to show.
struct TextViewer {
    TempDir home;
    TempDir cd;
    explicit TextViewer(SyntheticCd::Extras extras) {
        extras.animation = false;
        SyntheticCd::write(cd.path(), extras);
    }

    // The screen dump of a run; empty when the run failed.
    std::vector<uint8_t> dump(std::vector<std::string> args) const {
        const auto file = home / "screen.ppm";
        std::vector<std::string> all = {"--cd",     pathToUtf8(cd.path()), "--hidden", "--renderer", "sdl",
                                        "--dump",   pathToUtf8(file),      "--font",   test::liberationSans(3)};
        all.insert(all.end(), test::kFixedStep.begin(), test::kFixedStep.end());
        all.insert(all.end(), args.begin(), args.end());
        test::ProgramOptions options;
        options.env = {{"XDG_DATA_HOME", pathToUtf8(home.path())},
                       {"DISPLAY", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"SDL_VIDEO_DRIVER", "dummy"}};
        const auto result = runProgram(all, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        auto bytes = readFile(file);
        std::filesystem::remove(file);
        if (result.exitCode != 0 || !bytes || bytes->size() != 15u + 640 * 480 * 3) return {};
        return *bytes;
    }
};

Rgb pixel(const std::vector<uint8_t>& ppm, int x, int y) {
    const size_t at = 15 + (static_cast<size_t>(y) * 640 + x) * 3;
    return {ppm.at(at), ppm.at(at + 1), ppm.at(at + 2)};
}

uint16_t at(const Surface565& s, int x, int y) { return s.pixels[static_cast<size_t>(y) * s.width + x]; }

Surface565 blankScreen() {
    Surface565 screen(640, 480);
    std::fill(screen.pixels.begin(), screen.pixels.end(), kNoText);
    return screen;
}

// Counts the frame pixels where the dump and the expected text disagree: a
// pixel is white (or, with outline, black) in the dump exactly where the text
// drawn here made it so. Rows outside [top, bottom) are only checked for white.
int mismatches(const std::vector<uint8_t>& ppm, const Surface565& expected, bool outline, int top = 60,
               int bottom = 420) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const Rgb got = pixel(ppm, x, y);
            const uint16_t want = at(expected, x, y);
            if ((got == kWhite) != (want == 0xFFFF)) ++wrong;
            else if (outline && y >= top && y < bottom && (got == kBlack) != (want == 0)) ++wrong;
        }
    return wrong;
}

int whitePixels(const std::vector<uint8_t>& ppm) {
    int count = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) count += pixel(ppm, x, y) == kWhite;
    return count;
}

void openFont(Font& font, const std::string& path, int cellHeight) {
    std::string error;
    EXPECT_TRUE(font.open(path, cellHeight, &error)) << path << ": " << error;
}

TEST(ViewerText, HoveredHotspotShowsItsNameBelowThePointer) {
    TextViewer viewer({});
    Font font;
    openFont(font, test::liberationSans(3), 15);
    ASSERT_TRUE(font.isOpen());
    struct Case {
        int x, y;
        const char* label;
    };
    const int doorX = (SyntheticCd::kDoorLeft + SyntheticCd::kDoorRight) / 2;
    const int doorY = (SyntheticCd::kDoorTop + SyntheticCd::kDoorBottom) / 2 + 60;
    const int lampX = SyntheticCd::kLampX + SyntheticCd::kLampSize / 2;
    const int lampY = SyntheticCd::kLampY + SyntheticCd::kLampSize / 2 + 60;
    // The door is an area of the scene, the lamp a layer's hotspot; both take
    // their names from the location's text file.
    for (const Case& c : {Case{doorX, doorY, "Eine T\xFCr"}, Case{lampX, lampY, "Die Lampe"}}) {
        SCOPED_TRACE(c.label);
        const auto ppm = viewer.dump({"--frames", "40", "--fixed-step", "15", "--mouse", std::to_string(c.x),
                                      std::to_string(c.y)});
        ASSERT_FALSE(ppm.empty());
        Surface565 expected = blankScreen();
        Area area;
        area.text = c.label;
        drawAreaText(font, expected, area, c.x, c.y + 25);
        EXPECT_EQ(mismatches(ppm, expected, true), 0);
        EXPECT_GT(whitePixels(ppm), 50);
    }
    // Without the pointer on a hotspot no name is drawn.
    const auto still = viewer.dump({"--frames", "40", "--fixed-step", "15", "--mouse", "200", "300"});
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(whitePixels(still), 0);
}

TEST(ViewerText, HoveredItemShowsItsNameInTheStatusLine) {
    SyntheticCd::Extras extras;
    extras.items = true;
    TextViewer viewer(extras);
    const std::string statusFont = Font::findSystemFont(false, false);
    ASSERT_FALSE(statusFont.empty());
    Font font;
    openFont(font, statusFont, 12);
    ASSERT_TRUE(font.isOpen());

    // Not hovered, the items are drawn darkened and no status text shows.
    const auto idle = viewer.dump({"--frames", "20", "--items", "1,2"});
    ASSERT_FALSE(idle.empty());
    EXPECT_EQ(whitePixels(idle), 0);
    EXPECT_NE(pixel(idle, 10, 460), (Rgb{0, 255, 255}));
    EXPECT_NE(pixel(idle, 74, 460), (Rgb{255, 130, 0}));
    EXPECT_NE(pixel(idle, 74, 460), kBlack);

    struct Case {
        int x;
        const char* text;
        Rgb full;  // the hovered item's own colour, undarkened
    };
    // Item 2 has no name in DefInvent: its key shows in brackets.
    for (const Case& c : {Case{20, SyntheticCd::kItemName, {0, 255, 255}}, Case{84, "[TEXT002]", {255, 130, 0}}}) {
        SCOPED_TRACE(c.text);
        const auto ppm = viewer.dump({"--frames", "20", "--items", "1,2", "--mouse", std::to_string(c.x), "450"});
        ASSERT_FALSE(ppm.empty());
        Surface565 expected = blankScreen();
        drawTextWordBreak(font, expected, Rect{40, 424, 600, 475}, c.text, 0xFFFF);
        EXPECT_EQ(mismatches(ppm, expected, false), 0);
        EXPECT_GT(whitePixels(ppm), 20);
        EXPECT_EQ(pixel(ppm, c.x - 10, 460), c.full);
    }
}

TEST(ViewerText, HintPageGoesBesideTheMaskAwayFromTheHero) {
    const std::string textFont = Font::findSystemFont(false, false);
    ASSERT_FALSE(textFont.empty());
    Font font;
    openFont(font, textFont, 15);
    ASSERT_TRUE(font.isOpen());
    struct Case {
        int heroFootX;
        bool right;  // the page's side
    };
    for (const Case& c : {Case{-1, false}, Case{160, true}, Case{480, false}}) {
        SCOPED_TRACE(c.heroFootX);
        SyntheticCd::Extras extras;
        extras.help = true;
        extras.heroFootX = c.heroFootX;
        TextViewer viewer(extras);

        const auto page =
            viewer.dump({"--frames", "6", "--hint", SyntheticCd::kHintId, "--click-at", "3", "610", "30"});
        ASSERT_FALSE(page.empty());
        Surface565 expected = blankScreen();
        const Rect textRect = c.right ? Rect{340, 80, 620, 400} : Rect{20, 80, 300, 400};
        drawTextWordBreak(font, expected, textRect, SyntheticCd::kHintText, 0xFFFF);
        EXPECT_EQ(mismatches(page, expected, false), 0);
        EXPECT_GT(whitePixels(page), 200);
        const Rgb mask = c.right ? Rgb{0, 0, 255} : Rgb{0, 255, 0};
        EXPECT_EQ(pixel(page, c.right ? 325 : 5, 65), mask);
        EXPECT_EQ(pixel(page, 610, 30), (Rgb{255, 0, 0}));
    }
}

TEST(ViewerText, NextClickClosesTheHintPage) {
    SyntheticCd::Extras extras;
    extras.help = true;
    TextViewer viewer(extras);
    const auto closed = viewer.dump({"--frames", "8", "--hint", SyntheticCd::kHintId, "--click-at", "3", "610", "30",
                                     "--click-at", "5", "200", "300"});
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(whitePixels(closed), 0);
    EXPECT_NE(pixel(closed, 5, 65), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(closed, 610, 30), (Rgb{255, 0, 0}));
}

TEST(ViewerText, HintIconAloneAndAMissingPage) {
    SyntheticCd::Extras extras;
    extras.help = true;
    TextViewer viewer(extras);
    // --hint alone shows the icon; the page waits for a click on it.
    const auto icon = viewer.dump({"--frames", "6", "--hint", SyntheticCd::kHintId});
    ASSERT_FALSE(icon.empty());
    EXPECT_EQ(pixel(icon, 610, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(whitePixels(icon), 0);
    // A page that is not on the CD: the click shows nothing.
    const auto ppm = viewer.dump({"--frames", "6", "--hint", "99_999_Z", "--click-at", "3", "610", "30"});
    ASSERT_FALSE(ppm.empty());
    EXPECT_EQ(whitePixels(ppm), 0);
    EXPECT_NE(pixel(ppm, 5, 65), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(ppm, 610, 30), (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace qzt::viewer_text_test
