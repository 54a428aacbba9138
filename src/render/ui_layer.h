// The user-interface layer shared by the start menu and the in-game overlay:
// Dear ImGui's context with the program's warm dark style and font, and the
// picture controls that edit a DisplaySettings.
#pragma once

#include "render/picture_filters.h"

#include <string>

struct SDL_Window;

namespace qzt {

class Presenter;

// Creates the library's context for the window; call once after the window and
// the presenter exist, before Presenter::imguiInit.
void uiCreate(SDL_Window* window);
void uiDestroy();

// The scale of paddings and font: the window's display scale over its pixel
// density, so a high-density window that SDL already scales is not scaled twice.
float uiScale(float displayScale, float pixelDensity);

// Text from outside (a path, a driver's reason) wraps within the window, a
// word longer than a line where the line ends; PopTextWrapPos ends it.
void pushScreenWrap();

// Hands the settings to the presenter; empty on success, else a German reason.
std::string applyDisplay(Presenter& presenter, const DisplaySettings& settings);

// The picture controls, inside an open library window. True when the user
// changed anything this frame; applying the change is the caller's task.
// Without fullscreen no "Vollbild" checkbox is shown.
bool displayControls(DisplaySettings& settings, bool glFilters, bool* fullscreen);

}  // namespace qzt
