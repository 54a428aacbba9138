// Small text helpers shared by the preset parser and the shader preparation,
// which read their files by the same trimming and number rules.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace qzt {

inline bool isShaderTextBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Spaces, tabs and carriage returns at both ends; line feeds already split the text.
inline std::string_view trimShaderText(std::string_view text) {
    while (!text.empty() && isShaderTextBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isShaderTextBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Lines end at '\n'; text after the last one is a line only when not empty.
template <typename LineFn>
void forEachShaderTextLine(std::string_view text, LineFn&& onLine) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        onLine(text.substr(start, end - start));
        start = end + 1;
    }
}

// The longest number at the start as C's strtof reads it, 0 when there is none.
inline float readShaderFloat(std::string_view text) {
    const std::string copy(text);
    return std::strtof(copy.c_str(), nullptr);
}

}  // namespace qzt
