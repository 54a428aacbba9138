// The class table's places: a class with a fixed list starts in the scenes
// of the game's scene tables and a save naming another scene of it is
// refused, a class that builds its room for any number takes every scene,
// and a number without a class is refused; saves made after a start on a
// number a class maps onto its room load into that room again; a class that
// builds its room for any number keeps the number, and the hint countdown
// under it; a class takes any scene or lists its scenes, never both; a save
// whose foot lies off the room still loads with the hero standing where a
// save can be made.
#include "locations/location_table.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "kit/game_standin.h"
#include "kit/location_harness.h"
#include "kit/save_writer.h"
#include "kit/temp_dir.h"
#include "locations/loc04_manifest.h"
#include "locations/loc12_manifest.h"
#include "locations/loc14_manifest.h"
#include "locations/loc16_manifest.h"
#include "locations/loc20_manifest.h"
#include "locations/loc28_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qzt::location_table_test {
namespace {

using test::LocationHarness;

struct Place {
    int location;
    std::vector<int> scenes;
};

// The classes that choose a room by the scene number and build nothing for
// another one. Pseudo-scenes are scenes of their own.
const Place kPlaces[] = {
    {2, {13, 14, 15, 1013, 2013}},
    {7, {47, 48, 49, 50, 51, 52, 53, 54, 55, 56}},
    {8, {99, 100}},
    {10, {37, 38, 39, 40, 41, 42, 43, 44, 66}},
    {17, {59, 60}},
    {19, {68, 69, 101}},
    {21, {71, 72, 73, 74, 75, 76, 77, 78, 79, 80}},
    {22, {81, 1081}},
    {26, {93, 98}},
    {40, {114, 115, 116}},
};

// The classes that build their room, or one of them, for any number: a save
// keeps the number its location was asked for, whatever it is.
const int kAnyScenePlaces[] = {1, 3, 4, 5, 6, 9, 12, 14, 15, 16, 18, 20, 23, 24, 25, 27, 28, 29, 30, 31, 35, 37, 41};

// The rule each class of the table is held to as it compiles: every scene
// (kAnyScene true) or a list (scenes()), exactly one of them.
struct AnyScene {
    static constexpr bool kAnyScene = true;
};
struct Listed {
    static std::span<const int> scenes();
};
struct ListedAndNotAny {
    static constexpr bool kAnyScene = false;
    static std::span<const int> scenes();
};
struct AnyAndListed {
    static constexpr bool kAnyScene = true;
    static std::span<const int> scenes();
};
struct NotAnyAndNoList {
    static constexpr bool kAnyScene = false;
};
struct Neither {};
struct AnyAsANumber {
    static constexpr int kAnyScene = 1;
};
static_assert(NamesItsScenes<AnyScene> && NamesItsScenes<Listed> && NamesItsScenes<ListedAndNotAny>);
static_assert(!NamesItsScenes<AnyAndListed> && !NamesItsScenes<NotAnyAndNoList> && !NamesItsScenes<Neither> &&
              !NamesItsScenes<AnyAsANumber>);

// The program's own save of the running location, read back as a load
// reads it; empty, the test failed, when it could not be written or read.
struct Saved {
    std::vector<uint8_t> bytes;
    SaveFile file;
};
std::optional<Saved> saveHere(LocationHarness& h) {
    test::TempDir saves;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes;
    Saved saved;
    if (h.saveInto(saves.path(), &error) && (bytes = readSaveBytes(h.host.ctx.save.path, &error)) &&
        decodeSave(*bytes, saved.file, &error)) {
        saved.bytes = std::move(*bytes);
        return saved;
    }
    ADD_FAILURE() << error;
    return std::nullopt;
}

std::vector<uint8_t> saveOf(int location, int scene) {
    test::SaveFields fields;
    fields.location = location;
    fields.scene = scene;
    return test::saveFileBytes(fields);
}

TEST(LocationTable, SavesNameOnlyScenesTheirLocationStartsIn) {
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(place.location);
        const auto known = locationScenes(place.location);
        ASSERT_TRUE(known);
        EXPECT_FALSE(known->any);
        std::vector<int> scenes(known->scenes.begin(), known->scenes.end());
        std::ranges::sort(scenes);
        EXPECT_EQ(scenes, place.scenes);
        std::vector<int> refused = {-1, 0, INT_MAX, INT_MIN};
        for (int scene : place.scenes) {
            std::string error;
            EXPECT_TRUE(checkSaveBytes(saveOf(place.location, scene), &locationScenes, &error)) << scene << error;
            // A flipped bit, as a damaged file has it.
            for (int bit : {0, 4, 12, 30}) refused.push_back(scene ^ (1 << bit));
        }
        for (int scene : refused) {
            if (std::ranges::find(place.scenes, scene) != place.scenes.end()) continue;
            std::string error;
            EXPECT_FALSE(checkSaveBytes(saveOf(place.location, scene), &locationScenes, &error)) << scene;
            EXPECT_EQ(error, "Szene " + std::to_string(scene) + " in Schauplatz " + std::to_string(place.location) +
                                 " nicht vorhanden");
        }
    }
    for (int location : kAnyScenePlaces) {
        SCOPED_TRACE(location);
        const auto known = locationScenes(location);
        ASSERT_TRUE(known);
        EXPECT_TRUE(known->any);
        for (int scene : {-1, 0, 1, 3, 7, 91, 1007, INT_MAX, INT_MIN}) {
            std::string error;
            EXPECT_TRUE(checkSaveBytes(saveOf(location, scene), &locationScenes, &error)) << scene << error;
        }
    }
    // Every number without a row has no class.
    for (int location = -1; location <= 50; ++location) {
        if (std::ranges::any_of(kPlaces, [&](const Place& p) { return p.location == location; }) ||
            std::ranges::find(kAnyScenePlaces, location) != std::end(kAnyScenePlaces))
            continue;
        EXPECT_FALSE(locationScenes(location)) << location;
        std::string error;
        EXPECT_FALSE(checkSaveBytes(saveOf(location, 7), &locationScenes, &error));
        EXPECT_EQ(error, "Schauplatz " + std::to_string(location) + " nicht vorhanden");
    }
}

// As --game 12 3 and the others start them: the room that came up is saved
// with the number it was asked for, and that save loads into the same room.
TEST(LocationTable, SavesAfterAStartOnANumberTheClassMapsLoadIntoTheSameRoom) {
    const struct {
        int location, scene;
        test::LocationManifest (*manifest)();
    } cases[] = {
        {12, 3, &test::loc12Manifest}, {14, 12, &test::loc14Manifest}, {16, 3, &test::loc16Manifest},
        {20, 3, &test::loc20Manifest}, {16, 0, &test::loc16Manifest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + "/" + std::to_string(c.scene));
        LocationHarness h(c.manifest());
        ASSERT_TRUE(h.startGame(c.location, c.scene, 0));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }));
        const int room = h.scene();
        const std::string background = h.host.scene.background ? h.host.scene.background->name : "";
        EXPECT_NE(room, c.scene);
        const std::optional<Saved> saved = saveHere(h);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->file.scene, c.scene);
        std::string error;
        ASSERT_TRUE(loadSaveBytes(h.host.ctx, saved->bytes, &error)) << error;
        EXPECT_EQ(h.location(), c.location);
        EXPECT_EQ(h.scene(), room);
        EXPECT_EQ(h.host.scene.background ? h.host.scene.background->name : "", background);
        EXPECT_TRUE(h.host.ctx.game->restored);
    }
}

// A start on another room's number: the class builds its one room but keeps
// the number it was asked for, so the hint countdown is read from that
// number's state value and saved into it, and the room's own value stays.
TEST(LocationTable, AStartOnAnotherRoomsNumberKeepsThatNumberAndItsHintCountdown) {
    constexpr int32_t kRoomsValue = 4000, kAskedValue = 7000;
    const struct {
        int location, asked, origin, room;
        bool saves;  // a visible hero, so that a save can be written
    } cases[] = {
        {23, 103, 100, 102, true}, {24, 102, 102, 103, true}, {30, 31, 33, 34, true},
        {35, 114, 114, 1, false},  {37, 116, 115, 3, true},   {41, 105, 105, 112, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + "/" + std::to_string(c.asked));
        LocationHarness h(test::gameStandin());
        int built = -1, read = -1;
        h.testLocations = [&](GameContext& ctx, int location, int scene, int from) {
            std::unique_ptr<Game> game = makeLocation(ctx, location, scene, from);
            if (game && location == c.location) {
                built = game->sceneNumber;
                read = game->hintCountdown;
            }
            return game;
        };
        h.host.ctx.state.reset();
        h.host.ctx.state.values[c.room] = kRoomsValue;
        h.host.ctx.state.values[c.asked] = kAskedValue;
        // Not enter: the glider's class gives its game location number 1.
        h.host.request(c.location, c.asked, c.origin);
        ASSERT_TRUE(h.runUntil([&] { return built != -1; }));
        EXPECT_EQ(built, c.asked);
        EXPECT_EQ(read, kAskedValue);
        EXPECT_EQ(h.host.scene.sceneNumber, c.asked);
        if (!c.saves) continue;
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn() && h.host.ctx.game->hero && h.host.ctx.game->hero->visible; }));
        const std::optional<Saved> saved = saveHere(h);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->file.scene, c.asked);
        EXPECT_EQ(saved->file.state[static_cast<size_t>(c.asked)], h.host.ctx.game->hintCountdown);
        EXPECT_EQ(saved->file.state[static_cast<size_t>(c.room)], kRoomsValue);
    }
}

// A damaged save whose foot lies off the room, in the two locations whose
// entry leaves the hero out of sight (at the desk, in the bush): he stands
// visible on the walkable point nearest the room's edge point the foot is
// taken at, past a corner too, no entry plays, and a save can be written
// there. A foot inside the room, to its last pixel, stays where the save has
// it. The stand-ins' floors are open but for the grid's ring of wall cells.
TEST(LocationTable, ASaveWithTheFootOffTheRoomLoadsWithTheHeroOnTheNearestFloor) {
    const struct {
        int location, scene, origin;
        test::LocationManifest (*manifest)();
        LocationHarness::Flags flags;
        int direction;
    } rooms[] = {
        {4, 6, 7, &test::loc04Manifest, {{flagRamilTalk, 1}, {flagOfficeVisits, 3}}, 2},
        {28, 31, 113, &test::loc28Manifest, {{flagOutOfBush, 1}, {flagDisguised, 1}}, 6},
    };
    const struct {
        int x, y, standX, standY;
    } feet[] = {
        // Off one side.
        {-40, 250, 4, 250}, {700, 330, 635, 330}, {300, -7, 300, 4}, {300, 400, 300, 355},
        // The first point past the map.
        {640, 200, 635, 200}, {300, 360, 300, 355}, {-1, 200, 4, 200}, {300, -1, 300, 4},
        // Past a corner.
        {-40, -40, 4, 4}, {700, -5, 635, 4}, {640, 360, 635, 355}, {-1, 360, 4, 355}, {INT_MAX, INT_MIN, 635, 4},
        // Inside: the save's foot, even on the walls.
        {639, 359, 639, 359}, {0, 0, 0, 0}, {320, 200, 320, 200},
    };
    for (const auto& room : rooms) {
        for (const auto& foot : feet) {
            SCOPED_TRACE(std::to_string(room.location) + " " + std::to_string(foot.x) + "," + std::to_string(foot.y));
            LocationHarness h(room.manifest());
            ASSERT_TRUE(h.restore(room.location, room.scene, room.origin, room.flags, {},
                                  {foot.x, foot.y, room.direction}));
            h.runFrames(5);
            const Game& game = *h.host.ctx.game;
            ASSERT_TRUE(game.hero);
            const Actor& hero = *game.hero;
            EXPECT_TRUE(game.restored);
            EXPECT_TRUE(hero.visible);
            EXPECT_TRUE(h.inputOn());
            EXPECT_EQ(std::make_pair(hero.footX, hero.footY), std::make_pair(foot.standX, foot.standY));
            if (foot.x != foot.standX || foot.y != foot.standY) {
                EXPECT_TRUE(pathCellFree(h.host.globals.pathGrid, hero.footX, hero.footY));
            }
            EXPECT_EQ(hero.direction, room.direction);
            EXPECT_TRUE(h.spoken.empty());
            // A load made in the office counts as a visit; nothing else changes.
            for (const auto& [index, value] : room.flags)
                EXPECT_EQ(h.flag(index), index == flagOfficeVisits ? value + 1 : value) << "flag " << index;

            const std::optional<Saved> saved = saveHere(h);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->file.heroX, hero.footX);
            EXPECT_EQ(saved->file.heroY, hero.footY);
        }
    }
}

}  // namespace
}  // namespace qzt::location_table_test
