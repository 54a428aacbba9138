// The picture filters the user can choose (scalers and CRT simulations) and
// the picture settings that name them; the settings file, the start menu, the
// overlay and the presenters all read these same tables.
#pragma once

#include "render/shader_preset.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qzt {

struct FilterInfo {
    const char* id;      // stored in the settings
    const char* label;   // shown to the user
    const char* preset;  // embedded preset path, null when no shader is needed
    bool linear;         // bilinear sampling of the plain picture or of a chain's scaled output
    const char* tip;
};

// Row 0 is what an unknown scaler id falls back to.
inline constexpr std::array<FilterInfo, 9> kScalers{{
    {"original", "Original (Pixel)", nullptr, false, "Unverändert, nächster Nachbar"},
    {"smooth", "Weich (bilinear)", nullptr, true, "Einfache Glättung, leicht unscharf"},
    {"sharp", "Sharp-Bilinear", "interpolation/sharp-bilinear-simple.glslp", false,
     "Scharfe Pixel ohne ungleiche Breiten, auch bei krummen Faktoren"},
    {"fsr", "AMD FSR 1", "fsr/fsr.glslp", false, "Hochskalieren mit Kantenrekonstruktion und Nachschärfen"},
    {"xbr", "xBR (lv2)", "xbr/xbr-lv2.glslp", false, "Kantenglättung für Pixelgrafik"},
    {"xbrz", "xBRZ (freescale)", "xbrz/xbrz-freescale.glslp", false, "xBRZ-Kantenglättung"},
    {"hq2x", "HQ2x", "hqx/hq2x.glslp", false, "Klassischer hqx-Filter, Faktor 2"},
    {"hq4x", "HQ4x", "hqx/hq4x.glslp", false, "Klassischer hqx-Filter, Faktor 4"},
    {"scalefx", "ScaleFX", "scalefx/scalefx.glslp", false, "Mehrstufige Kantenglättung, Faktor 3"},
}};

inline constexpr std::array<FilterInfo, 3> kCrt{{
    {"off", "Aus", nullptr, false, ""},
    {"lottes", "CRT-Lottes", "crt/crt-lottes.glslp", false, "Scanlines, Lochmaske, leichte Wölbung, Bloom"},
    {"geom", "CRT-Geom", "crt/crt-geom.glslp", false, "Gewölbte Röhre mit Scanlines und Maske"},
}};

// The picture part of the launcher settings; ids are rows of kScalers and kCrt.
struct DisplaySettings {
    std::string filter = "original";
    std::string crt = "off";
    bool deband = false;
    bool integerScale = true;

    bool operator==(const DisplaySettings&) const = default;
};

std::span<const FilterInfo> scalerFilters();
std::span<const FilterInfo> crtFilters();

// Ids match exactly, case and length included: "Lottes" is no CRT.
const FilterInfo* findFilter(std::span<const FilterInfo> filters, std::string_view id);

// Whether the settings' scaler is drawn with bilinear filtering.
bool scalerLinear(const DisplaySettings& display);

// The id delta rows after the given one, wrapping at both ends for any delta;
// an unknown id counts as row 0. For stepping through a list with keys.
std::string nextFilterId(std::span<const FilterInfo> filters, std::string_view id, int delta);

// The preset the OpenGL presenter compiles for these settings, with debanding in
// front. Nothing when no shader is needed (err untouched) or when a preset does
// not load (the reason in err). *linear is the chosen row's sampling flag.
std::optional<PresetDesc> buildChain(const DisplaySettings& settings, bool* linear, std::string* err);

// The name of a choice in messages: the CRT filter when one is active, else the scaler.
std::string displayLabel(const DisplaySettings& settings);

}  // namespace qzt
