// The menu scene fixture: flat TCC pictures over a BMP backdrop.
#include "kit/menu_scene.h"

#include "kit/bmp_writer.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"

namespace qzt::test {

namespace {

// Encodes a fully opaque picture of one colour; the callback ignores the pixel position it is
// given.
std::vector<uint8_t> flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    return tccEncode(tccPlanesOf(static_cast<uint32_t>(w), static_cast<uint32_t>(h), false, [=](uint32_t, uint32_t) {
               return std::array<uint8_t, 4>{r, g, b, 255};
           }))
        .bytes();
}

}  // namespace

// Pictures and scene entries are gathered side by side, and Menu.szn is added last because its
// bytes are complete only after the last layer and area.
std::vector<std::pair<std::string, std::vector<uint8_t>>> MenuScene::files() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    SznWriter szn;
    Bmp24 back(640, 360);
    back.rgb.assign(640 * 360 * 3, 0);
    for (size_t i = 0; i < back.rgb.size(); i += 3) {
        back.rgb[i] = 30;
        back.rgb[i + 1] = 30;
        back.rgb[i + 2] = 60;
    }
    out.emplace_back("GAME/MENU/MenuBack.BMP", back.bytes());
    szn.background("MenuBack", "MenuBack.BMP");

    // Writes the picture and its scene entry under one name, so that the file reference always
    // matches a file that exists.
    auto layer = [&](const std::string& name, int x, int y, int w, int h, int z, uint8_t r, uint8_t g, uint8_t b) {
        out.emplace_back("GAME/MENU/" + name + ".TCC", flat(w, h, r, g, b));
        szn.layer(name, name + ".TCC").key("X", x).key("Y", y).key("Z", z);
    };
    // Right and bottom edges are exclusive, so the size is a plain difference: the main panel
    // becomes 250 - 50 = 200 wide and 320 - 20 = 300 high.
    for (const auto& [name, r] : {std::pair{"Menu_MainMenu", kMainPanel}, std::pair{"Menu_RightMenu", kRightPanel}})
        layer(name, r.left, r.top, r.right - r.left, r.bottom - r.top, 200, kPanelRgb[0], kPanelRgb[1], kPanelRgb[2]);
    layer("Menu_OptHead", 320, 26, 200, 12, 60, 200, 200, 200);
    const char* labels[] = {"Menu_Untertitel", "Menu_InfoText", "Menu_Musik", "Menu_Effekte", "Menu_Sprache"};
    // The first label belongs to the switch row at 60; the others are shifted by one, so label 1
    // sits at kSliderY[0] = 100 and label 4 at kSliderY[3] = 220.
    for (int i = 0; i < 5; ++i) layer(labels[i], 320, i == 0 ? kSwitchY : kSliderY[i - 1], 100, 16, 60, 180, 180, 180);
    // Both switch states cover the same rectangle and differ in name and colour only.
    layer("Menu_ButtonOn", kSwitchX, kSwitchY, 40, 20, 50, 0, 200, 0);
    layer("Menu_ButtonOff", kSwitchX, kSwitchY, 40, 20, 50, 200, 0, 0);
    const char* sliders[] = {"InfoText", "Musik", "Effekte", "Sprache"};
    // The knob starts at the left end of its 80 pixel track and is 24 wide, which leaves 56 pixels
    // to its right.
    for (int i = 0; i < 4; ++i) {
        layer(std::string("Menu_ReglerBack_") + sliders[i], 490, kSliderY[i], 80, kKnobH, 60, 60, 60, 60);
        layer(std::string("Menu_Regler_") + sliders[i], 490, kSliderY[i], kKnobW, kKnobH, 50, 250, 250, 0);
    }
    layer("Menu_SpielLaden", kLoadX, kButtonY, kButtonW, kButtonH, 50, 0, 120, 200);
    layer("Menu_SpielSpeichern", kSaveX, kButtonY, kButtonW, kButtonH, 50, 200, 120, 0);

    for (const auto& [name, r] : {std::pair{"Optionen", kOptions}, std::pair{"Spielstand", kSaves},
                                  std::pair{"NeuesSpiel", kNewGame}, std::pair{"Beenden", kQuit}})
        szn.area(name, r.left, r.top, r.right, r.bottom);
    // Slot names count from 1 while slot() counts from 0. File9 is slot(8), rows 264 to 288, which
    // ends just above the buttons at 296.
    for (int i = 0; i < 9; ++i) {
        const Rect r = slot(i);
        szn.area("File" + std::to_string(i + 1), r.left, r.top, r.right, r.bottom);
    }
    out.emplace_back("GAME/MENU/Menu.szn", szn.bytes());
    return out;
}

}  // namespace qzt::test
