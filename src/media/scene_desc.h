// Scene descriptions (".szn"): the INI-style room files that name the
// background with its depth and walk maps, the layers, the hotspot areas and
// the two characters, read into plain values.
#pragma once

#include "data/ini_file.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

constexpr int kSznMaxLayers = 40;
constexpr int kSznMaxAreas = 60;
constexpr int kSznColorRanges = 10;

// Strings are Windows-1252 bytes as they stand in the file.
struct SznBackground {
    std::string section;
    std::string file;
    std::optional<std::string> zBuf;
    std::optional<std::string> wBuf;
    int fps = 0;
};

struct SznLayer {
    std::string section;
    std::string file;
    int loadCond = 0;
    int x = 0;
    int y = 0;
    int fps = 0;
    int z = 1;
    int zBuffered = 1;
    int dirtyAlpha = 0;
    int zoomVal = 100;
};

struct SznArea {
    std::string section;
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    int cursorType = 0;
};

// A coloured light near a point that tints the character.
struct SznColorRange {
    int red = 0;
    int green = 0;
    int blue = 0;
    int x = 0;
    int y = 0;
    int range = 0;
};

struct SznCharacter {
    std::string section;
    std::string file;
    int type = 0;
    std::optional<std::string> sfxLeft;
    std::optional<std::string> sfxRight;
    std::optional<std::string> sfxAlt;
    int perCor = 100;
    int redAdd = 0;
    int greenAdd = 0;
    int blueAdd = 0;
    std::array<SznColorRange, kSznColorRanges> colorRanges{};
    int x = 0;
    int y = 0;
    int zpos = 0;
    int zBuffered = 1;
    int zoomVal = 0;
    int direction = 0;
};

struct SceneDesc {
    std::optional<SznBackground> background;
    std::vector<SznLayer> layers;
    int skippedLayers = 0;
    std::vector<SznArea> areas;
    std::array<std::optional<SznCharacter>, 2> characters;
};

enum class LayerKind { Bmp = 0, Tcc = 1, A16 = 2, Avi = 3, Unknown = 4 };

// Never fails: missing keys take their defaults. A layer whose load condition
// has a bit outside the mask is left out and counted.
SceneDesc readSceneDesc(const IniFile& ini, unsigned mask);

LayerKind layerKindFromName(std::string_view name);

}  // namespace qzt
