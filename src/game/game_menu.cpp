// The in-game menu and the menu commands. The menu opens only from the main
// loop, never inside a wait, so that the location it covers stands still at a
// point where it can be saved.
#include "game/game_menu.h"

#include "engine/actor.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/help_overlay.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "game/save_file.h"
#include "game/saved_games.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qzt {

namespace {

// Menu events bound to the click events of the menu's areas.
enum MenuEvent {
    kEventOptions = 1,
    kEventSaves = 2,
    kEventNewGame = 3,
    kEventQuit = 4,
    kEventSubtitlesOff = 7,
    kEventSubtitlesOn = 8,
    kEventInfoTextKnob = 13,
    kEventMusicKnob = 14,
    kEventEffectsKnob = 15,
    kEventSpeechKnob = 16,
    kEventLoad = 17,
    kEventSave = 18,
    kEventFirstSlot = 31,
};

// The slider tracks: a knob stands between these x positions.
constexpr int kKnobLeft = 490, kKnobTravel = 52;
constexpr int kTrackStart = 502, kTrackEnd = 555, kKnobGrip = 12;

// Ends a name cut short: "…" in the game's code page.
constexpr const char* kCutMark = "\x85";

// The selected slot's frame (0x00BBGGRR).
constexpr uint32_t kSlotFrameColour = 0x0596FA;

Area* areaOf(const Layer* layer) { return layer ? layer->area : nullptr; }

void activate(Area* area) {
    if (area) area->active = true;
}

void enableWithArea(Layer* layer) {
    if (!layer) return;
    layer->enable();
    activate(layer->area);
}

void play(const std::unique_ptr<AudioBuffer>& sound) {
    if (sound) sound->play();
}

void placeKnob(Layer* knob, int x) {
    if (knob && static_cast<int>(knob->x) != x) knob->setPos(x, static_cast<int>(knob->y));
}

GameMenu* menuOf(GameContext& ctx) { return dynamic_cast<GameMenu*>(ctx.menu.get()); }

std::string defaultName(int slot) {
    char numbered[16];
    std::snprintf(numbered, sizeof numbered, "Game %d", slot);
    return numbered;
}

// A name of nothing but blanks shows nothing, and a label without a text is
// drawn as the area's own name ("File3"): such a name counts as none.
bool blank(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

// Hover names stay with what they name. The room's would stand frozen in the
// menu's backdrop. The menu's would be drawn at its next opening in place of
// the slot labels (the composition draws one or the other), and its timer,
// fired in the room once the menu has closed, would name a hotspot long left.
void forgetHoverName(Scene& scene) {
    EngineGlobals& globals = *scene.globals;
    if (scene.infoTextOn && scene.hoverArea && globals.infoTextShown) scene.invalidateAll();
    scene.hoverArea = nullptr;
    globals.infoTextShown = false;
    if (Event* timer = globals.infoTextTimer.get()) {
        timer->enabled = false;
        timer->pending = false;
    }
}

}  // namespace

GameMenu::GameMenu(GameContext& context, Scene& menuScene) : Game(context, menuScene, 0, 0, 0) {
    getViewObjects();
    scene.load("Menu", 0xFFFF);
    getViewObjects();
    mainMenu = scene.getObject("Menu_MainMenu");
    rightMenu = scene.getObject("Menu_RightMenu");
    optionsHead = scene.getObject("Menu_OptHead");
    subtitlesLabel = scene.getObject("Menu_Untertitel");
    infoTextLabel = scene.getObject("Menu_InfoText");
    musicLabel = scene.getObject("Menu_Musik");
    effectsLabel = scene.getObject("Menu_Effekte");
    speechLabel = scene.getObject("Menu_Sprache");
    subtitlesOn = scene.getObject("Menu_ButtonOn");
    subtitlesOff = scene.getObject("Menu_ButtonOff");
    infoTextTrack = scene.getObject("Menu_ReglerBack_InfoText");
    musicTrack = scene.getObject("Menu_ReglerBack_Musik");
    effectsTrack = scene.getObject("Menu_ReglerBack_Effekte");
    speechTrack = scene.getObject("Menu_ReglerBack_Sprache");
    infoTextKnob = scene.getObject("Menu_Regler_InfoText");
    musicKnob = scene.getObject("Menu_Regler_Musik");
    effectsKnob = scene.getObject("Menu_Regler_Effekte");
    speechKnob = scene.getObject("Menu_Regler_Sprache");
    loadButton = scene.getObject("Menu_SpielLaden");
    saveButton = scene.getObject("Menu_SpielSpeichern");
    optionsArea = scene.getArea("Optionen");
    savesArea = scene.getArea("Spielstand");
    newGameArea = scene.getArea("NeuesSpiel");
    quitArea = scene.getArea("Beenden");
    for (int i = 0; i < kSaveSlots; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "File%d", i + 1);
        slotAreas[i] = scene.getArea(name);
    }
    clickSound = loadSfx("Sfx_ButtonLarge");
    toggleSound = loadSfx("Sfx_ButtonSmall");
    fireSound = loadSfx("Sfx_Fire");
    voiceSound = loadSfx("Menu_ROD_01");
    // The voice sample follows the speech volume, not the effects volume.
    if (voiceSound) {
        voiceSound->type = kSoundSpeech;
        voiceSound->applyVolume();
    }
}

GameMenu::~GameMenu() {
    clickSound.reset();
    toggleSound.reset();
    fireSound.reset();
    voiceSound.reset();
    shutdown();
}

void GameMenu::start() {
    firstBuild = true;
    backdropTaken = namesDirty = frameShown = false;
    setEventProc(&GameMenu::onEvent);
    scene.disableAll();
    auto bindArea = [](Area* area, int number) {
        if (!area) return;
        area->event->bind(number);
        area->active = true;
    };
    bindArea(optionsArea, kEventOptions);
    bindArea(savesArea, kEventSaves);
    bindArea(newGameArea, kEventNewGame);
    bindArea(quitArea, kEventQuit);
    bindArea(areaOf(subtitlesOn), kEventSubtitlesOff);
    bindArea(areaOf(subtitlesOff), kEventSubtitlesOn);
    bindArea(areaOf(infoTextKnob), kEventInfoTextKnob);
    bindArea(areaOf(musicKnob), kEventMusicKnob);
    bindArea(areaOf(effectsKnob), kEventEffectsKnob);
    bindArea(areaOf(speechKnob), kEventSpeechKnob);
    bindArea(areaOf(loadButton), kEventLoad);
    bindArea(areaOf(saveButton), kEventSave);
    for (int i = 0; i < kSaveSlots; ++i) bindArea(slotAreas[i], kEventFirstSlot + i);
    for (Layer* knob : {infoTextKnob, musicKnob, effectsKnob, speechKnob})
        if (knob) knob->fps = 20;
    buildPage();
    scene.invalidateAll();
    scene.inputEnabled = true;
}

void GameMenu::buildPage() {
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (firstBuild || !backdropTaken) {
        if (mainMenu) mainMenu->enable();
        if (rightMenu) rightMenu->enable();
    }
    if (firstBuild) {
        firstBuild = false;
        scene.invalidateAll();
        if (mainMenu) {
            mainMenu->setPos(-250, static_cast<int>(mainMenu->y));
            mainMenu->tweenTo(50, 0, 0, 0, 0, 0, 0, 5, 0);
        }
        // Without the right panel nothing would end the wait.
        if (rightMenu) {
            rightMenu->setPos(620, static_cast<int>(rightMenu->y));
            rightMenu->tweenTo(300, 0, 0, 0, 0, 0, 0, 5, beginWait());
            wait();
        }
        play(clickSound);
        if (scene.snapshotBackground()) {
            backdropTaken = true;
            for (Layer* panel : {mainMenu, rightMenu}) {
                if (!panel) continue;
                panel->disable();
                panel->deactivateArea();
            }
        }
    }
    for (Area* area : {optionsArea, savesArea, newGameArea, quitArea}) activate(area);

    if (ctx.menuMode == kPageSaves) {
        enableWithArea(loadButton);
        if (saveButton) {
            // Shown darkened and not clickable while saving is not allowed.
            if (ctx.save.canSave) {
                saveButton->setColor(0, 0, 0);
                enableWithArea(saveButton);
            } else {
                saveButton->setColor(-128, -128, -128);
                saveButton->enable();
                saveButton->deactivateArea();
            }
        }
        readSlots();
        namesDirty = frameShown = true;
        for (Area* area : slotAreas) activate(area);
    } else {
        for (Layer* label : {optionsHead, subtitlesLabel, infoTextLabel, musicLabel, effectsLabel, speechLabel})
            if (label) label->enable();
        enableWithArea(globals.subtitles ? subtitlesOn : subtitlesOff);
        const AudioManager* audio = globals.audio;
        enableKnob(infoTextTrack, infoTextKnob, (globals.infoTextDelay * 100 - 10000) / 1900);
        enableKnob(musicTrack, musicKnob, audio ? audio->musicVolume : 100);
        enableKnob(effectsTrack, effectsKnob, audio ? audio->sfxVolume : 100);
        enableKnob(speechTrack, speechKnob, audio ? audio->speechVolume : 100);
    }
    scene.inputEnabled = true;
}

void GameMenu::showPage(int page) {
    ctx.menuMode = page;
    buildPage();
}

void GameMenu::showSettings() {
    if (ctx.menuMode == kPageOptions) buildPage();
}

void GameMenu::enableKnob(Layer* track, Layer* knob, int percent) {
    if (track) track->enable();
    if (!knob) return;
    placeKnob(knob, percent * kKnobTravel / 100 + kKnobLeft);
    enableWithArea(knob);
}

void GameMenu::readSlots() {
    for (int i = 0; i < kSaveSlots; ++i) {
        Area* area = slotAreas[i];
        if (!area) continue;
        const SaveSlot slot =
            ctx.save.folder.empty() ? SaveSlot() : readSaveSlot(slotPath(ctx.save, i), ctx.locationScenes);
        std::string& entryName = slotNames[static_cast<size_t>(i)];
        area->text = entryName = kEmptySlotLabel;
        if (!slot.exists) continue;
        // Labelled as the start menu marks it: the slot is taken, but a load
        // would bring back no game.
        area->text = slot.damaged ? markedLabel(slot.name, area->rect)
                                  : fittedLabel(blank(slot.name) ? defaultName(i) : slot.name, "", area->rect);
        if (!slot.damaged || !slot.name.empty()) entryName = slot.name;
    }
}

std::string GameMenu::markedLabel(const std::string& name, const Rect& slot) const {
    if (name.empty()) return kDamagedSlotMark;
    return fittedLabel(name, std::string(" ") + kDamagedSlotMark, slot);
}

// Name and mark are drawn centred on the slot with a pixel of outline on
// either side; a name too long for the slot is cut short, so that the mark
// stays in view.
std::string GameMenu::fittedLabel(const std::string& name, const std::string& mark, const Rect& slot) const {
    if (!globals.areaTextWidth) return name + mark;
    const int room = slot.right - slot.left - 2;
    if (globals.areaTextWidth(name + mark) <= room) return name + mark;
    for (size_t length = name.size() - 1; length > 0; --length) {
        std::string cut = name.substr(0, length);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        const std::string label = cut + kCutMark + mark;
        if (globals.areaTextWidth(label) <= room) return label;
    }
    return kCutMark + mark;
}

// A file that cannot be loaded is refused while the menu is open: once the
// menu has closed, the failed load would look like the game going on.
bool GameMenu::loadRefused(int slot) const {
    const std::string path = slotPath(ctx.save, slot);
    std::string error;
    if (checkSaveFile(path, ctx.locationScenes, &error)) return false;
    std::fprintf(stderr, "Spielstand %s nicht geladen: %s\n", path.c_str(), error.c_str());
    if (ctx.showBox) ctx.showBox(saveBox("nicht ladbar", path, error));
    return true;
}

Area* GameMenu::currentSlot() const {
    const int slot = ctx.save.slot;
    return slot >= 0 && slot < kSaveSlots ? slotAreas[slot] : nullptr;
}

bool GameMenu::confirm(uint32_t question) const {
    if (!ctx.askYesNo) return false;
    const std::string text = ctx.exeString ? ctx.exeString(question) : std::string();
    const std::string caption = ctx.exeString ? ctx.exeString(kTextQuestionCaption) : std::string();
    return ctx.askYesNo(text, caption);
}

void GameMenu::postCommand(int id) const {
    if (globals.postCommand) globals.postCommand(id);
}

int GameMenu::dragSlider(Layer* knob) {
    scene.inputEnabled = false;
    for (;;) {
        const int mx = scene.mouseX;
        placeKnob(knob, mx < kTrackStart ? kKnobLeft : mx >= kTrackEnd ? kKnobLeft + kKnobTravel : mx - kKnobGrip);
        const int percent = mx < kTrackStart ? 0 : mx >= kTrackEnd ? 100 : (mx - kTrackStart) * 100 / kKnobTravel;
        if (AudioManager* audio = globals.audio) {
            if (knob && knob == musicKnob) audio->setMusicVolume(percent);
            else if (knob && knob == effectsKnob) audio->setSfxVolume(percent);
            else if (knob && knob == speechKnob) audio->setSpeechVolume(percent);
        }
        if (!ctx.mouseHeld || !ctx.mouseHeld()) {
            scene.inputEnabled = true;
            return percent;
        }
        const int pumped = ctx.pumpEvents ? ctx.pumpEvents() : kPumpIdle;
        // A closed window holds no button that could still be let go.
        if (pumped == kPumpQuit) {
            scene.inputEnabled = true;
            return percent;
        }
        if (pumped == kPumpCommand) onCommand(ctx, ctx.command);
        if (ctx.stepFrame) ctx.stepFrame();
    }
}

void GameMenu::onEvent(Event& event, int) {
    SaveGlobals& save = ctx.save;
    const int number = event.type;
    switch (number) {
    case kEventOptions:
    case kEventSaves:
        showPage(number);
        play(clickSound);
        return;
    case kEventNewGame:
        play(clickSound);
        if (confirm(kTextNewGameQuestion)) {
            save.request = kRequestNewGame;
            postCommand(kCmdMenuClose);
        }
        return;
    case kEventQuit:
        play(clickSound);
        if (confirm(save.canSave ? kTextSaveAndQuitQuestion : kTextQuitQuestion)) {
            save.request = kRequestSaveAndQuit;
            postCommand(kCmdMenuClose);
        }
        return;
    case kEventSubtitlesOff:
    case kEventSubtitlesOn: {
        const bool on = number == kEventSubtitlesOn;
        Layer* hide = on ? subtitlesOff : subtitlesOn;
        if (hide) {
            if (hide->visible) hide->disable();
            hide->deactivateArea();
        }
        enableWithArea(on ? subtitlesOn : subtitlesOff);
        globals.subtitles = on;
        play(toggleSound);
        return;
    }
    case kEventInfoTextKnob:
        globals.infoTextDelay = dragSlider(infoTextKnob) * 19 + 100;
        return;
    case kEventMusicKnob:
        dragSlider(musicKnob);
        return;
    case kEventEffectsKnob:
        if (fireSound) fireSound->playLoop();
        dragSlider(effectsKnob);
        if (fireSound) fireSound->stop();
        return;
    case kEventSpeechKnob:
        play(voiceSound);
        dragSlider(speechKnob);
        return;
    case kEventLoad: {
        // A slot without an area has no label, so it is not the empty one:
        // its file decides, as for any other slot.
        const Area* area = currentSlot();
        const std::string label = area ? area->text : std::string();
        if (label != kEmptySlotLabel && loadRefused(save.slot)) return;
        copySaveName(std::span<char, kSaveNameBytes>(save.name), label);
        if (label == kEmptySlotLabel) return;
        save.path = slotPath(save, save.slot);
        save.request = kRequestLoad;
        postCommand(kCmdMenuClose);
        return;
    }
    case kEventSave: {
        Area* area = currentSlot();
        if (!area || !ctx.enterName) return;
        std::string name = slotNames[static_cast<size_t>(save.slot)];
        if (!ctx.enterName(area->rect, name)) return;
        // The name only fills the name field: the file is the slot's.
        if (name.size() > kSaveNameBytes - 1) name.resize(kSaveNameBytes - 1);
        if (name == kEmptySlotLabel || blank(name)) name = defaultName(save.slot);
        area->text = fittedLabel(name, "", area->rect);
        copySaveName(std::span<char, kSaveNameBytes>(save.name), name);
        save.path = slotPath(save, save.slot);
        save.request = kRequestSave;
        namesDirty = true;
        scene.invalidateAll();
        postCommand(kCmdMenuClose);
        return;
    }
    default:
        if (number >= kEventFirstSlot && number < kEventFirstSlot + kSaveSlots) {
            save.slot = number - kEventFirstSlot;
            play(toggleSound);
            namesDirty = frameShown = true;
            scene.invalidateAll();
        }
        return;
    }
}

void GameMenu::drawNames() {
    for (const Area* area : slotAreas) {
        if (!area || !globals.drawAreaText) continue;
        const Rect& r = area->rect;
        globals.drawAreaText(*scene.surface, *area, r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
    }
}

void GameMenu::draw() {
    if (ctx.menuMode != kPageSaves) return;
    if (namesDirty) {
        namesDirty = false;
        drawNames();
        scene.invalidateAll();
    }
    if (frameShown) {
        if (const Area* area = currentSlot()) {
            Rect r = area->rect;
            r.top -= 5;
            r.bottom -= 3;
            scene.frameRect(r, kSlotFrameColour);
            scene.invalidateAll();
        }
    }
}

void createGameMenu(GameContext& ctx, Scene& menuScene) {
    ctx.menuScene = &menuScene;
    ctx.menu = std::make_unique<GameMenu>(ctx, menuScene);
    menuScene.isMenu = true;
    menuScene.drawHook = [&ctx] {
        if (GameMenu* menu = menuOf(ctx)) menu->draw();
    };
    menuScene.locationActive = true;
    std::fill(ctx.globals->hotspotGrid, ctx.globals->hotspotGrid + 3600, 0);
}

void gameMenuOpen(GameContext& ctx) {
    EngineGlobals& globals = *ctx.globals;
    GameMenu* menu = menuOf(ctx);
    if (globals.menuOpen || !menu || !ctx.menuScene) return;
    if (globals.idleDepth != 0) {
        dbg(globals, "Menü nicht geöffnet: Game_Idle-Tiefe %d", globals.idleDepth);
        return;
    }
    dbg(globals, "Menü öffnen (Modus %d)", ctx.menuMode);
    globals.menuOpen = true;
    forgetHoverName(*ctx.scene);
    if (Game* game = ctx.game.get()) {
        // Without a save folder the host found no place for the user's data.
        ctx.save.canSave = game->hero && game->hero->visible && !ctx.save.folder.empty();
        menu->bindEventVariant();
        // A switch or a script may have changed the room since the last
        // frame step drew it: a held Escape comes right after one.
        ctx.scene->compose(true);
        ctx.menuScene->snapshotBackground();
        menu->music = game->music;
    } else {
        ctx.save.canSave = false;
        menu->bindEventVariant();
        ctx.menuScene->clearBackground();
    }
    menu->start();
}

void gameMenuClose(GameContext& ctx) {
    EngineGlobals& globals = *ctx.globals;
    if (!globals.menuOpen) return;
    if (globals.savedEventProc) {
        globals.eventProc = std::move(globals.savedEventProc);
        globals.savedEventProc = nullptr;
    }
    if (ctx.game) ctx.game->bindEventVariant();
    else globals.eventVariant = 0;
    if (ctx.menuScene) forgetHoverName(*ctx.menuScene);
    if (ctx.scene->inventory) ctx.scene->inventory->dirty = true;
    ctx.scene->invalidateAll();
    if (ctx.help) ctx.help->redrawIcon();
    globals.menuOpen = false;
}

namespace {

// A page's key opens the menu on that page; with the menu open it turns the
// page, as the page's button does.
void openMenuPage(GameContext& ctx, int page) {
    GameMenu* menu = menuOf(ctx);
    if (menu && ctx.globals->menuOpen) {
        menu->showPage(page);
        return;
    }
    ctx.menuMode = page;
    gameMenuOpen(ctx);
}

// False for an id that is no setting.
bool changeSetting(GameContext& ctx, int id) {
    EngineGlobals& globals = *ctx.globals;
    AudioManager* audio = globals.audio;
    switch (id) {
    case kCmdMusicUp:
        if (audio) audio->setMusicVolume(audio->musicVolume + 10);
        return true;
    case kCmdMusicDown:
        if (audio) audio->setMusicVolume(audio->musicVolume - 10);
        return true;
    case kCmdSfxUp:
        if (audio) audio->setSfxVolume(audio->sfxVolume + 10);
        return true;
    case kCmdSfxDown:
        if (audio) audio->setSfxVolume(audio->sfxVolume - 10);
        return true;
    case kCmdSpeechUp:
        if (audio) audio->setSpeechVolume(audio->speechVolume + 10);
        return true;
    case kCmdSpeechDown:
        if (audio) audio->setSpeechVolume(audio->speechVolume - 10);
        return true;
    case kCmdInfoTextSooner: {
        int32_t& delay = globals.infoTextDelay;
        delay = std::min(delay <= 300 ? 100 : delay - 200, 2000);
        return true;
    }
    case kCmdInfoTextLater: {
        int32_t& delay = globals.infoTextDelay;
        delay = std::min(delay < -99 ? 100 : delay + 200, 2000);
        return true;
    }
    case kCmdSubtitlesOn:
        globals.subtitles = true;
        return true;
    case kCmdSubtitlesOff:
        globals.subtitles = false;
        return true;
    default:
        return false;
    }
}

}  // namespace

void onCommand(GameContext& ctx, int id) {
    switch (id) {
    case kCmdMenu:
    case kCmdMenuOptions:
        openMenuPage(ctx, kPageOptions);
        return;
    case kCmdMenuSaves:
        openMenuPage(ctx, kPageSaves);
        return;
    case kCmdMenuClose:
        gameMenuClose(ctx);
        return;
    default:
        if (!changeSetting(ctx, id)) return;
        // The open options page was built with the settings as they were.
        if (GameMenu* menu = menuOf(ctx); menu && ctx.globals->menuOpen) menu->showSettings();
        return;
    }
}

void onCommandDuringWait(GameContext& ctx, int id) {
    const bool atOnce = (id >= kCmdMusicUp && id <= kCmdInfoTextLater) || id == kCmdSubtitlesOn || id == kCmdSubtitlesOff;
    if (atOnce) {
        onCommand(ctx, id);
        return;
    }
    dbg(*ctx.globals, "Befehl %d nach dem Skript", id);
    ctx.heldCommands.push_back(id);
}

void carryOutHeldCommands(GameContext& ctx) {
    // A command carried out here may wait and hold further ones; they join the queue.
    while (!ctx.heldCommands.empty()) {
        const int id = ctx.heldCommands.front();
        ctx.heldCommands.pop_front();
        onCommand(ctx, id);
    }
}

}  // namespace qzt
