// parsePreset over any text. The input is the preset's folder, a zero byte
// and the preset text; without a zero byte all of it is the text.
#include "fuzz_support.h"

#include "render/embedded_shaders.h"
#include "render/picture_filters.h"
#include "render/shader_preset.h"

#include <algorithm>
#include <string>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    // The presets that the program carries, each behind its own folder.
    std::vector<std::string> paths = {"misc/deband.glslp"};
    for (const auto& filters : {qzt::scalerFilters(), qzt::crtFilters()})
        for (const qzt::FilterInfo& filter : filters)
            if (filter.preset) paths.push_back(filter.preset);
    for (const std::string& path : paths) {
        const std::optional<std::string_view> text = qzt::embeddedFile(path);
        if (!text) continue;
        std::string input = path.substr(0, path.rfind('/'));
        input.push_back('\0');
        input += *text;
        std::string name = path;
        std::replace(name.begin(), name.end(), '/', '-');
        seeds.add(name, input);
    }
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string_view baseDir = zero == std::string_view::npos ? std::string_view() : input.substr(0, zero);
    const std::string_view text = zero == std::string_view::npos ? input : input.substr(zero + 1);
    std::string err;
    const std::optional<qzt::PresetDesc> preset = qzt::parsePreset(text, baseDir, &err);
    if (!preset) {
        if (err.empty()) __builtin_trap();  // a failure always says why
        return 0;
    }
    if (preset->passes.empty() || preset->passes.size() > 16) __builtin_trap();
    qzt::PresetDesc joined = *preset;
    qzt::appendPreset(joined, *preset);
    return 0;
}
