// Shader files in the libretro GLSL convention hold both stages in one text,
// chosen by VERTEX or FRAGMENT; this turns one into the two sources that
// OpenGL compiles and collects its tunable parameters with their defaults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qzt {

struct ShaderParam {
    std::string name;
    float value = 0.0f;  // the default of its "#pragma parameter" line

    friend bool operator==(const ShaderParam&, const ShaderParam&) = default;
};

struct ShaderSource {
    std::string vertex;
    std::string fragment;
    std::vector<ShaderParam> params;  // in file order, each name once
};

// Cannot fail: whatever comes out is for the GLSL compiler to judge.
ShaderSource prepareShader(std::string_view text);

}  // namespace qzt
