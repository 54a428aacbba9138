// The preset parser. Keys are read once into a map, so a later line with the
// same key wins, and then only the keys of the passes asked for are looked at.
#include "render/shader_preset.h"

#include "render/shader_text.h"

#include <cstdlib>

namespace qzt {

namespace {

// Limits a single preset text; appendPreset does not check the joined list against it.
constexpr int kMaxPasses = 16;

using KeyMap = std::map<std::string, std::string, std::less<>>;

// The map's transparent comparison finds a string_view without building a string. The pointer is
// valid as long as the map is.
const std::string* findKey(const KeyMap& keys, std::string_view key) {
    auto it = keys.find(key);
    return it == keys.end() ? nullptr : &it->second;
}

KeyMap readKeys(std::string_view text) {
    KeyMap keys;
    forEachShaderTextLine(text, [&](std::string_view line) {
        // A '#' starts a comment wherever it stands, inside quotes too.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are ignored.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) return;
        std::string_view value = trimShaderText(line.substr(equals + 1));
        // The length check keeps a lone quote from counting as both ends. Trimming came first, so
        // blanks inside the quotes survive: scale0 = "2.0" # x stores 2.0 under scale0.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        keys.insert_or_assign(std::string(trimShaderText(line.substr(0, equals))), std::string(value));
    });
    return keys;
}

// Any other spelling, such as TRUE or yes, counts as false.
bool isTrue(const std::string& value) { return value == "1" || value == "true"; }

// A missing key or unknown word leaves the type as it was, which lets parsePreset apply a general
// key first and one per axis after it.
void readScaleType(const KeyMap& keys, const std::string& key, ScaleType* type) {
    const std::string* value = findKey(keys, key);
    if (!value) return;
    if (*value == "source") *type = ScaleType::kSource;
    else if (*value == "viewport") *type = ScaleType::kViewport;
    else if (*value == "absolute") *type = ScaleType::kAbsolute;
}

void readScale(const KeyMap& keys, const std::string& key, float* scale) {
    if (const std::string* value = findKey(keys, key)) *scale = readShaderFloat(*value);
}

// The pieces of a ';' list, trimmed, empty ones left out.
std::vector<std::string_view> splitList(std::string_view list) {
    // The pieces are views into the list's text, so that text must outlive them. "a; ;b;" gives a
    // and b.
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view name = trimShaderText(list.substr(start, end - start));
        if (!name.empty()) names.push_back(name);
        // When no separator is left this moves past the end, which stops the loop.
        start = end + 1;
    }
    return names;
}

std::optional<PresetDesc> failWith(std::string* err, std::string reason) {
    if (err) *err = std::move(reason);
    return std::nullopt;
}

}  // namespace

// Reduces a path to one form with forward slashes so it can serve as a lookup key: "a/b/../c//./d"
// becomes "a/c/d". A leading slash is lost, and ".." with nothing left to remove is dropped, so
// "../x" becomes "x".
std::string normalizePath(std::string_view path) {
    std::vector<std::string_view> kept;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        start = end + 1;
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(piece);
    }
    std::string joined;
    for (std::string_view piece : kept) {
        if (!joined.empty()) joined += '/';
        joined += piece;
    }
    return joined;
}

// Only a missing or out-of-range pass count and a missing shader path are errors. Other absent
// keys leave the defaults of PassDesc and LutDesc in place.
std::optional<PresetDesc> parsePreset(std::string_view text, std::string_view baseDir, std::string* err) {
    const KeyMap keys = readKeys(text);
    const std::string prefix = baseDir.empty() ? std::string() : std::string(baseDir) + "/";

    const std::string* count = findKey(keys, "shaders");
    if (!count) return failWith(err, "shaders fehlt");
    // strtol reads as the format's own tools do and saturates instead of overflowing.
    const long passes = std::strtol(count->c_str(), nullptr, 10);
    // Text that does not start with a number reads as 0 and is turned down here too.
    if (passes < 1 || passes > kMaxPasses) return failWith(err, "ungültige Anzahl Durchgänge");

    PresetDesc preset;
    for (int i = 0; i < passes; ++i) {
        const std::string n = std::to_string(i);
        PassDesc pass;
        const std::string* shader = findKey(keys, "shader" + n);
        if (!shader) return failWith(err, "shader" + n + " fehlt");
        // Paths in a preset are relative to baseDir, so the prefix goes on before ".." is
        // resolved.
        pass.shader = normalizePath(prefix + *shader);
        if (const std::string* v = findKey(keys, "filter_linear" + n)) pass.filterLinear = isTrue(*v);
        if (const std::string* v = findKey(keys, "float_framebuffer" + n)) pass.floatFramebuffer = isTrue(*v);
        if (const std::string* v = findKey(keys, "wrap_mode" + n)) pass.wrapBorder = *v == "clamp_to_border";
        // The general key sets both axes, then the keys per axis overwrite it; the order matters.
        // With scale0 = 2 and scale_y0 = 1 the pass scales by 2 across and 1 down.
        readScaleType(keys, "scale_type" + n, &pass.scaleTypeX);
        readScaleType(keys, "scale_type" + n, &pass.scaleTypeY);
        readScaleType(keys, "scale_type_x" + n, &pass.scaleTypeX);
        readScaleType(keys, "scale_type_y" + n, &pass.scaleTypeY);
        readScale(keys, "scale" + n, &pass.scaleX);
        readScale(keys, "scale" + n, &pass.scaleY);
        readScale(keys, "scale_x" + n, &pass.scaleX);
        readScale(keys, "scale_y" + n, &pass.scaleY);
        preset.passes.push_back(std::move(pass));
    }

    if (const std::string* textures = findKey(keys, "textures")) {
        for (std::string_view name : splitList(*textures)) {
            LutDesc lut;
            lut.name = std::string(name);
            // A name without a path key still enters the list, with its path left at the default.
            if (const std::string* path = findKey(keys, name)) lut.path = normalizePath(prefix + *path);
            if (const std::string* v = findKey(keys, lut.name + "_linear")) lut.linear = isTrue(*v);
            preset.luts.push_back(std::move(lut));
        }
    }

    // Only names listed here are taken; a value set for an unlisted name is ignored. Listed names
    // without a value keep the shader's own default.
    if (const std::string* parameters = findKey(keys, "parameters")) {
        for (std::string_view name : splitList(*parameters)) {
            if (const std::string* value = findKey(keys, name))
                preset.params.insert_or_assign(std::string(name), readShaderFloat(*value));
        }
    }
    return preset;
}

// Passes of src run after those of dst. Parameters are shared by name across the joined chain, so
// a value from src also replaces the one dst had for its own passes. src must be a different
// object, as a vector cannot insert its own range into itself.
void appendPreset(PresetDesc& dst, const PresetDesc& src) {
    dst.passes.insert(dst.passes.end(), src.passes.begin(), src.passes.end());
    dst.luts.insert(dst.luts.end(), src.luts.begin(), src.luts.end());
    for (const auto& [name, value] : src.params) dst.params.insert_or_assign(name, value);
}

}  // namespace qzt
