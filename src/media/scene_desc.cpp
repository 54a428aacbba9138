// The scene-description reader. The length limits are those of the game's C
// text buffers: 100 bytes for section names, 260 for file names.
#include "media/scene_desc.h"

#include <cstdio>

namespace qzt {

namespace {

constexpr std::string_view kGeneral = "GENERAL";
constexpr std::string_view kNull = "NULL";
constexpr size_t kSectionNameBuffer = 100;
constexpr size_t kFileNameBuffer = 260;

std::string numbered(const char* format, const char* base, int n) {
    char key[48];
    std::snprintf(key, sizeof key, format, base, n);
    return key;
}

std::string numbered(const char* format, int n) {
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

std::string sectionName(const IniFile& ini, std::string_view key) {
    return ini.getString(kGeneral, key, kNull, kSectionNameBuffer);
}

std::optional<std::string> optString(const IniFile& ini, std::string_view section, std::string_view key) {
    std::string value = ini.getString(section, key, kNull, kFileNameBuffer);
    if (value == kNull) return std::nullopt;
    return value;
}

SznBackground readBackground(const IniFile& ini, std::string section) {
    SznBackground background;
    background.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    background.zBuf = optString(ini, section, "zBuf");
    background.wBuf = optString(ini, section, "wBuf");
    background.fps = ini.getInt(section, "fps", 0);
    background.section = std::move(section);
    return background;
}

SznLayer readLayer(const IniFile& ini, std::string section, int loadCond) {
    SznLayer layer;
    layer.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    layer.loadCond = loadCond;
    layer.x = ini.getInt(section, "X", 0);
    layer.y = ini.getInt(section, "Y", 0);
    layer.fps = ini.getInt(section, "fps", 0);
    layer.dirtyAlpha = ini.getInt(section, "DirtyAlpha", 0);
    layer.z = ini.getInt(section, "Z", 1);
    layer.zBuffered = ini.getInt(section, "ZBuffered", 1);
    layer.zoomVal = ini.getInt(section, "ZoomVal", 100);
    layer.section = std::move(section);
    return layer;
}

SznArea readArea(const IniFile& ini, std::string section) {
    SznArea area;
    area.x1 = ini.getInt(section, "X1", 0);
    area.x2 = ini.getInt(section, "X2", 0);
    area.y1 = ini.getInt(section, "Y1", 0);
    area.y2 = ini.getInt(section, "Y2", 0);
    area.cursorType = ini.getInt(section, "CursorType", 0);
    area.section = std::move(section);
    return area;
}

SznCharacter readCharacter(const IniFile& ini, std::string section) {
    SznCharacter c;
    c.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    c.type = ini.getInt(section, "Type", 0);
    c.sfxLeft = optString(ini, section, "SFXLeft");
    if (c.sfxLeft) {
        c.sfxRight = optString(ini, section, "SFXRight");
        c.sfxAlt = optString(ini, section, "SFXAlt");
    }
    c.perCor = ini.getInt(section, "PerCor", 100);
    c.redAdd = ini.getInt(section, "RedAdd", 0);
    c.greenAdd = ini.getInt(section, "GreenAdd", 0);
    c.blueAdd = ini.getInt(section, "BlueAdd", 0);
    for (int n = 1; n <= kSznColorRanges; ++n) {
        SznColorRange& light = c.colorRanges[size_t(n - 1)];
        light.red = ini.getInt(section, numbered("%s%1d", "RedAdd", n), 0);
        light.green = ini.getInt(section, numbered("%s%1d", "GreenAdd", n), 0);
        light.blue = ini.getInt(section, numbered("%s%1d", "BlueAdd", n), 0);
        light.x = ini.getInt(section, numbered("%s%1d", "ColorAddX", n), 0);
        light.y = ini.getInt(section, numbered("%s%1d", "ColorAddY", n), 0);
        light.range = ini.getInt(section, numbered("%s%1d", "ColorAddRange", n), 0);
    }
    c.x = ini.getInt(section, "X", 0);
    c.y = ini.getInt(section, "Y", 0);
    c.zpos = ini.getInt(section, "Zpos", 0);
    c.zBuffered = ini.getInt(section, "ZBuffered", 1);
    c.zoomVal = ini.getInt(section, "ZoomVal", 0);
    c.direction = ini.getInt(section, "Direction", 0);
    c.section = std::move(section);
    return c;
}

}  // namespace

SceneDesc readSceneDesc(const IniFile& ini, unsigned mask) {
    SceneDesc desc;
    if (std::string name = sectionName(ini, "Background1"); name != kNull)
        desc.background = readBackground(ini, std::move(name));

    for (int n = 1; n <= kSznMaxLayers; ++n) {
        std::string name = sectionName(ini, numbered("Layer%d", n));
        if (name == kNull) break;
        const int loadCond = ini.getInt(name, "LoadCond", 0);
        if ((unsigned(loadCond) & ~mask) != 0) {
            ++desc.skippedLayers;
            continue;
        }
        desc.layers.push_back(readLayer(ini, std::move(name), loadCond));
    }

    for (int n = 1; n <= kSznMaxAreas; ++n) {
        std::string name = sectionName(ini, numbered("Area%d", n));
        if (name == kNull) break;
        desc.areas.push_back(readArea(ini, std::move(name)));
    }

    for (int slot = 0; slot < 2; ++slot) {
        std::string name = sectionName(ini, numbered("Character%d", slot + 1));
        if (name != kNull) desc.characters[size_t(slot)] = readCharacter(ini, std::move(name));
    }
    return desc;
}

LayerKind layerKindFromName(std::string_view name) {
    if (name.size() < 3) return LayerKind::Unknown;
    const std::string_view ending = name.substr(name.size() - 3);
    struct Kind {
        std::string_view upper, lower;
        LayerKind kind;
    };
    constexpr Kind kKinds[] = {{"BMP", "bmp", LayerKind::Bmp},
                               {"TCC", "tcc", LayerKind::Tcc},
                               {"A16", "a16", LayerKind::A16},
                               {"AVI", "avi", LayerKind::Avi}};
    for (const Kind& k : kKinds)
        if (ending == k.upper || ending == k.lower) return k.kind;
    return LayerKind::Unknown;
}

}  // namespace qzt
