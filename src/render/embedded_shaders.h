// The picture filters' presets, shader files and lookup pictures, carried inside
// the program so that no filter depends on files beside it.
#pragma once

#include <optional>
#include <string_view>

namespace qzt {

// Exact, case-sensitive match of the whole path: callers pass normalised paths.
std::optional<std::string_view> embeddedFile(std::string_view path);

}  // namespace qzt
