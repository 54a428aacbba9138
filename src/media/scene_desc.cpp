// The scene-description reader. The length limits are those of the game's C
// text buffers: 100 bytes for section names, 260 for file names.
#include "media/scene_desc.h"

#include <cstdio>

namespace qzt {

namespace {

// Section names are looked up here first; each record's own keys then come from the section so
// named.
constexpr std::string_view kGeneral = "GENERAL";
// Passed as the default of string lookups, so a missing key and one written as NULL come out alike
// and count as absent.
constexpr std::string_view kNull = "NULL";
constexpr size_t kSectionNameBuffer = 100;
constexpr size_t kFileNameBuffer = 260;

// The result is cut to 47 characters; the longest key built here, "ColorAddRange10", has 15.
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

// Returns the text NULL when the key is missing, so callers compare with kNull before using the
// name as a section.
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
    // A missing picture name stays as the text NULL, whereas the two optional maps below become
    // nullopt.
    background.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    background.zBuf = optString(ini, section, "zBuf");
    background.wBuf = optString(ini, section, "wBuf");
    background.fps = ini.getInt(section, "fps", 0);
    // Moved last, since every lookup above still needs the name.
    background.section = std::move(section);
    return background;
}

// The integer keys of each record with their defaults.
template <typename Record>
struct IntKey {
    const char* key;
    // A pointer to member lets one loop fill different fields of any record type.
    int Record::*member;
    int def;
};

// The defaults repeat the member initialisers of SznLayer; change both together, or a
// default-built layer will differ from one read from an empty section.
constexpr IntKey<SznLayer> kLayerKeys[] = {
    {"X", &SznLayer::x, 0},
    {"Y", &SznLayer::y, 0},
    {"fps", &SznLayer::fps, 0},
    {"DirtyAlpha", &SznLayer::dirtyAlpha, 0},
    {"Z", &SznLayer::z, 1},
    {"ZBuffered", &SznLayer::zBuffered, 1},
    {"ZoomVal", &SznLayer::zoomVal, 100},
};

constexpr IntKey<SznArea> kAreaKeys[] = {
    {"X1", &SznArea::x1, 0},
    {"X2", &SznArea::x2, 0},
    {"Y1", &SznArea::y1, 0},
    {"Y2", &SznArea::y2, 0},
    {"CursorType", &SznArea::cursorType, 0},
};

// Read after the step sounds; the ten lights come between RedAdd and X.
constexpr IntKey<SznCharacter> kCharacterKeys[] = {
    {"PerCor", &SznCharacter::perCor, 100},
    {"RedAdd", &SznCharacter::redAdd, 0},
    {"GreenAdd", &SznCharacter::greenAdd, 0},
    {"BlueAdd", &SznCharacter::blueAdd, 0},
    {"X", &SznCharacter::x, 0},
    {"Y", &SznCharacter::y, 0},
    {"Zpos", &SznCharacter::zpos, 0},
    {"ZBuffered", &SznCharacter::zBuffered, 1},
    {"ZoomVal", &SznCharacter::zoomVal, 0},
    {"Direction", &SznCharacter::direction, 0},
};

// The light keys are the base name and the light's number, "%s%1d".
constexpr IntKey<SznColorRange> kLightKeys[] = {
    {"RedAdd", &SznColorRange::red, 0},
    {"GreenAdd", &SznColorRange::green, 0},
    {"BlueAdd", &SznColorRange::blue, 0},
    {"ColorAddX", &SznColorRange::x, 0},
    {"ColorAddY", &SznColorRange::y, 0},
    {"ColorAddRange", &SznColorRange::range, 0},
};

template <typename Record, size_t N>
void readInts(const IniFile& ini, std::string_view section, const IntKey<Record> (&keys)[N], Record& record) {
    // k.member is resolved first, then applied to the record through the .* operator.
    for (const IntKey<Record>& k : keys) record.*k.member = ini.getInt(section, k.key, k.def);
}

// The load condition is passed in because readSceneDesc has already read it to decide whether the
// layer is wanted.
SznLayer readLayer(const IniFile& ini, std::string section, int loadCond) {
    SznLayer layer;
    layer.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    layer.loadCond = loadCond;
    readInts(ini, section, kLayerKeys, layer);
    layer.section = std::move(section);
    return layer;
}

SznArea readArea(const IniFile& ini, std::string section) {
    SznArea area;
    readInts(ini, section, kAreaKeys, area);
    area.section = std::move(section);
    return area;
}

SznCharacter readCharacter(const IniFile& ini, std::string section) {
    SznCharacter c;
    c.file = ini.getString(section, "Filename", kNull, kFileNameBuffer);
    c.type = ini.getInt(section, "Type", 0);
    c.sfxLeft = optString(ini, section, "SFXLeft");
    // The left sound gates the other two: a section with only SFXRight or SFXAlt ends up with no
    // step sounds at all.
    if (c.sfxLeft) {
        c.sfxRight = optString(ini, section, "SFXRight");
        c.sfxAlt = optString(ini, section, "SFXAlt");
    }
    readInts(ini, section, kCharacterKeys, c);
    for (int n = 1; n <= kSznColorRanges; ++n) {
        // Keys count from 1 and the array from 0: RedAdd1 fills element 0, RedAdd10 element 9. The
        // width in %1d is a minimum, so 10 keeps both digits.
        SznColorRange& light = c.colorRanges[size_t(n - 1)];
        for (const IntKey<SznColorRange>& k : kLightKeys)
            light.*k.member = ini.getInt(section, numbered("%s%1d", k.key, n), k.def);
    }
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
        // The first gap ends the list: with Layer1, Layer2 and Layer4 present, Layer4 is never
        // reached.
        if (name == kNull) break;
        const int loadCond = ini.getInt(name, "LoadCond", 0);
        // Each bit set in the condition must also be in the mask. With mask 3, condition 1 passes
        // and condition 5 leaves bit 4, so the layer is skipped; condition 0 passes under any
        // mask.
        if ((unsigned(loadCond) & ~mask) != 0) {
            ++desc.skippedLayers;
            // A skipped layer still uses up its number, so positions in desc.layers need not match
            // the numbers in the file.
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
        // The slots are independent, unlike the lists above: Character2 is read into slot 1 even
        // when Character1 is missing.
        if (name != kNull) desc.characters[size_t(slot)] = readCharacter(ini, std::move(name));
    }
    return desc;
}

LayerKind layerKindFromName(std::string_view name) {
    // Without this check the subtraction below would wrap for a shorter name and substr would
    // throw.
    if (name.size() < 3) return LayerKind::Unknown;
    // Only the last three characters count; no dot is required before them.
    const std::string_view ending = name.substr(name.size() - 3);
    struct Kind {
        std::string_view upper, lower;
        LayerKind kind;
    };
    constexpr Kind kKinds[] = {{"BMP", "bmp", LayerKind::Bmp},
                               {"TCC", "tcc", LayerKind::Tcc},
                               {"A16", "a16", LayerKind::A16},
                               {"AVI", "avi", LayerKind::Avi}};
    // Endings match in all upper or all lower case only, so "Bmp" gives Unknown.
    for (const Kind& k : kKinds)
        if (ending == k.upper || ending == k.lower) return k.kind;
    return LayerKind::Unknown;
}

}  // namespace qzt
