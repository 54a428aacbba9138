// Shader preparation. The version line has to come first in each stage, so it
// is lifted out of the file and a blank line keeps the line numbers as they were.
#include "render/shader_source.h"

#include "render/shader_text.h"

#include <algorithm>

namespace qzt {

namespace {

constexpr std::string_view kVersionPrefix = "#version";
constexpr std::string_view kParameterPrefix = "#pragma parameter";

// name "description" default minimum maximum step: only the name and the default count.
void readParameter(std::string_view rest, std::vector<ShaderParam>& params) {
    rest = trimShaderText(rest);
    const std::string_view name = rest.substr(0, rest.find_first_of(" \t"));
    if (name.empty()) return;
    if (std::any_of(params.begin(), params.end(), [&](const ShaderParam& p) { return p.name == name; })) return;
    float value = 0.0f;
    if (size_t open = rest.find('"'); open != std::string_view::npos) {
        if (size_t close = rest.find('"', open + 1); close != std::string_view::npos)
            value = readShaderFloat(rest.substr(close + 1));
    }
    params.push_back({std::string(name), value});
}

}  // namespace

ShaderSource prepareShader(std::string_view text) {
    ShaderSource source;
    std::string version = "#version 130";
    bool versionSeen = false;
    std::string body;
    body.reserve(text.size() + 1);

    forEachShaderTextLine(text, [&](std::string_view line) {
        const std::string_view t = trimShaderText(line);
        if (!versionSeen && t.starts_with(kVersionPrefix)) {
            version = std::string(t);
            versionSeen = true;
            body += '\n';
            return;
        }
        if (t.starts_with(kParameterPrefix)) readParameter(t.substr(kParameterPrefix.size()), source.params);
        body += line;
        body += '\n';
    });

    source.vertex = version + "\n#define VERTEX\n#define PARAMETER_UNIFORM\n#line 1\n" + body;
    source.fragment = version + "\n#define FRAGMENT\n#define PARAMETER_UNIFORM\n#line 1\n" + body;
    return source;
}

}  // namespace qzt
