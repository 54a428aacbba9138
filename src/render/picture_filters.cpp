// Lookups on the picture filter tables, and the turning of a choice into one
// preset.
#include "render/picture_filters.h"

#include "render/embedded_shaders.h"

#include <cstdint>

namespace qzt {

namespace {

std::optional<PresetDesc> loadPreset(const char* path, std::string* err) {
    const std::optional<std::string_view> text = embeddedFile(path);
    if (!text) {
        if (err) *err = std::string(path) + " nicht eingebettet";
        return std::nullopt;
    }
    const std::string_view whole(path);
    const size_t slash = whole.rfind('/');
    return parsePreset(*text, slash == std::string_view::npos ? std::string_view() : whole.substr(0, slash), err);
}

// A CRT simulation replaces the scaler's shader: the two are never stacked.
const FilterInfo& chosenRow(const DisplaySettings& settings) {
    if (const FilterInfo* crt = findFilter(kCrt, settings.crt); crt && crt->preset) return *crt;
    if (const FilterInfo* scaler = findFilter(kScalers, settings.filter)) return *scaler;
    return kScalers[0];
}

}  // namespace

std::span<const FilterInfo> scalerFilters() { return kScalers; }

std::span<const FilterInfo> crtFilters() { return kCrt; }

const FilterInfo* findFilter(std::span<const FilterInfo> filters, std::string_view id) {
    for (const FilterInfo& filter : filters)
        if (id == filter.id) return &filter;
    return nullptr;
}

bool scalerLinear(const DisplaySettings& display) {
    const FilterInfo* row = findFilter(kScalers, display.filter);
    return row && row->linear;
}

std::string nextFilterId(std::span<const FilterInfo> filters, std::string_view id, int delta) {
    if (filters.empty()) return {};
    const auto n = static_cast<int64_t>(filters.size());
    const FilterInfo* row = findFilter(filters, id);
    const int64_t current = row ? row - filters.data() : 0;
    // In 64 bits, so that a delta near the ends of int cannot overflow.
    return filters[static_cast<size_t>((n + (current + delta) % n) % n)].id;
}

std::optional<PresetDesc> buildChain(const DisplaySettings& settings, bool* linear, std::string* err) {
    const FilterInfo& row = chosenRow(settings);
    if (linear) *linear = row.linear;
    PresetDesc result;
    if (settings.deband) {
        std::optional<PresetDesc> deband = loadPreset("misc/deband.glslp", err);
        if (!deband) return std::nullopt;
        appendPreset(result, *deband);
    } else if (!row.preset) {
        return std::nullopt;
    }
    if (row.preset) {
        std::optional<PresetDesc> filter = loadPreset(row.preset, err);
        if (!filter) return std::nullopt;
        appendPreset(result, *filter);
    } else if (!result.passes.empty()) {
        // Debanding alone keeps the frame's size; the final blit scales it like the plain picture.
        result.passes.back().scaleTypeX = result.passes.back().scaleTypeY = ScaleType::kSource;
    }
    return result;
}

std::string displayLabel(const DisplaySettings& settings) {
    const FilterInfo* crt = findFilter(kCrt, settings.crt);
    const FilterInfo* scaler = findFilter(kScalers, settings.filter);
    std::string label = crt && crt->preset ? crt->label : scaler ? scaler->label : kScalers[0].label;
    if (settings.deband) label += " + Entbänderung";
    return label;
}

}  // namespace qzt
