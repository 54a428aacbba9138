// Saved-game files of version 1 written field by field at their offsets,
// apart from the engine's own writer, for golden and loading tests;
// decodeSave (game/save_file.h) reads one back.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qzt::test {

struct SaveFields {
    int32_t version = 1;
    std::string name;  // up to 30 bytes, NUL-padded
    int32_t prevLocation = 0, from = 0, location = 0, scene = 0;
    int32_t heroX = 0, heroY = 0, heroDir = 0;
    std::vector<int> heldItems;       // item numbers below 100 stored as 1
    int32_t stateSize = 16656;
    // GameState entries by index (story flag i is entry 4000 + i); an entry
    // left out is written as 0, not as its start value.
    std::map<int, int32_t> state;
};

// The story flags at their start values (kStart), as state entries: a save
// of a game that has just begun, for a test to change a few flags of.
std::map<int, int32_t> startFlags();

// All 17122 bytes.
std::vector<uint8_t> saveFileBytes(const SaveFields& fields);

// One whole save of `playable` made unusable in each way a load refuses
// (cut to 10 bytes, to half, one byte short, a state size of 400, location
// 13, which has no class, scene 2147483647, which no location starts in),
// and once made longer, which still loads. Each with the load's German
// reason; none for the longer one.
struct SaveVariant {
    const char* name;
    std::vector<uint8_t> bytes;
    std::optional<std::string> reason;
};
std::vector<SaveVariant> saveVariants(const SaveFields& playable);

// A save in scene 38 of location 11 with a name outside ASCII, held items and
// a few state entries, for tests and fuzz seeds alike.
SaveFields sampleSaveFields();

}  // namespace qzt::test
