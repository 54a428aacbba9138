// The class table's places: every location class starts in the scenes of the
// game's scene tables (with the numbers other locations ask for it by), and a
// save naming another scene of it, or a number without a class, is refused.
#include "locations/location_table.h"

#include "game/saved_games.h"
#include "kit/save_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qzt {
namespace {

struct Place {
    int location;
    std::vector<int> scenes;
};

// Pseudo-scenes and the numbers an entry asks by are scenes of their own:
// a save keeps the number its location was asked for.
const Place kPlaces[] = {
    {1, {7, 8, 9, 46, 1007}},
    {2, {13, 14, 15, 1013, 2013}},
    {3, {12}},
    {4, {6}},
    {5, {10}},
    {6, {26, 27}},
    {7, {47, 48, 49, 50, 51, 52, 53, 54, 55, 56}},
    {8, {99, 100}},
    {9, {89}},
    {10, {37, 38, 39, 40, 41, 42, 43, 44, 66}},
    {12, {91}},
    {14, {90}},
    {15, {57, 570, 571, 572}},
    {16, {58}},
    {17, {59, 60}},
    {18, {61}},
    {19, {68, 69, 101}},
    {20, {70}},
    {21, {71, 72, 73, 74, 75, 76, 77, 78, 79, 80}},
    {22, {81, 1081}},
    {23, {102, 103}},
    {24, {103}},
    {25, {104, 105}},
    {26, {93, 98}},
    {27, {95, 96}},
    {28, {30, 31, 32, 35, 36}},
    {29, {33}},
    {30, {34}},
    {31, {113}},
    {35, {1}},
    {37, {3}},
    {40, {114, 115, 116}},
    {41, {112}},
};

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
        std::vector<int> scenes(known->begin(), known->end());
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
    // Every number without a row has no class.
    for (int location = -1; location <= 50; ++location) {
        if (std::ranges::any_of(kPlaces, [&](const Place& p) { return p.location == location; })) continue;
        EXPECT_FALSE(locationScenes(location)) << location;
        std::string error;
        EXPECT_FALSE(checkSaveBytes(saveOf(location, 7), &locationScenes, &error));
        EXPECT_EQ(error, "Schauplatz " + std::to_string(location) + " nicht vorhanden");
    }
}

}  // namespace
}  // namespace qzt
