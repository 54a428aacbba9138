// The test shaders share one vertex stage: the unit quad through MVPMatrix,
// TexCoord handed on as uv.
#include "kit/test_shaders.h"

namespace qzt::test {

std::string passShader(std::string_view declarations, std::string_view colour) {
    // The #version line has to come before any other GLSL code, so the stage is chosen below it by
    // whether VERTEX or FRAGMENT is defined.
    std::string text =
        "#version 130\n"
        "#if defined(VERTEX)\n"
        "in vec4 VertexCoord;\n"
        "in vec4 TexCoord;\n"
        "out vec2 uv;\n"
        "uniform mat4 MVPMatrix;\n"
        "void main() {\n"
        "    gl_Position = MVPMatrix * VertexCoord;\n"
        "    uv = TexCoord.xy;\n"
        "}\n"
        "#elif defined(FRAGMENT)\n"
        "in vec2 uv;\n"
        "out vec4 fragColor;\n";
    text += declarations;
    text += "\nvoid main() {\n    fragColor = ";
    text += colour;
    text += ";\n}\n#endif\n";
    return text;
}

std::string copyShader() { return passShader("uniform sampler2D Texture;", "texture(Texture, uv)"); }

ShaderFileLookup fileTable(std::map<std::string, std::string> files) {
    return [files = std::move(files)](std::string_view path) -> std::optional<std::string_view> {
        const auto found = files.find(std::string(path));
        if (found == files.end()) return std::nullopt;
        // The view points into the map held by this function object, so it is valid only as long
        // as that object lives.
        return std::string_view(found->second);
    };
}

}  // namespace qzt::test
