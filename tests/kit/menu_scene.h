// A small in-game menu scene ("GAME/MENU/Menu.szn"): the two panels, the four
// page buttons, nine slot areas, the load and save buttons, the subtitle
// switch and four sliders, each a flat picture at a known place.
#pragma once

#include "media/surface565.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qzt::test {

struct MenuScene {
    // Scene coordinates (the frame is 60 rows lower).
    // The two panels in their places on a built page, in one flat colour.
    static constexpr Rect kMainPanel{50, 20, 250, 320};
    static constexpr Rect kRightPanel{300, 20, 620, 320};
    static constexpr uint8_t kPanelRgb[3] = {90, 70, 40};
    static constexpr Rect kOptions{60, 40, 240, 70};
    static constexpr Rect kSaves{60, 80, 240, 110};
    static constexpr Rect kNewGame{60, 120, 240, 150};
    static constexpr Rect kQuit{60, 160, 240, 190};
    static Rect slot(int index) { return Rect{320, 40 + index * 28, 470, 64 + index * 28}; }
    static constexpr int kLoadX = 320, kSaveX = 400, kButtonY = 296, kButtonW = 70, kButtonH = 24;
    static constexpr int kSwitchX = 440, kSwitchY = 60;
    // Slider rows of the hotspot-name delay, music, effects and speech.
    static constexpr int kSliderY[4] = {100, 140, 180, 220};
    static constexpr int kKnobW = 24, kKnobH = 20;

    // Paths below the CD root and their bytes.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> files();
};

}  // namespace qzt::test
