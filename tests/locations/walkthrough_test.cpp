// The story on the stand-in of every location, played as a player would from
// a new game along the road of story_road.h, checked along the road and
// saved and loaded again on the way; the real program then plays the last
// stretch from the last save.
#include "kit/story_road.h"

#include "game/saved_games.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qzt::walkthrough_test {
namespace {

// The real program from the save the road made before the last battle: the
// road's clicks since that save, through the battle to the credits, and an
// end by itself.
void replayInTheProgram(const std::string& save, const std::vector<test::RoadClick>& clicks) {
    const test::StoryReplay replay(save, clicks);
    const test::ProgramResult result = test::runBorkwin(replay.run, replay.args, replay.options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t battle = result.err.find("Schauplatz 25 / Szene 105\n");
    ASSERT_NE(battle, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 41 / Szene 112\n", battle), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(replay.saveDir / kAutoSaveFile));
}

TEST(Walkthrough, FromANewGameAlongTheStoryThenInTheProgramFromItsLastSave) {
    test::TempDir saves;
    const test::PlayedRoad played = test::playStoryRoad(saves.path());
    ASSERT_FALSE(HasFailure());
    // The last save point is the one before the battle.
    ASSERT_EQ(played.saves.size(), 4u);
    replayInTheProgram(played.saves.back(), played.clicksSinceLoad);
}

}  // namespace
}  // namespace qzt::walkthrough_test
