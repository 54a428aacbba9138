// Small one-file GLSL shaders in the filters' convention, and an in-memory file
// table that chains and presenters read them from instead of the embedded files.
#pragma once

#include "render/shader_chain.h"

#include <map>
#include <string>
#include <string_view>

namespace qzt::test {

// A pass that writes `colour` (a GLSL vec4 expression over the coordinate `uv`)
// after `declarations` (uniforms, pragma lines) in its fragment stage.
std::string passShader(std::string_view declarations, std::string_view colour);

// The plain copy of the source, "Texture" at uv.
std::string copyShader();

// Files by exact path; the strings are kept inside the returned function.
ShaderFileLookup fileTable(std::map<std::string, std::string> files);

}  // namespace qzt::test
