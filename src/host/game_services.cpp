// The host's services for saved games and the game menu.
#include "host/game_services.h"

#include "data/file_system.h"
#include "data/host_file.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "game/box_text.h"
#include "game/game.h"
#include "game/game_context.h"
#include "game/game_menu.h"
#include "game/saved_games.h"
#include "host/main_loop.h"
#include "host/options.h"
#include "host/platform.h"
#include "media/code_page.h"
#include "media/font.h"
#include "render/presenter.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <system_error>

namespace qzt {

namespace {

// Button ids of the yes/no question, as the game's dialog had them.
constexpr int kButtonYes = 6, kButtonNo = 7, kButtonOk = 1;
constexpr const char* kNoteTitle = "Borkwin";
constexpr size_t kNameChars = 29;

// What the player did to the game: presses of keys, buttons, fingers and
// pens, typed text and the wheel. Releases stay, so that whatever keeps
// track of held keys and buttons sees them come up.
bool isPlayerInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_TEXT_EDITING:
    case SDL_EVENT_TEXT_EDITING_CANDIDATES:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_WHEEL:
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_PEN_DOWN:
    case SDL_EVENT_PEN_BUTTON_DOWN:
        return true;
    default:
        return false;
    }
}

// The game's own boxes over the window. False, with SDL's reason on
// standard error, when none can be shown.
bool showBox(HostLoop& loop, SDL_Window* window, ShowMessageBox show, const std::string& title,
             const std::string& message, std::span<const SDL_MessageBoxButtonData> buttons, int* chosen) {
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    const bool shown = show(&box, chosen);
    // The box does not hold the window's input back: what the player did to
    // the game behind it waits in the queue, and would be carried out now,
    // clicks on buttons the question stood in front of included. The
    // window's own events stay, a close among them.
    SDL_PumpEvents();
    SDL_FilterEvents([](void*, SDL_Event* event) { return !isPlayerInput(*event); }, nullptr);
    // Without a compositor the box's picture stays in the window when it
    // closes, and the room behind it may stand still.
    if (loop.presenter) loop.presenter->invalidate();
    if (!shown) std::fprintf(stderr, "Dialog: %s\n", SDL_GetError());
    return shown;
}

constexpr SDL_MessageBoxButtonData kYesNo[] = {
    {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kButtonYes, "Ja"},
    {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonNo, "Nein"},
};

bool askYesNo(const Options& options, HostLoop& loop, SDL_Window* window, ShowMessageBox show,
              const std::string& text, const std::string& caption) {
    BoxText box;
    box.lines = cp1252ToUtf8(text);
    const std::string title = cp1252ToUtf8(caption);
    if (options.hidden) {
        std::fprintf(stderr, "Abfrage: %s → Ja (kopflos)\n", boxLine(box).c_str());
        return true;
    }
    int chosen = -1;
    return showBox(loop, window, show, title, fitBoxText(box, boxColumns(window)), kYesNo, &chosen) &&
           chosen == kButtonYes;
}

bool showGameBox(const Options& options, HostLoop& loop, SDL_Window* window, ShowMessageBox show,
                 const BoxText& box) {
    const bool question = !box.question.empty();
    if (options.hidden) {
        if (question) std::fprintf(stderr, "Abfrage: %s → Ja (kopflos)\n", boxLine(box).c_str());
        else std::fprintf(stderr, "Hinweis: %s (kopflos)\n", boxLine(box).c_str());
        return true;
    }
    const std::string title = box.title.empty() ? kNoteTitle : box.title;
    const std::string message = fitBoxText(box, boxColumns(window));
    int chosen = -1;
    if (!question) {
        const SDL_MessageBoxButtonData ok[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kButtonOk, "OK"},
        };
        return showBox(loop, window, show, title, message, ok, &chosen);
    }
    const bool shown = showBox(loop, window, show, title, message, kYesNo, &chosen);
    // The window closed while its player was asked whether to quit: that is
    // the wish the question is about, so his answer stands for it and the
    // close asks nothing again.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
    if (!shown) return box.unaskedAnswer;
    return chosen == kButtonYes;
}

// The name entry's box is at least as wide as the slot; its text starts 4
// pixels right of its left edge.
int nameBoxWidth(const Rect& r) { return std::max(156, r.right - r.left); }

// The name and its cursor within the white of the box.
bool nameBoxHolds(const Font& font, const Rect& r, const std::string& name) {
    return !font.isOpen() || int(font.textWidth(name + "|")) <= nameBoxWidth(r) - 2;
}

bool enterName(const Options& options, HostLoop& loop, SDL_Window* window, Surface565& screen, const Font& font,
               const Rect& r, std::string& name) {
    if (options.hidden) {
        std::fprintf(stderr, "Namenseingabe: \"%s\" übernommen (kopflos)\n", cp1252ToUtf8(name).c_str());
        return true;
    }
    const std::vector<uint16_t> saved = screen.pixels;
    std::string edit = name;
    SDL_StartTextInput(window);
    bool accepted = false;
    for (bool done = false; !done;) {
        screen.pixels = saved;
        drawNameBox(screen, r);
        if (font.isOpen()) font.textOut(screen, r.left + 2, r.top + 70, edit + "|", TextAlign::Left, 0, nullptr);
        ++loop.globals.screenChanges;
        loop.showScreen();
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) break;
        loop.redrawWhenLost(event);
        switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
            if (event.key.key == SDLK_BACKSPACE) {
                if (!edit.empty()) edit.pop_back();
            } else if (event.key.key == SDLK_RETURN || event.key.key == SDLK_KP_ENTER) {
                accepted = done = true;
            } else if (event.key.key == SDLK_ESCAPE) {
                done = true;
            }
            break;
        case SDL_EVENT_TEXT_INPUT:
            for (const char c : utf8ToCp1252(event.text.text)) {
                if (edit.size() >= kNameChars || !nameBoxHolds(font, r, edit + c)) break;
                edit.push_back(c);
            }
            break;
        case SDL_EVENT_QUIT:
        case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
            loop.quit = true;
            done = true;
            break;
        default:
            break;
        }
    }
    SDL_StopTextInput(window);
    screen.pixels = saved;
    ++loop.globals.screenChanges;
    loop.showScreen();
    if (accepted) name = edit;
    return accepted;
}

}  // namespace

GameServices::~GameServices() {
    if (ctx) ctx->menu.reset();
}

void drawNameBox(Surface565& screen, const Rect& r) {
    const int w = nameBoxWidth(r);
    const int top = r.top + 54, bottom = r.top + 75;
    const int left = r.left - 2, right = r.left + w + 1;
    for (int y = std::max(top, 0); y <= std::min({bottom, 479, screen.height - 1}); ++y) {
        for (int x = std::max(left, 0); x <= std::min({right, 639, screen.width - 1}); ++x) {
            const bool edge = y == top || y == bottom || x == left || x == right;
            screen.pixels[static_cast<size_t>(y) * screen.width + x] = edge ? 0 : 0xFFFF;
        }
    }
}

void setUpGameServices(GameServices& services, GameContext& ctx, const Options& options, bool gameMode,
                       const std::string& userDir, const std::filesystem::path& exePath, Vfs& vfs,
                       FileSystem* common, Surface565& sceneSurface) {
    services.ctx = &ctx;
    auto bytes = exePath.empty() ? std::nullopt : readFile(exePath);
    services.exeRead = bytes && services.exeTexts.parse(std::move(*bytes));
    if (!services.exeRead && gameMode)
        std::fprintf(stderr, "EXE %s nicht lesbar – Dialoge ohne Text\n", pathToUtf8(exePath).c_str());
    ctx.exeString = [&services](uint32_t address) -> std::string {
        if (!services.exeRead) return {};
        return services.exeTexts.stringAt(address).value_or(std::string());
    };
    if (gameMode) {
        std::string folder = options.saveDir.empty() ? userDir : options.saveDir;
        // An empty folder stays empty: saving is then refused, where "/" would
        // reach the root of the disk.
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
        ctx.save.folder = folder;
        if (folder.empty()) std::fprintf(stderr, "%s – Spielstände werden nicht gespeichert\n", kNoUserDataFolder);
        dbg(*ctx.globals, "Spielstände: %s", folder.c_str());
    }
    services.menuPaths = std::make_unique<DataPaths>(&vfs, common);
    services.menuPaths->setLocation(0);
    if (!gameMode) return;
    services.menuScene = std::make_unique<Scene>(*services.menuPaths, *ctx.globals, sceneSurface, 0, 0);
    createGameMenu(ctx, *services.menuScene);
}

bool requestFirstGame(GameContext& ctx, const Options& options) {
    if (!options.play) return false;
    SaveGlobals& save = ctx.save;
    save.request = kRequestNewGame;
    save.skipIntro = options.skipIntro;
    if (!options.load.empty()) {
        save.path = options.load;
    } else if (options.autoLoad && !save.folder.empty()) {
        save.path = save.folder + kAutoSaveFile;
        if (hostFileKind(pathFromUtf8(save.path)) == HostFileKind::kMissing) return true;
    } else {
        return true;
    }
    // A save that cannot be loaded counts as none, with its reason: loading
    // it would leave the game without a location.
    std::string error;
    if (checkSaveFile(save.path, ctx.locationScenes, &error)) save.request = kRequestLoad;
    else std::fprintf(stderr, "Spielstand %s nicht geladen: %s – neues Spiel\n", save.path.c_str(), error.c_str());
    return true;
}

void installDialogHooks(GameContext& ctx, const Options& options, HostLoop& loop, SDL_Window* window,
                        Surface565& screen, const Font& textFont, ShowMessageBox standIn) {
    const ShowMessageBox show = standIn ? standIn : SDL_ShowMessageBox;
    ctx.askYesNo = [&options, &loop, window, show](const std::string& text, const std::string& caption) {
        return askYesNo(options, loop, window, show, text, caption);
    };
    ctx.showBox = [&options, &loop, window, show](const BoxText& box) {
        return showGameBox(options, loop, window, show, box);
    };
    ctx.enterName = [&options, &loop, window, &screen, &textFont](const Rect& r, std::string& name) {
        return enterName(options, loop, window, screen, textFont, r, name);
    };
}

}  // namespace qzt
