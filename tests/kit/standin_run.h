// The real program on a location's stand-in: --game with a click on one
// key again and again (the game's clock, `stepMs` a frame, decides when input
// is on), until a text appears on standard error or the frames run out.
#pragma once

#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"

#include <string>
#include <vector>

namespace qzt::test {

struct StandinGame {
    std::vector<std::string> game;  // location, scene and origin of --game
    std::string clickKey;           // a layer or area of the stand-in
    std::string until;              // ends the run once standard error holds it
    int firstClick = 100, lastClick = 3000, clickEvery = 100;
    int frames = 4000, stepMs = 10;
};

inline ProgramResult runStandinGame(const LocationManifest& manifest, const StandinGame& run) {
    TempDir home, folder;
    const StandinLayout layout = writeLocationStandin(manifest, folder.path());
    const ClickPoint at = layout.clickPoints.at(run.clickKey);
    std::vector<std::string> args = {"--game"};
    args.insert(args.end(), run.game.begin(), run.game.end());
    args.insert(args.end(), {"--frames", std::to_string(run.frames), "--fixed-step", std::to_string(run.stepMs)});
    for (int frame = run.firstClick; frame <= run.lastClick; frame += run.clickEvery)
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(at.x), std::to_string(at.y)});
    ProgramOptions options;
    options.terminateOn = run.until;
    GameRun game;
    game.home = home.path();
    game.cd = folder.path();
    game.common = folder.path() / "Common";
    game.mute = true;
    return runBorkwin(game, args, options);
}

}  // namespace qzt::test
