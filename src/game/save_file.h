// The saved game of version 1 as bytes: 17122 little-endian bytes without
// padding. Pure functions over bytes, so that the format can be checked and
// fuzzed apart from the files and the running game.
#pragma once

#include "game/game_state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

constexpr int32_t kSaveVersion = 1;
constexpr int kSaveNameBytes = 30;
constexpr int kSaveItems = 100;
constexpr int32_t kSaveStateBytes = kStateValues * 4;  // 16656
constexpr size_t kSaveFileBytes = 466 + static_cast<size_t>(kSaveStateBytes);  // 17122

// Field offsets of the file.
constexpr size_t kSaveNameAt = 4;
constexpr size_t kSaveRequestAt = 34;  // prevLocation, from, location, scene
constexpr size_t kSaveHeroAt = 50;     // x, y, direction
constexpr size_t kSaveItemsAt = 62;
constexpr size_t kSaveStateSizeAt = 462;
constexpr size_t kSaveStateAt = 466;

struct SaveFile {
    int32_t version = kSaveVersion;
    std::array<char, kSaveNameBytes> name{};
    int32_t prevLocation = 0;
    int32_t from = 0;
    int32_t location = 0;
    int32_t scene = 0;
    int32_t heroX = 0;
    int32_t heroY = 0;
    int32_t heroDir = 0;
    std::array<int32_t, kSaveItems> items{};
    int32_t stateSize = kSaveStateBytes;
    std::array<int32_t, kStateValues> state{};
};

struct SaveHeader {
    int32_t version = 0;
    std::array<char, kSaveNameBytes> name{};
    int nameLength = 0;
    bool versionRead = false;
};

std::vector<uint8_t> encodeSave(const SaveFile& file);

// Reads the bytes over `file` as the game always has: a field the bytes end
// in or before keeps its old value except for the bytes actually there, the
// items and the state size count as 0 before they are read, and the state
// takes at most stateSize bytes (0 to 16656) over its start. False, with a
// reason, only when the version is not all there or is not 1.
bool decodeSave(std::span<const uint8_t> bytes, SaveFile& file, std::string* error);

SaveHeader readSaveHeader(std::span<const uint8_t> bytes);
// None when the file cannot be opened; only the first 34 bytes are read.
std::optional<SaveHeader> readSaveHeader(const std::filesystem::path& path);

// The bytes up to the first NUL, all 30 when there is none.
std::string saveName(std::span<const char, kSaveNameBytes> name);
// At most 29 bytes of the text and a NUL; the bytes after the NUL stay.
void copySaveName(std::span<char, kSaveNameBytes> name, std::string_view text);

}  // namespace qzt
