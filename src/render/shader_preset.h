// Shader presets: the subset of the libretro GLSL preset format (".glslp") that
// the picture filters use, the normalisation of the paths inside them, and the
// joining of two presets into one chain (debanding in front of a filter).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qzt {

enum class ScaleType : int32_t {
    kUnset = 0,
    kSource = 1,
    kViewport = 2,
    kAbsolute = 3,
};

struct PassDesc {
    std::string shader;
    bool filterLinear = false;
    ScaleType scaleTypeX = ScaleType::kUnset;
    ScaleType scaleTypeY = ScaleType::kUnset;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool floatFramebuffer = false;
    bool wrapBorder = false;

    friend bool operator==(const PassDesc&, const PassDesc&) = default;
};

struct LutDesc {
    std::string name;
    std::string path;  // empty when the preset names the texture but gives no path
    bool linear = false;

    friend bool operator==(const LutDesc&, const LutDesc&) = default;
};

struct PresetDesc {
    std::vector<PassDesc> passes;
    std::vector<LutDesc> luts;
    std::map<std::string, float> params;

    friend bool operator==(const PresetDesc&, const PresetDesc&) = default;
};

// Splits at '/' and '\', drops empty and "." pieces, lets ".." remove the piece
// before it, and joins with '/' without a leading or trailing separator.
std::string normalizePath(std::string_view path);

// baseDir is the preset's own folder; its relative paths are taken from there.
std::optional<PresetDesc> parsePreset(std::string_view text, std::string_view baseDir, std::string* err);

void appendPreset(PresetDesc& dst, const PresetDesc& src);

}  // namespace qzt
