// The start menu shown when the program starts without arguments: data
// sources, saved games and options, ending with the choice the game starts with.
#pragma once

#include "host/launcher_settings.h"
#include "host/launcher_work.h"

struct SDL_Window;

namespace qzt {

class Presenter;

// Needs the window, the presenter and the user-interface layer set up. Returns
// only with a choice; closing the menu is LaunchChoice::kQuit. The settings
// are edited in place and written to env.settingsPath.
LaunchChoice runLauncher(SDL_Window* window, Presenter& presenter, LauncherSettings& settings,
                         const LauncherEnv& env);

}  // namespace qzt
