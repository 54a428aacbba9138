#include "render/shader_source.h"

#include <gtest/gtest.h>

namespace qzt::shader_source_test {
namespace {

TEST(ShaderSource, VersionLineAndBody) {
    const struct {
        const char* text;
        const char* version;
        const char* body;
    } cases[] = {
        {"void main() {}\n", "#version 130", "void main() {}\n"},
        {"#version 130\nx\n", "#version 130", "\nx\n"},
        {"  #version 330 core\r\nx\r\n", "#version 330 core", "\nx\r\n"},  // trimmed as version, others untouched
        {"// c\n#version 120\n#version 130\n", "#version 120", "// c\n\n#version 130\n"},  // only the first
        {"a\n\nb", "#version 130", "a\n\nb\n"},
        {"", "#version 130", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ShaderSource s = prepareShader(c.text);
        const std::string version = c.version;
        EXPECT_EQ(s.vertex, version + "\n#define VERTEX\n#define PARAMETER_UNIFORM\n#line 1\n" + c.body);
        EXPECT_EQ(s.fragment, version + "\n#define FRAGMENT\n#define PARAMETER_UNIFORM\n#line 1\n" + c.body);
        EXPECT_TRUE(s.params.empty());
    }
}

TEST(ShaderSource, Parameters) {
    const std::string text =
        "#version 130\n"
        "#pragma parameter CRTgamma \"CRTGeom Target Gamma\" 2.4 0.1 5.0 0.1\n"
        "#pragma parameter\tnoQuotes 3.5\n"
        "#pragma parameter CRTgamma \"again\" 9.0 0.0 10.0 1.0\n"
        "#pragma parameter\n"
        "  #pragma parameter unclosed \"desc 4.0\n"
        "#pragma parameter tabbed\t\"d\"\t0.25 0.0 1.0 0.05\r\n"
        "// #pragma parameter commented \"c\" 1.0\n"
        "#ifdef PARAMETER_UNIFORM\nuniform float CRTgamma;\n#endif\n";
    const ShaderSource s = prepareShader(text);
    // The first CRTgamma wins, so 9.0 is dropped. A value counts only after a closed description;
    // without one the parameter is kept at 0.
    EXPECT_EQ(s.params, (std::vector<ShaderParam>{{"CRTgamma", 2.4f}, {"noQuotes", 0.0f}, {"unclosed", 0.0f},
                                                  {"tabbed", 0.25f}}));
    // The pragma lines stay where they were, for the shader's own preprocessor.
    EXPECT_EQ(s.vertex.substr(s.vertex.find("#line 1\n") + 8), "\n" + text.substr(text.find('\n') + 1));
}

}  // namespace
}  // namespace qzt::shader_source_test
