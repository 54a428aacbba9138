// The in-game menu: a Game of its own on the menu scene with an options page
// (subtitles, the hotspot-name delay and three volumes) and a save/load page
// (nine slots), and the menu commands that open, close and adjust it.
#pragma once

#include "game/game.h"

#include <array>
#include <memory>
#include <string>

namespace qzt {

class Area;
class AudioBuffer;
class Layer;
struct Rect;

// Addresses of the confirmation texts in the game executable.
constexpr uint32_t kTextNewGameQuestion = 0x476AE4;
constexpr uint32_t kTextSaveAndQuitQuestion = 0x476AB8;
constexpr uint32_t kTextQuitQuestion = 0x476A44;
constexpr uint32_t kTextQuestionCaption = 0x470914;

inline constexpr const char* kEmptySlotLabel = "Leer...";
// Behind the name of a slot whose file cannot be loaded, in the game's code
// page like every label: the area font draws it.
inline constexpr const char* kDamagedSlotMark = "(besch\xE4" "digt)";

class GameMenu : public Game {
public:
    GameMenu(GameContext& context, Scene& menuScene);
    ~GameMenu() override;

    void start() override;
    void onEvent(Event& event, int reason);
    void buildPage();
    // The page of a page button or its key, built while the menu is open.
    void showPage(int page);
    // A setting changed by its key while the menu is open shows on the page.
    void showSettings();
    void readSlots();
    int dragSlider(Layer* knob);
    void draw();
    void drawNames();
    Area* currentSlot() const;
    void enableKnob(Layer* track, Layer* knob, int percent);

    Layer* mainMenu = nullptr;
    Layer* rightMenu = nullptr;
    Layer* optionsHead = nullptr;
    Layer* subtitlesLabel = nullptr;
    Layer* infoTextLabel = nullptr;
    Layer* musicLabel = nullptr;
    Layer* effectsLabel = nullptr;
    Layer* speechLabel = nullptr;
    Layer* subtitlesOn = nullptr;
    Layer* subtitlesOff = nullptr;
    Layer* infoTextTrack = nullptr;
    Layer* musicTrack = nullptr;
    Layer* effectsTrack = nullptr;
    Layer* speechTrack = nullptr;
    Layer* infoTextKnob = nullptr;
    Layer* musicKnob = nullptr;
    Layer* effectsKnob = nullptr;
    Layer* speechKnob = nullptr;
    Layer* loadButton = nullptr;
    Layer* saveButton = nullptr;
    Area* optionsArea = nullptr;
    Area* savesArea = nullptr;
    Area* newGameArea = nullptr;
    Area* quitArea = nullptr;
    Area* slotAreas[9] = {};
    // What the name entry of a slot starts with: the name it holds, whole,
    // where the label may be cut to fit or marked as damaged ("Leer..." for
    // an empty slot and a damaged one without a name).
    std::array<std::string, 9> slotNames;
    std::unique_ptr<AudioBuffer> clickSound;
    std::unique_ptr<AudioBuffer> toggleSound;
    std::unique_ptr<AudioBuffer> fireSound;
    std::unique_ptr<AudioBuffer> voiceSound;
    bool firstBuild = true;
    bool backdropTaken = false;
    bool namesDirty = false;
    bool frameShown = false;

private:
    bool confirm(uint32_t question) const;
    bool loadRefused(int slot) const;
    std::string markedLabel(const std::string& name, const Rect& slot) const;
    std::string fittedLabel(const std::string& name, const std::string& mark, const Rect& slot) const;
    void postCommand(int id) const;
};

void createGameMenu(GameContext& ctx, Scene& menuScene);
void gameMenuOpen(GameContext& ctx);
void gameMenuClose(GameContext& ctx);
void onCommand(GameContext& ctx, int id);
// A command that reaches a waiting script: volumes, subtitles and the hotspot
// delay are carried out at once, the others held for the main loop.
void onCommandDuringWait(GameContext& ctx, int id);
// The main loop's part, once no frame step runs: the held commands in order.
void carryOutHeldCommands(GameContext& ctx);

}  // namespace qzt
