// The story's road on the whole game's stand-in, played as a player would from
// a new game: one row a click and what it leads to, checked along the road
// (each click on the area or item its row names, what the row waits for
// coming from its own click: a switch, a flag, an item, the end of its talk
// stage, and what a switch's click gives besides; every line said from the
// click to the next row's click, in order and each by the speaker its row
// names, the hero facing the way the row names at each of his lines, the
// arrival's included; the whole strip after each row as the rows so far
// leave it; the films and cut-scenes each row plays, in order and no other;
// the sound effects each row starts; no row taking more than three times its
// game time as recorded from the program; where each entry sets the hero
// down, or that he is not seen; every switch where the row names it, no key
// missing, no unknown event, no wait left taken and no item event kept by a
// location that was left; what a click brought into the strip, used up, not
// to be had again by the same click, and an item picked up from where it lay
// not to be had there again), saved and loaded again on the way: at each
// save point every story flag and the running scene's hint countdown as the
// story has them there, the load giving back the whole game state, the items
// and the place as saved, and the loaded location running on the saved
// countdown; then the real program's run from the last save, made before the
// battle, to the credits.
#pragma once

#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qzt::test {

// A click of the road: its row, the harness frame it was made at, its point.
struct RoadClick {
    size_t row;
    int frame;
    ClickPoint at;
};

struct PlayedRoad {
    std::vector<std::string> saves;  // their paths, in the road's order
    std::vector<RoadClick> clicksSinceLoad;
    bool complete = false;  // the road was played to its end
};

// Plays the road on LocationHarness(gameStandin()), one harness at a time,
// each save point's save in a folder of its own below `saves`. What goes
// wrong is a failure of the running test, with the row, the location, what
// the row waited for and the lines said and expected, and ends the road.
PlayedRoad playStoryRoad(const std::filesystem::path& saves);

// The real program from the road's last save: every location's stand-in in
// a folder of its own (the credits at the length of the ending's own program
// test), and the road's clicks since that save at the same points, on the
// game's clock of the harness. It plays its sounds, on no device, as the
// road did: a voice line lasts as long as its file in both.
struct StoryReplay {
    StoryReplay(const std::string& save, const std::vector<RoadClick>& clicks);

    TempDir home, folder, saveDir;
    GameRun run;
    std::vector<std::string> args;
    ProgramOptions options;
};

}  // namespace qzt::test
