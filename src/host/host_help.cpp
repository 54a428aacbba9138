// Help overlay set-up and the icon click of the host.
#include "host/host_help.h"

#include "engine/help_overlay.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_context.h"
#include "host/options.h"

namespace qzt {

// The click callback keeps references to the overlay, the context and the options, so all three
// must outlive every click on the icon.
void setupHelp(HelpOverlay& help, Scene& gameScene, GameContext& ctx, const Options& options) {
    help.setup(&gameScene, [&help, &ctx, &options] { helpClick(help, ctx, options); }, true);
    help.load("HelpIcon.tcc");
    gameScene.help = &help;
    ctx.help = &help;
}

void helpClick(HelpOverlay& help, GameContext& ctx, const Options& options) {
    // A running game comes first; without one, an empty hint makes the click do nothing.
    if (ctx.game) ctx.game->showHint();
    else if (!options.hint.empty()) help.show(options.hint);
}

}  // namespace qzt
