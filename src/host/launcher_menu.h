// The start menu's state and its frame, for runLauncher and for tests that
// draw its tabs without a window.
#pragma once

#include "host/launcher_settings.h"
#include "host/launcher_work.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace qzt {

class Presenter;

struct Launcher {
    Launcher(SDL_Window* window_, Presenter& presenter_, LauncherSettings& settings_, const LauncherEnv& env_)
        : window(window_), presenter(presenter_), settings(settings_), env(env_) {}

    SDL_Window* window;
    Presenter& presenter;
    LauncherSettings& settings;
    const LauncherEnv& env;
    DataCheck check;
    bool checked = false;
    bool installed = false;
    bool quit = false;
    std::vector<SaveEntry> slots;
    SaveEntry autoSave;
    int32_t selected = -1;
    std::string pathEdit;
    std::string commonEdit;
    std::string saveDirEdit;
    // The player chose a folder of his own; its row stays up, empty, until a
    // path is typed or a dialog gives one.
    bool commonChosen = false;
    bool saveDirChosen = false;
    // Shared with every open dialog, which may answer after the menu is gone.
    std::shared_ptr<DialogInbox> dialogs = std::make_shared<DialogInbox>();
    std::string note;
    bool firstFrame = true;
    bool showSources = false;
    bool shotMode = false;
    int32_t shotTab = -1;
    std::string autoCommand;
    std::optional<LaunchChoice> pending;
    ExtractionWorker worker;
    bool extracting = false;

    bool sourcesValid() const { return qzt::sourcesValid(checked, check, settings, env); }

    void recheck();
    void rescanSaves();
    void start(LaunchChoice::Kind kind, std::string save);
    void openFolder(int32_t kind, const std::string& location);
    void openImage();
    void scrolling(const char* id, void (Launcher::*tab)());

    void applyDialogs();
    void runAutoCommand();
    std::optional<LaunchChoice> frame();
    void tabPlay();
    void tabSources();
    void tabOptions();
    void extractionPopup();
    void notePopup();
};

}  // namespace qzt
