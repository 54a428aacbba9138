// The host's side of the help overlay: setting it up on the game scene with
// the icon click that shows a hint page.
#pragma once

namespace qzt {

class HelpOverlay;
class Scene;
struct GameContext;
struct Options;

// Loads the icon and the page masks and points the game scene and the context
// at the overlay; the game menu redraws the icon through GameContext::help
// when it closes.
void setupHelp(HelpOverlay& help, Scene& gameScene, GameContext& ctx, const Options& options);

// The icon click: the running location's hint, else the page named by --hint.
void helpClick(HelpOverlay& help, GameContext& ctx, const Options& options);

}  // namespace qzt
