// The user-interface layer the start menu draws with: Dear ImGui's context,
// the warm dark style and the system font, and the picture-setting controls.
#pragma once

#include "render/picture_filters.h"

#include <string>

struct SDL_Window;

namespace qzt {

class Presenter;

void uiCreate(SDL_Window* window);
void uiDestroy();

// Empty on success, else the presenter's reason ("nicht verfügbar" when it gave none).
std::string applyDisplay(Presenter& presenter, const DisplaySettings& settings);

// Inside an open window. True when the user changed anything this frame;
// applying the settings is the caller's task.
bool displayControls(DisplaySettings& settings, bool glFilters, bool* fullscreen);

}  // namespace qzt
